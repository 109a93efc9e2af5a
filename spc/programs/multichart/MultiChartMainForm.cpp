// The multi-chart program's main window.
#include "spc/programs/multichart/MultiChartMainForm.h"

#include "spc/multichart/engine/PPFormat.h"
#include "spc/multichart/panel/MCChart.h"
#include "spc/programs/frame/SpcVersion.h"

#include <QAction>

namespace multichart {

namespace {

// Hosts the multi chart panel as the window's centre and ties the shared program form to it. The
// constructor builds the commands, then the menus that fetch them by name, then queues the start,
// which either opens the document or sets up an untitled list. The Panel methods pass file work on
// to the panel, and the alarm check mark follows the chart's own state.
const TSpcProgramShape ProgramShape{.Program = "KspcMultiChartApp",
                                    .RegistryName = "KORSPCMCCMON",
                                    .CaptionSuffix = " Multi Control Chart",
                                    .RecentCaption = "最近使ったファイル(&R)",
                                    .Filter = "SPC files (*.xml)|*.XML",
                                    .DocumentKind = "a multi chart list"};

} // namespace

TMainForm::TMainForm(const std::string &document, QWidget *parent) : TSpcProgramForm(ProgramShape, parent) {
    MCChart1 = new TMCChart(this);
    MCChart1->setObjectName("MCChart1");
    MCChart1->SetBtnVisible(false);
    setCentralWidget(MCChart1);

    MakeCommand("actParamList", "定義ファイル設定(&D)", "", [this] { MCChart1->ParamList(); });
    QAction *alarm = MakeAction("actAlarmVisible", "アラーム表示");
    alarm->setCheckable(true);
    alarm->setChecked(true);
    // Qt has already flipped the check mark when triggered arrives, so it is set again from what
    // the chart answered. setChecked does not emit triggered, so the handler does not call itself.
    connect(alarm, &QAction::triggered, this, [this] {
        FAlarmVisible = MCChart1->Chart().ChangeAlarmVisible(!FAlarmVisible);
        Action("actAlarmVisible")->setChecked(FAlarmVisible);
    });
    MakeAbout("バージョン情報", "KorSPC Multi Control Chart", ReadFileVersion().Text);
    AddFileMenu("ファイル(&F)", {});
    AddMenu("編集(&E)", {Action("actParamList"), Action("actAlarmVisible")});
    AddMenu("ヘルプ(&H)", {Action("actAbout")});
    LoadHistories();
    // The lambda copies document because it runs after the constructor, when the caller's string
    // may be gone.
    StartWith([this, document] {
        if (document.empty()) {
            PanelNew();
            SetUntitledCaption();
            Opened();
        } else if (!OpenFile(document)) {
            SetUntitledCaption();
        }
    });
}

void TMainForm::PanelNew() {
    MCChart1->NewFile();
}

void TMainForm::PanelOpen(const std::string &path) {
    MCChart1->LoadPFile(path);
}

void TMainForm::PanelSave(const std::string &path) {
    MCChart1->SavePFile(path);
}

// The file is read into a temporary TPPFormat, so MCChart1 keeps its present list.
std::string TMainForm::DocumentProblem(const std::string &path) const {
    return ReadProblem([&path] { TPPFormat().Load(path); });
}

void TMainForm::Opened() {
    MCChart1->SetBtnVisible(false); // a chart list may show them
    FAlarmVisible = MCChart1->Chart().CheckAlarmVisible();
    Action("actAlarmVisible")->setChecked(FAlarmVisible);
}

} // namespace multichart
