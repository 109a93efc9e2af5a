// The collector's main window: layout, commands, settings check, start and stop, tray.
#include "collect/gatherer/CollectMainWindow.h"

#include "collect/gatherer/GathererProgress.h"
#include "collect/gatherer/KDegiPanel.h"
#include "platform/registry/AtomicFile.h"
#include "platform/system/CommandLine.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/VersionResource.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/widgets/MOGridColumn.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Ties together the window's fields, the settings document on disk and the timed collection. The
// widgets are the working copy: SettingsFromWindow gathers them into one record,
// WindowFromSettings spreads a record back, and fsrSetting keeps the text last loaded or saved, so
// that a change shows as a difference in text. A start checks the settings, saves them if needed,
// fixes the time mark and sets Timer1 going; each tick hands the mark to FCollector and keeps what
// comes back. During a run the settings tab is disabled and closing the window just hides it.
const char *const Title = "ヒストリカルデータ取込";
const char *const HistoryKey = "FieldLogGatherer";
const char *const SaveFailed = "設定ファイルの保存に失敗しました";
const char *const GridCaptions[6] = {"",       "フィールド名",         "データ型",
                                     "列番号", "ヒストリカルデータ名", "ヒストリカルデータ型"};
// These numbers must follow the order of GridCaptions; column 0 is the fixed one. The user fills
// the name, type and column number, while the last two columns are looked up in the definition
// file.
enum { colName = 1, colType = 2, colIndex = 3, colDefName = 4, colDefType = 5 };

// A path typed or given on the command line, from the current folder.
std::string Absolute(const std::string &path) {
    // An empty path stays empty, so that an unset field still reads as unset.
    return path.empty() ? path : fs::absolute(path).lexically_normal().string();
}

// The ending is added, not exchanged: "set.xml" stays, "set" becomes "set.xml" and "set.v2"
// becomes "set.v2.xml".
std::string WithXml(std::string path) {
    if (!SameTextAscii(fs::path(path).extension().string(), ".xml"))
        path += ".xml";
    return Absolute(path);
}

std::string Text(const QLineEdit *edit) {
    return edit->text().toStdString();
}

std::string Text(const QComboBox *box) {
    return box->currentText().toStdString();
}

void Error(const std::string &text) {
    KvMessageBox(text, Title, MB_OK | MB_ICONERROR);
}

// The three lines of the version dialog, from the program's version information for its first
// language and code page.
std::string AboutText() {
    const TVersionResource *resource = OwnVersionResource();
    uint16_t language = 0, codePage = 0;
    std::string product, version, legal, company;
    // Without a translation entry the four strings stay empty and the dialog shows its labels
    // alone.
    if (QueryVersionTranslation(resource, language, codePage)) {
        char prefix[32];
        // The string block is named by language and code page as eight hex digits: 0x0411 and
        // 0x04B0 give \StringFileInfo\041104B0\. That makes 25 characters, so the buffer of 32 has
        // room.
        std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04X%04X\\", language, codePage);
        QueryVersionString(resource, std::string(prefix) + "ProductName", product);
        QueryVersionString(resource, std::string(prefix) + "FileVersion", version);
        QueryVersionString(resource, std::string(prefix) + "LegalCopyright", legal);
        QueryVersionString(resource, std::string(prefix) + "CompanyName", company);
    }
    return "ProductName : " + product + "\nVersion : " + version + "\n" + legal + " " + company;
}

// A combo box that fills its list when it opens.
class TDropDownCombo : public QComboBox {
public:
    std::function<void()> OnDropDown;
    // The callback comes before the base call, so the popup opens with the items just read.
    void showPopup() override {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};

// Goes through whole calendar fields, so a fraction of a second in the value is dropped. The
// pickers therefore hold the mark to the second.
QDateTime ToQt(TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    return QDateTime(QDate(t.Year, t.Month, t.Day), QTime(t.Hour, t.Minute, t.Second));
}

} // namespace

// The order matters: the history object must exist before BuildMenus hands it a submenu, and all
// widgets must exist before ResetSettings at the end writes to them.
TfrmCollectMain::TfrmCollectMain() {
    setObjectName("frmCollectMain");
    setWindowTitle(Title);
    QApplication::setApplicationName(Title);
    OpenFileHistories1 = new TOpenFileHistories(this);
    BuildMenus();

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    btnStart = new QPushButton("開始");
    btnStart->setObjectName("btnStart");
    btnStop = new QPushButton("停止");
    btnStop->setObjectName("btnStop");
    connect(btnStart, &QPushButton::clicked, this, [this] { RunStartExecute(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { RunStopExecute(); });
    KDegiPanel1 = new TKDegiPanel;
    KDegiPanel1->setObjectName("KDegiPanel1");
    KDegiPanel1->Col = 30;
    KDegiPanel1->Row = 2;
    KDegiPanel1->Scale = 2;
    KDegiPanel1->Margin = 5;
    KDegiPanel1->Color = Qt::black;
    KDegiPanel1->ColorOff = Qt::black;
    KDegiPanel1->ColorOn = Qt::red;
    // Taken after the dimensions above are set, because a fixed size does not follow later changes
    // to them.
    KDegiPanel1->setFixedSize(KDegiPanel1->sizeHint());
    top->addWidget(btnStart);
    top->addWidget(btnStop);
    top->addStretch();
    top->addWidget(KDegiPanel1);
    layout->addLayout(top);

    PageControl1 = new QTabWidget;
    TabSheetSetting = BuildSettingsTab();
    PageControl1->addTab(TabSheetSetting, "設定");
    TabSheetLog = new QWidget;
    auto *logLayout = new QVBoxLayout(TabSheetLog);
    memoLog = new QPlainTextEdit;
    memoLog->setObjectName("memoLog");
    memoLog->setReadOnly(true);
    logLayout->addWidget(memoLog);
    PageControl1->addTab(TabSheetLog, "ログ");
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);
    statusBar();

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FCollector.OnLog = [this](const std::string &line) { AppendLog(line); };
    FCollector.OnProgress = [this](const TProgressMark &mark) {
        // Compared before the mark is touched, to learn whether the user has unsaved edits. If
        // there are none, the baseline moves along with the mark below, so progress alone does not
        // make the document count as changed. Pending edits keep the old baseline and are still
        // asked about.
        const bool unchanged = WriteSettingStream() == fsrSetting;
        fdtLast = mark.Time;
        FTakenAtMark = mark.Taken;
        // Once a mark exists, a later start should go on from it and not begin again from the
        // current time or from everything, so the mode is switched here. Setting the index from
        // code does not call StartModeChanged, hence the call that follows.
        cmbStartMode->setCurrentIndex(smAfterCollected);
        StartModeChanged();
        // A window that has no document has no file to put the mark beside; the mark then lives in
        // the members alone.
        if (fPath.empty())
            return;
        // The mark goes beside the document, for this user; the document stays as saved.
        std::string why;
        if (!WriteGathererProgress(fPath, SettingsFromWindow(), why))
            Error(GathererProgressPath(fPath) + "\n" + SaveFailed + "\n" + why);
        else if (unchanged)
            fsrSetting = WriteSettingStream();
    };

    CoolTrayIcon1 = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
    auto *menu = new QMenu(this);
    QAction *show = menu->addAction("表示(&V)", this, [this] { showNormal(); });
    QAction *hide = menu->addAction("隠す(&H)", this, [this] { this->hide(); });
    QMenu *exit = menu->addMenu("終了(&X)");
    exit->addAction("実行", this, [this] {
        // The run has to stop first, since closeEvent merely hides the window while one is going.
        RunStopExecute();
        close();
    });
    exit->addAction("キャンセル");
    menu->addAction("キャンセル");
    // The window is shown and hidden from several places, so the two entries are set each time the
    // menu opens and not at each change.
    connect(menu, &QMenu::aboutToShow, this, [this, show, hide] {
        show->setEnabled(!isVisible());
        hide->setEnabled(isVisible());
    });
    CoolTrayIcon1->setContextMenu(menu);
    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a plain click on the icon; other ways of activating it are left alone here.
        if (reason == QSystemTrayIcon::Trigger)
            showNormal();
    });
    CoolTrayIcon1->show();

    OpenFileHistories1->GetHistories(HistoryKey);
    // Fills the widgets with the defaults and takes the first baseline, so a fresh window counts
    // as unchanged.
    ResetSettings();
}

TfrmCollectMain::~TfrmCollectMain() = default;

void TfrmCollectMain::BuildMenus() {
    QMenu *file = menuBar()->addMenu("ファイル(&F)");
    auto add = [](QMenu *menu, const char *name, const char *caption, const char *hint, auto slot) {
        QAction *action = menu->addAction(caption, slot);
        action->setObjectName(name);
        // A hint may hold a short and a long text with a bar between them. The last section goes
        // to the status bar, and a hint without a bar is shown whole.
        action->setStatusTip(QString(hint).section('|', -1));
        return action;
    };
    add(file, "FileNew", "新規作成(&N)", "新規作成|新規にファイルを開きます", [this] {
        if (QuerySaveChanges()) {
            RunStopExecute();
            ResetSettings();
            // Cleared here and not in ResetSettings, because OpenSettingFile sets the new folder
            // before loading, and loading calls ResetSettings. From here relative paths start from
            // the current folder again.
            FDocumentFolder.clear();
        }
    });
    add(file, "FileOpen", "開く(&O)...", "開く|既存のファイルを開きます", [this] { FileOpen(); });
    add(file, "FileSave", "上書き保存(&S)", "上書き保存|アクティブファイルを上書き保存します", [this] {
        FileSave();
    })->setShortcut(QKeySequence("Ctrl+S"));
    add(file, "FileSaveAs", "名前を付けて保存(&A)...", "", [this] { FileSaveAs(); });
    QMenu *recent = file->addMenu("最近使ったファイル(&R)");
    recent->setObjectName("FileRecent");
    OpenFileHistories1->SetSubFileItem(recent);
    // Nothing is stopped or loaded before the user has answered the question about unsaved
    // changes.
    OpenFileHistories1->OnOpenFile = [this](QObject *, const std::string &path) {
        if (!QuerySaveChanges())
            return;
        RunStopExecute();
        if (OpenSettingFile(path))
            return;
        // A file that no longer opens leaves the list.
        std::vector<std::string> kept = OpenFileHistories1->List();
        kept.erase(std::remove(kept.begin(), kept.end(), path), kept.end());
        OpenFileHistories1->ClearHistory();
        // Added back from last to first, so that the entry that stood at the front of the list is
        // again the latest one added.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            OpenFileHistories1->AddHistory(*it);
        OpenFileHistories1->UpDate();
    };
    file->addSeparator();
    add(file, "FileExit", "終了(&X)", "終了|アプリケーションを終了します", [this] {
        close();
    })->setShortcut(QKeySequence("Ctrl+X"));
    QMenu *run = menuBar()->addMenu("実行(&R)");
    add(run, "RunCheck", "チェック(&C)", "設定のチェックを行います", [this] { CheckSettings(); });
    add(run, "RunStart", "開始", "ヒストリカルデータの取込を開始します", [this] { RunStartExecute(); });
    add(run, "RunStop", "停止", "ヒストリカルデータの取込を停止します", [this] { RunStopExecute(); });
    QMenu *help = menuBar()->addMenu("ヘルプ(&H)");
    add(help, "HelpAbout", "バージョン情報(&A)", "バージョン情報|バージョン情報を表示します",
        [this] { KvMessageBox(AboutText(), "バージョン情報", MB_OK | MB_ICONINFORMATION); });
}

// Builds the page and wires its handlers. The handlers reach other widgets through members when an
// event arrives, so one may refer to a widget that is made further down, as the definition field
// does with the grid. The page has no parent yet; the constructor's addTab gives it one.
QWidget *TfrmCollectMain::BuildSettingsTab() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *collect = new QGroupBox("ヒストリカルデータ取込設定");
    auto *form = new QFormLayout(collect);
    auto withButton = [this](QLineEdit *edit, auto slot) {
        auto *row = new QHBoxLayout;
        auto *button = new QPushButton("選択");
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    editDefFile = new QLineEdit;
    editDefFile->setObjectName("editDefFile");
    connect(editDefFile, &QLineEdit::editingFinished, this, [this] { RefreshDefinitionColumns(); });
    form->addRow("定義ファイルパス", withButton(editDefFile, [this] {
                     QString path = QFileDialog::getOpenFileName(this, QString(), editDefFile->text(),
                                                                 "Edgecross Definition File(*.csv)");
                     // A cancelled dialog returns an empty string, and the field then keeps its
                     // text.
                     if (!path.isEmpty())
                         editDefFile->setText(QString::fromStdString(Absolute(path.toStdString())));
                     // Setting the text from code does not raise editingFinished, so the
                     // definition is read again by hand.
                     RefreshDefinitionColumns();
                 }));
    editFilter = new QLineEdit;
    editFilter->setObjectName("editFilter");
    form->addRow("接頭文字列", editFilter);
    editWatchDir = new QLineEdit;
    editWatchDir->setObjectName("editWatchDir");
    form->addRow("格納先フォルダ", withButton(editWatchDir, [this] {
                     QString dir = QFileDialog::getExistingDirectory(this, QString(), editWatchDir->text());
                     if (!dir.isEmpty())
                         editWatchDir->setText(QString::fromStdString(Absolute(dir.toStdString())));
                 }));
    spinPeriod = new QSpinBox;
    spinPeriod->setObjectName("spinPeriod");
    // The upper end is in seconds, far beyond what a timer takes in milliseconds; RunStartExecute
    // caps it.
    spinPeriod->setRange(1, INT_MAX);
    form->addRow("実行周期(秒)", spinPeriod);
    auto *start = new QHBoxLayout;
    cmbStartMode = new QComboBox;
    cmbStartMode->setObjectName("cmbStartMode");
    // The index is what goes into StartMode and what RunStartExecute switches on, so the order of
    // these entries must not change by itself.
    cmbStartMode->addItems({"取込済以降", "現在時刻以降", "全て"});
    // This signal comes from the user's choice and not from setCurrentIndex, so code that sets the
    // index has to call StartModeChanged itself.
    connect(cmbStartMode, &QComboBox::activated, this, [this] { StartModeChanged(); });
    DatePicker = new QDateEdit;
    DatePicker->setDisplayFormat("yyyy/MM/dd");
    TimePicker = new QTimeEdit;
    TimePicker->setDisplayFormat("HH:mm:ss");
    start->addWidget(cmbStartMode);
    start->addWidget(DatePicker);
    start->addWidget(TimePicker);
    start->addStretch();
    form->addRow("取込開始ファイル", start);
    layout->addWidget(collect);

    auto *db = new QGroupBox("DB登録設定");
    auto *dbLayout = new QVBoxLayout(db);
    auto *dbForm = new QFormLayout;
    auto *dsn = new QHBoxLayout;
    auto *dsnBox = new TDropDownCombo;
    cmbDSN = dsnBox;
    cmbDSN->setObjectName("cmbDSN");
    // cmbDSNDropDown: the system data sources, sorted; none on error.
    dsnBox->OnDropDown = [this] {
        // Clearing the list also changes the text of an editable box, so what the user typed is
        // kept and put back.
        const QString typed = cmbDSN->currentText();
        cmbDSN->clear();
        try {
            for (const std::string &name : TLocalODBC::SystemDataSourceNames())
                cmbDSN->addItem(QString::fromStdString(name));
        } catch (const std::exception &) {
        }
        cmbDSN->setCurrentText(typed);
    };
    cmbDSN->setEditable(true);
    dsn->addWidget(cmbDSN, 1);
    auto *spc = new QPushButton("SPC定義読込");
    dsn->addWidget(spc);
    connect(spc, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), "SPC file(*.xml)");
        if (!path.isEmpty() && !ImportSpcSettings(Absolute(path.toStdString())))
            Error("KorSPCの設定ファイルが読込めませんでした");
    });
    dbForm->addRow("データソース名", dsn);
    editUser = new QLineEdit;
    editUser->setObjectName("editUser");
    dbForm->addRow("ログイン名", editUser);
    editPassword = new QLineEdit;
    editPassword->setObjectName("editPassword");
    editPassword->setEchoMode(QLineEdit::Password);
    dbForm->addRow("パスワード", editPassword);
    auto *table = new QHBoxLayout;
    auto *tableBox = new TDropDownCombo;
    cmbTable = tableBox;
    cmbTable->setObjectName("cmbTable");
    tableBox->OnDropDown = [this] { FillTableList(); };
    cmbTable->setEditable(true);
    table->addWidget(cmbTable, 1);
    auto *create = new QPushButton("生成");
    connect(create, &QPushButton::clicked, this, [this] { CreateTable(); });
    auto *etc = new QPushButton("詳細");
    connect(etc, &QPushButton::clicked, this, [this] { EditTypeWords(); });
    table->addWidget(create);
    table->addWidget(etc);
    dbForm->addRow("テーブル名", table);
    dbLayout->addLayout(dbForm);

    auto *rows = new QHBoxLayout;
    auto *fields = new QPushButton("フィールド設定");
    connect(fields, &QPushButton::clicked, this, [this] { FieldDialog(); });
    rows->addWidget(fields);
    auto *addRow = new QPushButton("行追加");
    auto *delRow = new QPushButton("行削除");
    rows->addWidget(addRow);
    rows->addWidget(delRow);
    rows->addStretch();
    dbLayout->addLayout(rows);
    MOStringGridItem = new TMOStringGrid(nullptr, "MOStringGridItem");
    MOStringGridItem->SetColCount(6);
    MOStringGridItem->SetFixedCols(1);
    MOStringGridItem->SetFixedRows(1);
    TMOGridColumns &columns = *MOStringGridItem->GridColumns();
    for (int c = 1; c < 6; ++c)
        columns[c]->SetCaption(GridCaptions[c]);
    columns[colType]->SetButtonStyle(cbsDropList);
    columns[colType]->SetListStrings(std::vector<std::string>(FieldDataTypeNames, FieldDataTypeNames + 4));
    columns[colIndex]->SetButtonStyle(cbsSpin);
    columns[colIndex]->SetDataType(TInputDataType::dtInteger);
    // -1 means that no column of the definition belongs to the field; SetRow then leaves the last
    // two cells empty.
    columns[colIndex]->SpinButtonOption().MinValue = -1;
    columns[colIndex]->SpinButtonOption().MaxValue = 255;
    for (int c : {colDefName, colDefType}) {
        columns[c]->SetCanEdit(false);
        columns[c]->SetColor(clSilver);
    }
    MOStringGridItem->SetOptions(MOStringGridItem->Options() | goEditing);
    columns[colName]->SetButtonStyle(cbsList);
    // Decides which cells can be entered and edited. Row 1 is the time row, whose type and column
    // number are fixed. The editing option holds for the whole grid, so it is switched off for
    // those two cells and on again for the others at each selection.
    MOStringGridItem->OnSelectCell = [this](QObject *, int col, int row, bool &canSelect) {
        canSelect = col >= colName && col <= colIndex;
        if (!canSelect || row < 1)
            return;
        bool editable = !(row == 1 && (col == colType || col == colIndex));
        TGridOptions options = MOStringGridItem->Options();
        MOStringGridItem->SetOptions(editable ? options | goEditing : options & ~TGridOptions(goEditing));
        if (col == colName) {
            // The names are read from the table each time a name cell is selected, which opens a
            // connection. If that fails, the column keeps the list it had.
            TStringList names;
            if (TableColumns(names, false))
                (*MOStringGridItem->GridColumns())[colName]->SetListStrings(names);
        }
    };
    MOStringGridItem->OnListBoxClick = [this](QObject *, int, int row, std::string &name) {
        // The time row is left out, as its type does not follow the table's column.
        if (row > 1)
            ApplyColumnType(row, name);
    };
    MOStringGridItem->OnSetEditText = [this](QObject *, int col, int row, const std::string &value) {
        if (col != colIndex || row < 1)
            return;
        int index = -1;
        // Text that is no number from 0 to 255 fails here, and the index is then not used at all.
        // With three names in the definition, 2 shows the third one, while 3 or "x" empties both
        // cells.
        const bool number = TryParseWhole(value, 0, 255, index);
        MOStringGridItem->SetCells(colDefName, row,
                                   number && index < int(FDefinition.Names.size()) ? FDefinition.Names[index] : "");
        MOStringGridItem->SetCells(colDefType, row,
                                   number && index < int(FDefinition.Types.size()) ? FDefinition.Types[index] : "");
    };
    connect(addRow, &QPushButton::clicked, this, [this] {
        if (MOStringGridItem->Row() < 1)
            return;
        const int row = MOStringGridItem->RowCount();
        MOStringGridItem->SetRowCount(row + 1);
        // A new row starts as an unnamed integer field with no column, which the settings check
        // passes over while it has no name.
        SetRow(row, {"", fkInteger, -1});
        MOStringGridItem->SetRow(row);
    });
    connect(delRow, &QPushButton::clicked, this, [this] {
        const int row = MOStringGridItem->Row();
        if (row < 1)
            return;
        // The first field row is the time row: it stays and is reset.
        if (row == 1) {
            SetRow(1, TimeFieldRow());
            return;
        }
        // Each later row moves up by one and then the last is dropped. With fields in rows 1 to 5,
        // deleting row 3 copies 4 to 3 and 5 to 4, and the row count goes from 6 to 5.
        for (int r = row; r + 1 < MOStringGridItem->RowCount(); ++r)
            SetRow(r, RowOf(r + 1));
        MOStringGridItem->SetRowCount(MOStringGridItem->RowCount() - 1);
    });
    dbLayout->addWidget(MOStringGridItem, 1);
    layout->addWidget(db, 1);
    return page;
}

// Takes the connection, table and field names from an SPC settings document. It is read completely
// before any widget is touched, so a false return leaves the window as it was.
bool TfrmCollectMain::ImportSpcSettings(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    TSpcImport import;
    try {
        // A file that could not be opened has its fail state set without the end of file, and ends
        // here.
        if (!in.good() && !in.eof())
            return false;
        import = ReadSpcImport(bytes, UserPasswordProtector());
    } catch (const EGathererSettings &) {
        return false;
    }
    cmbDSN->setCurrentText(QString::fromStdString(import.DSN));
    editUser->setText(QString::fromStdString(import.UID));
    editPassword->setText(QString::fromStdString(import.PWD));
    cmbTable->setCurrentText(QString::fromStdString(import.Table));
    // The column types come from the table when it can be read; the time row keeps its own.
    TStringList columns;
    // The connection is opened from the window's settings, so the imported source, login and table
    // must already be in the widgets. The condition 0 = 1 selects no rows, so what comes back is
    // the description of the columns.
    try {
        if (std::unique_ptr<TAbstractSQL> db = FCollector.OpenConnection(SettingsFromWindow()); db && db->Connected())
            db->GetSQLColumns("SELECT * FROM " + CheckedTableName(*db, import.Table) + " WHERE 0 = 1", columns);
    } catch (const std::exception &) {
        columns.clear();
    }
    MOStringGridItem->SetRowCount(1 + static_cast<int>(import.Fields.size()));
    for (size_t r = 0; r < import.Fields.size(); ++r) {
        // The first imported field becomes the time row. The others start as integers without a
        // column number, and a matching table column may then change the type. The column list
        // holds name and type in turn, so the search goes in steps of two and skips row 0.
        TFieldRow row = r == 0 ? TimeFieldRow(import.Fields[0]) : TFieldRow{import.Fields[r], fkInteger, -1};
        for (size_t c = 0; r > 0 && c + 1 < columns.size(); c += 2)
            if (SameTextAscii(columns[c], row.Field))
                row.Type = DataTypeOfColumnType(columns[c + 1], row.Type);
        SetRow(static_cast<int>(r) + 1, row);
    }
    return true;
}

// Writes a field into a grid row and looks up its definition name and type by the column number. A
// type outside 0 to 3 gives an empty cell, as does a number that is negative or past the
// definition's end. FDefinition must therefore be loaded before rows are written.
void TfrmCollectMain::SetRow(int row, const TFieldRow &field) {
    MOStringGridItem->SetCells(colName, row, field.Field);
    MOStringGridItem->SetCells(colType, row, field.Type >= 0 && field.Type <= 3 ? FieldDataTypeNames[field.Type] : "");
    MOStringGridItem->SetCells(colIndex, row, std::to_string(field.Index));
    const int index = field.Index;
    MOStringGridItem->SetCells(colDefName, row,
                               index >= 0 && index < int(FDefinition.Names.size()) ? FDefinition.Names[index] : "");
    MOStringGridItem->SetCells(colDefType, row,
                               index >= 0 && index < int(FDefinition.Types.size()) ? FDefinition.Types[index] : "");
}

// With types the list holds name, type, name, type and so on; without them it holds names alone.
// False means that no source or table is set or that the database could not be read. The result is
// built in a separate list first, so on false the caller's list is unchanged.
bool TfrmCollectMain::TableColumns(TStringList &list, bool withTypes) {
    const TGathererSettings s = SettingsFromWindow();
    if (s.DSN.empty() || s.Table.empty())
        return false;
    try {
        std::unique_ptr<TAbstractSQL> db = FCollector.OpenConnection(s);
        if (!db || !db->Connected())
            return false;
        TStringList read;
        if (withTypes)
            db->GetSQLColumns("SELECT * FROM " + CheckedTableName(*db, s.Table) + " WHERE 0 = 1", read);
        else
            db->GetColumnNames(s.Table, read);
        list = read;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Puts a chosen column name into the row and takes over the type of the matching table column.
// Without a match the row keeps its type, and when the table cannot be read the row is not written
// here at all.
void TfrmCollectMain::ApplyColumnType(int row, const std::string &name) {
    TStringList columns;
    if (!TableColumns(columns, true))
        return;
    TFieldRow field = RowOf(row);
    field.Field = name;
    for (size_t c = 0; c + 1 < columns.size(); c += 2)
        if (SameTextAscii(columns[c], TrimBlanks(name)))
            field.Type = DataTypeOfColumnType(columns[c + 1], field.Type);
    SetRow(row, field);
}

// Edits field names as lines of text and lays them down the grid from the selected row. With row 3
// selected and two names entered, rows 3 and 4 are overwritten and the rows after them stay.
void TfrmCollectMain::FieldDialog() {
    const int start = MOStringGridItem->Row();
    if (start < 1)
        return;
    QDialog dialog(this);
    dialog.setObjectName("FieldSettingDlg");
    dialog.setWindowTitle("フィールド設定ダイアログ");
    auto *layout = new QVBoxLayout(&dialog);
    auto *upper = new QHBoxLayout;
    auto *names = new QPlainTextEdit(QString::fromStdString(MOStringGridItem->Cells(colName, start)));
    upper->addWidget(names, 1);
    auto *buttons = new QVBoxLayout;
    auto *ok = new QPushButton("OK");
    auto *cancel = new QPushButton("Cancel");
    auto *clear = new QPushButton("Clear");
    auto *paste = new QPushButton("Paste");
    for (QPushButton *b : {ok, cancel, clear, paste})
        buttons->addWidget(b);
    buttons->addStretch();
    upper->addLayout(buttons);
    layout->addLayout(upper, 1);
    auto *list = new QTreeWidget;
    list->setHeaderLabels({"フィールド名", "データ型"});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TStringList columns;
    // The dialog also works without a database: the list is then empty, names can still be typed,
    // and the types are left as they are.
    const bool connected = TableColumns(columns, true);
    for (size_t c = 0; c + 1 < columns.size(); c += 2)
        list->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(columns[c]).toUpper(), QString::fromStdString(columns[c + 1])}));
    // Sorting is switched on at the first click on a header; until then the list keeps the order
    // in which the columns were read.
    connect(list->header(), &QHeaderView::sectionClicked, list, [list] { list->setSortingEnabled(true); });
    layout->addWidget(list, 1);
    // A name goes in as a line of its own at the caret's line.
    auto insert = [names](const QString &name) {
        QTextCursor cursor = names->textCursor();
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.insertText(name + "\n");
    };
    connect(list, &QTreeWidget::itemDoubleClicked, &dialog, [insert](QTreeWidgetItem *item) { insert(item->text(0)); });
    connect(clear, &QPushButton::clicked, names, &QPlainTextEdit::clear);
    connect(paste, &QPushButton::clicked, &dialog, [list, insert] {
        for (QTreeWidgetItem *item : list->selectedItems())
            insert(item->text(0));
    });
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int row = start;
    for (const QString &line : names->toPlainText().split('\n')) {
        // Blank lines are skipped without using up a grid row, so the line break that follows each
        // inserted name does no harm.
        const std::string name = TrimBlanks(line.toStdString());
        if (name.empty())
            continue;
        // A row past the end is created with default values first, because RowOf below reads its
        // cells.
        if (row >= MOStringGridItem->RowCount()) {
            MOStringGridItem->SetRowCount(row + 1);
            SetRow(row, {"", fkInteger, -1});
        }
        TFieldRow field = RowOf(row);
        field.Field = name;
        for (size_t c = 0; connected && c + 1 < columns.size(); c += 2)
            if (SameTextAscii(columns[c], name))
                field.Type = DataTypeOfColumnType(columns[c + 1], field.Type);
        SetRow(row, field);
        ++row;
    }
}

// Rebuilds a field from the text of its cells, which is where the rows are kept; there is no
// second copy. A column number that does not parse becomes -1. The upper limit is wider than the
// spin button's 255, so a larger number that came from a document is not lost.
TFieldRow TfrmCollectMain::RowOf(int row) const {
    TFieldRow field;
    field.Field = MOStringGridItem->Cells(colName, row);
    field.Type = FieldDataTypeIndex(MOStringGridItem->Cells(colType, row));
    if (!TryParseWhole(MOStringGridItem->Cells(colIndex, row), -1, INT_MAX, field.Index))
        field.Index = -1;
    return field;
}

std::string TfrmCollectMain::Expanded(const std::string &path) const {
    if (path.empty())
        return path;
    // A relative path of the document names a file beside it, wherever the program was started.
    const fs::path folder = FDocumentFolder.empty() ? fs::current_path() : fs::path(FDocumentFolder);
    // Joining with an absolute path yields that path alone, so such a path is merely tidied. With
    // the document in /data/set, "in/def.csv" gives /data/set/in/def.csv and "../def.csv" gives
    // /data/def.csv.
    return (folder / path).lexically_normal().string();
}

// Reads the definition again and then writes each row back onto itself, because SetRow is what
// fills the two looked-up columns.
void TfrmCollectMain::RefreshDefinitionColumns() {
    LoadDefinitionFile(Expanded(Text(editDefFile)), FDefinition);
    for (int r = 1; r < MOStringGridItem->RowCount(); ++r)
        SetRow(r, RowOf(r));
}

// Paths are taken as typed, so that the document can keep relative ones. Values that have no field
// of their own, such as the mark, the files taken at it, the stored password forms and the type
// words, come from members; leaving one out here would lose it at the next save.
TGathererSettings TfrmCollectMain::SettingsFromWindow() const {
    TGathererSettings s;
    s.DataDefinitionFile = Text(editDefFile);
    s.MonitoringTarget = Text(editFilter);
    s.MonitoringFolder = Text(editWatchDir);
    s.TimePeriod = spinPeriod->value();
    s.LastTime = fdtLast;
    s.LastTaken = FTakenAtMark;
    s.StartMode = cmbStartMode->currentIndex();
    s.DSN = Text(cmbDSN);
    s.UID = Text(editUser);
    s.PWD = Text(editPassword);
    s.StoredPWD = FStoredPWD;
    s.StoredClearPWD = FStoredClearPWD;
    s.Table = Text(cmbTable);
    s.Rows.clear();
    for (int r = 1; r < MOStringGridItem->RowCount(); ++r)
        s.Rows.push_back(RowOf(r));
    s.Words = FWords;
    return s;
}

// The counterpart of SettingsFromWindow: a value added to one has to be added to the other, or it
// is lost between loading and saving.
void TfrmCollectMain::WindowFromSettings(const TGathererSettings &s) {
    editDefFile->setText(QString::fromStdString(s.DataDefinitionFile));
    editFilter->setText(QString::fromStdString(s.MonitoringTarget));
    editWatchDir->setText(QString::fromStdString(s.MonitoringFolder));
    spinPeriod->setValue(s.TimePeriod);
    // The mark is set before StartModeChanged runs, since that copies it into the date and time
    // pickers.
    fdtLast = s.LastTime;
    FTakenAtMark = s.LastTaken;
    cmbStartMode->setCurrentIndex(s.StartMode);
    StartModeChanged();
    cmbDSN->setCurrentText(QString::fromStdString(s.DSN));
    editUser->setText(QString::fromStdString(s.UID));
    editPassword->setText(QString::fromStdString(s.PWD));
    FStoredPWD = s.StoredPWD;
    FStoredClearPWD = s.StoredClearPWD;
    cmbTable->setCurrentText(QString::fromStdString(s.Table));
    FWords = s.Words;
    // Loaded ahead of the rows, which look up their definition names and types in it as they are
    // written.
    LoadDefinitionFile(Expanded(s.DataDefinitionFile), FDefinition);
    // One header row and at least one field row, because the time row must exist even when the
    // settings hold none.
    MOStringGridItem->SetRowCount(1 + std::max<int>(1, static_cast<int>(s.Rows.size())));
    // The first row takes just its name from the settings; TimeFieldRow supplies the rest.
    for (size_t r = 0; r < s.Rows.size(); ++r)
        SetRow(static_cast<int>(r) + 1, r == 0 ? TimeFieldRow(s.Rows[0].Field) : s.Rows[r]);
}

// Returns the window to an untitled document with default settings and ends a run that is going.
// It leaves FDocumentFolder alone, because loading a document passes through here after the folder
// has been set.
void TfrmCollectMain::ResetSettings() {
    fPath.clear();
    RunStopExecute();
    PageControl1->setCurrentWidget(TabSheetSetting);
    MOStringGridItem->SetDefaultRowHeight(static_cast<int>(MOStringGridItem->fontMetrics().height() * 1.8));
    const int widths[] = {10, 100, 80, 60, 100, 100};
    // At least the caption's width, so that no header is cut.
    for (int c = 0; c < 6; ++c)
        MOStringGridItem->SetColWidths(
            c, std::max(widths[c], MOStringGridItem->fontMetrics().horizontalAdvance(GridCaptions[c]) + (c ? 12 : 0)));
    // The grid shows all six columns and several rows without scrolling.
    int total = 0;
    for (int c = 0; c < 6; ++c)
        total += MOStringGridItem->ColWidths(c) + 1;
    MOStringGridItem->setMinimumSize(total + 24, MOStringGridItem->DefaultRowHeight() * 7);
    WindowFromSettings(TGathererSettings());
    MOStringGridItem->SetRow(1);
    MOStringGridItem->SetCol(colName);
    // Taken last, when the widgets hold the defaults, so that the new document is not reported as
    // changed.
    fsrSetting = WriteSettingStream();
    setWindowTitle(Title);
}

// The same text is written to the file and compared with the baseline, so whatever is saved also
// counts when looking for changes.
std::string TfrmCollectMain::WriteSettingStream() const {
    return WriteGathererSettings(SettingsFromWindow(), UserPasswordProtector());
}

bool TfrmCollectMain::LoadSettingStream(const std::string &bytes, std::string &problem) {
    // A document that does not read leaves the window with the settings it had.
    TGathererSettings s;
    try {
        ReadGathererSettings(bytes, s, UserPasswordProtector());
    } catch (const EGathererSettings &e) {
        problem = e.what();
        return false;
    }
    // This clears the path and takes the defaults as the baseline. OpenSettingFile must therefore
    // call Remember afterwards, or the loaded document would be untitled and count as changed.
    ResetSettings();
    WindowFromSettings(s);
    return true;
}

// Makes the path the current document and the bytes its baseline. If the bytes differ from what
// the window would write now, the document counts as changed at once. With FRenderOnly set the
// list of recent files is left alone.
void TfrmCollectMain::Remember(const std::string &path, const std::string &bytes) {
    fPath = path;
    FDocumentFolder = fs::path(path).parent_path().string();
    fsrSetting = bytes;
    if (!FRenderOnly) {
        OpenFileHistories1->AddHistory(path);
        OpenFileHistories1->UpDate();
    }
    setWindowTitle(QString::fromStdString(fs::path(path).filename().string() + " - " + Title));
}

// Opens a document and returns whether it is now the current one. Each failure is shown to the
// user here, so callers just act on the result.
bool TfrmCollectMain::OpenSettingFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && !in.eof()) {
        Error(path + "\n設定ファイルが存在しません");
        return false;
    }
    if (!in) {
        std::error_code code;
        if (!fs::is_regular_file(path, code)) {
            Error(path + "\n設定ファイルが存在しません");
            return false;
        }
    }
    std::string problem;
    // The folder is switched before loading because the definition file is found relative to it
    // while the window is filled. If the document does not read, the old folder is put back along
    // with the old settings.
    const std::string folder = FDocumentFolder;
    FDocumentFolder = fs::path(path).parent_path().string();
    if (!LoadSettingStream(bytes, problem)) {
        FDocumentFolder = folder;
        Error(path + "\n設定ファイルが不正です\n" + DocumentOpenError(path, "a collector settings document", problem));
        return false;
    }
    // Where this user's last run over the document ended, when that is stored beside it.
    TGathererSettings progress = SettingsFromWindow();
    std::string unread;
    const bool stored = ReadGathererProgress(path, progress, &unread);
    // A damaged one is said; the document's own mark then holds (the taken-files table still
    // keeps a file from going in twice).
    if (!unread.empty())
        Error(unread);
    if (stored) {
        fdtLast = progress.LastTime;
        FTakenAtMark = progress.LastTaken;
        cmbStartMode->setCurrentIndex(progress.StartMode);
        StartModeChanged();
    }
    // With a stored mark the window no longer matches the file's text, so its own text becomes the
    // baseline; otherwise opening would already count as a change.
    Remember(path, stored ? WriteSettingStream() : bytes);
    return true;
}

bool TfrmCollectMain::SaveSettingFile(const std::string &path) {
    std::string bytes;
    try {
        bytes = WriteSettingStream();
    } catch (const std::exception &) {
        Error(SaveFailed);
        return false;
    }
    // Written beside and renamed over the document, so that a save cut short (a full disk, a
    // crash) leaves the document and its progress mark as they were.
    struct stat st {};
    // The new file takes the place of the old one, so the permission bits of the old one are
    // carried over. The mask removes the file type from st_mode; a document that does not exist
    // yet gets 0644.
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644;
    std::string why;
    if (!TryReplaceFile(path, bytes, mode, why)) {
        Error(path + "\n" + SaveFailed + "\n" + why);
        return false;
    }
    // The document holds the mark again.
    RemoveGathererProgress(path);
    // Reached after a successful write. A failed save keeps the old path and baseline, so the
    // edits still count as unsaved.
    Remember(path, bytes);
    return true;
}

// Returns whether the caller may go on. A window whose text equals the baseline passes without a
// question.
bool TfrmCollectMain::QuerySaveChanges() {
    if (fsrSetting.empty() || WriteSettingStream() == fsrSetting)
        return true;
    switch (
        KvMessageBox(fPath + "ファイルは変更されています。保存しますか？", Title, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        FileSave();
        return true;
    case IDNO:
        return true;
    // Any other answer, such as cancel, makes the caller give up its command.
    default:
        return false;
    }
}

void TfrmCollectMain::FileSave() {
    if (fPath.empty())
        FileSaveAs();
    else
        SaveSettingFile(fPath);
}

void TfrmCollectMain::FileSaveAs() {
    const QString start = QString::fromStdString(
        fPath.empty() ? (fs::path(QApplication::applicationDirPath().toStdString()) / "*.xml").string() : fPath);
    for (;;) {
        // The dialog's own question about overwriting is switched off because the name can still
        // change: a chosen "set" is written as "set.xml", and that is the file to ask about.
        const QString chosen = QFileDialog::getSaveFileName(this, QString(), start, "SPC Field Log Gatherer(*.xml)",
                                                            nullptr, QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return;
        const std::string path = WithXml(chosen.toStdString());
        // Declining brings the dialog back for another name; cancelling the dialog leaves without
        // saving.
        if (fs::exists(path) && KvMessageBox(path + "\n同名の設定ファイルが既に存在します。上書き保存しますか？", Title,
                                             MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            continue;
        SaveSettingFile(path);
        return;
    }
}

void TfrmCollectMain::FileOpen() {
    if (!QuerySaveChanges())
        return;
    RunStopExecute();
    const std::string folder =
        fPath.empty() ? QApplication::applicationDirPath().toStdString() : fs::path(fPath).parent_path().string();
    for (;;) {
        const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(folder),
                                                            "SPC Field Log Gatherer(*.xml)");
        // A file that does not open has already shown its error, and the dialog returns until one
        // opens or the user cancels.
        if (chosen.isEmpty() || OpenSettingFile(WithXml(chosen.toStdString())))
            return;
    }
}

// The pickers can be edited just in the mode that goes on from the mark, and they are filled from
// it. In the other modes they keep what they showed but are disabled.
void TfrmCollectMain::StartModeChanged() {
    const bool mode0 = cmbStartMode->currentIndex() == smAfterCollected;
    if (mode0) {
        DatePicker->setDate(ToQt(fdtLast).date());
        TimePicker->setTime(ToQt(fdtLast).time());
    }
    DatePicker->setEnabled(mode0);
    TimePicker->setEnabled(mode0);
}

// The settings page is brought to the front before the focus is set, since a failure can come up
// while the log page is showing. Callers return the pair "Fail(...), false", whose value is the
// false after the comma.
void TfrmCollectMain::Fail(const std::string &message, QWidget *focus) {
    Error(message);
    PageControl1->setCurrentWidget(TabSheetSetting);
    if (focus)
        focus->setFocus();
}

// Checks the fields from top to bottom and stops at the first problem, with its message shown and
// its field focused. True means that the files and folder exist, a connection opened, and the
// table and each named column were found in it.
bool TfrmCollectMain::CheckSettings() {
    std::error_code code;
    const std::string def = Text(editDefFile);
    if (def.empty())
        return Fail("定義ファイルが設定されていません", editDefFile), false;
    // The form with an error code is used, so a path that cannot be examined counts as missing and
    // does not throw.
    if (!fs::exists(Expanded(def), code))
        return Fail("定義ファイルが存在しません\r\n" + Expanded(def), editDefFile), false;
    const QString prefix = editFilter->text();
    if (prefix.isEmpty())
        return Fail("接頭文字列が設定されていません", editFilter), false;
    // The length counts UTF-16 units and not bytes, so a prefix of 32 kana still passes.
    if (prefix.size() > 32)
        return Fail("接頭文字列が不正です", editFilter), false;
    const std::string watch = Text(editWatchDir);
    if (watch.empty())
        return Fail("格納先フォルダが設定されていません", editWatchDir), false;
    if (!fs::is_directory(Expanded(watch), code))
        return Fail("格納先フォルダが存在しません", editWatchDir), false;
    if (spinPeriod->value() <= 0)
        return Fail("設定が不正です", spinPeriod), false;
    if (cmbStartMode->currentIndex() < 0 || cmbStartMode->currentIndex() > 2)
        return Fail("設定が不正です", cmbStartMode), false;
    const std::string dsn = Text(cmbDSN);
    if (dsn.empty())
        return Fail("DB設定が行われていません", cmbDSN), false;
    try {
        // A name that begins with an asterisk is not looked up among the system data sources and
        // goes straight to the connection attempt.
        if (dsn[0] != '*') {
            const std::vector<std::string> sources = TLocalODBC::SystemDataSourceNames();
            if (std::find(sources.begin(), sources.end(), dsn) == sources.end()) {
                // Only the machine's data sources are offered: say where they were looked for.
                TStringList all;
                TLocalODBC::GetDataSourceNames(all);
                // The name is already known not to be a system source, so finding it in the full
                // list means it is a user source, and the message adds that.
                const bool user = std::find(all.begin(), all.end(), dsn) != all.end();
                return Fail("DB接続に失敗しました\r\n" + dsn + " はシステムデータソース (" +
                                TLocalODBC::SystemDataSourceFile() + ") にありません" +
                                (user ? "（ユーザーデータソースは使えません）" : ""),
                            cmbDSN),
                       false;
            }
        }
        std::unique_ptr<TAbstractSQL> db = FCollector.OpenConnection(SettingsFromWindow());
        if (!db || !db->Connected())
            return Fail("DB接続に失敗しました", cmbDSN), false;
        const std::string table = Text(cmbTable);
        if (table.empty())
            return Fail("テーブル名が設定されていません", cmbTable), false;
        TStringList tables, columns;
        db->GetTableNames(tables);
        // Makes a test for one name. The name is copied into the returned function, which is used
        // after the reference has gone.
        auto same = [](const std::string &a) { return [a](const std::string &b) { return SameTextAscii(a, b); }; };
        if (std::none_of(tables.begin(), tables.end(), same(table)))
            return Fail("テーブル名が不正です\r\n" + table + " は " + dsn + " のテーブルにありません", cmbTable), false;
        db->GetColumnNames(table, columns);
        std::vector<std::string> seen;
        for (int r = 1; r < MOStringGridItem->RowCount(); ++r) {
            const TFieldRow row = RowOf(r);
            const std::string name = TrimBlanks(row.Field);
            if (name.empty())
                continue;
            // The row is selected before it is judged, so on a failure the grid already stands on
            // the field the message speaks of.
            MOStringGridItem->SetRow(r);
            MOStringGridItem->SetCol(colName);
            if (std::none_of(columns.begin(), columns.end(), same(name)))
                return Fail("フィールド名が不正です\r\n" + name + " は " + table + " の列にありません", MOStringGridItem),
                       false;
            if (std::any_of(seen.begin(), seen.end(), same(name)))
                return Fail("フィールド名 " + name + " が重複しています", MOStringGridItem), false;
            // Names are added after the duplicate test, so a field is compared with the rows above
            // it and not with itself.
            seen.push_back(name);
            if (row.Type < 0 || row.Type > 3) {
                MOStringGridItem->SetCol(colType);
                return Fail("設定が不正です", MOStringGridItem), false;
            }
        }
    } catch (const std::exception &) {
        return Fail("DB接続に失敗しました", cmbDSN), false;
    }
    return true;
}

// Sets the buttons and the panel from fbRun, so it has to be called after each change of that
// flag. The period shown stays true during a run, because the settings tab is disabled then.
void TfrmCollectMain::ShowState() {
    btnStart->setEnabled(!fbRun);
    btnStop->setEnabled(fbRun);
    KDegiPanel1->ColorOn = fbRun ? QColor(Qt::green) : QColor(Qt::red);
    KDegiPanel1->SetCaption(fbRun ? QString("RUNNING %1 SECOND CYCLE").arg(spinPeriod->value()) : "STOPPING");
}

void TfrmCollectMain::RunStartExecute() {
    // A second start, for instance from the menu, changes nothing and just refreshes the display.
    if (fbRun) {
        ShowState();
        return;
    }
    if (!CheckSettings())
        return;
    // Saved when there is something to save: an unchanged document is left as it is.
    if (!FRenderOnly && (fPath.empty() || !fs::exists(fPath) || WriteSettingStream() != fsrSetting))
        FileSave();
    // The save may have been cancelled or have failed. Progress is kept beside the document, so no
    // run starts without one on disk.
    if (fPath.empty() || !fs::exists(fPath))
        return;
    switch (cmbStartMode->currentIndex()) {
    case smAfterCollected: {
        // The start comes from the pickers, so the user can move it. The list of taken files
        // belongs to one second: with a mark at 10:00:05, pickers left at 10:00:05 keep the list,
        // while 10:00:00 empties it.
        const QDate d = DatePicker->date();
        const QTime t = TimePicker->time();
        const TDateTime picked =
            EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second());
        // Going on from the mark keeps what was taken in its second.
        if (FTakenAtMark.empty() || LastTimeText(UnixToDateTime(FTakenAtMark.front().Second)) != LastTimeText(picked))
            FTakenAtMark.clear();
        fdtLast = picked;
        break;
    }
    case smAfterNow:
        // The list of taken files goes with the old mark, so a new mark starts with an empty one.
        fdtLast = Now();
        FTakenAtMark.clear();
        break;
    default:
        // Starts from time zero with nothing recorded as taken at the mark.
        fdtLast = 0;
        FTakenAtMark.clear();
    }
    // Each tick reads the settings from the widgets again, so the user must not change them after
    // they have been checked.
    TabSheetSetting->setEnabled(false);
    PageControl1->setCurrentWidget(TabSheetLog);
    AppendLog("[" + DateTimeToText(Now()) + "]\t" + Title + " Start!!");
    fbRun = true;
    ShowState();
    // Worked out in 64 bits and then capped: 3,000,000 seconds would be 3,000,000,000 ms, more
    // than an int holds, so the timer gets 2,147,483,647 ms instead.
    Timer1->setInterval(static_cast<int>(std::min<long long>(spinPeriod->value() * 1000LL, INT_MAX)));
    if (!FRenderOnly)
        Timer1->start();
}

// When nothing runs this just refreshes the display, so the commands that replace the document
// call it without asking first.
void TfrmCollectMain::RunStopExecute() {
    if (fbRun) {
        AppendLog("[" + DateTimeToText(Now()) + "]\t" + Title + " Stop!!");
        Timer1->stop();
        fbRun = false;
        TabSheetSetting->setEnabled(true);
    }
    ShowState();
}

void TfrmCollectMain::Timer1Timer() {
    // Ticks never overlap: a message box inside one lets the timer fire again.
    if (FInTick)
        return;
    FInTick = true;
    TGathererSettings settings = SettingsFromWindow();
    // The full path goes into the copy for this tick; the field in the window keeps the path as
    // typed.
    settings.MonitoringFolder = Expanded(settings.MonitoringFolder);
    TProgressMark mark{fdtLast, FTakenAtMark};
    // The mark goes in and comes back, possibly moved on. It is stored before the result is looked
    // at, so a run that ends on a critical result can be resumed from there.
    const TCollectionRun::TResult result = FCollector.Tick(settings, mark);
    fdtLast = mark.Time;
    FTakenAtMark = mark.Taken;
    if (result == TCollectionRun::crCritical)
        RunStopExecute();
    FInTick = false;
}

void TfrmCollectMain::AppendLog(const std::string &line) {
    memoLog->appendPlainText(QString::fromStdString(line));
    while (memoLog->document()->blockCount() > MaxLogLines) {
        // The selection runs from the start of the first line to the start of the second, so the
        // line break goes too. Removing the text alone would leave an empty line and the block
        // count as it was.
        QTextCursor cursor(memoLog->document()->firstBlock());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

// Opens the document named by the argument and starts at once. The start goes through the same
// checks as the button, and a document that does not open starts nothing.
void TfrmCollectMain::OnWMInit(const std::string &argument) {
    if (OpenSettingFile(WithXml(argument)))
        RunStartExecute();
}

void TfrmCollectMain::CreateTable() {
    const TGathererSettings s = SettingsFromWindow();
    if (s.DSN.empty())
        return;
    try {
        std::unique_ptr<TAbstractSQL> db = FCollector.OpenConnection(s);
        if (!db || !db->Connected())
            return Error("DB接続に失敗しました");
        if (s.Table.empty())
            return Error("テーブル名が設定されていません");
        // Receives the position of a repeated field in the list of rows, and stays -1 for other
        // problems.
        int duplicate = -1;
        std::string sql;
        // The statement is built before an existing table is dropped, so a field list that is
        // refused here leaves the table in place.
        try {
            sql = CreateTableStatement(s.Table, s.Rows, s.Words, &duplicate);
        } catch (const EFieldDefinition &e) {
            Error(e.what());
            if (duplicate >= 0) {
                PageControl1->setCurrentWidget(TabSheetSetting);
                // List positions start at 0 and grid row 0 holds the captions, so position 2 is
                // row 3.
                MOStringGridItem->SetRow(duplicate + 1);
                MOStringGridItem->SetCol(colName);
                MOStringGridItem->setFocus();
            }
            return;
        }
        const TStringList tables = FillTableList();
        // A failed statement is shown together with the database's message, and false tells the
        // caller to go no further.
        auto run = [&](const std::string &statement) {
            try {
                ExecSqlStatement(*db, TSqlStatement(statement));
                return true;
            } catch (const ESQLerror &e) {
                Error(std::string(e.what()) + "\n" + statement);
                return false;
            }
        };
        if (std::any_of(tables.begin(), tables.end(),
                        [&](const std::string &t) { return SameTextAscii(t, s.Table); })) {
            if (KvMessageBox("指定したテーブル " + s.Table + " は既に存在します\r\n削除して再作成しますか？", Title,
                             MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return;
            if (!run("DROP TABLE " + s.Table))
                return;
        }
        if (sql.empty())
            return;
        if (run(sql))
            KvMessageBox("テーブル " + s.Table + " を作成しました", Title, MB_OK | MB_ICONINFORMATION);
    } catch (const std::exception &) {
        Error("DB接続に失敗しました");
    }
}

// Refreshes the table box and also returns the names in sorted order. If the database cannot be
// read, the box keeps its items and the result is empty.
TStringList TfrmCollectMain::FillTableList() {
    TStringList tables;
    const TGathererSettings s = SettingsFromWindow();
    try {
        std::unique_ptr<TAbstractSQL> db = FCollector.OpenConnection(s);
        if (!db || !db->Connected())
            return tables;
        db->GetTableNames(tables);
    } catch (const std::exception &) {
        return {};
    }
    std::sort(tables.begin(), tables.end());
    cmbTable->clear();
    for (const std::string &t : tables)
        cmbTable->addItem(QString::fromStdString(t));
    // The name was read into the settings before the box was cleared, so what the user typed comes
    // back even if no such table exists.
    cmbTable->setCurrentText(QString::fromStdString(s.Table));
    return tables;
}

void TfrmCollectMain::EditTypeWords() {
    QDialog dialog(this);
    dialog.setWindowTitle("DB型定義ダイアログ");
    auto *layout = new QVBoxLayout(&dialog);
    auto *group = new QGroupBox("DB型定義");
    auto *form = new QFormLayout(group);
    const TSqlTypeWords defaults;
    QLineEdit *edits[4];
    // These arrays run in the same order as FieldDataTypeNames, which labels the rows. An entry
    // out of step would store one type's word under another.
    const std::string *words[4] = {&FWords.Integer, &FWords.Float, &FWords.Datetime, &FWords.Varchar};
    const std::string *fallbacks[4] = {&defaults.Integer, &defaults.Float, &defaults.Datetime, &defaults.Varchar};
    const char *names[4] = {"editTypeInteger", "editTypeFloat", "editTypeDatetime", "editTypeString"};
    for (int i = 0; i < 4; ++i) {
        // A word that is empty is offered with its default.
        edits[i] = new QLineEdit(QString::fromStdString(words[i]->empty() ? *fallbacks[i] : *words[i]));
        edits[i]->setObjectName(names[i]);
        form->addRow(FieldDataTypeNames[i], edits[i]);
    }
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The words change after OK and not before, so cancelling leaves them alone. They are part of
    // the settings, so a change here makes the document count as changed.
    std::string *targets[4] = {&FWords.Integer, &FWords.Float, &FWords.Datetime, &FWords.Varchar};
    // A field left empty stores the default and not an empty word.
    for (int i = 0; i < 4; ++i)
        *targets[i] = edits[i]->text().isEmpty() ? *fallbacks[i] : edits[i]->text().toStdString();
}

void TfrmCollectMain::changeEvent(QEvent *event) {
    // A minimized window goes to the tray. Hiding waits for the next turn of the event loop, so
    // that the change of state has been handled first.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, [this] { hide(); });
    QMainWindow::changeEvent(event);
}

void TfrmCollectMain::closeEvent(QCloseEvent *event) {
    // During a run the window is hidden and not closed, so the collection goes on and the tray
    // icon brings the window back.
    if (fbRun) {
        event->ignore();
        hide();
        return;
    }
    if (!QuerySaveChanges()) {
        event->ignore();
        return;
    }
    event->accept();
}
