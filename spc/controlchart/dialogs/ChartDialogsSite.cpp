/*
 * Connects a control chart to its settings dialogs through two callbacks stored in the chart.
 * SettingsDialog turns a TChartDialog value into a dialog run on the chart's own fields, and its
 * result is false when the dialog was not accepted or the value has no case. Simple dialogs are
 * run inside the switch; those whose values need packing, converting or copying back have a helper
 * above it. The helpers that use local copies assign them to the chart after the dialog has
 * returned true. The line settings use one dialog kept by the chart, which InstallChartDialogs
 * creates before it sets the callbacks.
 */
#include "spc/controlchart/dialogs/ChartDialogsSite.h"

#include "spc/controlchart/dialogs/AlarmListDlg.h"
#include "spc/controlchart/dialogs/AlarmParamsDlg.h"
#include "spc/controlchart/dialogs/AxisType.h"
#include "spc/controlchart/dialogs/CSVConnectDlg.h"
#include "spc/controlchart/dialogs/ChartParamsDlg.h"
#include "spc/charts/common/ChartTimeSet.h"
#include "spc/controlchart/dialogs/DBConnect.h"
#include "spc/controlchart/dialogs/HistoOutData.h"
#include "spc/controlchart/dialogs/HistoParam.h"
#include "spc/controlchart/dialogs/LineParamsDlg.h"
#include "spc/controlchart/dialogs/StatisticalParam.h"
#include "spc/controlchart/panel/ControlChart.h"
#include "spc/charts/common/ChartDbDialogs.h"

namespace {

// The two display flags live in different places of the chart, so they travel together in a local
// TRuleDisplay and are split again after acceptance. The other records are handed to the dialog
// directly. RemotePort is set before AlarmRule runs.
bool AlarmSettings(TControlChart &c) {
    TAlarmParamsDlg dialog(&c);
    dialog.RemotePort = c.FRemotePort;
    TRuleDisplay display{c.bRuleRDisp, c.FRuleParam.bRuleBkChange};
    if (!dialog.AlarmRule(c.mAlEvDB, c.FRule, c.FTCLRule, display, c.mAlarmOutPut))
        return false;
    c.bRuleRDisp = display.bRuleRDisp;
    c.FRuleParam.bRuleBkChange = display.bRuleBkChange;
    return true;
}

// DataFormat writes the count through an int reference, so a local int stands between it and the
// chart's field. The file name and format are passed straight in, because DataFormat writes them
// back only after an accepted OK.
bool CsvFormat(TControlChart &c) {
    TCSVConnectDlg dialog(&c);
    int accessories = c.FaccCnt;
    if (!dialog.DataFormat(c.FCSVFileName, c.FCSVForm, accessories))
        return false;
    c.FaccCnt = accessories;
    return true;
}

bool Statistics(TControlChart &c) {
    TStatisticalParam dialog(&c);
    int calcType = c.FCalcType, lineType = c.FCtrlLineType;
    if (!dialog.StatisticalParams(c.FCutVal, c.FKvStati, c.FDBStati, c.FCSVStati, calcType, lineType))
        return false;
    c.FCalcType = calcType;
    c.FCtrlLineType = lineType;
    return true;
}

bool TimeSet(TControlChart &c) {
    TChartTimeSet dialog(&c);
    return dialog.TimeSet(c.FTimeDlgTime, c.FTimeDlgEnd);
}

// Unlike the settings helpers, this one stores nothing itself: the accepted lot and position go to
// ShowLotAt. The labels are listed in the order of the chart's records, and the position starts at
// 1.
bool LotSet(TControlChart &c) {
    std::vector<std::string> lots;
    for (int i = 0; i < c.FChartData.Count(); ++i)
        lots.push_back(c.RecordLabel(c.FChartData.Items(i)));
    std::string lot;
    int where = 1;
    TChartLotSet dialog(&c);
    if (!dialog.LotSet(lots, lot, where))
        return false;
    c.ShowLotAt(lot, where);
    return true;
}

bool KvTagSelect(TControlChart &c) {
    TKvParams params;
    params.flg = c.FLotType;
    params.AccCnt = c.FaccCnt;
    params.r_typ = c.FReadtype;
    params.btag = c.Fsdtagidx;
    params.uid = c.FKvUID;
    params.pwd = c.FKvPWD;
    // The tag list ends at the first empty entry, so a tag stored after a gap is not offered to
    // the dialog. The count is tested first, which keeps the index in range when the slots are
    // full.
    for (int i = 1; i <= KKvTagCount && !c.FKvTags[static_cast<size_t>(i)].empty(); ++i)
        params.tags += c.FKvTags[static_cast<size_t>(i)] + "\r\n";
    params.d_typ = c.Ftagtyp;
    params.ScanInterval = c.FDInterval;
    TAxisType dialog(&c);
    if (!dialog.AxisType(params))
        return false;
    c.FLotType = params.flg;
    c.FaccCnt = params.AccCnt;
    c.FReadtype = params.r_typ;
    c.Fsdtagidx = params.btag;
    c.FKvUID = params.uid;
    c.FKvPWD = params.pwd;
    c.Ftagtyp = params.d_typ;
    c.FDInterval = params.ScanInterval;
    // Splits the text back into slots 1 to KKvTagCount. With "A\r\nB\r\n" the first search ends at
    // 1 and the next starts at 3; the second ends at 4 and moves on to 6, the end of the text.
    // Later searches find nothing, so the remaining slots are cleared and no old tag survives a
    // shorter list. A tag counts only when a line break follows it.
    size_t at = 0;
    for (int i = 1; i <= KKvTagCount; ++i) {
        size_t end = params.tags.find("\r\n", at);
        c.FKvTags[static_cast<size_t>(i)] = end == std::string::npos ? "" : params.tags.substr(at, end - at);
        at = end == std::string::npos ? params.tags.size() : end + 2;
    }
    return true;
}

bool LineParams(TControlChart &c) {
    // This list is positional: its order must match the field order of TLineParams, while the copy
    // back below goes by name. A new field has to be added in both places.
    TLineParams p{c.FXVStyle,   c.FRVStyle,  c.FSVStyle,  c.FXKikakuPen, c.FRKikakuPen, c.FSKikakuPen,
                  c.FXLStyle,   c.FXSTCStyle, c.FXSTStyle, c.FRLStyle,   c.FRSTCStyle,  c.FRSTStyle,
                  c.FBackColor, c.FFormColor, c.FHistob,   c.FbHData,    c.FP,          c.FXrec,
                  c.FRrec,      c.FSrec,     c.FLotCnt,   c.FbUseMinMax, c.FbOpenDiff};
    if (!c.fLineParamsDlg->DoSet(c.FVisibleGrap, p, c.FLotType))
        return false;
    c.FXVStyle = p.XVS, c.FRVStyle = p.RVS, c.FSVStyle = p.SVS;
    c.FXKikakuPen = p.XPens, c.FRKikakuPen = p.RPens, c.FSKikakuPen = p.SPens;
    c.FXLStyle = p.XLS, c.FXSTCStyle = p.XSTC, c.FXSTStyle = p.XST;
    c.FRLStyle = p.YLS, c.FRSTCStyle = p.YSTC, c.FRSTStyle = p.YST;
    c.FBackColor = p.BackColor, c.FFormColor = p.FormColor;
    c.FHistob = p.bminiHist, c.FbHData = p.bminiData;
    c.FP = p.p;
    c.FXrec = p.Xrec, c.FRrec = p.Rrec, c.FSrec = p.Srec;
    c.FLotCnt = p.LCnt;
    c.FbUseMinMax = p.bUseMinMax, c.FbOpenDiff = p.bOpenDiff;
    return true;
}

} // namespace

void InstallChartDialogs(TControlChart &chart) {
    // Realised once, out of sight, so that its first use shows it ready.
    chart.fLineParamsDlg = new TLineParamsDlg(&chart);
    // The move must come before show, or the window would first appear at its normal place.
    chart.fLineParamsDlg->move(-9000, chart.fLineParamsDlg->y());
    chart.fLineParamsDlg->show();
    chart.fLineParamsDlg->hide();
    // The callback holds a reference to the chart, not a copy, so the chart must still exist
    // whenever it is called.
    chart.SettingsDialog = [&chart](TChartDialog which) {
        switch (which) {
        case TChartDialog::AlarmHistory:
            // The third argument is 1 while the S graph is the visible one and 2 for any other
            // graph. This case reports true whatever the user does in the list, as does OutData
            // below.
            TAlarmListDlg::AlarmList(chart.FXAlarm, chart.FSAlarm, chart.FVisibleGrap == KGrapS ? 1 : 2,
                                     chart.FAlarmEvents, chart.FLotType, chart.mAlEvDB.DSN, chart.mAlEvDB.UID,
                                     chart.mAlEvDB.PWD, chart.mAlEvDB.ecmt_Table, chart.FRemotePort);
            return true;
        case TChartDialog::AlarmSettings:
            return AlarmSettings(chart);
        case TChartDialog::Scale: {
            TChartParamsDlg dialog(&chart);
            return dialog.ScaleSet(chart.FScale, chart.FCStyle, chart.FSCType);
        }
        case TChartDialog::CsvFormat:
            return CsvFormat(chart);
        case TChartDialog::Statistics:
            return Statistics(chart);
        case TChartDialog::TimeSet:
            return TimeSet(chart);
        case TChartDialog::LotSet:
            return LotSet(chart);
        case TChartDialog::KvTagSelect:
            return KvTagSelect(chart);
        case TChartDialog::LineParams:
            return LineParams(chart);
        case TChartDialog::HistoParam: {
            THistoParamDlg dialog(&chart);
            return dialog.HistoGrapParam(chart.FHGP, chart.FHMaxVal, chart.FHMinVal, chart.FHpoint, chart.FHSS,
                                         chart.FHFreeLine);
        }
        case TChartDialog::OutData: {
            THOutDataDlg dialog(&chart);
            dialog.HOutData(chart.FOutCnt, chart.FOutData, chart.FLotType, chart.FHGP.bLo, chart.FHGP.bHi,
                            chart.FHGP.oLo, chart.FHGP.oHi, chart.FbOutDataDiv);
            return true;
        }
        case TChartDialog::DataName: {
            TDataNameSetDlg dialog(&chart);
            return dialog.DataName(chart.FDataNameDlgText);
        }
        case TChartDialog::DBConnect: {
            TDBConnect dialog(&chart);
            dialog.RemotePort = chart.FRemotePort;
            return dialog.DBConnection(chart.FDBP);
        }
        }
        return false;
    };
    chart.DBParams = [&chart](std::string &dsn, std::string &user, std::string &password) {
        TChartWebDBConnect dialog("Error", &chart);
        return dialog.Execute(dsn, user, password);
    };
}
