// The chart list dialog.
#include "spc/multichart/panel/ParamListDlg.h"

#include "platform/system/MessageBox.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

constexpr int KRows = 12;

} // namespace

TParamListDlg::TParamListDlg(QWidget *owner) : TForm(owner) {
    setObjectName("ParamListDlg");
    SetCaption("定義ファイル設定画面");
    resize(502, 296);
    FGrid = new QTableWidget(KRows + 1, 3, this);
    FGrid->setObjectName("MOStringGrid1");
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(20);
    FGrid->setGeometry(0, 0, 502, 296 - 32);
    FGrid->setColumnWidth(0, 25);
    FGrid->setColumnWidth(1, 200);
    FGrid->setColumnWidth(2, width() - 257);
    const char *const header[] = {"No", "ライン名", "ファイル名"};
    for (int c = 0; c < 3; ++c)
        FGrid->setItem(0, c, new QTableWidgetItem(header[c]));
    for (int r = 1; r <= KRows; ++r)
        FGrid->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
    FOk = new TButton(this, "Button1", "OK");
    FOk->setGeometry(8, 296 - 28, 75, 24);
    FOk->OnClick = [this] { Button1Click(); };
    auto *cancel = new TButton(this, "Button2", "Cancel", mrCancel);
    cancel->setGeometry(90, 296 - 28, 75, 24);
    FLatest = new TCheckBox(this, "ChkLatestDataVisible", "最新データの定義ファイルを表示");
    FLatest->setGeometry(180, 296 - 28, 300, 24);
}

std::string TParamListDlg::Cell(int row, int column) const {
    const QTableWidgetItem *item = FGrid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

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

bool TParamListDlg::Execute(QWidget *owner, std::vector<std::string> &files, bool &latest,
                            std::vector<std::string> &names) {
    TParamListDlg dialog(owner);
    dialog.FLatest->SetChecked(latest);
    for (size_t k = 0; k < files.size() && k < KRows; ++k)
        dialog.FGrid->setItem(static_cast<int>(k) + 1, 2, new QTableWidgetItem(QString::fromStdString(files[k])));
    for (size_t k = 0; k < names.size() && k < KRows; ++k)
        dialog.FGrid->setItem(static_cast<int>(k) + 1, 1, new QTableWidgetItem(QString::fromStdString(names[k])));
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
