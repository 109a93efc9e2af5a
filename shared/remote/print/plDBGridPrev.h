// Grid printing: a grid printed as a ruled table through the print page component, with
// column widths from the grid, a title row, rows continued over as many pages as needed,
// header, footer and report events, and cell colours from a callback. The font is shrunk
// one point at a time until the columns fit between the margins.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "shared/remote/print/plPrev.h"

// Raised when columns do not fit between the margins even at the smallest font.
class EGridPrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The drawn grid of list mode: what printing needs of it. Column 0 is not printed.
struct TplDrawGrid {
    int ColCount = 0;
    std::vector<int> ColWidths; // screen pixels
    TFont Font;                 // Height in screen pixels
    int PixelsPerInchX = 96, PixelsPerInchY = 96;
};

// A database grid bound to a data set.
class TplDBGrid {
public:
    struct TColumn {
        bool Visible = true;
        int Width = 64; // screen pixels
        std::string Title;
        TFont TitleFont, Font;
        TAlignment TitleAlignment = taLeftJustify, Alignment = taLeftJustify;
    };
    virtual ~TplDBGrid() = default;
    virtual std::vector<TColumn> Columns() = 0;
    virtual TFont Font() = 0;
    virtual int PixelsPerInchX() { return 96; }
    virtual int PixelsPerInchY() { return 96; }
    virtual bool ShowTitles() { return true; }
    // The data set; false from HasDataSet means no data set is bound.
    virtual bool HasDataSet() = 0;
    virtual bool Active() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() = 0;
    // The display text of a column's field in the current record; may throw.
    virtual std::string DisplayText(int column) = 0;
    virtual std::string Bookmark() = 0;
    virtual void GotoBookmark(const std::string &bookmark) = 0;
    virtual void DisableControls() {}
    virtual void EnableControls() {}
};

class TplDBGridPrev : public TCustomplPrev {
public:
    using TplDBGridPrevBeforePrintCellEvent =
        std::function<void(TplDBGridPrev *sender, TRect rect, int aCol, int aRow, int pageRow, std::string &text)>;
    using TplDBGridPrevPrintCellEvent = std::function<void(TplDBGridPrev *sender, TRect rect, int aCol, int aRow,
                                                           int pageRow, const std::string &text)>;
    using TplDBGridPrevGetColor =
        std::function<void(TplDBGridPrev *sender, int aCol, int aRow, TColor &clf, TColor &clb)>;

    explicit TplDBGridPrev(QWidget *owner = nullptr);

    void Preview() { PreviewModal(); }
    void Print() override;
    bool MakePages() override;

    TplDBGrid *DBGrid() const { return FDBGrid; }
    void SetDBGrid(TplDBGrid *grid);
    int CellHeight() const { return FCellHeight; }
    void SetCellHeight(int value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int value);
    void SetCellHeight2();
    const TPen &FrameHorzLine() const { return FFrameHorzLine; }
    const TPen &FrameVertLine() const { return FFrameVertLine; }
    const TPen &CellHorzLine() const { return FCellHorzLine; }
    const TPen &CellVertLine() const { return FCellVertLine; }
    void SetLine(int index, const TPen *pen); // 1 frame horizontal, 2 frame vertical, 3, 4 cells
    int PrintWidth() const { return FPrintWidth; }
    int PrintHeight() const { return FPrintHeight; }
    int PrintColCount() const { return FPrintColCount; }
    // The point size pages were last made with.
    int PrintFontSize() const { return FPrintFontSize; }

    TStreamedComponent WriteState() override;
    void ReadState(const TStreamedComponent &component) override;
    void Loaded() override;

    TplDBGridPrevBeforePrintCellEvent OnBeforePrintCell;
    TplDBGridPrevPrintCellEvent OnPrintCell;

    // List mode (set by the program).
    const TplDrawGrid *FGrid = nullptr;
    std::vector<std::string> FDataList;
    TplDBGridPrevGetColor fGridColor;

protected:
    virtual void DrawCellText(const TRect &rect, const std::string &text, TAlignment alignment, int hw, int vw);

private:
    bool ListMode() const { return FGrid != nullptr; }
    int Columns() const; // printed columns of the grid in use
    int ColumnWidth(int i) const;
    void CalcColumnsThatFit();
    void ApplyPageFont(const TFont &screenFont, int pixelsPerInch);
    int RowHeightNeed(const TFont &font, int pixelsPerInch) const;
    std::string CellText(int col, int row);
    bool PrintPage(int page, int &record);
    void PrintRow(int record, int pageRow, int y);
    void TableLines(int top, int bottom);

    std::string CurrentBookMark;
    TplDBGrid *FDBGrid = nullptr;
    int FYPosition = 0;
    int FPrintWidth = 0, FPrintHeight = 0;
    int FCellHeight = 0, FRowCount = 0;
    int FPrintColCount = 0;
    TPen FFrameHorzLine, FFrameVertLine, FCellHorzLine, FCellVertLine;
    bool IsEof = false;
    bool FIsPrinting = false;
    bool IsTitlePrint = false;
    std::unique_ptr<TFont> fFont;
    int FPrintFontSize = 0;
    std::vector<TplDBGrid::TColumn> FColumns;
};
