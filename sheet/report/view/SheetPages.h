// The printed pages of the active sheet: its print area (or used block) cut into pages by the
// paper, the margins, the scale or fit-to-pages setting and the manual page breaks, with a
// painter for one page that draws the block, the print titles, the header and the footer.
#pragma once

#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/DateTime.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/PageSetup.h"
#include "sheet/model/values/PaperSizes.h"

namespace sheet {

class TExcelFile;

struct TSheetPage {
    TXlsCellRange Cells;
    int Number = 0; // 1-based, in print order
    // The title rows above the cells and the title columns left of them, repeated on a page
    // that starts after them; empty ranges otherwise.
    TXlsCellRange TitleRows, TitleCols;
};

class TSheetPages {
public:
    // paper, when given, replaces the sheet's own; pageScale percent of it counts as its size.
    // Rows or columns kept together start a new page early only when minimumPercent of the page
    // stays used.
    TSheetPages(TExcelFile &file, const TPaperDimensions *paper = nullptr, int pageScale = 100, int minimumPercent = 0);

    const std::vector<TSheetPage> &Pages() const { return FPages; }
    int Count() const { return static_cast<int>(FPages.size()); }
    const TXlsCellRange &Area() const { return FArea; }
    // Paper size in points, oriented.
    double PaperWidth() const { return FPaperWidth; }
    double PaperHeight() const { return FPaperHeight; }
    double Scale() const { return FScale; }
    // The rows (columns) after which a page ends, the last one of the area excluded.
    const std::vector<int> &RowEnds() const { return FRowEnds; }
    const std::vector<int> &ColEnds() const { return FColEnds; }

    // The block of the sheet's print area: the local print-area name, else the used block.
    static TXlsCellRange PrintArea(TExcelFile &file);

    // Draws page index (0-based) on a painter whose units are points from the paper's corner.
    void PaintPage(QPainter &painter, int index);

    // The date and time that headers and footers print; the local time when not set.
    std::function<TDateTime()> Clock;

private:
    // Cuts first..last into pieces of at most room points (scaled), honouring manual breaks; a
    // piece that starts after the title rows (columns) has their size less room.
    std::vector<int> Cut(int first, int last, double room, bool rows, int minimumPercent);
    // The sheet's print titles: rows (first, last) and columns (first, last), 0 when none.
    void ReadPrintTitles();
    void PaintHeaderFooter(QPainter &painter, const std::u16string &text, double y, bool header, int page);

    TExcelFile &FFile;
    TXlsCellRange FArea;
    TXlsMargins FMargins;
    double FPaperWidth = 0, FPaperHeight = 0, FScale = 1;
    std::vector<int> FRowEnds, FColEnds;
    int FTitleTop = 0, FTitleBottom = 0, FTitleLeft = 0, FTitleRight = 0;
    std::vector<TSheetPage> FPages;
};

} // namespace sheet
