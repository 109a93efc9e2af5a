// The SPC alarm list program's main window.
#include "spc/programs/alarmlist/AlarmListMain.h"

#include "spc/charts/alarmlist/AlarmListSettings.h"
#include "spc/charts/alarmlist/activex/KorSPCAlarmList.h"
#include "spc/programs/frame/SpcVersion.h"

#include <QAction>

namespace {

// Sets up the alarm list window around one TKorSPCAlarmList panel. The constructor passes the
// fixed texts below to TSpcProgramForm, then builds the panel, commands and menus. The Panel
// overrides forward new, open and save to the panel's form.
const TSpcProgramShape ProgramShape{.Program = "KspcAlarmRollApp",
                                    .RegistryName = "KORSPCALARMLIST",
                                    .CaptionSuffix = " AlarmList",
                                    .RecentCaption = "最近使ったファイル",
                                    .Filter = "AlarmList file (*.xml)|*.XML",
                                    .DocumentKind = "an SPC alarm list settings document",
                                    .CaptionByLanguage = true,
                                    .PlainCaptions = true};

} // namespace

TKSAlarmMainForm::TKSAlarmMainForm(const std::string &document, QWidget *parent)
    : TSpcProgramForm(ProgramShape, parent) {
    // Created before the commands and the start callback, which reach the panel through this
    // member when they run.
    KorSPCAlarmList1 = new TKorSPCAlarmList(this);
    KorSPCAlarmList1->setObjectName("KorSPCAlarmList1");
    setCentralWidget(KorSPCAlarmList1);
    // Commands come before the menus, since AddMenu is given actions looked up by these names.
    MakeCommand("actSetODBC", "DB設定", "", [this] { KorSPCAlarmList1->Form().SetODBC(); });
    MakeAbout("バージョン情報", "KorSPC AlarmList", ReadFileVersion().Text);
    AddFileMenu("ファイル", {});
    AddMenu("設定", {Action("actSetODBC")});
    AddMenu("ヘルプ", {Action("actAbout")});
    SetUntitledCaption();
    LoadHistories();
    // The document is captured by value, so the callback does not depend on the constructor's
    // reference parameter. The panel is initialised first, so it starts with defaults even when no
    // document is named.
    StartWith([this, document] {
        PanelNew();
        if (!document.empty())
            OpenFile(document);
    });
}

void TKSAlarmMainForm::PanelNew() {
    KorSPCAlarmList1->Form().Init();
}

void TKSAlarmMainForm::PanelOpen(const std::string &path) {
    KorSPCAlarmList1->Form().LoadParams(path);
}

void TKSAlarmMainForm::PanelSave(const std::string &path) {
    KorSPCAlarmList1->Form().SaveParams(path);
}

std::string TKSAlarmMainForm::DocumentProblem(const std::string &path) const {
    // Reads the file on its own without touching the panel, so the settings on display stay as
    // they are.
    return ReadProblem([&path] { ReadAlarmListDocument(path); });
}
