/*
 * Splits the active sheet into printable pages and paints them one at a time. The constructor does
 * the whole layout: it settles area, titles, paper and scale, lets Cut find where rows and columns
 * end a page, crosses both lists into page blocks, drops blank ones and numbers the rest.
 * PaintPage reuses these results, so its test for repeated titles has to agree with the room Cut
 * set aside. Painting reads the workbook again through the stored reference, so the workbook must
 * outlive this object and keep the same sheet active.
 */
#include "sheet/report/view/SheetPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/report/view/SheetChartPainter.h"
#include "sheet/report/view/SheetGeometry.h"
#include "sheet/report/view/SheetRenderer.h"

namespace sheet {

namespace {

constexpr int LeftToRightOption = 0x0001;
constexpr int NoOrientationOption = 0x0040;
constexpr char16_t PrintAreaName[] = u"\x06";
constexpr char16_t PrintTitlesName[] = u"\x07";

// The areas of a name's formula ("Sheet1!$1:$2,Sheet1!$A:$A"), split at the commas outside
// quoted sheet names.
std::vector<std::u16string> FormulaAreas(std::u16string_view formula) {
    if (!formula.empty() && formula.front() == u'=')
        formula.remove_prefix(1);
    // The list starts with one empty area so that back() is valid from the first character; an
    // empty formula therefore gives one empty text, not an empty list.
    std::vector<std::u16string> areas(1);
    bool quoted = false;
    for (char16_t c : formula) {
        // The quotes stay in the text for the range parser. A doubled quote inside a sheet name
        // flips the flag twice and so changes nothing: 'A,B'!$1:$2 remains one area.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u',' && !quoted)
            areas.emplace_back();
        else
            areas.back() += c;
    }
    return areas;
}

// A hidden row gives 0 here, so it adds nothing to the used room of a page.
double RowPoints(TExcelFile &file, int row) {
    return TSheetGeometry::RowHeightPoints(file, row);
}

double ColPoints(TExcelFile &file, int col) {
    return TSheetGeometry::ColWidthPoints(file, col);
}

// The three sections of a header or footer text with its fields filled in; font and style codes
// are dropped.
struct TSections {
    std::u16string Left, Centre, Right;
};

// Widens byte by byte, which is right for ASCII only; the callers pass numbers, dates and times.
void AppendAscii(std::u16string &into, const std::string &text) {
    for (char ch : text)
        into += static_cast<char16_t>(ch);
}

// The date and the time of the print as the Japanese short forms, "2026/12/31" and "9:05".
std::string DateText(double now) {
    const TDateFields f = DateFieldsOf(now);
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", f.Year, f.Month, f.Day);
    return text;
}

std::string TimeText(double now) {
    const TDateFields f = DateFieldsOf(now);
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", f.Hour, f.Minute);
    return text;
}

// Walks the text once, with a pointer to the section being filled. Text before any section code
// lands in the centre. For page 2 of 5, "&LPage &P of &N" gives a left section of "Page 2 of 5"
// and leaves the other two empty.
TSections SplitSections(const std::u16string &text, int page, int pages, const std::u16string &sheetName,
                        const std::u16string &fileName, double now) {
    TSections s;
    std::u16string *into = &s.Centre;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // An ampersand at the very end has no code after it and is kept as plain text.
        if (c != u'&' || i + 1 >= text.size()) {
            *into += c;
            continue;
        }
        const char16_t code = text[++i];
        switch (code) {
        case u'L':
            into = &s.Left;
            break;
        case u'C':
            into = &s.Centre;
            break;
        case u'R':
            into = &s.Right;
            break;
        case u'P':
            AppendAscii(*into, std::to_string(page));
            break;
        case u'N':
            AppendAscii(*into, std::to_string(pages));
            break;
        case u'D':
            AppendAscii(*into, DateText(now));
            break;
        case u'T':
            AppendAscii(*into, TimeText(now));
            break;
        case u'A':
            *into += sheetName;
            break;
        case u'F':
            *into += fileName;
            break;
        case u'&':
            *into += u'&';
            break;
        case u'"': // a font name runs to the closing quote
            while (i + 1 < text.size() && text[i + 1] != u'"')
                ++i;
            // This stops on the closing quote, and the loop's own step then moves past it. Without
            // a closing quote the rest of the text is swallowed and the loop ends.
            ++i;
            break;
        default:
            // A font size is a run of digits; the other codes are one letter.
            while (code >= u'0' && code <= u'9' && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9')
                ++i;
            break;
        }
    }
    return s;
}

} // namespace

TXlsCellRange TSheetPages::PrintArea(TExcelFile &file) {
    const int sheet = file.ActiveSheet();
    const int index = file.FindNamedRangeIndex(PrintAreaName, sheet, true);
    if (index > 0) {
        const TXlsNamedRange name = file.NamedRangeAt(index);
        // A name that holds no proper rectangle, with an edge at 0 or its edges reversed, falls
        // through to the used block just as a missing name does.
        if (name.Top > 0 && name.Left > 0 && name.Bottom >= name.Top && name.Right >= name.Left)
            return TXlsCellRange::Create(name.Top, name.Left, name.Bottom, name.Right);
    }
    return TSheetRenderer::UsedRange(file);
}

TSheetPages::TPrintTitles TSheetPages::PrintTitles(TExcelFile &file) {
    TPrintTitles titles;
    const int sheet = file.ActiveSheet();
    const int index = file.FindNamedRangeIndex(PrintTitlesName, sheet, true);
    // The untouched result is 0..0 for both directions, which the callers recognise by testing the
    // last row or column against 0.
    if (index <= 0)
        return titles;
    const TXlsNamedRange name = file.NamedRangeAt(index);
    std::vector<TXlsCellRange> areas;
    // Without a formula text the name's own single rectangle is the only area; with one, rows and
    // columns can come from separate areas.
    if (name.RangeFormula.empty()) {
        areas.push_back(name.CellRange());
    } else {
        for (const std::u16string &text : FormulaAreas(name.RangeFormula)) {
            TRangeTextResult r;
            // Areas that do not parse or that start on another sheet are skipped, since titles
            // repeat cells of the active sheet.
            if (ParseRangeText(&file, text, sheet, 1, 1, false, r) && r.FirstSheet == sheet)
                areas.push_back(TXlsCellRange::Create(r.Top, r.Left, r.Bottom, r.Right));
        }
    }
    // Whole rows (of an XLS sheet too) repeat at the top, whole columns at the left.
    for (const TXlsCellRange &a : areas) {
        if (a.Top < 1 || a.Left < 1 || a.Bottom < a.Top || a.Right < a.Left)
            continue;
        // $1:$2 starts at column 1 and spans the sheet's width, so it sets rows 1..2; $A:$A sets
        // column 1..1. A partial block such as A1:B2 sets nothing, and a later area of the same
        // kind replaces an earlier one.
        if (a.Left == 1 && a.Right > XlsMaxColIndex)
            titles.FirstRow = a.Top, titles.LastRow = a.Bottom;
        else if (a.Top == 1 && a.Bottom >= 65536)
            titles.FirstCol = a.Left, titles.LastCol = a.Right;
    }
    return titles;
}

TSheetPages::TSheetPages(TExcelFile &file, const TPaperDimensions *paper, int pageScale, int minimumPercent,
                         const TXlsCellRange *area)
    : FFile(file) {
    FArea = area ? *area : PrintArea(file);
    FTitles = PrintTitles(file);
    FMargins = file.PrintMargins();
    TPaperDimensions dimensions = paper ? *paper : file.PrintPaperDimensions();
    if (dimensions.Width <= 0 || dimensions.Height <= 0)
        dimensions = TPaperDimensions::Create(u"A4", 827, 1169);
    // Paper sizes are in hundredths of an inch and a point is 1/72 inch, so a width of 827 becomes
    // about 595 points.
    FPaperWidth = dimensions.Width * 72 / 100;
    FPaperHeight = dimensions.Height * 72 / 100;
    // A setup whose orientation is not set prints upright.
    if (file.PrintOrientation() == 1 && !(file.PrintOptions() & NoOrientationOption))
        std::swap(FPaperWidth, FPaperHeight);
    // Room is what the margins, given in inches, leave of the paper, in paper points before the
    // sheet's scale. The floor of 1 keeps it positive when the margins eat up the whole page,
    // because the scale and the cuts are computed from it.
    const double roomX = std::max(1.0, (FPaperWidth - (FMargins.Left + FMargins.Right) * 72) * pageScale / 100.0);
    const double roomY = std::max(1.0, (FPaperHeight - (FMargins.Top + FMargins.Bottom) * 72) * pageScale / 100.0);

    // The r > 0 and c > 0 tests keep the 0..0 of absent titles from being read as row or column 0.
    double titleHeight = 0, titleWidth = 0;
    for (int r = FTitles.FirstRow; r > 0 && r <= FTitles.LastRow; ++r)
        titleHeight += RowPoints(file, r);
    for (int c = FTitles.FirstCol; c > 0 && c <= FTitles.LastCol; ++c)
        titleWidth += ColPoints(file, c);

    if (file.PrintFitToPages()) {
        double width = 0, height = 0;
        for (int c = FArea.Left; c <= FArea.Right; ++c)
            width += ColPoints(file, c);
        for (int r = FArea.Top; r <= FArea.Bottom; ++r)
            height += RowPoints(file, r);
        // A count of 0 means no limit in that direction, which the tests for > 0 below respect.
        const int wide = file.PrintPagesWide(), tall = file.PrintPagesTall();
        // Titles take room again on every page that repeats them: all but a first page that
        // shows them as its own cells.
        if (FTitles.LastRow > 0 && tall > 0)
            height += titleHeight * std::max(0, tall - (FArea.Top <= FTitles.LastRow ? 1 : 0));
        if (FTitles.LastCol > 0 && wide > 0)
            width += titleWidth * std::max(0, wide - (FArea.Left <= FTitles.LastCol ? 1 : 0));
        // Starting from 1 means that fitting shrinks but never enlarges. A room of 500 for one
        // page and a width of 800 give 0.625, hence 62 percent. The tiny addition before rounding
        // down keeps a product like 28.999999999999996 from becoming 28 instead of 29.
        double scale = 1;
        if (wide > 0 && width > 0)
            scale = std::min(scale, roomX * wide / width);
        if (tall > 0 && height > 0)
            scale = std::min(scale, roomY * tall / height);
        // The sheet's scale is a whole percent, as the setting stores it.
        int percent = std::max(10, static_cast<int>(std::floor(scale * 100 + 1e-9)));
        // Whole rows and columns leave part of each page empty: smaller percents are tried until
        // the cut gives no more pages than asked, unless manual breaks alone ask for more.
        const auto manualBreaks = [&](bool rows) {
            int breaks = 0;
            // The last row or column is left out because a break after it starts no further page;
            // Cut ignores it in the same way.
            for (int i = rows ? FArea.Top : FArea.Left; i < (rows ? FArea.Bottom : FArea.Right); ++i)
                breaks += (rows ? file.HasRowPageBreak(i) : file.HasColPageBreak(i)) ? 1 : 0;
            return breaks;
        };
        // Breaks before the end make one page more than their number: 2 breaks give at least 3
        // pages, so a limit of 2 cannot be met at any scale. Such a direction is then ignored, or
        // the loop would shrink the sheet to 10 percent for nothing.
        const bool canFitDown = tall <= 0 || manualBreaks(true) < tall;
        const bool canFitAcross = wide <= 0 || manualBreaks(false) < wide;
        for (;; --percent) {
            // Dividing the room by the scale turns paper points into sheet points: at 50 percent a
            // page holds twice as much. Both cuts are redone for each percent, and those of the
            // last try are kept.
            FScale = percent / 100.0;
            FRowEnds = Cut(FArea.Top, FArea.Bottom, roomY / FScale, true, minimumPercent, FTitles.LastRow, titleHeight);
            FColEnds = Cut(FArea.Left, FArea.Right, roomX / FScale, false, minimumPercent, FTitles.LastCol, titleWidth);
            // The ends leave out the last page, so fewer ends than the limit means at most that
            // many pages; a limit of 1 needs an empty list.
            const bool down = !canFitDown || tall <= 0 || static_cast<int>(FRowEnds.size()) < tall;
            const bool across = !canFitAcross || wide <= 0 || static_cast<int>(FColEnds.size()) < wide;
            if ((down && across) || percent <= 10)
                break;
        }
    } else {
        const int percent = file.PrintScale();
        // A stored percent outside 10..400 counts as 100.
        FScale = (percent >= 10 && percent <= 400 ? percent : 100) / 100.0;
        FRowEnds = Cut(FArea.Top, FArea.Bottom, roomY / FScale, true, minimumPercent, FTitles.LastRow, titleHeight);
        FColEnds = Cut(FArea.Left, FArea.Right, roomX / FScale, false, minimumPercent, FTitles.LastCol, titleWidth);
    }
    // There is one start more than there are ends. Rows 1..100 with ends 40 and 80 start at 1, 41
    // and 81, giving pages 1..40, 41..80 and 81..100; rowEnd and colEnd supply the area's edge for
    // the last one.
    std::vector<int> rowStarts{FArea.Top}, colStarts{FArea.Left};
    for (int end : FRowEnds)
        rowStarts.push_back(end + 1);
    for (int end : FColEnds)
        colStarts.push_back(end + 1);
    auto rowEnd = [&](size_t i) { return i + 1 < rowStarts.size() ? rowStarts[i + 1] - 1 : FArea.Bottom; };
    auto colEnd = [&](size_t i) { return i + 1 < colStarts.size() ? colStarts[i + 1] - 1 : FArea.Right; };
    const bool overThenDown = (file.PrintOptions() & LeftToRightOption) != 0;
    // The nesting decides the print order and with it the page numbers. Over then down prints all
    // column pieces of one band of rows before the next band; otherwise one column piece runs
    // through all its rows first.
    if (overThenDown) {
        for (size_t r = 0; r < rowStarts.size(); ++r)
            for (size_t c = 0; c < colStarts.size(); ++c)
                FPages.push_back({TXlsCellRange::Create(rowStarts[r], colStarts[c], rowEnd(r), colEnd(c)), 0});
    } else {
        for (size_t c = 0; c < colStarts.size(); ++c)
            for (size_t r = 0; r < rowStarts.size(); ++r)
                FPages.push_back({TXlsCellRange::Create(rowStarts[r], colStarts[c], rowEnd(r), colEnd(c)), 0});
    }
    // A page with no cell value and no drawing object on it is not printed, as LibreOffice leaves
    // it out (borders and fills alone are no content): a chart wider than the page would
    // otherwise add a blank page for every band of rows below it.
    if (FPages.size() > 1) {
        std::vector<TXlsCellRange> objects;
        for (int i = 1; i <= file.ObjectCount(); ++i) {
            const auto properties = file.ObjectPropertiesAt(i, u"", false);
            if (properties && !properties->Anchor.IsNull())
                objects.push_back(TXlsCellRange::Create(properties->Anchor.Row1, properties->Anchor.Col1,
                                                        properties->Anchor.Row2, properties->Anchor.Col2));
        }
        // An object counts for each page its anchor overlaps, even by a single cell. Otherwise the
        // stored cells of the page's rows are searched, and the first one with a value settles it;
        // a cell holding just a format reads as empty.
        const auto holdsSomething = [&](const TXlsCellRange &cells) {
            for (const TXlsCellRange &o : objects)
                if (o.Top <= cells.Bottom && o.Bottom >= cells.Top && o.Left <= cells.Right && o.Right >= cells.Left)
                    return true;
            for (int row = cells.Top; row <= cells.Bottom; ++row)
                for (int at = 1; at <= file.CellCountInRow(row); ++at) {
                    const int col = file.ColFromPositionInRow(row, at);
                    int format = -1;
                    if (col >= cells.Left && col <= cells.Right &&
                        !file.ReadCellByPosition(file.ActiveSheet(), row, at, format).IsEmpty())
                        return true;
                }
            return false;
        };
        std::vector<TSheetPage> kept;
        std::copy_if(FPages.begin(), FPages.end(), std::back_inserter(kept),
                     [&](const TSheetPage &page) { return holdsSomething(page.Cells); });
        // An empty sheet still prints its one page.
        if (kept.empty())
            kept.push_back(FPages.front());
        FPages = std::move(kept);
    }
    // Numbers are given after blank pages are gone, so they run without gaps up to Count(), which
    // "&N" prints.
    for (size_t i = 0; i < FPages.size(); ++i)
        FPages[i].Number = static_cast<int>(i) + 1;
}

// Fills pages greedily and returns the last row or column of each page but the final one. With
// rows of 15 points and a room of 100, six rows use 90 and the seventh would make 105, so the page
// ends after row 6.
std::vector<int> TSheetPages::Cut(int first, int last, double fullRoom, bool rows, int minimumPercent, int titleLast,
                                  double titles) {
    std::vector<int> ends;
    double used = 0;
    int pageStart = first;
    // A page that repeats the titles has their room less.
    auto roomFrom = [&](int start) { return titleLast > 0 && start > titleLast ? fullRoom - titles : fullRoom; };
    for (int i = first; i <= last; ++i) {
        const double size = rows ? RowPoints(FFile, i) : ColPoints(FFile, i);
        const double room = roomFrom(pageStart);
        // The small tolerance absorbs rounding in the summed sizes. Requiring i > pageStart gives
        // each page at least one row, so a row taller than the paper gets through instead of
        // producing an empty page.
        if (used + size > room + 1e-6 && i > pageStart) {
            int end = i - 1;
            // A kept row (column) holds on to the one after it, so a run of kept rows and the row
            // that ends it move to the next page together when enough of this one stays used.
            const int level = rows ? FFile.RowKeepTogetherLevel(i - 1) : FFile.ColKeepTogetherLevel(i - 1);
            if (level > 0) {
                // Walks back to the first row of the kept run. If row 10 overflows and rows 8 and
                // 9 are kept, start becomes 8 and the page ends after row 7.
                int start = i - 1;
                while (start > pageStart &&
                       (rows ? FFile.RowKeepTogetherLevel(start - 1) : FFile.ColKeepTogetherLevel(start - 1)) >= level)
                    --start;
                double kept = 0;
                for (int j = pageStart; j < start; ++j)
                    kept += rows ? RowPoints(FFile, j) : ColPoints(FFile, j);
                // The run moves only if something stays on this page and fills enough of it: with
                // a room of 700 and a minimum of 50 percent, at least 350 points. Otherwise the
                // run is split where the page is full.
                if (start > pageStart && kept * 100 >= room * minimumPercent)
                    end = start - 1;
            }
            ends.push_back(end);
            pageStart = end + 1;
            used = 0;
            // Rows of a moved run were already passed by the loop, so their sizes are counted
            // again for the new page. After an ordinary cut the new page starts at i and this adds
            // nothing.
            for (int j = pageStart; j < i; ++j)
                used += rows ? RowPoints(FFile, j) : ColPoints(FFile, j);
        }
        used += size;
        // A manual break ends the page after row i whatever room is left and even inside a kept
        // run.
        if (i < last && (rows ? FFile.HasRowPageBreak(i) : FFile.HasColPageBreak(i))) {
            ends.push_back(i);
            pageStart = i + 1;
            used = 0;
        }
    }
    return ends;
}

void TSheetPages::PaintPage(QPainter &painter, int index) {
    // An index outside the pages throws here, before anything is drawn.
    const TSheetPage &page = FPages.at(static_cast<size_t>(index));
    TSheetRenderer renderer(FFile);
    TSheetDrawOptions options;
    options.Gridlines = FFile.PrintGridLines();
    options.Headings = FFile.PrintRowColumnHeadings();
    // Repeated titles go above and left of the page's own cells, which keep the headings.
    const TXlsCellRange &cells = page.Cells;
    // Titles repeat only on pages that start after them, the same condition by which Cut reduces
    // the room; a page that starts inside the titles shows them as its own cells.
    const bool titleRows = FTitles.LastRow > 0 && cells.Top > FTitles.LastRow;
    const bool titleCols = FTitles.LastCol > 0 && cells.Left > FTitles.LastCol;
    TSheetDrawOptions plain = options;
    plain.Headings = false;
    // Without titles these blocks hold zeros and must not be used, hence the flag in front of each
    // use.
    const TXlsCellRange rowsBlock = TXlsCellRange::Create(FTitles.FirstRow, cells.Left, FTitles.LastRow, cells.Right);
    const TXlsCellRange colsBlock = TXlsCellRange::Create(cells.Top, FTitles.FirstCol, cells.Bottom, FTitles.LastCol);
    const double titleHeight = titleRows ? renderer.Extent(rowsBlock, plain).height() : 0;
    const double titleWidth = titleCols ? renderer.Extent(colsBlock, plain).width() : 0;
    const QSizeF extent = renderer.Extent(cells, options) + QSizeF(titleWidth, titleHeight);
    double left = FMargins.Left * 72, top = FMargins.Top * 72;
    const QRectF printable(left, top, FPaperWidth - (FMargins.Left + FMargins.Right) * 72,
                           FPaperHeight - (FMargins.Top + FMargins.Bottom) * 72);
    // A chart sheet has no cells to lay out: the chart takes the area inside the margins,
    // unscaled, and only the header and footer follow.
    if (TSheetChartPainter(FFile).PaintChartSheet(painter, printable)) {
        PaintHeadersAndFooters(painter, page.Number);
        return;
    }
    // The extent is in sheet points and has to be scaled before it is compared with the paper.
    // Content larger than the room stays at the margin rather than moving off to the left.
    if (FFile.PrintCenterHorizontally())
        left += std::max(0.0, (FPaperWidth - (FMargins.Left + FMargins.Right) * 72 - extent.width() * FScale) / 2);
    if (FFile.PrintCenterVertically())
        top += std::max(0.0, (FPaperHeight - (FMargins.Top + FMargins.Bottom) * 72 - extent.height() * FScale) / 2);
    painter.save();
    // Moving before scaling keeps the offset in paper points; the other way round the margins
    // would shrink with the sheet.
    painter.translate(left, top);
    painter.scale(FScale, FScale);
    auto paintAt = [&](const TXlsCellRange &block, double x, double y, const TSheetDrawOptions &with) {
        painter.save();
        painter.translate(x, y);
        renderer.Paint(painter, block, with);
        painter.restore();
    };
    // The corner where both titles cross belongs to neither strip, so it is painted separately.
    if (titleRows && titleCols)
        paintAt(TXlsCellRange::Create(FTitles.FirstRow, FTitles.FirstCol, FTitles.LastRow, FTitles.LastCol), 0, 0,
                plain);
    if (titleRows)
        paintAt(rowsBlock, titleWidth, 0, plain);
    if (titleCols)
        paintAt(colsBlock, 0, titleHeight, plain);
    paintAt(cells, titleWidth, titleHeight, options);
    // Undoes the move and the scale, because headers and footers are placed in paper points at
    // full size.
    painter.restore();
    PaintHeadersAndFooters(painter, page.Number);
}

void TSheetPages::PaintHeadersAndFooters(QPainter &painter, int page) {
    // The first page and the even pages may have texts of their own; the number printed counts
    // from the setup's first page number when it has one.
    const THeaderAndFooter texts = FFile.PageHeaderAndFooter();
    NullableInt32 first;
    FFile.PrintFirstPageNumber(first);
    // The position in print order picks the text, while the shifted number is only printed: with a
    // first number of 5, the third page prints 7 but still takes the text for page 3.
    const int number = first.HasValue() ? first.Value() + page - 1 : page;
    PaintHeaderFooter(painter, texts.HeaderForPage(page), FMargins.Header * 72, true, number);
    PaintHeaderFooter(painter, texts.FooterForPage(page), FPaperHeight - FMargins.Footer * 72, false, number);
}

// For a header y is the top edge of the line, for a footer its bottom edge.
void TSheetPages::PaintHeaderFooter(QPainter &painter, const std::u16string &text, double y, bool header, int number) {
    if (text.empty())
        return;
    const TSections s =
        SplitSections(text, number, Count(), FFile.ActiveSheetName(), FFile.CurrentFileName(), WorksheetNow());
    painter.save();
    // The painter's units are points, but a font size is converted with the device's resolution.
    // At 96 dpi a size of 7.5 therefore comes out 10 units high; without a usable device 72 leaves
    // it at 10.
    const double dpi = painter.device() && painter.device()->logicalDpiY() > 0 ? painter.device()->logicalDpiY() : 72;
    painter.setFont(CreateScreenFont(u"Arial", 0, 10 * 72.0 / dpi));
    painter.setPen(Qt::black);
    const double left = FMargins.Left * 72, width = FPaperWidth - (FMargins.Left + FMargins.Right) * 72;
    // The three sections share this one line between the margins and differ only in their
    // alignment.
    const QRectF line(left, header ? y : y - 14, width, 14);
    const int v = header ? Qt::AlignTop : Qt::AlignBottom;
    auto q = [](const std::u16string &t) { return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size())); };
    painter.drawText(line, Qt::AlignLeft | v, q(s.Left));
    painter.drawText(line, Qt::AlignHCenter | v, q(s.Centre));
    painter.drawText(line, Qt::AlignRight | v, q(s.Right));
    painter.restore();
}

} // namespace sheet
