// TMOStringGrid: the string grid of every settings dialog that edits a table of values (pen
// lists, catalog definitions, button sets, logger channels). Each column object decides the look
// and the editor of its cells; check-box cells hold "1" or "0" and button cells are pushed in
// place. Owners reach in through hooks: cell text in and out, edit veto, password cells, text
// colour, an overlay painter, row changes and dropped files.
#pragma once

#include "shared/services/widgets/Grids.h"
#include "shared/services/widgets/MOGridColumn.h"

#include <cstdint>
#include <memory>

class QDropEvent;
class TInplaceEdit3D;
class TPopListBox;
class TMOStringGrid;

using TMOEditBtnEvent = std::function<void(QObject *Sender, int ACol, int ARow, std::string &str)>;
using TMOCheckCellEvent = std::function<void(QObject *Sender, int ACol, int ARow, bool Check)>;
using TMOCanEdit = std::function<void(TMOStringGrid *Sender, int ACol, int ARow, bool &bCanEdit)>;
using TMOCellPwd = std::function<void(TMOStringGrid *Sender, int ACol, int ARow, bool &bPass)>;
using TSetTextColorNotify = std::function<void(QObject *Sender, int ACol, int ARow, TColor &cl1, TColor &cl2)>;
using TMOKeyDownNotify = std::function<void(std::uint16_t &Key, TShiftState Shift, bool &done)>;
using TMODropDown = std::function<void(QObject *Sender, int ACol, int ARow, std::vector<std::string> &sl)>;
using TMODropDown2 = std::function<void(QObject *Sender, int ACol, int ARow, TPopListBox *lb)>;
using TMODragDropNotify = std::function<void(QObject *Sender, QDropEvent &msg)>;
using TOverlay = std::function<void(QObject *Sender, TCanvas &canvas)>;
using TMOGetTextEvent = std::function<void(QObject *Sender, int ACol, int ARow, std::string &Value)>;
using TMOSetTextEvent = std::function<void(QObject *Sender, int ACol, int ARow, const std::string &Value)>;

class TMOStringGrid : public TStringGrid {
    Q_OBJECT
public:
    explicit TMOStringGrid(QWidget *parent, const std::string &name = {});
    ~TMOStringGrid() override;

    TMOGridColumns *GridColumns() const { return FGridColumns.get(); }
    void SetGridColumns(const TMOGridColumns &columns);
    TMOGridStyle GridStyle() const { return FGridStyle; }
    void SetGridStyle(TMOGridStyle style);
    TColor StripeColor() const { return FStripeColor; }
    void SetStripeColor(TColor color);
    bool FixAutoNum() const { return FFixAutoNum; }
    void SetFixAutoNum(bool on);
    const std::string &About() const { return FAbout; }
    void SetAbout(const std::string &about) { FAbout = about.substr(0, 255); }
    int SelectedIndex() const { return Col(); }

    // Background of a data cell.
    virtual TColor GetBrushColor(int ACol, int ARow);
    // Extra painting of a button cell after its face is drawn.
    virtual void DrawGridButton(QObject *Sender, int ACol, int ARow, const TRect &r);

    // Flips a check cell between "1" and "0" through the text hooks and raises OnCheckCellClick.
    void ToggleCheck(int ACol, int ARow);
    void DoPopClick(QObject *Sender);
    void DoListBoxClick(const std::string &str);
    void DoEditBtnClick();
    void DoCheckCellClick(int ACol, int ARow, bool Check);
    // The cell text as the owner shows it (fOnGetTextEvent applied).
    std::string CellText(int ACol, int ARow);
    // The column of a cell when it is listed, else null.
    TMOGridColumn *ColumnOf(int ACol) const;
    TInplaceEdit3D *Editor() const;

    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string &value) override;
    bool CanEditModify() override;
    // The collection changed: the column count follows it while sizing is on.
    void ColumnsChanged();

    TMOEditBtnEvent OnEditButtonClick;
    TMOEditBtnEvent OnListBoxClick;
    TMOCheckCellEvent OnCheckCellClick;

    TOverlay OnCustomOverlay;
    TSenderEvent fDoKillFocus;
    TSenderEvent fDoOnChange;
    TSetTextColorNotify fDoTextColor;
    TMODragDropNotify fDropFiles;
    TMOKeyDownNotify fDoKeyDown;
    TMODropDown fOnDropDown;
    TMODropDown2 fOnDropDown2;
    bool fbFillForcus = false;
    TSenderEvent FOnRowChange;
    TMOGetTextEvent fOnGetTextEvent;
    TMOSetTextEvent fOnSetTextEvent;
    TMOCanEdit fOnCanEdit;
    TMOCellPwd fOnCellpwd;

protected:
    virtual std::unique_ptr<TMOGridColumns> CreateGridColumns();
    TInplaceEdit *CreateEditor() override;
    bool CanEditShow() override;
    void DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) override;
    bool SelectCell(int ACol, int ARow) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void Paint() override;
    void KeyDown(int &key, TShiftState shift) override;
    void WmRowChange(int row);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void AskCellHooks(int ACol, int ARow);
    void DrawCheckBox(const TRect &cell, bool checked);
    void DrawButtonFace(const TRect &r, bool pressed);

    // The pressed button cell; column -1 when none, so a button column 0 works as well.
    struct {
        int Col = -1;
        int Row = 0;
    } FButtonDown;
    std::string FAbout;
    std::unique_ptr<TMOGridColumns> FGridColumns;
    TMOGridStyle FGridStyle = mgsNormal;
    TColor FStripeColor = clYellow;
    bool FFixAutoNum = false;
    int fRowChangePending = -1;
};
