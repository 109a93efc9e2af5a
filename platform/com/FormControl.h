// TFormControl: the base of the suite's controls, with what every one of them shares: the
// standard members of a windowed control and of an ActiveX form (Visible, Enabled, Font,
// Caption, Color, AxBorderStyle, ... with their state and checks), SRC as a member of every
// interface, the client site a host may hand over through a member, the load posted until the
// host's current burst of calls is done, and the host's reading of the stored state.
//
// A control derives from it, says where its caption, colour and font show (the hooks below),
// and builds its member table from one of the standard sets and its own members:
//
//   static const TMemberTable table =
//       FormMembers("IKvEvMan", TFormInterface::Form)      // 201..216, then SRC at 217
//           .Property("EnableLog", 218, &T::GetEnableLog, &T::SetEnableLog) ...
//
// The dispatch ids of the sets are those of the type libraries: the form's members are numbered
// from 201 in the order of the form's interface, a panel control's run from the id of Visible.
#pragma once

#include "platform/com/Control.h"
#include "platform/com/FontObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The enumerations of the form's interface, with the values hosts store.
enum TxActiveFormBorderStyle : std::int32_t { afbNone = 0, afbSingle = 1, afbSunken = 2, afbRaised = 3 };
enum TxPrintScale : std::int32_t { poNone = 0, poProportional = 1, poPrintToFit = 2 };
enum TxPopupMode : std::int32_t { pmNone = 0, pmAuto = 1, pmExplicit = 2 };

// Which members an ActiveX form publishes: the form of the older class library, or the later
// one with its docking, margins and explicit bounds.
enum class TFormInterface { Form, ExtendedForm };

class TFormControl : public TControl {
public:
    ~TFormControl() override;

    // Set while the host reads the control's stored state; ending it lets the control load
    // what it read (StateRead).
    void BeginReadState() { FInReadState = true; }
    void EndReadState();

    // The form's caption and colour as the members hold them.
    const std::string &Caption() const { return FCaption; }
    std::int32_t Color() const { return FColor; }
    const TFontObject &FontObject() const { return *FFont; }

    // One of the form's own events, fired only while a sink is connected.
    void FireFormEvent(const char *name);
    // OnKeyPress: the key as the sinks leave it, unchanged without sinks.
    std::int16_t FireKeyPress(std::int16_t key);

protected:
    // The form's caption, colour (in the Windows colour convention; clBtnFace by default) and
    // font before the host sets them.
    explicit TFormControl(std::string caption = {}, std::int32_t color = -16777201, TFontDesc font = {});

    // The form's members of the given interface with SRC after them.
    static TMemberTable FormMembers(std::string interfaceName, TFormInterface form);
    // The same with SRC at srcId, for an interface that numbers its own members before SRC.
    static TMemberTable FormMembers(std::string interfaceName, TFormInterface form, TDispId srcId);
    // Adds a panel control's members, numbered from Visible at visibleId: Visible, SRC,
    // ParentBackground, DoubleBuffered, AlignDisabled, VisibleDockClientCount,
    // DrawTextBiDiModeFlagsReadingOnly, Enabled, InitiateAction, IsRightToLeft,
    // UseRightToLeftReading, UseRightToLeftScrollBar, SetSubComponent.
    static TMemberTable &AddPanelMembers(TMemberTable &table, TDispId visibleId);
    // The form's events from 201: OnActivate, OnClick, OnCreate, OnDblClick, OnDestroy,
    // OnDeactivate, OnKeyPress (Key in/out), with the later form OnMouseEnter and OnMouseLeave,
    // then OnPaint; the control's own events follow.
    static TEventTable FormEvents(std::string interfaceName, TFormInterface form);

    // SRC, as every control's interface has it.
    virtual std::string GetSRC() = 0;
    virtual void SetSRC(const std::string &value) = 0;

    // The widget the form's members act on (Visible, Enabled, Active, the bounds).
    virtual QWidget *FormWidget() { return Widget(); }
    // Where the caption, colour and font show; called after the member changed.
    virtual void CaptionChanged() {}
    virtual void ColorChanged() {}
    // By default the form's widget takes the font.
    virtual void FontChanged();
    // After EndReadState.
    virtual void StateRead() {}

    bool InReadState() const { return FInReadState; }
    // Runs load on the form's event loop once the host's current burst of calls is done, so
    // that values it sets right after SRC still count for that load.
    void PostLoad(std::function<void()> load);

    // The site a host handed over through a member (SetClientSite and the like), which stands
    // in for the container's. A null object clears it; another object than a site is refused
    // with the member's name.
    void HandOverClientSite(const TAutoPtr<TAutoObject> &site, const char *member);
    // The handed-over site, else the container's.
    std::shared_ptr<TClientSite> Site() const { return fClientSite ? fClientSite : ClientSite(); }
    std::shared_ptr<TClientSite> fClientSite;

    // --- the standard members, for controls that number them their own way
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    bool GetEnabled();
    void SetEnabled(bool value);
    TAutoPtr<TFontObject> GetFont() const { return FFont; }
    void SetFont(TAutoPtr<TAutoObject> font);
    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string &value);
    std::int32_t GetColor() const { return FColor; }
    void SetColor(std::int32_t value);
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
    bool GetParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool value) { FParentBackground = value; }
    bool GetAlignDisabled() const { return false; }
    std::int32_t GetVisibleDockClientCount() const { return 0; }
    std::int32_t DrawTextBiDiModeFlagsReadingOnly() const { return 0; }
    void InitiateAction() {}
    bool IsRightToLeft();
    bool UseRightToLeftReading() { return IsRightToLeft(); }
    bool UseRightToLeftScrollBar() { return IsRightToLeft(); }
    void SetSubComponent(bool value) { FSubComponent = value; }

private:
    static TMemberTable &AddFormMembers(TMemberTable &table, TFormInterface form, TDispId srcId = 0);

    // --- members of the form only
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }
    TxActiveFormBorderStyle GetAxBorderStyle() const { return FAxBorderStyle; }
    void SetAxBorderStyle(TxActiveFormBorderStyle value);
    std::int32_t GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(std::int32_t value);
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    std::int32_t GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(std::int32_t value);
    TxPrintScale GetPrintScale() const { return FPrintScale; }
    void SetPrintScale(TxPrintScale value);
    bool GetScaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }
    bool GetActive();
    bool GetDropTarget() const { return FDropTarget; }
    void SetDropTarget(bool value) { FDropTarget = value; }
    std::string GetHelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string &value) { FHelpFile = value; }
    TxPopupMode GetPopupMode() const { return FPopupMode; }
    void SetPopupMode(TxPopupMode value);
    bool GetScreenSnap() const { return FScreenSnap; }
    void SetScreenSnap(bool value) { FScreenSnap = value; }
    std::int32_t GetSnapBuffer() const { return FSnapBuffer; }
    void SetSnapBuffer(std::int32_t value) { FSnapBuffer = value; }
    bool GetDockSite() const { return FDockSite; }
    void SetDockSite(bool value) { FDockSite = value; }
    bool GetMouseInClient();
    bool GetParentDoubleBuffered() const { return FParentDoubleBuffered; }
    void SetParentDoubleBuffered(bool value) { FParentDoubleBuffered = value; }
    bool GetUseDockManager() const { return FUseDockManager; }
    void SetUseDockManager(bool value) { FUseDockManager = value; }
    std::int32_t GetExplicitLeft();
    std::int32_t GetExplicitTop();
    std::int32_t GetExplicitWidth();
    std::int32_t GetExplicitHeight();
    bool GetAlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool value) { FAlignWithMargins = value; }
    bool GetParentCustomHint() const { return FParentCustomHint; }
    void SetParentCustomHint(bool value) { FParentCustomHint = value; }

    bool FInReadState = false;
    std::string FCaption;
    std::int32_t FColor;
    TAutoPtr<TFontObject> FFont;
    bool FVisible = true, FAutoScroll = false, FAutoSize = false, FKeyPreview = false, FScaled = true;
    bool FDropTarget = false, FScreenSnap = false, FDockSite = false, FDoubleBuffered = false;
    bool FParentDoubleBuffered = false, FUseDockManager = false, FAlignWithMargins = false;
    bool FParentCustomHint = true, FParentBackground = true, FSubComponent = false;
    TxActiveFormBorderStyle FAxBorderStyle = afbNone;
    TxPrintScale FPrintScale = poProportional;
    TxPopupMode FPopupMode = pmNone;
    std::int32_t FBorderWidth = 0, FPixelsPerInch = 96, FSnapBuffer = 10;
    std::string FHelpFile;
};
