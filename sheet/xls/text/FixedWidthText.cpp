// Fixed-width text import and export.
#include "sheet/xls/text/FixedWidthText.h"

#include <cmath>
#include <utility>

#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/xls/text/DelimitedText.h"

namespace sheet {

// Cuts lines of text into fields by character counts on the way in, and pads or cuts displayed
// texts to such counts on the way out. Import hands its fields to a TTextImportTarget, which has
// to be started first and can end the run at a field. Export builds each row with a fresh
// TFixedWidthRow, which carries two things from cell to cell: the spaces of empty cells not yet
// written, and the rest of a text that was cut. The export loop settles a cell's text, width and
// alignment, and the row object turns them into characters.
void ImportFixedWidthText(TTextReader &reader, TExcelFile &workbook, const std::vector<int> &columnWidths,
                          const std::vector<std::u16string> *dateFormats, const std::vector<int> &columnKinds,
                          int firstCol, int firstRow) {
    TTextImportTarget target(workbook, dateFormats, columnKinds);
    if (!target.Start())
        return;
    std::u16string line;
    for (int row = firstRow; reader.ReadLine(line); ++row) {
        std::size_t position = 0;
        int col = firstCol;
        for (std::size_t i = 0; i < columnWidths.size() && position < line.size(); ++i) {
            // A negative width counts as 0. With widths 3 and 3, "abcd" gives "abc" and "d"; a
            // field that would start past the end of the line is not put at all, so an empty line
            // just moves on to the next row.
            std::size_t width = static_cast<std::size_t>(std::max(columnWidths[i], 0));
            std::u16string field = line.substr(position, width);
            position += field.size();
            // Put would drop a skipped field too, but col must not advance for it, while i must,
            // since widths and kinds are both looked up by i.
            if (TTextImportTarget::Skips(columnKinds, i))
                continue;
            if (!target.Put(row, col, i, field))
                return;
            ++col;
        }
    }
}

namespace {

enum TTextAlign { taLeft, taCenter, taRight };

// An explicit alignment wins. General alignment goes by the kind of value, a formula by the kind
// of its result: texts left, booleans and errors centred, the rest right. Alignments without a
// case of their own count as left.
TTextAlign AlignOf(const TZvFormat &format, const TCellValue &value) {
    switch (format.HAlignment) {
    case haCenter:
    case haCenterContinuous:
        return taCenter;
    case haRight:
        return taRight;
    case haGeneral:
        break;
    default:
        return taLeft;
    }
    if (value.Kind == cvFormula) {
        const TSingleFormulaValue &result = value.FormulaResult;
        if (result.IsEmpty() || result.IsString())
            return taLeft;
        return result.IsBoolean() || result.IsError() ? taCenter : taRight;
    }
    switch (value.Kind) {
    case cvEmpty:
    case cvString:
        return taLeft;
    case cvBoolean:
    case cvError:
        return taCenter;
    default:
        return taRight;
    }
}

bool IsNumberValue(const TCellValue &value) {
    if (value.Kind == cvFormula)
        return value.FormulaResult.IsNumber() || value.FormulaResult.IsDateTime();
    return value.Kind == cvNumber || value.Kind == cvDateTime;
}

// One row of a fixed-width export.
class TFixedWidthRow {
public:
    TFixedWidthRow(TTextWriter &writer, bool useFormats) : FWriter(writer), FUseFormats(useFormats) {}

    // Spaces are held back because their use is not known yet: a later cell writes them, a merged
    // area takes them into its width, or the row ends and they are dropped.
    void Empty(std::size_t width) { FPending += width; }

    // Before a left-aligned text and before a merged area: the spaces held back so far.
    void WritePending() {
        FWriter.Write(std::u16string(FPending, u' '));
        FPending = 0;
    }
    // The width held back, taken into the cell that uses it.
    std::size_t TakePending() {
        std::size_t p = FPending;
        FPending = 0;
        return p;
    }

    // Fills exactly width characters, by padding or by cutting. A caller with left-aligned text
    // must call WritePending first, since Cell does so for the other alignments only.
    void Cell(std::u16string text, std::size_t width, TTextAlign align, bool number, bool overflowedIn) {
        if (align != taLeft)
            WritePending();
        if (text.size() > width) {
            std::u16string shown;
            // With formats and 4 characters, the right-aligned number 123456 shows as "####",
            // because some of its digits would read as another number, while the right-aligned
            // text "abcdef" keeps its end, "cdef".
            if (FUseFormats && align == taRight)
                shown = number ? std::u16string(width, u'#') : text.substr(text.size() - width);
            else
                shown = text.substr(0, width);
            if (FUseFormats && align != taRight)
                FOverflow = text.substr(width);
            FWriter.Write(shown);
            return;
        }
        std::size_t spaces = width - text.size();
        std::size_t before = 0;
        if (FUseFormats && !overflowedIn) {
            if (align == taRight)
                before = spaces;
            else if (align == taCenter)
                before = spaces / 2;
        }
        FWriter.Write(std::u16string(before, u' '));
        FWriter.Write(text);
        FWriter.Write(std::u16string(spaces - before, u' '));
    }

    // The rest of a cut text, for the next empty cell.
    std::u16string TakeOverflow() { return std::exchange(FOverflow, std::u16string()); }

    // A rest still held when the row ends is written in full, past the width of the last cell.
    void End() {
        if (FUseFormats)
            FWriter.Write(FOverflow);
        FWriter.Write(u"\r\n");
    }

private:
    TTextWriter &FWriter;
    bool FUseFormats;
    std::size_t FPending = 0;
    std::u16string FOverflow;
};

} // namespace

void ExportFixedWidthText(TTextWriter &writer, TExcelFile &workbook, const TXlsCellRange &range, bool useFormats,
                          bool includeHidden, int firstColumnChars, const std::vector<int> &columnWidths) {
    const TXlsCellRange r = ExportRangeOrUsed(workbook, range);
    const int sheet = workbook.ActiveSheet();
    const int firstWidth = workbook.ColWidthOnSheet(sheet, r.Left);
    for (int row = r.Top; row <= r.Bottom; ++row) {
        if (!includeHidden && workbook.RowHiddenOnSheet(sheet, row))
            continue;
        TFixedWidthRow line(writer, useFormats);
        std::size_t widthIndex = 0;
        // The text of a merged area right or centre aligned, written at the area's last column.
        std::u16string keptText;
        TTextAlign keptAlign = taLeft;
        bool keptNumber = false;
        for (int col = r.Left; col <= r.Right; ++col) {
            if (!includeHidden && workbook.ColHiddenOnSheet(sheet, col))
                continue;
            int formatIndex = -1;
            TCellValue value = workbook.ReadCellOnSheet(sheet, row, col, formatIndex);
            TUIColor color;
            std::u16string text = workbook.ReadCellAsDisplayText(sheet, row, col, color, -1).Text;
            // Taking the rest clears it in the row, so a cell with a text of its own stops the
            // overflow and what was left is dropped.
            std::u16string overflow = line.TakeOverflow();
            bool overflowedIn = false;
            if (text.empty() && !overflow.empty()) {
                text = std::move(overflow);
                overflowedIn = true;
            }

            std::size_t width;
            if (!columnWidths.empty()) {
                if (widthIndex >= columnWidths.size())
                    break;
                // Hidden columns were passed over above and use up no width, so the widths belong
                // to the columns written, not to those of the sheet.
                width = static_cast<std::size_t>(std::max(columnWidths[widthIndex++], 0));
            } else if (firstColumnChars > 0) {
                // With 4 characters for a first column 2560 wide, a column of 1280 gets 2 and one
                // of 3840 gets 6. A first width of 0 cannot be divided by and makes each column 0
                // wide.
                width = firstWidth == 0 ? 0
                                        : static_cast<std::size_t>(std::max(
                                              0.0, std::nearbyint(static_cast<double>(firstColumnChars) *
                                                                  workbook.ColWidthOnSheet(sheet, col) / firstWidth)));
            } else {
                width = text.size();
            }

            const TXlsCellRange merged = workbook.CellMergedBoundsOnSheet(sheet, row, col);
            const bool inArea = !keptText.empty() && merged.HasCol(col) && merged.Left < merged.Right;
            if (inArea) {
                if (col < merged.Right) {
                    line.Empty(width);
                    continue;
                }
                // The area's earlier columns were held back as empty widths; together with this
                // last one they form the width the text is aligned in.
                line.Cell(std::exchange(keptText, std::u16string()), width + line.TakePending(), keptAlign, keptNumber,
                          false);
                continue;
            }
            if (text.empty()) {
                line.Empty(width);
                continue;
            }

            TTextAlign align = taLeft;
            if (useFormats && !overflowedIn)
                align = AlignOf(workbook.FormatAt(workbook.VisibleFormatIndex(sheet, row, col)), value);
            const bool number = !overflowedIn && IsNumberValue(value);
            if (align == taLeft) {
                line.WritePending();
            } else if (merged.Left == col && merged.Left < merged.Right) {
                // Spaces from before the area are written now, or the area would take them into
                // its own width when it is finished.
                line.WritePending();
                keptText = std::move(text);
                keptAlign = align;
                keptNumber = number;
                line.Empty(width);
                continue;
            }
            line.Cell(std::move(text), width, align, number, overflowedIn);
        }
        // An area whose last column lies outside the export still shows its text.
        if (!keptText.empty())
            line.Cell(std::move(keptText), line.TakePending(), keptAlign, keptNumber, false);
        line.End();
    }
}

} // namespace sheet
