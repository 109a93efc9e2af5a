// TFormMain: the record editor's window. A table selector and the target date above the record
// grid; in edit mode the row of actions below it (reset, spreadsheet exchange, aggregation,
// report output, save, cancel). Cells that differ from the loaded values are painted red.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "reporthelpers/recordeditor/HostCallbacks.h"
#include "reporthelpers/recordeditor/RecordEdit.h"
#include "reporthelpers/recordeditor/ReportAssistant.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QDateEdit>

#include <functional>
#include <string>

namespace recordeditor {

class TFormMain : public TForm {
    Q_OBJECT
public:
    explicit TFormMain(QWidget *owner = nullptr);

    // The edit data, the mode flags fbInWeb, fbCheck and fbWebServer, the edit callback and the host context.
    TRecordEdit fEdit;
    std::string fstrRepFile; // the setting file (local mode)
    std::string fpRepPath;   // the report argument of the host (remote mode)
    PPrintFunc fPrintNotify = nullptr;
    // Today's date, from which the target date is proposed.
    std::function<TDateTime()> Today = [] { return Date(); };

    // Prepares the form for a setting and, with bShow, runs it modally. False when the user
    // check refused or the setting is not edited (copy-type yearly reports).
    bool DoEdit(const TRepSetting &rep, bool bShow);
    void SetHistInfo(const std::string &client, const std::string &user, const std::string &reason);
    void ResetGrid();
    void ShowData();
    bool EditMode() const { return !pnlSave->isHidden(); }

    TDateTime TargetDate() const;
    void SetTargetDate(TDateTime date);
    // The table number of the selected entry, -1 without one.
    int SelectedTable() const;

    TPanel *pnlSearch, *pnlSave;
    TComboBox *cmbTable;
    QDateEdit *DateTimePickerTarget;
    TButton *btnSearch, *btnClose;
    TMOStringGrid *MOStringGridData;
    TButton *btnReset, *btnToExcel, *btnFromExcel, *btnAggrgate, *btnAggrgateAll, *btnRepAst, *btnSave, *btnCancel;

    void btnSearchClick();
    void btnCloseClick();
    void btnResetClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnAggrgateClick();
    void btnAggrgateAllClick();
    void btnRepAstClick();
    void btnToExcelClick();
    void btnFromExcelClick();
    void MOStringGridDataDrawCell(int ACol, int ARow, TRect rect);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetSearchMode(bool search);
    // Every cell empty; the header row and one row.
    void ClearCells();
    void LayoutSaveButtons();
    // The grid's cells into the edit data, as the save reads them.
    void TakeGrid();
    std::vector<std::vector<std::string>> GridCells() const;
    void Aggregate(bool all, TDateTime date);
    // False, after the error box, when the program could not be started.
    bool RunReportAssistant(TAssistantJob job, const std::string &dateText);
    void Reload();
};

// Messages of the editor: error and warning boxes and the yes/no questions.
void EditorError(const std::string &text);
bool EditorConfirm(const std::string &text, bool warning, bool yesDefault);

} // namespace recordeditor
