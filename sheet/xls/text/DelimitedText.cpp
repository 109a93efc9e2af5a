// Delimited text import and export.
#include "sheet/xls/text/DelimitedText.h"

namespace sheet {

// Reads delimited text into a workbook and writes a cell range out in the same form. The import
// looks one character ahead: a field ends with the delimiter, line break or end of text still in
// ch, and the next turn of the loop moves the column or row. The export walks the cells present in
// each row and fills the gaps with delimiters. Both sides double a quote inside a quoted field, so
// exported text reads back when the import uses the same delimiter and the double quote.
void ImportDelimitedText(TTextReader &reader, TExcelFile &workbook, char16_t delimiter,
                         const std::vector<std::u16string> *dateFormats, const std::vector<int> &columnKinds,
                         int firstCol, int firstRow, char16_t quote) {
    TTextImportTarget target(workbook, dateFormats, columnKinds);
    if (!target.Start())
        return;
    int row = firstRow, col = firstCol;
    std::u16string field;
    field.reserve(512);
    int ch = reader.Read();
    while (ch >= 0) {
        // A quote counts only at the start of a field; inside an unquoted one it is plain text.
        if (ch == quote) {
            field.clear();
            for (ch = reader.Read(); ch >= 0; ch = reader.Read()) {
                if (ch == quote) {
                    ch = reader.Read();
                    // A doubled quote stands for one: "a""b" yields a"b. A missing closing quote
                    // makes the field run to the end of the text.
                    if (ch != quote)
                        break;
                }
                field += static_cast<char16_t>(ch);
            }
            // Text after the closing quote belongs to the same field.
            for (; ch >= 0 && ch != delimiter && ch != u'\r' && ch != u'\n'; ch = reader.Read())
                field += static_cast<char16_t>(ch);
            // The third argument counts columns from 0 at firstCol. A false result ends the
            // import.
            if (!target.Put(row, col, static_cast<std::size_t>(col - firstCol), field))
                return;
        } else if (ch == delimiter) {
            // An empty field only moves the column, so a,,b puts two cells and leaves the middle
            // one untouched.
            ++col;
            ch = reader.Read();
        } else if (ch == u'\n' || ch == u'\r') {
            ++row;
            col = firstCol;
            int previous = ch;
            ch = reader.Read();
            // CR followed by LF is one line break; either one alone also ends the row.
            if (previous == u'\r' && ch == u'\n')
                ch = reader.Read();
        } else {
            field.clear();
            for (; ch >= 0 && ch != delimiter && ch != u'\r' && ch != u'\n'; ch = reader.Read())
                field += static_cast<char16_t>(ch);
            if (!target.Put(row, col, static_cast<std::size_t>(col - firstCol), field))
                return;
        }
    }
}

// A null range, or one with no positive bound, stands for the whole sheet from row 1 and column 1
// to the workbook's counts.
TXlsCellRange ExportRangeOrUsed(TExcelFile &workbook, const TXlsCellRange &range) {
    if (!range.IsNull() && (range.Top > 0 || range.Left > 0 || range.Bottom > 0 || range.Right > 0))
        return range;
    return TXlsCellRange::Create(1, 1, workbook.RowCount(), workbook.ColCount());
}

namespace {

std::u16string QuotedIfNeeded(std::u16string text, char16_t delimiter) {
    // Text with none of these characters goes out unchanged; say "hi" becomes "say ""hi""".
    if (text.find_first_of(std::u16string{delimiter, u'\r', u'\n', u'"'}) == std::u16string::npos)
        return text;
    std::u16string quoted = u"\"";
    for (char16_t c : text) {
        if (c == u'"')
            quoted += u'"';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

} // namespace

void ExportDelimitedText(TTextWriter &writer, TExcelFile &workbook, char16_t delimiter, bool includeHidden,
                         const TXlsCellRange &range) {
    const TXlsCellRange r = ExportRangeOrUsed(workbook, range);
    const int sheet = workbook.ActiveSheet();
    auto exported = [&](int col) { return includeHidden || !workbook.ColHiddenOnSheet(sheet, col); };
    for (int row = r.Top; row <= r.Bottom; ++row) {
        // A hidden row leaves no line at all, not an empty one.
        if (!includeHidden && workbook.RowHiddenOnSheet(sheet, row))
            continue;
        // Columns up to `done` have had their delimiters; the first exported column has none.
        int done = r.Left - 1;
        bool first = true;
        auto delimitThrough = [&](int col) {
            // With columns 1 to 4 and cells B and D, column 1 writes nothing, column 2 one
            // delimiter, columns 3 and 4 one each: ,B,,D.
            for (int c = done + 1; c <= col; ++c)
                if (exported(c)) {
                    if (!first)
                        writer.Write(delimiter);
                    first = false;
                }
            done = col;
        };
        const int cells = workbook.CellCountInRowOnSheet(sheet, row);
        for (int position = 1; position <= cells; ++position) {
            int col = workbook.ColFromPositionInRowOnSheet(sheet, row, position);
            if (col < r.Left)
                continue;
            // Relies on positions running in ascending column order.
            if (col > r.Right)
                break;
            delimitThrough(col);
            if (!exported(col))
                continue;
            TUIColor color;
            writer.Write(QuotedIfNeeded(workbook.ReadCellAsDisplayText(sheet, row, col, color, -1).Text, delimiter));
        }
        // Adds the delimiters after the last cell, so the lines have equal numbers of fields, even
        // for a row without cells.
        delimitThrough(r.Right);
        writer.Write(u"\r\n");
    }
}

} // namespace sheet
