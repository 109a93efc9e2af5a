/*
 * Creates the tree form and the point-list views, and docks them in or takes them out of the
 * host's panels. A tree selection passes through OnTreeSelect into FSelected, then to the views
 * and the host's callback, while a selection made in a view goes back to the tree. Showing either
 * kind of form first starts the master if needed and relies on Started having created the tree.
 * The forms are held by QPointer, so one destroyed elsewhere reads as null.
 */
#include "building/viewer/forms/BaPanelHost.h"

#include "building/viewer/forms/ConfigForm.h"

#include <QTreeWidget>

TBaPanelHost::TBaPanelHost(TKClientMas &master) : FMaster(master) {
    FMaster.RunSettingsDialog = [](TKClientMas &m, const TBaTarget &target, QWidget *owner, bool extended) {
        TFormConfig dialog(owner);
        return dialog.Execute(target, m, extended);
    };
}

// A form that was taken out has no parent to delete it, so the host does. Where a form is already
// gone, its QPointer is null and the delete does nothing.
TBaPanelHost::~TBaPanelHost() {
    for (auto &v : FViews)
        delete v.second.data();
    delete FTree.data();
}

void TBaPanelHost::Embed(TFormPanel *panel, TForm *form) {
    if (panel && form && panel->Form() != form)
        panel->Dock(form);
}

// The form stays alive, hidden and without a parent, so a later Embed can dock it again. A null or
// empty panel is accepted, which Detach needs when no tree was shown.
void TBaPanelHost::TakeOut(TFormPanel *panel) {
    if (!panel || !panel->Form())
        return;
    TForm *form = panel->Form();
    form->hide();
    form->setParent(nullptr);
    panel->Dock(nullptr);
    panel->update();
}

void TBaPanelHost::Started() {
    FTree = new TTreeForm(FMaster);
    FTree->OnSelect = [this](const TTreeValue &value, const std::string &text) { OnTreeSelect(value, text); };
    FTree->Rebuild();
}

void TBaPanelHost::StatesChanged() {
    if (FTree)
        FTree->Tree()->viewport()->update();
    for (auto &v : FViews)
        if (v.second)
            v.second->RefreshTexts();
}

void TBaPanelHost::Rebuilt() {
    // The lists were replaced: no view may keep a group of the old ones.
    FSelected = {};
    for (auto &v : FViews)
        if (v.second) {
            v.second->FitTileWidth();
            v.second->ShowContents(0, nullptr, nullptr);
        }
    if (FTree) {
        FTree->Rebuild();
        // Comes last, so that a selection fired by the rebuilt tree is stored and shown after the
        // old one was cleared.
        FTree->FireFocused();
    }
}

// Only the docking is undone: FTreeShown, FTreePanel and the map of views stay as they are,
// because Attach restores the display from them.
void TBaPanelHost::Detach() {
    TakeOut(FTreePanel);
    for (auto &v : FViews)
        TakeOut(v.first);
}

void TBaPanelHost::Attach() {
    if (FTreeShown)
        Embed(FTreePanel, FTree);
    for (auto &v : FViews)
        Embed(v.first, v.second);
}

TTreeForm *TBaPanelHost::TreeForm() {
    if (!FMaster.Started())
        FMaster.Start(false);
    return FTree;
}

TViewForm *TBaPanelHost::ViewFormFor(TFormPanel *panel) {
    if (!FMaster.Started())
        FMaster.Start(false);
    if (!FTree)
        return nullptr;
    auto found = FViews.find(panel);
    // An entry whose view was destroyed holds null; a new view is then made and replaces it under
    // the same panel.
    if (found != FViews.end() && found->second)
        return found->second;
    auto *view = new TViewForm(FMaster);
    view->FitTileWidth();
    if (FMaster.ViewStyle == 3)
        view->SpeedButton2Click();
    else
        view->SpeedButton1Click();
    view->OnSelectionChanged = [this](const TBaTarget &target) {
        // A selection without group or node is ignored, so an emptied list does not move the tree.
        if (FTree && (target.Group || target.Node))
            FTree->SelectObject({0, target.Group, target.Node});
    };
    FViews[panel] = view;
    return view;
}

void TBaPanelHost::ShowTreeInPanel(TFormPanel *panel, std::function<void(int, const std::string &)> callback) {
    if (Down())
        return;
    // Stays set during the start, the docking and the first selection, so code called from within
    // them can ask ShowTreeInProgress.
    FShowTreeInProgress = true;
    // A panel shows one form: a point list it held goes.
    if (FViews.count(panel) != 0)
        ReleasePanel(panel);
    if (TTreeForm *tree = TreeForm()) {
        // Stored before FireFocused, so the host can already receive the first selection.
        FMaster.HostCallback = std::move(callback);
        FTreeShown = true;
        Embed(panel, tree);
        FTreePanel = panel;
        tree->FireFocused();
    }
    FShowTreeInProgress = false;
}

void TBaPanelHost::ShowPointsInPanel(TFormPanel *panel) {
    if (Down())
        return;
    // A panel shows one form: the tree it held goes, with the host's callback.
    if (panel == FTreePanel)
        ReleasePanel(panel);
    TViewForm *view = ViewFormFor(panel);
    if (!view)
        return;
    Embed(panel, view);
    // Gives a new view the current selection; views in other panels are refreshed with the same
    // one.
    ShowInViews(FSelected);
}

// The tree is only taken out and kept for the next panel, whereas a view is deleted together with
// its map entry. It leaves the panel first, so the panel is not left holding a deleted form.
void TBaPanelHost::ReleasePanel(TFormPanel *panel) {
    if (panel == FTreePanel) {
        FTreeShown = false;
        FMaster.HostCallback = nullptr;
        TakeOut(panel);
        FTreePanel = nullptr;
    }
    auto found = FViews.find(panel);
    if (found != FViews.end()) {
        TakeOut(panel);
        delete found->second.data();
        FViews.erase(found);
    }
}

void TBaPanelHost::ShowInViews(const TTreeValue &value) {
    for (auto &v : FViews)
        if (v.second)
            v.second->ShowContents(value.Code, value.Group, value.Node);
}

void TBaPanelHost::OnTreeSelect(const TTreeValue &value, const std::string &text) {
    // An item with text goes to the host alone and leaves the selection and the views unchanged.
    // Without text it is a list selection: the views are updated first, then the host is told
    // "LIST.KVBA".
    if (!text.empty()) {
        if (FMaster.HostCallback)
            FMaster.HostCallback(FMaster.ViewWinNo, text);
        return;
    }
    FSelected = value;
    ShowInViews(value);
    if (FMaster.HostCallback)
        FMaster.HostCallback(FMaster.ViewWinNo, "LIST.KVBA");
}
