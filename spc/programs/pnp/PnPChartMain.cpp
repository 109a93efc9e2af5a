// The p/np program's main window.
#include "spc/programs/pnp/PnPChartMain.h"

#include "spc/charts/pnp/PnPDocument.h"
#include "spc/charts/pnp/activex/PnPChart.h"
#include "spc/programs/frame/SpcVersion.h"

#include <QAction>

namespace {

const TSpcProgramShape ProgramShape{.Program = "KspcPnpApp",
                                    .RegistryName = "KORSPCPnPMON",
                                    .CaptionSuffix = " p/np Chart",
                                    .RecentCaption = "最近使ったファイル",
                                    .Filter = "Pnp files (*.xml)|*.XML",
                                    .DocumentKind = "a p/np chart settings document"};

} // namespace

TMain::TMain(const std::string &document, QWidget *parent) : TSpcProgramForm(ProgramShape, parent) {
    PnPChart1 = new TPnPChart(this);
    PnPChart1->setObjectName("PnPChart1");
    setCentralWidget(PnPChart1);
    TPnPChartForm &chart = PnPChart1->Form();
    MakeCommand("actHardCopy", "管理図印刷(&C)", "印刷", [&chart] { chart.BitmapHardCopy(); });
    MakeCommand("actPasteExcel", "Excelに貼付け(&E)", "Excel", [&chart] { chart.CopyToExcel(); });
    MakeCommand("actAlarmList", "警報一覧(&L)", "一覧", [&chart] { chart.AlarmList(); });
    MakeCommand("actRuleSet", "警報設定(&A)", "警報", [&chart] { chart.RuleSet(); });
    MakeCommand("actAlarmSave", "警報一覧保存(&L)", "警報保存", [this, &chart] {
        // The first argument is true because the file is to be written; an empty path means none
        // was chosen, and nothing is saved.
        std::string path = ChooseFile(true, "SPC files (*.csv)|*.CSV", "csv");
        if (!path.empty())
            chart.AlarmListSave(path);
    });
    MakeCommand("actChartParam", "管理図表示設定(&S)", "表示", [&chart] { chart.ChartParamSet(); });
    MakeCommand("actCSVSet", "CSV読込み設定(&C)", "CSV", [&chart] { chart.CSVSet(); });
    MakeCommand("actDBConnect", "データベース接続設定(&D)", "DB", [&chart] { chart.DBConnect(); });
    // The version text is read once, while the window is built.
    MakeAbout("バージョン情報(&A)", "KorSPC p/np Chart", ReadFileVersion().Text);
    AddFileMenu("ファイル(&F)", {Action("actHardCopy"), Action("actPasteExcel"), nullptr});
    AddMenu("表示(&V)", {Action("actAlarmList")});
    AddMenu("設定(&S)", {Action("actRuleSet"), Action("actAlarmSave"), Action("actChartParam")});
    AddMenu("データ(&D)", {Action("actCSVSet"), Action("actDBConnect")});
    AddMenu("ヘルプ(&H)", {Action("actAbout")});
    MakeToolBar({{Action("actNew"), Action("actOpen"), Action("actSave"), Action("actPasteExcel"),
                  Action("actHardCopy"), Action("actAlarmSave")},
                 {Action("actAlarmList"), Action("actRuleSet"), Action("actChartParam"), Action("actDBConnect"),
                  Action("actCSVSet")}},
                38, 37);
    LoadHistories();
    // The form's caption until a document opens.
    setWindowTitle("無題 - KorSPC p/np Chart");
    // PanelNew is called only for an untitled start; with a document the work is left to OpenFile.
    // The lambda holds its own copy of the path, since it runs after the constructor.
    StartWith([this, document] {
        if (document.empty())
            PanelNew();
        else
            OpenFile(document);
    });
}

void TMain::PanelNew() {
    PnPChart1->Form().Init();
}

void TMain::PanelOpen(const std::string &path) {
    PnPChart1->Form().LoadParam(path);
}

void TMain::PanelSave(const std::string &path) {
    PnPChart1->Form().SaveParam(path);
}

// A trial read whose result is dropped; the chart on screen is not changed by it.
std::string TMain::DocumentProblem(const std::string &path) const {
    return ReadProblem([&path] { ReadPnPDocument(path); });
}
