// The class library's grids that the suite's editable grid and calendar build on: a cell grid
// with fixed rows and columns, keyboard and mouse navigation and an in-place editor (TCustomGrid,
// TInplaceEdit), and the string grid that keeps a text per cell (TStringGrid). Painting goes
// through a TCanvas cell by cell, so descendants draw cells as the suite's own forms do.
#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

enum TGridOption : unsigned {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4,
    goDrawFocusSelected = 1 << 5,
    goRowSizing = 1 << 6,
    goColSizing = 1 << 7,
    goRowMoving = 1 << 8,
    goEditing = 1 << 10,
    goTabs = 1 << 11,
    goRowSelect = 1 << 12,
    goAlwaysShowEditor = 1 << 13,
    goThumbTracking = 1 << 14,
};
using TGridOptions = unsigned;

enum TGridDrawFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomGrid;

using TDrawCellEvent = std::function<void(QObject *sender, int ACol, int ARow, TRect rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(QObject *sender, int ACol, int ARow, bool &canSelect)>;
using TKeyEvent = std::function<void(QObject *sender, int &key, TShiftState shift)>;
using TSenderEvent = std::function<void(QObject *sender)>;

// The editor a grid lays over its current cell. Every change of its text reaches the grid's
// SetEditText at once; UpdateContents loads it from GetEditText.
class TInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(TCustomGrid *grid);
    TCustomGrid *Grid() const { return fGrid; }

    // The text as the grid sees it: with a mask, blanks are spaces and literals stay.
    std::string EditText() const;
    void SetEditText(const std::string &text);
    void SetEditMask(const std::string &mask); // "99/99/00;1;_": the characters before ';'
    bool HasMask() const { return !inputMask().isEmpty(); }

    virtual void UpdateContents();
    // Places the editor over a cell rectangle of the grid's viewport.
    virtual void Move(const TRect &r);

    std::function<void()> OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    virtual void Change();
    bool fLoading = false;

private:
    TCustomGrid *fGrid;
};

class TCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TCustomGrid(QWidget *parent, const std::string &name = {});
    ~TCustomGrid() override;

    int ColCount() const { return fColCount; }
    void SetColCount(int count);
    int RowCount() const { return fRowCount; }
    void SetRowCount(int count);
    int FixedCols() const { return fFixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return fFixedRows; }
    void SetFixedRows(int count);

    int DefaultColWidth() const { return fDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return fDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return fGridLineWidth; }

    TGridOptions Options() const { return fOptions; }
    void SetOptions(TGridOptions options);
    TColor Color() const { return fColor; }
    void SetColor(TColor color);
    TColor FixedColor() const { return fFixedColor; }
    void SetFixedColor(TColor color);
    const TFont &Font() const { return fFont; }
    void SetFont(const TFont &font);
    bool DefaultDrawing = true;
    void SetScrollBars(TScrollStyle style);

    // The current cell.
    int Col() const { return fCol; }
    int Row() const { return fRow; }
    void SetCol(int col) { FocusCell(col, fRow); }
    void SetRow(int row) { FocusCell(fCol, row); }
    // Moves the current cell when SelectCell agrees; answers whether it moved.
    bool FocusCell(int col, int row);
    int TopRow() const { return fTopRow; }
    void SetTopRow(int row);
    int LeftCol() const { return fLeftCol; }
    void SetLeftCol(int col);
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // A cell's rectangle in the viewport (empty when scrolled away), and the cell under a point
    // (-1, -1 when none).
    TRect CellRect(int col, int row) const;
    void MouseToCell(int x, int y, int &col, int &row) const;
    void InvalidateCell(int col, int row);
    void Invalidate();

    bool EditorMode() const { return fEditorMode; }
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    TInplaceEdit *InplaceEditor() const { return fInplaceEdit; }

    // Moves a non-fixed row to another place; the rows between shift by one. With goRowMoving a
    // row is dragged by its fixed cell.
    void MoveRow(int fromIndex, int toIndex);

    // The canvas of the paint in progress (null outside painting).
    TCanvas *Canvas() const { return fCanvas; }

    // Text of a cell for and from the editor.
    virtual std::string GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const std::string &value);
    virtual bool CanEditModify();

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TSenderEvent OnClick;
    TSenderEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    virtual void DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state);
    virtual bool SelectCell(int ACol, int ARow);
    virtual bool CanEditShow();
    virtual TInplaceEdit *CreateEditor();
    // Called after the column or row count changed.
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    // Called by MoveRow: descendants move what they keep per row.
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void Paint();
    // A key press of the grid or of its editor: OnKeyDown, then the navigation keys, Enter,
    // F2 and Escape. A key that was used comes back as 0.
    virtual void KeyDown(int &key, TShiftState shift);
    bool GridKeyDown(int key, TShiftState shift);
    // A key release, once, whether the grid or its editor has the focus.
    virtual void KeyUp(int &key, TShiftState shift);
    void FireKeyUp(QKeyEvent *event);
    // The editor's keys that belong to the grid (rows up and down, Enter, Escape, Tab).
    friend class TInplaceEdit;
    bool EditorKeyDown(int key, TShiftState shift);
    // A left-button release on the grid, before OnMouseUp.
    virtual void Click();
    // Ordinary press handling: focus, move to the cell, open the editor on the current cell.
    void BaseMousePress(QMouseEvent *event);
    void BaseMouseRelease(QMouseEvent *event);
    // Shows or hides the editor by CanEditShow at the current cell.
    void UpdateEdit();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

    TInplaceEdit *fInplaceEdit = nullptr;
    std::string fEditStartText; // the cell text when editing began, restored by Escape

private:
    void UpdateScrollBars();
    void MakeVisible(int col, int row);
    void DrawFixedEdge(const TRect &r);
    int ColLeft(int col) const;
    int RowTop(int row) const;
    // With goColSizing, the column whose right line is under a point of the fixed rows, or -1.
    int SizingColumnAt(int x, int y) const;

    int fColCount = 5;
    int fRowCount = 5;
    int fFixedCols = 1;
    int fFixedRows = 1;
    int fDefaultColWidth = 64;
    int fDefaultRowHeight = 24;
    int fGridLineWidth = 1;
    std::vector<int> fColWidths;
    std::vector<int> fRowHeights;
    TGridOptions fOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TColor fColor = clWindow;
    TColor fFixedColor = clBtnFace;
    TFont fFont;
    int fCol = 1;
    int fRow = 1;
    int fTopRow = 1;
    int fLeftCol = 1;
    bool fEditorMode = false;
    bool fSyncingScroll = false;
    TCanvas *fCanvas = nullptr;
    int fSizingCol = -1; // the column being resized by its line
    int fSizingOffset = 0;
    int fMovingRow = -1; // the row being dragged by its fixed cell
};

// A grid that keeps one text per cell.
class TStringGrid : public TCustomGrid {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent, const std::string &name = {});

    std::string Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string &text);

    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string &value) override;
    std::function<void(QObject *sender, int ACol, int ARow, const std::string &value)> OnSetEditText;

protected:
    void DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void RowMoved(int fromIndex, int toIndex) override;

private:
    std::vector<std::vector<std::string>> fCells; // by column, then row
};
