/*
 * Collects cells and one picture in memory and writes them out as a minimal workbook with a single
 * sheet. SelectCell sets the position that the two paste methods start from, and nothing reaches
 * the disk until Finish. Finish turns the cell map into row markup, writes the workbook and sheet
 * parts and, when a picture was pasted, adds a drawing part and a PNG part. Relationships link the
 * parts from the package root down to the image, so a part's path, its relationship and the id
 * used in the markup have to be changed together.
 */
#include "spc/controlchart/panel/XlsxSpreadsheet.h"

#include "platform/system/CodePage.h"
#include "platform/system/NumberText.h"
#include "platform/system/XmlText.h"
#include "sheet/model/core/Streams.h"
#include "sheet/xlsx/package/OpenXmlNamespaces.h"
#include "sheet/xlsx/package/PackageWriter.h"

#include <QBuffer>


namespace {

using namespace sheet;

// Drawing positions and sizes are in EMU, 914,400 to the inch: 9,525 for a pixel at 96 per inch
// and 12,700 for a point at 72 per inch.
constexpr long long KEmuPerPixel = 9525, KEmuPerPoint = 12700;
const char16_t *const KWorkbookType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char16_t *const KSheetType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char16_t *const KDrawingType = u"application/vnd.openxmlformats-officedocument.drawing+xml";
const char16_t *const KDrawingRel = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
const char16_t *const KImageRel = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char *const KSpreadsheetDrawing = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

// The part's writer is destroyed on return, so a part is finished before the next one is created.
// The length comes from size() and not from a terminating zero, which lets PNG data pass through
// whole.
void WritePart(TPackageWriter &package, const std::u16string &name, const std::u16string &type,
               const std::string &bytes) {
    std::unique_ptr<TPackagePartWriter> part = package.CreatePart(name, type);
    WriteFully(part->Stream(), bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

} // namespace

// Both numbers count from 1. Finish uses row 0 as its sign for "no row open yet" and subtracts one
// from each for the drawing.
void TXlsxSpreadsheet::SelectCell(int row, int col) {
    FRow = row;
    FCol = col;
}

// Puts one line into each row downwards from the selected cell, in the same column. "a", an empty
// line and "3" pasted at row 2 fill rows 2 and 4. FRow itself does not move, so a second paste
// without SelectCell starts at the same row again and replaces the lines there. A lone line feed
// does not split the text.
void TXlsxSpreadsheet::PasteText(const std::string &text) {
    int row = FRow;
    for (size_t start = 0;; ++row) {
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty line uses up its row but leaves a cell that an earlier paste filled as it was.
        if (!line.empty())
            FCells[{row, FCol}] = line;
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

// Holds a single picture: a later paste replaces the earlier one. The selected cell is copied, so
// later SelectCell calls do not move the picture.
void TXlsxSpreadsheet::PastePicture(const QImage &picture, double scaleWidth, double scaleHeight, int top) {
    FPicture = picture;
    FPictureRow = FRow;
    FPictureCol = FCol;
    FScaleW = scaleWidth;
    FScaleH = scaleHeight;
    FPictureTop = top;
}

void TXlsxSpreadsheet::Finish() {
    const TOpenXmlNamespaces &ns = OpenXmlNamespaceTable(false);
    const std::string main = Utf16ToUtf8(ns.MainNamespace()), rel = Utf16ToUtf8(ns.RelationshipsNamespace());
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    std::string rows;
    int current = 0;
    // The map is ordered by row and then by column. This keeps the cells of a row together and
    // ascending, as the sheet format wants them, and lets one pass open and close the row
    // elements.
    for (const auto &[at, text] : FCells) {
        if (at.first != current) {
            rows += current ? "</row>" : "";
            current = at.first;
            rows += "<row r=\"" + std::to_string(current) + "\">";
        }
        const std::string ref = SpreadsheetColumnName(at.second) + std::to_string(at.first);
        double v = 0;
        // Text that reads as a number becomes a value cell. Other text is stored inline in the
        // sheet, which saves a shared strings part, and is escaped so that characters such as &
        // and < do not break the markup.
        if (TryTextToFloat(text, v))
            rows += "<c r=\"" + ref + "\"><v>" + text + "</v></c>";
        else
            rows += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + XmlEscaped(text) + "</t></is></c>";
    }
    if (current)
        rows += "</row>";

    // The package writes into file, so file is declared first and outlives it.
    TFileStream file(FPath, true);
    TPackageWriter package(file);
    WritePart(package, u"/xl/workbook.xml", KWorkbookType,
              head + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                  "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The drawing element is written under the same condition as the parts below. Without a
    // picture its rId1 would point to a relationship that does not exist.
    WritePart(package, u"/xl/worksheets/sheet1.xml", KSheetType,
              head + "<worksheet xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheetData>" + rows + "</sheetData>" +
                  (FPicture.isNull() ? "" : "<drawing r:id=\"rId1\"/>") + "</worksheet>");
    package.AddRelationship(u"", u"xl/workbook.xml", u"rId1", ns.OfficeDocumentRel(), false);
    package.AddRelationship(u"/xl/workbook.xml", u"worksheets/sheet1.xml", u"rId1", ns.WorksheetRel(), false);
    if (!FPicture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        FPicture.save(&buffer, "PNG");
        // The scaled size is cut to whole pixels before the conversion: 800 pixels at a scale of
        // 0.5 are 400 pixels, or 3,810,000 EMU.
        const long long cx = static_cast<long long>(FPicture.width() * FScaleW) * KEmuPerPixel;
        const long long cy = static_cast<long long>(FPicture.height() * FScaleH) * KEmuPerPixel;
        const std::string ext = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
        // The anchor counts rows and columns from 0, hence the subtractions, and the top offset in
        // points is converted, 6 points giving 76,200 EMU. A one-cell anchor fixes the corner and
        // carries its own size, so column widths do not stretch the picture. The size stands
        // twice, in the anchor and in the shape, and both come from ext.
        WritePart(package, u"/xl/drawings/drawing1.xml", KDrawingType,
                  head + "<xdr:wsDr xmlns:xdr=\"" + KSpreadsheetDrawing + "\" xmlns:a=\"" +
                      Utf16ToUtf8(ns.DrawingMainNamespace()) + "\" xmlns:r=\"" + rel +
                      "\"><xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(FPictureCol - 1) +
                      "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(FPictureRow - 1) +
                      "</xdr:row><xdr:rowOff>" + std::to_string(FPictureTop * KEmuPerPoint) +
                      "</xdr:rowOff></xdr:from><xdr:ext " + ext +
                      "/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Chart\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
                      "<xdr:blipFill><a:blip r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
                      "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " +
                      ext + "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
                            "<xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>");
        // Relationship ids count per source part, so rId1 can be used again for the sheet's
        // drawing and the drawing's image. The targets are relative to the folder of the part they
        // start from.
        WritePart(package, u"/xl/media/image1.png", u"image/png", std::string(png.constData(), png.size()));
        package.AddRelationship(u"/xl/worksheets/sheet1.xml", u"../drawings/drawing1.xml", u"rId1", KDrawingRel,
                                false);
        package.AddRelationship(u"/xl/drawings/drawing1.xml", u"../media/image1.png", u"rId1", KImageRel, false);
    }
    package.Close();
}
