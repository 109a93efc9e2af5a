// The legacy drawing and comments readers over any bytes given as a sheet's VML part and, from the
// same bytes, its comments part; the shapes read become form controls through a drawing part that
// names two of them and a control definition, and on their own.
#include "fuzz/LoaderPackage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/loader/XlsxLegacyControls.h"
#include "sheet/xlsx/loader/XlsxLegacyDrawingReader.h"

using namespace sheet;

namespace {

// The spid goes into the a14 extension of the shape's properties, the place where a drawing names
// the legacy VML shape it stands for. Neither argument is escaped, so spid has to be plain text
// without quotes or angle brackets.
std::string NamingShape(int id, const std::string &spid) {
    return "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row>"
           "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2"
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"" +
           std::to_string(id) +
           "\" name=\"c\" hidden=\"1\"><a:extLst><a:ext uri=\"{63B3BB69-23CF-44E3-9099-C40C66FF867C}\">"
           "<a14:compatExt xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" spid=\"" +
           spid +
           "\"/></a:ext></a:extLst></xdr:cNvPr><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp><xdr:clientData/>"
           "</xdr:twoCellAnchor>";
}

// Built once during static initialisation, before the first input comes in. The root declares the
// xdr and a prefixes that the text of NamingShape uses; a14 is declared on its own element there.
// The third shape has an id of another form, _x0000_t7 instead of _x0000_s and a number.
const std::string Drawing =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">" +
    NamingShape(1025, "_x0000_s1025") + NamingShape(1026, "_x0000_s1026") + NamingShape(7, "_x0000_t7") + "</xdr:wsDr>";

} // namespace

// An Exception is an accepted answer to damaged input. Anything else that escapes, such as another
// exception type or a memory error, ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        // The order of the sheet's relationships counts: the steps below ask for the VML part as
        // rId1 and for the drawing as rId3.
        TFuzzLoaderPackage package(
            {{"xl/_rels/workbook.xml.rels", FuzzRels({{"worksheet", "worksheets/sheet1.xml"}})},
             {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + FuzzMainNs + "\"/>"},
             {"xl/worksheets/_rels/sheet1.xml.rels", FuzzRels({{"vmlDrawing", "../drawings/vmlDrawing1.vml"},
                                                               {"comments", "../comments1.xml"},
                                                               {"drawing", "../drawings/drawing1.xml"}})},
             {"xl/drawings/vmlDrawing1.vml", bytes},
             {"xl/drawings/drawing1.xml", Drawing},
             {"xl/comments1.xml", bytes}});
        TWorkbook &workbook = package.File.Workbook();
        TSheet &sheet = workbook.Sheets().Item(0);
        TXlsxLegacyDrawingReader reader(*package.Reader, package.File, workbook.Globals());
        // Both passes work on the same workbook and sheet, so the strict one meets whatever the
        // first left there. The inner catch lets the strict pass run even when the first one
        // throws.
        for (bool strict : {false, true}) {
            package.Reader->SelectPart(u"/xl/worksheets/sheet1.xml", package.Reader->Namespaces().MainNamespace());
            // The locator and info start empty in each pass; ReadLegacyDrawings gets them first,
            // and the later steps work from them.
            TCommentLocator locator;
            TLegacyInfo info;
            try {
                reader.ReadLegacyDrawingsHF(sheet, {u"rId1"});
                reader.ReadLegacyDrawings({u"rId1"}, 0, locator, info, sheet);
                // A definition made by hand, so that control code is reached without a control
                // part in the package. Its id 1026 agrees with the map key and with _x0000_s1026
                // in Drawing; nothing is added here for 1025.
                auto definition = std::make_unique<TControlDefinition>();
                definition->IsControl = true;
                definition->ShapeId = 1026;
                definition->FormControlProperties = std::make_unique<TFormControlProperties>();
                definition->FormControlProperties->ObjectType = 11;
                definition->FormControlProperties->LinkFormula = u"$A$1";
                info.ControlDefinitions[1026] = std::move(definition);
                TXlsxLegacyControls controls(info);
                TXlsxDrawingLoader(*package.Reader, package.File)
                    .ReadSheetDrawing(u"rId3", sheet, 0, &locator, &controls);
                // Comes after the drawing has been read, when it is settled which shapes the
                // drawing took up.
                controls.AddUnusedShapes(package.File, sheet, 0);
                reader.ReadComments(sheet, 0, locator, strict);
            } catch (const Exception &) {
            }
        }
    } catch (const Exception &) {
    }
    return 0;
}
