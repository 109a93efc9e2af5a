// TViewForm: what was chosen in the tree (all control groups, a group's members, a management
// group's children and points) as a detail table with live symbols, with run, stop and
// settings buttons enabled from the target's control status.
#pragma once

#include "building/viewer/master/KClientMas.h"
#include "platform/ui/Form.h"

#include <functional>

class QPushButton;
class QTreeWidget;
class QTimer;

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
    QTreeWidget *List() const { return FList; }
    QPushButton *OnButton() const { return btnON; }
    QPushButton *OffButton() const { return BtnOff; }
    QPushButton *ConfigButton() const { return BtnConfig; }
    TCGroup1 *CurrentGroup = nullptr;

private:
    void Command(int tag);

    TKClientMas &Master;
    QTreeWidget *FList;
    QPushButton *btnON, *BtnOff, *BtnConfig;
    std::vector<TBaTarget> FEntries;
    bool Busy = false;
};
