#include "sheet/report/view/SheetPages.h"

#include <algorithm>
#include <cmath>

#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/DateTimeFormat.h"
#include "sheet/report/view/SheetChartPainter.h"
#include "sheet/report/view/SheetGeometry.h"
#include "sheet/report/view/SheetRenderer.h"

namespace sheet {

namespace {

constexpr int LeftToRightOption = 0x0001;
constexpr int NoOrientationOption = 0x0040;
constexpr char16_t PrintAreaName[] = u"\x06";
constexpr char16_t PrintTitlesName[] = u"\x07";
// Whole rows (columns) reach the last column (row) of the old format at least.
constexpr int OldLastCol = 256, OldLastRow = 65536;

double RowPoints(TExcelFile &file, int row) {
    return TSheetGeometry::RowHeightPoints(file, row);
}

double ColPoints(TExcelFile &file, int col) {
    return TSheetGeometry::ColWidthPoints(file, col);
}

// The three sections of a header or footer text with its fields filled in (the date and time in
// the settings' short forms); font and style codes are dropped.
struct TSections {
    std::u16string Left, Centre, Right;
};

TSections SplitSections(const std::u16string &text, int page, int pages, const std::u16string &sheetName,
                        const std::u16string &fileName, TDateTime now) {
    const TFormatSettingsRecord &settings = CurrentFormatSettings().Settings();
    TSections s;
    std::u16string *into = &s.Centre;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'&' || i + 1 >= text.size()) {
            *into += c;
            continue;
        }
        const char16_t code = text[++i];
        switch (code) {
        case u'L': into = &s.Left; break;
        case u'C': into = &s.Centre; break;
        case u'R': into = &s.Right; break;
        case u'P': for (char ch : std::to_string(page)) *into += static_cast<char16_t>(ch); break;
        case u'N': for (char ch : std::to_string(pages)) *into += static_cast<char16_t>(ch); break;
        case u'A': *into += sheetName; break;
        case u'D': *into += FormatDateTimePattern(settings.ShortDateFormat, settings, now); break;
        case u'T': *into += FormatDateTimePattern(settings.ShortTimeFormat, settings, now); break;
        case u'F': *into += fileName; break;
        case u'&': *into += u'&'; break;
        case u'"': // a font name runs to the closing quote
            while (i + 1 < text.size() && text[i + 1] != u'"')
                ++i;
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
        if (name.Top > 0 && name.Left > 0 && name.Bottom >= name.Top && name.Right >= name.Left)
            return TXlsCellRange::Create(name.Top, name.Left, name.Bottom, name.Right);
    }
    return TSheetRenderer::UsedRange(file);
}

void TSheetPages::ReadPrintTitles() {
    const int index = FFile.FindNamedRangeIndex(PrintTitlesName, FFile.ActiveSheet(), true);
    if (index <= 0)
        return;
    for (const TXlsCellRange &range : NamedRangeCellRanges(FFile.NamedRangeAt(index), FFile)) {
        if (range.Top < 1 || range.Bottom < range.Top || range.Left < 1 || range.Right < range.Left)
            continue;
        if (range.Left == 1 && range.Right >= OldLastCol) {
            FTitleTop = range.Top;
            FTitleBottom = range.Bottom;
        } else if (range.Top == 1 && range.Bottom >= OldLastRow) {
            FTitleLeft = range.Left;
            FTitleRight = range.Right;
        }
    }
}

TSheetPages::TSheetPages(TExcelFile &file, const TPaperDimensions *paper, int pageScale, int minimumPercent)
    : FFile(file) {
    FArea = PrintArea(file);
    ReadPrintTitles();
    FMargins = file.PrintMargins();
    TPaperDimensions dimensions = paper ? *paper : file.PrintPaperDimensions();
    if (dimensions.Width <= 0 || dimensions.Height <= 0)
        dimensions = TPaperDimensions::Create(u"A4", 827, 1169);
    FPaperWidth = dimensions.Width * 72 / 100;
    FPaperHeight = dimensions.Height * 72 / 100;
    // A setup whose orientation is not set prints upright.
    if (file.PrintOrientation() == 1 && !(file.PrintOptions() & NoOrientationOption))
        std::swap(FPaperWidth, FPaperHeight);
    const double roomX = std::max(1.0, (FPaperWidth - (FMargins.Left + FMargins.Right) * 72) * pageScale / 100.0);
    const double roomY = std::max(1.0, (FPaperHeight - (FMargins.Top + FMargins.Bottom) * 72) * pageScale / 100.0);

    if (file.PrintFitToPages()) {
        double width = 0, height = 0;
        for (int c = FArea.Left; c <= FArea.Right; ++c)
            width += ColPoints(file, c);
        for (int r = FArea.Top; r <= FArea.Bottom; ++r)
            height += RowPoints(file, r);
        const int wide = file.PrintPagesWide(), tall = file.PrintPagesTall();
        double scale = 1;
        if (wide > 0 && width > 0)
            scale = std::min(scale, roomX * wide / width);
        if (tall > 0 && height > 0)
            scale = std::min(scale, roomY * tall / height);
        // The sheet's scale is a whole percent, as the setting stores it.
        FScale = std::max(0.1, std::floor(scale * 100) / 100);
    } else {
        const int percent = file.PrintScale();
        FScale = (percent >= 10 && percent <= 400 ? percent : 100) / 100.0;
    }

    FRowEnds = Cut(FArea.Top, FArea.Bottom, roomY / FScale, true, minimumPercent);
    FColEnds = Cut(FArea.Left, FArea.Right, roomX / FScale, false, minimumPercent);
    std::vector<int> rowStarts{FArea.Top}, colStarts{FArea.Left};
    for (int end : FRowEnds)
        rowStarts.push_back(end + 1);
    for (int end : FColEnds)
        colStarts.push_back(end + 1);
    auto rowEnd = [&](size_t i) { return i + 1 < rowStarts.size() ? rowStarts[i + 1] - 1 : FArea.Bottom; };
    auto colEnd = [&](size_t i) { return i + 1 < colStarts.size() ? colStarts[i + 1] - 1 : FArea.Right; };
    const bool overThenDown = (file.PrintOptions() & LeftToRightOption) != 0;
    if (overThenDown) {
        for (size_t r = 0; r < rowStarts.size(); ++r)
            for (size_t c = 0; c < colStarts.size(); ++c)
                FPages.push_back({TXlsCellRange::Create(rowStarts[r], colStarts[c], rowEnd(r), colEnd(c)), 0, {}, {}});
    } else {
        for (size_t c = 0; c < colStarts.size(); ++c)
            for (size_t r = 0; r < rowStarts.size(); ++r)
                FPages.push_back({TXlsCellRange::Create(rowStarts[r], colStarts[c], rowEnd(r), colEnd(c)), 0, {}, {}});
    }
    for (size_t i = 0; i < FPages.size(); ++i) {
        TSheetPage &page = FPages[i];
        page.Number = static_cast<int>(i) + 1;
        const bool titleRows = FTitleBottom > 0 && page.Cells.Top > FTitleBottom;
        const bool titleCols = FTitleRight > 0 && page.Cells.Left > FTitleRight;
        if (titleRows)
            page.TitleRows = TXlsCellRange::Create(FTitleTop, page.Cells.Left, FTitleBottom, page.Cells.Right);
        if (titleCols)
            page.TitleCols = TXlsCellRange::Create(page.Cells.Top, FTitleLeft, page.Cells.Bottom, FTitleRight);
    }
}

std::vector<int> TSheetPages::Cut(int first, int last, double room, bool rows, int minimumPercent) {
    std::vector<int> ends;
    const int titleFirst = rows ? FTitleTop : FTitleLeft, titleLast = rows ? FTitleBottom : FTitleRight;
    double titles = 0;
    for (int j = titleFirst; titleLast > 0 && j <= titleLast; ++j)
        titles += rows ? RowPoints(FFile, j) : ColPoints(FFile, j);
    // A page that starts after the titles repeats them above (left of) its own rows (columns).
    auto roomFrom = [&](int start) { return titleLast > 0 && start > titleLast ? room - titles : room; };
    double used = 0;
    int pageStart = first;
    for (int i = first; i <= last; ++i) {
        const double size = rows ? RowPoints(FFile, i) : ColPoints(FFile, i);
        if (used + size > roomFrom(pageStart) + 1e-6 && i > pageStart) {
            int end = i - 1;
            // Rows (columns) kept together move to the next page when enough of this one stays used.
            const int level = rows ? FFile.RowKeepTogetherLevel(i) : FFile.ColKeepTogetherLevel(i);
            if (level > 0) {
                int start = i;
                while (start > pageStart && (rows ? FFile.RowKeepTogetherLevel(start - 1) : FFile.ColKeepTogetherLevel(start - 1)) >= level)
                    --start;
                double kept = 0;
                for (int j = pageStart; j < start; ++j)
                    kept += rows ? RowPoints(FFile, j) : ColPoints(FFile, j);
                if (start > pageStart && kept * 100 >= roomFrom(pageStart) * minimumPercent)
                    end = start - 1;
            }
            ends.push_back(end);
            pageStart = end + 1;
            used = 0;
            for (int j = pageStart; j < i; ++j)
                used += rows ? RowPoints(FFile, j) : ColPoints(FFile, j);
        }
        used += size;
        if (i < last && (rows ? FFile.HasRowPageBreak(i) : FFile.HasColPageBreak(i))) {
            ends.push_back(i);
            pageStart = i + 1;
            used = 0;
        }
    }
    return ends;
}

void TSheetPages::PaintPage(QPainter &painter, int index) {
    const TSheetPage &page = FPages.at(static_cast<size_t>(index));
    TSheetRenderer renderer(FFile);
    TSheetDrawOptions options;
    options.Gridlines = FFile.PrintGridLines();
    options.Headings = FFile.PrintRowColumnHeadings();
    // Repeated titles take the place of the headings, which would stand between them and the cells.
    if (!page.TitleRows.IsNull() || !page.TitleCols.IsNull())
        options.Headings = false;
    const QSizeF body = renderer.Extent(page.Cells, options);
    const double titlesHeight = page.TitleRows.IsNull() ? 0 : renderer.Extent(page.TitleRows, options).height();
    const double titlesWidth = page.TitleCols.IsNull() ? 0 : renderer.Extent(page.TitleCols, options).width();
    const QSizeF extent(body.width() + titlesWidth, body.height() + titlesHeight);
    double left = FMargins.Left * 72, top = FMargins.Top * 72;
    const QRectF printable(left, top, FPaperWidth - (FMargins.Left + FMargins.Right) * 72,
                           FPaperHeight - (FMargins.Top + FMargins.Bottom) * 72);
    if (TSheetChartPainter(FFile).PaintChartSheet(painter, printable)) {
        PaintHeaderFooter(painter, FFile.PageHeader(), FMargins.Header * 72, true, page.Number);
        PaintHeaderFooter(painter, FFile.PageFooter(), FPaperHeight - FMargins.Footer * 72, false, page.Number);
        return;
    }
    if (FFile.PrintCenterHorizontally())
        left += std::max(0.0, (FPaperWidth - (FMargins.Left + FMargins.Right) * 72 - extent.width() * FScale) / 2);
    if (FFile.PrintCenterVertically())
        top += std::max(0.0, (FPaperHeight - (FMargins.Top + FMargins.Bottom) * 72 - extent.height() * FScale) / 2);
    painter.save();
    painter.translate(left, top);
    painter.scale(FScale, FScale);
    auto paintAt = [&](const TXlsCellRange &cells, double x, double y) {
        painter.save();
        painter.translate(x, y);
        renderer.Paint(painter, cells, options);
        painter.restore();
    };
    if (!page.TitleRows.IsNull() && !page.TitleCols.IsNull())
        paintAt(TXlsCellRange::Create(FTitleTop, FTitleLeft, FTitleBottom, FTitleRight), 0, 0);
    if (!page.TitleRows.IsNull())
        paintAt(page.TitleRows, titlesWidth, 0);
    if (!page.TitleCols.IsNull())
        paintAt(page.TitleCols, 0, titlesHeight);
    paintAt(page.Cells, titlesWidth, titlesHeight);
    painter.restore();
    PaintHeaderFooter(painter, FFile.PageHeader(), FMargins.Header * 72, true, page.Number);
    PaintHeaderFooter(painter, FFile.PageFooter(), FPaperHeight - FMargins.Footer * 72, false, page.Number);
}

void TSheetPages::PaintHeaderFooter(QPainter &painter, const std::u16string &text, double y, bool header, int page) {
    if (text.empty())
        return;
    const TSections s =
        SplitSections(text, page, Count(), FFile.ActiveSheetName(), FFile.CurrentFileName(), Clock ? Clock() : Now());
    painter.save();
    const double dpi = painter.device() && painter.device()->logicalDpiY() > 0 ? painter.device()->logicalDpiY() : 72;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10 * 72.0 / dpi);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double left = FMargins.Left * 72, width = FPaperWidth - (FMargins.Left + FMargins.Right) * 72;
    const QRectF line(left, header ? y : y - 14, width, 14);
    const int v = header ? Qt::AlignTop : Qt::AlignBottom;
    auto q = [](const std::u16string &t) { return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size())); };
    painter.drawText(line, Qt::AlignLeft | v, q(s.Left));
    painter.drawText(line, Qt::AlignHCenter | v, q(s.Centre));
    painter.drawText(line, Qt::AlignRight | v, q(s.Right));
    painter.restore();
}

} // namespace sheet
