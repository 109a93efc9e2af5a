// The chart's rule alarms as a user reads them: the alarm histories of the history list, the
// alarm list file and the rule of one subgroup; and the settings dialogs the chart opens, with
// what it applies when one is confirmed.
#include "spc/controlchart/panel/ControlChart.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "shared/services/xml/Encoding.h"

#include <stdexcept>
#include <system_error>

// The switch has no default, which lets a compiler warn when a new dialog is added without a
// title. A value outside the enumeration gives an empty title.
const char *ChartDialogTitle(TChartDialog which) {
    switch (which) {
    case TChartDialog::AlarmHistory:
        return "履歴一覧";
    case TChartDialog::AlarmSettings:
        return "警報設定画面";
    case TChartDialog::Scale:
        return "SPC表示スケール設定画面";
    case TChartDialog::CsvFormat:
        return "CSVﾃﾞｰﾀ読込み設定";
    case TChartDialog::Statistics:
        return "統計設定画面";
    case TChartDialog::TimeSet:
        return "時刻指定";
    case TChartDialog::LotSet:
        return "ロット指定";
    case TChartDialog::KvTagSelect:
        return "Korvaneタグ設定";
    case TChartDialog::DBConnect:
        return "データベース接続設定画面";
    case TChartDialog::LineParams:
        return "線属性設定画面";
    case TChartDialog::HistoParam:
        return "ﾋｽﾄｸﾞﾗﾑ設定画面";
    case TChartDialog::OutData:
        return "外れ値データ一覧";
    case TChartDialog::DataName:
        return "ﾃﾞｰﾀ名称変更画面";
    }
    return "";
}

// Callers that change the chart do so only on true, meaning the dialog was confirmed. Without a
// SettingsDialog handler the user gets a message and false is returned, so the chart's settings
// stay as they are.
bool TControlChart::RunSettingsDialog(TChartDialog which) {
    if (SettingsDialog)
        return SettingsDialog(which);
    KvMessageBox(std::string(ChartDialogTitle(which)) + " cannot be shown yet in this build", "Error",
                 MB_OK | MB_ICONERROR);
    return false;
}

namespace {

// The alarm history of one chart: runs of one rule, newest first.
std::vector<TAlarmStruct> AlarmHistory(const TControlChart &c, int (*rule)(const TDataRec &)) {
    std::vector<TAlarmStruct> out;
    int newer = 0;
    // Walks from the newest record to the oldest, so the first entry made is the latest alarm.
    for (int i = c.FChartData.Count() - 1; i >= 0; --i) {
        const TDataRec &r = c.FChartData.Items(i);
        const int rl = rule(r);
        // A new entry starts where the rule differs from that of the newer neighbour. Read from
        // newest to oldest, 2, 2, 0, 2 gives two entries for rule 2, since the subgroup without an
        // alarm separates the runs.
        if (rl > 0 && rl != newer) {
            // The limit is tested only when another entry is needed, so the last entry can still
            // grow over older subgroups of its run.
            if (static_cast<int>(out.size()) == KAlarmHistoryMax)
                return out;
            out.push_back({c.RecordLabel(r), c.RecordLabel(r), std::to_string(rl), GetRuleCmt(c.FRule, rl)});
        } else if (rl > 0) {
            // The same run goes on, so its entry is stretched to the older record. An entry exists
            // here, because an equal rule above 0 means the newer record already made or extended
            // one.
            out.back().PT = c.RecordLabel(r);
        }
        newer = rl;
    }
    // The end marker takes a slot of its own, so a full history has none.
    if (static_cast<int>(out.size()) < KAlarmHistoryMax)
        out.push_back({{}, "end", {}, {}});
    return out;
}

// These three small readers are passed as function pointers, so that one history routine and one
// list routine serve every chart.
int XRule(const TDataRec &r) {
    return r.Xrule;
}
int SRule(const TDataRec &r) {
    return r.Srule;
}
int RRule(const TDataRec &r) {
    return r.Rrule;
}

// A field of the alarm list: quoted only when it holds a separator, a quote or a line break.
std::string CsvField(const std::string &s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string q = "\"";
    for (char ch : s) {
        q += ch;
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (ch == '"')
            q += '"';
    }
    return q + "\"";
}

} // namespace

// Fills the histories before the dialog opens. FSAlarm holds the history of whichever second chart
// is shown, S or R, and stays empty when neither is.
void TControlChart::LoadAlarm() {
    FXAlarm = AlarmHistory(*this, XRule);
    FSAlarm.clear();
    if (FVisibleGrap == KGrapS)
        FSAlarm = AlarmHistory(*this, SRule);
    else if (FVisibleGrap == KGrapR)
        FSAlarm = AlarmHistory(*this, RRule);
    FAlarmEvents.clear();
    // Events are taken from the end of their list and cut at the same limit as the alarm
    // histories.
    for (int i = FEventData.Count() - 1; i >= 0 && FAlarmEvents.size() < KAlarmHistoryMax; --i) {
        const TEventRec &e = *FEventData.Items(i);
        FAlarmEvents.push_back({e.eTime, e.eType, EventCmt(e), EventSubCmt(e), e.eStr});
    }
    RunSettingsDialog(TChartDialog::AlarmHistory);
}

// Builds the whole list in memory, then writes it in one go.
void TControlChart::AlarmListSave(const std::string &path) {
    std::string out;
    const std::string header = std::string(FLotType ? "発生ロット" : "発生時刻") + ",アラームNo,アラームコメント\r\n";
    // One section is a title, a header and a row for every subgroup in alarm. Unlike the history,
    // runs are not joined: three subgroups in a row breaking rule 1 give three rows.
    auto section = [&](const std::string &title, int (*rule)(const TDataRec &)) {
        out += title + "管理図ルール\r\n" + header;
        for (int i = FChartData.Count() - 1; i >= 0; --i) {
            const TDataRec &r = FChartData.Items(i);
            const int rl = rule(r);
            if (rl <= 0)
                continue;
            // The comments of all rule entries carrying this number are joined; if none carries
            // it, the field stays empty.
            std::string cm;
            for (int k = 1; k <= KRuleCount; ++k)
                if (FRule[k].No == rl)
                    cm += FRule[k].Cm;
            out += CsvField(RecordLabel(r)) + "," + std::to_string(rl) + "," + CsvField(cm) + "\r\n";
        }
    };
    // With fewer than two samples per subgroup the charts are titled X and Rs instead of Xbar and
    // R.
    section(FMaxRow < 2 ? "X" : "Xbar", XRule);
    out += "\r\n";
    if (FVisibleGrap == KGrapS)
        section("S", SRule);
    else if (FVisibleGrap == KGrapR)
        section(FMaxRow < 2 ? "Rs" : "R", RRule);
    try {
        // The conversion finishes before the write starts, so text that has no ANSI form raises
        // its error before the file is touched.
        WriteFileBytes(path, Utf8ToAnsiStrict(out));
    } catch (const std::system_error &e) {
        throw std::runtime_error("Cannot create file \"" + path + "\": " + e.code().message());
    } catch (const EAnsiTextError &e) {
        throw std::runtime_error("Cannot create file \"" + path + "\": " + e.what());
    }
}

// Name comes out in full length here, while GetChartData cuts a lot to 255. Unknown indexes leave
// both outputs alone, and an unknown chart code leaves RuleNo alone.
void TControlChart::GetAlarmRule(int GCode, int Index, std::string &Name, int &RuleNo) const {
    if (Index < 0 || Index >= FChartData.Count())
        return;
    const TDataRec &r = FChartData.Items(Index);
    Name = RecordLabel(r);
    if (GCode == KChartX)
        RuleNo = r.Xrule;
    else if (GCode == KChartR)
        RuleNo = r.Rrule;
    else if (GCode == KChartS)
        RuleNo = r.Srule;
}

void TControlChart::AlarmRule() {
    if (!RunSettingsDialog(TChartDialog::AlarmSettings))
        return;
    FormColor = FFormColor;
    // Events, their colours and their texts are emptied together, so that the reload below does
    // not add to old entries. Without a data source and event table they stay empty.
    FEventColorList.clear();
    FEventData.Clear();
    FeCmtList.clear();
    FsubCmtList.clear();
    FbAlarmVisible = true;
    if (!mAlEvDB.DSN.empty() && !mAlEvDB.elog_Table.empty())
        LoadEventLog();
    if (FbDB) {
        // The rules are evaluated again before drawing, so the picture shows the alarms of the
        // settings just confirmed.
        TCLXRule();
        FStyle();
    }
    bool outputs = false;
    // The last two live slots belong to the alarm output tags: the X tag has KLiveSlots - 2 and
    // the R or S tag KLiveSlots - 1.
    for (auto [tag, slot] : {std::pair{&mAlarmOutPut.xAlarmTag, KLiveSlots - 2},
                             std::pair{&mAlarmOutPut.rsAlarmTag, KLiveSlots - 1}}) {
        if (tag->empty())
            continue;
        // FTagLock guards the live values. It is held for one slot at a time and is free again
        // before SubscribeTags is called.
        std::lock_guard lock(FTagLock);
        FRData[slot] = KMissingFill;
        outputs = true;
    }
    // One subscription covers both slots; with no output tag named, the current one is left alone.
    if (outputs)
        SubscribeTags();
}

void TControlChart::GrapScaleSet() {
    if (!RunSettingsDialog(TChartDialog::Scale))
        return;
    FXYScaleMaxValue = FScale.XYScaleMaxValue;
    FXYScaleMinValue = FScale.XYScaleMinValue;
    FXGrapValHight = FScale.XS;
    // Only the second chart on show takes its height from the dialog; on other pages
    // FRGrapValHight keeps its value.
    if (FVisibleGrap == KGrapS)
        FRGrapValHight = FScale.SS;
    else if (FVisibleGrap == KGrapR)
        FRGrapValHight = FScale.RS;
    if (!FbDB) {
        // The table of time scales is used from 1 to KTimeScaleCount, so a setting of 0 is read as
        // 1.
        FTimeWidth = FSCType[std::clamp(FScale.PT, 1, KTimeScaleCount)].STime;
        FStyle();
    } else if (FDBConnect) {
        FTimeWidth = FSCType[std::clamp(FScale.PT, 1, KTimeScaleCount)].STime;
        // With a database connected, a new time width may need rows that are not cached, so they
        // are loaded again. Without a connection XRangeChange makes do with the cache and takes
        // the width from the scale setting itself.
        LoadDB();
    } else {
        XRangeChange();
    }
    SetRefTimer();
}

void TControlChart::DataFormat() {
    // The axis type goes into the dialog and comes back only when confirmed. It decides what
    // identifies a row, so the file is then read again instead of reusing the cache.
    FCSVForm.bLotType = FLotType;
    if (!RunSettingsDialog(TChartDialog::CsvFormat))
        return;
    FLotType = FCSVForm.bLotType;
    LoadCSV(FCSVFileName);
    XRangeChange();
}

void TControlChart::StatisticalParam() {
    FKvStati.bKvConnect = FbConnectKv;
    if (!RunSettingsDialog(TChartDialog::Statistics))
        return;
    TKvStatiParam *params[] = {&FKvStati.XParam, &FKvStati.RParam, &FKvStati.SParam};
    // Worked out after the dialog closes, since the user may just have changed these switches.
    const bool anyTags = params[0]->bKvStati || params[1]->bKvStati || params[2]->bKvStati;
    // The timer stops only when neither the data nor any chart's statistics come from live tags.
    if (!FbConnectKv && !anyTags)
        FTimer.SetEnabled(false);
    if (anyTags) {
        {
            // The inner block releases the lock before SubscribeTags runs.
            std::lock_guard lock(FTagLock);
            // Clears the twelve slots KKvTagCount + 1 to KKvTagCount + 12, so that values of
            // formerly chosen tags are not taken for new ones.
            for (size_t i = 1; i <= 12; ++i)
                FRData[KKvTagCount + i] = KMissingFill;
        }
        SubscribeTags();
    }
    // Charts that do not take their statistics from tags get the limits of their view style; the
    // others are skipped.
    for (int g = KChartX; g <= KChartS; ++g) {
        if (params[g - 1]->bKvStati)
            continue;
        const TGrapViewStyles &s = g == KChartX ? FXVStyle : g == KChartR ? FRVStyle : FSVStyle;
        ControlLineSet(true, s.vCL, s.vUCL, s.vLCL, g);
    }
}

void TControlChart::SelectKvTag() {
    // The result is dropped because the chart itself applies nothing after this dialog.
    RunSettingsDialog(TChartDialog::KvTagSelect);
}
