// Building the schedule tree from object lines.
#include "schedule/scheduler/model/GanttTree.h"

#include "schedule/scheduler/model/SchedulerText.h"

namespace scheduler {

namespace {

// Turns object lines into a tree and lists the groups found in it. Loading creates one object per
// usable line, hangs a node for it below the root or the current group, and keeps the object in a
// separate owning list. The nodes only point at those objects, so tree and list are filled and
// cleared together. The group listings walk the tree depth first, parents before children, and so
// keep the order of the text.
template <class F> void VisitGroups(const TTreeNode &node, F &&visit) {
    for (const auto &child : node.Children) {
        if (dynamic_cast<TKGroup1 *>(child->Object))
            visit(*child);
        VisitGroups(*child, visit);
    }
}

} // namespace

TFormGantt::TFormGantt() {
    FRoot.Text = "グループ";
}

void TFormGantt::ClearTree() {
    FRoot.Children.clear();
    FObjects.clear();
}

TTreeNode *TFormGantt::FindFolderByPath(TTreeNode *group, const std::string &path) {
    std::vector<std::string> names = SplitAtChar(path, '\\');
    TTreeNode *current = group;
    // The first path part is skipped because the search already starts at the group. For a path
    // G\A\B with no folder B below A, the result is A, so an object with an incomplete path still
    // gets a place.
    for (std::size_t i = 1; i < names.size(); ++i) {
        TTreeNode *next = nullptr;
        for (const auto &child : current->Children)
            if (dynamic_cast<TKFolder1 *>(child->Object) && child->Text == names[i]) {
                next = child.get();
                break;
            }
        if (!next)
            break;
        current = next;
    }
    return current;
}

void TFormGantt::LoadTree(const std::string &text) {
    ClearTree();
    TTreeNode *group = nullptr;
    TLineReader reader(text);
    std::string line, rest;
    while (reader.ReadLine(line)) {
        if (line.empty())
            continue;
        std::unique_ptr<TKScheObject> object = TKScheObject::CreateFromLine(line, rest);
        if (!object)
            continue;
        bool isGroup = dynamic_cast<TKGroup1 *>(object.get()) != nullptr;
        // Folders and actions before the first group have no group to hang below.
        if (!isGroup && !group)
            continue;
        auto node = std::make_unique<TTreeNode>();
        node->Text = object->Name;
        node->Object = object.get();
        node->ImageIndex = dynamic_cast<TKAction1 *>(object.get()) ? 1 : 0;
        TTreeNode *parent = isGroup ? &FRoot : FindFolderByPath(group, rest);
        parent->Children.push_back(std::move(node));
        // The node is heap allocated, so this pointer stays valid when the root's child vector
        // grows. Later folders and actions go below this group until the next one.
        if (isGroup)
            group = parent->Children.back().get();
        FObjects.push_back(std::move(object));
    }
}

std::vector<std::string> TFormGantt::GroupNames() const {
    std::vector<std::string> names;
    VisitGroups(FRoot, [&](const TTreeNode &node) { names.push_back(node.Text); });
    return names;
}

TKGroupArray TFormGantt::GroupArray() const {
    TKGroupArray array;
    VisitGroups(FRoot, [&](const TTreeNode &node) {
        TKGroupRecord record;
        // The cast relies on VisitGroups having checked the type. The tree keeps ownership, so the
        // record's pointer ends with the next ClearTree or LoadTree.
        record.Group = static_cast<TKGroup1 *>(node.Object);
        array.push_back(record);
    });
    return array;
}

} // namespace scheduler
