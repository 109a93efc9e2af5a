// Cells read and written as HTML fragments.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/model/formats/html/RichStringHtml.h"
#include "sheet/model/formats/records/ZvFormat.h"

namespace sheet {

void TXlsFile::WriteCellFromHtml(int row, int col, int formatIndex, std::u16string_view html) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    const int format = formatIndex >= 0 ? formatIndex : VisibleFormatIndex(FActiveSheet, row, col);
    // Text in the cell's own font gets no runs; the typed-text rules then choose number, date or text.
    const TRichString text = RichStringFromHtml(html, FormatAt(format).Font, this);
    WriteCellFromText(FActiveSheet, row, col, formatIndex, text, nullptr);
}

std::u16string TXlsFile::ReadCellAsHtml(int row, int col, int htmlStyle) {
    RequireActiveSheet();
    TUIColor color;
    const TRichString text = ReadCellAsDisplayText(FActiveSheet, row, col, color, -1);
    THtmlWriteOptions options;
    options.Style = htmlStyle;
    const std::u16string html =
        RichStringToHtml(text, this, FormatAt(VisibleFormatIndex(FActiveSheet, row, col)).Font, options);
    if (color.IsEmpty())
        return html;
    return HtmlColorOpenTag(color, htmlStyle) + html + HtmlColorCloseTag(htmlStyle);
}

} // namespace sheet
