/*
 * Builds a parameterised select statement from a table, a time column, a key column and ticked
 * data columns, and lets the user edit it as text. The caller sets SQL before showing the dialog
 * and may call PrepareDialog to offer the database's tables. Choosing a table refills the column
 * lists, and each later choice rebuilds the text from the controls. The memo holds the working
 * copy, which reaches SQL only through OK.
 */
#include "spc/tools/limits/FrmSQLSetDLG.h"

#include <QListWidgetItem>

// Both time bounds are inclusive and stay as the named parameters :tfrom and :tto, to be bound
// when the query runs. Table T, time P, key K, data A and B and etc "order by P" give "select K,
// A, B From T Where P >= :tfrom and P <= :tto order by P".
std::string LineQueryText(const std::string &table, const std::string &time, const std::string &key,
                          const std::vector<std::string> &data, const std::string &etc) {
    std::string joined;
    for (const std::string &d : data)
        joined += (joined.empty() ? "" : ", ") + d;
    return "select " + key + ", " + joined + " From " + table + " Where " + time + " >= :tfrom" + " and " + time +
           " <= :tto" + " " + etc;
}

TFrmSQLSetDLG::TFrmSQLSetDLG(QWidget *owner) : TForm(owner) {
    setObjectName("FrmSQLSetDLG");
    SetCaption("SQL登録");
    SetBorderStyle(bsSizeable);
    setMinimumSize(600, 380);
    resize(600, 380);
    GroupTable = new TGroupBox(this, "GroupTable", "テーブル選択");
    GroupTable->setGeometry(8, 8, 584, 150);
    auto label = [this](const char *name, const char *text, int x, int y) {
        auto *l = new TLabel(GroupTable, name, text);
        l->setGeometry(x, y + 3, 56, 20);
    };
    label("LblTable", "TABLE", 10, 22);
    CbxTable = new TComboBox(GroupTable, "CbxTable");
    CbxTable->setGeometry(68, 22, 200, 24);
    label("LblPTIME", "PTIME", 10, 54);
    CbxPTIME = new TComboBox(GroupTable, "CbxPTIME");
    CbxPTIME->setToolTip("対象となる日付時刻型の列を選択してください。");
    CbxPTIME->setGeometry(68, 54, 200, 24);
    label("LblKEY", "KEY", 10, 86);
    CbxKEY = new TComboBox(GroupTable, "CbxKEY");
    CbxKEY->setGeometry(68, 86, 200, 24);
    label("LblDATA", "DATA", 280, 22);
    CListDATA = new TListBox(GroupTable, "CListDATA");
    CListDATA->setGeometry(338, 22, 236, 118);
    GroupEtc = new TGroupBox(this, "GroupEtc", "その他抽出条件");
    GroupEtc->setGeometry(8, 162, 584, 54);
    EdEtc = new TEdit(GroupEtc, "EdEtc");
    EdEtc->setGeometry(10, 22, 564, 24);
    auto *sql = new TGroupBox(this, "GroupSQL", "SQL");
    sql->setGeometry(8, 220, 584, 116);
    MemoSQL = new TMemo(sql, "MemoSQL");
    MemoSQL->setGeometry(10, 20, 564, 88);
    auto *ok = new TButton(this, "BtnOK", "OK");
    ok->SetDefault(true);
    ok->setGeometry(412, 344, 85, 28);
    ok->OnClick = [this] {
        // Takes the memo's text rather than a rebuilt query, so edits made by hand after the last
        // choice are kept.
        SQL = MemoSQL->Text();
        SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "BtnCancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(507, 344, 85, 28);
    // The selection groups stay hidden until PrepareDialog connects; without a connection the
    // statement can still be typed in the memo.
    GroupTable->hide();
    GroupEtc->hide();

    CbxTable->OnChange = [this] { CbxTableSelect(); };
    CbxPTIME->OnChange = [this] {
        // Replaces the whole extra condition, so the rows come ordered by the newly chosen time
        // column.
        EdEtc->SetText("order by " + CbxPTIME->Text());
        BuildSql();
    };
    CbxKEY->OnChange = [this] { BuildSql(); };
    EdEtc->OnChange = [this] { BuildSql(); };
    connect(CListDATA, &QListWidget::itemChanged, this, [this] { BuildSql(); });
    OnShow = [this] { MemoSQL->SetText(SQL); };
}

TFrmSQLSetDLG::~TFrmSQLSetDLG() {
    FSource.DisconnectDataSource();
}

void TFrmSQLSetDLG::PrepareDialog(const std::string &dsn, const std::string &user, const std::string &password) {
    FDsn = dsn;
    FUser = user;
    FPassword = password;
    if (dsn.empty() || !FSource.ConnectDataSource(dsn, user, password))
        return;
    GroupTable->show();
    GroupEtc->show();
    std::vector<std::string> tables;
    try {
        FSource.Db().GetTableNames(tables);
    } catch (const std::exception &) {
    }
    const QSignalBlocker quiet(CbxTable);
    CbxTable->SetItems(tables);
}

void TFrmSQLSetDLG::CbxTableSelect() {
    // Reconnects with the details PrepareDialog stored; if that fails, the column lists and the
    // statement stay as they were.
    if (!FSource.Connected() && !FSource.ConnectDataSource(FDsn, FUser, FPassword))
        return;
    const std::vector<std::string> columns = FSource.ListColumns(CbxTable->Text());
    {
        // Setting a check state emits itemChanged, which would rebuild the statement for every
        // column added. The blockers end with this scope, leaving the single BuildSql below.
        const QSignalBlocker a(CbxPTIME), b(CbxKEY), c(CListDATA);
        CbxPTIME->SetItems(columns);
        CbxKEY->SetItems(columns);
        CListDATA->clear();
        for (const std::string &column : columns) {
            auto *item = new QListWidgetItem(QString::fromStdString(column), CListDATA);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    BuildSql();
}

// Overwrites the memo, including hand edits. Data columns follow the list's order, not the order
// of ticking.
void TFrmSQLSetDLG::BuildSql() {
    std::vector<std::string> data;
    for (int i = 0; i < CListDATA->count(); ++i)
        if (CListDATA->item(i)->checkState() == Qt::Checked)
            data.push_back(CListDATA->item(i)->text().toStdString());
    MemoSQL->SetText(LineQueryText(CbxTable->Text(), CbxPTIME->Text(), CbxKEY->Text(), data, EdEtc->Text()));
}
