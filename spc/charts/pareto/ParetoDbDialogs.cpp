// The Pareto chart's database dialogs. Table and column names come from the database's own
// catalog and go into the query quoted; nothing is written back before OK.
#include "spc/charts/pareto/ParetoDbDialogs.h"

#include "platform/system/MessageBox.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "spc/charts/common/ChartDbDialogs.h"
#include "spc/charts/common/ChartQuery.h"

#include <QHeaderView>

#include <algorithm>
#include <memory>

namespace {

bool Contains(const std::vector<std::string> &list, const std::string &name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

std::vector<std::string> ParetoDataSourceNames() {
    TStringList names;
    TLocalODBC::GetDataSourceNames(names);
    for (std::string &name : names)
        if (name.size() > 31)
            name.resize(31);
    return names;
}

std::string ParetoQueryBlock(const TTParam &p) {
    const std::string key = QuoteSqlIdentifier(p.KeyColumn), time = QuoteSqlIdentifier(p.TimeColumn);
    std::string text = "select " + key + ", SUM(" + QuoteSqlIdentifier(p.CountColumn) + ")\r\n";
    text += "from " + QuoteSqlIdentifier(p.Table) + "\r\n";
    text += "where " + time + " >= :tfrom\r\n";
    text += "and " + time + " <= :tto\r\n";
    if (!p.WhereColumn.empty())
        text += "and " + QuoteSqlIdentifier(p.WhereColumn) + " =\r\n";
    text += "group by " + key + "\r\n---";
    return text;
}

// --- TPDBConnect

TPDBConnect::TPDBConnect(TDBSet &set, int remotePort, QWidget *owner)
    : TForm(owner), FSet(set), FRemotePort(remotePort) {
    setObjectName("PDBConnect");
    SetCaption("データベース接続設定画面");
    resize(520, 400);
    FMemo = new TMemo(this, "Memo1");
    FMemo->setGeometry(8, 8, 504, 220);
    new TLabel(this, "Label1", "データソース名");
    Find<TLabel>("Label1")->setGeometry(8, 240, 120, 20);
    FDataSource = new TComboBox(this, "DataSource", csDropDown);
    FDataSource->setGeometry(130, 238, 200, 24);
    auto *l2 = new TLabel(this, "Label2", "ログイン名");
    l2->setGeometry(8, 270, 120, 20);
    FLogin = new TEdit(this, "Login");
    FLogin->setGeometry(130, 268, 200, 24);
    auto *l3 = new TLabel(this, "Label3", "パスワード");
    l3->setGeometry(8, 300, 120, 20);
    FPassword = new TEdit(this, "Password");
    FPassword->SetPasswordChar(true);
    FPassword->setGeometry(130, 298, 200, 24);
    FWeb = new TCheckBox(this, "WebUse", "Webで使用する");
    FWeb->setGeometry(340, 238, 170, 24);
    FTableButton = new TButton(this, "TableSet", "テーブル/DB列選択");
    FTableButton->setGeometry(340, 268, 170, 26);
    FTableButton->OnClick = [this] { TableSet(); };
    auto *clear = new TButton(this, "SQLClear", "SQLクリアー");
    clear->setGeometry(340, 298, 170, 26);
    clear->OnClick = [this] { FMemo->SetText({}); };
    AddOkButton(this, 330, 360, [this] { return Confirm(); });
    AddCancelButton(this, 425, 360);

    FNames = ParetoDataSourceNames();
    std::vector<std::string> sorted = FNames;
    std::sort(sorted.begin(), sorted.end());
    FDataSource->SetItems(sorted);
    FMemo->SetText(set.SQL);
    FDataSource->SetText(set.DBDataSource);
    FLogin->SetText(set.DBName);
    FPassword->SetText(set.DBPass);
    FWeb->SetChecked(set.WebUse);
    FDataSource->OnChange = [this] { UpdateTableButton(); };
    UpdateTableButton();
}

void TPDBConnect::UpdateTableButton() {
    FTableButton->setEnabled(IsOfferedDataSource(FNames, FDataSource->Text()));
}

void TPDBConnect::TableSet() {
    TTParam param;
    param.DataSource = FDataSource->Text();
    param.Login = FLogin->Text();
    param.Password = FPassword->Text();
    TPDBTableSet dialog(param, FRemotePort, this);
    if (!dialog.Execute())
        return;
    std::string text = CrLfText(*FMemo);
    if (!text.empty() && !text.ends_with("\n"))
        text += "\r\n";
    FMemo->SetText(text + ParetoQueryBlock(param));
}

bool TPDBConnect::Confirm() {
    std::string source = FDataSource->Text();
    if (source.empty()) {
        ChartError("データソース名が選択されていません");
        return false;
    }
    if (!source.starts_with("*") && !FindListedDataSource(FNames, source)) {
        ChartError("データソース名が不正です");
        return false;
    }
    const std::string sql = ClosedChartQuery(CrLfText(*FMemo));
    FSet.WebUse = FWeb->Checked();
    FSet.DBDataSource = source;
    FSet.DBName = FLogin->Text();
    FSet.DBPass = FPassword->Text();
    FSet.SQL = sql;
    return true;
}

bool TPDBConnect::Execute() {
    return ShowModal() == mrOk;
}

// --- TPDBTableSet

namespace {

enum { ColHidden, ColName, ColKey, ColCnt, ColWhere };

} // namespace

TPDBTableSet::TPDBTableSet(TTParam &param, int remotePort, QWidget *owner)
    : TForm(owner), FParam(param), FRemotePort(remotePort) {
    setObjectName("PDBTableSet");
    SetCaption("テーブル／DB列選択画面");
    resize(480, 420);
    auto *l1 = new TLabel(this, "Label1", "テーブル名");
    l1->setGeometry(8, 10, 100, 20);
    FTable = new TComboBox(this, "Table");
    FTable->setGeometry(110, 8, 240, 24);
    auto *l2 = new TLabel(this, "Label2", "時間列");
    l2->setGeometry(8, 40, 100, 20);
    FTimeColumn = new TComboBox(this, "TimeColumn");
    FTimeColumn->setGeometry(110, 38, 240, 24);
    FGrid = new QTableWidget(1, 5, this);
    FGrid->setObjectName("Grid");
    FGrid->setHorizontalHeaderLabels({"", "DB列名", "Key", "Cnt", "Where"});
    FGrid->setColumnHidden(ColHidden, true);
    FGrid->setGeometry(8, 70, 464, 300);
    connect(FGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column >= ColKey)
            ClickCheck(column - 1, row);
    });
    AddOkButton(this, 290, 382, [this] { return Confirm(); });
    AddCancelButton(this, 385, 382);
    ListTables();
    FTable->OnChange = [this] { TableChosen(); };
}

std::vector<std::string> TPDBTableSet::Columns(const std::string &table) {
    auto db = OpenSqlConnection(FParam.DataSource, FParam.Login, FParam.Password, FRemotePort);
    TStringList columns;
    if (db && db->Connected())
        db->GetColumnNames(table, columns);
    return columns;
}

void TPDBTableSet::ListTables() {
    auto db = OpenSqlConnection(FParam.DataSource, FParam.Login, FParam.Password, FRemotePort);
    FTables.clear();
    if (db && db->Connected())
        db->GetTableNames(FTables);
    FTable->SetItems(FTables);
    if (Contains(FTables, FParam.Table)) {
        FTable->SetText(FParam.Table);
        TableChosen();
        FTimeColumn->SetText(FParam.TimeColumn);
    }
}

void TPDBTableSet::TableChosen() {
    const std::string table = FTable->Text();
    std::vector<std::string> columns;
    if (Contains(FTables, table))
        columns = Columns(table);
    FTimeColumn->SetItems(columns);
    FillColumnGrid(*FGrid, columns, ColName, ColKey);
}

void TPDBTableSet::ClickCheck(int column, int row) {
    ToggleOnlyCheck(*FGrid, row, column + 1);
}

bool TPDBTableSet::Confirm() {
    const auto marked = [this](int c) { return CheckedColumnName(*FGrid, c, ColName); };
    const std::string table = FTable->Text(), time = FTimeColumn->Text();
    const std::string key = marked(ColKey), count = marked(ColCnt);
    if (table.empty())
        ChartError("テーブルが選択されていません");
    else if (time.empty())
        ChartError("時間列が選択されていません");
    else if (key.empty())
        ChartError("Ｋｅｙ項目が選択されていません");
    else if (count.empty())
        ChartError("Ｃｎｔ項目が選択されていません");
    else {
        FParam.KeyColumn = key;
        FParam.CountColumn = count;
        FParam.WhereColumn = marked(ColWhere);
        FParam.Table = table;
        FParam.TimeColumn = time;
        return true;
    }
    return false;
}

bool TPDBTableSet::Execute() {
    return ShowModal() == mrOk;
}

// --- TDBWebUse

TDBWebUse::TDBWebUse(QWidget *owner) : TForm(owner) {
    setObjectName("DBWebUse");
    SetCaption("データベース設定確認");
    resize(380, 260);
    const char *labels[] = {"データソース名を設定してください。", "ログイン名を設定してください。",
                            "パスワードを設定してください。"};
    for (int i = 0; i < 3; ++i) {
        auto *label = new TLabel(this, "Label" + std::to_string(i + 1), labels[i]);
        label->setGeometry(8, 8 + i * 60, 360, 20);
    }
    FDataSource = new TComboBox(this, "DataSource", csDropDown);
    FDataSource->setGeometry(8, 30, 360, 24);
    FDataSource->SetItems(ParetoDataSourceNames());
    FDataSource->SetText({});
    FLogin = new TEdit(this, "Login");
    FLogin->setGeometry(8, 90, 360, 24);
    FPassword = new TEdit(this, "Password");
    FPassword->SetPasswordChar(true);
    FPassword->setGeometry(8, 150, 360, 24);
    AddOkButton(this, 190, 220, [this] {
        if (!FDataSource->Text().empty())
            return true;
        KvMessageBox("データベース名が設定されていません", "エラーメッセージ", MB_OK | MB_ICONERROR);
        return false;
    });
    AddCancelButton(this, 283, 220, "CANCEL");
}

bool TDBWebUse::Execute(std::string &dataSource, std::string &login, std::string &password) {
    if (ShowModal() != mrOk)
        return false;
    dataSource = FDataSource->Text();
    login = FLogin->Text();
    password = FPassword->Text();
    return true;
}
