// The record editor's actions that reach outside the library: aggregation and report output
// through the report assistant (or, in remote mode, the host's print callback) and the grid's
// exchange with a workbook file.
#include "reporthelpers/recordeditor/FormMain.h"

#include "platform/system/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "reporthelpers/recordeditor/GridWorkbook.h"
#include "reporthelpers/recordeditor/OKBottomDlg.h"
#include "reporthelpers/recordeditor/ReportAssistant.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace recordeditor {

namespace {

constexpr const char *RemoteQuestion = "保存していない修正内容は破棄され、再検索が必要になりますが宜しいですか？";
// Asked before a local aggregation, which replaces the grid by a fresh load.
constexpr const char *LocalQuestion = "再読込されますが宜しいですか？";
constexpr const char *WorkbookFilter = "Excel files (*.xlsx)|*.xlsx|Excel 97-2003 files (*.xls)|*.xls";

// Enables the save panel again, whatever way the action ends.
struct TPanelGuard {
    QWidget *panel;
    explicit TPanelGuard(QWidget *p) : panel(p) { panel->setEnabled(false); }
    ~TPanelGuard() {
        // Pending events run before the panel is enabled, so an impatient second click does not
        // start the action again.
        TApplication::ProcessMessages();
        panel->setEnabled(true);
    }
};

} // namespace

// Runs the assistant with the whole window disabled and enables it again before any error box. Not
// starting and ending with a nonzero exit code both give false.
bool TFormMain::RunReportAssistant(TAssistantJob job, const std::string &dateText) {
    setEnabled(false);
    std::string error;
    int exitCode = 0;
    const bool started = RunAssistant(job, dateText, fstrRepFile, error, exitCode);
    setEnabled(true);
    if (!started) {
        EditorError("帳票アシスタントの起動に失敗しました");
        return false;
    }
    // An assistant that failed has not done its work: nothing is reloaded as if it had.
    if (exitCode != 0) {
        EditorError("帳票アシスタントが終了コード " + std::to_string(exitCode) + " で終了しました");
        return false;
    }
    return true;
}

// Shared end of both aggregation buttons. Remotely the host's callback receives the job as an
// argument text; locally the assistant is started and the records are loaded again.
void TFormMain::Aggregate(bool all, TDateTime date) {
    const TRepKind kind = fEdit.fRep.ReportType;
    const TAssistantJob job = all ? TAssistantJob::AggregateAll : TAssistantJob::Aggregate;
    const std::string dateText = AssistantDateText(job, kind, date);
    if (fEdit.fbInWeb) {
        if (!EditorConfirm(RemoteQuestion, true, true))
            return;
        const std::string args = std::string(AssistantSwitch(job)) + " " + dateText + " " + ReportArgument(fpRepPath);
        if (fPrintNotify && fEdit.fpClass) {
            // The converted argument text is a temporary that lives only until the callback
            // returns.
            fPrintNotify(fEdit.fpClass, fEdit.fsrRepFile.data(), date, u"AGRE", Utf8ToUtf16(args).c_str());
            // Nothing is reloaded in remote mode: the edits are dropped and the form returns to
            // search mode, where the user has to search again, as the question announced.
            btnCancelClick();
        }
        return;
    }
    if (!EditorConfirm(LocalQuestion, true, true))
        return;
    // A failed run skips the reload, which also keeps the unsaved edits in the grid.
    if (RunReportAssistant(job, dateText))
        Reload();
}

void TFormMain::btnAggrgateClick() {
    if (fEdit.fRep.CollectType != ckAggregate)
        return;
    TPanelGuard guard(pnlSave);
    TOKBottomDlg dialog(this);
    dialog.SetCaption(fEdit.fRep.strDialogCaption);
    dialog.OKBtn->SetCaption("集計");
    dialog.ComboBox1->clear();
    const TCalendarTime t = DecodeDateTime(TargetDate());
    // The dialog picks one unit below the report's period: an hour of a daily report, a day of a
    // monthly one, a month of a yearly one. Only the daily case shows the hour list, so the other
    // two return a date without a time.
    if (fEdit.fRep.ReportType == rpDay) {
        dialog.SetDateStyle(TDateStyle::Day);
        dialog.ShowHours();
        dialog.SetDate(TargetDate());
    } else if (fEdit.fRep.ReportType == rpMonth) {
        dialog.SetDateStyle(TDateStyle::Day);
        // Starts at the first day of the target month; the yearly case likewise starts at January.
        dialog.SetDate(EncodeDate(t.Year, t.Month, 1));
    } else {
        dialog.SetDateStyle(TDateStyle::Month);
        dialog.SetDate(EncodeDate(t.Year, 1, 1));
    }
    if (dialog.ShowModal() != mrOk)
        return;
    Aggregate(false, dialog.PickedDate());
}

void TFormMain::btnAggrgateAllClick() {
    if (fEdit.fRep.CollectType != ckAggregate)
        return;
    TPanelGuard guard(pnlSave);
    // Takes the whole target period, so there is no dialog to pick a part of it.
    Aggregate(true, TargetDate());
}

void TFormMain::btnRepAstClick() {
    TPanelGuard guard(pnlSave);
    const TDateTime date = TargetDate();
    if (fEdit.fbInWeb) {
        // Here the callback's last two texts are the output extension and the report path, where
        // an aggregation passes its own marker and the argument text.
        if (fPrintNotify && fEdit.fpClass)
            fPrintNotify(fEdit.fpClass, fEdit.fsrRepFile.data(), date,
                         Utf8ToUtf16(SaveExtText(fEdit.fRep.SaveExt)).c_str(), Utf8ToUtf16(fpRepPath).c_str());
        return;
    }
    // The result is not needed: an error has already been shown, and report output gives no reason
    // to load the records again.
    RunReportAssistant(TAssistantJob::Report, AssistantDateText(TAssistantJob::Report, fEdit.fRep.ReportType, date));
}

void TFormMain::btnToExcelClick() {
    TWaitCursor wait;
    TPanelGuard guard(pnlSave);
    TSaveDialog dialog(this);
    dialog.Filter = WorkbookFilter;
    dialog.DefaultExt = "xlsx";
    // No overwrite question, since WriteGridSheet puts its sheet into an existing workbook and
    // keeps the rest.
    dialog.Options &= ~unsigned(ofOverwritePrompt);
    if (!dialog.Execute())
        return;
    try {
        // Exports the cells as they stand, unsaved edits included. The conversion finishes before
        // WriteGridSheet begins, so an unreadable date-time stops the export with the file
        // untouched.
        WriteGridSheet(dialog.FileName, GridToSheet(GridCells(), fEdit.fColInfo));
    } catch (const std::exception &e) {
        EditorError(e.what());
        return;
    }
    // Qt's offscreen platform has no desktop to open the workbook on.
    if (QGuiApplication::platformName() != "offscreen")
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(dialog.FileName)));
}

void TFormMain::btnFromExcelClick() {
    TWaitCursor wait;
    TPanelGuard guard(pnlSave);
    TOpenDialog dialog(this);
    dialog.Filter = WorkbookFilter;
    dialog.Options |= ofFileMustExist;
    if (!dialog.Execute())
        return;
    const int rows = MOStringGridData->RowCount(), cols = MOStringGridData->ColCount();
    TCellBlock data;
    try {
        // Asks for the data part only, without the caption row and the time column. A missing file
        // or sheet ends the import without a message.
        if (!ReadGridSheet(dialog.FileName, rows - 1, cols - 1, data))
            return;
    } catch (const EGridSheetError &e) {
        EditorError(e.what());
        return;
    }
    // Starting from the current cells keeps the grid rows for which the sheet has no row.
    TGridCells grid = GridCells();
    SheetToGrid(data, fEdit.fColInfo, grid);
    // Row 0 and column 0 are not written back, so captions and record times cannot be changed by
    // an import. Imported values are ordinary edits, stored only by a save.
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < cols; ++c)
            MOStringGridData->SetCells(c, r, grid[size_t(r)][size_t(c)]);
}

} // namespace recordeditor
