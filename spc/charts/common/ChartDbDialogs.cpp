// The SPC charts' database dialogs. Table and column names come from the database's own
// catalog and go into the statement quoted.
#include "spc/charts/common/ChartDbDialogs.h"

#include "platform/system/MessageBox.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "spc/charts/common/ChartQuery.h"

#include <algorithm>
#include <memory>

namespace {

// Runs the dialogs that collect a chart's connection settings and query text. The connection
// dialog opens the table picker on a local choice, passes the confirmed choice to the caller's
// block function and appends the statement it returns to the memo. Each OK button runs a check
// first, and a failed check keeps the form open. Settings reach the caller's objects only after
// the checks pass, so those objects must outlive the dialogs that hold references to them. The
// free functions carry the grid, button and text rules the dialogs share.
bool Contains(const std::vector<std::string> &list, const std::string &name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

TButton *AddOkButton(TForm *form, int x, int y, std::function<bool()> confirm) {
    auto *ok = new TButton(form, "OK", "OK");
    ok->setGeometry(x, y, 85, 28);
    // The handler keeps its own copy of confirm but only a pointer to form. When confirm returns
    // false no modal result is set, so the dialog stays open for a correction.
    ok->OnClick = [form, confirm] {
        if (confirm())
            form->SetModalResult(mrOk);
    };
    return ok;
}

void AddCancelButton(TForm *form, int x, int y, const std::string &caption) {
    auto *cancel = new TButton(form, "Cancel", caption, mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(x, y, 85, 28);
}

bool IsOfferedDataSource(const std::vector<std::string> &names, const std::string &text) {
    // A "*" source is accepted on its prefix alone, since it is not expected among the listed
    // names.
    bool known = text.starts_with("*");
    for (const std::string &name : names)
        known = known || SameTextAscii(name, text);
    return known;
}

void FillColumnGrid(QTableWidget &grid, const std::vector<std::string> &columns, int nameColumn, int firstCheck) {
    // With no columns one row remains, its name empty. CheckedColumnName skips such a row, so a
    // box checked there counts as no choice.
    grid.setRowCount(std::max<int>(1, int(columns.size())));
    for (int row = 0; row < grid.rowCount(); ++row) {
        auto *name = new QTableWidgetItem(row < int(columns.size()) ? QString::fromStdString(columns[row]) : QString());
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grid.setItem(row, nameColumn, name);
        for (int c = firstCheck; c < grid.columnCount(); ++c) {
            auto *check = new QTableWidgetItem();
            // The flags leave out Qt::ItemIsUserCheckable, so Qt does not toggle the box itself. A
            // click changes it only through ToggleOnlyCheck; with both at work the two changes
            // would cancel out.
            check->setFlags(Qt::ItemIsEnabled);
            check->setCheckState(Qt::Unchecked);
            grid.setItem(row, c, check);
        }
    }
}

void ToggleOnlyCheck(QTableWidget &grid, int row, int column) {
    QTableWidgetItem *item = grid.item(row, column);
    if (!item)
        return;
    // Read before the loop below clears the whole column, this row included. Clicking a checked
    // box therefore leaves the column with no box checked.
    const bool on = item->checkState() != Qt::Checked;
    for (int r = 0; r < grid.rowCount(); ++r)
        if (QTableWidgetItem *other = grid.item(r, column))
            other->setCheckState(Qt::Unchecked);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Returns the first checked row that has a name. ToggleOnlyCheck keeps at most one box checked per
// column, so the first is also the only one.
std::string CheckedColumnName(const QTableWidget &grid, int column, int nameColumn) {
    for (int r = 0; r < grid.rowCount(); ++r)
        if (QTableWidgetItem *item = grid.item(r, column); item && item->checkState() == Qt::Checked)
            if (QTableWidgetItem *name = grid.item(r, nameColumn); name && !name->text().isEmpty())
                return name->text().toStdString();
    return std::string();
}

bool FindListedDataSource(const std::vector<std::string> &names, std::string &source) {
    auto match =
        std::find_if(names.begin(), names.end(), [&](const std::string &name) { return SameTextAscii(name, source); });
    if (match == names.end())
        return false;
    // The caller's text is replaced by the listed spelling; when nothing matches it is left as it
    // was.
    source = *match;
    return true;
}

std::vector<std::string> ChartDataSourceNames() {
    return TLocalODBC::SystemDataSourceNames();
}

// The where line stops after "=", with no value to compare to. With both columns given the result
// is four lines: the two time limits, the open comparison and "---". Without whereColumn the third
// is left out.
std::string ChartQueryTail(const std::string &timeColumn, const std::string &whereColumn) {
    const std::string time = QuoteSqlIdentifier(timeColumn);
    std::string text = "where " + time + " >= :tfrom\r\nand " + time + " <= :tto\r\n";
    if (!whereColumn.empty())
        text += "and " + QuoteSqlIdentifier(whereColumn) + " =\r\n";
    return text + "---";
}

// --- TChartTableSet

TChartTableSet::TChartTableSet(TChartTableChoice &choice, std::vector<TChartColumnRole> roles, int remotePort,
                               QWidget *owner)
    : TForm(owner), FChoice(choice), FRoles(std::move(roles)), FRemotePort(remotePort) {
    setObjectName("DBTableSet");
    SetCaption("テーブル／DB列選択画面");
    resize(480, 420);
    auto *l1 = new TLabel(this, "Label1", "テーブル名");
    l1->setGeometry(8, 10, 100, 20);
    FTable = new TComboBox(this, "Table", csDropDown);
    FTable->setGeometry(110, 8, 240, 24);
    auto *l2 = new TLabel(this, "Label2", "時間列");
    l2->setGeometry(8, 40, 100, 20);
    FTimeColumn = new TComboBox(this, "TimeColumn");
    FTimeColumn->setGeometry(110, 38, 240, 24);
    // Two columns come before the roles: hidden column 0 and the names in column 1. The boxes of
    // role i are therefore in column i + 2, an offset that ClickCheck and Confirm also rely on.
    FGrid = new QTableWidget(1, 2 + int(FRoles.size()), this);
    FGrid->setObjectName("Grid");
    QStringList headers{"", "DB列名"};
    for (const TChartColumnRole &role : FRoles)
        headers << QString::fromStdString(role.Caption);
    FGrid->setHorizontalHeaderLabels(headers);
    FGrid->setColumnHidden(0, true);
    FGrid->setGeometry(8, 70, 464, 300);
    connect(FGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Clicks on the name column choose nothing; from column 2 on, the column is turned back
        // into a role index.
        if (column >= 2)
            ClickCheck(column - 2, row);
    });
    AddOkButton(this, 290, 382, [this] { return Confirm(); });
    AddCancelButton(this, 385, 382);
    // ListTables calls TableChosen itself, so the first fill does not depend on the OnChange
    // handler attached after it.
    ListTables();
    FTable->OnChange = [this] { TableChosen(); };
}

void TChartTableSet::ListTables() {
    FTables.clear();
    // A source that fails to list (or whose text names no port) leaves the lists empty and says
    // why; the dialog goes on.
    try {
        auto db = OpenSqlConnection(FChoice.DataSource, FChoice.Login, FChoice.Password, FRemotePort);
        if (db && db->Connected())
            db->GetTableNames(FTables);
    } catch (const ESQLerror &e) {
        FTables.clear();
        ChartDataError(e.what(), "data source \"" + FChoice.DataSource + "\"");
    }
    FTable->SetItems(FTables);
    TableChosen();
    // An earlier choice is restored only if its table is still listed. The time column is set
    // last, after TableChosen has loaded the columns of that table.
    if (Contains(FTables, FChoice.Table)) {
        FTable->SetText(FChoice.Table);
        TableChosen();
        FTimeColumn->SetText(FChoice.TimeColumn);
    }
}

// Opens a connection of its own for each table chosen. Text that is not in FTables is never sent
// to the database; it leaves the time list empty and the grid with one blank row.
void TChartTableSet::TableChosen() {
    const std::string table = FTable->Text();
    TStringList columns;
    if (Contains(FTables, table)) {
        try {
            auto db = OpenSqlConnection(FChoice.DataSource, FChoice.Login, FChoice.Password, FRemotePort);
            if (db && db->Connected())
                db->GetColumnNames(table, columns);
        } catch (const ESQLerror &e) {
            // Drops whatever was read before the error, so the picker does not show a partial
            // column list.
            columns.clear();
            ChartDataError(e.what(), "data source \"" + FChoice.DataSource + "\"");
        }
    }
    FTimeColumn->SetItems(columns);
    FillColumnGrid(*FGrid, columns, 1, 2);
}

void TChartTableSet::ClickCheck(int role, int row) {
    ToggleOnlyCheck(*FGrid, row, role + 2);
}

// Collects everything in locals and writes FChoice only at the end, so a refused OK leaves the
// caller's choice unchanged.
bool TChartTableSet::Confirm() {
    const std::string table = FTable->Text(), time = FTimeColumn->Text();
    if (table.empty()) {
        ChartError("テーブルが選択されていません");
        return false;
    }
    if (time.empty()) {
        ChartError("時間列が選択されていません");
        return false;
    }
    std::vector<std::string> columns;
    for (size_t i = 0; i < FRoles.size(); ++i) {
        // One entry is added per role, "" included, so that Columns stays parallel to FRoles. An
        // empty entry is refused only when its role has a MissingText.
        columns.push_back(CheckedColumnName(*FGrid, int(i) + 2, 1));
        if (columns.back().empty() && !FRoles[i].MissingText.empty()) {
            ChartError(FRoles[i].MissingText);
            return false;
        }
    }
    FChoice.Table = table;
    FChoice.TimeColumn = time;
    FChoice.Columns = columns;
    return true;
}

bool TChartTableSet::Execute() {
    return ShowModal() == mrOk;
}

// --- TChartDBConnect

TChartDBConnect::TChartDBConnect(TChartDBSet &set, std::vector<TChartColumnRole> roles, TChartQueryBlock block,
                                 int remotePort, QWidget *owner, std::vector<std::string> names)
    : TForm(owner), FSet(set), FRoles(std::move(roles)), FBlock(std::move(block)), FRemotePort(remotePort),
      FNames(std::move(names)) {
    setObjectName("DBConnect");
    SetCaption("データベース接続設定画面");
    resize(520, 400);
    FMemo = new TMemo(this, "Memo1");
    FMemo->setGeometry(8, 8, 504, 220);
    auto *l1 = new TLabel(this, "Label1", "データソース名");
    l1->setGeometry(8, 240, 120, 20);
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

    FDataSource->SetItems(FNames);
    FMemo->SetText(set.SQL);
    FDataSource->SetText(set.DataSource);
    FLogin->SetText(set.Login);
    FPassword->SetText(set.Password);
    FWeb->SetChecked(set.WebUse);
    // Attached after the fields are filled; the call that follows sets the button's first state
    // explicitly.
    FDataSource->OnChange = [this] { UpdateTableButton(); };
    UpdateTableButton();
}

void TChartDBConnect::UpdateTableButton() {
    // The picker needs a source it can connect to, so its button is enabled only for a listed name
    // or a "*" source.
    FTableButton->setEnabled(IsOfferedDataSource(FNames, FDataSource->Text()));
}

// Works from the texts now in the fields, not from FSet, so a login just typed can be used before
// OK.
void TChartDBConnect::TableSet() {
    TChartTableChoice choice;
    choice.DataSource = FDataSource->Text();
    // The driver manager finds a data source by its listed spelling only.
    for (const std::string &name : FNames)
        if (SameTextAscii(name, choice.DataSource))
            choice.DataSource = name;
    choice.Login = FLogin->Text();
    choice.Password = FPassword->Text();
    // The dialog holds choice by reference and fills it on OK, so choice must be declared before
    // it and is read after Execute.
    TChartTableSet dialog(choice, FRoles, FRemotePort, this);
    dialog.setFont(font()); // a window does not inherit its owner's face by itself
    if (!dialog.Execute())
        return;
    std::string text = CrLfText(*FMemo);
    // Makes the new statement start on its own line when the existing text does not end in a line
    // break. An empty memo gets no blank line in front.
    if (!text.empty() && !text.ends_with("\n"))
        text += "\r\n";
    FMemo->SetText(text + FBlock(choice));
}

// Checks the source first, then the query text, and writes FSet only when both pass.
bool TChartDBConnect::Confirm() {
    std::string source = FDataSource->Text();
    if (source.empty()) {
        ChartError("データソース名が選択されていません");
        return false;
    }
    // FindListedDataSource also rewrites source to its listed spelling, which is what FSet
    // receives. A "*" source skips the lookup and is stored as typed.
    if (!source.starts_with("*") && !FindListedDataSource(FNames, source)) {
        ChartError("データソース名が不正です");
        return false;
    }
    std::string sql = CrLfText(*FMemo);
    // An empty query is refused only when the owner has set EmptySQLText. The test runs before
    // ClosedChartQuery, so it judges the memo's own text.
    if (sql.empty() && !EmptySQLText.empty()) {
        ChartError(EmptySQLText);
        return false;
    }
    sql = ClosedChartQuery(sql);
    FSet.WebUse = FWeb->Checked();
    FSet.DataSource = source;
    FSet.Login = FLogin->Text();
    FSet.Password = FPassword->Text();
    FSet.SQL = sql;
    return true;
}

bool TChartDBConnect::Execute() {
    return ShowModal() == mrOk;
}

// --- TChartWebDBConnect

TChartWebDBConnect::TChartWebDBConnect(std::string messageCaption, QWidget *owner,
                                       const std::vector<std::string> &names)
    : TForm(owner), FMessageCaption(std::move(messageCaption)) {
    setObjectName("WebDBConnect");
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
    FDataSource->SetItems(names);
    // Starts with no source chosen, so the user has to name one before OK is accepted.
    FDataSource->SetText({});
    FLogin = new TEdit(this, "Login");
    FLogin->setGeometry(8, 90, 360, 24);
    FPassword = new TEdit(this, "Password");
    FPassword->SetPasswordChar(true);
    FPassword->setGeometry(8, 150, 360, 24);
    AddOkButton(this, 190, 220, [this] {
        // Only the data source is required; login and password may stay empty.
        if (!FDataSource->Text().empty())
            return true;
        KvMessageBox("データベース名が設定されていません", FMessageCaption, MB_OK | MB_ICONERROR);
        return false;
    });
    AddCancelButton(this, 283, 220, "CANCEL");
}

// The three arguments are written only after OK; on cancel they keep the caller's values.
bool TChartWebDBConnect::Execute(std::string &dataSource, std::string &login, std::string &password) {
    if (ShowModal() != mrOk)
        return false;
    dataSource = FDataSource->Text();
    login = FLogin->Text();
    password = FPassword->Text();
    return true;
}

std::string CrLfText(const TMemo &memo) {
    std::string crlf;
    for (char c : memo.Text()) {
        // Every CR is dropped and one is put back before each LF, so "a\nb" and "a\r\nb" both
        // become "a\r\nb" and no CR is doubled. A CR without an LF disappears.
        if (c == '\r')
            continue;
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}
