/*
 * Publishes the message panel as a control: a member table maps names and dispatch ids to
 * accessors, most of which pass straight to the panel. The panel comes into being with the
 * control's widget, so accessors reach it through Panel(). Writing Src starts an opening and marks
 * the control as loading; the panel's OnValueShown callback later marks it as loaded, which is
 * what a snapshot waits for.
 */
#include "web/notice/activex/KvWebNotice.h"

TKvWebNotice::TKvWebNotice() = default;

TKvWebNotice::~TKvWebNotice() = default;

const TMemberTable &TKvWebNotice::Members() const {
    using T = TKvWebNotice;
    // Built at the first call and shared by all instances, so it holds member pointers and no
    // object state.
    static const TMemberTable table = [] {
        TMemberTable t("IKvWebNotice");
        t.Property("httpSever", 201, &T::GetHttpSever, &T::SetHttpSever)
            .Property("Src", 202, &T::GetSrc, &T::SetSrc)
            .Property("Visible", 203, &T::GetVisible, &T::SetVisible)
            .Property("ParentBackground", 204, &T::GetParentBackground, &T::SetParentBackground)
            .Property("DoubleBuffered", 205, &T::GetDoubleBuffered, &T::SetDoubleBuffered)
            .ReadOnly("AlignDisabled", 206, &T::GetAlignDisabled)
            .ReadOnly("VisibleDockClientCount", 207, &T::GetVisibleDockClientCount)
            .Method("DrawTextBiDiModeFlagsReadingOnly", 208, &T::DrawTextBiDiModeFlagsReadingOnly)
            .Property("Enabled", -514, &T::GetEnabled, &T::SetEnabled)
            .Method("InitiateAction", 209, &T::InitiateAction)
            .Method("IsRightToLeft", 210, &T::IsRightToLeft)
            .Method("UseRightToLeftReading", 211, &T::UseRightToLeftReading)
            .Method("UseRightToLeftScrollBar", 212, &T::UseRightToLeftScrollBar)
            .Method("SetSubComponent", 213, &T::SetSubComponent, {"IsSubComponent"});
        return t;
    }();
    return table;
}

const TEventTable *TKvWebNotice::EventInterface() const {
    static const TEventTable events("IKvWebNoticeEvents");
    return &events;
}

QWidget *TKvWebNotice::CreateControlWidget() {
    auto *panel = new TKvPanel;
    fPanel = panel;
    panel->OnValueShown = [this](bool connected) {
        // Loaded means a value is shown or none can come: the opening is over and there is no
        // subscription, or its link has ended. A live link without a first value keeps the control
        // loading.
        if (connected || (!fPanel->Opening() && (!fPanel->Subscribed() || fPanel->LinkEnded())))
            SetLoaded();
    };
    return panel;
}

TKvPanel &TKvWebNotice::Panel() {
    // Widget() has to come first, because fPanel is set in CreateControlWidget.
    Widget();
    return *fPanel;
}

std::string TKvWebNotice::GetHttpSever() {
    return Panel().fHttpSever;
}

void TKvWebNotice::SetHttpSever(const std::string &value) {
    Panel().fHttpSever = value;
}

std::string TKvWebNotice::GetSrc() {
    return Panel().Src();
}

void TKvWebNotice::SetSrc(const std::string &value) {
    TKvPanel &panel = Panel();
    std::shared_ptr<TClientSite> site = ClientSite();
    // The lambda shares ownership of the site and asks for the location when called; without a
    // site the location is empty.
    panel.fClientSite = [site] { return site ? site->Location() : std::string(); };
    panel.OpenDefinition(value);
    // A snapshot waits for the opening and the first value the subscription brings.
    if (panel.Opening() || panel.Subscribed())
        SetLoading();
}

bool TKvWebNotice::GetVisible() {
    return Panel().Shown();
}

void TKvWebNotice::SetVisible(bool value) {
    Panel().setVisible(value);
}

bool TKvWebNotice::GetEnabled() {
    return Panel().isEnabled();
}

void TKvWebNotice::SetEnabled(bool value) {
    Panel().setEnabled(value);
}
