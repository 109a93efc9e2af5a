/*
 * Sets row heights and column widths to fit the cell texts. AutofitRows and AutofitCols walk the
 * stored cells, take texts from an IAutofitCells and the sizes they need from an IAutofitMeasurer,
 * and store the largest need after applying the limits. For a cell merged along the fitted
 * direction the measurer here returns 0 and puts the need on a shared list, which is spread after
 * the loop because it builds on the new sizes. Heights are in twips, widths in 1/256 of the
 * default font's zero; rows and columns count from 0, but from 1 in the file's cell calls.
 */
#include "sheet/workbook/document/Autofit.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"

namespace sheet {

namespace {

constexpr int MaxColumnWidth = 65535;
// 1440 twips to the inch over 96 pixels to the inch.
constexpr int TwipsPerPixel = 15;
// Room Excel leaves around cell text: pixels beside it in a column, above and below it in a row.
constexpr double ColumnPaddingPx = 5, RowPaddingPx = 2;

// Halves to the even neighbour.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// A negative Maximum or Minimum takes on the current size before use, and a Maximum of 0 sets no
// limit. A negative or NaN Adjustment is ignored.
struct TLimits {
    int Maximum, Minimum, Added;
    double Adjustment;
};

// The need after adjustment, addition and limits; current is the size now.
int LimitedSize(int need, TLimits limits, int current, int cap) {
    if (limits.Minimum < 0)
        limits.Minimum = current;
    if (limits.Maximum < 0)
        limits.Maximum = current;
    // A factor that is not a number adjusts nothing.
    if (limits.Adjustment != 1 && limits.Adjustment >= 0)
        need = RoundEven(limits.Adjustment * need);
    // With need 300, adjustment 1.5 and 15 added the size is 465; a maximum of 400 cuts it to 400,
    // and a minimum of 420 then raises it to 420, because the minimum is applied after the maximum
    // and only cap overrules it.
    int size = need + limits.Added;
    if (limits.Maximum > 0 && limits.Maximum < size)
        size = limits.Maximum;
    if (size < limits.Minimum)
        size = limits.Minimum;
    return std::min(size, cap);
}

// Stored limits replace the given ones where they say something.
TLimits WithStored(TLimits limits, double adjustment, int maximum, int minimum, int added) {
    // NaN is taken over as well: LimitedSize ignores it, so a stored NaN turns off a factor given
    // by the caller, while a stored 0 leaves that factor in force.
    if (adjustment > 0 || std::isnan(adjustment))
        limits.Adjustment = adjustment;
    if (added != 0)
        limits.Added = added;
    if (minimum != 0)
        limits.Minimum = minimum;
    if (maximum != 0)
        limits.Maximum = maximum;
    return limits;
}

TLimits FromArguments(const TAutofitLimits &limits) {
    return {limits.Maximum, limits.Minimum, limits.Added, limits.Adjustment};
}

// settingsRow supplies the stored limits and row gets the height; they can differ for a merged
// range, whose first row's settings hold for the whole range.
void ApplyRowHeight(TSheet &sheet, int settingsRow, int row, int need, const TAutofitLimits &arguments, bool keepAuto) {
    TLimits limits = FromArguments(arguments);
    TCellList &cells = sheet.Cells();
    if (arguments.UseStoredSettings)
        if (const TRowRecord *settings = cells.ReadRowRecord(settingsRow))
            limits = WithStored(limits, settings->AutofitAdjustment, settings->AutofitMaximum,
                                settings->AutofitMinimum, settings->AutofitAddedHeight);
    cells.EnsureRowRecord(row);
    TRowRecord &record = *cells.RowRecordOf(row);
    record.SetHeight(LimitedSize(need, limits, record.Height(), MaxRowHeight));
    if (!keepAuto)
        record.SetOptions(static_cast<std::uint8_t>(record.Options() | TRowRecord::CustomHeight));
}

void ApplyColWidth(TSheet &sheet, int settingsCol, int col, int need, const TAutofitLimits &arguments) {
    TLimits limits = FromArguments(arguments);
    if (arguments.UseStoredSettings) {
        double adjustment;
        int maximum, minimum, added;
        sheet.Columns.GetColAutofitParams(settingsCol, adjustment, maximum, minimum, added);
        limits = WithStored(limits, adjustment, maximum, minimum, added);
    }
    const int width = LimitedSize(need, limits, sheet.GetColWidth(col, false), MaxColumnWidth);
    // A column in which nothing was measured has need 0 and, without an addition or minimum, keeps
    // its width instead of shrinking to nothing.
    if (width > 0)
        sheet.SetColWidth(col, width);
}

// The row (column) of first..last that mode gives the whole missing size.
int GrowingIndex(int mode, int first, int last) {
    // Modes 1 to 5 count back from the last, 6 to 10 forward from the first, clamped to the range:
    // in rows 2 to 4 mode 1 gives 4, mode 5 gives 2, mode 6 gives 2 and mode 10 gives 4.
    if (mode >= 1 && mode <= 5)
        return std::max(first, last - (mode - 1));
    if (mode >= 6 && mode <= 10)
        return std::min(last, first + (mode - 6));
    RaiseCoreError(0);
}

// Spreads what each merged range misses over its rows (columns); size gives the current size of
// one, counted gives whether it counts toward the range's size, grow applies a new size.
template <class Size, class Counted, class Grow>
void SpreadMergedNeeds(const std::vector<TMergedNeed> &merged, int mode, bool rows, Size size, Counted counted,
                       Grow grow) {
    // Sizes are read anew for each request, so growth made for one range also counts for a later
    // range that shares its rows or columns.
    for (const TMergedNeed &request : merged) {
        const int first = rows ? request.Range.Top : request.Range.Left;
        const int last = rows ? request.Range.Bottom : request.Range.Right;
        std::int64_t current = 0;
        for (int i = first; i <= last; ++i)
            if (counted(i))
                current += size(i);
        if (current >= request.Need)
            continue;
        const int missing = static_cast<int>(request.Need - current);
        if (mode == 11) {
            const int count = last - first + 1;
            const int each = missing / count;
            // The last one takes the remainder of the division: 100 missing over 3 rows adds 33,
            // 33 and 34 before the limits in grow.
            for (int i = first; i <= last; ++i)
                grow(first, i, std::max(0, size(i) + (i == last ? missing - each * (count - 1) : each)));
            continue;
        }
        const int index = GrowingIndex(mode, first, last);
        grow(first, index, std::max(0, size(index) + missing));
    }
}

} // namespace

TRichString TFileAutofitCells::CellText(int row, int col) {
    const TCellValue value = FFile.ReadCellOnSheet(FSheet, row + 1, col + 1);
    // Runs are kept so that the measurer can use their fonts; other values are measured as the
    // text displayed for them.
    if (value.IsString() && !value.RichText.Runs.empty())
        return value.RichText;
    TUIColor color;
    return FFile.ReadCellAsDisplayText(FSheet, row + 1, col + 1, color, -1);
}

bool TFileAutofitCells::IsStringCell(int row, int col) {
    const TCellValue value = FFile.ReadCellOnSheet(FSheet, row + 1, col + 1);
    // A formula counts by its result, so one that yields text is left out with ignoreStrings as
    // well.
    return value.IsFormula() ? value.FormulaResult.IsString() : value.IsString();
}

int TFileAutofitCells::VisibleFormat(int row, int col) {
    return FFile.VisibleFormatIndex(FSheet, row + 1, col + 1);
}

void AutofitRows(TSheet &sheet, IAutofitCells &cells, IAutofitMeasurer &measurer, int firstRow, int lastRow,
                 int firstCol, int lastCol, const TAutofitLimits &limits, bool keepAuto, bool includeCustom) {
    TCellList &list = sheet.Cells();
    std::vector<TMergedNeed> merged;
    for (int row = firstRow; row <= lastRow; ++row) {
        const TRowRecord *record = list.ReadRowRecord(row);
        if (!record)
            continue;
        const bool marked = record->HasFlag(TRowRecord::FirstAutofitMark) || record->HasFlag(TRowRecord::SecondAutofitMark);
        if ((!includeCustom && record->HasCustomHeight()) || (limits.UseStoredSettings && !marked))
            continue;
        // Column -1 stands for the row itself: an empty text in the row's own format gives the
        // height of one line, below which the need does not fall.
        int need = measurer.RowHeight(row, -1, record->XF(), TRichString(), merged);
        if (const TCellAndRowRecordList *entries = list.CellRow(row)) {
            for (int i = 0; i < entries->Count(); ++i) {
                const TCell &entry = entries->ItemAt(i);
                const int col = entry.Column();
                if (col < firstCol || (lastCol >= 0 && col > lastCol))
                    continue;
                const TRichString text = cells.CellText(row, col);
                if (!text.Text.empty())
                    need = std::max(need, measurer.RowHeight(row, col, entry.FormatIndex(), text, merged));
            }
        }
        // With stored settings, a row that has only the second mark is measured for the needs it
        // puts on merged, but its own height is not set here.
        if (!limits.UseStoredSettings || record->HasFlag(TRowRecord::FirstAutofitMark))
            ApplyRowHeight(sheet, row, row, need, limits, keepAuto);
    }
    if (limits.MergedMode == 0)
        return;
    // Hidden rows add nothing to a range's current height unless they have an outline level.
    SpreadMergedNeeds(
        merged, limits.MergedMode, true, [&](int row) { return sheet.GetRowHeight(row, false); },
        [&](int row) { return !sheet.GetRowHidden(row) || sheet.GetRowOutlineLevel(row) > 0; },
        [&](int settingsRow, int row, int height) {
            list.EnsureRowRecord(row);
            list.EnsureRowRecord(settingsRow);
            ApplyRowHeight(sheet, settingsRow, row, height, limits, keepAuto);
        });
}

void AutofitCols(TSheet &sheet, IAutofitCells &cells, IAutofitMeasurer &measurer, int firstCol, int lastCol,
                 int firstRow, int lastRow, const TAutofitLimits &limits, bool ignoreStrings) {
    TCellList &list = sheet.Cells();
    if (lastRow < 0 || lastRow >= list.RowCount())
        lastRow = list.RowCount() - 1;
    std::vector<TMergedNeed> merged;
    for (int col = firstCol; col <= lastCol; ++col) {
        if (limits.UseStoredSettings && !sheet.Columns.IsColMarkedForAutofit(col))
            continue;
        int need = 0;
        for (int row = lastRow; row >= std::max(firstRow, 0); --row) {
            const TCellAndRowRecordList *entries = list.CellRow(row);
            int index;
            if (!entries || !entries->FindCol(col, index))
                continue;
            const TRichString text = cells.CellText(row, col);
            if (text.Text.empty() || (ignoreStrings && cells.IsStringCell(row, col)))
                continue;
            need = std::max(need, measurer.ColWidth(row, col, cells.VisibleFormat(row, col), text, merged));
        }
        // A column without autofit settings counts as marked to have its width applied.
        const bool apply = sheet.Columns.ColAutofitFirstMark(col) || !sheet.Columns.IsColMarkedForAutofit(col);
        // Unmarked columns get this far only without stored settings, so under stored settings the
        // first mark decides; a column marked otherwise only supplies merged needs.
        if (apply || !limits.UseStoredSettings)
            ApplyColWidth(sheet, col, col, need, limits);
    }
    if (limits.MergedMode == 0)
        return;
    SpreadMergedNeeds(
        merged, limits.MergedMode, false, [&](int col) { return sheet.GetColWidth(col, false); },
        [&](int col) { return !sheet.GetColHidden(col) || sheet.GetColOutlineLevel(col) > 0; },
        [&](int settingsCol, int col, int width) { ApplyColWidth(sheet, settingsCol, col, width, limits); });
}

// A cellMargin of 1 adds nothing and 2 adds 1.92 pixels (2 * 1 * 72 / 100 * 96 / 72); this goes
// into heights and is taken off the width for wrapping.
TQtAutofitMeasurer::TQtAutofitMeasurer(TSheet &sheet, TWorkbookGlobals &globals, double cellMargin)
    : FSheet(sheet), FGlobals(globals), FMarginGrowthPx(2 * (cellMargin - 1) * 72 / 100 * 96 / 72) {
    // Fonts can only be measured inside a GUI application (offscreen is enough).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw Exception(u"No screen font measuring is available.");
}

double TQtAutofitMeasurer::ZeroWidth() {
    // Computed once, so a later change of the default font does not reach this measurer. The lower
    // bound of 1 keeps the division in ColWidth valid.
    if (FZeroWidth <= 0) {
        const TZvFont font = FGlobals.DefaultFont();
        FZeroWidth = std::max(1.0, std::round(QFontMetricsF(CreateScreenFont(font.Name, font.Style & 3, font.Size20 / 20.0))
                                                  .horizontalAdvance(QLatin1Char('0'))));
    }
    return FZeroWidth;
}

int TQtAutofitMeasurer::HeightInPixels(const TZvFormat &format, const TRichString &text, double widthPx) {
    const QFontMetricsF metrics(CreateScreenFont(format.Font.Name, format.Font.Style & 3, format.Font.Size20 / 20.0));
    // A cell line is as high as the font's ascent and descent; the font's line gap is not part of
    // it (with it a one-line Calibri row came out a fifth taller than the 15 points peers give it).
    double lineHeight = metrics.height();
    // The highest font of all runs sets the height of every line, even of lines it does not occur
    // in.
    for (const TRTFRun &run : text.Runs)
        lineHeight = std::max(lineHeight, QFontMetricsF(CreateScreenFont(run.Font.Name, run.Font.Style & 3,
                                                                         run.Font.Size20 / 20.0))
                                              .height());
    const QString shown = QString::fromStdU16String(text.Text);
    double lines = std::max<qsizetype>(1, shown.count(QLatin1Char('\n')) + 1);
    if (format.WrapsText() && !shown.isEmpty()) {
        // The wrapped box is the last line's height and a line spacing for each line before it.
        const QRectF box = metrics.boundingRect(
            QRectF(0, 0, std::max(1.0, widthPx - ColumnPaddingPx - FMarginGrowthPx), 1e6),
                                                Qt::TextWordWrap, shown);
        // With height 20 and line spacing 24, three lines give a box of 68, and (68 - 20) / 24 + 1
        // is 3 again.
        lines = std::max(lines, std::round((box.height() - metrics.height()) / metrics.lineSpacing()) + 1);
    }
    return static_cast<int>(std::max(0.0, std::round(lineHeight * lines) + RowPaddingPx + FMarginGrowthPx));
}

// width is in 1/256 of a zero: 2560 with a 7-pixel zero is 70 pixels. RowHeight leaves out the
// cap, since LimitedSize applies it later.
int TQtAutofitMeasurer::TextHeight(int xf, const TRichString &text, int width) {
    return std::min(MaxRowHeight,
                    HeightInPixels(FGlobals.CellXFFormat(xf), text, std::max(width, 0) * ZeroWidth() / 256) *
                        TwipsPerPixel);
}

int TQtAutofitMeasurer::RowHeight(int row, int col, int xf, const TRichString &text,
                                  std::vector<TMergedNeed> &merged) {
    const TXlsCellRange area = col < 0 ? TXlsCellRange::Create(row, col, row, col) : FSheet.GetMergedBounds(row, col);
    double widthPx = 0;
    // For column -1 the area ends at -1, so the loop does not run and the width stays 0; the empty
    // text that AutofitRows passes with it is not wrapped.
    for (int c = std::max(area.Left, 0); c <= area.Right; ++c)
        widthPx += FSheet.GetColWidth(c, true) * ZeroWidth() / 256;
    const int need = HeightInPixels(FGlobals.CellXFFormat(xf), text, widthPx) * TwipsPerPixel;
    // A cell merged only across columns still belongs to this one row, so its need is returned,
    // measured over the joined width.
    if (area.Top != area.Bottom) {
        merged.push_back({area, need});
        return 0;
    }
    return need;
}

int TQtAutofitMeasurer::ColWidth(int row, int col, int xf, const TRichString &text, std::vector<TMergedNeed> &merged) {
    const TZvFormat format = FGlobals.CellXFFormat(xf);
    // Each piece of a line is measured in the font of the run it lies in, the cell's own before the
    // first run.
    auto fontAt = [&](std::size_t at) {
        // The last run at or before the position wins, which needs the runs in ascending order.
        const TZvFont *font = &format.Font;
        for (const TRTFRun &run : text.Runs)
            if (run.FirstChar <= static_cast<int>(at))
                font = &run.Font;
        return QFontMetricsF(CreateScreenFont(font->Name, font->Style & 3, font->Size20 / 20.0));
    };
    std::vector<std::size_t> starts;
    for (const TRTFRun &run : text.Runs)
        if (run.FirstChar > 0)
            starts.push_back(static_cast<std::size_t>(run.FirstChar));
    double widest = 0, line = 0;
    const std::u16string &shown = text.Text;
    // A piece ends at the next run start, a newline or the end of the text. "ab\ncd" with a run at
    // 1 gives "a", "b" and "cd"; the first two add up on one line and the third starts again from
    // 0.
    for (std::size_t at = 0; at < shown.size();) {
        std::size_t end = shown.size();
        for (std::size_t start : starts)
            if (start > at && start < end)
                end = start;
        const std::size_t newline = shown.find(u'\n', at);
        const bool breaks = newline != std::u16string::npos && newline < end;
        if (breaks)
            end = newline;
        line += fontAt(at).horizontalAdvance(QString::fromStdU16String(shown.substr(at, end - at)));
        widest = std::max(widest, line);
        if (breaks) {
            line = 0;
            // Stepping over the newline also moves at on when the piece before it is empty.
            ++end;
        }
        at = end;
    }
    // A widest line of 40.3 pixels and a 7-pixel zero give (41 + 5) * 256 / 7, rounded up to 1683.
    const int need = static_cast<int>(std::ceil((std::ceil(widest) + ColumnPaddingPx) * 256 / ZeroWidth()));
    const TXlsCellRange area = FSheet.GetMergedBounds(row, col);
    if (area.Left != area.Right) {
        merged.push_back({area, need});
        return 0;
    }
    return need;
}

} // namespace sheet
