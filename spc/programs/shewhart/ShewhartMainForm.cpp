// The control-chart program's main window: its actions over the control-chart panel.
#include "spc/programs/shewhart/ShewhartMainForm.h"

#include "spc/controlchart/dialogs/ChartDialogsSite.h"
#include "spc/controlchart/panel/CChart.h"
#include "spc/controlchart/panel/PFormat.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace shewhart {

namespace {

// BuildActions dereferences Action("actSaveCSV") without making that action itself, so SaveAsName
// and the name looked up there have to stay the same.
const TSpcProgramShape ProgramShape{.Program = "KspcShewhart",
                                    .RegistryName = "KORSPCCCMON",
                                    .CaptionSuffix = " Control Chart",
                                    .RecentCaption = "最近使ったファイル(&R)",
                                    .Filter = "SPC files (*.xml)|*.XML",
                                    .DocumentKind = "a control chart settings document",
                                    .CaptionByLanguage = true,
                                    .SaveAsName = "actSaveCSV"};

} // namespace

// The order matters: BuildActions binds a reference to *CChart1 and looks up actions by name, so
// the panel has to exist by then. The document itself is opened only by the callback given to
// StartWith.
TMainForm::TMainForm(const std::string &document, TEXEVersionData version, QWidget *parent)
    : TSpcProgramForm(ProgramShape, parent), Version(std::move(version)) {
    CChart1 = new TCChart(this);
    CChart1->setObjectName("CChart1");
    InstallChartDialogs(CChart1->Chart());
    setCentralWidget(CChart1);
    BuildActions();
    LoadHistories();
    FbKvConnect = false;
    // The command line is handled once the message loop runs.
    StartWith([this, document] {
        // An empty name goes to FileNew rather than OpenFile, so a start without a document gives
        // a new chart and no open error.
        if (document.empty())
            FileNew();
        else
            OpenFile(document);
    });
    // The start callback has not run yet, so this gives the window a title until FileNew or
    // OpenFile sets its own.
    SetUntitledCaption();
}

void TMainForm::BuildActions() {
    // The commands below capture this reference. It names the panel object and not the pointer
    // member, so they stay usable after this method returns, for as long as the window owns the
    // panel.
    TCChart &panel = *CChart1;
    Action("actSaveCSV")->setToolTip("SPCファイル名を付けて保存");
    MakeCommand("ActHCopy", "管理図印刷(&H)", "印刷", [&panel] { panel.Chart().BitmapHardCopy(); });
    MakeCommand("actPasteExcel", "Excelに貼り付け(&E)", "Excel", [&panel] {
        panel.Chart().BitmapCopy();
    })->setToolTip("Exｃelに貼り付け");
    MakeCommand("actAlarmList", "警報一覧表示(&L)", "一覧", [&panel] { panel.Chart().LoadAlarm(); });
    // Asks the chart for the opposite of the current state and keeps what the chart answers, which
    // need not be what was asked. CheckToolbarVisible then reads the state again and sets the
    // check mark, overriding the toggle Qt made on the click.
    QAction *alarmVisible = MakeCommand("actAlarmVisible", "警報ルール有効/無効", "ルール", [this, &panel] {
        FbAlarmVisible = panel.Chart().ChangeAlarmVisible(!FbAlarmVisible);
        CheckToolbarVisible();
    });
    alarmVisible->setCheckable(true);
    QAction *toolBarVisible = MakeCommand("actToolBarVisible", "ツールバー表示", "ツール", [this, &panel] {
        // The switch lives in the chart and not in the window, so that it is saved and loaded with
        // the document. ShowToolBarPerChart brings tool bar and check mark into line.
        panel.Chart().FbToolbarVisible = !panel.Chart().FbToolbarVisible;
        ShowToolBarPerChart();
    });
    toolBarVisible->setCheckable(true);
    toolBarVisible->setChecked(true);
    MakeCommand("actAlarmDlg", "警報設定(&P)", "警報", [this, &panel] {
        // The alarm settings may have changed the rule state, so the check marks are read again
        // afterwards.
        panel.Chart().AlarmRule();
        CheckToolbarVisible();
    });
    MakeCommand("ActAlarmSave", "警報一覧保存(&L)", "保存", [this, &panel] {
        std::string path = ChooseFile(true, "SPC files (*.csv)|*.CSV", "csv");
        // An empty path means that no file was chosen, and nothing is written.
        if (!path.empty())
            panel.Chart().AlarmListSave(path);
    });
    MakeCommand("actCCScale", "管理図表示ｽｹｰﾙ設定(&S)", "ｽｹｰﾙ", [&panel] { panel.Chart().GrapScaleSet(); });
    MakeCommand("ActStatic", "統計計算設定(&C)", "統計", [&panel] { panel.Chart().StatisticalParam(); });
    MakeCommand("actCSVOpenSetDlg", "CSV読込み設定(&C)", "CSV", [&panel] { panel.Chart().DataFormat(); });
    MakeCommand("ActOpenDB", "データベース接続設定(&D)", "DB", [this, &panel] {
        panel.Chart().DBConnect();
        CheckKv();
    });
    QAction *connectKv = MakeCommand("ActConnectKv", "Korvane接続(&C)", "接続", [this, &panel] {
        // The chart's answer decides: when a connection is asked for and not made, FbKvConnect
        // stays false, the check mark goes off again and tag selection stays disabled.
        FbKvConnect = panel.Chart().ConnectKorvane(!FbKvConnect);
        CheckToolbarVisible();
    });
    connectKv->setCheckable(true);
    // Starts disabled, because a tag can be chosen only while connected; CheckToolbarVisible
    // enables it once FbKvConnect is true.
    MakeCommand("ActSelectRTCol", "Korvaneタグ選択(&T)", "タグ", [&panel] {
        panel.Chart().SelectKvTag();
    })->setEnabled(false);
    MakeAbout("バージョン情報(&A)", Version.FileDescription.empty() ? "KorSPC Control Chart" : Version.FileDescription,
              Version.FileVersion);

    // Menus and tool bar fetch their actions by name, so this part has to follow the MakeCommand
    // and MakeAbout calls. A renamed command needs the same change here.
    AddFileMenu("ファイル(&F)", {Action("ActHCopy"), Action("actPasteExcel")});
    AddMenu("表示(&V)", {Action("actAlarmList"), Action("actAlarmVisible"), Action("actToolBarVisible")});
    AddMenu("設定(&S)", {Action("actAlarmDlg"), Action("ActAlarmSave"), Action("actCCScale"), Action("ActStatic")});
    AddMenu("データ(&D)", {Action("actCSVOpenSetDlg"), Action("ActOpenDB")});
    AddMenu("&Korvane", {Action("ActConnectKv"), Action("ActSelectRTCol")});
    AddMenu("ヘルプ(&H)", {Action("actAbout")});
    ToolBar1 = MakeToolBar(
        {{Action("actNew"), Action("actOpen"), Action("actSave")},
         {Action("actPasteExcel"), Action("ActHCopy")},
         {Action("ActAlarmSave"), Action("actAlarmList"), Action("actAlarmDlg"), Action("actAlarmVisible")},
         {Action("actCCScale"), Action("ActStatic")},
         {Action("ActOpenDB"), Action("actCSVOpenSetDlg"), Action("ActConnectKv"), Action("ActSelectRTCol")}},
        38, 37);
    ToolBar1->setFixedHeight(37);
}

void TMainForm::PanelNew() {
    CChart1->NewFile();
}

void TMainForm::PanelOpen(const std::string &path) {
    CChart1->LoadParam(path);
}

void TMainForm::PanelSave(const std::string &path) {
    CChart1->SaveParam(path);
}

// Reads the file into a temporary TPFormat, so checking a document leaves the settings of the open
// chart alone.
std::string TMainForm::DocumentProblem(const std::string &path) const {
    return ReadProblem([&path] { TPFormat().Load(path, false); });
}

// CheckKv has to come first: CheckToolbarVisible takes the connection from FbKvConnect without
// asking the chart, and would otherwise show the state from before the document was opened.
void TMainForm::Opened() {
    CheckKv();
    CheckToolbarVisible();
    ShowToolBarPerChart();
}

void TMainForm::ShowToolBarPerChart() {
    bool visible = CChart1->Chart().FbToolbarVisible;
    ToolBar1->setVisible(visible);
    Action("actToolBarVisible")->setChecked(visible);
}

void TMainForm::CheckKv() {
    FbKvConnect = CChart1->Chart().CheckKv();
    Action("ActConnectKv")->setChecked(FbKvConnect);
}

// Only the alarm state is read from the chart here. The connection is shown as FbKvConnect has it,
// so callers that may have changed it must update that field first.
void TMainForm::CheckToolbarVisible() {
    FbAlarmVisible = CChart1->Chart().CheckAlarmVisible();
    Action("actAlarmVisible")->setChecked(FbAlarmVisible);
    Action("ActConnectKv")->setChecked(FbKvConnect);
    Action("ActSelectRTCol")->setEnabled(FbKvConnect);
}

} // namespace shewhart
