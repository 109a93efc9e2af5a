// The host side of a client master: the tree form and one point-list view per host panel,
// embedded in the panels a control hands over, taken out while the connection is lost and
// embedded again after it is back. A panel without a form shows its own caption.
#pragma once

#include "building/viewer/forms/TreeForm.h"
#include "building/viewer/forms/ViewForm.h"
#include "platform/ui/FormPanel.h"

#include <QPointer>

#include <map>

class TBaPanelHost : public TBaViewHost {
public:
    explicit TBaPanelHost(TKClientMas &master);
    ~TBaPanelHost() override;

    void Started() override;
    void StatesChanged() override;
    void Rebuilt() override;
    void Detach() override;
    void Attach() override;
    bool TreeShown() const override { return FTreeShown; }

    // Null while not connected.
    TTreeForm *TreeForm();
    TViewForm *ViewFormFor(TFormPanel *panel);
    void ShowTreeInPanel(TFormPanel *panel, std::function<void(int, const std::string &)> callback);
    void ShowPointsInPanel(TFormPanel *panel);
    void ReleasePanel(TFormPanel *panel);
    bool ShowTreeInProgress() const { return FShowTreeInProgress; }

private:
    void OnTreeSelect(const TTreeValue &value, const std::string &text);
    void ShowInViews(const TTreeValue &value);
    bool Down() const { return FMaster.State() == TKClientMas::Lost || FMaster.State() == TKClientMas::Reconnecting; }
    static void Embed(TFormPanel *panel, TForm *form);
    static void TakeOut(TFormPanel *panel);

    TKClientMas &FMaster;
    QPointer<TTreeForm> FTree;
    std::map<TFormPanel *, QPointer<TViewForm>> FViews;
    QPointer<TFormPanel> FTreePanel;
    bool FTreeShown = false;
    bool FShowTreeInProgress = false;
    TTreeValue FSelected;
};
