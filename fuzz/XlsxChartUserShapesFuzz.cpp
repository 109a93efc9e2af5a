// The user-shapes reader over any bytes given as the user-shapes part of a chart in a sheet's
// drawing frame, whose relationship rId1 is a PNG; the chart object then describes the shapes and
// gives their pictures, and the chart's shapes are written back with the workbook.
#include "fuzz/LoaderPackage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/writer/XlsxChart.h"

using namespace sheet;

namespace {

// Puts the input at the end of a fixed chain of package parts, from workbook to sheet, drawing,
// chart and user shapes, so that only the last XML part varies. The constant chart supplies the
// link to that part through its userShapes element. The drawing loader fills the sheet first, then
// the charts are queried for their objects and pictures, and last the whole workbook is saved.
const std::string Chart =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><c:chart><c:plotArea>"
    "<c:barChart><c:barDir val=\"col\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:val><c:numRef>"
    "<c:f>Sheet1!$A$1:$A$3</c:f></c:numRef></c:val></c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
    "<c:catAx><c:axId val=\"1\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/><c:crossAx val=\"1\"/>"
    "</c:valAx></c:plotArea></c:chart><c:userShapes r:id=\"rId1\"/></c:chartSpace>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The length is given explicitly, so zero bytes inside the input do not cut the part short.
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        // Each part needs its own .rels entry to be reached from the one before it; a path changed
        // in one place but not the other breaks the chain, and the input is no longer read.
        TFuzzLoaderPackage package(
            {{"xl/_rels/workbook.xml.rels", FuzzRels({{"worksheet", "worksheets/sheet1.xml"}})},
             {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + FuzzMainNs + "\"/>"},
             {"xl/worksheets/_rels/sheet1.xml.rels", FuzzRels({{"drawing", "../drawings/drawing1.xml"}})},
             {"xl/drawings/drawing1.xml", FuzzChartFrameDrawing},
             {"xl/drawings/_rels/drawing1.xml.rels", FuzzRels({{"chart", "../charts/chart1.xml"}})},
             {"xl/charts/chart1.xml", Chart},
             {"xl/charts/_rels/chart1.xml.rels", FuzzRels({{"chartUserShapes", "../drawings/drawing9.xml"}})},
             {"xl/drawings/drawing9.xml", bytes},
             {"xl/drawings/_rels/drawing9.xml.rels", FuzzRels({{"image", "../media/image1.png"}})},
             {"xl/media/image1.png", FuzzPng}});
        TSheet &sheet = package.File.Workbook().Sheets().Item(0);
        package.Reader->SelectPart(u"/xl/worksheets/sheet1.xml", package.Reader->Namespaces().MainNamespace());
        // The id rId1 belongs to the sheet's relationships, which is why SelectPart() has to move
        // the reader to sheet1.xml first.
        TXlsxDrawingLoader(*package.Reader, package.File, 1).ReadSheetDrawing(u"rId1", sheet);
        package.File.SetActiveSheet(1);
        for (int i = 1; i <= package.File.ObjectCount(); ++i) {
            const IXlsxChart chart = std::dynamic_pointer_cast<TXlsxChart>(package.File.GetChart(i));
            // The cast gives null for an object that is not a TXlsxChart, and such an object is
            // passed over.
            if (!chart)
                continue;
            // Objects inside a chart are numbered from 1 up to and including ObjectCount(), like
            // the file's objects in the outer loop.
            for (int object = 1; object <= chart->ObjectCount(); ++object) {
                chart->ObjectPropertiesAt(object, true);
                // A new stream for each object keeps one picture's bytes apart from the next.
                TMemoryStream image;
                chart->GetObjectImage(object, u"", true, image);
            }
        }
        // The save also runs when no chart was found, unless an exception has already left the
        // block.
        TMemoryStream saved;
        package.File.WriteWorkbookStream(saved, ffXlsx, nullptr, u'\t');
    } catch (const Exception &) {
    }
    return 0;
}
