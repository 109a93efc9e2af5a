// The scatter program's main window.
#include "spc/programs/scatter/ScatterMain.h"

#include "spc/charts/scatter/ScatterDocument.h"
#include "spc/charts/scatter/activex/ScatterChart.h"
#include "spc/programs/frame/SpcVersion.h"

#include <QAction>
#include <QCoreApplication>

namespace {

// Builds the scatter program's window around one chart panel, whose inner form carries out the
// commands. The window's fixed properties come from a function, not a constant at file scope,
// because the caption suffix is translated: the lookup has to run when the window is made, not
// before main, when no translator is installed. Commands are created before the menus and the tool
// bar that fetch them by name, and the queued start initialises the panel before it opens a
// document.
TSpcProgramShape MakeShape() {
    return {.Program = "KspcScatterApp",
            .RegistryName = "KORSPCSCMON",
            .CaptionSuffix = QCoreApplication::translate("SpcProgram", "散布図").toStdString(),
            .RecentCaption = "最近使ったファイル",
            .Filter = "Scatter file (*.xml)|*.XML",
            .DocumentKind = "a scatter chart settings document"};
}

} // namespace

TForm1::TForm1(const std::string &document, QWidget *parent) : TSpcProgramForm(MakeShape(), parent) {
    ScatterChart1 = new TScatterChart(this);
    ScatterChart1->setObjectName("ScatterChart1");
    setCentralWidget(ScatterChart1);
    TScatterChartForm &chart = ScatterChart1->Form();
    // chart refers to the panel's form, so these lambdas may outlive the constructor but not the
    // panel.
    MakeCommand("actHardCopy", "画面印刷(&C)", "印刷", [&chart] { chart.HardCopy(); });
    MakeCommand("actPasteExcel", "Ｅｘｃｅｌに貼付け(&E)", "Excel", [&chart] { chart.BitmapCopy(); });
    MakeCommand("actChartParam", "グラフ設定(&S)", "グラフ", [&chart] { chart.ChartParamSet(); });
    MakeCommand("actNowTime", "サンプリング期間設定(&T)", "期間", [&chart] { chart.NowTimeSet(); });
    MakeCommand("actLoadCSV", "CSV読込み設定(&C)", "CSV", [this, &chart] {
        std::string path = ChooseFile(false, "CSV files (*.csv)|*.CSV", "csv");
        // Without a chosen file the path is empty, and the chart is left alone.
        if (!path.empty())
            chart.LoadCSV(path);
    });
    MakeCommand("actLoadDB", "データベース接続設定(&D)", "DB", [&chart] { chart.LoadDB(); });
    MakeAbout("バージョン情報(&A)", "KorSPC Scatter Chart", ReadFileVersion().Text);
    AddFileMenu("ファイル(&F)", {Action("actHardCopy"), Action("actPasteExcel"), nullptr});
    AddMenu("設定(&S)", {Action("actChartParam"), Action("actNowTime")});
    AddMenu("データ(&D)", {Action("actLoadCSV"), Action("actLoadDB")});
    AddMenu("ヘルプ(&H)", {Action("actAbout")});
    MakeToolBar(
        {{Action("actNew"), Action("actOpen"), Action("actSave"), Action("actHardCopy"), Action("actPasteExcel")},
         {Action("actChartParam"), Action("actNowTime"), Action("actLoadDB"), Action("actLoadCSV")}},
        38, 37);
    LoadHistories();
    StartWith([this, document] {
        PanelNew();
        // The order of the test matters: OpenFile runs only for a named document, and both an
        // empty name and a failed open end in the untitled caption.
        if (document.empty() || !OpenFile(document))
            SetUntitledCaption();
    });
}

void TForm1::PanelNew() {
    ScatterChart1->Form().Init();
}

void TForm1::PanelOpen(const std::string &path) {
    ScatterChart1->Form().LoadParam(path);
}

void TForm1::PanelSave(const std::string &path) {
    ScatterChart1->Form().SaveParam(path);
}

// Reads the document without handing it to ScatterChart1, so the current chart stays as it is
// whatever the file holds.
std::string TForm1::DocumentProblem(const std::string &path) const {
    return ReadProblem([&path] { ReadScatterDocument(path); });
}
