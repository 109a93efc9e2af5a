/*
 * Lays out six buttons in three group boxes and opens one editor per button on data the master
 * holds or fetches. A click and a ":BA:EDIT" command end in the same click methods, and each of
 * these hands its work to Run, which marks the master as editing meanwhile and shows an exception
 * as a message box. The group, tree and rule handlers store through the master only after their
 * dialog returned true; the totals dialog is given the master itself.
 */
#include "building/viewer/editors/SystemEdit.h"

#include "building/viewer/editors/CGroupBuilder.h"
#include "building/viewer/editors/IntegrationDialog.h"
#include "building/viewer/editors/InterDes.h"
#include "building/viewer/editors/MGroupBuilder.h"
#include "building/viewer/master/KClientMas.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The editor sorts its candidates without regard to case; the master's lists keep their order.
TPointList Copy(const TPointList &list) {
    // The list owns its points through unique_ptr and cannot be copied whole, so each point is
    // cloned; sorting or dropping entries in the copy leaves the master's list alone.
    TPointList copy;
    for (const auto &p : list)
        copy.push_back(std::make_unique<TPointInfo1>(*p));
    return copy;
}

} // namespace

TFormSystem::TFormSystem(QWidget *owner, TKClientMas &master) : TForm(owner), FMaster(master) {
    SetCaption("システム設定");
    // Docked in a host's panel the form keeps the application's font and covers the panel's caption.
    setFont(QApplication::font());
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    // Returns the row layout inside the new box, not the box, so that the buttons can be added to
    // it.
    auto box = [&](const char *name, const char *caption) {
        auto *b = new TGroupBox(this, name, caption);
        auto *row = new QHBoxLayout(b);
        layout->addWidget(b);
        return row;
    };
    auto button = [&](QHBoxLayout *row, const char *name, const char *caption) {
        auto *b = new TButton(this, name, caption);
        row->addWidget(b);
        return b;
    };
    QHBoxLayout *groups = box("GroupBox1", "グループ編集");
    btnCGroup = button(groups, "btnCGroup", "制御グループ");
    btnMGroup = button(groups, "btnMGroup", "管理グループ");
    btnUTree = button(groups, "btnUTree", "ツリー");
    QHBoxLayout *demand = box("GroupBox2", "デマンド");
    btnDemand = button(demand, "btnDemand", "デマンド制御");
    btnSaving = button(demand, "btnSaving", "省エネ制御");
    demand->addStretch(1);
    QHBoxLayout *totals = box("GroupBox3", "積算情報");
    btnIntegration = button(totals, "btnIntegration", "積算情報");
    totals->addStretch(1);
    layout->addStretch(1);
    // The height is at least 228 and grows when a larger application font makes the layout ask for
    // more.
    SetClientSize(391, std::max(228, sizeHint().height()));
    btnCGroup->OnClick = [this] { btnCGroupClick(); };
    btnMGroup->OnClick = [this] { btnMGroupClick(); };
    btnUTree->OnClick = [this] { btnUTreeClick(); };
    btnDemand->OnClick = [this] { btnDemandClick(); };
    btnSaving->OnClick = [this] { btnSavingClick(); };
    btnIntegration->OnClick = [this] { btnIntegrationClick(); };
}

void TFormSystem::DoCommand(QWidget *, const std::string &command, const std::string &target) {
    if (command != ":BA:EDIT")
        return;
    // Only the target is folded to capitals; the command above must match exactly. A target
    // outside the list, such as "INTERLOCK", does nothing.
    const std::string t = QString::fromStdString(target).toUpper().toStdString();
    if (t == "CGROUP")
        btnCGroupClick();
    else if (t == "MGROUP")
        btnMGroupClick();
    else if (t == "TREE")
        btnUTreeClick();
    else if (t == "DEMAND")
        btnDemandClick();
    else if (t == "ESAVING")
        btnSavingClick();
    else if (t == "INTEGRATION")
        btnIntegrationClick();
}

void TFormSystem::Run(const std::function<void()> &action) {
    // The reload after a group edit waits until the action is over.
    FMaster.Editing = true;
    // An exception ends here, so the flag is cleared after a failed fetch or store as well.
    try {
        action();
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "", MB_OK | MB_ICONERROR);
    }
    FMaster.Editing = false;
}

void TFormSystem::btnCGroupClick() {
    Run([this] {
        TCGroupBuilderDialog dialog(this);
        if (dialog.Execute(FMaster.ControlGroups, FMaster.GetPointList(), FMaster.KindIcons.get())) {
            // Sorting comes before storing, so the list that is stored is the sorted one.
            FMaster.SortGroupsById();
            FMaster.StoreControlGroups();
        }
    });
}

void TFormSystem::btnMGroupClick() {
    Run([this] {
        TPointList points = Copy(FMaster.GetPointList());
        TMGroupBuilderDialog dialog(this);
        if (dialog.Execute(FMaster.ManagementRoot, points, FMaster.KindIcons.get()))
            FMaster.StoreManagementGroups();
    });
}

void TFormSystem::btnUTreeClick() {
    Run([this] {
        // The copy must follow the fetch to hold the fetched screens; if the fetch throws, no
        // dialog opens.
        FMaster.FetchScreenList();
        TPointList screens = Copy(FMaster.ScreenList);
        TMGroupBuilderDialog dialog(this);
        if (dialog.ExecuteTree(FMaster.UserTreeRoot, screens, FMaster.KindIcons.get()))
            FMaster.StoreUserTree();
    });
}

void TFormSystem::EditRules(int mode) {
    Run([this, mode] {
        TFormInterDes editor(this, TRuleMode(mode));
        editor.Master = &FMaster;
        // The stream goes both ways: it carries the server's document into the editor and the
        // edited one back out. Modes other than rmDemand take the saving branch throughout.
        std::string stream = mode == rmDemand ? FMaster.FetchDemandRules() : FMaster.FetchSavingRules();
        if (!editor.Execute(mode == rmDemand ? "デマンド制御設定" : "省エネ制御設定", stream))
            return;
        if (mode == rmDemand)
            FMaster.StoreDemandRules(stream);
        else
            FMaster.StoreSavingRules(stream);
    });
}

void TFormSystem::btnDemandClick() {
    EditRules(rmDemand);
}

void TFormSystem::btnSavingClick() {
    EditRules(rmSaving);
}

void TFormSystem::btnIntegrationClick() {
    Run([this] {
        TIntegrationDialog dialog(this);
        dialog.Master = &FMaster;
        // A local list for the dialog; nothing is stored from it here, whatever Execute returns.
        auto totals = FMaster.GetTotalsList();
        dialog.Execute(totals);
    });
}
