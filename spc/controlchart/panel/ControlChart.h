// TControlChart: the control chart form. It derives the statistics and the painting, lays the
// page out into its bitmap, holds the settings that the settings document carries, adds
// subgroups and reads and writes its settings document. The host panel embeds it.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "spc/controlchart/calc/SpcRowTable.h"
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TAbstractSQL;
class TBalloonControl;
struct TEventDataRec;
class TKWavePlayer;
class TPaintBox;
class TWaveOut;
class TPanel;
class TFormPanel;
class TPFormat;
class TWebLink;

class TControlChart : public TForm, public TControlChartPaint {
public:
    explicit TControlChart(QWidget *owner = nullptr);
    ~TControlChart() override;

    // Document.
    int32_t FVerNo = KParamVersion;
    TFormPanel *FFormPanel = nullptr;
    // Style and width of the standard lines 1..7 (their colour is KikakuArrayLStyle).
    TOneBased<TGrapLineStyles, KFreeLineCount> FXKikakuPen{}, FRKikakuPen{}, FSKikakuPen{};
    std::string FHtmlURL;
    bool FbToolbarVisible = true;
    bool FCSVConnect = false, FDBConnect = false;
    std::string FCSVFileName;
    TCSVFormat FCSVForm;
    int32_t FaccCnt = 0;
    std::vector<std::string> FList1; // table names
    bool FbHData = false;
    bool FbDrowButtons = true;
    TOneBased<std::string, KDataNameCount> FDataName{};
    TOneBased<TScaleType, KTimeScaleCount> FSCType{};
    THistoPoint FHpoint;
    TControlValHistory FXrec, FRrec, FSrec;
    THistoGrapStyle FHGP;
    bool FbOutDataDiv = false;
    THistoSampling FHSS;
    TOneBased<TFreeLine, KHistoFreeLineCount> FHFreeLine{};
    TAlarmOutPut mAlarmOutPut;
    TAlarmEventDB mAlEvDB;
    TKvStatiParams FKvStati;
    std::array<double, 12> FKvStatiVal{}; // live statistics values, four per chart
    int32_t FDInterval = 0;               // seconds
    bool FbConnectKv = false;
    TOneBased<std::string, KKvTagCount> FKvTags{};
    TOneBased<int32_t, KKvTagCount> FKvTagIDs{};
    int32_t FSyncID = -1; // the subscription; -1 for none
    std::unique_ptr<TWebLink> FWebID; // the live session's link in a browser page
    // Value slots of the subscription: 1..100 the data tags, 101..112 the control-value tags (P,
    // CL, UCL, LCL of X, R, S), 113 and 114 the alarm outputs; slot 0 the trigger's last value.
    // KMissingFill: nothing received; KTextSlot: the tag delivered text (FTextData).
    static constexpr size_t KLiveSlots = 115;
    static constexpr double KTextSlot = -3e300;
    std::array<double, KLiveSlots> FRData{};
    std::array<std::string, KLiveSlots> FTextData{};
    std::string FLotData;
    bool FKvValChange = false;
    std::mutex FTagLock; // the slots, texts and lot between the library's thread and the form
    int32_t Fsdtagidx = 0;
    std::string Ftagtyp;
    int32_t FReadtype = 0;
    int32_t FKvUID = 3;
    std::string FKvPWD;

    // The row cache: the subgroups of the last load or add; null before any.
    std::unique_ptr<TSpcRowTable> FbDB;
    bool FbDataChanged = false;

    // Alarm state: the previous rules, their open alarm-log rows and lot, and the sound repeats.
    int32_t m_rule1 = 0, m_rule2 = 0;
    double m_id1 = 0, m_id2 = 0;
    std::string m_Lot;
    int32_t FxSoundrule_id = 0, FxSoundDelay = 0, FrsSoundrule_id = 0, FrsSoundDelay = 0;
    std::unique_ptr<TKWavePlayer> FSound;
    std::shared_ptr<TWaveOut> FSoundOut; // the machine's output when null; tests set a silent one

    // Operator events: their comment and remark texts, indexed by eCmt and subCmt of FEventData.
    std::vector<std::string> FeCmtList, FsubCmtList;
    double FEventPos = 0; // x of the last click in a chart as a fraction of the X chart's width

    TTimer FTimer, RefTimer, DBSavePeriodTimer;
    static constexpr int KLogPurgeInterval = 3 * 3600 * 1000; // ms between purges of old log rows
    TPaintBox *PaintBox1 = nullptr;
    TPanel *ButtonPanel = nullptr; // the toolbar
    int DataGridWidth = 0;         // width of the value grid
    TBalloonControl *BalloonControl1 = nullptr; // the readout over the paint box

    // Asks for data source, user and password; false when cancelled. Tests replace it.
    std::function<bool(std::string &dsn, std::string &user, std::string &password)> DBParams;

    void Init();
    void ReSize();
    void FStyle() override;
    void SPCsize() override;
    void SPCpaint(const TRect &r, const std::string &name);
    // The frames of the X chart, the second chart and the small histogram in a W x H bitmap.
    struct TChartFrames {
        TRect X, Second, Histogram;
    };
    TChartFrames ChartFrames(int W, int H) const;
    // Rebuilds the plotted subgroups of the window from the row cache, then the statistics.
    void XRangeChange() override;
    // Rebuilds the row cache from an input table: rows with one key in a row make a subgroup.
    void VozoFeeder(const TSpcRowTable &DB);

    // Settings document.
    void WriteParam(const std::string &path);
    // shown: how messages name the document (the address it was fetched from); the path by default.
    void ReadParam(const std::string &path, const std::string &shown = {});

    // Subgroups: Data holds the values separated by commas; rule1/rule2 receive the codes.
    void AddDataRuleCheck(TDateTime dt, const std::string &Data, int32_t &rule1, int32_t &rule2);
    void AddData(TDateTime dt, const std::string &Data, int32_t &rule1, int32_t &rule2);
    void ClearData();
    void LoadCSV(const std::string &path);
    void DBConnect();
    void LoadDB();
    void SQLSet(const std::string &sql);
    std::string SQLGet() const { return FDBP.sql; }
    // The event entry: the event dialog for the subgroup or time at FEventPos; on OK the event is
    // stored and drawn.
    void InputEventExecute();
    // Stores one event (its time only with btime); Data.idx becomes the new row's ID.
    void InsertEventLog(TEventDataRec &Data, bool btime);
    // Purges the alarm and event rows older than their retention days (none in a browser page).
    void DBSavePeriodTimerTimer();
    // The window ends at now; the database or the CSV file is read again.
    void NowTimeSet();
    bool CheckAlarmVisible();
    bool ChangeAlarmVisible(bool visible);
    bool ConnectKorvane(bool b);
    bool CheckKv() const { return FbConnectKv; }
    bool SubscribeTags();
    bool InitKorCoreApi();
    void CloseKorCoreApi();
    // The core API's value callback: fills slots on the library's thread, samples on the form's.
    static void OnTagValues(void *context, int32_t value, int32_t count, const void *entries);
    // The web link's callback: packets with values go on to OnTagValues.
    static void WebTagCallback(void *context, int32_t a, int32_t count, const void *entries);
    // One sampling step (FTimer's).
    void FOnTimer();
    // Applies live control values to chart Stati (1 X, 2 R, 3 S) when SType's condition holds.
    void Gfnc2(int SType, int idx, double lcl, double ucl, double cl, int Stati);
    void ControlLineSet(int Stati, double lcl, double ucl, double cl);
    void SetRefTimer();
    void VisibleButtonList(bool visible);
    void GraphNum(int Num);
    // The time window: dt at the right edge (Flg) or at the left edge; its edges as text.
    void DateTimeSet(TDateTime dt, bool Flg);
    std::string DateTimeGet() const;
    // "count,seconds,...": that many time-scale entries, the first selected.
    void TimeScaleChange(const std::string &Scales);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The CSV file's text: from the page's server in a browser, else the file (a relative path
    // also next to the settings document). path becomes the address or file that was tried.
    bool ReadCSVText(std::string &path, std::string &text);
    // The data query's connection; null after a message (or for no data source).
    std::unique_ptr<TAbstractSQL> OpenDataConnection();
    bool AnyLiveControlValues() const;
    void RemoveSubscription();
    void LiveControlValues();
    bool WriteTagValue(int32_t id, double value, int32_t uid, const std::string &pwd);
    void AlarmSound(int32_t rule1, int32_t rule2);
    void AlarmLog(int32_t rule1, int32_t rule2);
    void Capture(TPFormat &pf);
    void Apply(const TPFormat &pf);
    void ApplyDocumentSource(const TPFormat &pf);
    void RebuildWindow();
};
