/*
 * Lets the user edit the alarm script, rule styles, database settings and alarm outputs on four
 * pages. AlarmRule copies the caller's structures into the controls, runs the dialog and copies
 * the controls back when it ends with OK. The database buttons work on the text now in the
 * controls and act at once, so a table created or maintained from here stays changed even after a
 * cancel. Table lists are read through FillTableList when a box drops down, and CreateLogTable
 * builds its columns from the program's ini file and fixed type lists.
 */
#include "spc/controlchart/dialogs/AlarmParamsDlg.h"

#include "platform/system/AnsiText.h"
#include "spc/controlchart/dialogs/DialogCells.h"

#include "platform/registry/IniFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Color.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "shared/services/xml/Encoding.h"
#include "spc/controlchart/dialogs/AlarmColorParam.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <charconv>
#include <functional>
#include <stdexcept>
#include <system_error>

namespace {

// Grid columns start at 1 because column 0 shows the row number. The order must match the header
// labels set in the constructor; SubComment comes before Comment.
enum { ColEnable = 1, ColRuleNo, ColColor, ColSubComment, ColComment };
enum { ColSoundRule = 1, ColSoundPath, ColSoundCount, ColSoundDelay };

// The whole text must be a number in int range: "12" gives 12, while "12a", " 12" and an empty
// cell give 0. AlarmRule uses this for the sound rows, where rule 0 means unused.
int IntegerOrZero(const std::string &text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Rule colours show as a fill only; a text that is no colour shows red and becomes "FF".
class TRuleColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        TColor color = 255;
        TryHexColor(index.data().toString().toStdString(), color);
        painter->fillRect(option.rect, ToQColor(color));
    }
};

// Returns the button so that the caller can attach OnClick in the same expression; the parent owns
// it.
TButton *Button(QWidget *parent, const std::string &name, const std::string &caption, int x, int y, int w = 120) {
    auto *button = new TButton(parent, name, caption);
    button->setGeometry(x, y, w, 26);
    return button;
}

// A table box whose list is read from the database each time it drops down.
class TTableNameBox : public TComboBox {
public:
    TTableNameBox(QWidget *parent, const std::string &name, std::function<void(TComboBox *)> fill)
        : TComboBox(parent, name, csDropDown), FFill(std::move(fill)) {}
    // The list is filled before the base class opens the popup, so the popup already shows the
    // names just read. Filling can open a connection and show an error message first.
    void showPopup() override {
        FFill(this);
        TComboBox::showPopup();
    }

private:
    std::function<void(TComboBox *)> FFill;
};

} // namespace

// Builds the controls without any data; AlarmRule supplies that on each call. The controls are
// owned by their Qt parents, and the F members are plain pointers used to reach them later.
TAlarmParamsDlg::TAlarmParamsDlg(QWidget *owner) : TForm(owner) {
    setObjectName("AlarmParamsDlg");
    SetCaption("警報設定画面");
    SetBorderStyle(bsDialog);
    resize(640, 560);
    FPages = new TPageControl(this, "PageControl1");
    FPages->setGeometry(4, 4, 632, 510);

    TTabSheet *script = FPages->AddPage("TabSheet1", "警報ルール");
    FScript = new TMemo(script, "Memo1");
    FScript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FScript->setGeometry(4, 4, 618, 470);

    TTabSheet *rules = FPages->AddPage("TabSheet2", "警報設定");
    // One row for each rule, rule i standing in row i - 1.
    FRules = new QTableWidget(KRuleCount, 6, rules);
    FRules->setObjectName("StringGrid1");
    FRules->setHorizontalHeaderLabels({"", "Enable", "RuleNo", "Color", "SubComment", "Comment"});
    FRules->verticalHeader()->hide();
    FRules->setColumnWidth(0, 30);
    FRules->setColumnWidth(ColComment, 220);
    FRules->setItemDelegateForColumn(ColColor, new TRuleColorDelegate(FRules));
    FRules->setGeometry(4, 4, 618, 410);
    connect(FRules, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != ColColor)
            return;
        TColor color = 255;
        // Text that is no colour is reported and the picker stays closed, although the delegate
        // still paints such a cell.
        if (!TryHexColor(CellText(FRules, row, column), color)) {
            KvMessageBox("'$" + CellText(FRules, row, column) + "' is not a valid integer value", Caption(),
                         MB_OK | MB_ICONERROR);
            return;
        }
        TColorDialog dialog(this);
        dialog.Color = color;
        if (dialog.Execute())
            SetCellText(FRules, row, column, HexColorText(dialog.Color));
    });
    FRightEdge = new TCheckBox(rules, "CheckBox3", "警報ルール右端表示");
    FRightEdge->setGeometry(4, 422, 260, 22);
    FBackChange = new TCheckBox(rules, "ChkRuleEventBkColor", "ルール時にフォーム色を変更");
    FBackChange->setGeometry(4, 448, 260, 22);

    TTabSheet *database = FPages->AddPage("TabSheet3", "データベース設定");
    auto *login = new TGroupBox(database, "GroupBox1", "DB設定");
    login->setGeometry(4, 4, 618, 84);
    (new TLabel(login, "LbDsn", "データソース"))->setGeometry(8, 24, 90, 20);
    FDsn = new TComboBox(login, "ComboBox1", csDropDown);
    FDsn->setGeometry(100, 20, 200, 26);
    (new TLabel(login, "LbUser", "ユーザ名"))->setGeometry(8, 54, 90, 20);
    FUser = new TEdit(login, "Edit2");
    FUser->setGeometry(100, 50, 200, 24);
    (new TLabel(login, "LbPassword", "パスワード"))->setGeometry(310, 54, 80, 20);
    FPassword = new TEdit(login, "Edit3");
    FPassword->SetPasswordChar(true);
    FPassword->setGeometry(390, 50, 200, 24);
    // Each box stores its own copy of this function, so it outlives the constructor. The helper
    // below captures by reference and can do so because it is used during construction alone.
    auto fill = [this](TComboBox *box) { FillTableList(box); };
    auto tableBox = [&](QWidget *parent, const std::string &name, int x, int y) {
        auto *box = new TTableNameBox(parent, name, fill);
        box->setGeometry(x, y, 170, 26);
        return box;
    };
    auto *alarms = new TGroupBox(database, "GroupBox2", "警報履歴");
    alarms->setGeometry(4, 94, 618, 110);
    Button(alarms, "BtnCreateAlarmLog", "履歴テーブル作成", 8, 22)->OnClick = [this] { CreateLogTable(ltAlarmLog); };
    FAlarmLog = tableBox(alarms, "cbxAlarmLog", 134, 22);
    FExtended = new TCheckBox(alarms, "ChkExAlarm", "拡張");
    FExtended->setGeometry(310, 24, 60, 22);
    Button(alarms, "BtnCreateAlarmColor", "色定義テーブル作成", 8, 54)->OnClick = [this] {
        CreateLogTable(ltAlarmColor);
    };
    FAlarmColor = tableBox(alarms, "cbxAlarmColor", 134, 54);
    Button(alarms, "BtnMaintainAlarmColor", "メンテ", 310, 54, 60)->OnClick = [this] { Maintain(1); };
    (new TLabel(alarms, "LbAlarmDays", "保存期間（日）"))->setGeometry(390, 24, 110, 20);
    FAlarmDays = new TSpinEdit(alarms, "SpAlarmPeriod", 0, 99999);
    FAlarmDays->setGeometry(500, 22, 80, 24);
    auto *events = new TGroupBox(database, "GroupBox3", "イベント履歴");
    events->setGeometry(4, 210, 618, 140);
    Button(events, "BtnCreateEventLog", "履歴テーブル作成", 8, 22)->OnClick = [this] { CreateLogTable(ltEventLog); };
    FEventLog = tableBox(events, "cbxEventlog", 134, 22);
    Button(events, "BtnCreateEventColor", "色定義テーブル作成", 8, 54)->OnClick = [this] {
        CreateLogTable(ltEventColor);
    };
    FEventColor = tableBox(events, "cbxEventColor", 134, 54);
    Button(events, "BtnMaintainEventColor", "メンテ", 310, 54, 60)->OnClick = [this] { Maintain(2); };
    Button(events, "BtnCreateEventCmt", "コメント種別定義作成", 8, 86)->OnClick = [this] {
        CreateLogTable(ltCommentTypes);
    };
    FEventCmt = tableBox(events, "cbxEventCmt", 134, 86);
    Button(events, "BtnMaintainEventCmt", "メンテ", 310, 86, 60)->OnClick = [this] { Maintain(3); };
    (new TLabel(events, "LbEventDays", "保存期間（日）"))->setGeometry(390, 24, 110, 20);
    FEventDays = new TSpinEdit(events, "SpEventPeriod", 0, 99999);
    FEventDays->setGeometry(500, 22, 80, 24);

    TTabSheet *output = FPages->AddPage("TabSheet4", "警報出力設定");
    (new TLabel(output, "LbXTag", "群内（Xbar）警報出力タグ"))->setGeometry(4, 8, 180, 20);
    FXTag = new TEdit(output, "Edit1");
    FXTag->setGeometry(190, 6, 300, 24);
    Button(output, "BtnXTag", "選択", 496, 6, 60)->OnClick = [this] { PickOutputTag(0); };
    (new TLabel(output, "LbRsTag", "群間（ｒ/ｓ）警報出力タグ"))->setGeometry(4, 38, 180, 20);
    FRsTag = new TEdit(output, "Edit4");
    FRsTag->setGeometry(190, 36, 300, 24);
    Button(output, "BtnRsTag", "選択", 496, 36, 60)->OnClick = [this] { PickOutputTag(1); };
    auto *sounds = new TGroupBox(output, "GroupBox4", "警報音設定");
    sounds->setGeometry(4, 68, 618, 406);
    FSounds = new QTableWidget(KAlarmSoundCount, 5, sounds);
    FSounds->setObjectName("AlarmSoundList");
    FSounds->setHorizontalHeaderLabels({"", "ルールNo", "警報音ファイル", "発報回数", "遅延回数"});
    FSounds->verticalHeader()->hide();
    FSounds->setColumnWidth(0, 30);
    FSounds->setColumnWidth(ColSoundPath, 300);
    FSounds->setGeometry(8, 22, 602, 320);
    // Double-clicking offers a file picker in the path column; the other columns keep normal cell
    // editing.
    connect(FSounds, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != ColSoundPath)
            return;
        TOpenDialog dialog(this);
        dialog.DefaultExt = "wav";
        dialog.Filter = "(*.wav)|*.WAV";
        if (dialog.Execute())
            SetCellText(FSounds, row, column, dialog.FileName);
    });
    // These boxes mean "muted", the opposite of the xSoundEnable and rsSoundEnable flags, so
    // AlarmRule negates them in both directions.
    FXMute = new TCheckBox(sounds, "CheckBox1", "群内（Xbar）警報音使用禁止");
    FXMute->setGeometry(8, 350, 300, 22);
    FRsMute = new TCheckBox(sounds, "CheckBox2", "群間（ｒ/ｓ）警報音使用禁止");
    FRsMute->setGeometry(8, 376, 300, 22);

    // The three script buttons belong to the form and not to the first page, which is why the page
    // change handler below has to hide them.
    FScriptButtons[0] = Button(this, "BtnStandard", "標準ルール", 4, 524, 100);
    FScriptButtons[0]->OnClick = [this] { LoadStandardRules(); };
    FScriptButtons[1] = Button(this, "BtnLoad", "読込み", 110, 524, 80);
    FScriptButtons[1]->OnClick = [this] {
        TOpenDialog dialog(this);
        dialog.DefaultExt = "txt";
        dialog.Filter = "CSV files (*.txt)|*.TXT";
        dialog.Options = 0;
        if (!dialog.Execute())
            return;
        std::string text;
        // On a failed read the memo keeps the script it had.
        if (!TryReadTextFile(dialog.FileName, text)) {
            KvMessageBox("Load TCL Text Error\r\n指定したファイルは見つかりませんでした", "エラーメッセージ",
                         MB_OK | MB_ICONERROR);
            return;
        }
        // Replaces the memo text only; the caller's script changes when the dialog is closed with
        // OK.
        FScript->SetText(text);
    };
    FScriptButtons[2] = Button(this, "BtnSave", "保存", 196, 524, 80);
    FScriptButtons[2]->OnClick = [this] {
        TSaveDialog dialog(this);
        dialog.DefaultExt = "txt";
        dialog.Filter = "CSV files (*.txt)|*.TXT";
        if (!dialog.Execute())
            return;
        try {
            // The conversion is evaluated before the write begins. Text that cannot be converted
            // therefore raises EAnsiTextError while an existing file of that name is still
            // untouched.
            WriteFileBytes(dialog.FileName, Utf8ToAnsiStrict(FScript->Text()));
        } catch (const std::system_error &e) {
            KvMessageBox("Cannot write " + dialog.FileName + ": " + e.code().message(), "エラーメッセージ",
                         MB_OK | MB_ICONERROR);
        } catch (const EAnsiTextError &e) {
            KvMessageBox("Cannot write " + dialog.FileName + ": " + e.what(), "エラーメッセージ", MB_OK | MB_ICONERROR);
        }
    };
    // The script buttons make sense for the first page alone, so they disappear when another page
    // is active.
    FPages->OnChange = [this] {
        for (TButton *button : FScriptButtons)
            button->setVisible(FPages->ActivePageIndex() == 0);
    };
    // AlarmRule copies values back for mrOk and for no other result.
    auto *ok = new TButton(this, "OK", "OK", mrOk);
    ok->SetDefault(true);
    ok->setGeometry(456, 524, 85, 28);
    auto *cancel = new TButton(this, "Cancel", "CANCEL", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(547, 524, 85, 28);
}

// Ties a table kind to the box that holds its name, so CreateLogTable needs no switch of its own
// for that. The return after the switch covers a value outside the enumerators.
TComboBox *TAlarmParamsDlg::TableBox(TLogTableKind kind) const {
    switch (kind) {
    case ltAlarmLog:
        return FAlarmLog;
    case ltEventLog:
        return FEventLog;
    case ltAlarmColor:
        return FAlarmColor;
    case ltEventColor:
        return FEventColor;
    case ltCommentTypes:
        return FEventCmt;
    }
    return FAlarmLog;
}

// Connects with the settings as typed, not those last accepted, so a new data source can be tried
// before OK. Without a connection the old list stays; exceptions are shown here and do not reach
// the popup code.
void TAlarmParamsDlg::FillTableList(TComboBox *box) {
    try {
        std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(FDsn->Text(), FUser->Text(), FPassword->Text(), RemotePort);
        if (!db || !db->Connected())
            return;
        TStringList names;
        db->GetTableNames(names);
        // The entered name is saved and put back around the new list, so a table that is not in
        // the catalogue can still be kept.
        std::string text = box->Text();
        box->SetItems(names);
        box->SetText(text);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
    }
}

// Creates the table named in the box for this kind, then its unique index. An empty result means
// that it stopped before building or running the statement, or that the table was already there.
// The statement is also returned after a database error, which is shown, so a non-empty result is
// no proof of success.
std::string TAlarmParamsDlg::CreateLogTable(TLogTableKind kind) {
    std::unique_ptr<TAbstractSQL> db;
    try {
        db = OpenSqlConnection(FDsn->Text(), FUser->Text(), FPassword->Text(), RemotePort);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
        return {};
    }
    if (!db)
        return {};
    // The two colour tables take their column types from the alarm log's layout, the comment types
    // from the event log's. That is why these kinds choose between the same two ini sections as
    // the logs.
    const bool alarmLayout = kind == ltAlarmLog || kind == ltAlarmColor || kind == ltEventColor;
    const std::string section = alarmLayout ? "ALARM_LOG" : "EVENT_LOG";
    const bool extended = FExtended->Checked();
    // Nine positions are enough for the colour tables too, as they refer to 1, 5 and 9. The
    // extended alarm log adds 10 to 12.
    const int positions = alarmLayout ? (extended ? 12 : 9) : 6;
    // A data source name starting with '*' takes the fixed column types below; other sources read
    // them from the ini file. The column names of the log tables come from the ini file in both
    // cases.
    const bool remote = !FDsn->Text().empty() && FDsn->Text()[0] == '*';
    static const char *const AlarmTypes[] = {"REAL", "REAL", "REAL", "TEXT", "TEXT", "TEXT",
                                             "INTEGER", "TEXT", "INTEGER", "TEXT", "TEXT", "TEXT"};
    static const char *const EventTypes[] = {"REAL", "REAL", "TEXT", "INTEGER", "TEXT", "TEXT"};
    TIniFile ini(ProgramDir + "/KorSPC.ini");
    // Thirteen places let positions 1 to 12 be used directly as indexes, with 0 left empty.
    std::vector<std::string> names(13), types(13);
    for (int p = 1; p <= positions; ++p) {
        const std::string key = "COL" + std::to_string(p);
        names[static_cast<size_t>(p)] = ini.ReadString(section, key + "NAME", "");
        types[static_cast<size_t>(p)] =
            remote ? (alarmLayout ? AlarmTypes : EventTypes)[p - 1] : ini.ReadString(section, key + "TYPE", "");
    }
    std::vector<std::pair<std::string, std::string>> columns;
    // Both helpers append a column: the first takes name and type from the layout, the second a
    // fixed name with the type of the given position.
    auto position = [&](int p) { columns.emplace_back(names[static_cast<size_t>(p)], types[static_cast<size_t>(p)]); };
    auto named = [&](const char *name, int p) { columns.emplace_back(name, types[static_cast<size_t>(p)]); };
    switch (kind) {
    case ltAlarmLog:
        // The extended positions 10 to 12 are placed directly after the first column, so the order
        // in the table differs from the numbering in the ini file.
        for (int p : extended ? std::vector<int>{1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9}
                              : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})
            position(p);
        break;
    case ltEventLog:
        for (int p = 1; p <= 6; ++p)
            position(p);
        break;
    case ltAlarmColor:
        // The fixed names are the ones TAlarmColorParam queries and inserts, so a change here has
        // to be made there as well. The same holds for the next two kinds.
        named("ID", 1), named("Alarm_Code", 9), named("Alarm_State", 9), named("f_Color", 5), named("b_Color", 5);
        break;
    case ltEventColor:
        named("ID", 1), named("Event_Code", 9), named("f_Color", 5), named("b_Color", 5);
        break;
    case ltCommentTypes:
        named("ETYPE", 4), named("ENAME", 5), named("Cmt", 5), named("SubCmt", 5);
        break;
    }
    // The name is read after the connection was opened, so an empty box ends the call without a
    // message.
    const std::string table = TableBox(kind)->Text();
    if (table.empty())
        return {};
    // The name becomes part of the statement: only plain names are taken.
    if (!IsPlainTableName(table)) {
        KvMessageBox("not a table name: " + table, Caption(), MB_OK | MB_ICONERROR);
        return {};
    }
    std::string list;
    // The last column brings the closing bracket. For comment types in table T on a '*' source the
    // result is "Create table T ( ETYPE INTEGER, ENAME TEXT, Cmt TEXT, SubCmt TEXT)".
    for (size_t i = 0; i < columns.size(); ++i)
        list += " " + columns[i].first + " " + columns[i].second + (i + 1 < columns.size() ? "," : ")");
    const std::string statement = "Create table " + table + " (" + list;
    try {
        TStringList existing;
        db->GetTableNames(existing);
        for (const std::string &name : existing)
            if (name == table) {
                KvMessageBox(table + "は既にDBに存在します", Caption(), MB_OK | MB_ICONERROR);
                return {};
            }
        // The table has to exist before its index can be made. The success message follows both
        // statements, since an exception from either skips it.
        ExecSqlStatement(*db, TSqlStatement(statement));
        // Comment types are keyed by ETYPE, the other kinds by ID. For the two logs the ini file
        // must therefore name one of the columns ID.
        ExecSqlStatement(*db, TSqlStatement("Create Unique index " + table + "_index On " + table +
                                            (kind == ltCommentTypes ? "( ETYPE )" : "( ID )")));
        KvMessageBox("テーブルを作成しました", Caption(), MB_OK);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
    }
    return statement;
}

// Opens the table editor; kind has the meaning ColorParam gives it: 1 alarm colours, 2 event
// colours, 3 comment types. An empty box does nothing, and connection or query errors are shown
// here.
void TAlarmParamsDlg::Maintain(int kind) {
    TComboBox *box = kind == 1 ? FAlarmColor : kind == 2 ? FEventColor : FEventCmt;
    if (box->Text().empty())
        return;
    try {
        TAlarmColorParam::ColorParam(this, FDsn->Text(), FUser->Text(), FPassword->Text(), box->Text(), kind,
                                     RemotePort);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
    }
}

// Asks first because the script in the memo is replaced as a whole. If TCL.txt cannot be read, the
// memo stays as it is.
void TAlarmParamsDlg::LoadStandardRules() {
    if (KvMessageBox("標準ルールを読込みますか", Caption(), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    std::string text;
    if (TryReadTextFile(ProgramDir + "/TCL.txt", text))
        FScript->SetText(text);
    else
        KvMessageBox("Load TCL Text Error\r\n指定したファイルは見つかりませんでした", "エラーメッセージ",
                     MB_OK | MB_ICONERROR);
}

// Fills the X field for 0 and the other field for any other value. When no tag is selected the
// field keeps its text.
void TAlarmParamsDlg::PickOutputTag(int which) {
    TEdit *field = which == 0 ? FXTag : FRsTag;
    if (!KorCoreApiD::CoreApiConnect())
        return;
    std::string text = field->Text();
    if (KorCoreApiD::CoreApiSelectTag(text)) {
        // The selection can come back as several lines, but one output tag is wanted, so the first
        // line is taken.
        std::string first;
        KorCoreApiD::SplitFirstLine(text, false, first);
        field->SetText(first);
    }
    // Reached with or without a selection, so a successful connect is paired with a disconnect.
    KorCoreApiD::CoreApiDisconnect();
}

// Returns true when the user accepted and the arguments hold the new values. On false they are
// untouched, as nothing is written to them before the dialog closes.
bool TAlarmParamsDlg::AlarmRule(TAlarmEventDB &db, TRuleStyleList &rules, std::string &ruleScript,
                                TRuleDisplay &display, TAlarmOutPut &output) {
    FPages->SetActivePageIndex(0);
    // Set directly, so the buttons are visible even if selecting the page that is already active
    // raises no OnChange.
    for (TButton *button : FScriptButtons)
        button->setVisible(true);
    // The rule list is used from index 1, and element 0 is neither shown nor changed. Rule 1 goes
    // to row 0.
    for (int i = 1; i <= KRuleCount; ++i) {
        const TRuleStyle &rule = rules[static_cast<size_t>(i)];
        const int r = i - 1;
        SetCellText(FRules, r, 0, std::to_string(i));
        SetCellText(FRules, r, ColEnable, rule.Ena);
        SetCellText(FRules, r, ColRuleNo, std::to_string(rule.No));
        TColor color;
        // A text that is no colour is shown as "FF". The cell is copied back after OK, so that
        // replacement is stored even if the user never touched it.
        SetCellText(FRules, r, ColColor, TryHexColor(rule.cl, color) ? rule.cl : "FF");
        SetCellText(FRules, r, ColSubComment, rule.SubCm);
        SetCellText(FRules, r, ColComment, rule.Cm);
    }
    FScript->SetText(ruleScript);
    FRightEdge->SetChecked(display.bRuleRDisp);
    FBackChange->SetChecked(display.bRuleBkChange);
    FDsn->SetItems(TLocalODBC::SystemDataSourceNames());
    FDsn->SetText(db.DSN);
    FUser->SetText(db.UID);
    FPassword->SetText(db.PWD);
    FAlarmLog->SetText(db.alog_Table);
    FAlarmColor->SetText(db.acol_Table);
    FEventLog->SetText(db.elog_Table);
    FEventColor->SetText(db.ecol_Table);
    FEventCmt->SetText(db.ecmt_Table);
    FExtended->SetChecked(db.bExAlarm);
    FAlarmDays->SetValue(db.aTime);
    FEventDays->SetValue(db.eTime);
    FXTag->SetText(output.xAlarmTag);
    FRsTag->SetText(output.rsAlarmTag);
    FXMute->SetChecked(!output.xSoundEnable);
    FRsMute->SetChecked(!output.rsSoundEnable);
    for (int i = 1; i <= KAlarmSoundCount; ++i) {
        const TAlarmSound &sound = output.sound[static_cast<size_t>(i)];
        const int r = i - 1;
        SetCellText(FSounds, r, 0, std::to_string(i));
        // A sound entry whose rule_id is 0 or less is displayed as a blank row, whatever path and
        // counts it still holds.
        const bool used = sound.rule_id > 0;
        SetCellText(FSounds, r, ColSoundRule, used ? std::to_string(sound.rule_id) : "");
        SetCellText(FSounds, r, ColSoundPath, used ? sound.path : "");
        SetCellText(FSounds, r, ColSoundCount, used ? std::to_string(sound.sound_Cnt) : "");
        SetCellText(FSounds, r, ColSoundDelay, used ? std::to_string(sound.delay) : "");
    }
    // Up to here the arguments have been read only; the copying back starts below.
    if (ShowModal() != mrOk)
        return false;
    for (int i = 1; i <= KRuleCount; ++i) {
        TRuleStyle &rule = rules[static_cast<size_t>(i)];
        const int r = i - 1;
        rule.Ena = CellText(FRules, r, ColEnable);
        const std::string number = CellText(FRules, r, ColRuleNo);
        // Parsed into a copy, because from_chars would already have stored 12 on meeting "12a".
        // The old number is kept unless the whole cell is a valid integer.
        int no = rule.No;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), no);
        if (error == std::errc() && end == number.data() + number.size())
            rule.No = no;
        rule.cl = CellText(FRules, r, ColColor);
        rule.SubCm = CellText(FRules, r, ColSubComment);
        rule.Cm = CellText(FRules, r, ColComment);
    }
    ruleScript = FScript->Text();
    display.bRuleRDisp = FRightEdge->Checked();
    display.bRuleBkChange = FBackChange->Checked();
    db.DSN = FDsn->Text();
    db.UID = FUser->Text();
    db.PWD = FPassword->Text();
    db.alog_Table = FAlarmLog->Text();
    db.acol_Table = FAlarmColor->Text();
    db.elog_Table = FEventLog->Text();
    db.ecol_Table = FEventColor->Text();
    db.ecmt_Table = FEventCmt->Text();
    db.bExAlarm = FExtended->Checked();
    db.aTime = FAlarmDays->Value();
    db.eTime = FEventDays->Value();
    output.xAlarmTag = FXTag->Text();
    output.rsAlarmTag = FRsTag->Text();
    for (int i = 1; i <= KAlarmSoundCount; ++i) {
        TAlarmSound &sound = output.sound[static_cast<size_t>(i)];
        const int r = i - 1;
        // Blank or non-numeric cells become 0, so clearing the rule number marks the entry as
        // unused. A path left in such a row is still stored, but the next call shows the row
        // blank.
        sound.rule_id = IntegerOrZero(CellText(FSounds, r, ColSoundRule));
        sound.path = CellText(FSounds, r, ColSoundPath);
        sound.sound_Cnt = IntegerOrZero(CellText(FSounds, r, ColSoundCount));
        sound.delay = IntegerOrZero(CellText(FSounds, r, ColSoundDelay));
    }
    // Negated again, since a ticked box means that the sound is off.
    output.xSoundEnable = !FXMute->Checked();
    output.rsSoundEnable = !FRsMute->Checked();
    return true;
}
