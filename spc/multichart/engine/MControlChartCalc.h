// TMControlChartCalc: the computing half of the multi chart. It owns the items (settings,
// record files, chart records), drives the cycle chart list -> item settings -> item data ->
// statistics -> run rules, applies the chart types and holds the view state that the painting,
// the readout and the control surface read. The chart form derives from it and supplies the
// layout, painting, dialogs and timers through the hooks below.
#pragma once

#include "shared/services/net/UrlUtil.h"
#include "spc/multichart/engine/ChartDataArray.h"
#include "spc/multichart/engine/DBInsert.h"
#include "spc/multichart/engine/ParamManager.h"
#include "spc/multichart/engine/PPFormat.h"
#include "spc/multichart/records/BinaryVozoFeeder.h"
#include "spc/controlchart/paint/SpcPaintStyles.h"
#include "spc/controlchart/panel/EventDlg.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TWebLink;

class TMControlChartCalc {
public:
    TMControlChartCalc();
    virtual ~TMControlChartCalc();
    TMControlChartCalc(const TMControlChartCalc &) = delete;
    TMControlChartCalc &operator=(const TMControlChartCalc &) = delete;

    // Items.
    TParamManager FParams;
    TChartDataArray FChartDataArray;
    std::vector<std::string> FParamFileList;
    std::vector<std::string> FParamNameList;
    // The item selector: its items (one name per item) and the selected position (-1 none).
    std::vector<std::string> FComboItems;
    int FComboIndex = -1;
    // The record-set slots: item k's samples as a binary record file.
    std::array<std::unique_ptr<TBinaryVozoFeeder>, KMaxItems> FRecordSets;
    int FRecordSetCount = 0;

    // View.
    int32_t FButtonNo = KTypeXbarR; // chart type 1..6
    int32_t FDownButton = KTypeXbarR; // the chart button shown pressed
    int32_t FVisibleGrap = KGrapR;
    bool FHistoPage = false;
    bool FXglaf = false;
    bool FLotType = false;
    int32_t FLotCnt = 10;
    int32_t FXShift = 0;
    TDateTime FMaxTime = 0;
    int32_t FTimeWidth = 0;
    double FXWidth = 0; // seconds per time-grid step, set by the painting
    TColor FFormColor = clBtnFace, FBackColor = clWhite;
    double FXAvl = 0, FXUCL = 0, FXLCL = 0, FRAvl = 0, FRUCL = 0, FRLCL = 0, FSAvl = 0, FSUCL = 0, FSLCL = 0;
    double FXGrapValHight = 0, FXGrapCenter = 0, FRGrapValHight = 0, FRGrapCenter = 0;
    bool FbAlarmVisible = true;
    bool FButtonBarHidden = false, FLatestVisible = false;
    bool FLotFontReverse = false, FDataListVisible = true, FHistoDrow = false, FHDataDrow = false;
    bool FAutoLayout = true;
    bool FAutoScaleDown = false;
    int32_t XLineFontSize = 0, XLineCount = 0;
    std::string DateFormat, TimeFormat;
    int32_t GraphFrameTop = 0, GraphFrameBottom = 0, GraphFrameLeft = 0, GraphFrameRight = 0;
    bool LineDeficit = false, bXValueVisible = false;
    int32_t XValueHeight = 0;
    TDateTime FCSVLatestTime = 0; // newest CSV sample of the last load
    std::string FListFolder;      // folder of the chart list, for the items' relative paths
    // Captions of the histogram's statistics table, positions 1..16.
    std::array<std::string, 17> HistoParam;

    // Roads to the data.
    bool FbInWeb = false;
    std::string FDataHttpServer;
    TSiteLocation FClientSite;
    int FRemotePort = 3778; // port of the remote SQLite server
    // The clock the event log's IDs take their year from.
    std::function<TDateTime()> FNow = [] { return Now(); };
    std::string FWebRelName; // the chart list's address as the page gave it, then the last item's
    std::string FBaseURL;    // in a browser page: the page's folder, against which FWebRelName resolves

    void Init();
    void ClearParamList();
    // Reads the chart list and then every item.
    void LoadPFile(const std::string &path);
    // Raises when the file cannot be written.
    void SavePFile(const std::string &path);
    // The chart list dialog; on OK the items are read again.
    void ParamList();
    void LoadParams();
    void LoadData();
    void CalcData();
    void GraphNum(int type);
    void RunTclRules();
    void RuleEnableCheck(PParamRec &p);

    // The item selector's change: the item of the chosen name becomes the shown item.
    void ComboBox1Change();
    // The raw records of item index, or null.
    TBinaryVozoFeeder *ItemRecordSet(int index) const;
    // Width and decimals of a "%*.*f" text of value in column (1 the first of a row).
    static void ValueWidth(int &width, int &decimals, const PParamRec &p, double value, int column);

    // Fits the shown item's scales to its records, limits or free lines, then SPCsize.
    void AutoScale();
    void AutoScaleCheck();
    void SpBtnAutoScaleClick();
    // Stores the view's scale as the item's default when its DrowScaleSet is 1.
    void StoreScale(PParamRec &p);
    double FXYScaleMaxValue = 0, FXYScaleMinValue = 0; // top and bottom of the X window

    // View operations on the shown item; nothing (empty answers) while there are no items.
    void SetSQLXRS(int id, const std::string &sql);
    std::string GetSQLXRS(int id) const;
    void SQLSet(const std::string &sql);
    std::string SQLGet() const;
    void TitleName(const std::string &text);
    void SelectParam(int no);
    // GCode 1 X, 2 R, 3 S: Flag true computes the lines, false fixes them at cl, ucl, lcl.
    void ControlLinesSet(bool flag, double cl, double ucl, double lcl, int gcode);
    // False when nothing was written (no items, another code).
    bool ControlLinesGet(int gcode, bool &flag, double &cl, double &ucl, double &lcl) const;
    bool ChangeAlarmVisible(bool flag);
    bool CheckAlarmVisible();
    // Position 1..100 of the shown item's rule list; std::out_of_range outside it.
    void SetRuleEnable(int ruleNo, const std::string &text);
    std::string GetRuleEnable(int ruleNo) const;
    // "start,end" of the time window; SetValueFromTo raises EConvertError for a bad text.
    std::string GetValueFromTo() const;
    void SetValueFromTo(const std::string &text);
    // The window ends now, or at dt (end true) or starts at dt; the data are reloaded.
    void NowTimeSet();
    void DateTimeSet(bool end, TDateTime dt);
    // Paging: "<<" half the lots or a span back, "<" a lot or a sixth of the span, ">" and ">>"
    // the same forward, never past now.
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    // "時刻指定" or, for a lot-axis item, "ロット指定".
    void Button7Click();
    void DateTimeDlg();
    void LotNameDlg();
    // Every item one time-width level wider (Button2) or narrower (Button3), in item order, until
    // an item has no such level; the other button then offers the way back.
    void Button2Click();
    void Button3Click();
    struct TSpanButton {
        bool Visible = false;
        std::string Caption;
    };
    TSpanButton FButton2, FButton3;
    // Sets both from the shown item's period table.
    void PeriodButtons();
    // The corner button: the bottom bar hidden or shown.
    void SpeedButton8Click();
    // The lot count's spin edit; the layout's own update of it reloads nothing.
    void SpinEdit1Change(int value, bool fromLayout);

    // Events of the shown item: marks along the X chart's bottom, their comment and remark
    // texts (indexed by eCmt and subCmt), and the event kinds' colours (read once).
    TEventManager FEventData;
    std::vector<std::string> FeCmtList, FsubCmtList;
    std::map<std::string, TColor> FEventColorList;
    bool FEventColorsRead = false;
    // Reloads the events of the window from item's event table (the shown item's only).
    void LoadEventLog(int item);
    // Writes a new event row of the shown item; Data.idx becomes its ID.
    void InsertEventLog(TEventDataRec &Data, bool btime);
    // Rewrites the event row Data.idx (its time only with btime).
    void UpdateEventLog(const TEventDataRec &Data, bool btime);
    // Deletes item's rows older than DelTime by E_DATE (ColFlag 0) or ETIME (1).
    void DeleteDBLog(const PParamRec &item, const std::string &TableName, int ColFlag, TDateTime DelTime);
    // The purge of old alarm and event rows (never in a browser page); every three hours.
    void DBSavePeriodTimerTimer();
    static constexpr int KPurgeInterval = 3 * 3600 * 1000;

    // The auto update ("自動更新"): a toggle while the shown item has a refresh interval, and
    // then the window follows the present each interval while it is down.
    bool FAutoUpdateDown = false, FAutoUpdateToggle = false;
    void SetRefTimer();
    // The button was clicked; down is its state after the click.
    void SpeedButton9Click(bool down);
    void RefTimerTimer();

    // Live tags: 100 shared slots for the items' listed tags, then 14 for each item (P, CL,
    // UCL, LCL of X, R and S, the two alarm output tags).
    static constexpr int KLiveShared = 100;
    static constexpr int KLiveItemSlots = 14;
    static constexpr int KLiveSlots = KLiveShared + KLiveItemSlots * KMaxItems;
    static constexpr double KTextSlot = -3e300; // the slot's last delivery was a text
    std::array<double, KLiveSlots> FRData{};
    std::array<std::string, KLiveSlots> FRText;
    bool FKvValChange = false;
    int32_t FSyncID = -1; // the subscription; in a browser 1 with a web link, 0 without
    std::unique_ptr<TWebLink> FWebID;
    bool InitKorCoreApi();
    // Diagnostic trace: text becomes one more line of ZEVE.LOG in the user's own folder when that
    // file exists; nothing is written otherwise.
    void AppendLog(const std::string &text);
    // (Re)subscribes every slot; true when a tag resolved.
    bool ConnectKorvane(int item);
    void RemoveSubscription();
    // Stores one delivery packet (count entries of a 32-bit slot and a Double, or a slot with
    // the top bit set and a 16-byte text); slots outside the table are dropped.
    void StoreDelivery(const std::string &packet, int count);
    // The refresh cycle: live values into the items, the shown item's tag lines, recompute.
    void FOnTimer();
    void ApplyTagControlLines(int mode, int trigger, double cl, double ucl, double lcl, int gcode);

    // The first item whose name is the selector's text; -1 when none.
    int ShownItem() const;
    // The shown item, item 0 when no name matches; null without items.
    PParamRec *SelectedItem() const;
    std::string ComboText() const;

protected:
    // Steps the chart form supplies.
    virtual void ReSize() {}
    virtual void FileLoad(int /*item*/) {}
    virtual void SetDataList(bool) {}
    virtual void VisibleButtonList(bool) {}
    // Lays the page out and paints it.
    virtual void SPCsize() {}
    // RefTimer: started with an interval, stopped with 0.
    virtual void ArmRefTimer(int /*ms*/) {}
    virtual void SetPurgeTimer(bool /*on*/, int /*ms*/) {}
    // The time dialog (dt the window's end when end) and the lot dialog (mode 0 the newest
    // lots, 1 the lot at the window's start, 2 at its end); true when confirmed.
    virtual bool TimeSetDialog(TDateTime & /*dt*/, bool & /*end*/) { return false; }
    virtual bool LotSetDialog(const std::vector<std::string> & /*lots*/, std::string & /*lot*/, int & /*mode*/) {
        return false;
    }
    // The refresh timer (5 s) of the live values.
    virtual void SetLiveTimer(bool /*on*/) {}
    virtual bool LiveTimerRunning() const { return false; }
    // Runs work on the form's thread; deliveries of the core API arrive on its own.
    virtual void PostToForm(std::function<void()> work) { work(); }
    // The chart list dialog: true when confirmed, the lists and the flag then edited.
    virtual bool EditParamList(std::vector<std::string> &, bool &, std::vector<std::string> &) { return false; }
    // The data-source dialog of a web-database item outside a browser; false when cancelled.
    virtual bool AskDataSource(PParamRec &) { return true; }

private:
    void Page(double spans, int lots);
    void RunItemRules(int k, bool &xFailed, bool &secondFailed);
    static void TagDataCallback(void *context, int32_t user, int32_t count, const void *packet);
    static void WebTagDataCallback(void *context, int32_t user, int32_t count, const void *packet);
    // Item and list position of each shared slot, as the slots were filled.
    std::array<std::pair<int, int>, KLiveShared> FSharedSlots{};
};
