// The forms of the energy, grid, schedule, building, record-editor, live-sheet, screen-viewer,
// security, logger and video families, and the demonstration feeder.
#include "FormWalker.h"

#include "building/viewer/editors/CGroup1Dialog.h"
#include "building/viewer/editors/CGroupBuilder.h"
#include "building/viewer/editors/CGroupSel.h"
#include "building/viewer/editors/IntegrationDialog.h"
#include "building/viewer/editors/InterDes.h"
#include "building/viewer/editors/InterlockEdit.h"
#include "building/viewer/editors/MGroupBuilder.h"
#include "building/viewer/editors/SystemEdit.h"
#include "building/viewer/forms/ConfigForm.h"
#include "building/viewer/forms/ControlInfoForm.h"
#include "building/viewer/forms/TreeForm.h"
#include "building/viewer/forms/ViewForm.h"
#include "building/viewer/master/KClientMas.h"
#include "energy/demand/DialogDM.h"
#include "energy/demand/FormDemand.h"
#include "energy/report/DialogMetaSel.h"
#include "energy/report/FormEMS.h"
#include "grid/control/FilterDlg.h"
#include "grid/control/FormGrid.h"
#include "grid/control/SearchDlg.h"
#include "reporthelpers/recordeditor/FormMain.h"
#include "reporthelpers/recordeditor/OKBottomDlg.h"
#include "samples/feeder/ComponentLink.h"
#include "samples/feeder/DtForm.h"
#include "samples/feeder/FeederBrowser.h"
#include "schedule/gantt/GanttForm.h"
#include "schedule/scheduler/forms/AssignForms.h"
#include "schedule/scheduler/forms/HostingForm.h"
#include "schedule/scheduler/forms/MonitorForm.h"
#include "schedule/scheduler/forms/ScheduleEditors.h"
#include "schedule/scheduler/forms/SmallDialogs.h"
#include "schedule/scheduler/forms/TimeDialogs.h"
#include "sheet/report/data/DialogQuery.h"
#include "sheet/report/view/FormExcel.h"
#include "sheet/report/window/FormRep.h"
#include "shared/services/logger/FormMelCSV.h"
#include "shared/services/logger/FormMelDL.h"
#include "shared/services/video/FormVideoBox.h"
#include "web/security/KvSecLoginDialog.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/model/AskThreeWay.h"
#include "web/viewer/control/TextDialogs.h"
#include "web/viewer/control/ValueDialogs.h"

#include <QWidget>

namespace {

// The video box's player without a media back end: the walk needs only its window.
class TStillPlayer : public TVideoPlayer {
public:
    // The calls that would change the player drop their arguments, so nothing a form does to this
    // player alters what it later reports.
    void Open(const std::string &) override {}
    void Clear() override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    // Playing and Paused are both false, so a form that asks finds a player that is neither
    // running nor held, even straight after Play or Pause.
    bool Playing() const override { return false; }
    bool Paused() const override { return false; }
    // Position and length both read 0, before and after Open or SetPositionMs, so a form that
    // works out a ratio from them meets a zero length here.
    std::int64_t PositionMs() const override { return 0; }
    void SetPositionMs(std::int64_t) override {}
    std::int64_t DurationMs() const override { return 0; }
    // The level is fixed: SetVolume(0) followed by Volume() still gives 10000.
    int Volume() const override { return 10000; }
    void SetVolume(int) override {}
    QWidget *VideoWidget() override { return FPicture; }

private:
    // Made along with the player, so VideoWidget gives the same non-null widget on each call. Qt
    // needs its application object before any widget, so a player must not be built before that
    // exists.
    QWidget *FPicture = new QWidget;
};

// A template's query dialog with a number line and a text line, and a script that reads both.
std::unique_ptr<QWidget> QueryDialog() {
    // Static, so the definition outlives the dialog that Init is given it for. Each call writes
    // the same fields again, which leaves the same contents however often the form is built.
    static sheet::TQueryDefinition definition;
    definition.fDialog = true;
    definition.fCaption = "Production query";
    // The script returns the SQL text and then the values for its two question marks, in that
    // order: L1 for LINE, N1 for COUNT. Text that is not a number makes tonumber give nil, and "or
    // 0" turns that into 0, so "12" binds as 12 and "abc" as 0.
    definition.fScript = "function DO_OK()\n"
                         "  return \"select * from LOG where LINE = ? and COUNT >= ?\", "
                         "{ KX9_VAR(\"L1\"), tonumber(KX9_VAR(\"N1\")) or 0 }\n"
                         "end\n";
    sheet::TQueryLine count, line;
    count.fType = sheet::TQueryLineType::tyNum;
    // The third string is the name the script passes to KX9_VAR. Renaming N1 here or L1 below
    // means renaming it in the script too.
    count.fStr = {"", "Count", "N1", "12", "", ""};
    line.fType = sheet::TQueryLineType::tyText;
    line.fStr = {"", "Production line", "L1", "'A'", "", ""};
    // Assigned rather than appended, so a second call does not double the lines. The count comes
    // first here although the script returns it second: the order of the values is set by the
    // script, not by this list.
    definition.fLines = {count, line};
    auto dialog = std::make_unique<sheet::TDialogQuery>();
    dialog->Init(definition);
    return dialog;
}

// The document password prompt lies over the screen control's window.
std::unique_ptr<QWidget> DocPassword() {
    auto control = std::make_unique<QWidget>();
    // The size is set before the prompt is built, so a prompt that measures the window in its
    // constructor finds 400 by 300.
    control->resize(400, 300);
    // The pointer is not kept here. The prompt is tied to the control it is given, and the caller
    // receives that control rather than the prompt itself.
    new CDocPasswordDialog(control.get(), "secret", true);
    return control;
}

} // namespace

// Pairs each form's name with a callable that builds it and hands the table to RunFormWalk, whose
// result becomes the exit status. Forms with plain arguments use MakeForm; lambdas serve those
// that need a shared object, a move-only argument or some set-up first.
int main(int argc, char **argv) {
    // Static storage lets the lambdas below use the entry with an empty capture list; an ordinary
    // local would not compile there. The value and keypad dialogs share it.
    static const TValueEntry value{"Valve 2 position", 42.5, 4, 1, 0, 100, true, true};
    // One master serves the tree, view, system and interlock forms. Being static, it is still
    // there for any form built during the walk and is destroyed only after main has returned.
    static TKClientMas master(TBaLink::TMode::Raw, "127.0.0.1", 1);
    // The strings are plain text with no tie to the class names, so a renamed class needs its
    // entry changed by hand. The video box's player is made inside its lambda, because the form
    // takes ownership of it and each build needs a new one.
    const TFormTable forms = {
        {"TFormConfig", MakeForm<TFormConfig>()},
        {"TFormControlInfo", MakeForm<TFormControlInfo>()},
        {"TTreeForm", [] { return std::make_unique<TTreeForm>(master); }},
        {"TViewForm", [] { return std::make_unique<TViewForm>(master); }},
        {"TCGroup1Dialog", MakeForm<TCGroup1Dialog>()},
        {"TCGroupBuilderDialog", MakeForm<TCGroupBuilderDialog>()},
        {"TCGroupSelDialog", MakeForm<TCGroupSelDialog>()},
        {"TMGroup1Dialog", MakeForm<TMGroup1Dialog>()},
        {"TMGroupBuilderDialog", MakeForm<TMGroupBuilderDialog>()},
        {"TIntegrationDialog", MakeForm<TIntegrationDialog>()},
        {"TFormInterDes", [] { return std::make_unique<TFormInterDes>(nullptr, rmDemand); }},
        {"TFormSystem", [] { return std::make_unique<TFormSystem>(nullptr, master); }},
        {"TFormInterlock", [] { return std::make_unique<TFormInterlock>(nullptr, master); }},
        {"TDialogMetaSel", MakeForm<Energy::TDialogMetaSel>()},
        {"TFormEMS", MakeForm<Energy::TFormEMS>()},
        {"TFormDemand", MakeForm<Demand::TFormDemand>()},
        {"TDialogDM", MakeForm<Demand::TDialogDM>()},
        {"TDlgSearch", MakeForm<kvgrid::TDlgSearch>()},
        {"TDlgFilter", MakeForm<kvgrid::TDlgFilter>()},
        {"TFormGrid", MakeForm<kvgrid::TFormGrid>()},
        {"TFormExcel", MakeForm<sheet::TFormExcel>()},
        {"TFormRep", MakeForm<sheet::TFormRep>()},
        {"TDialogQuery", QueryDialog},
        {"TFormMain", MakeForm<recordeditor::TFormMain>()},
        {"TOKBottomDlg", MakeForm<recordeditor::TOKBottomDlg>()},
        {"TfrmGanttForm", MakeForm<TfrmGanttForm>()},
        {"TFormAssign", MakeForm<TFormAssign>()},
        {"TFormAssignP", MakeForm<TFormAssignP>()},
        {"TFromSche1", MakeForm<TFromSche1>()},
        {"TFormSche", MakeForm<TFormSche>()},
        {"TFormSpSche", MakeForm<TFormSpSche>()},
        {"TDialogEdit1", MakeForm<TDialogEdit1>()},
        {"TDialogEdit2", MakeForm<TDialogEdit2>()},
        {"TFormPasswd", MakeForm<TFormPasswd>()},
        {"TGNForm", MakeForm<TGNForm>()},
        {"TFormSche10", MakeForm<TFormSche10>()},
        {"TFormMelCSV", MakeForm<TFormMelCSV>()},
        {"TFormMelDL", MakeForm<TFormMelDL>()},
        {"TFormVideoBox", [] { return std::make_unique<TFormVideoBox>(nullptr, std::make_unique<TStillPlayer>()); }},
        {"KvSecLoginDialog", [] { return std::make_unique<KvSecLoginDialog>(klJapanese); }},
        {"KvSecLoginDialog (English)", [] { return std::make_unique<KvSecLoginDialog>(klEnglish); }},
        {"CPasswordDialog", [] { return std::make_unique<CPasswordDialog>(nullptr, 1, 2046); }},
        {"CDocPasswordDialog (over a screen control)", DocPassword},
        {"TThreeWayDialog", MakeForm<TThreeWayDialog>(std::string("保存しますか?"), std::string("はい"),
                                                      std::string("いいえ"), std::string("取消"))},
        {"CValueDialog", [] { return std::make_unique<CValueDialog>(value); }},
        {"CKeypadDialog", [] { return std::make_unique<CKeypadDialog>(value); }},
        {"CMessageDialog", MakeForm<CMessageDialog>(std::string("The valve is closed."), std::string("Valve 1"))},
        {"CTextEntryDialog", MakeForm<CTextEntryDialog>(std::string("Batch name"), std::string("Entry"), 16)},
        // Never loaded, so its components are not reached.
        {"DtForm", [] {
             // These statics are built on the first call of this lambda, not with the table, so a
             // run that never builds DtForm makes no links or browser. They then outlive the form
             // that is handed them.
             static TKvSrvCtlLink srvCtl("127.0.0.1", 7310);
             static TKvComApiLink comApi("127.0.0.1", 7310);
             static TDesktopBrowser browser;
             // The paths and the empty set of generators are made anew for each form, unlike the
             // two links and the browser above.
             return std::make_unique<TDtForm>(srvCtl, comApi, browser, TFeederPaths("."), TVozoGenerators{});
         }},
    };
    return RunFormWalk(argc, argv, forms);
}
