/*
 * Builds the record editor's window and carries records between fEdit and the grid. DoEdit
 * prepares the form for a setting. A search loads records into fEdit, and ShowData then copies
 * them to the grid and opens edit mode. Edits live only in the grid's cells until TakeGrid hands
 * them to fEdit for SaveData, so redrawing from fEdit.fslData discards them. The same loaded rows
 * are what the cell painting compares against to find changes. SetSearchMode switches between
 * choosing a table and date and editing their records.
 */
#include "reporthelpers/recordeditor/FormMain.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTimeLabel.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Align.h"
#include "platform/ui/Application.h"
#include "shared/remote/security/KvGuard.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QFontMetrics>

#include <unistd.h>

#include <algorithm>

namespace recordeditor {

namespace {

// Indexed by SecDlgType, 0 to 4; DoEdit maps a value outside that range to 0 before it indexes.
const char *const DialogStyleNames[5] = {"ダイアログなし", "認証ダイアログ", "切替ダイアログ", "認証", "ユーザ切替"};

std::string HostName() {
    // The buffer is zeroed and its last byte withheld from gethostname, so the text stays
    // terminated even if a long name is cut off.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return {};
    return host;
}

} // namespace

void EditorError(const std::string &text) {
    KvMessageBox(text, "Error", MB_OK | MB_ICONERROR);
}

// True only for an explicit Yes; yesDefault merely decides which button is preselected.
bool EditorConfirm(const std::string &text, bool warning, bool yesDefault) {
    return KvMessageBox(text, warning ? "Warning" : "Confirm",
                        MB_YESNO | (warning ? MB_ICONWARNING : MB_ICONQUESTION) |
                            (yesDefault ? MB_DEFBUTTON1 : MB_DEFBUTTON2)) == IDYES;
}

TFormMain::TFormMain(QWidget *owner) : TForm(owner) {
    setObjectName("FormMain");
    SetClientSize(796, 605);
    Position = poScreenCenter;
    TFont tahoma;
    tahoma.Name = "Tahoma";
    tahoma.SetSize(8);
    ApplyFont(this, tahoma);

    pnlSearch = new TPanel(this, "pnlSearch");
    pnlSearch->setFixedHeight(54);
    SetAlign(pnlSearch, alTop);
    cmbTable = new TComboBox(pnlSearch, "cmbTable");
    cmbTable->setGeometry(12, 15, 220, 24);
    DateTimePickerTarget = new QDateEdit(pnlSearch);
    DateTimePickerTarget->setObjectName("DateTimePickerTarget");
    DateTimePickerTarget->setGeometry(244, 15, 120, 24);
    btnSearch = new TButton(pnlSearch, "btnSearch", "検索");
    btnSearch->setGeometry(376, 12, 90, 30);
    btnClose = new TButton(pnlSearch, "btnClose", "閉じる");
    btnClose->setGeometry(476, 12, 90, 30);

    pnlSave = new TPanel(this, "pnlSave");
    pnlSave->setFixedHeight(45);
    SetAlign(pnlSave, alBottom);
    btnReset = new TButton(pnlSave, "btnReset", "リセット");
    btnToExcel = new TButton(pnlSave, "btnToExcel", "ToExcel");
    btnFromExcel = new TButton(pnlSave, "btnFromExcel", "FromExcel");
    btnAggrgate = new TButton(pnlSave, "btnAggrgate", "集計実行");
    btnAggrgateAll = new TButton(pnlSave, "btnAggrgateAll", "一括集計実行");
    btnRepAst = new TButton(pnlSave, "btnRepAst", "帳票出力");
    btnSave = new TButton(pnlSave, "btnSave", "保存");
    btnCancel = new TButton(pnlSave, "btnCancel", "取消");
    btnCancel->resize(88, 30);
    LayoutSaveButtons();
    pnlSave->hide();

    MOStringGridData = new TMOStringGrid(this, "MOStringGridData");
    SetAlign(MOStringGridData, alClient);
    MOStringGridData->SetGridStyle(mgsStriped);
    MOStringGridData->SetOptions(MOStringGridData->Options() | goColSizing);
    // The handler paints only what differs from the grid's normal look: the time column and
    // changed cells.
    MOStringGridData->OnDrawCell = [this](QObject *, int col, int row, TRect rect, TGridDrawState) {
        MOStringGridDataDrawCell(col, row, rect);
    };

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnAggrgate, &QPushButton::clicked, this, [this] { btnAggrgateClick(); });
    connect(btnAggrgateAll, &QPushButton::clicked, this, [this] { btnAggrgateAllClick(); });
    connect(btnRepAst, &QPushButton::clicked, this, [this] { btnRepAstClick(); });
    connect(btnToExcel, &QPushButton::clicked, this, [this] { btnToExcelClick(); });
    connect(btnFromExcel, &QPushButton::clicked, this, [this] { btnFromExcelClick(); });

    // fEdit reports through these callbacks and so needs no window of its own. Its questions come
    // up as plain confirmations with No preselected.
    fEdit.OnError = [](const std::string &text) { EditorError(text); };
    fEdit.OnConfirm = [](const std::string &text) { return EditorConfirm(text, false, false); };
    fEdit.OnWarning = [](const std::string &text) { KvMessageBox(text, "Warning", MB_OK | MB_ICONWARNING); };
    ResetGrid();
}

void TFormMain::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    // The panels are aligned first because LayoutSaveButtons places the cancel button by pnlSave's
    // new width.
    ArrangeAligned(this);
    LayoutSaveButtons();
}

// Packs the buttons from the left at a pitch of 94 pixels, skipping hidden ones. With the two
// aggregation buttons hidden, btnRepAst moves from 478 (8 + 5 * 94) to 290 (8 + 3 * 94). The test
// is isHidden and not isVisible because the buttons also count as not visible while pnlSave itself
// is hidden.
void TFormMain::LayoutSaveButtons() {
    int left = 8;
    for (TButton *b : {btnReset, btnToExcel, btnFromExcel, btnAggrgate, btnAggrgateAll, btnRepAst, btnSave})
        if (!b->isHidden()) {
            b->setGeometry(left, 8, 88, 30);
            left += 94;
        }
    // The cancel button is 88 wide, so an offset of 96 leaves a margin of 8 at the right edge.
    btnCancel->move(pnlSave->width() - 96, 8);
}

void TFormMain::SetHistInfo(const std::string &client, const std::string &user, const std::string &reason) {
    fEdit.fstrClient = client;
    fEdit.fstrUser = user;
    fEdit.fstrReason = reason;
}

TDateTime TFormMain::TargetDate() const {
    const QDate d = DateTimePickerTarget->date();
    return EncodeDate(d.year(), d.month(), d.day());
}

void TFormMain::SetTargetDate(TDateTime date) {
    const TCalendarTime t = DecodeDateTime(date);
    DateTimePickerTarget->setDate(QDate(t.Year, t.Month, t.Day));
}

// Returns the number stored with the entry, not its position in the list. If slots 0 and 3 are
// filled, the second entry has index 1 but yields 3.
int TFormMain::SelectedTable() const {
    const int i = cmbTable->ItemIndex();
    return i < 0 ? -1 : cmbTable->itemData(i).toInt();
}

// The setting is copied into fEdit before any check, so fEdit.fRep is replaced even when the
// result is false.
bool TFormMain::DoEdit(const TRepSetting &rep, bool bShow) {
    TRepSetting &r = fEdit.fRep;
    r = rep;
    // Clears the user and reason of an earlier run; they are filled again only when the user check
    // below succeeds.
    SetHistInfo(HostName(), "", "");
    if (fEdit.fbCheck && r.bSecEnable) {
        std::string user, comment;
        // Only the lookup of the dialog name is limited to 0 to 4; the check itself receives
        // SecDlgType unchanged.
        const int style = r.SecDlgType >= 0 && r.SecDlgType <= 4 ? r.SecDlgType : 0;
        if (!KvGuardCheckUser(this, r.SecAuth1, r.SecAuth2, r.SecDlgType, 0, "", 0, r.SecReasonID,
                              DialogStyleNames[style], "データ修正", "", &user, comment))
            return false;
        fEdit.fstrUser = user;
        fEdit.fstrReason = comment;
    }
    SetCaption(r.strDialogCaption);
    if (r.CollectType == ckCopy && r.ReportType == rpYear)
        return false;
    const bool aggregate = r.CollectType == ckAggregate;
    btnAggrgate->setVisible(aggregate);
    btnAggrgateAll->setVisible(aggregate);
    LayoutSaveButtons();
    btnToExcel->setEnabled(!fEdit.fbInWeb);
    btnFromExcel->setEnabled(!fEdit.fbInWeb);
    cmbTable->clear();
    // The entry shows the display name, or the table name when there is none, and carries the
    // table number as its data for SelectedTable.
    auto add = [this](const TTableInfo &t, int number) {
        cmbTable->addItem(QString::fromStdString(t.strTableDispName.empty() ? t.strTableName : t.strTableDispName),
                          number);
    };
    // An aggregating setting offers just its one aggregate table as number 0; otherwise the filled
    // slots are listed under their slot numbers.
    if (aggregate) {
        if (!r.TableInfoAggr.strTableName.empty())
            add(r.TableInfoAggr, 0);
    } else
        for (int n = 0; n < 20; ++n)
            if (!r.TableInfoArray[size_t(n)].strTableName.empty())
                add(r.TableInfoArray[size_t(n)], n);
    cmbTable->SetItemIndex(cmbTable->count() > 0 ? 0 : -1);
    // Today is called once, so the proposal cannot mix two days when midnight passes.
    const TDateTime day = Today();
    const TCalendarTime today = DecodeDateTime(day);
    if (r.ReportType == rpDay) {
        // Each kind proposes the last completed period: yesterday, the previous month or the
        // previous year.
        SetTargetDate(day - 1);
        DateTimePickerTarget->setDisplayFormat("yyyy/MM/dd");
        DateTimePickerTarget->setCalendarPopup(true);
    } else if (r.ReportType == rpMonth) {
        // Steps back from the first of the month, a day that every month has: 31 March becomes 1
        // March and then 1 February, and any day in January gives 1 December of the year before.
        SetTargetDate(AddMonths(EncodeDate(today.Year, today.Month, 1), -1));
        DateTimePickerTarget->setDisplayFormat("yyyy/MM");
        DateTimePickerTarget->setCalendarPopup(false);
    } else {
        SetTargetDate(EncodeDate(today.Year - 1, 1, 1));
        DateTimePickerTarget->setDisplayFormat("yyyy");
        DateTimePickerTarget->setCalendarPopup(false);
    }
    // Must follow the assignment of fRep, because the width of the time column is measured with
    // its date-time format.
    ResetGrid();
    if (bShow)
        FormShowModalNested(this);
    return true;
}

// Both modes exclude each other: the table and date can be changed only while the cells cannot, so
// the edited rows keep belonging to the selection they were loaded for. EditMode reads the mode
// back from pnlSave.
void TFormMain::SetSearchMode(bool search) {
    MOStringGridData->SetOptions(search ? MOStringGridData->Options() & ~goEditing
                                        : MOStringGridData->Options() | goEditing);
    cmbTable->setEnabled(search);
    DateTimePickerTarget->setEnabled(search);
    btnSearch->setEnabled(search);
    pnlSave->setVisible(!search);
    // Showing or hiding pnlSave changes the space left for the grid.
    ArrangeAligned(this);
}

void TFormMain::ClearCells() {
    TMOStringGrid &g = *MOStringGridData;
    // Empties the cells at the old size; after the row count drops to 2, this loop would no longer
    // reach the rest.
    for (int c = 0; c < g.ColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r)
            g.SetCells(c, r, "");
    g.SetFixedRows(1);
    g.SetRowCount(2);
}

// Drops the loaded records along with the grid's contents, so a new search is needed before
// anything can be edited again.
void TFormMain::ResetGrid() {
    TMOStringGrid &g = *MOStringGridData;
    ClearCells();
    g.SetFixedCols(1);
    g.SetColCount(2);
    const QFontMetrics metrics(ToQFont(g.Font()));
    g.SetDefaultRowHeight(metrics.height() * 2);
    g.SetDefaultColWidth(64);
    // The time column is sized by a sample, the current time in the report's format, plus 20
    // pixels.
    g.SetColWidths(
        0, metrics.horizontalAdvance(QString::fromStdString(FormatDateTimeLabel(fEdit.fRep.strDateTimeFormat, Now()))) +
               20);
    fEdit.fslData.clear();
    fEdit.fColumns.clear();
    fEdit.fColInfo.clear();
    fEdit.Grid.clear();
    SetSearchMode(true);
}

// Redraws the grid from fEdit, which makes it serve for reset and cancel as well as after a load.
// Without loaded rows it returns before switching the mode, so a search that finds nothing leaves
// the form in search mode.
void TFormMain::ShowData() {
    TMOStringGrid &g = *MOStringGridData;
    ClearCells();
    const int columns = int(fEdit.fColumns.size());
    if (columns != g.ColCount()) {
        g.SetFixedCols(1);
        g.SetColCount(2);
    }
    const QFontMetrics metrics(ToQFont(g.Font()));
    // Columns only grow here; a column that is already wide enough keeps its width.
    auto widen = [&](int c, const std::string &text) {
        const int width = metrics.horizontalAdvance(QString::fromStdString(text)) + 4;
        if (g.ColWidths(c) < width)
            g.SetColWidths(c, width);
    };
    // Column 0 holds the record time, so there is data to show only from two columns on. fColInfo
    // must have at least as many entries as fColumns.
    if (columns > 1) {
        g.SetColCount(columns);
        for (int c = 0; c < columns; ++c) {
            g.SetCells(c, 0, fEdit.fColInfo[size_t(c)].strDispName);
            widen(c, fEdit.fColInfo[size_t(c)].strDispName);
        }
    }
    if (fEdit.fslData.empty())
        return;
    // One row more than the records, for the captions: record i stands in grid row i + 1.
    g.SetRowCount(int(fEdit.fslData.size()) + 1);
    const int digits = fEdit.fRep.DecimalDigits;
    for (size_t i = 0; i < fEdit.fslData.size(); ++i) {
        const TEditRow &row = fEdit.fslData[i];
        g.SetCells(0, int(i) + 1, row.key);
        // Starts at 1 because the key fills column 0. A row with fewer values than columns leaves
        // its remaining cells empty.
        for (size_t c = 1; c < row.values.size() && c < size_t(columns); ++c) {
            std::string value = row.values[c];
            // Only the displayed text is rounded; fslData keeps the loaded value, and the painting
            // passes that one to CellUnchanged.
            if (!fEdit.fbWebServer && digits >= 0 && digits <= 16)
                value = RoundNumberText(value, digits);
            g.SetCells(int(c), int(i) + 1, value);
            widen(int(c), value);
        }
    }
    SetSearchMode(false);
}

void TFormMain::MOStringGridDataDrawCell(int ACol, int ARow, TRect rect) {
    // Leaves out the caption row and the blank row that an empty grid still has.
    if (ARow < 1 || size_t(ARow) > fEdit.fslData.size())
        return;
    TCanvas &canvas = *MOStringGridData->Canvas();
    const std::string text = MOStringGridData->Cells(ACol, ARow);
    if (ACol == 0) {
        canvas.Brush.Color = MOStringGridData->FixedColor();
        canvas.FillRect(rect);
        TDateTime t;
        // A key that does not read as a date-time is shown as it stands.
        std::string shown = TryTextToDateTime(text, t) ? FormatDateTimeLabel(fEdit.fRep.strDateTimeFormat, t) : text;
        canvas.DrawText(shown, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    const std::vector<std::string> &loaded = fEdit.fslData[size_t(ARow) - 1].values;
    if (loaded.empty())
        return;
    // A column beyond the loaded values counts as formerly empty.
    const std::string old = size_t(ACol) < loaded.size() ? loaded[size_t(ACol)] : std::string();
    if (fEdit.CellUnchanged(size_t(ACol), old, text))
        return;
    canvas.Brush.Color = clRed;
    canvas.FillRect(rect);
    TRect inner = rect;
    inner.Left += 2;
    canvas.DrawText(text, inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The grid is addressed by column and row, the result by row and column, with the captions in row
// 0.
std::vector<std::vector<std::string>> TFormMain::GridCells() const {
    const TMOStringGrid &g = *MOStringGridData;
    std::vector<std::vector<std::string>> cells(size_t(g.RowCount()));
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            cells[size_t(r)].push_back(g.Cells(c, r));
    return cells;
}

void TFormMain::TakeGrid() {
    auto cells = GridCells();
    // Drops the caption row so that Grid[i] lines up with fslData[i]. ClearCells and ShowData
    // leave at least two rows, so there is always a first one to skip.
    fEdit.Grid.assign(cells.begin() + 1, cells.end());
}

void TFormMain::btnSearchClick() {
    TWaitCursor wait;
    // Cleared before loading, so a failed load leaves an empty grid in search mode and not the
    // previous records.
    ResetGrid();
    fEdit.fTable = SelectedTable();
    fEdit.fDate = TargetDate();
    if (fEdit.LoadTableData())
        ShowData();
}

void TFormMain::btnCloseClick() {
    Close();
}

void TFormMain::btnResetClick() {
    pnlSave->setEnabled(false);
    ShowData();
    // Clicks queued during the redraw are delivered while the panel is still disabled, and so have
    // no effect.
    TApplication::ProcessMessages();
    pnlSave->setEnabled(true);
}

void TFormMain::Reload() {
    ResetGrid();
    // The selectors are locked in edit mode, so after a save these are still the table and date
    // that were searched.
    fEdit.fTable = SelectedTable();
    fEdit.fDate = TargetDate();
    if (fEdit.LoadTableData())
        ShowData();
}

void TFormMain::btnSaveClick() {
    TWaitCursor wait;
    pnlSave->setEnabled(false);
    TakeGrid();
    // Only a successful save reloads; otherwise the typed text stays in the grid for another
    // attempt.
    if (fEdit.SaveData())
        Reload();
    TApplication::ProcessMessages();
    pnlSave->setEnabled(true);
}

void TFormMain::btnCancelClick() {
    // ShowData comes first because it turns edit mode on when there are rows. The loaded records
    // stay on view with the edits undone.
    ShowData();
    SetSearchMode(true);
}

} // namespace recordeditor
