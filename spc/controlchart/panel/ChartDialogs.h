// The settings dialogs the chart form opens and the records it hands the alarm history list.
#pragma once

#include "platform/system/DateTime.h"

#include <string>

enum class TChartDialog {
    AlarmHistory,  // "履歴一覧"
    AlarmSettings, // "警報設定画面"
    Scale,         // "SPC表示スケール設定画面"
    CsvFormat,     // "CSVﾃﾞｰﾀ読込み設定"
    Statistics,    // "統計設定画面"
    TimeSet,       // "時刻指定"
    LotSet,        // "ロット指定"
    KvTagSelect,   // the live data tags
    DBConnect,     // "データベース接続設定画面"
    LineParams,    // "線属性設定画面"
    HistoParam,    // "ﾋｽﾄｸﾞﾗﾑ設定画面"
    OutData,       // "外れ値データ一覧"
    DataName,      // "ﾃﾞｰﾀ名称変更画面"
};

// The dialog's own title.
const char *ChartDialogTitle(TChartDialog which);

// One entry of an alarm history: labels of the run's oldest (PT) and newest (PT2) subgroup, the
// rule number and its comment. A PT2 of "end" after the last entry marks the end.
struct TAlarmStruct {
    std::string PT, PT2, rl, Cm;
};
constexpr int KAlarmHistoryMax = 100;

// One event of the alarm history list.
struct TEventSt {
    TDateTime eTime = 0;
    int etype = 0;
    std::string ecmt, subcmt, eStr;
};
