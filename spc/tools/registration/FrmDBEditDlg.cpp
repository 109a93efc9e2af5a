/*
 * Edits one table row in a two-column grid, column name beside value, and writes it back as an
 * UPDATE, INSERT or DELETE. Prepare keeps the connection details, the table and the row's values
 * as shown, then fills the grid; a button runs Apply, which reads the grid and builds the
 * statement from the table's current columns. The first column serves as the key. Prepare and
 * Apply each open their own connection, so none is held while the user types. A failed Apply
 * leaves the dialog open with the input intact.
 */
#include "spc/tools/registration/FrmDBEditDlg.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "spc/tools/common/SpcToolStatement.h"

TFrmDBEditDlg::TFrmDBEditDlg(QWidget *owner) : TForm(owner) {
    setObjectName("FrmDBEditDlg");
    SetCaption("データ編集");
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    resize(411, 308);
    MOStringGrid1 = new TMOStringGrid(this, "MOStringGrid1");
    MOStringGrid1->setGeometry(0, 0, 411, 262);
    MOStringGrid1->SetColCount(2);
    // The name column is not a fixed one; SetCanEdit(false) below is what keeps it from being
    // edited once goEditing is on for the grid.
    MOStringGrid1->SetFixedCols(0);
    MOStringGrid1->SetDefaultRowHeight(25);
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goEditing);
    MOStringGrid1->SetColWidths(0, 100);
    MOStringGrid1->SetColWidths(1, 210);
    MOStringGrid1->SetCells(0, 0, "COLUMN");
    MOStringGrid1->SetCells(1, 0, "DATA");
    (*MOStringGrid1->GridColumns())[0]->SetCanEdit(false);
    const std::pair<const char *, const char *> buttons[] = {
        {"Button2", "追加"}, {"Button1", "変更"}, {"Button3", "削除"}, {"Button4", "閉じる"}};
    // Runs parallel to buttons, so both lists must keep the same order: Button1 stands second and
    // gets akUpdate. The 0 marks the close button, which skips Apply and ends with mrCancel.
    const int kinds[] = {akInsert, akUpdate, akDelete, 0};
    for (int i = 0; i < 4; ++i) {
        auto *b = new TButton(this, buttons[i].first, buttons[i].second);
        b->setGeometry(8 + 100 * i, 272, 92, 28);
        const int kind = kinds[i];
        b->OnClick = [this, kind] {
            if (kind == 0 || Apply(kind))
                SetModalResult(kind == 0 ? mrCancel : mrOk);
        };
    }
}

TFrmDBEditDlg::~TFrmDBEditDlg() = default;

// Null means failure and that the user has already been told, so callers just return. An object
// that exists but is not connected counts as failure too.
std::unique_ptr<TAbstractSQL> TFrmDBEditDlg::Connect() {
    try {
        std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(FDsn, FUser, FPassword, RemotePort);
        if (db && db->Connected())
            return db;
        KvMessageBox(FDsn.empty() ? std::string("データソース名を選択してください")
                                  : "cannot connect to the data source " + FDsn,
                     "データ編集", MB_OK | MB_ICONERROR);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "データ編集", MB_OK | MB_ICONERROR);
    }
    return nullptr;
}

bool TFrmDBEditDlg::Prepare(const std::string &dsn, const std::string &user, bool existing,
                            const std::vector<std::string> &values, const std::string &table,
                            const std::string &password) {
    FDsn = dsn;
    FUser = user;
    FPassword = password;
    FTable = table;
    FOld = values;
    // Change and delete need a row that exists; for a new row just add and close remain.
    Find<QWidget>("Button1")->setVisible(existing);
    Find<QWidget>("Button3")->setVisible(existing);
    // The name becomes part of the SQL text, where a bound parameter cannot stand, so it is
    // checked before a connection is opened.
    if (!IsPlainTableName(table)) {
        KvMessageBox("not a table name: " + table, "データ編集", MB_OK | MB_ICONERROR);
        return false;
    }
    std::unique_ptr<TAbstractSQL> db = Connect();
    if (!db)
        return false;
    std::vector<std::string> names;
    try {
        IntakeColumnKinds(*db, table, names);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "データ編集", MB_OK | MB_ICONERROR);
        return false;
    }
    // One row more than the longer list, for the header: 5 names and 3 values give 6 rows, the
    // last two with empty data.
    MOStringGrid1->SetRowCount(static_cast<int>(std::max(names.size(), values.size())) + 1);
    for (size_t i = 0; i < names.size(); ++i) {
        MOStringGrid1->SetCells(0, static_cast<int>(i + 1), names[i]);
        MOStringGrid1->SetCells(1, static_cast<int>(i + 1), i < values.size() ? values[i] : std::string());
    }
    return true;
}

void TFrmDBEditDlg::ShowEditDialog(const std::string &dsn, const std::string &user, bool existing,
                                   const std::vector<std::string> &values, const std::string &table,
                                   const std::string &password) {
    if (Prepare(dsn, user, existing, values, table, password))
        ShowModal();
}

bool TFrmDBEditDlg::Apply(int kind) {
    std::unique_ptr<TAbstractSQL> db = Connect();
    if (!db)
        return false;
    // Declared outside the try so the error box can show the statement. When a cell fails to
    // convert, sql is still empty and the box gives the reason alone.
    std::string sql;
    std::vector<TSqlValue> values;
    try {
        std::vector<std::string> names;
        const std::vector<TIntakeKind> kinds = IntakeColumnKinds(*db, FTable, names);
        std::vector<TSqlValue> cells;
        for (size_t i = 0; i < names.size(); ++i) {
            TSqlValue v;
            const std::string text = MOStringGrid1->Cells(1, static_cast<int>(i + 1));
            if (!TryIntakeValue(text, kinds[i], v))
                throw ESQLerror(names[i] + " does not read as " + (kinds[i] == ikDate ? "a date" : "a number") +
                                ": \"" + text + "\"");
            cells.push_back(v);
        }
        TSqlValue old;
        // Update and delete find the row by its first value as it was shown, not as edited, so a
        // changed key still reaches the old row.
        if (kind != akInsert && (FOld.empty() || !TryIntakeValue(FOld[0], kinds[0], old)))
            throw ESQLerror("the row's old first value does not read: \"" + (FOld.empty() ? "" : FOld[0]) + "\"");
        std::string list, marks;
        for (size_t i = 0; i < names.size(); ++i) {
            list += (i ? ", " : "") + names[i] + (kind == akUpdate ? " = ?" : "");
            marks += i ? ", ?" : "?";
        }
        // For columns A and B the update reads SET A = ?, B = ? WHERE A = ? with three values:
        // both cells, then the old A. The values must follow the order of the marks.
        if (kind == akUpdate) {
            sql = "UPDATE " + FTable + " SET " + list + " WHERE " + names[0] + " = ?";
            values = cells;
            values.push_back(old);
        } else if (kind == akInsert) {
            sql = "INSERT INTO " + FTable + " ( " + list + ") VALUES (" + marks + ")";
            values = cells;
        } else {
            sql = "DELETE FROM " + FTable + " WHERE " + names[0] + " = ?";
            values = {old};
        }
        RunToolStatement(*db, sql, values);
        db->Final();
        // Another user may have changed or removed the row since it was shown.
        if (kind != akInsert && db->AffectedRecord == 0)
            throw ESQLerror("no row of " + FTable + " has " + names[0] + " = \"" + FOld[0] + "\"");
    } catch (const std::exception &e) {
        // Runs for a second time when the zero-row error was thrown, since that check comes after
        // the first Final.
        db->Final();
        KvMessageBox(std::string(e.what()) + (sql.empty() ? "" : "\r\n" + RemoteStatementText(sql, values)),
                     "データ編集", MB_OK | MB_ICONERROR);
        return false;
    }
    // Indexed by TApplyKind, whose values start at 1; the empty text fills slot 0.
    const char *done[] = {"", "更新しました", "追加しました", "削除しました"};
    KvMessageBox(done[kind], "データ編集", MB_OK | MB_ICONINFORMATION);
    return true;
}
