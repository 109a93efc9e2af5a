// The styles part reader over any bytes given as the styles part of a package.
#include "fuzz/LoaderPackage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/XlsxStylesLoader.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    try {
        TFuzzLoaderPackage package({{"xl/_rels/workbook.xml.rels", FuzzRels({{"styles", "styles.xml"}})},
                                    {"xl/styles.xml", std::string(reinterpret_cast<const char *>(data), size)}});
        TXlsxStylesLoader(*package.Reader, package.File.Workbook().Globals(), true).LoadStylesPart();
    } catch (const Exception &) {
    }
    return 0;
}
