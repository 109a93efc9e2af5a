// TControlChart: the control chart form. It derives the statistics and the painting, lays the
// page out into its bitmap, holds the settings that the settings document carries, adds
// subgroups and reads and writes its settings document. The host panel embeds it.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "spc/controlchart/calc/SpcRowTable.h"
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "platform/ui/Menus.h"
#include "spc/controlchart/panel/ChartDialogs.h"
#include "spc/controlchart/panel/ChartFormTypes.h"
#include "spc/charts/common/SpreadsheetSink.h"

#include <algorithm>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TAbstractSQL;
class TBalloonControl;
class QSplitter;
class TStringGrid;
struct TEventDataRec;
class TKWavePlayer;
class TLineParamsDlg;
class TPaintBox;
class TSpeedButton;
class TSpinEdit;
class TButton;
class TGroupBox;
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
    std::string FHtmlURL;
    bool FbToolbarVisible = true;
    bool FCSVConnect = false, FDBConnect = false;
    std::string FCSVFileName;
    TCSVFormat FCSVForm;
    int32_t FaccCnt = 0;
    // The database dialog's data, filter and accessory columns between dialogs; FList1 is what
    // the settings document keeps as its table names.
    std::vector<std::string> FList1, FList2, FList3;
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
    // The clock of events marked on the lot axis and of the event log's IDs, which count per year.
    std::function<TDateTime()> FNow = [] { return Now(); };
    TKvStatiParams FKvStati;
    std::array<double, 12> FKvStatiVal{}; // live statistics values, four per chart
    int32_t FDInterval = 0;               // seconds
    bool FbConnectKv = false;
    TOneBased<std::string, KKvTagCount> FKvTags{};
    TOneBased<int32_t, KKvTagCount> FKvTagIDs{};
    int32_t FSyncID = -1; // the subscription; -1 for none
    bool FWaitingFirstSample = false;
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
    // An event's comment and remark, empty for an index outside the lists.
    std::string EventCmt(const TEventRec &e) const;
    std::string EventSubCmt(const TEventRec &e) const;
    // Appends an event's texts to the lists and points the event at them.
    void SetEventTexts(TEventRec &e, const std::string &cmt, const std::string &subcmt);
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
    // Diagnostic trace: ss becomes one more line of SPC.LOG in the user's own folder when that
    // file exists; it is never created.
    void AppendLog(const std::string &ss);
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
    // Rewrites the event row Data.idx.
    void UpdateEventLog(const TEventDataRec &Data, bool btime);
    // Mouse-up on the chart picture: point pick, event mark, sampling range, end of a drag zoom.
    void DatePos(int X, int Y);
    // The picture's context menu: "イベント入力", "管理点非表示", "マーカ色変更"; it pops up on a
    // right click only while DatePos left it attached.
    TPopupMenu PopupMenu1;
    bool FPopupAttached = false;
    // "マーカ色変更" asks for the colour in the colour dialog.
    bool ChooseMarkColor(TColor &colour) override;
    // Reloads the events of the window from the event table.
    void LoadEventLog() override;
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
    // A live subscription whose first subgroup has not come yet; OnFirstSample is called once it
    // has, or when the subscription ends before it.
    bool WaitingForFirstSample() const { return FWaitingFirstSample; }
    std::function<void()> OnFirstSample;
    // Applies live control values to chart Stati (1 X, 2 R, 3 S) when SType's condition holds.
    void Gfnc2(int SType, int idx, double lcl, double ucl, double cl, int Stati);
    void ControlLineSet(int Stati, double lcl, double ucl, double cl);
    // Follow the present: RefTimer from FScale.Interval (seconds), "現時点" its toggle.
    void SetRefTimer();
    void RefTimerTimer();
    void SpeedButton9Click();
    // The toolbar.
    void GrapChange();
    void Button1Click();  // next time span
    void Button2Click();  // previous time span
    void Button10Click(); // "<<"
    void Button11Click(); // "<"
    void Button12Click(); // ">"
    void Button13Click(); // ">>"
    void Button7Click();  // "時刻指定"
    // "ライン表示設定": the line settings, or on the histogram page the histogram settings.
    void Button6Click();
    // "一覧": the samples the histogram left out.
    void HistoOutData();
    void SpEdLotCountChange();
    void ShowToolbarState();
    std::string NTS; // the right edge after paging to the present
    TSpeedButton *SpeedButton9 = nullptr;
    TSpinEdit *SpEdLotCount = nullptr;
    TButton *Button1 = nullptr, *Button2 = nullptr, *Button6 = nullptr, *Button7 = nullptr, *FOutListButton = nullptr;
    std::vector<TButton *> FChartViewButtons; // paging and "オートスケール": chart views only
    std::vector<TSpeedButton *> FViewButtons;
    void VisibleButtonList(bool visible);
    // Selects view Num (the toolbar's pages); views the subgroup size does not allow fall back.
    void GraphNum(int Num);
    // The page of a view without the subgroup-size checks.
    void SelectView(int Num);
    // The view buttons' groups; the second chart's caption (R, s or Rs) says which one is kept.
    TGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    // The time window: dt at the right edge (Flg) or at the left edge; its edges as text.
    void DateTimeSet(TDateTime dt, bool Flg);
    std::string DateTimeGet() const;
    // "selected,seconds,...": the ten time spans (missing ones 0 seconds) and the one in use.
    void TimeScaleChange(const std::string &Scales);

    // Line settings. Sentinels -1 (colour, style, width, value) and "-1" (name) keep a setting.
    void ControlLineSet(bool Flag, double cl, double ucl, double lcl, int GCode);
    void ControlLineGet(int GCode, bool &Flag, double &cl, double &ucl, double &lcl) const;
    void ControlLinesSt(int GNum, int LNum, bool Flg, int color, int Style, int Width);
    void ControlLinesCmtSet(int Num, int GCode, bool ValFlg);
    void XFreeLinesSet(int Num, bool Flg, const std::string &Name, double Val, int color, int Style, int Width);
    void RFreeLinesSet(int Num, bool Flg, const std::string &Name, double Val, int color, int Style, int Width);
    void SFreeLinesSet(int Num, bool Flg, const std::string &Name, double Val, int color, int Style, int Width);
    void XFreeLinesCmtSet(int Num, bool TitleFlg, bool ValFlg);
    void RFreeLinesCmtSet(int Num, bool TitleFlg, bool ValFlg);
    void SFreeLinesCmtSet(int Num, bool TitleFlg, bool ValFlg);
    void HFreeLinesSet(int Num, bool Flg, const std::string &Name, double Val, int color, int Style, int Width);
    void HControlLineSet(int Num, bool Flg, double Val, int color, int Style, int Width);
    void HOutLinesSet(bool Flg, double UVal, double LVal);
    void HControlLineUse(int idx, bool Flg);
    void HOutLineUse(int idx, bool Flg);
    void TitleName(const std::string &str);
    void UnitName(const std::string &Name);
    void KeyChange(const std::string &Key);
    void CSVDataCols(int StCol, int FnCol);
    void YScaleChange(double min, double max);
    void ButtonVisible(bool Flg);
    void DataVisible(bool Flg);
    // The form colour, taken by the toolbar and the panel around the chart and its data list.
    void SetFormColor(TColor color);
    void SetDataList(bool b);
    void SetChartDPoint(int point);
    void SetHDPoint(int point);
    void DateTimeDlg();
    void SpeedButton8Click();
    bool FBVisible = true; // the corner button may show
    TSpeedButton *SpeedButton8 = nullptr;
    // What the time dialog edits: the time and whether it is the window's end.
    TDateTime FTimeDlgTime = 0;
    bool FTimeDlgEnd = true;
    // Mouse-up on the value grid: a click on a data row's name renames that column.
    void DataNameSet(int X, int Y);
    // One cell of the value grid: rows 1 and 2 bold, fixed cells centred, values right-aligned.
    void String1Grid1DrawCell(int ACol, int ARow, TRect Rect);
    std::string FDataNameDlgText; // what the name dialog edits

    // Accessors of single settings and results.
    double GetControlLine(int GCode, int AType) const;
    void SetControlLine(int GCode, int AType, double Value);
    double GetCpVal() const { return FHGP.Cp; }
    void SetCpVal(double Value) { FHGP.Cp = Value; }
    double GetCpkVal() const { return FHGP.Cpk; }
    void SetCpkVal(double Value) { FHGP.Cpk = Value; }
    int GetCtrlLineCSV(int GCode, int LineNo) const;
    void SetCtrlLineCSV(int GCode, int LineNo, int ColNo);
    int GetCtrlLineCSVAxisCol() const;
    void SetCtrlLineCSVAxisCol(int col);
    bool GetCtrlLineCSVbTitle() const { return FCSVStati.bTitle; }
    void SetCtrlLineCSVbTitle(bool b) { FCSVStati.bTitle = b; }
    std::string GetCtrlLineCSVFile() const { return FCSVStati.CSVFile; }
    void SetCtrlLineCSVFile(const std::string &csv) { FCSVStati.CSVFile = csv; }
    int GetCtrlLineType() const { return FCtrlLineType; }
    void SetCtrlLineType(int Value) { FCtrlLineType = Value; }
    bool GetLotFontRev() const { return FScale.bLotFontReverse; }
    void SetLotFontRev(bool b) { FScale.bLotFontReverse = b; }
    bool GetLotThin() const { return FScale.bLotThin; }
    void SetLotThin(bool b) { FScale.bLotThin = b; }
    int GetLotThinCnt() const { return FScale.LotThinCnt; }
    void SetLotThinCnt(int Cnt) { FScale.LotThinCnt = Cnt; }
    bool GetLotXValueVisible() const { return FScale.bXValueVisible != 0; }
    void SetLotXValueVisible(bool b) { FScale.bXValueVisible = b ? 1 : 0; }
    int GetLotXValueHeight() const { return FScale.XValueHeight; }
    void SetLotXValueHeight(int Value) { FScale.XValueHeight = std::clamp(Value, 0, 100); }
    int GetLotXValueAlign() const { return FScale.XValueAlign; }
    void SetLotXValueAlign(int Value) { FScale.XValueAlign = Value; }
    bool GetLineDeficit() const { return FScale.bLineDeficit; }
    void SetLineDeficit(bool b) { FScale.bLineDeficit = b; }
    int GetMarkerColor(int GCode) const;
    void SetMarkerColor(int GCode, int color);
    void GetLinesStyle(int GraphNo, int LineNo, int &LineWidth, int &LineColor, int &MarkSize, int &MarkColor) const;
    void SetLinesStyle(int GraphNo, int LineNo, int LineWidth, int LineColor, int MarkSize, int MarkColor);
    bool GetAutoScale() const { return FAutoScale; }
    void SetAutoScale(bool b);
    int GetVisibleGraphType() const { return FVisibleGrap; }
    int GetCalcType() const { return FCalcType; }
    void SetCalcType(int Value) { FCalcType = Value; }
    void SetOutCatVal(int Flag, bool bUse, double Value);
    void GetOutCatVal(int Flag, bool &bUse, double &Value) const;
    int GetEventCount() const { return FEventData.Count(); }
    int GetChartDataCount() const { return FChartData.Count(); }
    int GetAlarmCount(int GCode) const;
    void GetChartData(int GCode, int Index, std::string &Name, double &Data) const;
    void GetEventData(int EvIndex, std::string &DateTime, int &etype, std::string &Cmt, std::string &SubCmt,
                      std::string &str) const;
    void GetDBControlVisible(int GraphNo, int LineNo, bool &Visible) const;
    void SetDBControlVisible(int GraphNo, int LineNo, bool Visible);
    // The start of a drag zoom on the histogram page.
    void PaintBox1MouseDown(bool leftButton, int X, int Y);
    TRect FDragZoomPT{};
    int FDragZoomStatus = 0;

    // Rule alarms.
    std::vector<TAlarmStruct> FXAlarm, FSAlarm; // the histories of the last LoadAlarm
    std::vector<TEventSt> FAlarmEvents;
    void LoadAlarm();
    void AlarmListSave(const std::string &path);
    void GetAlarmRule(int GCode, int Index, std::string &Name, int &RuleNo) const;
    void AlarmRule();
    void GrapScaleSet();
    void DataFormat();
    void StatisticalParam();
    void SelectKvTag();
    // A subgroup's label: its lot name, or its time.
    std::string RecordLabel(const TDataRec &r) const;

    // The settings dialogs: the chart's records are edited in place; true when confirmed. Until a
    // dialog is set here the user is told that it cannot be shown yet.
    std::function<bool(TChartDialog)> SettingsDialog;
    // The line settings dialog lives with the chart (its child) and is reused by every call.
    TLineParamsDlg *fLineParamsDlg = nullptr;
    bool RunSettingsDialog(TChartDialog which);
    // The lot choice: the lot shown at the right end (where 2) or the left end (1) of the lot
    // axis, or the latest lots (0). An unknown lot changes nothing.
    void ShowLotAt(const std::string &lot, int where);

    // The data list and the readout.
    TStringGrid *String1Grid1 = nullptr;
    QSplitter *tsplitter21 = nullptr;
    bool FExeLanguageJapanese = true;
    void FileLoad(double dt) override;
    void UnitSet(int &mm, int &jj, int Cmt, double Num) const;
    void PaintBox1MouseMove(bool leftButton, int X, int Y);
    // The rubber band of a histogram drag zoom, inverted over the page the paint box shows.
    void DrawDragZoomBand(TCanvas &canvas);
    // The histogram page: computes the sections and counts of the sampling range's values and,
    // on the page, draws them.
    void SPCHGrap();
    // The side histogram beside the X chart: the values of the sampling range counted between
    // the X chart's grid lines.
    void HistoGrap();
    // The statistics table under the side histogram (not on the "Xbar" page).
    void DrawminiHistData();
    static void StatisticsValueCell(TCanvas &c, const TRect &cell, const std::string &value);
    std::vector<int> FSideCounts; // its counts per band, 1-based
    // The visible subgroups of the sampling range, newest first.
    std::vector<int> HistogramSubgroups() const;
    // Where subgroup i stands on the lot axis, as a share of its width.
    double HistogramLotPosition(int i) const;
    // A value's text with pt decimals, the short or exponent form where those fit better.
    std::string Hfnc2(int pt, int wi, double Val);
    static const char *const HistoParam[17];
    double FHMinVal = 0, FHMaxVal = 0;                 // the smallest and largest value taken
    double FDragZoomHMinVal = 0, FDragZoomHMaxVal = 0; // the range chosen by dragging
    static constexpr size_t KOutDataMax = 10000;
    int FOutCnt = 0;
    std::vector<TOD> FOutData; // the values left out of the histogram, at most KOutDataMax
    std::vector<std::string> FHistoListData = std::vector<std::string>(17); // the table, 1..16
    // The histogram's bars: their count, borders in pixels (0..count), counts (1-based) and the
    // count at the top of the scale.
    int FhSectionCount = 0;
    std::vector<int> FBdPoint, FSSCnt;
    double FhCntHight = 0;

    // Output: printer, clipboard, image files and the spreadsheet.
    void BitmapHardCopy();
    void ChartClip(int Height, int Width, int color);
    void SaveToBitmap(const std::string &path);
    void SaveToBitmap2(const std::string &path);
    void BitmapCopy();
    // The spreadsheet that BitmapCopy fills; a workbook file the user names when null.
    std::function<std::unique_ptr<TSpreadsheetSink>()> SpreadsheetSink;

protected:
    void DrawHistogramPage(double G, double F, int Q, int R, double mean, double sd, int kept);
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateToolbar();
    void EditEventAt(int X);
    void ApplySpan();
    // Moves the axis by spans (time) or lots and reads the window again.
    void Page(double spans, int lots);
    // The CSV file's text: from the page's server in a browser, else the file (a relative path
    // also next to the settings document). path becomes the address or file that was tried.
    bool ReadCSVText(std::string &path, std::string &text);
    // The data query's connection; null after a message (or for no data source).
    std::unique_ptr<TAbstractSQL> OpenDataConnection();
    // The page's web database service; null after "Not DBConnect".
    std::unique_ptr<TAbstractSQL> OpenWebConnection();
    bool AnyLiveControlValues() const;
    void RemoveSubscription();
    void FirstSampleDone();
    void LiveControlValues();
    bool WriteTagValue(int32_t id, double value, int32_t uid, const std::string &pwd);
    void AlarmSound(int32_t rule1, int32_t rule2);
    void AlarmLog(int32_t rule1, int32_t rule2);
    void Capture(TPFormat &pf);
    void Apply(const TPFormat &pf);
    void ApplyDocumentSource(const TPFormat &pf);
    void RebuildWindow();
};
