// The legacy drawing and comments readers over any bytes given as a sheet's VML part and, from the
// same bytes, its comments part.
#include "fuzz/LoaderPackage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xls/workbook/SheetList.h"
#include "sheet/xls/workbook/Workbook.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxLegacyDrawingReader.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        TFuzzLoaderPackage package(
            {{"xl/_rels/workbook.xml.rels", FuzzRels({{"worksheet", "worksheets/sheet1.xml"}})},
             {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + FuzzMainNs + "\"/>"},
             {"xl/worksheets/_rels/sheet1.xml.rels",
              FuzzRels({{"vmlDrawing", "../drawings/vmlDrawing1.vml"}, {"comments", "../comments1.xml"}})},
             {"xl/drawings/vmlDrawing1.vml", bytes},
             {"xl/comments1.xml", bytes}});
        TWorkbook &workbook = package.File.Workbook();
        TSheet &sheet = workbook.Sheets().Item(0);
        TXlsxLegacyDrawingReader reader(*package.Reader, package.File, workbook.Globals());
        for (bool strict : {false, true}) {
            package.Reader->SelectPart(u"/xl/worksheets/sheet1.xml", package.Reader->Namespaces().MainNamespace());
            TCommentLocator locator;
            TLegacyInfo info;
            try {
                reader.ReadLegacyDrawingsHF(sheet, {u"rId1"});
                reader.ReadLegacyDrawings({u"rId1"}, 0, locator, info, sheet);
                reader.ReadComments(sheet, 0, locator, strict);
            } catch (const Exception &) {
            }
        }
    } catch (const Exception &) {
    }
    return 0;
}
