// The schedule tree of the older document format: the object lines of its "Group.txt" entry
// held as a tree of one root ("グループ"), the groups below it and their folders and actions
// below the groups, placed by the folder path each line carries.
#pragma once

#include "schedule/scheduler/model/ScheObj.h"

#include <memory>
#include <string>
#include <vector>

namespace scheduler {

struct TTreeNode {
    std::string Text;
    TKScheObject *Object = nullptr; // none for the root
    int ImageIndex = 0;             // 0 groups and folders, 1 actions
    std::vector<std::unique_ptr<TTreeNode>> Children;
};

class TFormGantt {
public:
    TFormGantt();

    const TTreeNode &Root() const { return FRoot; }
    void LoadTree(const std::string &text);
    void ClearTree();
    std::vector<std::string> GroupNames() const;
    TKGroupArray GroupArray() const;

private:
    TTreeNode *FindFolderByPath(TTreeNode *group, const std::string &path);

    TTreeNode FRoot;
    std::vector<std::unique_ptr<TKScheObject>> FObjects;
};

} // namespace scheduler
