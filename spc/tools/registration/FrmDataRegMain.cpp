/*
 * Main window for entering one measurement, writing it to the database and feeding it to a control
 * chart. Settings and FileName hold the open document; loading, a new document or the settings
 * dialog changes them, and ApplySettings then carries titles, visibility and chart parameters to
 * the widgets. Registration confirms with the user, writes the row, adds the point to the chart
 * and clears the inputs, in that order. Entry takes the values straight from the widgets each
 * time, so clearing must come last. Menu actions and the check and register buttons run through
 * Guarded, which turns exceptions into a message and a problem report.
 */
#include "spc/tools/registration/FrmDataRegMain.h"

#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "spc/programs/frame/SpcVersion.h"
#include "spc/tools/common/SpcToolProgram.h"
#include "spc/tools/common/SpcToolRun.h"
#include "spc/tools/common/SpcToolStatement.h"
#include "spc/tools/registration/FrmDBDesign.h"
#include "trend/monitor/AboutBox.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>

#include <filesystem>

namespace {

const char *const Title = "KorSPCDataRegister";
const char *const Caption = "ZIRiduZadedir";
const char *const HistoryName = "KSPCDataReg";
const char *const DocumentKind = "a data registration settings file";

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// A combo box that fills its list each time it drops down.
class TListedCombo : public TComboBox {
public:
    TListedCombo(QWidget *parent, const std::string &name, std::function<std::vector<std::string>()> list)
        : TComboBox(parent, name, csDropDown), FList(std::move(list)) {}
    // The text is read before the items are replaced and set again afterwards, so the current
    // choice survives even when the new list lacks it. Running the query here means changed
    // settings or new rows show at the next drop without any refresh call.
    void showPopup() override {
        const std::string typed = Text();
        std::vector<std::string> items = FList();
        std::sort(items.begin(), items.end());
        SetItems(items);
        SetText(typed);
        TComboBox::showPopup();
    }

private:
    std::function<std::vector<std::string>()> FList;
};

// Whole days come from the date and the fraction of a day from the time. Milliseconds are dropped:
// 10:15:30.750 becomes 10:15:30.
TDateTime FromQDateTime(const QDateTime &t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(h.hour(), h.minute(), h.second());
}

QDateTime ToQDateTime(TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    return QDateTime(QDate(t.Year, t.Month, t.Day), QTime(t.Hour, t.Minute, t.Second));
}

} // namespace

// Has three outcomes: the flag from the first LotType found one level below the root's children,
// current when there is none, and nullopt when the file cannot be read or parsed. The text True or
// a nonzero number gives true, so "1" and "-1" are true while "0" and "true" in lower case are
// false.
std::optional<bool> ChartBatchKey(const std::string &chartFile, bool current) {
    try {
        const std::unique_ptr<TDomDocument> doc = ParseSettingsBytes(ReadFileBytes(chartFile));
        const TDomElement *root = RootOf(doc.get());
        for (const TDomElement *child : ChildElements(root))
            if (const TDomElement *lot = XMLFindChild(child, "LotType")) {
                const std::string text = XMLNodeText(lot);
                double number = 0;
                return text == "True" || (TryTextToFloat(text, number) && number != 0);
            }
        return current;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

TFrmDataRegMain::TFrmDataRegMain(std::string programFolder, QWidget *parent)
    : QMainWindow(parent), Clock([] { return Now(); }), FProgramFolder(std::move(programFolder)) {
    setObjectName("FrmDataRegMain");
    setAcceptDrops(true);
    resize(1089, 650);
    setMinimumSize(700, 650);
    OpenFileHistories1 = new TOpenFileHistories(this);
    OpenFileHistories1->MaxHistory = 10;
    OpenFileHistories1->SelfKeyName = HistoryName;
    // Picking a recent file takes the same route as the open dialog and a dropped file, so all
    // three share the checks in LoadSettings.
    OpenFileHistories1->OnOpenFile = [this](QObject *, const std::string &path) { LoadSettings(path); };

    MakeAction("New", "新規作成(&N)", [this] { InitDocument(); })->setIconText("新規");
    MakeAction("FileOpen1", "ファイルを開く(&O)", [this] {
        TOpenDialog dialog(this);
        dialog.Filter = "KPDRファイル(*.kpdr,*.KPDR)|*.kpdr;*.KPDR";
        dialog.DefaultExt = "KPDR";
        if (dialog.Execute())
            LoadSettings(dialog.FileName);
    })->setIconText("開く");
    MakeAction("FileSave1", "上書き保存(&S)", [this] { FileSave(false); })->setIconText("保存");
    MakeAction("FileSaveAs1", "名前をつけて保存(&A)", [this] { FileSave(true); });
    MakeAction("E1", "終了(&E)", [this] { close(); });
    MakeAction("Setting1", "設定(&D)", [this] { Setting1Execute(); });
    MakeAction("V1", "バージョン情報(&V)", [this] {
        TAboutBox about(this, Title, ReadFileVersion().Text);
        about.SetCaption("バージョン情報");
        about.ShowModal();
    });
    QMenu *file = menuBar()->addMenu("ファイル(&F)");
    // Action looks names up in FActions, so the MakeAction calls above must come before the menus
    // and the toolbar are built.
    for (const char *name : {"New", "FileOpen1", "FileSave1", "FileSaveAs1"})
        file->addAction(Action(name));
    file->addSeparator();
    QMenu *recent = file->addMenu("最近使ったファイル(&R)");
    OpenFileHistories1->SetSubFileItem(recent);
    file->addSeparator();
    file->addAction(Action("E1"));
    menuBar()->addMenu("ツール(&T)")->addAction(Action("Setting1"));
    menuBar()->addMenu("ヘルプ(&H)")->addAction(Action("V1"));
    auto *bar = new QToolBar("ToolBar1", this);
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *name : {"New", "FileOpen1", "FileSave1"})
        bar->addAction(Action(name));
    addToolBar(Qt::TopToolBarArea, bar);

    PageControl1 = new TPageControl(this, "PageControl1");
    setCentralWidget(PageControl1);
    TTabSheet *single = PageControl1->AddPage("TabSingle", "単票入力");
    auto *masters = new TGroupBox(single, "GroupMasters", "項目一覧");
    masters->setGeometry(6, 4, 330, 176);
    const char *masterLabels[] = {"LblITEM", "LblPROC", "LblEQUIP", "LblINSP", "LblCHAR"};
    const char *masterBoxes[] = {"CbxItem", "CbxProcess", "CbxEquipment", "CbxInspection", "CbxCharge"};
    for (int m = 0; m < IntakeMasters; ++m) {
        MasterLabels[size_t(m)] = new TLabel(masters, masterLabels[m], IntakeMasterTitle(m));
        MasterLabels[size_t(m)]->setGeometry(10, 24 + 30 * m, 90, 20);
        // Tables[0] is the data table and the masters start at 1, hence m + 1. The lambda reads
        // Settings when the list drops, so it follows a later change of table or data source.
        MasterBoxes[size_t(m)] = new TListedCombo(
            masters, masterBoxes[m], [this, m] { return ListDistinct("Data", Settings.Tables[size_t(m + 1)]); });
        MasterBoxes[size_t(m)]->setGeometry(104, 22 + 30 * m, 216, 24);
    }
    auto *input = new TGroupBox(single, "GroupInput", "データ入力");
    input->setGeometry(6, 184, 330, 392);
    // ColumnLabels uses the column numbers of Settings.Columns: 0 time, 1 lot, 2 to 11 data, 12
    // and 13 comments. ApplySettings relies on the same numbering.
    ColumnLabels[0] = new TLabel(input, "LblDateTime", "PTIME");
    ColumnLabels[0]->setGeometry(10, 24, 90, 20);
    DateTimePicker1 = new QDateTimeEdit(input);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setDisplayFormat("yyyy/MM/dd HH:mm:ss");
    DateTimePicker1->setGeometry(104, 22, 160, 24);
    auto *now = new TButton(input, "btnNowTime", "Now");
    now->setGeometry(268, 22, 52, 24);
    now->OnClick = [this] { DateTimePicker1->setDateTime(ToQDateTime(Clock())); };
    // Kept so that ApplySettings can hide the button together with the time picker.
    FNowButton = now;
    ColumnLabels[1] = new TLabel(input, "LblLOT", "LOT");
    ColumnLabels[1]->setGeometry(10, 52, 90, 20);
    CbxLOT = new TListedCombo(input, "CbxLOT", [this] { return ListDistinct("LOT", Settings.Tables[0]); });
    CbxLOT->setGeometry(104, 50, 216, 24);
    for (int d = 0; d < 10; ++d) {
        // Two columns of five: d = 7 lands at x = 168 and y = 80 + 28 * 2 = 136, and belongs to
        // column 9.
        const int x = d < 5 ? 10 : 168, y = 80 + 28 * (d % 5);
        ColumnLabels[size_t(d + 2)] = new TLabel(input, "LblDATA" + std::to_string(d + 1), IntakeColumnName(d + 2));
        ColumnLabels[size_t(d + 2)]->setGeometry(x, y + 2, 62, 20);
        // The first edit's object name is cased differently from the other nine, and Qt lookups by
        // object name are case-sensitive.
        DataEdits[size_t(d)] = new TEdit(input, d == 0 ? std::string("EdData1") : "EdDATA" + std::to_string(d + 1));
        DataEdits[size_t(d)]->setGeometry(x + 66, y, 80, 24);
    }
    for (int c = 0; c < 2; ++c) {
        ColumnLabels[size_t(12 + c)] = new TLabel(input, "LblCMT" + std::to_string(c + 1), IntakeColumnName(12 + c));
        ColumnLabels[size_t(12 + c)]->setGeometry(10, 222 + 28 * c, 90, 20);
        CmtEdits[size_t(c)] = new TEdit(input, "EdCMT" + std::to_string(c + 1));
        CmtEdits[size_t(c)]->setGeometry(104, 220 + 28 * c, 216, 24);
    }
    auto *check = new TButton(input, "Button1", "ルールチェック");
    check->setGeometry(10, 284, 130, 30);
    // Mode 0 shows the rule results for the typed values without registering them; the register
    // button uses mode 1 once the row is written.
    check->OnClick = [this] { Guarded([this] { RunRuleCheck(0); }); };
    new TLabel(input, "LblX", "X");
    findChild<TLabel *>("LblX")->setGeometry(150, 290, 14, 20);
    Edit1 = new TEdit(input, "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setGeometry(166, 288, 50, 24);
    new TLabel(input, "LblRS", "R/S");
    findChild<TLabel *>("LblRS")->setGeometry(224, 290, 30, 20);
    Edit2 = new TEdit(input, "Edit2");
    Edit2->setReadOnly(true);
    Edit2->setGeometry(258, 288, 50, 24);
    auto *reg = new TButton(input, "Button2", "データ登録");
    reg->setGeometry(10, 330, 310, 40);
    reg->OnClick = [this] { Guarded([this] { Button2Click(); }); };
    auto *graph = new TGroupBox(single, "GroupGraph", "グラフ表示");
    graph->setGeometry(342, 4, 728, 572);
    FChart = MakeAuto<TKSPCCChartX>();
    QWidget *chart = FChart->PlaceWidget(graph);
    chart->setGeometry(6, 20, 716, 546);
    TTabSheet *multi = PageControl1->AddPage("TabMulti", "複数入力");
    StringGrid1 = new TMOStringGrid(multi, "StringGrid1");
    StringGrid1->setGeometry(6, 4, 1064, 572);
    StringGrid1->SetColCount(IntakeMasters + 1);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetOptions(StringGrid1->Options() | goEditing);
    for (int m = 1; m <= IntakeMasters; ++m)
        (*StringGrid1->GridColumns())[m]->SetButtonStyle(cbsList);
    // Grid columns 1 to 5 match the table numbers directly, without the shift used for the combo
    // boxes. Other columns leave the list as it was passed in.
    StringGrid1->fOnDropDown = [this](QObject *, int col, int, std::vector<std::string> &list) {
        if (col >= 1 && col <= IntakeMasters)
            list = ListDistinct("Data", Settings.Tables[size_t(col)]);
    };
    // Must stay last: it writes to the widgets, the grid and the chart created above.
    InitDocument();
}

TFrmDataRegMain::~TFrmDataRegMain() = default;

// Gives null for a name that was not registered through MakeAction.
QAction *TFrmDataRegMain::Action(const std::string &name) const {
    auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

// The window is the action's parent, so Qt deletes it with the window. The command is moved into
// the connected lambda and lives as long as the connection.
QAction *TFrmDataRegMain::MakeAction(const std::string &name, const std::string &caption, std::function<void()> run) {
    auto *action = new QAction(Q(caption), this);
    action->setObjectName(Q(name));
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { Guarded(run); });
    FActions[name] = action;
    return action;
}

// Qt does not support exceptions passing through its signal dispatch, so commands are stopped
// here. Just std::exception and its descendants are caught. Code not started through this method,
// such as the drop handler, has to deal with its own failures.
void TFrmDataRegMain::Guarded(const std::function<void()> &command) {
    try {
        command();
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Title, MB_OK | MB_ICONERROR);
        ReportProblem(e.what());
    }
}

void TFrmDataRegMain::SetCaption() {
    setWindowTitle(Q(FileName.empty() ? std::string(Caption) : std::string(Caption) + " - " + FileName));
}

// Settings and FileName are reset before ApplySettings, which reads both, and the chart is emptied
// before it because ApplySettings may load chart parameters that NewFile should not follow.
void TFrmDataRegMain::InitDocument() {
    OpenFileHistories1->GetHistories(HistoryName);
    OpenFileHistories1->UpDate();
    PageControl1->setTabVisible(1, false);
    Settings = DefaultIntakeSettings();
    FileName.clear();
    DateTimePicker1->setDateTime(ToQDateTime(Clock()));
    // The master choices are emptied here and not in ClearInputs, which also runs after each
    // registration and leaves them for the next entry.
    for (TComboBox *box : MasterBoxes)
        box->SetText("");
    ClearInputs();
    FChart->NewFile();
    ApplySettings();
    SetCaption();
}

// Sets the time to now and empties lot, data and comments. The X and R/S results stay, so the
// outcome of the last registration can still be read.
void TFrmDataRegMain::ClearInputs() {
    DateTimePicker1->setDateTime(ToQDateTime(Clock()));
    CbxLOT->SetText("");
    for (TEdit *e : DataEdits)
        e->SetText("");
    for (TEdit *e : CmtEdits)
        e->SetText("");
}

// Can be repeated at will, as it sets both states of each flag. A master that is not offered is
// disabled and also emptied, so Entry cannot pick up an old choice. A column without input is
// merely hidden: its widget keeps its value, and Entry still reads it.
void TFrmDataRegMain::ApplySettings() {
    for (size_t m = 0; m < IntakeMasters; ++m) {
        const TIntakeMaster &def = Settings.Masters[m];
        MasterLabels[m]->setEnabled(def.Offered);
        MasterBoxes[m]->setEnabled(def.Offered);
        if (!def.Offered)
            MasterBoxes[m]->SetText("");
        MasterLabels[m]->SetCaption(def.Title);
        StringGrid1->SetCells(int(m) + 1, 0, def.Title);
    }
    for (size_t c = 0; c < IntakeColumns; ++c) {
        const TIntakeColumn &def = Settings.Columns[c];
        // Maps a column number to its widget: 2 gives DataEdits[0], 11 gives DataEdits[9] and 12
        // gives CmtEdits[0]. The casts are needed because the branches of a conditional expression
        // must share one pointer type.
        QWidget *box = c == 0   ? static_cast<QWidget *>(DateTimePicker1)
                       : c == 1 ? static_cast<QWidget *>(CbxLOT)
                       : c < 12 ? static_cast<QWidget *>(DataEdits[c - 2])
                                : static_cast<QWidget *>(CmtEdits[c - 12]);
        ColumnLabels[c]->setVisible(def.Input);
        box->setVisible(def.Input);
        if (c == 0)
            FNowButton->setVisible(def.Input);
        ColumnLabels[c]->SetCaption(def.Title);
    }
    // The path is worked out from FileName as well, so callers set FileName first. With no chart
    // file configured, the chart keeps the parameters it has.
    if (!Settings.XmlFile.empty())
        LoadToolChartSettings(ChartSettingsPath(Settings.XmlFile, FileName), Title,
                              [this](const std::string &path) { FChart->LoadParam(path); });
}

// Returns false after telling the user, with the current document unchanged. Only a missing file
// is dropped from the recent list; one that exists but cannot be read stays there.
bool TFrmDataRegMain::LoadSettings(const std::string &path) {
    std::error_code code;
    // The overload with an error code reports an inaccessible path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, code)) {
        KvMessageBox(std::string("ファイルが見つかりませんでした") + "\r\n" + path, Title, MB_OK | MB_ICONERROR);
        ReportProblem(DocumentOpenError(path, DocumentKind, "no such file"));
        ForgetRecentFile(*OpenFileHistories1, path, HistoryName);
        return false;
    }
    // Read into a local first, so a file that fails halfway cannot leave Settings partly replaced.
    TIntakeSettings read;
    try {
        read = ReadIntakeSettings(path);
    } catch (const std::exception &e) {
        const std::string message = DocumentOpenError(path, DocumentKind, e.what());
        KvMessageBox(message, Title, MB_OK | MB_ICONERROR);
        ReportProblem(message);
        return false;
    }
    Settings = read;
    FileName = path;
    SetCaption();
    // The saved choices go in before ApplySettings, which then empties those of masters that are
    // not offered. In the other order such a choice would remain in a disabled box.
    for (size_t m = 0; m < IntakeMasters; ++m)
        MasterBoxes[m]->SetText(Settings.Selected[m]);
    ApplySettings();
    OpenFileHistories1->AddHistory(path);
    OpenFileHistories1->UpDate();
    OpenFileHistories1->SaveHistories(HistoryName);
    return true;
}

// The master choices live in the combo boxes until now and are copied into Settings just before
// writing. FileName and the recent list change only after the write succeeded, so a failed save
// keeps the document's old path.
bool TFrmDataRegMain::SaveSettings(const std::string &path) {
    for (size_t m = 0; m < IntakeMasters; ++m)
        Settings.Selected[m] = MasterBoxes[m]->Text();
    try {
        WriteIntakeSettings(Settings, path);
    } catch (const EIntakeSettings &e) {
        const std::string message = "設定ファイルの保存に失敗しました\r\n" + path + "\r\n" + PrintableText(e.what());
        KvMessageBox(message, Title, MB_OK | MB_ICONERROR);
        ReportProblem(message);
        return false;
    }
    FileName = path;
    OpenFileHistories1->AddHistory(path);
    OpenFileHistories1->UpDate();
    OpenFileHistories1->SaveHistories(HistoryName);
    SetCaption();
    return true;
}

void TFrmDataRegMain::FileSave(bool ask) {
    // An empty path leads to the dialog, so a plain save of a document without a file behaves like
    // save as. Cancelling the dialog writes nothing.
    std::string path = ask ? std::string() : FileName;
    if (path.empty()) {
        TSaveDialog dialog(this);
        dialog.Filter = "KPDRファイル(*.kpdr,*.KPDR)|*.kpdr;*.KPDR";
        dialog.DefaultExt = "KPDR";
        if (!dialog.Execute())
            return;
        path = dialog.FileName;
    }
    SaveSettings(path);
}

// A fresh snapshot of the widgets at each call. Registration and the chart each take their own,
// and they agree only while no input changes in between.
TIntakeEntry TFrmDataRegMain::Entry() const {
    TIntakeEntry e;
    e.PTime = FromQDateTime(DateTimePicker1->dateTime());
    e.Lot = CbxLOT->Text();
    for (size_t m = 0; m < IntakeMasters; ++m)
        e.Masters[m] = MasterBoxes[m]->Text();
    for (size_t d = 0; d < 10; ++d)
        e.Data[d] = DataEdits[d]->Text();
    for (size_t c = 0; c < 2; ++c)
        e.Cmt[c] = CmtEdits[c]->Text();
    return e;
}

// Mode 0 asks the chart for a rule check of the entry; any other mode adds the entry as data. Both
// fill the X and R/S boxes.
void TFrmDataRegMain::RunRuleCheck(int mode) {
    const std::optional<bool> key = ChartBatchKey(ChartSettingsPath(Settings.XmlFile, FileName), BatchKey);
    // Tests whether a value is present, not whether it is true: a key of false goes on. Without a
    // value the boxes keep their earlier contents.
    if (!key)
        return;
    // Remembered as the fallback for the next call, used when the chart file has no LotType.
    BatchKey = *key;
    FChart->NowTimeSet();
    const TIntakeEntry e = Entry();
    const std::string text = IntakeSubgroupText(Settings, e, BatchKey);
    int32_t x = 0, rs = 0;
    if (mode == 0)
        FChart->AddDataRuleCheck(TVarDate{e.PTime}, text, x, rs);
    else
        FChart->AddData(TVarDate{e.PTime}, text, x, rs);
    Edit1->SetText(std::to_string(x));
    Edit2->SetText(std::to_string(rs));
}

// Returns true only when the row was written; each failure has been shown by then. Connecting has
// its own try, so a failure there returns before there is anything to disconnect.
bool TFrmDataRegMain::RegisterData() {
    std::unique_ptr<TAbstractSQL> db;
    try {
        db = OpenSqlConnection(Settings.DSN, Settings.USER, Settings.PWD, RemotePort);
        if (!db || !db->Connected())
            throw ESQLerror(Settings.DSN.empty() ? std::string("データソース名を選択してください")
                                                 : "cannot connect to the data source " + Settings.DSN);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Title, MB_OK | MB_ICONERROR);
        return false;
    }
    bool done = false;
    try {
        // The callback lets the registration code raise warnings in this window's message style.
        // Clock() is passed apart from the time in the entry, which the user may have altered.
        RegisterIntakeEntry(*db, Settings, Entry(), Clock(),
                            [this](const std::string &t) { KvMessageBox(t, Title, MB_OK | MB_ICONWARNING); });
        // The success box appears for a connection that is not remote; a remote one finishes
        // without it and still counts as done.
        if (!IsRemoteConnection(*db))
            KvMessageBox("データ登録しました", Title, MB_OK | MB_ICONINFORMATION);
        done = true;
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Title, MB_OK | MB_ICONERROR);
    }
    // Reached after success and after a caught failure alike, because the catch above does not
    // return.
    db->DisConnect();
    return done;
}

void TFrmDataRegMain::Button2Click() {
    if (KvMessageBox("データ登録しますか？", Title, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The row goes in first: the chart's alarm outputs follow only a row that was written, and
    // the inputs stay for correction when it was refused.
    if (!RegisterData())
        return;
    // Reads the widgets again through Entry, so it has to run before ClearInputs.
    RunRuleCheck(1);
    ClearInputs();
    DateTimePicker1->setFocus();
}

// Grouping by the column yields each value once. The column name goes into the SQL text unchecked,
// so callers must pass fixed names, as they do with Data and LOT; the table name comes from the
// settings and is checked. A source that reports itself unconnected gives an empty list without a
// message.
std::vector<std::string> TFrmDataRegMain::ListDistinct(const std::string &column, const std::string &table) {
    std::vector<std::string> values;
    if (!IsPlainTableName(table))
        return values;
    try {
        std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(Settings.DSN, Settings.USER, Settings.PWD, RemotePort);
        if (!db || !db->Connected())
            return values;
        try {
            RunToolStatement(*db, "select " + column + " from " + table + " group by " + column, {});
            // FetchNext returns 0 for as long as it delivers a row. If it throws midway, the
            // values read so far are still returned.
            while (db->FetchNext() == 0)
                values.push_back(db->FieldString(0));
        } catch (const std::exception &e) {
            KvMessageBox(e.what(), Title, MB_OK | MB_ICONERROR);
        }
        // Placed after the inner catch so that the statement and the connection are closed even
        // when the query failed.
        db->Final();
        db->DisConnect();
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Title, MB_OK | MB_ICONERROR);
    }
    return values;
}

// The folder and port must be set before EditSettings opens the dialog. OK changes Settings in
// memory; the file follows only when the user saves.
void TFrmDataRegMain::Setting1Execute() {
    TFrmDBDesign dialog(this);
    dialog.ProgramFolder = FProgramFolder;
    dialog.RemotePort = RemotePort;
    if (dialog.EditSettings(Settings))
        ApplySettings();
}

void TFrmDataRegMain::closeEvent(QCloseEvent *event) {
    OpenFileHistories1->SaveHistories(HistoryName);
    QMainWindow::closeEvent(event);
}

// Accepts any drag that carries URLs, whatever the file type; LoadSettings decides after the drop
// whether the file can be used.
void TFrmDataRegMain::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFrmDataRegMain::dropEvent(QDropEvent *event) {
    // Only the first of several files is opened. For a URL that is not a local file toLocalFile
    // gives an empty path, which LoadSettings reports as not found.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty())
        LoadSettings(urls.first().toLocalFile().toStdString());
    event->acceptProposedAction();
}
