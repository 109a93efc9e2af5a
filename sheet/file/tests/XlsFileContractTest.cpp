// The workbook contract run against the binary file object.
#include "sheet/formula/tests/WorkbookContract.h"

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/file/XlsFile.h"

namespace sheet {

INSTANTIATE_TYPED_TEST_SUITE_P(Xls, WorkbookContractTest, ::testing::Types<TXlsFile>);

} // namespace sheet
