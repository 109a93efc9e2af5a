// TMGroupBuilderDialog: edits the management-group tree (items are points) or the user tree
// (items are registered screens) on tree nodes; OK rebuilds the given tree. TMGroup1Dialog edits
// one node's name and icon.
#pragma once

#include "building/viewer/editors/EditorList.h"
#include "building/viewer/model/UnitMas.h"
#include "platform/ui/Form.h"

#include <map>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class QMenu;

class TMGroup1Dialog : public TForm {
    Q_OBJECT
public:
    explicit TMGroup1Dialog(QWidget *owner = nullptr);
    bool Execute(std::string &name, int &icon, const TBaImageList *images);
    void btnOKClick();

    TEdit *EdName;
    TComboBox *CbxIcon;
    TButton *btnOK, *btnCancel;
};

class TMGroupBuilderDialog : public TForm {
    Q_OBJECT
public:
    explicit TMGroupBuilderDialog(QWidget *owner = nullptr);

    // Group mode; the candidates are sorted on the way.
    bool Execute(TMGroupManager &root, TPointList &candidates, const TBaImageList *images);
    // Tree mode: the items are registered screens.
    bool ExecuteTree(TMGroupManager &root, TPointList &candidates, const TBaImageList *images);

    enum TNodeCommand { ncAdd, ncChange, ncDelete };
    void EditNode(TNodeCommand command);
    bool RemoveGroupUpdate() const;
    void AddSelectedItems();
    bool addPointUpdate() const;
    void DelPointExecute();
    void FilterCandidates();
    // Moves the node with its subtree to be the last child of the target; refuses the node itself,
    // its own subtree and the root.
    bool MoveNode(QTreeWidgetItem *target, QTreeWidgetItem *dragged);
    void TreeView1Change();
    // The popup menu as it opens over a node (null: none under the pointer).
    void PopupMenu1Popup(QTreeWidgetItem *under);

    TGroupBox *BoxTree, *BoxItems, *BoxCandidates;
    QTreeWidget *TreeView1;
    TEditorList *ELPointGroup, *ELKouho;
    TButton *btnAddNode, *btnEditNode, *btnDeleteNode, *btnDeletePoint, *btnAddPoint, *btnOK, *btnCancel;
    TComboBox *cbxTypeFilter;
    TCheckBox *CheckBox1;
    TEdit *Edit1;
    QMenu *PopupMenu1;
    QAction *puAdd, *puChange, *puDelete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *Root() const { return TreeView1->topLevelItem(0); }
    QTreeWidgetItem *Selected() const { return TreeView1->currentItem(); }
    void GroupsToTree(const TMGroupManager &group, QTreeWidgetItem *node);
    void TreeToGroups(TMGroupManager &group, QTreeWidgetItem *node);
    void SetNodeIcon(QTreeWidgetItem *node, int icon);
    static int NodeIcon(const QTreeWidgetItem *node);
    std::vector<std::string> ItemTexts(const TPointInfo1 &record) const;
    void UpdateActions();

    bool FTreeMode = false;
    TPointList *FCandidates = nullptr;
    const TBaImageList *FImages = nullptr;
    // Each node's items: indexes into the candidates.
    std::map<const QTreeWidgetItem *, std::vector<int>> FItems;
    // Items of a node that are not among the candidates, each after the candidate it followed
    // (-1: at the front): another dialog may have made them, so OK keeps them.
    std::map<const QTreeWidgetItem *, std::vector<std::pair<int, std::string>>> FUnlisted;
};

// The kind of a screen file: its extension in capitals, "KDA" as "LAYOUT", "KDT" as "TREND",
// "KGR2" as "ALARM".
std::string ScreenKindOfFile(const std::string &fileName);
