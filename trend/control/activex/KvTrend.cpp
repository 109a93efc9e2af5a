// The trend control's members: each converts its arguments, forwards to the chart or its
// layers and converts the answer back; events are passed to the host's sinks as they happen.
#include "trend/control/activex/KvTrend.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Align.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/net/UrlUtil.h"
#include "shared/services/widgets/Splitctl.h"
#include "trend/control/chart/KvChartLog.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/commands/KvChartProperties.h"
#include "trend/control/commands/KvTrendCommands.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/dialogs/KvTrendDialogs.h"
#include "trend/control/document/KvTrendDef.h"
#include "trend/control/document/KvTrendSrc.h"
#include "trend/control/document/KvWebSave.h"

#include <QResizeEvent>

#include <stdexcept>

// Puts a scriptable control around a trend chart widget. A host's call goes through the Members
// table to a method of TKvTrend, which reaches the widget by Chart() and either reads or sets a
// field there or passes the chart to a free function that does the work. Events run the other way:
// callbacks set in CreateControlWidget call the Fire methods, which pass them on when a sink is
// connected. TKvTrendChart owns the data and command layers that many of these calls need. The
// widget must exist before a member that uses the chart is called; the destructor alone checks for
// it.
TKvTrendChart::TKvTrendChart() : TKvChart(nullptr) {
    Data = std::make_unique<TKvChartData>(*this);
    Commands = std::make_unique<TKvTrendCommands>(*this, Data.get());
    InstallTrendDialogs(*this, Data.get());
}

// The layers hold the chart's hooks: they go before the chart.
TKvTrendChart::~TKvTrendChart() {
    // Teardown reverses the constructor: the dialogs and the commands were both given the data
    // layer's pointer, so that layer goes last. The resets fix this order here instead of leaving
    // it to the order in which the members are declared.
    RemoveTrendDialogs(*this);
    Commands.reset();
    Data.reset();
}

// Lets the chart be drawn while it is hidden, as when a host renders it into a picture without
// showing it. Qt holds back resize events for a hidden widget until it is shown, so the parts
// would otherwise be painted where an older size had put them.
void TKvTrendChart::paintEvent(QPaintEvent *event) {
    // FLaidOut limits this to once per size: two hidden paints at 400 by 300 lay the chart out
    // once, and a third at 500 by 300 does it again. A visible chart skips it, having had its
    // resize event from Qt.
    if (!isVisible() && size() != FLaidOut) {
        // Noted before the handler runs, so a paint set off from inside it at the same size does
        // not start another layout.
        FLaidOut = size();
        // Old and new size are the same in this event, so a resize handler must work from the
        // current size and not from the difference.
        QResizeEvent resize(size(), size());
        resizeEvent(&resize);
    }
    TKvChart::paintEvent(event);
}

TKvTrend::TKvTrend() = default;

TKvTrend::~TKvTrend() {
    // The chart outlives this object by the base class's destructor; what it still reports
    // while it goes must not reach a control that is gone.
    if (HasWidget()) {
        // These three hold the lambdas from CreateControlWidget that capture this control. Another
        // callback added there with the same capture has to be cleared here too.
        Chart().FOnSetData = nullptr;
        Chart().FOnLineCursorChange = nullptr;
        Chart().Data->FSite = nullptr;
    }
}

// The table is built on the first call and then shared by all controls of this class, so it must
// hold nothing that belongs to a single control. Hosts may store a member's number instead of its
// name, so a number in use has to stay with its member.
const TMemberTable &TKvTrend::Members() const {
    using T = TKvTrend;
    // Check the whole list before choosing a number, as it is not in order: BevelInner has 7 but
    // stands after 74, and the methods from 201 up follow it. Scripts call by name, so spellings
    // such as GrapType and GetDegitalTrendValue are part of the interface. Enabled and Font use
    // the standard COM numbers, by which a host can find them without knowing this control.
    static const TMemberTable table =
        TMemberTable("IKvTrend")
            .Method("Init", 1, &T::Init)
            .Property("httpserver", 2, &T::GetHttpServer, &T::SetHttpServer)
            .Property("XValueMax", 3, &T::GetXValueMax, &T::SetXValueMax)
            .Property("GrapType", 4, &T::GetGrapType, &T::SetGrapType)
            .Property("Iconic", 5, &T::GetIconic, &T::SetIconic)
            .Property("SRC", 6, &T::GetSRC, &T::SetSRC)
            .Property("BevelOuter", 8, &T::GetBevelOuter, &T::SetBevelOuter)
            .Property("Visible", 9, &T::GetVisible, &T::SetVisible)
            .Property("Enabled", DISPID_ENABLED, &T::GetEnabled, &T::SetEnabled)
            .Property("ParentColor", 10, &T::GetParentColor, &T::SetParentColor)
            .Property("Font", DISPID_FONT, &T::GetFont, &T::SetFont)
            .Property("LineCursorVisible", 11, &T::GetLineCursorVisible, &T::SetLineCursorVisible)
            .Property("BackColor", 12, &T::GetBackColor, &T::SetBackColor)
            .Property("ForeColor", 13, &T::GetForeColor, &T::SetForeColor)
            .Property("LineCursorColor", 14, &T::GetLineCursorColor, &T::SetLineCursorColor)
            .Property("LineColor", 15, &T::GetLineColor, &T::SetLineColor)
            .Property("SeriesIndex", 16, &T::GetSeriesIndex, &T::SetSeriesIndex)
            .Property("MarginTop", 17, &T::GetMarginTop, &T::SetMarginTop)
            .Property("MarginBottom", 18, &T::GetMarginBottom, &T::SetMarginBottom)
            .Property("MarginLeft", 19, &T::GetMarginLeft, &T::SetMarginLeft)
            .Property("MarginRight", 20, &T::GetMarginRight, &T::SetMarginRight)
            .Property("SeriesCaption", 21, &T::GetSeriesCaption, &T::SetSeriesCaption)
            .Property("SeriesVisible", 22, &T::GetSeriesVisible, &T::SetSeriesVisible)
            .Property("SeriesColor", 23, &T::GetSeriesColor, &T::SetSeriesColor)
            .Property("SeriesSpColor", 24, &T::GetSeriesSpColor, &T::SetSeriesSpColor)
            .Property("SeriesHiValue", 25, &T::GetSeriesHiValue, &T::SetSeriesHiValue)
            .Property("SeriesLoValue", 26, &T::GetSeriesLoValue, &T::SetSeriesLoValue)
            .Property("SeriesVMax", 27, &T::GetSeriesVMax, &T::SetSeriesVMax)
            .Property("SeriesVMin", 28, &T::GetSeriesVMin, &T::SetSeriesVMin)
            .Property("SeriesUnit", 29, &T::GetSeriesUnit, &T::SetSeriesUnit)
            .Property("SeriesLineStyle", 30, &T::GetSeriesLineStyle, &T::SetSeriesLineStyle)
            .Property("SeriesLineWidth", 31, &T::GetSeriesLineWidth, &T::SetSeriesLineWidth)
            .Property("SeriesMarkSize", 32, &T::GetSeriesMarkSize, &T::SetSeriesMarkSize)
            .Property("SeriesMarkType", 33, &T::GetSeriesMarkType, &T::SetSeriesMarkType)
            .Property("TBCaption", 34, &T::GetTBCaption, &T::SetTBCaption)
            .Property("TBRange", 35, &T::GetTBRange, &T::SetTBRange)
            .Property("TBVisible", 36, &T::GetTBVisible, &T::SetTBVisible)
            .Property("TBDefault", 37, &T::GetTBDefault, &T::SetTBDefault)
            .Property("XValueRange", 38, &T::GetXValueRange, &T::SetXValueRange)
            .Property("XValueType", 39, &T::GetXValueType, &T::SetXValueType)
            .Property("XNumFormat", 40, &T::GetXNumFormat, &T::SetXNumFormat)
            .Property("XTimeFormat1", 41, &T::GetXTimeFormat1, &T::SetXTimeFormat1)
            .Property("XTimeFormat2", 42, &T::GetXTimeFormat2, &T::SetXTimeFormat2)
            .Property("XDivNum", 43, &T::GetXDivNum, &T::SetXDivNum)
            .Property("VAxisVisible", 44, &T::GetVAxisVisible, &T::SetVAxisVisible)
            .Property("VAxisMax", 45, &T::GetVAxisMax, &T::SetVAxisMax)
            .Property("VAxisRange", 46, &T::GetVAxisRange, &T::SetVAxisRange)
            .Property("VAxisDivNum", 47, &T::GetVAxisDivNum, &T::SetVAxisDivNum)
            .Property("DbDSN", 48, &T::GetDbDSN, &T::SetDbDSN)
            .Property("DbUID", 49, &T::GetDbUID, &T::SetDbUID)
            .Property("DbPWD", 50, &T::GetDbPWD, &T::SetDbPWD)
            .Property("StopDraw", 51, &T::GetStopDraw, &T::SetStopDraw)
            .Method("ConnectDB", 52, &T::ConnectDB)
            .Method("SelectCOL", 53, &T::SelectCOL)
            .Method("SetDef", 54, &T::SetDef)
            .ReadOnly("Connected", 55, &T::Connected)
            .Method("LoadFromFile", 56, &T::LoadFromFile, {"filename"})
            .Method("LoadFromText", 57, &T::LoadFromText, {"str"})
            .Method("SaveToFile", 58, &T::SaveToFile, {"filename"})
            .Method("SaveToText", 59, &T::SaveToText)
            .Method("AddXY", 60, &T::AddXY, {"se", "x", "y"})
            .Method("ClearSeries", 61, &T::ClearSeries, {"se"})
            .Method("SetTimeButton", 62, &T::SetTimeButton)
            .Property("DoubleBuffered", 63, &T::GetDoubleBuffered, &T::SetDoubleBuffered)
            .ReadOnly("VisibleDockClientCount", 64, &T::GetVisibleDockClientCount)
            .Method("DrawTextBiDiModeFlagsReadingOnly", 66, &T::DrawTextBiDiModeFlagsReadingOnly)
            .Method("InitiateAction", 67, &T::InitiateAction)
            .Method("IsRightToLeft", 68, &T::IsRightToLeft)
            .Method("UseRightToLeftReading", 71, &T::UseRightToLeftReading)
            .Method("UseRightToLeftScrollBar", 72, &T::UseRightToLeftScrollBar)
            .Property("Cursor", 73, &T::GetCursor, &T::SetCursor)
            .Property("LineCursorPos", 74, &T::GetLineCursorPos, &T::SetLineCursorPos)
            .Property("BevelInner", 7, &T::GetBevelInner, &T::SetBevelInner)
            .Method("LoadCSV", 201, &T::LoadCSV, {"CSVPath"})
            .Method("SetSeriesControlLine", 202, &T::SetSeriesControlLine, {"idx", "Value"})
            .Method("SetSeriesControlLineEnabled", 203, &T::SetSeriesControlLineEnabled, {"idx", "Enable"})
            .Method("GetControlLine", 204, &T::GetControlLine, {"idx"})
            .Method("GetControlLineEnabled", 205, &T::GetControlLineEnabled, {"idx"})
            .Method("SaveCSV", 206, &T::SaveCSV, {"CSVPath"})
            .Method("SetSeriesZeroP", 207, &T::SetSeriesZeroP, {"ZeroP"})
            .Method("GetSeriesZeroP", 208, &T::GetSeriesZeroP)
            .Method("GetDegitalTrendValue", 209, &T::GetDegitalTrendValue, {"x", "y", "dblVal"})
            .Property("SelectRow", 210, &T::GetSelectRow, &T::SetSelectRow)
            .Method("ConnectKorvane", 211, &T::ConnectKorvane)
            .Method("SelectRTCol", 212, &T::SelectRTCol)
            .Property("GrapColor", 213, &T::GetGrapColor, &T::SetGrapColor)
            .Method("SetClientSite2", 214, &T::SetClientSite2)
            .Method("ShowCSVButton", 215, &T::ShowCSVButton, {"iVisible"})
            .Property("XValueMaxUP", 216, &T::GetXValueMaxUp, &T::SetXValueMaxUp)
            .Method("SetTimeVisible", 217, &T::SetTimeVisible)
            .Method("SetGrapTitle", 218, &T::SetGrapTitle, {"Title"})
            .Method("SetGridColor", 219, &T::SetGridColor, {"Color"})
            .Method("HideDegitalTrend", 220, &T::HideDegitalTrend, {"Disp"})
            .Method("HideControl", 221, &T::HideControl, {"Disp"})
            .Method("GetGrapTitle", 222, &T::GetGrapTitle)
            .Method("SetNLInterval", 223, &T::SetNLInterval, {"Sec"})
            .Method("GetNLInterval", 224, &T::GetNLInterval)
            .Method("RefreshControl", 225, &T::RefreshControl)
            .Method("EnableLineProperty", 226, &T::EnableLineProperty)
            .Method("Config00", 227, &T::Config00, {"Mode", "Param"})
            .Method("SetSeriesControlLineStr", 228, &T::SetSeriesControlLineStr, {"idx", "Value"})
            .Method("GetControlLineStr", 229, &T::GetControlLineStr, {"idx"});
    return table;
}

// The event names must match the strings passed to Fire below, and the parameters must keep the
// order used there. The table is static, so the pointer handed out stays valid for the life of the
// module.
const TEventTable *TKvTrend::EventInterface() const {
    static const TEventTable events =
        TEventTable("IKvTrendEvents")
            .Event("OnSetData", 1, {TParam::In("fromDate", TVarType::Double), TParam::In("toDate", TVarType::Double)})
            .Event("OnLineCursorPosChange", 2,
                   {TParam::In("pos", TVarType::Double), TParam::In("fromDate", TVarType::Double),
                    TParam::In("toDate", TVarType::Double)});
    return &events;
}

// Builds the chart and ties its callbacks to this control before anyone else sees the widget, so
// no early report is lost. Chart() relies on the type made here.
QWidget *TKvTrend::CreateControlWidget() {
    auto *chart = new TKvTrendChart();
    // The lambdas ignore the chart they are passed, since a control has just the one. They capture
    // this, which is why the destructor has to empty them.
    chart->FOnSetData = [this](TKvChart *, TDateTime from, TDateTime to) { FireSetData(from, to); };
    chart->FOnLineCursorChange = [this](TKvChart *, double pos, TDateTime from, TDateTime to) {
        FireLineCursor(pos, from, to);
    };
    // The site is looked up at each call, not stored, so one that is set or replaced after the
    // widget was made still counts. Without a site the location is an empty string.
    chart->Data->FSite = [this] {
        auto site = GetClientSite();
        return site ? site->Location() : std::string();
    };
    return chart;
}

// Passes the widget to the installed hook each time the control is activated in place; with no
// hook set, nothing happens.
void TKvTrend::InPlaceActivated() {
    if (KvInplaceHook())
        KvInplaceHook()(Widget());
}

// The cast is unchecked and holds because CreateControlWidget makes nothing but a TKvTrendChart.
// Code that may run without a widget must ask HasWidget first, as the destructor does.
TKvTrendChart &TKvTrend::Chart() {
    return *static_cast<TKvTrendChart *>(Widget());
}

// Without a listener no arguments are built. The casts turn the dates into the plain doubles that
// the event table declares.
void TKvTrend::FireSetData(TDateTime fromDate, TDateTime toDate) {
    if (HasEventSinks())
        Fire("OnSetData", static_cast<double>(fromDate), static_cast<double>(toDate));
}

// The position goes first and the two dates after it, as OnLineCursorPosChange declares them.
void TKvTrend::FireLineCursor(double pos, TDateTime fromDate, TDateTime toDate) {
    if (HasEventSinks())
        Fire("OnLineCursorPosChange", pos, static_cast<double>(fromDate), static_cast<double>(toDate));
}

// Copies the control's font object into the chart's own font, field by field, and then has the
// grid and the chart take it up. The chart does not follow the font object by itself, so a change
// shows only after this has run.
void TKvTrend::FontChanged() {
    const TFontDesc &d = FontObject().Desc();
    TKvChart &c = Chart();
    c.FFont.Name = d.Name;
    // The size is a whole number of currency fractions; adding half the scale before the division
    // rounds it to the nearest whole size instead of cutting it off. With COM's scale of 10000,
    // 8.25 is 82500 and gives 8, while 8.5 is 85000, becomes 90000 and gives 9.
    c.FFont.SetSize(static_cast<int>((d.Size.Value + TCurrency::Scale / 2) / TCurrency::Scale));
    // Built up from zero, so a style switched off in the font object also disappears from the
    // chart.
    TFontStyles style = 0;
    if (d.Bold())
        style |= fsBold;
    if (d.Italic)
        style |= fsItalic;
    if (d.Underline)
        style |= fsUnderline;
    if (d.Strikethrough)
        style |= fsStrikeOut;
    c.FFont.Style = style;
    c.FFont.Charset = d.Charset;
    // The grid size and the redraw come last, when name, size, style and character set are all in
    // place; earlier they would work with a half-changed font.
    c.SetGridFontSize();
    c.RefreshControl();
}

// --- plain chart state

void TKvTrend::Init() {
    Chart().Init();
}
std::string TKvTrend::GetHttpServer() {
    return Chart().FHTTPServ;
}
// Only stores the text: nothing is fetched or redrawn at this point.
void TKvTrend::SetHttpServer(const std::string &value) {
    Chart().FHTTPServ = value;
}
double TKvTrend::GetXValueMax() {
    return Chart().XValueMax();
}
void TKvTrend::SetXValueMax(double value) {
    Chart().SetXValueMax(value);
}
double TKvTrend::GetXValueMaxUp() {
    return Chart().XValueMaxUp();
}
void TKvTrend::SetXValueMaxUp(double value) {
    Chart().SetXValueMaxUp(value);
}
TxKvGrapType TKvTrend::GetGrapType() {
    return static_cast<TxKvGrapType>(Chart().FGrapType);
}
// The choice shrinks to multi or not multi, so a number from the host that is neither known type
// counts as not multi.
void TKvTrend::SetGrapType(TxKvGrapType value) {
    SetGrapTypeMulti(Chart(), value == TxKvGrapType::gtMulti);
}
bool TKvTrend::GetIconic() {
    return Chart().FbIconic;
}
// The leading :: is needed wherever a member and a free function share a name. Without it the name
// would find the member itself, which does not take a chart, and the call would not compile.
void TKvTrend::SetIconic(bool value) {
    ::SetIconic(Chart(), value);
}
std::string TKvTrend::GetSRC() {
    return Chart().FSrc;
}

// What a loaded definition reaches: the chart's data layer and its live binding.
static TKvDefLinks DefinitionLinks(TKvTrendChart &c) {
    // The lambda keeps a reference to the chart, so the links must not outlive it. The loaders
    // here make them as locals for a single load.
    return {c.Data.get(), [&c](bool connect) { TrendConnectRuntime(c, *c.Data, connect); }};
}

// Loads the definition that value names and reports a failure in a way that suits the host. An
// empty value never raises an error, so a host can clear SRC even if the load reports that it got
// nothing.
void TKvTrend::SetSRC(const std::string &value) {
    TKvTrendChart &c = Chart();
    auto site = GetClientSite();
    TKvDefLinks links = DefinitionLinks(c);
    bool inWeb = site && site->IsWebBrowser();
    // Copied before the load, which may already have put the new value into FSrc by the time it
    // fails.
    std::string previous = c.FSrc;
    TKvDefLoadResult result = LoadFromSrc(c, links, c.Data->FSite, inWeb, value);
    if (result.Ok || value.empty())
        return;
    // A browser page shows an empty chart for a fetch that failed; the log says why.
    if (inWeb) {
        // In a browser the method returns normally after logging: no message box holds up the
        // page, no exception reaches its script, and the previous SRC is not put back.
        KvChartLog("ee: " + result.Error);
        return;
    }
    // The chart keeps showing the last document that loaded.
    c.FSrc = previous;
    // By now FSrc holds the old value again, so a host that catches the exception and reads SRC
    // gets the document still on show. The user sees the text first, then the host receives the
    // same text.
    KvMessageBox(result.Error, "ERROR", MB_OK);
    throw std::runtime_error(result.Error);
}

// The value is kept as the host gave it, while the chart gets one of three: lowered and raised
// pass through, and anything else becomes no bevel.
void TKvTrend::SetBevelOuter(TxBevelCut value) {
    FBevelOuter = value;
    Chart().SetBevelOuter(value == TxBevelCut::bvLowered ? bvLowered : value == TxBevelCut::bvRaised ? bvRaised : bvNone);
}
void TKvTrend::SetBevelInner(TxBevelCut value) {
    FBevelInner = value;
    Chart().update();
}
// Switching this on copies the host's ambient background colour once. A host that offers none
// leaves the colour alone, and switching it off does not bring back the earlier colour.
void TKvTrend::SetParentColor(bool value) {
    FParentColor = value;
    TVariant color;
    if (value && TryGetAmbient("BackColor", color))
        ::SetBackColor(Chart(), color.AsInt32());
}
bool TKvTrend::GetLineCursorVisible() {
    return Chart().FLineCursorVisible;
}
void TKvTrend::SetLineCursorVisible(bool value) {
    Chart().SetLineCursorVisible(value);
}
std::int32_t TKvTrend::GetBackColor() {
    return Chart().FColor;
}
void TKvTrend::SetBackColor(std::int32_t value) {
    ::SetBackColor(Chart(), value);
}
std::int32_t TKvTrend::GetForeColor() {
    return Chart().FForeColor;
}
void TKvTrend::SetForeColor(std::int32_t value) {
    ::SetForeColor(Chart(), value);
}
std::int32_t TKvTrend::GetLineCursorColor() {
    return Chart().FLineCursorColor;
}
void TKvTrend::SetLineCursorColor(std::int32_t value) {
    Chart().SetLineCursorColor(value);
}
std::int32_t TKvTrend::GetLineColor() {
    return Chart().FLineColor;
}
void TKvTrend::SetLineColor(std::int32_t value) {
    ::SetLineColor(Chart(), value);
}
std::int32_t TKvTrend::GetSeriesIndex() {
    return Chart().FSeriesIndex;
}
// Selects the pen for the calls that follow, so a host sets this first and then, for example,
// reads GetSeriesZeroP, which looks up this index. Nothing is redrawn by the change itself.
void TKvTrend::SetSeriesIndex(std::int32_t value) {
    Chart().FSeriesIndex = value;
}
std::int32_t TKvTrend::GetMarginTop() {
    return Chart().FMarginTop;
}
// SetMargin knows the sides by number: 0 is top, 1 bottom, 2 left and 3 right. The four setters
// have to keep to this order.
void TKvTrend::SetMarginTop(std::int32_t value) {
    SetMargin(Chart(), 0, value);
}
std::int32_t TKvTrend::GetMarginBottom() {
    return Chart().FMarginBottom;
}
void TKvTrend::SetMarginBottom(std::int32_t value) {
    SetMargin(Chart(), 1, value);
}
std::int32_t TKvTrend::GetMarginLeft() {
    return Chart().FMarginLeft;
}
void TKvTrend::SetMarginLeft(std::int32_t value) {
    SetMargin(Chart(), 2, value);
}
std::int32_t TKvTrend::GetMarginRight() {
    return Chart().FMarginRight;
}
void TKvTrend::SetMarginRight(std::int32_t value) {
    SetMargin(Chart(), 3, value);
}

// --- the selected pen

std::string TKvTrend::GetSeriesCaption() {
    return ::GetSeriesCaption(Chart());
}
void TKvTrend::SetSeriesCaption(const std::string &value) {
    ::SetSeriesCaption(Chart(), value);
}
bool TKvTrend::GetSeriesVisible() {
    return ::GetSeriesVisible(Chart());
}
void TKvTrend::SetSeriesVisible(bool value) {
    ::SetSeriesVisible(Chart(), value);
}
std::int32_t TKvTrend::GetSeriesColor() {
    return ::GetSeriesColor(Chart());
}
void TKvTrend::SetSeriesColor(std::int32_t value) {
    ::SetSeriesColor(Chart(), value);
}
std::int32_t TKvTrend::GetSeriesSpColor() {
    return ::GetSeriesSpColor(Chart());
}
void TKvTrend::SetSeriesSpColor(std::int32_t value) {
    ::SetSeriesSpColor(Chart(), value);
}
double TKvTrend::GetSeriesHiValue() {
    return ::GetSeriesHiValue(Chart());
}
void TKvTrend::SetSeriesHiValue(double value) {
    ::SetSeriesHiValue(Chart(), value);
}
double TKvTrend::GetSeriesLoValue() {
    return ::GetSeriesLoValue(Chart());
}
void TKvTrend::SetSeriesLoValue(double value) {
    ::SetSeriesLoValue(Chart(), value);
}
double TKvTrend::GetSeriesVMax() {
    return ::GetSeriesVMax(Chart());
}
void TKvTrend::SetSeriesVMax(double value) {
    ::SetSeriesVMax(Chart(), value);
}
double TKvTrend::GetSeriesVMin() {
    return ::GetSeriesVMin(Chart());
}
void TKvTrend::SetSeriesVMin(double value) {
    ::SetSeriesVMin(Chart(), value);
}
std::string TKvTrend::GetSeriesUnit() {
    return ::GetSeriesUnit(Chart());
}
void TKvTrend::SetSeriesUnit(const std::string &value) {
    ::SetSeriesUnit(Chart(), value);
}
// The style crosses as a bare number in both directions, so the values of TxPenStyle must stay
// equal to the chart's own. Reordering either one would change the line styles hosts see, with no
// compile error.
TxPenStyle TKvTrend::GetSeriesLineStyle() {
    return static_cast<TxPenStyle>(::GetSeriesLineStyle(Chart()));
}
void TKvTrend::SetSeriesLineStyle(TxPenStyle value) {
    ::SetSeriesLineStyle(Chart(), static_cast<int>(value));
}
std::int32_t TKvTrend::GetSeriesLineWidth() {
    return ::GetSeriesLineWidth(Chart());
}
void TKvTrend::SetSeriesLineWidth(std::int32_t value) {
    ::SetSeriesLineWidth(Chart(), value);
}
std::int32_t TKvTrend::GetSeriesMarkSize() {
    return ::GetSeriesMarkSize(Chart());
}
void TKvTrend::SetSeriesMarkSize(std::int32_t value) {
    ::SetSeriesMarkSize(Chart(), value);
}
TxKvMarkerStyle TKvTrend::GetSeriesMarkType() {
    return static_cast<TxKvMarkerStyle>(::GetSeriesMarkType(Chart()));
}
void TKvTrend::SetSeriesMarkType(TxKvMarkerStyle value) {
    // Any number goes to the chart unchanged, its bar marker (7) included.
    ::SetSeriesMarkType(Chart(), static_cast<int>(value));
}

// --- time axis and value axis

std::string TKvTrend::GetTBCaption() {
    return Chart().FTBCaption;
}
void TKvTrend::SetTBCaption(const std::string &value) {
    Chart().SetTBCaption(value);
}
std::string TKvTrend::GetTBRange() {
    return Chart().FTBRange;
}
void TKvTrend::SetTBRange(const std::string &value) {
    Chart().SetTBRange(value);
}
std::string TKvTrend::GetTBVisible() {
    return Chart().FTBVisible;
}
void TKvTrend::SetTBVisible(const std::string &value) {
    Chart().SetTBVisible(value);
}
std::int32_t TKvTrend::GetTBDefault() {
    return Chart().FTBDefault;
}
void TKvTrend::SetTBDefault(std::int32_t value) {
    Chart().SetTBDefault(value);
}
double TKvTrend::GetXValueRange() {
    return Chart().XValueRange();
}
void TKvTrend::SetXValueRange(double value) {
    Chart().SetXValueRange(value);
}
TxKvXValueType TKvTrend::GetXValueType() {
    return static_cast<TxKvXValueType>(Chart().FXValueType);
}
// Only xtNum gives a numeric axis; any other number from the host becomes a time axis. The getter
// casts the chart's type straight back, so both enums must agree on their values.
void TKvTrend::SetXValueType(TxKvXValueType value) {
    Chart().SetXValueType(value == TxKvXValueType::xtNum ? xtNum : xtTime);
}
std::string TKvTrend::GetXNumFormat() {
    return Chart().FXNumFormat;
}
void TKvTrend::SetXNumFormat(const std::string &value) {
    ::SetXNumFormat(Chart(), value);
}
std::string TKvTrend::GetXTimeFormat1() {
    return Chart().FXTimeFormat1;
}
// The second argument says which of the two time formats is meant: 1 here and 2 in
// SetXTimeFormat2.
void TKvTrend::SetXTimeFormat1(const std::string &value) {
    SetXTimeFormat(Chart(), 1, value);
}
std::string TKvTrend::GetXTimeFormat2() {
    return Chart().FXTimeFormat2;
}
void TKvTrend::SetXTimeFormat2(const std::string &value) {
    SetXTimeFormat(Chart(), 2, value);
}
std::int32_t TKvTrend::GetXDivNum() {
    return Chart().FXDivNum;
}
void TKvTrend::SetXDivNum(std::int32_t value) {
    ::SetXDivNum(Chart(), value);
}
bool TKvTrend::GetVAxisVisible() {
    return Chart().FVAxisVisible;
}
void TKvTrend::SetVAxisVisible(bool value) {
    ::SetVAxisVisible(Chart(), value);
}
double TKvTrend::GetVAxisMax() {
    return Chart().FVAxisMAX;
}
void TKvTrend::SetVAxisMax(double value) {
    ::SetVAxisMax(Chart(), value);
}
double TKvTrend::GetVAxisRange() {
    return Chart().FVAxisRange;
}
void TKvTrend::SetVAxisRange(double value) {
    ::SetVAxisRange(Chart(), value);
}
std::int32_t TKvTrend::GetVAxisDivNum() {
    return Chart().FVAxisDivNum;
}
void TKvTrend::SetVAxisDivNum(std::int32_t value) {
    ::SetVAxisDivNum(Chart(), value);
}

// --- database and documents

std::string TKvTrend::GetDbDSN() {
    return Chart().FODBCDSN;
}
// Data source, user and password are only stored by their setters. None of them opens or changes a
// connection; a host does that with a separate call to ConnectDB.
void TKvTrend::SetDbDSN(const std::string &value) {
    Chart().FODBCDSN = value;
}
std::string TKvTrend::GetDbUID() {
    return Chart().FODBCUID;
}
void TKvTrend::SetDbUID(const std::string &value) {
    Chart().FODBCUID = value;
}
// The stored password never leaves the control: a host reads only whether one is set.
std::string TKvTrend::GetDbPWD() {
    return Chart().FODBCPWD.empty() ? std::string() : KvHiddenPassword;
}
// A host that saves all properties and later writes them back returns the marker it got from
// GetDbPWD. Ignoring the marker keeps the real password from being overwritten. An empty string is
// not ignored and clears the password; the marker text itself can never be set as one.
void TKvTrend::SetDbPWD(const std::string &value) {
    if (value != KvHiddenPassword)
        Chart().FODBCPWD = value;
}
bool TKvTrend::GetStopDraw() {
    return Chart().FStopDraw;
}
void TKvTrend::SetStopDraw(bool value) {
    Chart().SetStopDraw(value);
}
bool TKvTrend::ConnectDB() {
    return TrendConnectDB(Chart(), *Chart().Data);
}
bool TKvTrend::SelectCOL() {
    return TrendSelectCOL(Chart(), *Chart().Data);
}
// True tells the host that the call came back, not what came of it, since TrendSetDef's outcome is
// not passed on.
bool TKvTrend::SetDef() {
    TrendSetDef(Chart(), *Chart().Data);
    return true;
}
bool TKvTrend::Connected() {
    return Chart().Data->IsConnectDB();
}
bool TKvTrend::LoadFromFile(const std::string &filename) {
    TKvDefLinks links = DefinitionLinks(Chart());
    TKvDefLoadResult result = ::LoadFromFile(Chart(), links, filename);
    // The host learns only false; the user is told what was wrong with the file.
    if (!result.Ok)
        KvMessageBox(result.Error, "ERROR", MB_OK | MB_ICONERROR);
    return result.Ok;
}
// Uses the same links as LoadFromFile, but a failure comes back as false alone, with no message
// box, so the host has to tell the user if that is wanted.
bool TKvTrend::LoadFromText(const std::string &str) {
    TKvDefLinks links = DefinitionLinks(Chart());
    return ::LoadFromText(Chart(), links, str).Ok;
}
bool TKvTrend::SaveToFile(const std::string &filename) {
    // Saving needs the data layer but has no reason to switch the live binding, so the connect
    // callback is left empty. The loading methods fill it in through DefinitionLinks.
    TKvDefLinks links{Chart().Data.get(), {}};
    // A page's definition belongs to its web server: it is posted there, and the host is told
    // that no file was written.
    if (Chart().FbInWeb) {
        SaveToWeb(Chart(), links, Chart().Data->FSite, filename);
        return false;
    }
    return ::SaveToFile(Chart(), links, filename);
}
std::string TKvTrend::SaveToText() {
    TKvDefLinks links{Chart().Data.get(), {}};
    return ::SaveToText(Chart(), links);
}
// The pen is named by se, so SeriesIndex plays no part here. The last two arguments of AddXYDate
// are ones the host cannot supply, and they are passed as 0 and null.
void TKvTrend::AddXY(std::int32_t se, double x, double y) {
    AddXYDate(Chart(), se, x, y, 0, nullptr);
}
void TKvTrend::ClearSeries(std::int32_t se) {
    ::ClearSeries(Chart(), se);
}
void TKvTrend::SetTimeButton() {
    Chart().SetTimeButton();
}

// --- standard members

double TKvTrend::GetLineCursorPos() {
    return Chart().FLineCursorPos;
}
void TKvTrend::SetLineCursorPos(double value) {
    Chart().SetLineCursorPos(value);
}

// --- second generation

void TKvTrend::LoadCSV(const std::string &path) {
    ::LoadCSV(*Chart().Data, path);
}
void TKvTrend::SetSeriesControlLine(std::int32_t idx, double value) {
    SetSeriesControlLineValue(Chart(), idx, value);
}
void TKvTrend::SetSeriesControlLineEnabled(std::int32_t idx, bool enable) {
    ::SetSeriesControlLineEnabled(Chart(), idx, enable);
}
double TKvTrend::GetControlLine(std::int32_t idx) {
    return GetSeriesControlLineValue(Chart(), idx);
}
// True is 1 here, while SelectRTCol answers -1. Scripts may compare with the exact number, so
// neither should be changed to match the other.
std::int32_t TKvTrend::GetControlLineEnabled(std::int32_t idx) {
    return GetSeriesControlLineEnabled(Chart(), idx) ? 1 : 0;
}
void TKvTrend::SaveCSV(const std::string &path) {
    ::SaveCSV(*Chart().Data, path);
}
void TKvTrend::SetSeriesZeroP(std::int32_t zeroP) {
    ::SetSeriesZeroP(Chart(), zeroP);
}
std::int32_t TKvTrend::GetSeriesZeroP() {
    return Chart().GetSeriesZeroP(Chart().FSeriesIndex);
}
// The answer comes in two parts: the command layer's return number, and dblVal, which is passed by
// reference for that layer to fill.
std::int32_t TKvTrend::GetDegitalTrendValue(std::int32_t x, std::int32_t y, double &dblVal) {
    return Chart().Commands->GetDegitalTrendValue(x, y, dblVal);
}
std::int32_t TKvTrend::GetSelectRow() {
    return Chart().Commands->GetSelectRow();
}
void TKvTrend::SetSelectRow(std::int32_t row) {
    Chart().Commands->SetSelectRow(row);
}
void TKvTrend::ConnectKorvane(bool connect) {
    TrendConnectRuntime(Chart(), *Chart().Data, connect);
}
// Success is -1, the value COM uses for a true Boolean, and failure is 0.
std::int32_t TKvTrend::SelectRTCol() {
    return TrendSelectRTCol(Chart(), *Chart().Data) ? -1 : 0;
}
std::int32_t TKvTrend::GetGrapColor() {
    return Chart().FBkColors[0];
}
void TKvTrend::SetGrapColor(std::int32_t value) {
    ::SetGrapColor(Chart(), value);
}

// A null object is ignored, so a host cannot remove the present site with this call.
void TKvTrend::SetClientSite2(TAutoPtr<TAutoObject> site) {
    if (site)
        HandOverClientSite(site, "SetClientSite2");
}

// A button appears only if the host asks for it and its own flag allows it. With fbCSVSave set and
// fbCSVLoad clear, a call with 1 shows the save button and keeps the load button hidden; a call
// with 0 hides all three.
void TKvTrend::ShowCSVButton(std::int32_t visible) {
    TKvChart &c = Chart();
    // The wish is stored even if no button has been made yet; the null tests that follow let the
    // call come that early.
    c.fbEtcButton = visible != 0;
    if (c.fSaveCSV)
        c.fSaveCSV->setVisible(visible != 0 && c.fbCSVSave);
    if (c.fLoadCsv)
        c.fLoadCsv->setVisible(visible != 0 && c.fbCSVLoad);
    if (c.fCopyBMP)
        c.fCopyBMP->setVisible(visible != 0 && c.fBBitmap);
}

// The number is a set of bits: 1 turns on fbDrawUT and 2 turns on fbDrawDT. So 3 draws both, 2
// only the second and 0 neither; higher bits are ignored. Both flags are rewritten each time, so a
// host must pass the full wanted state.
void TKvTrend::SetTimeVisible(std::int32_t bits) {
    TKvChart &c = Chart();
    c.fbDrawUT = (bits & 1) != 0;
    c.fbDrawDT = (bits & 2) != 0;
    c.RefreshControl();
}
void TKvTrend::SetGrapTitle(const std::string &title) {
    Chart().FstrCaption = title;
    Chart().RefreshControl();
}
void TKvTrend::SetGridColor(std::int32_t) {}

// The argument says whether to show, despite the method's name: 0 hides the panel and any other
// number shows it. The splitter follows the panel, so it is not left behind with nothing to
// divide.
void TKvTrend::HideDegitalTrend(std::int32_t show) {
    TKvChart &c = Chart();
    if (c.FRight)
        c.FRight->setVisible(show != 0);
    if (c.m_Split)
        c.m_Split->setVisible(show != 0);
    // Changing visibility alone does not move the neighbours, so the aligned parts are laid out
    // again to fill or give back the space.
    ArrangeAligned(&c);
}
// As in HideDegitalTrend, 0 hides and any other number shows. Here it affects just the button, and
// a chart without one ignores the call.
void TKvTrend::HideControl(std::int32_t show) {
    if (Chart().FHideBtn)
        Chart().FHideBtn->setVisible(show != 0);
}
std::string TKvTrend::GetGrapTitle() {
    return Chart().FstrCaption;
}
// The redraw follows at once, so data already in the chart is shown with the new interval without
// waiting for more to arrive.
void TKvTrend::SetNLInterval(std::int32_t seconds) {
    Chart().FInvalidInterval = seconds;
    Chart().RefreshControl();
}
std::int32_t TKvTrend::GetNLInterval() {
    return Chart().FInvalidInterval;
}
// Does more than the chart's own RefreshControl, which the setters here use: it also repaints the
// two panels, where they exist, and refreshes the plot first. For the panels, update() only queues
// a repaint, so they change once the event loop runs again.
void TKvTrend::RefreshControl() {
    TKvChart &c = Chart();
    if (c.FPanelB)
        c.FPanelB->update();
    if (c.FRight)
        c.FRight->update();
    c.RefreshPlot();
    c.RefreshControl();
}
// The argument works against the method's name: 0 allows the line properties and any other number
// forbids them.
void TKvTrend::EnableLineProperty(std::int32_t forbid) {
    Chart().fbLineAttr = forbid == 0;
}
void TKvTrend::Config00(std::int32_t mode, std::int32_t param) {
    Chart().Commands->Config(mode, param);
}
// The text is handed on unparsed, so a string that is no number is dealt with by the chart's
// function and not here. SetSeriesControlLine is the numeric counterpart.
void TKvTrend::SetSeriesControlLineStr(std::int32_t idx, const std::string &value) {
    SetSeriesControlLineValueStr(Chart(), idx, value);
}
std::string TKvTrend::GetControlLineStr(std::int32_t idx) {
    return GetSeriesControlLineValueStr(Chart(), idx);
}
