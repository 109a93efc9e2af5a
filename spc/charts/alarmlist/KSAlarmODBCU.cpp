// The alarm list's data-source dialog and condition editor.
#include "spc/charts/alarmlist/KSAlarmODBCU.h"

#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "spc/charts/common/ChartDbDialogs.h"
#include "spc/charts/common/ChartQuery.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// Lets the user edit the alarm list's data source and the table, key, condition and colours of
// each kind. The constructor copies the record into the widgets and FSql, and the edits stay there
// until Button1Click has checked tables and keys and writes them back. Grid row k stands for kind
// k + 1 throughout, in the record's Ttables, in FSql and in the messages. FillTableList supplies
// the table names, both for the event table's drop list when the source field is left and for the
// check on OK.
enum { ColFixed, ColShown, ColName, ColTable, ColKey, ColSql, ColColor };

// Indexed by grid row, so the entries must stay in the order of the kinds that AlarmKindName(k +
// 1) names.
const struct {
    const char *TableJa, *TableEn, *KeyJa, *KeyEn;
} Messages[AlarmKindCount] = {
    {"X管理図警報テーブルに誤りがあります。", "X Chart AlarmTable illegal", "X管理図警報のKeyに誤りがあります。",
     "X Chart Alarm Key illegal"},
    {"R/S管理図警報テーブルに誤りがあります。", "R/S Chart AlarmTable illegal", "R/S管理図警報のKeyに誤りがあります。",
     "R/S Chart Alarm Key illegal"},
    {"イベントテーブルに誤りがあります。", "EventTable illegal", "イベントのKeyに誤りがあります。",
     "Event Key illegal"},
    {"p管理図警報テーブルに誤りがあります。", "p Chart AlarmTable illegal", "p管理図警報のKeyに誤りがあります。",
     "p Chart Alarm Key illegal"},
    {"np管理図警報テーブルに誤りがあります。", "np Chart AlarmTable illegal", "np管理図警報のKeyに誤りがあります。",
     "np Chart Alarm Key illegal"},
};

std::string Cell(QTableWidget *grid, int row, int column) {
    QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The grid owns its items and deletes the one replaced here. Cells that change by a click, or not
// at all, are made read-only so that typing cannot put other text in them.
void SetCell(QTableWidget *grid, int row, int column, const std::string &text, bool editable = true) {
    auto *item = new QTableWidgetItem(QString::fromStdString(text));
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

// Case is ignored, so a table typed as "xlog" is accepted when the source lists "XLOG".
bool ContainsNoCase(const std::vector<std::string> &list, const std::string &name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string &n) { return SameTextAscii(n, name); });
}

} // namespace

// The record is held by reference and written on OK, so it has to outlive the dialog.
TKSAlarmODBC::TKSAlarmODBC(Todbc &record, bool japanese, int remotePort, QWidget *owner)
    : TForm(owner), FRecord(record), FJapanese(japanese), FRemotePort(remotePort) {
    setObjectName("KSAlarmODBC");
    SetCaption("ODBC設定");
    const char *labels[] = {"データソース名", "ユーザ名", "パスワード", "イベントコメント種別定義"};
    for (int i = 0; i < 4; ++i) {
        // The fourth label becomes "Label5", since "Label4" is the name of the default period's
        // label below.
        auto *label = new TLabel(this, "Label" + std::to_string(i + (i == 3 ? 2 : 1)), labels[i]);
        label->setGeometry(8 + (i % 2) * 340, 8 + (i / 2) * 30, 150, 20);
    }
    FDataSource = new TComboBox(this, "ComboBox1", csDropDown);
    FDataSource->setGeometry(160, 6, 170, 24);
    FUser = new TEdit(this, "Edit1");
    FUser->setGeometry(500, 6, 170, 24);
    FPassword = new TEdit(this, "Edit2");
    FPassword->SetPasswordChar(true);
    FPassword->setGeometry(160, 36, 170, 24);
    FEventTable = new TComboBox(this, "ComboBox2", csDropDown);
    FEventTable->setGeometry(500, 36, 170, 24);
    FGrid = new QTableWidget(AlarmKindCount, 7, this);
    FGrid->setObjectName("MOStringGrid1");
    FGrid->setHorizontalHeaderLabels({"", "表示", "項目", "ログテーブル名", "Key", "P", "色テーブル名"});
    const int widths[] = {10, 50, 150, 200, 40, 21, 200};
    int total = 0;
    for (int c = 0; c < 7; ++c) {
        FGrid->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    FGrid->verticalHeader()->hide();
    FGrid->setGeometry(4, 70, total + 10, 170);
    // A click flips the shown mark between "1" and "0", and one in the "P" column opens the
    // condition editor; the other columns keep the grid's usual editing.
    connect(FGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == ColShown)
            SetCell(FGrid, row, ColShown, Cell(FGrid, row, ColShown) == "1" ? "0" : "1", false);
        else if (column == ColSql)
            EditCondition(row);
    });
    auto *days = new TLabel(this, "Label4", "デフォルト検索期間（日）");
    days->setGeometry(8, 252, 180, 20);
    FDays = new TSpinEdit(this, "SpinEdit1", 0, 9999);
    FDays->setGeometry(190, 250, 80, 24);
    auto *ok = new TButton(this, "Button1", "OK");
    ok->setGeometry(total - 180, 250, 85, 28);
    // This button has no modal result of its own: the dialog closes only when Button1Click returns
    // true, so a refused entry can be corrected on the spot.
    ok->OnClick = [this] {
        try {
            if (Button1Click())
                SetModalResult(mrOk);
        } catch (const ESQLerror &e) {
            // The remote server's error is said and the dialog stays open, as for a wrong table.
            ChartDataError(e.what());
        }
    };
    auto *cancel = new TButton(this, "Button2", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(total - 85, 250, 85, 28);
    resize(total + 18, 290);

    FDataSource->SetItems(ChartDataSourceNames());
    FDataSource->SetText(record.DSN);
    FUser->SetText(record.UID);
    FPassword->SetText(record.PWD);
    FDays->SetValue(record.DefaultDays);
    FEventTable->SetText(record.EventCmtTable);
    for (int k = 0; k < AlarmKindCount; ++k) {
        const Ttable &t = record.Ttables[k];
        SetCell(FGrid, k, ColName, AlarmKindName(k + 1, japanese), false);
        SetCell(FGrid, k, ColShown, t.Visible ? "1" : "0", false);
        SetCell(FGrid, k, ColTable, t.LogTable);
        FSql[k] = t.Condition;
        // A stored key other than 1 or 2 shows as an empty cell, because KeyText would give the
        // string text for it. If the kind is shown, OK then asks for a valid key.
        SetCell(FGrid, k, ColKey, t.Key == 1 || t.Key == 2 ? KeyText(t.Key) : "");
        SetCell(FGrid, k, ColSql, "…", false);
        SetCell(FGrid, k, ColColor, t.ColorTable);
    }
    connect(FDataSource->lineEdit(), &QLineEdit::editingFinished, this, [this] { ComboBox1Exit(); });
    // Until this point FillTableList returns an empty list at once, so building the form opens no
    // connection.
    FFilled = true;
}

TKSAlarmODBC::~TKSAlarmODBC() = default;

// Button1Click compares the typed key with these texts exactly, so they must be entered as spelled
// here, in the dialog's language.
std::string TKSAlarmODBC::KeyText(int key) const {
    return key == 1 ? (FJapanese ? "時間" : "TIME") : (FJapanese ? "文字" : "String");
}

std::vector<std::string> TKSAlarmODBC::FillTableList(const std::string &dsn, const std::string &user,
                                                     const std::string &pwd) {
    TStringList tables;
    if (!FFilled)
        return tables;
    // A leading "*" marks the remote server, and the rest is the host: "*host" connects to "host".
    // User and password are not used on this path.
    if (dsn.starts_with("*")) {
        if (!FRemote)
            FRemote = std::make_unique<TRemoteSQLite3>();
        FRemote->fServerPort = FRemotePort;
        // The connection object is kept between calls, so the former server is left before the new
        // one is asked.
        FRemote->DisConnect();
        FRemote->Connect(dsn.substr(1));
        FRemote->GetTableNames(tables);
        return tables;
    }
    TLocalODBC db;
    db.Connect("DSN=" + OdbcAttributeValue(dsn) + ";UID=" + OdbcAttributeValue(user) +
               ";PWD=" + OdbcAttributeValue(pwd) + ";");
    // A source that does not open yields an empty list, not an error; Button1Click then skips its
    // check of the table names.
    if (db.Connected())
        db.GetTableNames(tables);
    return tables;
}

void TKSAlarmODBC::ComboBox1Exit() {
    std::vector<std::string> tables;
    try {
        tables = FillTableList(FDataSource->Text(), FUser->Text(), FPassword->Text());
    } catch (const ESQLerror &e) {
        // Leaving the name's field is no caller that could take the remote server's error.
        ChartDataError(e.what());
    }
    // After an error the list is still empty, so the drop list does not go on offering the tables
    // of the previous source.
    FEventTable->SetItems(tables);
    FGrid->viewport()->update();
}

void TKSAlarmODBC::EditCondition(int row) {
    // Changes the dialog's own copy, so cancelling the dialog also discards conditions already
    // confirmed in the editor.
    EditSQLCondition(this, FSql[size_t(row)]);
}

// All checks come before the first write to FRecord, so a return of false leaves the record as it
// was. The first mistake found is the one reported.
bool TKSAlarmODBC::Button1Click() {
    std::vector<std::string> list;
    std::string dsn = FDataSource->Text();
    if (FRemote) {
        FRemote->GetTableNames(list);
    } else {
        const std::vector<std::string> sources = ChartDataSourceNames();
        // Without a list of known sources the typed name is taken as it is.
        if (!sources.empty()) {
            auto match = std::find_if(sources.begin(), sources.end(),
                                      [&](const std::string &n) { return SameTextAscii(n, dsn); });
            if (match == sources.end()) {
                ChartError(FJapanese ? "データソース名に誤りがあります。" : "DSN is illegal");
                return false;
            }
            dsn = *match;
            // The listed spelling replaces the typed one in the field itself, because the record's
            // DSN is read from there further down.
            FDataSource->SetText(dsn);
        }
        list = FillTableList(dsn, FUser->Text(), FPassword->Text());
    }
    // Hidden kinds may have any table name or none, and an empty list accepts every name, since
    // there is nothing to compare with.
    for (int k = 0; k < AlarmKindCount; ++k)
        if (Cell(FGrid, k, ColShown) != "0" && !list.empty() && !ContainsNoCase(list, Cell(FGrid, k, ColTable))) {
            ChartError(FJapanese ? Messages[k].TableJa : Messages[k].TableEn);
            return false;
        }
    for (int k = 0; k < AlarmKindCount; ++k) {
        const std::string key = Cell(FGrid, k, ColKey);
        if (Cell(FGrid, k, ColShown) != "0" && key != KeyText(1) && key != KeyText(2)) {
            ChartError(FJapanese ? Messages[k].KeyJa : Messages[k].KeyEn);
            return false;
        }
    }
    FRecord.DSN = FDataSource->Text();
    FRecord.UID = FUser->Text();
    FRecord.PWD = FPassword->Text();
    FRecord.DefaultDays = FDays->Value();
    for (int k = 0; k < AlarmKindCount; ++k) {
        Ttable &t = FRecord.Ttables[k];
        t.Visible = Cell(FGrid, k, ColShown) == "1";
        t.LogTable = Cell(FGrid, k, ColTable);
        t.Condition = FSql[k];
        const std::string key = Cell(FGrid, k, ColKey);
        // A text that matches neither key keeps the kind's former value; after the check above
        // this can only happen to a hidden kind.
        if (key == KeyText(1))
            t.Key = 1;
        else if (key == KeyText(2))
            t.Key = 2;
        t.ColorTable = Cell(FGrid, k, ColColor);
    }
    FRecord.EventCmtTable = FEventTable->Text();
    return true;
}

bool TKSAlarmODBC::Execute() {
    return ShowModal() == mrOk;
}

bool ShowAlarmODBCDialog(QWidget *owner, bool japanese, int remotePort, Todbc &record) {
    TKSAlarmODBC dialog(record, japanese, remotePort, owner);
    return dialog.Execute();
}

// Works on a memo of its own and leaves text alone unless OK is pressed.
bool EditSQLCondition(QWidget *owner, std::string &text) {
    TForm editor(owner);
    editor.setObjectName("KSAlarmSQLCom");
    editor.SetCaption("KSAlarmSQLCom");
    editor.resize(360, 377);
    auto *memo = new TMemo(&editor, "Memo1");
    memo->setGeometry(0, 0, 360, 337);
    memo->SetText(text);
    auto *ok = new TButton(&editor, "Button2", "OK", mrOk);
    ok->setGeometry(180, 343, 80, 28);
    auto *cancel = new TButton(&editor, "Button1", "Cancel", mrCancel);
    cancel->setGeometry(270, 343, 80, 28);
    if (editor.ShowModal() != mrOk)
        return false;
    std::string crlf;
    // Carriage returns are dropped and put back before each line feed, so "a\nb" and "a\r\nb" both
    // end as "a\r\nb" and no carriage return is doubled.
    for (char c : memo->Text())
        if (c != '\r')
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    text = crlf;
    return true;
}
