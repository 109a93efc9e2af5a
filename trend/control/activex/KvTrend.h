// TKvTrend: the trend chart as an ActiveX-style control (class KvTrend, interface IKvTrend,
// events IKvTrendEvents). It owns one chart with its history and definition layers; every
// member forwards to the chart, and the chart's two events go to the host's sinks.
#pragma once

#include "platform/com/FormControl.h"
#include "trend/control/activex/KvTrendTypes.h"
#include "trend/control/chart/KvChart.h"

#include <memory>
#include <string>

class TKvChartData;
class TKvTrendCommands;

// The chart a control hosts, with the layers that live and die with it.
class TKvTrendChart : public TKvChart {
    Q_OBJECT
public:
    TKvTrendChart();
    ~TKvTrendChart() override;
    std::unique_ptr<TKvChartData> Data;
    std::unique_ptr<TKvTrendCommands> Commands;

protected:
    // A container that renders the control without showing it sends no resize: the paint
    // lays the chart out for the size it has.
    void paintEvent(QPaintEvent *event) override;

private:
    QSize FLaidOut;
};

// What DbPWD answers when a password is stored; putting it back keeps the stored password.
inline constexpr const char *KvHiddenPassword = "********";

class TKvTrend : public TFormControl {
public:
    TKvTrend();
    ~TKvTrend() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(800, 500); }

    TKvTrendChart &Chart();
    // The site handed in by SetClientSite2, else the container's own.
    std::shared_ptr<TClientSite> GetClientSite() const { return Site(); }

protected:
    QWidget *CreateControlWidget() override;
    // Calls the in-place hook of the chart created last (picture buttons inside MDI hosts).
    void InPlaceActivated() override;
    QWidget *FormWidget() override { return &Chart(); }
    void FontChanged() override;
    std::string GetSRC() override;
    void SetSRC(const std::string &value) override;

private:
    // --- plain chart state
    void Init();
    std::string GetHttpServer();
    void SetHttpServer(const std::string &value);
    double GetXValueMax();
    void SetXValueMax(double value);
    double GetXValueMaxUp();
    void SetXValueMaxUp(double value);
    TxKvGrapType GetGrapType();
    void SetGrapType(TxKvGrapType value);
    bool GetIconic();
    void SetIconic(bool value);
    TxBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TxBevelCut value);
    TxBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TxBevelCut value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    bool GetLineCursorVisible();
    void SetLineCursorVisible(bool value);
    std::int32_t GetBackColor();
    void SetBackColor(std::int32_t value);
    std::int32_t GetForeColor();
    void SetForeColor(std::int32_t value);
    std::int32_t GetLineCursorColor();
    void SetLineCursorColor(std::int32_t value);
    std::int32_t GetLineColor();
    void SetLineColor(std::int32_t value);
    std::int32_t GetSeriesIndex();
    void SetSeriesIndex(std::int32_t value);
    std::int32_t GetMarginTop();
    void SetMarginTop(std::int32_t value);
    std::int32_t GetMarginBottom();
    void SetMarginBottom(std::int32_t value);
    std::int32_t GetMarginLeft();
    void SetMarginLeft(std::int32_t value);
    std::int32_t GetMarginRight();
    void SetMarginRight(std::int32_t value);

    // --- the selected pen
    std::string GetSeriesCaption();
    void SetSeriesCaption(const std::string &value);
    bool GetSeriesVisible();
    void SetSeriesVisible(bool value);
    std::int32_t GetSeriesColor();
    void SetSeriesColor(std::int32_t value);
    std::int32_t GetSeriesSpColor();
    void SetSeriesSpColor(std::int32_t value);
    double GetSeriesHiValue();
    void SetSeriesHiValue(double value);
    double GetSeriesLoValue();
    void SetSeriesLoValue(double value);
    double GetSeriesVMax();
    void SetSeriesVMax(double value);
    double GetSeriesVMin();
    void SetSeriesVMin(double value);
    std::string GetSeriesUnit();
    void SetSeriesUnit(const std::string &value);
    TxPenStyle GetSeriesLineStyle();
    void SetSeriesLineStyle(TxPenStyle value);
    std::int32_t GetSeriesLineWidth();
    void SetSeriesLineWidth(std::int32_t value);
    std::int32_t GetSeriesMarkSize();
    void SetSeriesMarkSize(std::int32_t value);
    TxKvMarkerStyle GetSeriesMarkType();
    void SetSeriesMarkType(TxKvMarkerStyle value);

    // --- time axis and value axis
    std::string GetTBCaption();
    void SetTBCaption(const std::string &value);
    std::string GetTBRange();
    void SetTBRange(const std::string &value);
    std::string GetTBVisible();
    void SetTBVisible(const std::string &value);
    std::int32_t GetTBDefault();
    void SetTBDefault(std::int32_t value);
    double GetXValueRange();
    void SetXValueRange(double value);
    TxKvXValueType GetXValueType();
    void SetXValueType(TxKvXValueType value);
    std::string GetXNumFormat();
    void SetXNumFormat(const std::string &value);
    std::string GetXTimeFormat1();
    void SetXTimeFormat1(const std::string &value);
    std::string GetXTimeFormat2();
    void SetXTimeFormat2(const std::string &value);
    std::int32_t GetXDivNum();
    void SetXDivNum(std::int32_t value);
    bool GetVAxisVisible();
    void SetVAxisVisible(bool value);
    double GetVAxisMax();
    void SetVAxisMax(double value);
    double GetVAxisRange();
    void SetVAxisRange(double value);
    std::int32_t GetVAxisDivNum();
    void SetVAxisDivNum(std::int32_t value);

    // --- database and documents
    std::string GetDbDSN();
    void SetDbDSN(const std::string &value);
    std::string GetDbUID();
    void SetDbUID(const std::string &value);
    std::string GetDbPWD();
    void SetDbPWD(const std::string &value);
    bool GetStopDraw();
    void SetStopDraw(bool value);
    bool ConnectDB();
    bool SelectCOL();
    bool SetDef();
    bool Connected();
    bool LoadFromFile(const std::string &filename);
    bool LoadFromText(const std::string &str);
    bool SaveToFile(const std::string &filename);
    std::string SaveToText();
    void AddXY(std::int32_t se, double x, double y);
    void ClearSeries(std::int32_t se);
    void SetTimeButton();

    // --- standard members of every control the trend numbers its own way
    std::int16_t GetCursor() const { return FCursor; }
    void SetCursor(std::int16_t value) { FCursor = value; }
    double GetLineCursorPos();
    void SetLineCursorPos(double value);

    // --- members of the second generation
    void LoadCSV(const std::string &path);
    void SetSeriesControlLine(std::int32_t idx, double value);
    void SetSeriesControlLineEnabled(std::int32_t idx, bool enable);
    double GetControlLine(std::int32_t idx);
    std::int32_t GetControlLineEnabled(std::int32_t idx);
    void SaveCSV(const std::string &path);
    void SetSeriesZeroP(std::int32_t zeroP);
    std::int32_t GetSeriesZeroP();
    std::int32_t GetDegitalTrendValue(std::int32_t x, std::int32_t y, double &dblVal);
    std::int32_t GetSelectRow();
    void SetSelectRow(std::int32_t row);
    void ConnectKorvane(bool connect);
    std::int32_t SelectRTCol();
    std::int32_t GetGrapColor();
    void SetGrapColor(std::int32_t value);
    void SetClientSite2(TAutoPtr<TAutoObject> site);
    void ShowCSVButton(std::int32_t visible);
    void SetTimeVisible(std::int32_t bits);
    void SetGrapTitle(const std::string &title);
    void SetGridColor(std::int32_t color);
    void HideDegitalTrend(std::int32_t show);
    void HideControl(std::int32_t show);
    std::string GetGrapTitle();
    void SetNLInterval(std::int32_t seconds);
    std::int32_t GetNLInterval();
    void RefreshControl();
    void EnableLineProperty(std::int32_t forbid);
    void Config00(std::int32_t mode, std::int32_t param);
    void SetSeriesControlLineStr(std::int32_t idx, const std::string &value);
    std::string GetControlLineStr(std::int32_t idx);

    void FireSetData(TDateTime fromDate, TDateTime toDate);
    void FireLineCursor(double pos, TDateTime fromDate, TDateTime toDate);

    TxBevelCut FBevelOuter = TxBevelCut::bvRaised;
    TxBevelCut FBevelInner = TxBevelCut::bvNone;
    bool FParentColor = false;
    std::int16_t FCursor = 0;
};
