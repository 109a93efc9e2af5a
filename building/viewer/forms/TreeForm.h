// TTreeForm: the BA viewer's navigation tree. Up to three sections from the server's settings:
// the control groups, the management-group tree and the user tree. Choosing a node tells the
// host what to show; a user-tree group captioned "[[n]]..." cycles through its screens.
#pragma once

#include "building/viewer/master/KClientMas.h"
#include "platform/ui/Form.h"

#include <functional>
#include <variant>

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// What a node stands for: a section root (1 control groups, 2 management groups), a control
// group, a management-group node, a user-tree group (0) or a user-tree item (its screen text).
struct TTreeValue {
    int Code = 0;
    TCGroup1 *Group = nullptr;
    TMGroupManager *Node = nullptr;
    int ScreenRef = -1;
    bool operator==(const TTreeValue &) const = default;
};

class TTreeForm : public TForm {
    Q_OBJECT
public:
    explicit TTreeForm(TKClientMas &master, QWidget *parent = nullptr);

    // (value, "") for roots and groups, ({}, screen text) for a user-tree item.
    std::function<void(const TTreeValue &, const std::string &)> OnSelect;

    void Rebuild();
    void FireFocused();
    // Selects the node of the object without telling OnSelect.
    void SelectObject(const TTreeValue &value);
    QTreeWidget *Tree() const { return VT; }
    // Runs one second of the screen cycle; it ends when the tree has lost the keyboard focus.
    void CycleStep();
    bool Cycling() const;
    // Chooses the node (as a click would).
    void Choose(QTreeWidgetItem *node, int reason);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const std::string &caption, int icon, const TTreeValue &value);
    void AddManagement(QTreeWidgetItem *parent, TMGroupManager &node);
    void AddUserTree(QTreeWidgetItem *parent, TMGroupManager &node);
    TTreeValue ValueOf(QTreeWidgetItem *node) const;

    TKClientMas &Master;
    QTreeWidget *VT;
    QTimer *Timer1, *Timer2;
    std::vector<TTreeValue> FValues;
    std::vector<std::string> ScreenRefs;
    bool Busy = false;
    QTreeWidgetItem *CycleNode = nullptr;
    int CycleSeconds = 0, CycleIndex = -1, CycleCountdown = -1;
    std::string LastText;
    TTreeValue LastValue{-1};
    bool LastValueSet = false;
};
