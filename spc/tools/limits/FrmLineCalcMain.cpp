/*
 * Edits a document of control-limit rows in a grid and has a chart compute and show their lines.
 * Data holds the document, while grid and period controls hold what the user typed: GridToRows and
 * ControlsToPeriod bring that into Data, RowsToGrid and PeriodToControls show Data again. Commands
 * that edit existing rows therefore call GridToRows first and RowsToGrid after the change. FChart
 * serves both the calculation of the whole table and the graph of one row, and DisplayedRow
 * records which row it shows. Menu, tool bar and button commands run through Guarded, which turns
 * exceptions into messages.
 */
#include "spc/tools/limits/FrmLineCalcMain.h"

#include "platform/system/CodePage.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/widgets/KeyCodes.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "sheet/file/exchange/WorkbookFile.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "spc/programs/frame/SpcVersion.h"
#include "spc/tools/common/SpcToolProgram.h"
#include "spc/tools/common/SpcToolRun.h"
#include "spc/tools/limits/FrmSQLSetDLG.h"
#include "spc/tools/limits/FrmSetting.h"
#include "spc/tools/limits/LineCalcDocument.h"
#include "spc/tools/limits/LineCalcRun.h"
#include "spc/tools/limits/LineTable.h"
#include "trend/monitor/AboutBox.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

const char *const Title = "KorSPCLineCalc";
const char *const SheetName = "KorSPCLineCalc";
const char *const DocumentKind = "a control-limit document";

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// The extension is lower-cased first, so "A.KPLC" passes as well.
bool IsKplc(const std::string &path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".kplc";
}

QDate ToQDate(TDateTime value) {
    TCalendarTime t = DecodeDateTime(value);
    return QDate(t.Year, t.Month, t.Day);
}

// Only the date goes through the editors: a value that passes ToQDate and comes back here has lost
// its time of day and stands at midnight.
TDateTime FromQDate(const QDate &date) {
    return EncodeDate(date.year(), date.month(), date.day());
}

// The fields of kinds 1 to 20 in the worksheet's column order.
std::string SheetField(const TColData1 &row, int kind) {
    // Enable is a single character kept apart from the fields that Field returns, so it is turned
    // into a text here.
    return kind == lckEnable ? std::string(1, row.Enable) : row.Field(kind);
}

} // namespace

// Sorts the arguments into option letters and a document. Later arguments add to the flags already
// set, while of several documents the last one stays. False comes only with a reason in problem.
bool ParseLineCalcArguments(const std::vector<std::string> &args, TLineCalcArguments &out, std::string &problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        std::error_code code;
        // A path can begin with '/' too, so an argument counts as options only without a second
        // '/' and when no such file exists: "/RC" asks for run and close, "/home/a.kplc" is a
        // document.
        const bool options =
            a.size() > 1 && a[0] == '/' && a.find('/', 1) == std::string::npos && !std::filesystem::exists(a, code);
        if (!options) {
            out.Document = a;
            continue;
        }
        // The letters may stand anywhere in the argument and only capitals count; other letters
        // are passed over.
        out.Run |= a.find('R') != std::string::npos;
        out.Tray |= a.find('I') != std::string::npos;
        out.Close |= a.find('C') != std::string::npos;
        if (a.find('X') != std::string::npos) {
            // X takes the next argument as the workbook whatever it looks like, and ++i keeps the
            // loop from reading it again as a document or option.
            if (i + 1 >= args.size()) {
                problem = "\"" + a + "\" needs the workbook after it";
                return false;
            }
            out.Import = true;
            out.Workbook = args[++i];
        }
    }
    return true;
}

// Builds history, actions, menus, panels, grid and chart in that order, because menus and tool bar
// look up finished actions by name. InitDocument comes last, since it fills nearly all of these.
TFrmLineCalcMain::TFrmLineCalcMain(std::string programFolder, QWidget *parent)
    : QMainWindow(parent), Clock([] { return Now(); }), FProgramFolder(std::move(programFolder)) {
    setObjectName("FrmLineCalcMain");
    setAcceptDrops(true);
    resize(800, 573);
    setMinimumSize(800, 175);
    OpenFileHistories1 = new TOpenFileHistories(this);
    OpenFileHistories1->MaxHistory = 10;
    OpenFileHistories1->SelfKeyName = Title;
    OpenFileHistories1->OnOpenFile = [this](QObject *, const std::string &path) { OpenRecent(path); };

    MakeAction("NewFile1", "新規作成(&N)", [this] { InitDocument(); })->setIconText("新規");
    MakeAction("FileOpen1", "ファイルを開く(&O)", [this] { FileOpen(); })->setIconText("開く");
    QAction *save = MakeAction("FileSave1", "上書き保存(&S)", [this] { FileSave(); });
    save->setIconText("保存");
    save->setShortcut(QKeySequence("Ctrl+S"));
    MakeAction("FileSaveAs1", "名前をつけて保存(&A)", [this] { FileSaveAs(); });
    MakeAction("E1", "終了(&E)", [this] { close(); });
    // The action flips the flag in Data and SetGraphLayout then sets panel and check mark from it,
    // so the mark follows the flag and not the click.
    QAction *graph = MakeAction("ActDispGraph", "グラフ表示(&G)", [this] {
        Data.GraphShown = !Data.GraphShown;
        SetGraphLayout(Data.GraphShown);
    });
    graph->setIconText("グラフ");
    MakeAction("Setting1", "設定(&D)", [this] { Settings(); })->setIconText("設定");
    MakeAction("ActToExcel", "ToExcel", [this] {
        TSaveDialog dialog(this);
        dialog.Filter = "Excel|*.xlsx;*.xls";
        dialog.DefaultExt = "xlsx";
        if (dialog.Execute())
            ExportToSpreadsheet(dialog.FileName);
    })->setIconText("Excelに貼り付け");
    // The actions below copy this lambda, since the local variable is gone once the constructor
    // returns.
    auto import = [this](bool enabledOnly) {
        TOpenDialog dialog(this);
        dialog.Filter = "Excel|*.xlsx;*.xls|All Files|*.*";
        if (dialog.Execute())
            ImportFromSpreadsheet(dialog.FileName, enabledOnly);
    };
    MakeAction("ActFromExcel", "FromExcel", [import] { import(false); })->setIconText("Excelから読み込み");
    MakeAction("ActFromExcelf", "FilterFromExcel", [import] {
        import(true);
    })->setIconText("フィルタしてExcelから読み込み");
    MakeAction("V1", "バージョン情報(&V)", [this] {
        TAboutBox about(this, Title, ReadFileVersion().Text);
        about.SetCaption("バージョン情報");
        about.ShowModal();
    });

    QMenu *file = menuBar()->addMenu("ファイル(&F)");
    for (const char *name : {"NewFile1", "FileOpen1", "FileSave1", "FileSaveAs1"})
        file->addAction(Action(name));
    QMenu *recent = file->addMenu("最近使ったファイル(&R)");
    recent->setObjectName("RecentFiles");
    OpenFileHistories1->SetSubFileItem(recent);
    file->addSeparator();
    file->addAction(Action("E1"));
    menuBar()->addMenu("表示(&V)")->addAction(graph);
    QMenu *tools = menuBar()->addMenu("ツール(&T)");
    for (const char *name : {"Setting1", "ActToExcel", "ActFromExcel", "ActFromExcelf"})
        tools->addAction(Action(name));
    menuBar()->addMenu("ヘルプ(&H)")->addAction(Action("V1"));

    ToolBar1 = new QToolBar("ToolBar1", this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *name : {"NewFile1", "FileOpen1", "FileSave1", "Setting1", "ActToExcel", "ActFromExcel",
                             "ActFromExcelf", "ActDispGraph"})
        ToolBar1->addAction(Action(name));
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    auto *central = new QWidget(this);
    central->setObjectName("PanelMain");
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 0);
    ButtonPanel = new QWidget(central);
    ButtonPanel->setObjectName("PanelButtons");
    auto *row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *period = new TGroupBox(ButtonPanel, "GroupPeriod", "期間指定");
    auto *periodRows = new QVBoxLayout(period);
    auto *line1 = new QHBoxLayout;
    RdPeriod = new TRadioButton(period, "RdPeriod", "期間指定");
    SpEdDays = new TSpinEdit(period, "SpEdDays", 1, 65535);
    SpEdDays->setMinimumWidth(70);
    line1->addWidget(RdPeriod);
    line1->addWidget(SpEdDays);
    line1->addWidget(new TLabel(period, "LblDays", "日前から今日まで"));
    line1->addStretch();
    auto *line2 = new QHBoxLayout;
    RdDate = new TRadioButton(period, "RdDate", "日付指定");
    DateFrom = new QDateEdit(period);
    DateFrom->setObjectName("DateFrom");
    DateFrom->setDisplayFormat("yyyy/MM/dd");
    DateFrom->setCalendarPopup(true);
    DateTo = new QDateEdit(period);
    DateTo->setObjectName("DateTo");
    DateTo->setDisplayFormat("yyyy/MM/dd");
    DateTo->setCalendarPopup(true);
    line2->addWidget(RdDate);
    line2->addWidget(DateFrom);
    line2->addWidget(new TLabel(period, "LblDash", "-"));
    line2->addWidget(DateTo);
    line2->addStretch();
    periodRows->addLayout(line1);
    periodRows->addLayout(line2);
    RdPeriod->SetChecked(true);
    row->addWidget(period);
    // Makes one button of the row. A click runs its command through Guarded, as the menu actions
    // do, and an empty hint leaves the button without a tooltip.
    auto button = [this, row](const char *name, const char *caption, const char *hint, std::function<void()> run) {
        auto *b = new TButton(ButtonPanel, name, caption);
        if (*hint)
            b->setToolTip(hint);
        b->setMinimumHeight(40);
        b->OnClick = [this, run = std::move(run)] { Guarded(run); };
        row->addWidget(b);
        return b;
    };
    button("BtnALLSelect", "全選択", "", [this] { SelectAll(true); });
    button("BtnALLCancel", "全解除", "", [this] { SelectAll(false); });
    button("BtnCalcLine", "管理値計算", "有効チェック項目をすべて計算します", [this] { BtnCalcLineClick(); });
    button("BtnGetLine", "管理値取得", "", [this] { BtnGetLineClick(); });
    BtnWriteDB =
        button("BtnWriteDB", "DB書込", "有効チェックが入っているものをDBに書き込みます", [this] { BtnWriteDBClick(); });
    row->addStretch();
    column->addWidget(ButtonPanel);

    FSplitter = new QSplitter(Qt::Vertical, central);
    FSplitter->setObjectName("Splitter1");
    MOStringGrid1 = new TMOStringGrid(FSplitter, "MOStringGrid1");
    MOStringGrid1->SetGridStyle(mgsStriped);
    MOStringGrid1->SetStripeColor(static_cast<TColor>(0xF8EEE4));
    MOStringGrid1->SetDefaultRowHeight(25);
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goEditing | goColSizing);
    MOStringGrid1->OnEditButtonClick = [this](QObject *, int col, int r, std::string &) {
        Guarded([&] { EditButtonClick(col, r); });
    };
    MOStringGrid1->fOnGetTextEvent = [this](QObject *, int col, int r, std::string &text) { CellText(col, r, text); };
    // Marks a computed value that is not a number in red; row 0 holds the captions and is left
    // alone.
    MOStringGrid1->fDoTextColor = [this](QObject *, int col, int r, TColor &text, TColor &) {
        if (r > 0 && MOStringGrid1->Cells(col, r) == "NAN")
            text = clRed;
    };
    // Lets the arrow keys grow and shrink the table. Down on the last row adds a row if column 2
    // is filled; Up on the last row removes it if the cells from column 3 on are empty, whatever
    // columns 1 and 2 hold. Two rows, the caption row and one data row, always stay.
    MOStringGrid1->fDoKeyDown = [this](std::uint16_t &key, TShiftState, bool &done) {
        TMOStringGrid &g = *MOStringGrid1;
        const int last = g.RowCount() - 1;
        if (key == VK_DOWN && g.Row() == last && !g.Cells(2, last).empty()) {
            g.SetRowCount(g.RowCount() + 1);
            done = false;
        } else if (key == VK_UP && g.RowCount() > 2) {
            bool empty = true;
            for (int c = 3; c < g.ColCount(); ++c)
                empty = empty && g.Cells(c, last).empty();
            if (empty && g.Row() == last)
                g.SetRowCount(g.RowCount() - 1);
        }
    };
    ChartPanel = new QWidget(FSplitter);
    ChartPanel->setObjectName("PanelChart");
    auto *chartLayout = new QVBoxLayout(ChartPanel);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    FChart = MakeAuto<TKSPCCChartX>();
    QWidget *chart = FChart->PlaceWidget(ChartPanel);
    chartLayout->addWidget(chart);
    // Adding the grid first puts it above the chart, and SetGraphLayout relies on that order for
    // its sizes.
    FSplitter->addWidget(MOStringGrid1);
    FSplitter->addWidget(ChartPanel);
    // The stretch of 1 gives the spare height to the splitter, so the button row keeps its own.
    column->addWidget(FSplitter, 1);
    setCentralWidget(central);

    StatusPanel = new QLabel(this);
    StatusPanel->setObjectName("StatusPanel1");
    StatusPanel->setMinimumWidth(50);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->addWidget(StatusPanel);
    CoolTrayIcon1 = new QSystemTrayIcon(this);
    CoolTrayIcon1->setToolTip(Title);
    // Brings the window back on whatever kind of click the icon reports, since the reason is not
    // looked at.
    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });
    // Needs the period controls, the grid, the chart panel and the graph action, so it cannot move
    // further up.
    InitDocument();
}

// Saves the recent list for a window that is destroyed without having been closed; closeEvent sets
// the flag. The list object is a child of the window and still exists in this body.
TFrmLineCalcMain::~TFrmLineCalcMain() {
    if (!FHistoriesSaved)
        OpenFileHistories1->SaveHistories(Title);
}

// Gives null for an unknown name. The menu and tool bar loops pass the result on untested, so
// their names have to match those given to MakeAction.
QAction *TFrmLineCalcMain::Action(const std::string &name) const {
    auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

QAction *TFrmLineCalcMain::MakeAction(const std::string &name, const std::string &caption, std::function<void()> run) {
    auto *action = new QAction(Q(caption), this);
    action->setObjectName(Q(name));
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { Guarded(run); });
    FActions[name] = action;
    return action;
}

// The one place where a command's exception ends: std::exception is shown and the window goes on.
// Commands can therefore throw halfway, and must order their steps so that what was done before
// still fits together.
void TFrmLineCalcMain::Guarded(const std::function<void()> &command) {
    try {
        command();
    } catch (const std::exception &e) {
        ShowError(e.what());
    }
}

// The problem is reported only after the message box has been closed.
void TFrmLineCalcMain::ShowError(const std::string &text) {
    KvMessageBox(text, Title, MB_OK | MB_ICONERROR);
    ReportProblem(text);
}

void TFrmLineCalcMain::SetCaption() {
    setWindowTitle(Q(FileName.empty() ? std::string(Title) : std::string(Title) + " - " + FileName));
}

// Type 1 selects the date range; other values fall back to the number of days.
void TFrmLineCalcMain::PeriodToControls() {
    (Data.PeriodType == 1 ? RdDate : RdPeriod)->SetChecked(true);
    SpEdDays->SetValue(Data.PeriodDay);
    DateFrom->setDate(ToQDate(Data.PeriodFrom));
    DateTo->setDate(ToQDate(Data.PeriodTo));
}

void TFrmLineCalcMain::ControlsToPeriod() {
    Data.PeriodType = RdDate->Checked() ? 1 : 0;
    Data.PeriodDay = SpEdDays->Value();
    Data.PeriodFrom = FromQDate(DateFrom->date());
    Data.PeriodTo = FromQDate(DateTo->date());
}

// Reads the controls and not Data, so a calculation uses the period on the screen even when it has
// not been saved. The clock is asked at each call, so a period in days moves along with the
// current date.
TLinePeriod TFrmLineCalcMain::Period() const {
    return CalculationPeriod(RdDate->Checked() ? 1 : 0, SpEdDays->Value(), FromQDate(DateFrom->date()),
                             FromQDate(DateTo->date()), Clock());
}

// Starts an empty document. LoadSettingsFile calls this too and then puts the data it has read
// over the defaults set here.
void TFrmLineCalcMain::InitDocument() {
    FileName.clear();
    SetCaption();
    OpenFileHistories1->GetHistories(Title);
    OpenFileHistories1->UpDate();
    // Row 0 is the caption row, so 0 stands for no row shown in the chart.
    DisplayedRow = 0;
    const int decimals = Data.DecPlace;
    Data = TDataObject();
    // The number of decimals is carried over from the previous document, while the other settings
    // return to their defaults.
    Data.DecPlace = decimals;
    SetGraphLayout(false);
    const TDateTime now = Clock();
    // Date values count in days, so the default range runs from yesterday to today.
    Data.PeriodFrom = now - 1;
    Data.PeriodTo = now;
    PeriodToControls();
    // Index 0 of Rows pairs with the caption row of the grid, so a count of 5 gives four empty
    // data rows, 1 to 4.
    Data.Rows.SetCount(5);
    RowsToGrid();
}

// Turns a grid column, counted from 1, into its definition by counting visible ones. With the
// second of three hidden, grid column 2 is the third definition. Column 0 and columns past the
// last visible one give null.
const TColDef *TFrmLineCalcMain::VisibleColumn(int col) const {
    int seen = 0;
    for (const TColDef &c : Data.Cols)
        if (c.Visible != '0' && ++seen == col)
            return &c;
    return nullptr;
}

void TFrmLineCalcMain::CellText(int col, int row, std::string &text) const {
    // Line columns show the chosen decimals; a text that is no number shows as it stands.
    const TColDef *def = VisibleColumn(col);
    // Leaves alone the caption row, columns outside the line kinds, empty cells and "NAN". With
    // DecPlace at 0 or below, no rounding takes place at all.
    if (row < 1 || Data.DecPlace <= 0 || !def || def->Kind < lckXUCL || def->Kind > lckRSCL || text.empty() ||
        text == "NAN")
        return;
    double value = 0;
    if (!TryLineNumber(text, value))
        return;
    char buffer[400];
    // With DecPlace 2 the text "1.23456" becomes "1.23". A double has at most 309 digits before
    // the point, and snprintf cuts a longer text at the buffer's end.
    std::snprintf(buffer, sizeof buffer, "%.*f", Data.DecPlace, value);
    text = buffer;
}

// Rebuilds the grid from Data. Cell edits not yet taken over by GridToRows are overwritten here.
void TFrmLineCalcMain::RowsToGrid() {
    TMOStringGrid &g = *MOStringGrid1;
    g.HideEditor();
    int visible = 0;
    for (const TColDef &c : Data.Cols)
        visible += c.Visible != '0';
    // The extra column is the narrow fixed one at the left, which carries no field.
    g.SetColCount(visible + 1);
    // At least the caption row and one data row are shown, even for an empty document; the check
    // against Data.Rows.Count() below fills rows without data with empty text.
    g.SetRowCount(std::max(Data.Rows.Count(), 2));
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetColWidths(0, 12);
    TMOGridColumns &columns = *g.GridColumns();
    for (int col = 1; col <= visible; ++col) {
        const TColDef &def = *VisibleColumn(col);
        // The style decides how a cell is edited: a check box for the enable mark, an ellipsis for
        // the SQL dialog, a button for the graph. The latter two arrive in EditButtonClick.
        columns[col]->SetButtonStyle(def.Kind == lckEnable  ? cbsCheckBox
                                     : def.Kind == lckSql   ? cbsEllipsis
                                     : def.Kind == lckGraph ? cbsButton
                                                            : cbsSimple);
        columns[col]->SetCaption(def.Caption);
        g.SetCells(col, 0, def.Caption);
        g.SetColWidths(col, def.Width);
        for (int r = 1; r < g.RowCount(); ++r) {
            std::string text;
            if (r < Data.Rows.Count())
                text = def.Kind == lckEnable  ? std::string(1, Data.Rows.Items(r).Enable)
                       : def.Kind == lckGraph ? std::string()
                                              : Data.Rows.Items(r).Field(def.Kind);
            g.SetCells(col, r, text);
        }
    }
    g.Invalidate();
}

// Takes the grid back into Data. Only visible columns are read, so fields of hidden columns are
// not written here. The columns must still be those of the last RowsToGrid, as they are matched by
// position.
void TFrmLineCalcMain::GridToRows() {
    TMOStringGrid &g = *MOStringGrid1;
    g.HideEditor();
    Data.Rows.SetCount(g.RowCount());
    for (int col = 1; col < g.ColCount(); ++col) {
        const TColDef *def = VisibleColumn(col);
        if (!def || def->Kind == lckGraph)
            continue;
        for (int r = 1; r < Data.Rows.Count(); ++r) {
            TColData1 &row = Data.Rows.Items(r);
            // Only "1" enables a row; an empty cell, as in a newly added row, gives '0'.
            if (def->Kind == lckEnable)
                row.Enable = g.Cells(col, r) == "1" ? '1' : '0';
            else
                row.SetField(def->Kind, g.Cells(col, r));
        }
    }
}

// Changes only the view. Data.GraphShown is left as it is, so callers that mean to change the
// state set it themselves.
void TFrmLineCalcMain::SetGraphLayout(bool show) {
    ChartPanel->setVisible(show);
    // The grid gets 90 pixels and the chart the rest, but at least 200: a height of 500 gives 410,
    // a height of 250 gives 200 instead of 160.
    if (show)
        FSplitter->setSizes({90, std::max(FSplitter->height() - 90, 200)});
    if (QAction *graph = Action("ActDispGraph")) {
        graph->setCheckable(true);
        graph->setChecked(show);
    }
}

// Opens a document in two stages: it is first read into a local object, and the window changes
// only when that has worked. A missing file is dropped from the recent list, a damaged one stays
// in it.
bool TFrmLineCalcMain::LoadSettingsFile(const std::string &path) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        KvMessageBox(std::string("ファイルが見つかりませんでした") + "\r\n" + path, Title, MB_OK | MB_ICONERROR);
        ReportProblem(DocumentOpenError(path, DocumentKind, "no such file"));
        ForgetRecentFile(*OpenFileHistories1, path, Title);
        return false;
    }
    TDataObject read;
    try {
        // Takes along the current number of decimals, which the reader gets as its second
        // argument.
        read = ReadLineCalcDocument(path, Data.DecPlace);
    } catch (const std::exception &e) {
        // A damaged file leaves the open document as it was.
        const std::string message = DocumentOpenError(path, DocumentKind, e.what());
        KvMessageBox(message, Title, MB_OK | MB_ICONERROR);
        ReportProblem(message);
        return false;
    }
    // Has to come before the two assignments below, because it clears both Data and FileName.
    InitDocument();
    Data = std::move(read);
    FileName = path;
    RowsToGrid();
    OpenFileHistories1->AddHistory(path);
    OpenFileHistories1->UpDate();
    OpenFileHistories1->SaveHistories(Title);
    PeriodToControls();
    SetCaption();
    // The chart computes the lines with what its settings say: without them it would go on with
    // its defaults unsaid.
    if (const std::string why = ChartSettingsProblem(ChartSettingsPath(Data.XmlFile, FileName)); !why.empty())
        ReportProblem(why);
    return true;
}

// Takes period and cells from the screen before writing. If the write throws, the recent list
// stays as it was and the caller does not get to set FileName or caption.
void TFrmLineCalcMain::SaveSettingsFile(const std::string &path) {
    ControlsToPeriod();
    GridToRows();
    WriteLineCalcDocument(Data, path);
    OpenFileHistories1->AddHistory(path);
    OpenFileHistories1->UpDate();
    OpenFileHistories1->SaveHistories(Title);
}

// Goes through OpenRecent, so the "All Files" filter does not get round the extension test there.
void TFrmLineCalcMain::FileOpen() {
    TOpenDialog dialog(this);
    dialog.Filter = "KPLC|*.kplc;*.KPLC|All Files|*.*";
    dialog.DefaultExt = "KPLC";
    if (dialog.Execute())
        OpenRecent(dialog.FileName);
}

void TFrmLineCalcMain::OpenRecent(const std::string &path) {
    // Only a .kplc file is read; anything else is refused without touching the current path,
    // so that a later save cannot overwrite it.
    if (!IsKplc(path)) {
        const std::string message = DocumentOpenError(path, DocumentKind, "not a .kplc file");
        KvMessageBox(message, Title, MB_OK | MB_ICONERROR);
        ReportProblem(message);
        return;
    }
    LoadSettingsFile(path);
}

void TFrmLineCalcMain::FileSave() {
    if (FileName.empty()) {
        FileSaveAs();
        return;
    }
    // SaveSettingsFile throws on a failed write, and Guarded then shows the reason; the caption is
    // not touched in that case.
    SaveSettingsFile(FileName);
    SetCaption();
}

void TFrmLineCalcMain::FileSaveAs() {
    TSaveDialog dialog(this);
    dialog.Filter = "KPLC|*.kplc;*.KPLC";
    dialog.DefaultExt = "KPLC";
    if (!dialog.Execute())
        return;
    SaveSettingsFile(dialog.FileName);
    // Set only after the file has been written, so that after a failed save the next one still
    // goes to the old path.
    FileName = dialog.FileName;
    SetCaption();
}

void TFrmLineCalcMain::Settings() {
    // Takes over the typed cells first, since RowsToGrid below rebuilds the grid and would lose
    // them.
    GridToRows();
    TFrmSetting dialog(this);
    dialog.ProgramFolder = FProgramFolder;
    dialog.EditSettings(Data);
    RowsToGrid();
}

// Marks or clears the data rows from index 1 on, the empty ones included. The round trip through
// Data keeps other edits in the grid.
void TFrmLineCalcMain::SelectAll(bool on) {
    GridToRows();
    for (int r = 1; r < Data.Rows.Count(); ++r)
        Data.Rows.Items(r).Enable = on ? '1' : '0';
    RowsToGrid();
}

// Computes the lines for the whole table and shows the results. The chart works through other rows
// meanwhile, so its view is closed afterwards.
void TFrmLineCalcMain::BtnCalcLineClick() {
    GridToRows();
    std::vector<QWidget *> locked{ButtonPanel, ToolBar1, menuBar()};
    // The calculation processes events through site.Pump, so without this lock a click could start
    // another command in the middle of it.
    for (QWidget *w : locked)
        w->setEnabled(false);
    // Unlocks in the destructor, so the controls come back when the calculation throws too. It
    // refers to locked, which has to be declared before it.
    struct TUnlock {
        std::vector<QWidget *> &Widgets;
        ~TUnlock() {
            for (QWidget *w : Widgets)
                w->setEnabled(true);
        }
    } unlock{locked};
    TLineCalcSite site;
    site.Status = [this](const std::string &text) { StatusPanel->setText(Q(text)); };
    site.Error = [this](const std::string &text) { ShowError(text); };
    site.Pump = [] { QApplication::processEvents(); };
    CalculateAllRows(*FChart, Data, Period(), site, FileName);
    RowsToGrid();
    Data.GraphShown = false;
    // The chart no longer belongs to a row the user chose, so taking lines from it is off until a
    // graph is opened again.
    DisplayedRow = 0;
    SetGraphLayout(false);
}

// Copies the lines from the chart into the row ShowRowGraph opened last; without such a row
// nothing happens.
void TFrmLineCalcMain::BtnGetLineClick() {
    if (DisplayedRow <= 0)
        return;
    GridToRows();
    // GridToRows may have shortened the table, as after a row was removed with the Up key, so the
    // remembered row is tested again.
    if (DisplayedRow >= Data.Rows.Count())
        return;
    TakeComputedLines(*FChart, Data.Rows.Items(DisplayedRow));
    RowsToGrid();
}

// Checks the table name before connecting, deletes old rows and then writes the new ones. True
// means that at least one row was enabled and that as many were written.
bool TFrmLineCalcMain::WriteRowsToDatabase() {
    GridToRows();
    if (std::string problem = LineTableNameProblem(Data.DB.TABLE); !problem.empty()) {
        ShowError(problem);
        return false;
    }
    TLineDataSource source;
    if (!source.ConnectDataSource(Data.DB.DSN, Data.DB.USER, Data.DB.PWD))
        return false;
    // The writer gets two ways to speak: errors are shown and reported through ShowError, while
    // warnings only appear in a box.
    TLineTableWriter writer(
        source.Db(), Data.DB.TABLE, [this](const std::string &t) { ShowError(t); },
        [this](const std::string &t) { KvMessageBox(t, Title, MB_OK | MB_ICONWARNING); }, Clock);
    writer.DeleteOldRows(Data.DB.DATAPERIOD);
    int enabled = 0;
    for (int r = 1; r < Data.Rows.Count(); ++r)
        enabled += Data.Rows.Items(r).Enable == '1';
    // With three enabled rows and two written the result is false, and with none enabled it is
    // false as well, so the success message does not appear for an empty run.
    const int written = writer.WriteRows(Data.Rows);
    source.DisconnectDataSource();
    // Success only when every enabled row went in; the refused ones were reported.
    return written > 0 && written == enabled;
}

void TFrmLineCalcMain::BtnWriteDBClick() {
    BtnWriteDB->setEnabled(false);
    // Enables the button again on leaving, also when the write throws on its way to Guarded.
    struct TEnable {
        TButton *Button;
        ~TEnable() { Button->setEnabled(true); }
    } enable{BtnWriteDB};
    if (WriteRowsToDatabase())
        KvMessageBox("データ登録が成功しました", Title, MB_OK | MB_ICONINFORMATION);
}

// Serves the SQL ellipsis and the graph button. The grid reports only a position, so the kind of
// column is found by its caption, ignoring case; if two columns share a caption, the later one in
// Data.Cols decides.
void TFrmLineCalcMain::EditButtonClick(int col, int row) {
    GridToRows();
    const std::string caption = MOStringGrid1->Cells(col, 0);
    int kind = 0;
    for (const TColDef &c : Data.Cols)
        if (QString::compare(Q(c.Caption), Q(caption), Qt::CaseInsensitive) == 0)
            kind = c.Kind;
    if (kind == lckSql) {
        TFrmSQLSetDLG dialog(this);
        dialog.PrepareDialog(Data.DB.DSN, Data.DB.USER, Data.DB.PWD);
        dialog.SQL = MOStringGrid1->Cells(col, row);
        // Only OK writes the statement back; cancelling leaves cell and row as they were.
        if (dialog.ShowModal() == mrOk) {
            MOStringGrid1->SetCells(col, row, dialog.SQL);
            GridToRows();
        }
    } else if (kind == lckGraph) {
        ShowRowGraph(row);
    }
}

// Loads one row into the chart and opens the chart panel. DisplayedRow is set first, because
// BtnGetLineClick uses it to know where the lines go.
void TFrmLineCalcMain::ShowRowGraph(int row) {
    GridToRows();
    if (row < 1 || row >= Data.Rows.Count())
        return;
    DisplayedRow = row;
    TColData1 &r = Data.Rows.Items(row);
    TLineCalcSite site;
    site.Error = [this](const std::string &text) { ShowError(text); };
    try {
        // The settings file comes first, so that the document's calculation type and the row's
        // name are what the chart ends up with. A relative name is taken from the document's
        // folder.
        FChart->LoadParam(ChartSettingsPath(Data.XmlFile, FileName));
        FChart->PutCalcType(Data.CalcType);
        FChart->TitleName(r.NAME);
        LoadRowData(*FChart, r, Period(), site);
        ReadControlLines(*FChart, r);
    } catch (const std::exception &e) {
        // Errors are caught here and not left to Guarded, so the grid is refreshed and the panel
        // opens even when loading failed.
        site.Error(e.what());
    }
    RowsToGrid();
    Data.GraphShown = true;
    SetGraphLayout(true);
}

// Writes the fields of kinds 1 to 20 in fixed order, hidden columns included and under the default
// captions, so that ImportFromSpreadsheet can go by position.
bool TFrmLineCalcMain::ExportToSpreadsheet(const std::string &path) {
    GridToRows();
    TCellBlock block;
    TCellRow head;
    for (int kind = 1; kind <= 20; ++kind)
        head.push_back(TCell(DefaultColumnCaption(kind)));
    block.push_back(head);
    for (int r = 1; r < Data.Rows.Count(); ++r) {
        TCellRow cells;
        for (int kind = 1; kind <= 20; ++kind)
            cells.push_back(TCell(SheetField(Data.Rows.Items(r), kind)));
        block.push_back(cells);
    }
    // A damaged workbook can load and still fail on its sheet names or cells.
    try {
        TWorkbookFile book;
        std::error_code code;
        // An existing workbook is loaded first, so its other sheets are kept when it is saved
        // under the same name.
        if (std::filesystem::exists(path, code))
            book.LoadFromFile(path);
        int sheet = book.FindSheet(SheetName);
        if (sheet < 0)
            sheet = book.AddSheet(SheetName);
        // The captions go to sheet row 1, so data row 1 lands in sheet row 2.
        book.SetBlock(sheet, 1, 1, block);
        book.SaveToFile(path);
    } catch (const EWorkbookFileError &e) {
        ShowError(e.what());
        return false;
    } catch (const std::exception &e) {
        ShowError(path + ": " + e.what());
        return false;
    }
    return true;
}

// Replaces the rows with those of the worksheet, reading columns by position. Rows in the document
// are untouched until the block has been read, so a missing file, sheet or cell error leaves them
// in place.
bool TFrmLineCalcMain::ImportFromSpreadsheet(const std::string &path, bool enabledOnly) {
    TWorkbookFile book;
    std::string error;
    if (!TWorkbookFile::TryLoadFromFile(path, book, error)) {
        ShowError("Not Found " + path + "\r\n" + error);
        return false;
    }
    // Counts the used sheet rows with the caption row. Captions and three data rows give 4, so the
    // block starts at row 2 and is 3 rows high.
    int n = 0;
    TCellBlock block;
    try {
        const int sheet = book.FindSheet(SheetName);
        if (sheet < 0) {
            ShowError(path + ": no worksheet \"" + SheetName + "\"");
            return false;
        }
        // The current region around A1: rows down to the first empty first-and-second cell.
        while (n < 100000 &&
               (!book.Cell(sheet, n + 1, 1).AsText().empty() || !book.Cell(sheet, n + 1, 2).AsText().empty()))
            ++n;
        if (n > 1)
            block = book.Block(sheet, 2, 1, n - 1, 20);
    } catch (const std::exception &e) {
        ShowError(path + ": " + e.what());
        return false;
    }
    Data.Rows.Clear();
    if (n > 1) {
        // Makes room for index 0 and n - 1 data rows, the most the loop can fill; the unused end
        // is cut off below.
        Data.Rows.SetCount(n);
        int filled = 0;
        for (const TCellRow &cells : block) {
            // A row of the block may be shorter than 20 cells; what is not there reads as empty
            // text.
            auto text = [&cells](size_t c) { return c < cells.size() ? cells[c].AsText() : std::string(); };
            // The filter leaves out only rows whose first cell is exactly "0"; the kept rows close
            // up, because filled moves on only for them.
            if (enabledOnly && text(0) == "0")
                continue;
            TColData1 &row = Data.Rows.Items(++filled);
            row = TColData1();
            const std::string enable = text(0);
            row.Enable = enable.empty() ? '0' : enable[0];
            // Cells count from 0 and kinds from 1, so kind 2 is read from cell 1.
            for (int kind = 2; kind <= 20; ++kind)
                row.SetField(kind, text(static_cast<size_t>(kind - 1)));
        }
        // With three rows read and one filtered out, filled is 2 and the count 3. The minimum of 2
        // keeps one empty row to type into.
        Data.Rows.SetCount(std::max(filled + 1, 2));
    } else {
        Data.Rows.SetCount(2);
    }
    RowsToGrid();
    return true;
}

// Hides the window without closing it; activating the icon shows it again.
void TFrmLineCalcMain::ShowInTray() {
    hide();
    CoolTrayIcon1->show();
}

void TFrmLineCalcMain::closeEvent(QCloseEvent *event) {
    OpenFileHistories1->SaveHistories(Title);
    // Tells the destructor that the list has been stored, so it is not saved a second time.
    FHistoriesSaved = true;
    QMainWindow::closeEvent(event);
}

void TFrmLineCalcMain::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFrmLineCalcMain::dropEvent(QDropEvent *event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    // Only the first of several dropped files is opened, with its path limited to 255.
    LoadSettingsFile(Utf8Prefix(urls.first().toLocalFile().toStdString(), 255));
    event->acceptProposedAction();
}
