/*
 * Edits a chart's database source in a modal form and can write query text from a table and column
 * choice. DBConnection copies the caller's TDBSet into the controls and into two working copies,
 * FDBPa and FTblParam, then runs the form. TableSelect hands FTblParam to the table dialog and
 * appends the resulting statement to the memo, while Confirm checks the data source name and
 * gathers the controls and FTblParam into FDBPa. The caller's record is written only after Confirm
 * has set FCheck and the form has closed with mrOk, so a cancelled edit leaves it as it was.
 */
#include "spc/controlchart/dialogs/DBConnect.h"

#include "shared/services/db/LocalODBC.h"
#include "spc/charts/common/ChartDbDialogs.h"
#include "spc/charts/common/ChartQuery.h"

// Builds one statement with CR LF between its lines. Quoting aside, key T, column A, table M and
// filter F on the time axis give: select T, A / from M / where T >= :tfrom / and T <= :tto / and F
// = / order by T / ---.
std::string TableChoiceStatement(const TTParam &choice) {
    // Names from the catalogue go in quoted, as every chart's generated statement has them.
    const std::string key = QuoteSqlIdentifier(choice.PTime);
    std::string text = "select " + key;
    for (const std::string &column : choice.Colums)
        text += ", " + QuoteSqlIdentifier(column);
    for (const std::string &column : choice.acc)
        text += ", " + QuoteSqlIdentifier(column);
    text += "\r\nfrom " + QuoteSqlIdentifier(choice.Table);
    // The lot axis has no period lines, so the first filter has to open the where clause; without
    // filters there is no where line at all.
    if (choice.bLot) {
        for (std::size_t i = 0; i < choice.filters.size(); ++i)
            text += std::string("\r\n") + (i == 0 ? "where " : "and ") + QuoteSqlIdentifier(choice.filters[i]) + " = ";
    } else {
        // The period already opens the where clause, so every filter after it continues with
        // "and".
        text += "\r\nwhere " + key + " >= :tfrom\r\nand " + key + " <= :tto";
        for (const std::string &column : choice.filters)
            text += "\r\nand " + QuoteSqlIdentifier(column) + " = ";
    }
    // No line break follows "---"; TableSelect adds one before it appends the next statement.
    return text + "\r\norder by " + key + "\r\n---";
}

TDBConnect::TDBConnect(QWidget *owner) : TForm(owner) {
    setObjectName("DBConnect");
    SetCaption("データベース接続設定画面");
    SetBorderStyle(bsDialog);
    resize(470, 420);
    Memo1 = new TMemo(this, "Memo1");
    Memo1->setGeometry(8, 8, 454, 200);
    auto label = [this](const char *name, const char *text, int x, int y) {
        auto *l = new TLabel(this, name, text);
        l->setGeometry(x, y + 2, 100, 20);
    };
    label("Label1", "データソース名", 8, 218);
    ComboBox1 = new TComboBox(this, "ComboBox1", csDropDown);
    ComboBox1->setGeometry(110, 218, 200, 24);
    label("Label2", "ログイン名", 8, 250);
    Edit2 = new TEdit(this, "Edit2");
    Edit2->setGeometry(110, 250, 200, 24);
    label("Label3", "パスワード", 8, 282);
    Edit3 = new TEdit(this, "Edit3");
    Edit3->SetPasswordChar(true);
    Edit3->setGeometry(110, 282, 200, 24);
    RadioGroup1 = new TRadioGroup(this, "RadioGroup1", "横軸表示選択");
    RadioGroup1->SetItems({"時刻表示", "ロット表示"});
    RadioGroup1->setGeometry(320, 214, 142, 70);
    auto *table = new TButton(this, "Button3", "テーブル/DB列選択");
    table->setGeometry(320, 290, 142, 26);
    table->OnClick = [this] { TableSelect(); };
    label("Label4", "付属情報数", 8, 316);
    SpinEdit1 = new TSpinEdit(this, "SpinEdit1", 0, KMaxAccessoryColumns);
    SpinEdit1->setGeometry(110, 316, 64, 24);
    CheckBox1 = new TCheckBox(this, "CheckBox1", "Webで使用する");
    CheckBox1->setGeometry(8, 348, 200, 22);
    auto *clear = new TButton(this, "Button4", "SQL Clear");
    clear->setGeometry(8, 384, 90, 28);
    clear->OnClick = [this] { Memo1->SetText({}); };
    auto *ok = new TButton(this, "Button1", "OK");
    ok->SetDefault(true);
    ok->setGeometry(282, 384, 85, 28);
    // The button has no modal result of its own, so a refused Confirm leaves the form open with
    // the user's input.
    ok->OnClick = [this] {
        if (Confirm())
            SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "Button2", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(377, 384, 85, 28);
}

bool TDBConnect::DBConnection(TDBSet &DBParam) {
    // Cleared on each call, so an OK from an earlier showing of the same form cannot count for
    // this one.
    FCheck = 0;
    // Copying the whole record carries along members that have no control here.
    FDBPa = DBParam;
    CheckBox1->SetChecked(DBParam.bWebUse);
    ComboBox1->SetText(DBParam.DataSource);
    Edit2->SetText(DBParam.Name);
    Edit3->SetText(DBParam.Pass);
    Memo1->SetText(DBParam.sql);
    SpinEdit1->SetValue(DBParam.accCount);
    FTblParam = {};
    FTblParam.Table = DBParam.table;
    FTblParam.PTime = DBParam.PTime;
    FTblParam.Colums = DBParam.colum;
    FTblParam.filters = DBParam.filter;
    FTblParam.acc = DBParam.acc;
    RadioGroup1->SetItemIndex(DBParam.bLot ? 1 : 0);
    FNames = ChartDataSourceNames();
    // Filling the list may change the text of the box, so the current name is saved first and put
    // back afterwards.
    const std::string typed = ComboBox1->Text();
    ComboBox1->SetItems(FNames);
    ComboBox1->SetText(typed);
    if (ShowModal() != mrOk || FCheck != 1)
        return false;
    DBParam = FDBPa;
    return true;
}

void TDBConnect::TableSelect() {
    // The connection comes from the controls, not from FDBPa, so the table dialog works with what
    // is typed at this moment.
    FTblParam.DSN = ComboBox1->Text();
    FTblParam.UID = Edit2->Text();
    FTblParam.PWD = Edit3->Text();
    FTblParam.bLot = RadioGroup1->ItemIndex() == 1;
    TDBTableSet dialog(this);
    dialog.RemotePort = RemotePort;
    if (!dialog.TableSet(FTblParam))
        return;
    // The accessory count follows the new choice, but the statement is appended rather than
    // replacing the memo; "SQL Clear" empties it. The line break is added only where the old text
    // does not end with one.
    SpinEdit1->SetValue(FTblParam.accCnt);
    std::string text = CrLfText(*Memo1);
    if (!text.empty() && !text.ends_with("\n"))
        text += "\r\n";
    Memo1->SetText(text + TableChoiceStatement(FTblParam));
}

bool TDBConnect::Confirm() {
    FDBPa.bWebUse = CheckBox1->Checked();
    // A name beginning with "*" is not looked up in FNames, as it means a remote server. When
    // FNames is empty, an empty name gets past the first test and is stopped by the second.
    std::string source = ComboBox1->Text();
    // An empty list of data sources checks nothing.
    if (!source.starts_with("*") && !FNames.empty() && !FindListedDataSource(FNames, source)) {
        ChartError("データソース名が不正です");
        return false;
    }
    if (source.empty()) {
        ChartError("データソース名が選択されていません");
        return false;
    }
    ComboBox1->SetText(source);
    FDBPa.DataSource = source;
    FDBPa.Name = Edit2->Text();
    FDBPa.Pass = Edit3->Text();
    FDBPa.sql = ClosedChartQuery(CrLfText(*Memo1));
    // These members come from the last table choice, not from the query text, so editing the memo
    // by hand does not change them.
    FDBPa.table = FTblParam.Table;
    FDBPa.PTime = FTblParam.PTime;
    FDBPa.colum = FTblParam.Colums;
    FDBPa.filter = FTblParam.filters;
    FDBPa.acc = FTblParam.acc;
    FDBPa.bLot = RadioGroup1->ItemIndex() == 1;
    FDBPa.accCount = SpinEdit1->Value();
    FCheck = 1;
    return true;
}
