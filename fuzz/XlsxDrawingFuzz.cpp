// The drawing loader over any bytes given as a sheet's DrawingML drawing part, with a picture part
// for its first image relationship, a chart part for its third (rId3), and a legacy check box (shape 1025) and a control definition
// (shape 1026) for the shapes that name legacy controls; and the same bytes as the shape-XML part
// of a package, read into one object.
#include "fuzz/LoaderPackage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/Trace.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/loader/XlsxLegacyControls.h"

using namespace sheet;

namespace {

// The package's relationships: the workbook and the shape-XML part.
const std::string ShapeXmlPackageRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"" + FuzzRelRoot + "officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
    "Type=\"http://schemas.microsoft.com/office/2006/relationships/shapeXml\" Target=\"drawing/shape1.xml\"/>"
    "</Relationships>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        TFuzzLoaderPackage package(
            {{"xl/_rels/workbook.xml.rels", FuzzRels({{"worksheet", "worksheets/sheet1.xml"}})},
             {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + FuzzMainNs + "\"/>"},
             {"xl/worksheets/_rels/sheet1.xml.rels", FuzzRels({{"drawing", "../drawings/drawing1.xml"}})},
             {"xl/drawings/drawing1.xml", bytes},
             {"xl/drawings/_rels/drawing1.xml.rels",
              FuzzRels({{"image", "../media/image1.png"}, {"image", "../media/image2.png"},
                        {"chart", "../charts/chart1.xml"}})},
             {"xl/media/image1.png", FuzzPng},
             {"xl/charts/chart1.xml", FuzzBarChart}});
        TSheet &sheet = package.File.Workbook().Sheets().Item(0);
        package.Reader->SelectPart(u"/xl/worksheets/sheet1.xml", package.Reader->Namespaces().MainNamespace());
        TLegacyInfo info;
        IObjectProperties box = NewObjectProperties();
        box->ObjectType = 11;
        box->LegacyShapeId = std::u16string(u"\0s1025", 6);
        box->Anchor = TClientAnchor::Create(atMoveAndResize, 1, 0, 1, 0, 2, 0, 3, 0);
        box->LinkedCell = u"$B$2";
        info.ObjectLoader.AddShape(box);
        auto definition = std::make_unique<TControlDefinition>();
        definition->ShapeId = 1026;
        definition->FormControlProperties = std::make_unique<TFormControlProperties>();
        definition->FormControlProperties->ObjectType = 20;
        definition->FormControlProperties->RangeFormula = u"$A$1:$A$4";
        info.ControlDefinitions[1026] = std::move(definition);
        TXlsxLegacyControls controls(info);
        // With a listener a damaged part is described from its own bytes.
        TZoduVerNoticeCollector notices;
        TXlsxDrawingLoader(*package.Reader, package.File).ReadSheetDrawing(u"rId1", sheet, 0, nullptr, &controls);
        controls.AddUnusedShapes(package.File, sheet, 0);
    } catch (const Exception &) {
    }
    try {
        TFuzzLoaderPackage package({{"drawing/shape1.xml", bytes},
                                    {"drawing/_rels/shape1.xml.rels", FuzzRels({{"image", "../xl/media/image1.png"}})},
                                    {"xl/media/image1.png", FuzzPng}},
                                   ShapeXmlPackageRels);
        IObjectProperties object = NewObjectProperties();
        object->ShapeOptions = NewShapeProperties();
        TXlsxDrawingLoader(*package.Reader, package.File).ReadShapeXml(*object);
    } catch (const Exception &) {
    }
    return 0;
}
