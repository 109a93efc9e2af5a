#include "spc/controlchart/dialogs/AxisType.h"

#include "platform/system/MessageBox.h"
#include "shared/services/coreapi/KorCoreApiD.h"

#include <QHeaderView>

#include <charconv>

namespace {

enum { ColName = 1, ColData, ColAccessory, ColReference };
constexpr int MaxTags = 100;

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < text.size() && names.size() < MaxTags) {
        size_t end = text.find("\r\n", at);
        std::string name = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (name.empty())
            break;
        names.push_back(name);
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return names;
}

} // namespace

TAxisType::TAxisType(QWidget *owner) : TForm(owner) {
    setObjectName("AxisType");
    SetCaption("Korvaneタグ設定");
    SetBorderStyle(bsDialog);
    resize(520, 520);
    FAxis = new TRadioGroup(this, "RgAxis", "横軸表示選択");
    FAxis->SetItems({"時刻表示", "ロット表示"});
    FAxis->setGeometry(8, 8, 200, 70);
    (new TLabel(this, "LbAcc", "付属情報数"))->setGeometry(220, 14, 90, 20);
    FAccessories = new TSpinEdit(this, "SpAccCnt", 0, MaxTags);
    FAccessories->setReadOnly(true);
    FAccessories->setGeometry(310, 10, 60, 24);
    (new TLabel(this, "LbScan", "スキャン周期(秒)"))->setGeometry(220, 46, 110, 20);
    FScan = new TSpinEdit(this, "SpScanInterval", 0, 10);
    FScan->setGeometry(330, 42, 60, 24);
    (new TLabel(this, "LbMode", "収集周期"))->setGeometry(8, 90, 70, 20);
    FMode = new TComboBox(this, "CbReadType");
    FMode->SetItems({"定周期", "タグデータ変更時", "基準タグON時", "基準タグON時自動OFF", "基準タグ変更時"});
    FMode->setGeometry(80, 86, 200, 26);
    FUser = new TComboBox(this, "CbUser");
    FUser->SetItems({"Guest", "User", "Expert", "admin"});
    FUser->hide();
    FPassword = new TEdit(this, "EdPassword");
    FPassword->SetPasswordChar(true);
    FPassword->hide();
    FGrid = new QTableWidget(1, 5, this);
    FGrid->setObjectName("StringGrid1");
    FGrid->setHorizontalHeaderLabels({"", "タグ名", "データ", "付属", "基準"});
    FGrid->verticalHeader()->hide();
    FGrid->setColumnWidth(0, 30);
    FGrid->setColumnWidth(ColName, 250);
    FGrid->setGeometry(8, 120, 504, 330);
    connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!FBusy && item->column() >= ColData)
            CheckClicked(item->row(), item->column());
    });
    auto button = [this](const std::string &name, const std::string &caption, int x, int y) {
        auto *b = new TButton(this, name, caption);
        b->setGeometry(x, y, 90, 28);
        return b;
    };
    button("BtnAll", "全選択", 8, 458)->OnClick = [this] { SelectAll(); };
    button("BtnNone", "全解除", 104, 458)->OnClick = [this] { ClearAll(); };
    button("BtnPick", "タグ選択", 200, 458)->OnClick = [this] { PickTags(); };
    auto *ok = button("OK", "OK", 326, 486);
    ok->SetDefault(true);
    ok->OnClick = [this] {
        if (Confirm())
            SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "Cancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(422, 486, 90, 28);
}

bool TAxisType::Checked(int row, int column) const {
    const QTableWidgetItem *item = FGrid->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

void TAxisType::SetChecked(int row, int column, bool checked) {
    FBusy = true;
    auto *item = FGrid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        FGrid->setItem(row, column, item);
    }
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    FBusy = false;
}

void TAxisType::SetNames(const std::vector<std::string> &names) {
    FBusy = true;
    FGrid->clearContents();
    FGrid->setRowCount(std::max<int>(1, static_cast<int>(names.size())));
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        FGrid->setItem(r, 0, number);
        auto *name = new QTableWidgetItem(QString::fromStdString(r < static_cast<int>(names.size()) ? names[r] : ""));
        name->setFlags(Qt::ItemIsEnabled);
        FGrid->setItem(r, ColName, name);
    }
    FBusy = false;
    for (int r = 0; r < FGrid->rowCount(); ++r)
        for (int c = ColData; c <= ColReference; ++c)
            SetChecked(r, c, false);
}

void TAxisType::CheckClicked(int row, int column) {
    if (column == ColData && Checked(row, ColData) && Checked(row, ColAccessory))
        SetChecked(row, ColAccessory, false);
    else if (column == ColAccessory && Checked(row, ColData) && Checked(row, ColAccessory))
        SetChecked(row, ColData, false);
    else if (column == ColReference && Checked(row, ColReference))
        for (int r = 0; r < FGrid->rowCount(); ++r)
            if (r != row)
                SetChecked(r, ColReference, false);
    CountAccessories();
}

void TAxisType::CountAccessories() {
    int count = 0;
    for (int r = 0; r < FGrid->rowCount(); ++r)
        count += Checked(r, ColAccessory) ? 1 : 0;
    FAccessories->SetValue(count);
}

void TAxisType::SelectAll() {
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        SetChecked(r, ColData, true);
        SetChecked(r, ColAccessory, false);
    }
    CountAccessories();
}

void TAxisType::ClearAll() {
    for (int r = 0; r < FGrid->rowCount(); ++r)
        SetChecked(r, ColData, false);
    CountAccessories();
}

void TAxisType::PickTags() {
    std::string text;
    for (int r = 0; r < FGrid->rowCount() && r < MaxTags; ++r) {
        const std::string name = FGrid->item(r, ColName) ? FGrid->item(r, ColName)->text().toStdString() : "";
        if (name.empty())
            break;
        text += name + "\r\n";
    }
    if (!KorCoreApiD::CoreApiPickTag(text))
        return;
    std::vector<std::string> names = SplitLines(text);
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    if (lines > MaxTags || (lines == MaxTags && !text.ends_with("\r\n"))) {
        KvMessageBox("選択しているタグが多すぎます。工程管理図を終了します", Caption(), MB_OK | MB_ICONERROR);
        return;
    }
    SetNames(names);
    CountAccessories();
}

bool TAxisType::Confirm() {
    int dataRows = 0;
    bool reference = false;
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        const std::string name = FGrid->item(r, ColName) ? FGrid->item(r, ColName)->text().toStdString() : "";
        if (name.empty())
            return KvMessageBox("タグ名が設定されていません。このまま処理を続けますか?", Caption(),
                                MB_OKCANCEL | MB_ICONWARNING) == IDOK;
        dataRows += Checked(r, ColData) ? 1 : 0;
        reference = reference || Checked(r, ColReference);
    }
    if (dataRows == 0)
        return KvMessageBox("データタグが選択されていません。このまま処理を続けますか?", Caption(),
                            MB_OKCANCEL | MB_ICONWARNING) == IDOK;
    if (FMode->ItemIndex() >= 2 && !reference) {
        KvMessageBox("基準タグを選択してください", Caption(), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool TAxisType::AxisType(TKvParams &params) {
    FAxis->SetItemIndex(params.flg ? 1 : 0);
    FScan->SetValue(params.ScanInterval);
    FMode->SetItemIndex(params.r_typ);
    Fxx = params.xx;
    SetNames(SplitLines(params.tags));
    size_t row = 0;
    for (size_t from = 0; from <= params.d_typ.size() && !params.d_typ.empty(); ++row) {
        size_t comma = params.d_typ.find(',', from);
        std::string entry = params.d_typ.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        int kind = 0;
        auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), kind);
        if (error == std::errc() && end == entry.data() + entry.size() && static_cast<int>(row) < FGrid->rowCount()) {
            if (kind == 1)
                SetChecked(static_cast<int>(row), ColData, true);
            else if (kind == 2)
                SetChecked(static_cast<int>(row), ColAccessory, true);
        }
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    if (params.btag > 0 && params.btag <= FGrid->rowCount())
        SetChecked(params.btag - 1, ColReference, true);
    FAccessories->SetValue(params.AccCnt);
    FUser->SetItemIndex(params.uid);
    FPassword->SetText(params.pwd);
    if (ShowModal() != mrOk)
        return false;
    params.flg = FAxis->ItemIndex() == 1;
    params.AccCnt = FAccessories->Value();
    params.ScanInterval = FScan->Value();
    params.xx = Fxx;
    params.tags.clear();
    std::string kinds;
    params.btag = 0;
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        params.tags += (FGrid->item(r, ColName) ? FGrid->item(r, ColName)->text().toStdString() : "") + "\r\n";
        kinds += std::string(r ? "," : "") + (Checked(r, ColData) ? "1" : Checked(r, ColAccessory) ? "2" : "0");
        if (Checked(r, ColReference))
            params.btag = r + 1;
    }
    params.d_typ = kinds;
    params.r_typ = FMode->ItemIndex();
    params.uid = FUser->ItemIndex();
    params.pwd = FPassword->Text();
    return true;
}
