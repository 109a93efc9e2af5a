// The chart list dialog.
#include "spc/multichart/panel/ParamListDlg.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/widgets/MOStringGrid.h"

namespace {

// The grid has one row more than this for its header, so data rows run from 1 to 12, and entry k
// of a list sits in row k + 1: entry 11 is in the last row.
constexpr int KRows = 12;

} // namespace

TParamListDlg::TParamListDlg(QWidget *owner) : TForm(owner) {
    setObjectName("ParamListDlg");
    SetCaption("定義ファイル設定画面");
    resize(502, 296);
    FGrid = new TMOStringGrid(this, "MOStringGrid1");
    FGrid->SetColCount(3);
    FGrid->SetRowCount(KRows + 1);
    FGrid->SetDefaultRowHeight(20);
    // The editing and column sizing flags are joined to the options already set, which stay on.
    FGrid->SetOptions(FGrid->Options() | goEditing | goColSizing);
    FGrid->setGeometry(0, 0, 502, 296 - 32);
    FGrid->SetColWidths(0, 25);
    FGrid->SetColWidths(1, 200);
    // Relies on the resize above: 502 - 257 gives 245, and the three columns take 470 of the 502
    // pixels.
    FGrid->SetColWidths(2, width() - 257);
    const char *const header[] = {"No", "ライン名", "ファイル名"};
    for (int c = 0; c < 3; ++c)
        FGrid->SetCells(c, 0, header[c]);
    for (int r = 1; r <= KRows; ++r)
        FGrid->SetCells(0, r, std::to_string(r));
    TMOGridColumns &columns = *FGrid->GridColumns();
    columns[0]->SetImeMode(imDisable);
    columns[2]->SetButtonStyle(cbsEllipsis);
    FGrid->OnEditButtonClick = [this](QObject *, int col, int row, std::string &str) { SetOpenDlg(col, row, str); };
    FOk = new TButton(this, "Button1", "OK");
    FOk->setGeometry(8, 296 - 28, 75, 24);
    FOk->OnClick = [this] { Button1Click(); };
    auto *cancel = new TButton(this, "Button2", "Cancel", mrCancel);
    cancel->setGeometry(90, 296 - 28, 75, 24);
    FLatest = new TCheckBox(this, "ChkLatestDataVisible", "最新データの定義ファイルを表示");
    FLatest->setGeometry(180, 296 - 28, 300, 24);
}

// Takes the row first, while the grid's own Cells takes the column first.
std::string TParamListDlg::Cell(int row, int column) const {
    return FGrid->Cells(column, row);
}

// Cancelling leaves str as it was, so the cell keeps its file.
void TParamListDlg::SetOpenDlg(int, int, std::string &str) {
    TOpenDialog dialog(this);
    dialog.DefaultExt = "xml";
    dialog.Filter = "SPC files (*.xml)|*.XML";
    dialog.Title = "XMLファイル選択";
    if (dialog.Execute())
        str = dialog.FileName;
}

// Goes from the top and stops at the first row with only one text. Rows with neither pass, so gaps
// between filled rows are allowed. Only the last line sets the modal result, so an early return
// leaves the dialog open.
void TParamListDlg::Button1Click() {
    for (int r = 1; r <= KRows; ++r) {
        const bool name = !Cell(r, 1).empty(), file = !Cell(r, 2).empty();
        if (name && !file) {
            KvMessageBox("XMLファイルが指定されていません。", "", MB_OK | MB_ICONWARNING);
            return;
        }
        if (file && !name) {
            KvMessageBox("ライン名が入力されていません。", "", MB_OK | MB_ICONWARNING);
            return;
        }
    }
    SetModalResult(mrOk);
}

// The caller's values are written only after OK, so cancelling leaves all three unchanged. Both
// lists are then rebuilt together, which keeps files[k] and names[k] from the same row. Blank rows
// are skipped: rows 1 and 3 filled come back as entries 0 and 1.
bool TParamListDlg::Execute(QWidget *owner, std::vector<std::string> &files, bool &latest,
                            std::vector<std::string> &names) {
    TParamListDlg dialog(owner);
    dialog.FLatest->SetChecked(latest);
    for (size_t k = 0; k < files.size() && k < KRows; ++k)
        dialog.FGrid->SetCells(2, static_cast<int>(k) + 1, files[k]);
    for (size_t k = 0; k < names.size() && k < KRows; ++k)
        dialog.FGrid->SetCells(1, static_cast<int>(k) + 1, names[k]);
    if (dialog.ShowModal() != mrOk)
        return false;
    latest = dialog.FLatest->Checked();
    files.clear();
    names.clear();
    for (int r = 1; r <= KRows; ++r) {
        const std::string file = dialog.Cell(r, 2), name = dialog.Cell(r, 1);
        if (!file.empty() && !name.empty()) {
            files.push_back(file);
            names.push_back(name);
        }
    }
    return true;
}
