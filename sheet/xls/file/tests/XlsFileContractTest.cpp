// The workbook contract run against the binary file object, for the areas it carries; the cases
// of the areas it does not carry yet are skipped, each naming its area.
#include "sheet/formula/tests/WorkbookContract.h"

#include <cstring>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/xls/file/XlsFile.h"

namespace sheet {

template <> struct TContractWorkbook<TXlsFile> {
    static std::unique_ptr<TExcelFile> New(bool allowOverwrite) { return std::make_unique<TXlsFile>(allowOverwrite); }
    static const char *SkipReason(const char *testName) {
        static const struct {
            const char *Test, *Area;
        } notCarried[] = {
            {"PageBreaksAndPageSetup", "page setup (PrintXResolution)"},
            {"SelectionPanesAndAutofilter", "selection and panes (SelectRanges)"},
            {"ProtectionAndPropertySettings", "write-access user of new files, dates (SetCreationDateIsSet)"},
            {"ThemeColoursAndFonts", "theme (ThemeColorDefinition)"},
            {"DataValidationsCoverTheirRanges", "data validation (AddDataValidation)"},
            {"PageSetupRecordsAndSheetViews", "page setup (SetPageHeader)"},
        };
        for (const auto &n : notCarried)
            if (std::strcmp(n.Test, testName) == 0)
                return n.Area;
        return nullptr;
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Xls, WorkbookContractTest, ::testing::Types<TXlsFile>);

} // namespace sheet
