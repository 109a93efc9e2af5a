// The Pareto program's main window.
#include "spc/programs/pareto/ParetoMain.h"

#include "spc/charts/pareto/ParetoDocument.h"
#include "spc/charts/pareto/activex/PChart.h"

#include <QAction>

namespace {

// Puts a Pareto panel in the shared program form and routes the menu and tool bar commands to it.
// Commands are made first because the menus and the tool bar look them up by name. The start is
// queued last and initialises the panel before a document is loaded. RegistryName is also the
// value that holds the stored recent list, so changing it leaves an existing list behind.
const TSpcProgramShape ProgramShape{.Program = "KspcParetoApp",
                                    .RegistryName = "KORSPCPCMON",
                                    .CaptionSuffix = " Pareto Chrat",
                                    .RecentCaption = "最近使ったファイル",
                                    .Filter = "Pa files (*.xml)|*.XML",
                                    .DocumentKind = "a Pareto chart settings document"};

} // namespace

TKPChart::TKPChart(const std::string &document, QWidget *parent) : TSpcProgramForm(ProgramShape, parent) {
    PChart1 = new TPChart(this);
    PChart1->setObjectName("PChart1");
    setCentralWidget(PChart1);
    TPChart &panel = *PChart1;
    // The lambdas refer to the panel itself, not to the local name, so they stay valid after the
    // constructor returns for as long as the panel lives.
    MakeCommand("actHardCopy", "画面印刷(&C)", "印刷", [&panel] { panel.HardCopy(); });
    MakeCommand("actPasteExcel", "Excelに貼付け(&E)", "Excel", [&panel] { panel.BitmapCopy(); });
    MakeCommand("actStyleSet", "画面表示設定(&S)", "表示", [&panel] { panel.StyleSet(); });
    MakeCommand("actStartTime", "開始時刻設定(&T)", "開始", [&panel] { panel.StartTimeSet(); });
    MakeCommand("actLoadCSV", "CSV読込み設定(&C)", "CSV", [this, &panel] {
        std::string path = ChooseFile(false, "CSV files (*.csv)|*.CSV", "csv");
        // An empty path means no file was chosen, and the panel is left alone.
        if (!path.empty())
            panel.LoadCSV(path);
    });
    MakeCommand("actLoadDB", "データベース接続設定(&D)", "DB", [&panel] { panel.LoadDB(); });
    MakeCommand("actAbout", "バージョン情報(&A)", "", [&panel] { panel.Form().About(); });
    AddFileMenu("ファイル(&F)", {Action("actHardCopy"), Action("actPasteExcel"), nullptr});
    AddMenu("表示(&V)", {Action("actStyleSet"), Action("actStartTime")});
    AddMenu("データ(&D)", {Action("actLoadCSV"), Action("actLoadDB")});
    AddMenu("ヘルプ(&H)", {Action("actAbout")});
    MakeToolBar(
        {{Action("actNew"), Action("actOpen"), Action("actSave"), Action("actPasteExcel"), Action("actHardCopy")},
         {Action("actStyleSet"), Action("actStartTime"), Action("actLoadDB"), Action("actLoadCSV")}},
        38, 37);
    LoadHistories();
    // The form's caption until a document opens.
    setWindowTitle("無題 - KorSPC Pareto Chrat");
    // PanelNew runs for both kinds of start, so the panel is set up even when OpenFile does not
    // load the document.
    StartWith([this, document] {
        PanelNew();
        if (!document.empty())
            OpenFile(document);
    });
}

void TKPChart::PanelNew() {
    PChart1->Init();
}

void TKPChart::PanelOpen(const std::string &path) {
    PChart1->LoadParam(path);
}

void TKPChart::PanelSave(const std::string &path) {
    PChart1->SaveParam(path);
}

// Only the settings reader runs here; its result is dropped and PChart1 is not touched.
std::string TKPChart::DocumentProblem(const std::string &path) const {
    return ReadProblem([&path] { ReadParetoSettings(path); });
}
