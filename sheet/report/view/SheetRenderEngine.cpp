/*
 * Adds page breaks where the page layout ends its pages, and writes a block of cells as an HTML
 * table behind the clipboard format's offset header. WriteClipboardHtml walks the block row by
 * row; the helpers turn a cell's format into inline CSS and its display text into escaped UTF-8,
 * and ClipboardDocument wraps the finished table, since the offsets depend on its length. The
 * engine keeps no state between calls, so the one instance that Install hands to the factory can
 * serve different workbooks.
 */
#include "sheet/report/view/SheetRenderEngine.h"

#include <QString>
#include <cstdio>
#include <memory>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/report/view/SheetGeometry.h"
#include "sheet/report/view/SheetPages.h"

namespace sheet {

namespace {

std::string Utf8(const std::u16string &text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Works on the bytes of the UTF-8 text. The parts of a multi-byte character are all above the
// ASCII range, so none of them can match a case and they pass through whole.
std::string Escaped(const std::u16string &text) {
    std::string out;
    for (char c : Utf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Hex(TUIColor c) {
    // Holds "#", six hex digits and the closing zero, which is exactly 8 characters.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.R(), c.G(), c.B());
    return buffer;
}

// Widths are chosen in pixels and written as points, so a medium border of 2 becomes "1.5pt".
// Dash-dot styles fall back to plain dashes because CSS has no such border.
std::string BorderCss(TExcelFile &file, const TZvOneBorder &border) {
    const char *style;
    double width = 1;
    switch (border.Style) {
    case bsNone: return "none";
    case bsMedium: case bsMediumDashed: case bsMediumDashDot: case bsMediumDashDotDot: case bsSlantDashDot: width = 2; style = border.Style == bsMedium ? "solid" : "dashed"; break;
    case bsThick: width = 3; style = "solid"; break;
    case bsDouble: width = 3; style = "double"; break;
    case bsDotted: case bsHair: style = "dotted"; break;
    case bsDashed: case bsDashDot: case bsDashDotDot: style = "dashed"; break;
    default: style = "solid"; break;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%gpt %s %s", width * 0.75, style,
                  Hex(ExcelColorToRgb(border.Color, &file, TUIColor::FromRgb(0, 0, 0))).c_str());
    return buffer;
}

std::string CellStyle(TExcelFile &file, const TZvFormat &format, TUIColor numberColour) {
    std::string css;
    const TZvFont &font = format.Font;
    css += "font-family:'" + Utf8(font.Name.empty() ? u"Arial" : font.Name) + "';";
    char buffer[64];
    // Size20 counts twentieths of a point: 220 gives 11pt. A size of zero or less becomes 10pt.
    std::snprintf(buffer, sizeof buffer, "font-size:%gpt;", font.Size20 > 0 ? font.Size20 / 20.0 : 10.0);
    css += buffer;
    if (font.Style & 1)
        css += "font-weight:bold;";
    if (font.Style & 2)
        css += "font-style:italic;";
    // A single text-decoration value is written, so the underline wins when a font is both
    // underlined and struck out.
    if (font.Underline != 0 || (font.Style & 4))
        css += std::string("text-decoration:") + (font.Underline != 0 ? "underline" : "line-through") + ";";
    // A colour that came with the display text goes before the font's own; an empty one means that
    // there was none.
    const TUIColor colour = numberColour.IsEmpty() ? ExcelColorToRgb(font.Color, &file, TUIColor::FromRgb(0, 0, 0)) : numberColour;
    css += "color:" + Hex(colour) + ";";
    // Patterns and gradients are left out, so such cells get no background here.
    if (format.FillPattern.Pattern == psSolid)
        css += "background:" + Hex(ExcelColorToRgb(format.FillPattern.FgColor, &file, TUIColor::FromRgb(255, 255, 255))) + ";";
    switch (format.HAlignment) {
    case haLeft: css += "text-align:left;"; break;
    case haCenter: case haCenterContinuous: css += "text-align:center;"; break;
    case haRight: css += "text-align:right;"; break;
    case haJustify: case haDistributed: css += "text-align:justify;"; break;
    default: break;
    }
    css += format.VAlignment == vaTop ? "vertical-align:top;" : format.VAlignment == vaCenter ? "vertical-align:middle;" : "vertical-align:bottom;";
    if (!format.WrapsText())
        css += "white-space:nowrap;";
    const TZvBorders &b = format.Borders;
    css += "border-left:" + BorderCss(file, b.Left) + ";border-right:" + BorderCss(file, b.Right) +
           ";border-top:" + BorderCss(file, b.Top) + ";border-bottom:" + BorderCss(file, b.Bottom) + ";";
    return css;
}

// The header of the HTML clipboard format: byte offsets of the document and of the fragment.
std::string ClipboardDocument(const std::string &fragment) {
    const std::string before = "<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n<body>\r\n<!--StartFragment-->";
    const std::string after = "<!--EndFragment-->\r\n</body>\r\n</html>\r\n";
    const char *layout = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
    char header[160];
    // A first pass with zeros measures the header. Each number is padded to ten digits, so the
    // second pass with the real offsets has the same length. The header takes 105 bytes and the
    // text before the fragment 73: a fragment of 1000 bytes then starts at 178 and ends at 1178,
    // and the HTML ends at 1216.
    const size_t headerSize = static_cast<size_t>(std::snprintf(header, sizeof header, layout, size_t(0), size_t(0), size_t(0), size_t(0)));
    const size_t startHtml = headerSize, startFragment = startHtml + before.size();
    const size_t endFragment = startFragment + fragment.size(), endHtml = endFragment + after.size();
    std::snprintf(header, sizeof header, layout, startHtml, endHtml, startFragment, endFragment);
    return header + before + fragment + after;
}

} // namespace

int TSheetRenderEngine::InsertAutoPageBreaks(TExcelFile &workbook, int percentOfUsedSheet, int pageScale,
                                             const TPaperDimensions *page, const TXlsCellRange *range) {
    const TSheetPages pages(workbook, page, pageScale, percentOfUsedSheet, range);
    int added = 0;
    // A row that already has a break keeps it and is not counted; the result is the number of row
    // and column breaks that were really added.
    for (int row : pages.RowEnds())
        if (!workbook.HasRowPageBreak(row)) {
            workbook.InsertRowPageBreak(row, 0);
            ++added;
        }
    for (int col : pages.ColEnds())
        if (!workbook.HasColPageBreak(col)) {
            workbook.InsertColPageBreak(col, 0);
            ++added;
        }
    return added;
}

void TSheetRenderEngine::WriteClipboardHtml(TExcelFile &workbook, const TXlsCellRange &range, TStream &stream) {
    const int sheet = workbook.ActiveSheet();
    std::string table = "<table style=\"border-collapse:collapse\">";
    for (int col = range.Left; col <= range.Right; ++col) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "<col style=\"width:%gpt\">", TSheetGeometry::ColWidthPoints(workbook, col));
        table += buffer;
    }
    for (int row = range.Top; row <= range.Bottom; ++row) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "\r\n<tr style=\"height:%gpt\">", TSheetGeometry::RowHeightPoints(workbook, row));
        table += buffer;
        for (int col = range.Left; col <= range.Right; ++col) {
            const TXlsCellRange merge = workbook.CellMergedBounds(row, col);
            const bool merged = merge.HasValue && (merge.Bottom > merge.Top || merge.Right > merge.Left);
            if (merged && (merge.Top != row || merge.Left != col))
                continue; // covered by the block's first cell
            int xf = workbook.CellFormatIndexOnSheet(sheet, row, col);
            // A negative index means that the cell has no format of its own; format 0 is used
            // then.
            if (xf < 0)
                xf = 0;
            TUIColor colour = TUIColor::Empty();
            const TRichString text = workbook.ReadCellAsDisplayText(sheet, row, col, colour, -1);
            table += "<td";
            if (merged) {
                // The span is cut at the copied range: a block over rows 2 to 6 in a range that
                // ends at row 4 gets a rowspan of 3. A span past the last row would not match the
                // rows that are written.
                const int rows = std::min(merge.Bottom, range.Bottom) - row + 1;
                const int cols = std::min(merge.Right, range.Right) - col + 1;
                if (rows > 1)
                    table += " rowspan=\"" + std::to_string(rows) + "\"";
                if (cols > 1)
                    table += " colspan=\"" + std::to_string(cols) + "\"";
            }
            table += " style=\"" + CellStyle(workbook, workbook.FormatAt(xf), colour) + "\">" + Escaped(text.Text) + "</td>";
        }
        table += "</tr>";
    }
    table += "\r\n</table>";
    const std::string document = ClipboardDocument(table);
    // The size is in bytes of UTF-8, the same unit as the offsets in the header.
    stream.Write(document.data(), static_cast<std::int64_t>(document.size()));
}

void TSheetRenderEngine::Install() {
    TRenderEngineFactory::Install(std::make_shared<TSheetRenderEngine>());
}

} // namespace sheet
