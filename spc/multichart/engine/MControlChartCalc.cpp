// The multi chart's load cycle and chart types.
#include "spc/multichart/engine/MControlChartCalc.h"

#include "shared/remote/weblink/WebLink.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/UserTrace.h"
#include "shared/services/net/InternetRequest.h"
#include "spc/charts/common/FetchedDocument.h"
#include "spc/multichart/engine/ItemSettings.h"
#include "spc/multichart/engine/StatiCalculat.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr const char *KErrorCaption = "エラーメッセージ";
constexpr const char *KWarningCaption = "警告メッセージ";
constexpr const char *KListFailed = "定義ファイル一覧の読み込みに失敗しました";

constexpr const char *KNotFound = "指定したファイルは見つかりませんでした";

// Shows the message and writes the same path to the problem report. It changes no state, so
// callers must return or reset by themselves.
void NotFound(const std::string &path) {
    KvMessageBox(std::string("Load Param Error ") + KNotFound + "\r\n" + path, KErrorCaption, MB_OK | MB_ICONERROR);
    ReportProblem(std::string(KNotFound) + ": " + path);
}

// Shows the box only. Callers add the problem report themselves because they hold the exception's
// text.
void ListFailed(const std::string &path) {
    KvMessageBox(std::string(KListFailed) + "\r\n" + path, KErrorCaption, MB_OK | MB_ICONERROR);
}

void Warn(const char *text) {
    KvMessageBox(text, KWarningCaption, MB_OK | MB_ICONWARNING);
}

// These texts go with the limits tested in GraphNum: a MaxRow of 11 or more is too many for the
// range charts, and 1 or less is too few for the s charts.
constexpr const char *KTooMany = "群内の数が１１個以上あります";
constexpr const char *KTooFew = "群内の数が２個以上必要です";

} // namespace

// Marks every live slot as having no value, the same fill LoadData uses before it connects an
// item.
TMControlChartCalc::TMControlChartCalc() {
    FRData.fill(KMissingFill);
}

TMControlChartCalc::~TMControlChartCalc() {
    RemoveSubscription();
}

// Returns the chart to its empty state, both before a new list is loaded and after a load that
// failed. The item and name lists and the list folder are left alone; ClearParamList empties the
// lists.
void TMControlChartCalc::Init() {
    RemoveSubscription();
    HistoParam = {"",          "ﾃﾞｰﾀ数",       "最小値",       "最大値",       "平均値",   "SL",
                  "SU",        "標準偏差",     "Cp",           "Cpk",          "規格外数", "規格外率全体",
                  "規格外率上側", "規格外率下側", "規格内数",     "規格内率",     "除外ｻﾝﾌﾟﾙ数"};
    FComboItems.clear();
    FComboIndex = -1;
    FAutoScaleDown = false;
    FDownButton = KTypeXbarR;
    FParams.Clear();
    FChartDataArray.Clear();
    for (auto &slot : FRecordSets)
        slot.reset();
    FRecordSetCount = 0;
    FXglaf = false;
    FLotType = false;
    FHistoPage = false;
    FTimeWidth = 0;
    // The end of the time window given to the loaders. LoadParams moves it to the newest CSV time
    // when a CSV item has delivered data.
    FMaxTime = Now();
    FFormColor = clBtnFace;
    FBackColor = clWhite;
    FHistoDrow = FHDataDrow = false;
    FButtonNo = KTypeXbarR;
    FVisibleGrap = KGrapR;
    FLotCnt = 10;
    FXShift = 0;
    FAutoLayout = true;
    GraphFrameTop = GraphFrameBottom = GraphFrameLeft = GraphFrameRight = 0;
    bXValueVisible = false;
    XValueHeight = 0;
    FButtonBarHidden = false;
    FLatestVisible = false;
    FDataListVisible = true;
    FbAlarmVisible = true;
    ReSize();
}

void TMControlChartCalc::ClearParamList() {
    FParamFileList.clear();
    FParamNameList.clear();
    FComboItems.clear();
    FComboIndex = -1;
}

// Answers an empty text when nothing is selected or the index lies outside the list, so callers
// need no range check of their own.
std::string TMControlChartCalc::ComboText() const {
    return FComboIndex >= 0 && FComboIndex < static_cast<int>(FComboItems.size())
               ? FComboItems[static_cast<size_t>(FComboIndex)]
               : std::string();
}

// Finds the first item with the selected name, provided its settings were loaded, or -1. GraphNum
// takes the last match instead: with the names A, B, A and A selected, this answers 0 while
// GraphNum works on item 2.
int TMControlChartCalc::ShownItem() const {
    const std::string text = ComboText();
    for (size_t k = 0; k < FParamNameList.size(); ++k)
        if (FParamNameList[k] == text && static_cast<int>(k) < FParams.Count())
            return static_cast<int>(k);
    return -1;
}

// Reads the list into a local object first and resets the chart only after that succeeded. From
// then on the old chart is gone, and an exception during the load leaves an empty one.
void TMControlChartCalc::LoadPFile(const std::string &path) {
    if (!std::filesystem::is_regular_file(path)) {
        NotFound(path);
        return;
    }
    // A list that does not read is said, with its cause, and leaves the chart as it was.
    TPPFormat list;
    try {
        list.Load(path);
    } catch (const std::exception &e) {
        ListFailed(path);
        ReportProblem(std::string(KListFailed) + ": " + path + ": " + e.what());
        return;
    }
    Init();
    ClearParamList();
    // Relative paths of the list and its items resolve against the list's folder; the process's
    // folder, which the host and its other controls share, stays.
    FListFolder = std::filesystem::absolute(path).parent_path().string();
    try {
        FButtonBarHidden = list.ButtonsHidden;
        FLatestVisible = list.LatestVisible;
        // Each list ends at its first empty slot, so entries behind a gap are not taken. Files and
        // names are read separately and may differ in number, which is why later loops test both
        // counts.
        for (int i = 1; i <= KMaxItems && !list.Files[i].empty(); ++i)
            FParamFileList.push_back(list.Files[i]);
        for (int i = 1; i <= KMaxItems && !list.Names[i].empty(); ++i) {
            FParamNameList.push_back(list.Names[i]);
            FComboItems.push_back(list.Names[i]);
        }
        // The selection must be set before LoadParams, which finds the shown item by its text.
        FComboIndex = FComboItems.empty() ? -1 : 0;
        LoadParams();
    } catch (const std::exception &) {
        Init();
    }
}

// Writes the entries as they are stored, so relative paths stay relative. Positions from 0 become
// slots from 1, and entries beyond KMaxItems are not written.
void TMControlChartCalc::SavePFile(const std::string &path) {
    TPPFormat list;
    list.ButtonsHidden = FButtonBarHidden;
    list.LatestVisible = FLatestVisible;
    for (size_t i = 0; i < FParamFileList.size() && i < KMaxItems; ++i)
        list.Files[static_cast<int>(i) + 1] = FParamFileList[i];
    for (size_t i = 0; i < FParamNameList.size() && i < KMaxItems; ++i)
        list.Names[static_cast<int>(i) + 1] = FParamNameList[i];
    list.Save(path);
}

// When the edited list has no names, only the selection is cleared and a warning shown; the items
// and data already loaded stay, as no reload follows.
void TMControlChartCalc::ParamList() {
    if (!EditParamList(FParamFileList, FLatestVisible, FParamNameList))
        return;
    FComboItems = FParamNameList;
    if (FComboItems.empty()) {
        FComboIndex = -1;
        Warn("XMLファイルが指定されていません");
        return;
    }
    FComboIndex = 0;
    LoadParams();
}

// Works in stages: read every item's settings, let item 0 set up the view, set each item's scales,
// then load the data. Data may be loaded more than once, because the selection and the end of the
// window can depend on what the first pass found.
void TMControlChartCalc::LoadParams() {
    FParams.Clear();
    FRecordSetCount = 0;
    FChartDataArray.Clear();
    for (size_t k = 0; k < FParamFileList.size() && k < KMaxItems; ++k) {
        std::string entry = ResolveInFolder(FListFolder, FParamFileList[k]);
        std::unique_ptr<TFetchedDocument> fetched;
        if (FbInWeb) {
            // In a browser page an item is fetched from the list's folder by its file name.
            const std::string &given = FParamFileList[k];
            // Keeps what follows the last backslash or colon: "C:\spc\a.xml" gives "a.xml".
            const size_t nameStart = given.find_last_of("\\:");
            const std::string name = nameStart == std::string::npos ? given : given.substr(nameStart + 1);
            const size_t folderEnd = FWebRelName.rfind('/');
            // Only the part after the last slash is replaced: "charts/list.xml" with "a.xml"
            // becomes "charts/a.xml", and the next item starts from that folder again.
            FWebRelName =
                (folderEnd == std::string::npos ? std::string() : FWebRelName.substr(0, folderEnd + 1)) + name;
            entry = FWebRelName;
            // The browser test is repeated for each item. Its result also decides below whether
            // the document's login is used and whether the user is asked for one.
            FbInWeb = SiteIsWebBrowser(FClientSite);
            const std::string address = ResolveAgainstPage(FWebRelName, [this] { return FBaseURL; });
            bool inBrowser = false;
            std::string document = LoadUrlToStream(inBrowser, FClientSite, address);
            if (!name.empty()) {
                if (document.empty())
                    ReportProblem("no document came back from " + address);
                fetched = std::make_unique<TFetchedDocument>(document);
                entry = fetched->Path();
            }
        }
        if (!std::filesystem::is_regular_file(entry)) {
            NotFound(entry);
            FComboItems.clear();
            FComboIndex = -1;
            return;
        }
        TPFormat pf;
        // A fetched item is named by its address, not by its temporary file.
        const std::string shown = fetched ? FWebRelName : entry;
        try {
            LoadItemSettings(pf, entry);
        } catch (const std::exception &e) {
            Init();
            ListFailed(shown);
            ReportProblem(std::string(KListFailed) + ": " + shown + ": " + e.what());
            return;
        }
        // The settings are in pf now and the name for messages has been copied, so the fetched
        // document is no longer needed.
        fetched.reset();
        PParamRec *p = FParams.Add();
        ApplyTo(pf, *p, FbInWeb);
        // Outside a browser page ApplyTo has left out the document's login for a web database. If
        // AskDataSource answers false, the whole chart is emptied, not just this item skipped.
        if (p->DBWebUse && !FbInWeb && !AskDataSource(*p)) {
            Init();
            return;
        }
    }
    if (FParams.Count() == 0)
        return;
    // FLotType still holds the value from before item 0's settings are taken below. LoadData later
    // turns bLot on for database items in lot mode.
    for (int k = 0; k < FParams.Count(); ++k)
        FParams.Items(k)->bLot = FLotType;

    // Item 0 gives the view its settings.
    PParamRec &first = *FParams.Items(0);
    FbAlarmVisible = first.AlarmVisible;
    FButtonNo = first.ChartType;
    FVisibleGrap = first.DrowGrap;
    FBackColor = first.BackColor;
    if (first.VerNo >= 340)
        FFormColor = first.FormColor;
    FLotType = first.LotType;
    FLotCnt = first.LotCnt;
    FLotFontReverse = first.LotFontReverse;
    FDataListVisible = first.DataListVisible;
    if (first.VerNo >= 420) {
        XLineFontSize = first.XLineFontSize;
        XLineCount = first.XLineCount;
        DateFormat = first.DateFormat;
        TimeFormat = first.TimeFormat;
        FAutoLayout = first.bGraphFrameSize;
        GraphFrameTop = first.GraphFrameTop, GraphFrameBottom = first.GraphFrameBottom;
        GraphFrameLeft = first.GraphFrameLeft, GraphFrameRight = first.GraphFrameRight;
    }
    LineDeficit = first.VerNo >= 461 && first.LineDeficit;
    FHistoDrow = first.HistoDrow;
    FHDataDrow = first.HDataDrow;

    first.CalcXCL = first.XVStyle.vCL;
    first.CalcRCL = first.RVStyle.vCL;
    first.CalcSCL = first.SVStyle.vCL;
    // With automatic calculation off, the fixed centre line of the settings serves as the average;
    // otherwise the average is left for the computation. The same holds for the other two charts.
    if (!first.XVStyle.At)
        FXAvl = first.XVStyle.vCL;
    if (!first.RVStyle.At)
        FRAvl = first.RVStyle.vCL;
    if (!first.SVStyle.At)
        FSAvl = first.SVStyle.vCL;
    FXUCL = first.XVStyle.vUCL, FXLCL = first.XVStyle.vLCL;
    FRUCL = first.RVStyle.vUCL, FRLCL = first.RVStyle.vLCL;
    FSUCL = first.SVStyle.vUCL, FSLCL = first.SVStyle.vLCL;

    // A fixed scale is turned into span and centre: a maximum of 12 and a minimum of 4 give a span
    // of 8 around 8.
    if (first.bXYScaleFixed) {
        first.CurXSpan = first.XYScaleMaxValue - first.XYScaleMinValue;
        first.CurXCentre = (first.XYScaleMaxValue + first.XYScaleMinValue) / 2;
    } else {
        first.CurXSpan = first.XScalVal;
        first.CurXCentre = first.XVStyle.vCL;
    }
    FXGrapValHight = first.CurXSpan;
    FXGrapCenter = first.CurXCentre;
    FRGrapValHight = FVisibleGrap == KGrapS ? first.SScalVal : first.YScalVal;
    // Half the span as centre puts the lower edge of the second chart at 0: a span of 6 is centred
    // on 3 and runs from 0 to 6.
    FRGrapCenter = FRGrapValHight / 2;

    GraphNum(FButtonNo);
    SetDataList(FDataListVisible);
    VisibleButtonList(FButtonBarHidden);

    // After the loop, last is the final item that has both a name and settings, or item 0 if there
    // is none. Its time span and its AutoScale switch then apply to the whole chart.
    PParamRec *last = &first;
    for (int k = 0; k < static_cast<int>(FComboItems.size()) && k < FParams.Count(); ++k) {
        PParamRec &p = *FParams.Items(k);
        p.CurXCentre = p.XVStyle.vCL;
        p.CurXSpan = p.XScalVal;
        p.CurRSSpan = p.DrowGrap == KGrapS ? p.SScalVal : p.YScalVal;
        p.CurRSCentre = p.CurRSSpan / 2;
        last = &p;
    }
    FTimeWidth = ItemSpanSeconds(*last);

    // LoadData only ever raises this time, so it is cleared here to measure this load alone.
    FCSVLatestTime = 0;
    LoadData();
    // LoadData drops the selection when no item has records. Choosing the first name again keeps
    // the list usable, and ComboBox1Change then loads once more.
    if (!FComboItems.empty() && FComboIndex < 0) {
        FComboIndex = 0;
        ComboBox1Change();
    }
    // The first pass used a window ending at the old FMaxTime. Now that the newest CSV time is
    // known, the window is moved to end there and everything is loaded again; without this, older
    // files could fall outside it.
    if (FCSVLatestTime > 0) {
        FMaxTime = FCSVLatestTime;
        if (FLotType)
            FXShift = 0;
        LoadData();
    }
    if (last->AutoScale) {
        FAutoScaleDown = true;
        AutoScaleCheck();
    }
    SetRefTimer();
}

// Rebuilds the record file of every item and then computes the charts. Slot k of FRecordSets
// always belongs to item k, and CalcData relies on that pairing.
void TMControlChartCalc::LoadData() {
    for (auto &slot : FRecordSets)
        slot.reset();
    FRecordSetCount = 0;
    TDBInsert insert;
    TItemLoadWindow window{FTimeWidth, FMaxTime, FbInWeb, FDataHttpServer, FClientSite, FRemotePort};
    bool anySource = false;
    for (int k = 0; k < FParams.Count() && k < KMaxItems; ++k) {
        PParamRec &p = *FParams.Items(k);
        FRecordSets[static_cast<size_t>(k)] = std::make_unique<TBinaryVozoFeeder>();
        TBinaryVozoFeeder &slot = *FRecordSets[static_cast<size_t>(k)];
        FRecordSetCount = k + 1;
        // The chart's lot count and font direction replace the item's own, so all items are loaded
        // alike.
        p.LotCnt = FLotCnt;
        p.LotFontReverse = FLotFontReverse;
        if (p.CSVConnect && !p.CSVFileName.empty()) {
            anySource = true;
            insert.LoadCSV(slot, p, ResolveInFolder(FListFolder, p.CSVFileName));
            FCSVLatestTime = std::max(FCSVLatestTime, p.CSVLatestTime);
        }
        if (p.DBConnect) {
            anySource = true;
            if (p.LotType)
                p.bLot = true;
            insert.LoadDB(slot, window, p);
        }
        // A single item of this kind ends the load and empties the chart. Init clears FParams, so
        // p must not be used after that call.
        if (p.bConnectKv) {
            KvMessageBox("Korvane接続のXMLを読込むことはできません", KErrorCaption, MB_OK | MB_ICONERROR);
            p.bConnectKv = false;
            Init();
            return;
        }
        if (p.XKvStati.bKvStati || p.RKvStati.bKvStati || p.SKvStati.bKvStati) {
            // Old live values are replaced by the missing mark before connecting, so they cannot
            // pass for new readings. The same twelve values are marked in FRData, where item k has
            // its own block starting at KLiveShared + KLiveItemSlots * k.
            for (int t = 101; t <= 112; ++t)
                p.TagValues[static_cast<size_t>(t)] = KMissingFill;
            if (k < KMaxItems)
                for (int t = 0; t < 12; ++t)
                    FRData[static_cast<size_t>(KLiveShared + KLiveItemSlots * k + t)] = KMissingFill;
            if (InitKorCoreApi()) {
                ConnectKorvane(k);
            } else {
                // With the switches off, the next LoadData skips this branch for the item instead
                // of trying to connect again.
                p.XKvStati.bKvStati = p.RKvStati.bKvStati = p.SKvStati.bKvStati = false;
                p.bXStati = p.bRStati = p.bSStati = false;
            }
        }
    }
    bool anyRecords = false;
    for (int k = 0; k < FRecordSetCount; ++k)
        anyRecords = anyRecords || (FRecordSets[static_cast<size_t>(k)]->Active() &&
                                    FRecordSets[static_cast<size_t>(k)]->RecordCount() > 0);
    // Done before CalcData, which looks up the item to show by the selection.
    if (!anyRecords)
        FComboIndex = -1;
    if (FRecordSetCount > 0)
        CalcData();
    if (!anySource)
        ReSize();
    AutoScale();
}

// Computes all items from the record files already in memory, without loading anything. GraphNum
// also calls it when a change of chart type affects the limits.
void TMControlChartCalc::CalcData() {
    TStatiCalculat calc;
    FChartDataArray.Clear();
    // The shown item's events are read again below, when it keeps them.
    FEventData.Clear();
    FeCmtList.clear();
    FsubCmtList.clear();
    int newest = -1;
    TDateTime best = 0;
    for (int k = 0; k < FParams.Count() && k < KMaxItems; ++k) {
        PParamRec &p = *FParams.Items(k);
        TDataManager &list = FChartDataArray.Add();
        // The braces fill the window by position. FXWidth is rounded up, so 12.2 is passed as 13.
        TItemCalcWindow window{FbInWeb,
                               FDataHttpServer,
                               FClientSite,
                               static_cast<int>(std::ceil(FXWidth)),
                               FXShift,
                               FMaxTime,
                               FRemotePort,
                               p.DBDataSource,
                               p.DBName,
                               p.DBPW,
                               FListFolder};
        TBinaryVozoFeeder *file = k < FRecordSetCount ? FRecordSets[static_cast<size_t>(k)].get() : nullptr;
        try {
            calc.SPCDataCalc(list, p, window, file);
        } catch (const std::exception &) {
            // The computation is tried once more with the same input. A second exception is not
            // caught here and ends the loop for the remaining items too.
            calc.SPCDataCalc(list, p, window, file);
        }
        if (!p.eDSN.empty() && !p.eTable.empty()) {
            try {
                LoadEventLog(k);
            } catch (const std::exception &) {
                // The event strip is optional.
            }
        }
        // Finds the item whose last point is the newest. On equal times the earlier item stays,
        // and items without points are passed over.
        if (FLatestVisible && list.Count() > 0 && list.Items(list.Count() - 1).pTime > best) {
            best = list.Items(list.Count() - 1).pTime;
            newest = k;
        }
    }
    if (FbAlarmVisible)
        RunTclRules();
    // While the latest item is to be shown, each computation replaces the user's selection. If no
    // item has points, newest is still -1 and the first name is chosen.
    if (FLatestVisible && !FComboItems.empty())
        FComboIndex = std::max(newest, 0);
    if (FChartDataArray.Count() > 0) {
        if (const int shown = ShownItem(); shown >= 0)
            FileLoad(shown);
        // From here on GraphNum may redraw or recompute; until it is set, a change of type only
        // changes settings.
        FXglaf = true;
        ReSize();
    }
}

// Shows the selected item from the data at hand first, then reloads all items. Names are compared
// from the top, so a repeated name leads to its first entry.
void TMControlChartCalc::ComboBox1Change() {
    const std::string text = ComboText();
    int shown = -1;
    for (size_t k = 0; k < FComboItems.size() && shown < 0; ++k)
        if (FComboItems[k] == text)
            shown = static_cast<int>(k);
    if (shown < 0 && !FComboItems.empty()) {
        FComboIndex = 0;
        shown = 0;
    }
    if (shown >= 0) {
        try {
            FileLoad(shown);
        } catch (const std::exception &) {
            // The data list is refilled with the next computation.
        }
        // Automatic scaling follows the item now shown and is set before LoadData, which ends by
        // scaling the chart.
        if (shown < FParams.Count())
            FAutoScaleDown = FParams.Items(shown)->AutoScale;
    }
    LoadData();
}

// Answers null for an index out of range or a slot not loaded. The chart keeps ownership, and
// LoadData replaces the object, so the pointer must not be held across a load.
TBinaryVozoFeeder *TMControlChartCalc::ItemRecordSet(int index) const {
    return index >= 0 && index < KMaxItems ? FRecordSets[static_cast<size_t>(index)].get() : nullptr;
}

// Finds the digits a data-list column needs. Column 1 sets the width afresh and later columns only
// widen it for nonzero values, so a row must be passed in order with the same variables.
void TMControlChartCalc::ValueWidth(int &width, int &decimals, const PParamRec &p, double value, int column) {
    // Zero is handled apart because its logarithm is not finite.
    if (value == 0) {
        width = 1;
        decimals = 2;
    } else {
        // The distance from 1 in powers of ten counts in both directions: 123.4 gives 2.09 and so
        // 3 digits, and 0.005 gives 2.30 and also 3.
        const double magnitude = std::fabs(std::log10(std::fabs(value)));
        const int d = magnitude > 0 ? 1 + static_cast<int>(std::trunc(magnitude)) : 1;
        if (column == 1) {
            decimals = value > 1 ? 2 : 4;
            width = d;
        } else if (d > width) {
            width = d;
        }
    }
    if (p.Cp)
        decimals = p.Cpcnt;
}

// Applies a chart button: sets the button state and the shown item's panes, warns when its group
// size does not suit the type, then picks range or s chart for every item. Limits are recomputed
// only if that choice changed; otherwise the shown item is just loaded again.
void TMControlChartCalc::GraphNum(int type) {
    // The last item of the shown name, as the chart buttons act on it.
    PParamRec *e = nullptr;
    const std::string text = ComboText();
    int position = -1;
    for (int k = 0; k < FParams.Count() && k < static_cast<int>(FParamNameList.size()); ++k)
        if (FParamNameList[static_cast<size_t>(k)] == text) {
            e = FParams.Items(k);
            position = k;
        }
    // Without a matching item the size counts as 0, which passes the upper limit but not the lower
    // one.
    const int n = e ? e->MaxRow : 0;
    auto draw = [e](bool x, bool rs) {
        if (e) {
            e->XGrapDrow = x;
            e->RSGrapDrow = rs;
        }
    };
    switch (type) {
    case KTypeXbarR:
        FDownButton = KTypeXbarR;
        FButtonNo = KTypeXbarR;
        draw(true, true);
        // On a warning the two combined types return at once, so the items' second charts stay as
        // they are and nothing is recomputed. The single R and s types below only switch the
        // button and carry on.
        if (n >= 11) {
            Warn(KTooMany);
            FDownButton = KTypeXbarS;
            return;
        }
        break;
    case KTypeXbarS:
        FDownButton = KTypeXbarS;
        FButtonNo = KTypeXbarS;
        draw(true, true);
        if (n <= 1) {
            Warn(KTooFew);
            FDownButton = KTypeXbarR;
            return;
        }
        break;
    case KTypeHistogram:
        FDownButton = KTypeHistogram;
        break;
    case KTypeXbar:
        FDownButton = KTypeXbar;
        FButtonNo = KTypeXbar;
        draw(true, false);
        break;
    case KTypeR:
        FDownButton = KTypeR;
        FButtonNo = KTypeR;
        draw(false, true);
        if (n >= 11) {
            Warn(KTooMany);
            FDownButton = KTypeS;
        }
        break;
    case KTypeS:
        FDownButton = KTypeS;
        FButtonNo = KTypeS;
        draw(false, true);
        if (n <= 1) {
            Warn(KTooFew);
            FDownButton = KTypeR;
        }
        break;
    default:
        break;
    }
    if (FButtonNo != KTypeHistogram)
        FHistoPage = false;
    bool secondChanged = false;
    if (type != KTypeHistogram) {
        for (int k = 0; k < FParams.Count(); ++k) {
            PParamRec &p = *FParams.Items(k);
            const int before = p.DrowGrap;
            // With the s buttons a group of 2 is enough for the s chart; otherwise it takes 11. An
            // item with a MaxRow of 5 thus changes between s and R with the button, while one with
            // 1 always has R.
            if (type == KTypeXbarS || type == KTypeS)
                p.DrowGrap = p.MaxRow >= 2 ? KGrapS : KGrapR;
            else
                p.DrowGrap = p.MaxRow >= 11 ? KGrapS : KGrapR;
            secondChanged = secondChanged || p.DrowGrap != before;
        }
        // The view has one second-chart type for all items and takes that of the last one.
        if (FParams.Count() > 0)
            FVisibleGrap = FParams.Items(FParams.Count() - 1)->DrowGrap;
    }
    // An item's X limits follow its second chart (R-bar or s-bar): compute them again.
    if (FXglaf && secondChanged)
        CalcData();
    else if (FXglaf && position >= 0)
        FileLoad(position);
}

// The text is converted from UTF-8 to the ANSI code page before it is appended to the log.
void TMControlChartCalc::AppendLog(const std::string &text) {
    AppendUserTrace("ZEVE.LOG", Utf8ToAnsi(text) + "\r\n");
}
