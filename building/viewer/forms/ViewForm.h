// TViewForm: what was chosen in the tree (all control groups, a group's members, a management
// group's children and points) as tiles or as a detail table with live symbols, with run, stop
// and settings buttons enabled from the target's control status.
#pragma once

#include "building/viewer/master/KClientMas.h"
#include "platform/ui/Form.h"

#include <functional>

class QModelIndex;
class QPushButton;
class QTreeWidget;
class QTimer;
class TPointTiles;
class TSpeedButton;

class TViewForm : public TForm {
    Q_OBJECT
public:
    explicit TViewForm(TKClientMas &master, QWidget *parent = nullptr);

    std::function<void(const TBaTarget &)> OnSelectionChanged;

    // null: empty; Code 1: all control groups; 2: the management root; else the group or node.
    void ShowContents(int code, TCGroup1 *group, TMGroupManager *node);
    TBaTarget SelectedTarget() const;
    void UpdateButtons(const TBaTarget &target);
    // Texts of the entries after a state change.
    void RefreshTexts();
    // Tiles wide enough for the longest name or information text of the whole model.
    void FitTileWidth();
    // Tiles (view style 5) and details (view style 3).
    void SpeedButton1Click();
    void SpeedButton2Click();
    bool TileView() const;
    // A double-clicked group or management node opens in the view.
    void EasyListview1ItemDblClick();
    QTreeWidget *List() const { return FList; }
    TPointTiles *Tiles() const { return FTiles; }
    QPushButton *OnButton() const { return btnON; }
    QPushButton *OffButton() const { return BtnOff; }
    QPushButton *ConfigButton() const { return BtnConfig; }
    TCGroup1 *CurrentGroup = nullptr;
    bool SymbolDirty = false;

private:
    void Command(int tag);
    void ShowTiles(bool tiles);
    const TBaTarget *EntryOf(const QModelIndex &index) const;
    void DrawEntrySymbol(QPainter &p, const QModelIndex &index, bool large, int x, int y);

    TKClientMas &Master;
    TSpeedButton *SpeedButton1, *SpeedButton2;
    QTreeWidget *FList;
    TPointTiles *FTiles;
    QPushButton *btnON, *BtnOff, *BtnConfig;
    QTimer *Timer1;
    std::vector<TBaTarget> FEntries;
    bool Busy = false;
};
