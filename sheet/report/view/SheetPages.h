// The printed pages of the active sheet: its print area (or used block) cut into pages by the
// paper, the margins, the scale or fit-to-pages setting and the manual page breaks, with a
// painter for one page that draws the block, the header and the footer.
#pragma once

#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/PageSetup.h"
#include "sheet/model/values/PaperSizes.h"

namespace sheet {

class TExcelFile;

struct TSheetPage {
    TXlsCellRange Cells;
    int Number = 0; // 1-based, in print order
};

class TSheetPages {
public:
    // paper, when given, replaces the sheet's own; pageScale percent of it counts as its size.
    // Rows or columns kept together start a new page early only when minimumPercent of the page
    // stays used. area, when given, replaces the print area (1-based).
    TSheetPages(TExcelFile &file, const TPaperDimensions *paper = nullptr, int pageScale = 100, int minimumPercent = 0,
                const TXlsCellRange *area = nullptr);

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
    // The rows repeated at the top and the columns repeated at the left of the pages (the local
    // print-titles name); each first..last, 0..0 when the sheet has none.
    struct TPrintTitles {
        int FirstRow = 0, LastRow = 0, FirstCol = 0, LastCol = 0;
    };
    static TPrintTitles PrintTitles(TExcelFile &file);
    const TPrintTitles &Titles() const { return FTitles; }

    // Draws page index (0-based) on a painter whose units are points from the paper's corner.
    void PaintPage(QPainter &painter, int index);

private:
    // Cuts first..last into pieces of at most room points (scaled), honouring manual breaks; a
    // piece that starts after titleLast has titles points less room.
    std::vector<int> Cut(int first, int last, double room, bool rows, int minimumPercent, int titleLast, double titles);
    void PaintHeadersAndFooters(QPainter &painter, int page);
    // number is the page number that "&P" prints.
    void PaintHeaderFooter(QPainter &painter, const std::u16string &text, double y, bool header, int number);

    TExcelFile &FFile;
    TXlsCellRange FArea;
    TXlsMargins FMargins;
    TPrintTitles FTitles;
    double FPaperWidth = 0, FPaperHeight = 0, FScale = 1;
    std::vector<int> FRowEnds, FColEnds;
    std::vector<TSheetPage> FPages;
};

} // namespace sheet
