#include "spc/controlchart/dialogs/CSVConnectDlg.h"

#include "platform/system/MessageBox.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/net/InternetRequest.h"

#include <QHeaderView>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr int PreviewWidth = 300;
constexpr int PreviewLines = 10;

bool IsWebAddress(const std::string &name) {
    return name.starts_with("http://");
}

bool TryReadBytes(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

TLabel *AddLabel(QWidget *parent, const std::string &name, const std::string &text, int x, int y, int width = 120) {
    auto *label = new TLabel(parent, name, text);
    label->setGeometry(x, y + 2, width, 20);
    return label;
}

TSpinEdit *Spin(QWidget *parent, const std::string &name, int low, int high, int x, int y) {
    auto *spin = new TSpinEdit(parent, name, low, high);
    spin->setGeometry(x, y, 64, 24);
    return spin;
}

} // namespace

TCSVConnectDlg::TCSVConnectDlg(QWidget *owner) : TForm(owner) {
    setObjectName("CSVConnectDlg");
    SetCaption("CSVﾃﾞｰﾀ読込み設定");
    SetBorderStyle(bsDialog);
    resize(400, 330);
    AddLabel(this, "Label1", "CSVファイル", 8, 8, 90);
    FFile = new TEdit(this, "EdFileName");
    FFile->setGeometry(100, 8, 220, 24);
    auto *choose = new TButton(this, "BtnSelect", "選択");
    choose->setGeometry(326, 8, 66, 24);
    choose->OnClick = [this] {
        TOpenDialog dialog(this);
        dialog.DefaultExt = "csv";
        dialog.Filter = "CSV files (*.csv)|*.CSV";
        if (dialog.Execute())
            FFile->SetText(dialog.FileName);
    };
    FTitle = new TCheckBox(this, "CkTitol", "CSVタイトル有り");
    FTitle->setGeometry(8, 40, 200, 22);
    AddLabel(this, "Label2", "使用するﾃﾞｰﾀ列", 8, 70);
    FFirst = Spin(this, "SpEdDataStCol", 1, 100, 130, 70);
    AddLabel(this, "Label3", "～", 200, 70, 20);
    FLast = Spin(this, "SpEdDataFiCol", 1, 100, 222, 70);
    FFirst->OnChange = [this] {
        if (FFirst->Value() > FLast->Value())
            FLast->SetValue(FFirst->Value());
    };
    FLast->OnChange = [this] {
        if (FLast->Value() < FFirst->Value())
            FFirst->SetValue(FLast->Value());
    };
    AddLabel(this, "Label4", "付属情報数", 8, 100);
    FAccessories = Spin(this, "SpEdAccCnt", 0, 10, 130, 100);
    auto *filter = new TGroupBox(this, "GroupBox1", "フィルタ");
    filter->setGeometry(8, 130, 384, 86);
    FKey = new TCheckBox(filter, "CkKey", "フィルタを使用する");
    FKey->setGeometry(8, 20, 200, 22);
    AddLabel(filter, "Label5", "抽出条件列", 8, 50, 80);
    FKeyCol = Spin(filter, "SpEdKeyCol", 1, 100, 90, 50);
    AddLabel(filter, "Label6", "抽出条件値", 170, 50, 80);
    FKeyValue = new TEdit(filter, "EdKey");
    FKeyValue->setGeometry(252, 50, 124, 24);
    FAxis = new TRadioGroup(this, "RgAxis", "横軸表示選択");
    FAxis->SetItems({"時刻表示", "ロット表示"});
    FAxis->setGeometry(8, 222, 180, 70);
    FDate = new TCheckBox(this, "CkDate", "日付と時刻が別列で定義");
    FDate->setGeometry(196, 240, 196, 22);
    for (auto *button : FAxis->findChildren<QRadioButton *>())
        connect(button, &QRadioButton::toggled, this, [this] { FDate->setVisible(FAxis->ItemIndex() == 0); });

    auto *view = new TButton(this, "BtnView", "View");
    view->setGeometry(8, 298, 80, 26);
    view->OnClick = [this] { TogglePreview(); };
    auto *ok = new TButton(this, "OK", "OK");
    ok->setGeometry(216, 298, 85, 26);
    ok->SetDefault(true);
    ok->OnClick = [this] {
        if (Confirm())
            SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "Cancel", "CANCEL", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(307, 298, 85, 26);

    FPreview = new QTableWidget(this);
    FPreview->setObjectName("PreviewGrid");
    FPreview->verticalHeader()->hide();
    FPreview->horizontalHeader()->hide();
    FPreview->setGeometry(400, 8, PreviewWidth - 8, 316);
    FPreview->hide();
}

void TCSVConnectDlg::Fill() {
    FFile->SetText(FFName);
    FTitle->SetChecked(FCSVPa.titolCheck);
    FDate->SetChecked(FCSVPa.DateCheck);
    FKey->SetChecked(FCSVPa.KeyCheck);
    FAxis->SetItemIndex(FCSVPa.bLotType ? 1 : 0);
    FDate->setVisible(!FCSVPa.bLotType);
    FLast->SetValue(FCSVPa.DataFiCol);
    FFirst->SetValue(FCSVPa.DataStCol);
    FLast->SetValue(FCSVPa.DataFiCol);
    FKeyCol->SetValue(FCSVPa.KeyCol);
    FKeyValue->SetText(FCSVPa.Key);
}

void TCSVConnectDlg::TogglePreview() {
    // Fixed-size dialogs take their new size through the fixed bounds.
    auto widen = [this](int by) { setFixedSize(width() + by, height()); };
    if (VW) {
        widen(-PreviewWidth);
        FPreview->hide();
        VW = false;
        return;
    }
    if (FFile->Text().empty())
        return;
    widen(PreviewWidth);
    FPreview->clear();
    FPreview->setRowCount(PreviewLines + 1);
    FPreview->setColumnCount(1);
    FPreview->setColumnWidth(0, 24);
    FPreview->show();
    // Marked shown before reading, so that a failed read still narrows back on the next press.
    VW = true;
    LoadPreview();
}

void TCSVConnectDlg::LoadPreview() {
    const std::string name = FFile->Text();
    std::string data;
    bool read = IsWebAddress(name) ? HttpGetToStream(name, data) == 200 : TryReadBytes(name, data);
    if (!read) {
        KvMessageBox("Cannot read " + name, Caption(), MB_OK | MB_ICONERROR);
        return;
    }
    // Shown as the loader will read it: the same encodings and line breaks.
    const std::vector<std::string> lines = SplitTextLines(DecodeTextFile(data));
    for (int line = 1; line <= PreviewLines && line <= static_cast<int>(lines.size()); ++line) {
        const std::string text = lines[static_cast<size_t>(line) - 1] + ",";
        std::vector<std::string> fields;
        for (size_t from = 0, comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
            fields.push_back(text.substr(from, comma - from));
        if (line == 1) {
            FPreview->setColumnCount(static_cast<int>(fields.size()) + 2);
            for (size_t i = 0; i < fields.size(); ++i)
                FPreview->setItem(0, static_cast<int>(i), new QTableWidgetItem(QString::number(i)));
        }
        for (size_t i = 0; i < fields.size() && static_cast<int>(i) + 1 < FPreview->columnCount(); ++i)
            FPreview->setItem(line, static_cast<int>(i) + 1, new QTableWidgetItem(QString::fromStdString(fields[i])));
    }
}

bool TCSVConnectDlg::Confirm() {
    const std::string name = FFile->Text();
    std::error_code error;
    const char *warning = name.empty() ? "CSVﾌｧｲﾙ名が設定されていません"
                          : !IsWebAddress(name) && !std::filesystem::is_regular_file(name, error)
                              ? "CSVﾌｧｲﾙ名が不正です"
                              : nullptr;
    if (warning) {
        KvMessageBox(warning, Caption(), MB_OK | MB_ICONWARNING);
        return false;
    }
    FCSVPa.titolCheck = FTitle->Checked();
    FCSVPa.DateCheck = FDate->Checked();
    FCSVPa.KeyCheck = FKey->Checked();
    FCSVPa.bLotType = FAxis->ItemIndex() == 1;
    FCSVPa.DataStCol = FFirst->Value();
    FCSVPa.DataFiCol = FLast->Value();
    FCSVPa.KeyCol = FKeyCol->Value();
    FCSVPa.Key = FKeyValue->Text();
    FFName = name;
    FCheck = 1;
    return true;
}

bool TCSVConnectDlg::DataFormat(std::string &name, TCSVFormat &format, int &accCnt) {
    FFName = name;
    FCSVPa = format;
    FCheck = 0;
    Fill();
    FAccessories->SetValue(accCnt);
    if (ShowModal() != mrOk || FCheck != 1)
        return false;
    name = FFName;
    format = FCSVPa;
    accCnt = FAccessories->Value();
    return true;
}
