// The standard members of the suite's controls, their checks and the sets they are numbered in.
#include "platform/com/FormControl.h"

#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace {

// Builds the member and event tables that derived controls publish, and carries out the standard
// members behind them. A dispatched put reaches a setter, which checks the value where a range
// applies, stores it, then acts on FormWidget() or calls a hook such as CaptionChanged() that a
// control overrides to show the change. Font changes take a longer path: the font object calls
// OnChanged, which leads to FontChanged(). Form and panel ids come from running counters, so the
// order of the table calls is part of the published interface.
void CheckRange(const char *member, std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value < low || value > high)
        throw std::invalid_argument(std::string(member) + ": bad value " + std::to_string(value));
}

} // namespace

// Stores the starting caption, colour and font without calling a hook, because a virtual call from
// a base constructor would not reach the derived control's override.
TFormControl::TFormControl(std::string caption, std::int32_t color, TFontDesc font)
    : FCaption(std::move(caption)), FColor(color), FFont(MakeAuto<TFontObject>(std::move(font))) {
    FFont->OnChanged = [this] { FontChanged(); };
}

TFormControl::~TFormControl() {
    // GetFont hands out the font object itself, so a host may still hold it once the control is
    // gone. Clearing the callback keeps a later font change from calling through a dangling this.
    FFont->OnChanged = nullptr;
}

TMemberTable TFormControl::FormMembers(std::string interfaceName, TFormInterface form) {
    TMemberTable table(std::move(interfaceName));
    // AddFormMembers returns a reference to the local table; returning by value copies it out
    // before the local dies.
    return AddFormMembers(table, form);
}

TMemberTable TFormControl::FormMembers(std::string interfaceName, TFormInterface form, TDispId srcId) {
    TMemberTable table(std::move(interfaceName));
    return AddFormMembers(table, form, srcId);
}

TMemberTable &TFormControl::AddFormMembers(TMemberTable &table, TFormInterface form, TDispId srcId) {
    using T = TFormControl;
    const bool extended = form == TFormInterface::ExtendedForm;
    // Ids in the order of the interface; chained calls take them left to right.
    TDispId id = 201;
    // Hands out the current id, then advances. Inserting, removing or moving a numbered member
    // therefore renumbers those counted after it.
    auto next = [&id] { return id++; };
    table.Property("Visible", next(), &T::GetVisible, &T::SetVisible)
        .Property("AutoScroll", next(), &T::GetAutoScroll, &T::SetAutoScroll)
        .Property("AutoSize", next(), &T::GetAutoSize, &T::SetAutoSize)
        .Property("AxBorderStyle", next(), &T::GetAxBorderStyle, &T::SetAxBorderStyle);
    // Extended members sit inside the run and shift what follows: BorderWidth takes 205 here, so
    // KeyPreview is 206, while in the plain form KeyPreview is 205.
    if (extended)
        table.Property("BorderWidth", next(), &T::GetBorderWidth, &T::SetBorderWidth);
    // Stock members carry fixed negative ids and use up no number of the run, so they can stand
    // here without leaving a gap.
    table.Property("Caption", DISPID_CAPTION, &T::GetCaption, &T::SetCaption)
        .Property("Color", DISPID_BACKCOLOR, &T::GetColor, &T::SetColor)
        .Property("Font", DISPID_FONT, &T::GetFont, &T::SetFont)
        .Property("KeyPreview", next(), &T::GetKeyPreview, &T::SetKeyPreview)
        .Property("PixelsPerInch", next(), &T::GetPixelsPerInch, &T::SetPixelsPerInch)
        .Property("PrintScale", next(), &T::GetPrintScale, &T::SetPrintScale)
        .Property("Scaled", next(), &T::GetScaled, &T::SetScaled)
        .ReadOnly("Active", next(), &T::GetActive)
        .Property("DropTarget", next(), &T::GetDropTarget, &T::SetDropTarget)
        .Property("HelpFile", next(), &T::GetHelpFile, &T::SetHelpFile);
    if (extended)
        table.Property("PopupMode", next(), &T::GetPopupMode, &T::SetPopupMode);
    table.Property("ScreenSnap", next(), &T::GetScreenSnap, &T::SetScreenSnap)
        .Property("SnapBuffer", next(), &T::GetSnapBuffer, &T::SetSnapBuffer);
    if (extended)
        table.Property("DockSite", next(), &T::GetDockSite, &T::SetDockSite);
    table.Property("DoubleBuffered", next(), &T::GetDoubleBuffered, &T::SetDoubleBuffered)
        .ReadOnly("AlignDisabled", next(), &T::GetAlignDisabled);
    if (extended)
        table.ReadOnly("MouseInClient", next(), &T::GetMouseInClient);
    table.ReadOnly("VisibleDockClientCount", next(), &T::GetVisibleDockClientCount);
    if (extended)
        table.Property("ParentDoubleBuffered", next(), &T::GetParentDoubleBuffered, &T::SetParentDoubleBuffered)
            .Property("UseDockManager", next(), &T::GetUseDockManager, &T::SetUseDockManager);
    table.Property("Enabled", DISPID_ENABLED, &T::GetEnabled, &T::SetEnabled);
    if (extended)
        table.ReadOnly("ExplicitLeft", next(), &T::GetExplicitLeft)
            .ReadOnly("ExplicitTop", next(), &T::GetExplicitTop)
            .ReadOnly("ExplicitWidth", next(), &T::GetExplicitWidth)
            .ReadOnly("ExplicitHeight", next(), &T::GetExplicitHeight)
            .Property("AlignWithMargins", next(), &T::GetAlignWithMargins, &T::SetAlignWithMargins)
            .Property("ParentCustomHint", next(), &T::GetParentCustomHint, &T::SetParentCustomHint);
    // By now id is one past the last numbered member: 217 for Form, 229 for ExtendedForm. A srcId
    // of 0 counts as not given.
    return table.Property("SRC", srcId ? srcId : id, &T::GetSRC, &T::SetSRC);
}

// Numbers the members upwards from visibleId: with 10, SRC is 11 and SetSubComponent 21. Enabled
// keeps its stock id, so InitiateAction directly follows DrawTextBiDiModeFlagsReadingOnly. An id
// or name already in the table makes the table throw std::logic_error.
TMemberTable &TFormControl::AddPanelMembers(TMemberTable &table, TDispId visibleId) {
    using T = TFormControl;
    TDispId id = visibleId;
    auto next = [&id] { return id++; };
    return table.Property("Visible", next(), &T::GetVisible, &T::SetVisible)
        .Property("SRC", next(), &T::GetSRC, &T::SetSRC)
        .Property("ParentBackground", next(), &T::GetParentBackground, &T::SetParentBackground)
        .Property("DoubleBuffered", next(), &T::GetDoubleBuffered, &T::SetDoubleBuffered)
        .ReadOnly("AlignDisabled", next(), &T::GetAlignDisabled)
        .ReadOnly("VisibleDockClientCount", next(), &T::GetVisibleDockClientCount)
        .Method("DrawTextBiDiModeFlagsReadingOnly", next(), &T::DrawTextBiDiModeFlagsReadingOnly)
        .Property("Enabled", DISPID_ENABLED, &T::GetEnabled, &T::SetEnabled)
        .Method("InitiateAction", next(), &T::InitiateAction)
        .Method("IsRightToLeft", next(), &T::IsRightToLeft)
        .Method("UseRightToLeftReading", next(), &T::UseRightToLeftReading)
        .Method("UseRightToLeftScrollBar", next(), &T::UseRightToLeftScrollBar)
        .Method("SetSubComponent", next(), &T::SetSubComponent, {"IsSubComponent"});
}

TEventTable TFormControl::FormEvents(std::string interfaceName, TFormInterface form) {
    TEventTable events(std::move(interfaceName));
    events.Event("OnActivate", 201)
        .Event("OnClick", 202)
        .Event("OnCreate", 203)
        .Event("OnDblClick", 204)
        .Event("OnDestroy", 205)
        .Event("OnDeactivate", 206)
        .Event("OnKeyPress", 207, {TParam::InOut("Key", TVarType::Int16)});
    // OnPaint takes whatever id is left: 208 in the plain form, 210 when the two mouse events come
    // first.
    TDispId id = 208;
    auto next = [&id] { return id++; };
    if (form == TFormInterface::ExtendedForm)
        events.Event("OnMouseEnter", next()).Event("OnMouseLeave", next());
    events.Event("OnPaint", id);
    return events;
}

// The flag drops before the hook runs, so InReadState() is already false inside StateRead().
void TFormControl::EndReadState() {
    FInReadState = false;
    StateRead();
}

void TFormControl::FireFormEvent(const char *name) {
    if (HasEventSinks())
        Fire(name);
}

// The key travels as the in/out argument Key: what the sinks leave in args[0] is the result. If a
// sink turns 97 into 65, the caller gets 65.
std::int16_t TFormControl::FireKeyPress(std::int16_t key) {
    if (!HasEventSinks())
        return key;
    std::vector<TVariant> args{TVariant(key)};
    FireEvent("OnKeyPress", args);
    return args[0].AsInt16();
}

// A zero timer fires only when control returns to the event loop. With the widget as context, Qt
// drops the call if the widget is destroyed first. Calls are not merged: two posts run two loads.
void TFormControl::PostLoad(std::function<void()> load) {
    QTimer::singleShot(0, Widget(), std::move(load));
}

void TFormControl::HandOverClientSite(const TAutoPtr<TAutoObject> &site, const char *member) {
    if (!site) {
        fClientSite.reset();
        return;
    }
    std::shared_ptr<TClientSite> clientSite = site->AsClientSite();
    // Thrown before the member is touched, so a refused object leaves the previous site in place.
    if (!clientSite)
        throw std::invalid_argument(std::string(member) + ": the object is not a client site");
    fClientSite = std::move(clientSite);
}

// The form is visible unless hidden; the container shows its widget when it places it.
void TFormControl::SetVisible(bool value) {
    FVisible = value;
    // Showing a widget without a parent would open it as a window of its own, so until then only
    // FVisible records the wish. Hiding takes effect at once.
    if (!value || FormWidget()->parentWidget())
        FormWidget()->setVisible(value);
}

// Qt reports the effective state, so this is false under a disabled parent even after
// SetEnabled(true).
bool TFormControl::GetEnabled() {
    return FormWidget()->isEnabled();
}

void TFormControl::SetEnabled(bool value) {
    FormWidget()->setEnabled(value);
}

// Copies values into the existing object instead of replacing it, which keeps the OnChanged
// connection and references already handed out valid.
void TFormControl::SetFont(TAutoPtr<TAutoObject> font) {
    FFont->AssignFrom(font);
}

void TFormControl::FontChanged() {
    const TFontDesc &d = FFont->Desc();
    QFont font(QString::fromStdString(d.Name));
    // Currency is a scaled integer: the default 90000 becomes 9.0 points. The cast comes before
    // the division so that fractions such as 8.25 survive.
    font.setPointSizeF(static_cast<double>(d.Size.Value) / TCurrency::Scale);
    font.setBold(d.Bold());
    font.setItalic(d.Italic);
    font.setUnderline(d.Underline);
    font.setStrikeOut(d.Strikethrough);
    FormWidget()->setFont(font);
}

void TFormControl::SetCaption(const std::string &value) {
    FCaption = value;
    CaptionChanged();
}

void TFormControl::SetColor(std::int32_t value) {
    FColor = value;
    ColorChanged();
}

bool TFormControl::IsRightToLeft() {
    return FormWidget()->layoutDirection() == Qt::RightToLeft;
}

// The binding casts any Int32 to the enum, so the range has to be checked here. A value of 4
// throws and leaves the old style.
void TFormControl::SetAxBorderStyle(TxActiveFormBorderStyle value) {
    CheckRange("AxBorderStyle", value, afbNone, afbRaised);
    FAxBorderStyle = value;
}

// The width becomes an equal contents margin on all four sides, which insets the widget's layout.
// A negative value throws before anything changes.
void TFormControl::SetBorderWidth(std::int32_t value) {
    if (value < 0)
        throw std::invalid_argument("BorderWidth: bad value " + std::to_string(value));
    FBorderWidth = value;
    FormWidget()->setContentsMargins(value, value, value, value);
}

void TFormControl::SetPixelsPerInch(std::int32_t value) {
    if (value <= 0)
        throw std::invalid_argument("PixelsPerInch: bad value " + std::to_string(value));
    FPixelsPerInch = value;
}

void TFormControl::SetPrintScale(TxPrintScale value) {
    CheckRange("PrintScale", value, poNone, poPrintToFit);
    FPrintScale = value;
}

void TFormControl::SetPopupMode(TxPopupMode value) {
    CheckRange("PopupMode", value, pmNone, pmExplicit);
    FPopupMode = value;
}

// True when the window containing the widget is active, even if the focus is on another widget in
// it.
bool TFormControl::GetActive() {
    return FormWidget()->isActiveWindow();
}

bool TFormControl::GetMouseInClient() {
    return FormWidget()->underMouse();
}

// This and the three getters below read the widget's current geometry, not a remembered one; the
// position is relative to the parent widget.
std::int32_t TFormControl::GetExplicitLeft() {
    return FormWidget()->x();
}

std::int32_t TFormControl::GetExplicitTop() {
    return FormWidget()->y();
}

std::int32_t TFormControl::GetExplicitWidth() {
    return FormWidget()->width();
}

std::int32_t TFormControl::GetExplicitHeight() {
    return FormWidget()->height();
}
