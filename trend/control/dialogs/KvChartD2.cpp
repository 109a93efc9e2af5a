// The pen selection dialog: candidates from the trend catalog, the catalog tree, taking
// candidates and statement columns into pen rows, and writing the rows back into the pens.
#include "trend/control/dialogs/KvChartD2.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Align.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/widgets/KeyCodes.h"
#include "trend/control/chart/MaxValueName.h"
#include "trend/control/data/KvChartDB.h"
#include "trend/control/dialogs/DBTableSet.h"
#include "trend/control/dialogs/KvNumberText.h"
#include "trend/control/dialogs/KvPenSample.h"
#include "trend/control/dialogs/KvPenSelectGrid.h"

#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace {

// Grid row n stands for pen n throughout, with row 0 as the header.
constexpr int PenRows = KvPenCount;
// Item nodes carry their candidate row, which is 1 or more, so -1 cannot be mistaken for one.
constexpr int GroupNode = -1;
constexpr const char *SqlGroup = "***SQL***";
// Stands in for the range ends while a statement is only described, not run.
constexpr const char *OdbcSampleTime = "{ ts '1998-05-02 01:23:56.123' }";

// Candidate grid columns.
enum { sGroup, sItem, sUnit, sRemark, sTable, sColumn, sTag, sTime, sMax, sMin, sTag2, sZerop, sCount };
// Pen grid columns.
enum { pSample, pCaption, pGroup, pUnit, pTable, pColumn, pTime, pMax, pMin, pTag, pZerop, pCount };

// The comparison ignores ASCII case, so the catalog is found however the database spells the table
// name.
bool IsCatalogName(const std::string &name) {
    return UpperAscii(name) == "KVTRENDDEF";
}

int NodeRow(const QTreeWidgetItem *node) {
    return node->data(0, Qt::UserRole).toInt();
}

} // namespace

// ---- TKvCandidateGrid

TKvCandidateGrid::TKvCandidateGrid(QWidget *parent, const std::string &name) : TStringGrid(parent, name) {}

// A bottom above top is raised to top, so SelectRows(5, 0) selects row 5 alone. The clamps need at
// least one row below the fixed ones, which LoadCandidates provides even for an empty catalog. The
// block is set after FocusCell because SelectCell collapses it to one row.
void TKvCandidateGrid::SelectRows(int top, int bottom) {
    top = std::clamp(top, FixedRows(), RowCount() - 1);
    bottom = std::clamp(bottom, top, RowCount() - 1);
    FocusCell(Col(), top);
    fAnchor = fSelTop = top;
    fSelBottom = bottom;
    Invalidate();
}

// An ordinary move of the current cell collapses the block to that row and makes it the new
// anchor. During ExtendTo the flag holds this back, so the anchor stays where the selection began.
bool TKvCandidateGrid::SelectCell(int ACol, int ARow) {
    if (!TStringGrid::SelectCell(ACol, ARow))
        return false;
    if (!fExtending) {
        fAnchor = fSelTop = fSelBottom = ARow;
        Invalidate();
    }
    return true;
}

// The block spans from the anchor to the given row in either direction: with the anchor at 5,
// extending to 3 selects 3 to 5, and extending to 8 afterwards selects 5 to 8.
void TKvCandidateGrid::ExtendTo(int row) {
    row = std::clamp(row, FixedRows(), RowCount() - 1);
    fExtending = true;
    FocusCell(Col(), row);
    fExtending = false;
    fSelTop = std::min(fAnchor, row);
    fSelBottom = std::max(fAnchor, row);
    Invalidate();
}

void TKvCandidateGrid::DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) {
    // The current row is painted selected by the grid itself; the rest of the block here.
    if (!(state & gdFixed) && ARow != Row() && ARow >= fSelTop && ARow <= fSelBottom) {
        // The fill and font colour must come before the inherited drawing, which paints the cell's
        // content over them.
        Canvas()->Brush.Color = clHighlight;
        Canvas()->FillRect(rect);
        Canvas()->Font.Color = clHighlightText;
    }
    TStringGrid::DrawCell(ACol, ARow, rect, state);
}

void TKvCandidateGrid::KeyDown(int &key, TShiftState shift) {
    if ((shift & ssShift) && (key == VK_UP || key == VK_DOWN)) {
        // ExtendTo clamps the row, so Shift with an arrow key at either end of the list stays
        // there. The key is zeroed to mark it as handled.
        ExtendTo(Row() + (key == VK_UP ? -1 : 1));
        key = 0;
        return;
    }
    TStringGrid::KeyDown(key, shift);
}

void TKvCandidateGrid::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)) {
        int col = -1, row = -1;
        QPoint p = event->position().toPoint();
        MouseToCell(p.x(), p.y(), col, row);
        // A Shift click on the header, or where no row is found, falls through to the grid's own
        // handling. A handled click skips that, so the focus has to be set here.
        if (row >= FixedRows()) {
            setFocus(Qt::MouseFocusReason);
            ExtendTo(row);
            return;
        }
    }
    TStringGrid::mousePressEvent(event);
}

// The remark column takes whatever width the three columns before it leave, but at least 40. With
// widths 200, 240 and 90, one-pixel lines and a viewport of 1000 it gets 1000 - 533 - 1 = 466.
void TKvCandidateGrid::resizeEvent(QResizeEvent *event) {
    TStringGrid::resizeEvent(event);
    int used = 0;
    for (int c = 0; c < sRemark; ++c)
        used += ColWidths(c) + GridLineWidth();
    SetColWidths(sRemark, std::max(40, viewport()->width() - used - GridLineWidth()));
}

// ---- TKvChartD2

TKvChartD2::TKvChartD2(QWidget *owner) : TForm(owner) {
    SetCaption("項目選択");
    SetBorderStyle(bsSizeable);
    Position = poOwnerFormCenter;
    SetClientSize(1020, 800);

    auto *bottom = new TPanel(this, "Panel2");
    bottom->SetBevelOuter(bvNone);
    bottom->resize(1000, 46);
    SetAlign(bottom, alBottom);
    CheckBox1 = new TCheckBox(bottom, "CheckBox1", "SQL入力");
    CheckBox1->setGeometry(12, 10, 120, 26);
    CheckBox1->OnClick = [this] { ApplyMode(); };
    Button1 = new TButton(bottom, "Button1", "OK");
    Button1->SetDefault(true);
    Button1->resize(90, 30);
    Button1->OnClick = [this] { Button1Click(); };
    Button2 = new TButton(bottom, "Button2", "Cancel", mrCancel);
    Button2->Cancel = true;
    Button2->resize(90, 30);
    // Both buttons keep to the right edge; Button2 is moved first because Button1 is placed from
    // its position.
    bottom->OnResize = [this, bottom] {
        Button2->move(bottom->width() - Button2->width() - 12, 8);
        Button1->move(Button2->x() - 8 - Button1->width(), 8);
    };

    PageControl1 = new TPageControl(this, "PageControl1");
    PageControl1->resize(1020, 330);
    SetAlign(PageControl1, alTop);

    TabSheet1 = PageControl1->AddPage("TabSheet1", "COLUMN");
    auto *columnButtons = new TPanel(TabSheet1, "Panel3");
    columnButtons->SetBevelOuter(bvNone);
    columnButtons->resize(1000, 40);
    SetAlign(columnButtons, alBottom);
    Button3 = new TButton(columnButtons, "Button3", ">");
    Button3->setGeometry(8, 5, 60, 30);
    Button3->OnClick = [this] { AddSelected(); };
    Button4 = new TButton(columnButtons, "Button4", "<");
    Button4->setGeometry(76, 5, 60, 30);
    Button4->OnClick = [this] { RemoveRow(); };
    Button5 = new TButton(columnButtons, "Button5", "<<");
    Button5->setGeometry(144, 5, 60, 30);
    Button5->OnClick = [this] { RemoveAll(); };

    TreeView1a = new QTreeWidget(TabSheet1);
    TreeView1a->setObjectName("TreeView1a");
    TreeView1a->setHeaderHidden(true);
    TreeView1a->setColumnCount(1);
    TreeView1a->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1a->resize(1000, 110);
    SetAlign(TreeView1a, alTop);
    // The current item can also become null, for instance when the tree is emptied; SelectTreeNode
    // ignores that.
    connect(TreeView1a, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { SelectTreeNode(current); });
    // AddSelected works from the candidate grid's selection, which SelectTreeNode sets when a node
    // becomes current. Group nodes are excluded, so a double click on one adds no pens.
    connect(TreeView1a, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        if (node && NodeRow(node) != GroupNode)
            AddSelected();
    });

    SrcGrid = new TKvCandidateGrid(TabSheet1, "SrcGrid");
    SrcGrid->SetColCount(sCount);
    SrcGrid->SetRowCount(2);
    SrcGrid->SetFixedCols(0);
    SrcGrid->SetFixedRows(1);
    SrcGrid->SetDefaultRowHeight(22);
    SrcGrid->SetOptions((SrcGrid->Options() | goRowSelect | goColSizing) & ~goEditing);
    SrcGrid->SetScrollBars(ssVertical);
    // The zero-width columns are hidden but hold the table, column, time column, scale and tag
    // that AddSelected copies into the pen row. The remark width is only a start value, as
    // resizeEvent recomputes it.
    const int srcWidths[sCount] = {200, 240, 90, 260, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < sCount; ++c)
        SrcGrid->SetColWidths(c, srcWidths[c]);
    SrcGrid->OnDblClick = [this](QObject *) { AddSelected(); };
    SetAlign(SrcGrid, alClient);

    TabSheet2 = PageControl1->AddPage("TabSheet2", "SQL");
    auto *sqlButtons = new TPanel(TabSheet2, "Panel4");
    sqlButtons->SetBevelOuter(bvNone);
    sqlButtons->resize(1000, 40);
    SetAlign(sqlButtons, alBottom);
    Button6 = new TButton(sqlButtons, "Button6", "表・列選択");
    Button6->setGeometry(8, 5, 110, 30);
    Button6->OnClick = [this] { ChooseTableAndColumns(); };
    Button7 = new TButton(sqlButtons, "Button7", ">>");
    Button7->setGeometry(126, 5, 60, 30);
    Button7->OnClick = [this] { TakeMemoColumns(); };
    Memo1 = new TMemo(TabSheet2, "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetAlign(Memo1, alClient);

    SGrid = CreatePenSelectGrid(this, "SGrid");
    // The sample is painted straight from the pen with the row's number, not from cell text.
    // m_pSer is set only while DOSelect runs, so the test keeps a repaint outside it from
    // following a null pointer.
    SGrid->OnDrawCell = [this](QObject *, int col, int row, TRect rect, TGridDrawState) {
        if (col == pSample && row >= 1 && row <= PenRows && m_pSer && SGrid->Canvas())
            DrawPenSample(*SGrid->Canvas(), rect, (*m_pSer)[row]);
    };
    SetAlign(SGrid, alClient);
}

// FDb and m_pSer borrow the caller's objects for the duration of the call and are cleared on both
// return paths. The pens and the two SQL arguments change only in Confirm, after the dialog was
// closed with OK.
bool TKvChartD2::DOSelect(TKvChartDB &db, TSerAttrs &ser, std::string &sDirectSQL, bool &bDirectSQL) {
    FDb = &db;
    m_pSer = &ser;
    bool catalog = false, haveZerop = false;
    try {
        TStringList tables;
        db.GetTableNames(tables);
        auto found = std::find_if(tables.begin(), tables.end(), IsCatalogName);
        if (found != tables.end()) {
            TStringList columns;
            db.GetColumnNames(*found, columns);
            catalog = !columns.empty();
            // ZEROP is an optional column of the catalog; LoadCandidates puts it into the query
            // only when it was found here.
            haveZerop = std::any_of(columns.begin(), columns.end(),
                                    [](const std::string &c) { return UpperAscii(c) == "ZEROP"; });
        }
    } catch (const std::exception &) {
        // A database error while looking for the catalog counts as having none and leads to the
        // same warning below.
        catalog = false;
    }
    // The check box must be set before ApplyMode, which reads it to choose the visible page.
    Memo1->SetText(sDirectSQL);
    CheckBox1->SetChecked(bDirectSQL);
    ApplyMode();
    // Without a readable catalog the dialog does not open at all, even when the pens come from a
    // typed statement.
    if (!catalog || !LoadCandidates(haveZerop)) {
        KvMessageBox("項目設定を行ってください", "警告", MB_OK | MB_ICONWARNING);
        FDb = nullptr;
        m_pSer = nullptr;
        return false;
    }
    BuildTree();
    FillPens();
    SrcGrid->SelectRows(1, 1);
    SGrid->SetRow(1);
    bool confirmed = ShowModal() == mrOk;
    if (confirmed)
        Confirm(sDirectSQL, bDirectSQL);
    FDb = nullptr;
    m_pSer = nullptr;
    return confirmed;
}

// Rows are gathered in memory first and the grid is filled only after the fetch has ended without
// error, so a failure leaves the grid as it was.
bool TKvChartD2::LoadCandidates(bool haveZerop) {
    if (!FDb || !FDb->fDatabase)
        return false;
    TAbstractSQL &sql = *FDb->fDatabase;
    // The field numbers read below follow the order of this select list, from TABNAME as 0 to
    // TAGNAME as 9 and ZEROP, if present, as 10. Sorting by TABDISPNAME keeps the rows of a group
    // together, which BuildTree and SelectTreeNode depend on.
    std::string query =
        UpperAscii("select TABNAME, TABDISPNAME, TABXCOL, COLNAME, COLDISPNAME, STRUNIT, STRCOMMENT, "
                   "MINVALUE, " +
                   MaxValueName() + (haveZerop ? ", TAGNAME, ZEROP from KvTRENDDEF " : ", TAGNAME from KvTRENDDEF ") +
                   "where  TABXCOL IS NOT NULL and CANSELECT = '1' order by TABDISPNAME, COLDISPNAME");
    std::vector<std::array<std::string, sCount>> rows;
    try {
        sql.Exec(query, -1);
        int result = sql.FetchNext();
        // Results 0 and 1 are both read as a row; any other result ends the loop, and -1 is then
        // reported as failure.
        for (; result == 0 || result == 1; result = sql.FetchNext()) {
            auto field = [&sql](int id) { return TrimRightBlanks(sql.FieldString(id)); };
            // The query already drops null time columns; this also drops those holding nothing but
            // blanks.
            std::string time = field(2);
            if (time.empty())
                continue;
            std::array<std::string, sCount> row;
            row[sGroup] = field(1);
            row[sItem] = field(4);
            row[sUnit] = field(5);
            row[sRemark] = field(6);
            row[sTable] = field(0);
            row[sColumn] = field(3);
            row[sTag] = field(9);
            row[sTime] = time;
            row[sMax] = field(8);
            row[sMin] = field(7);
            row[sTag2] = field(9);
            if (haveZerop)
                row[sZerop] = field(10);
            rows.push_back(std::move(row));
        }
        sql.Final();
        if (result == -1)
            return false;
    } catch (const std::exception &) {
        return false;
    }
    // At least one row stays below the header. With no candidates it is left blank by the clearing
    // loop, and BuildTree and AddSelected skip it by its empty column name.
    SrcGrid->SetRowCount(static_cast<int>(std::max<std::size_t>(rows.size(), 1)) + 1);
    for (int c = 0; c < sCount; ++c)
        SrcGrid->SetCells(c, 1, {});
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < sCount; ++c)
            SrcGrid->SetCells(c, static_cast<int>(i) + 1, rows[i][c]);
    const char *const headers[] = {"グループ", "項目", "単位", "備考"};
    for (int c = 0; c < 4; ++c)
        SrcGrid->SetCells(c, 0, headers[c]);
    return true;
}

void TKvChartD2::BuildTree() {
    TreeView1a->clear();
    QTreeWidgetItem *group = nullptr;
    for (int row = 1; row < SrcGrid->RowCount(); ++row) {
        if (SrcGrid->Cells(sColumn, row).empty())
            continue;
        QString name = QString::fromStdString(SrcGrid->Cells(sGroup, row));
        // A new group starts whenever the name differs from the previous row's, so tables that
        // share a display name end up under one node.
        if (!group || group->text(0) != name) {
            group = new QTreeWidgetItem(TreeView1a);
            group->setText(0, name);
            group->setData(0, Qt::UserRole, GroupNode);
        }
        auto *item = new QTreeWidgetItem(group);
        item->setText(0, QString::fromStdString(SrcGrid->Cells(sItem, row)));
        // The node remembers its grid row, so the tree must be rebuilt whenever the candidate rows
        // change.
        item->setData(0, Qt::UserRole, row);
    }
}

void TKvChartD2::FillPens() {
    for (int n = 1; n <= PenRows; ++n) {
        const TKvSeriresAttibutes &pen = (*m_pSer)[n];
        // Clearing starts at pCaption because the sample column holds no text. A pen without a
        // column name counts as unused and keeps its blank row.
        for (int c = pCaption; c < pCount; ++c)
            SGrid->SetCells(c, n, {});
        if (pen.colName.empty())
            continue;
        SGrid->SetCells(pCaption, n, pen.Caption);
        SGrid->SetCells(pGroup, n, pen.groupName);
        SGrid->SetCells(pUnit, n, pen.szUnit);
        SGrid->SetCells(pTable, n, pen.tabName);
        SGrid->SetCells(pColumn, n, pen.colName);
        SGrid->SetCells(pTime, n, pen.XCol);
        SGrid->SetCells(pMax, n, GeneralNumberText(pen.maxValue0));
        SGrid->SetCells(pMin, n, GeneralNumberText(pen.minValue0));
        SGrid->SetCells(pTag, n, pen.KvTagName);
        SGrid->SetCells(pZerop, n, std::to_string(pen.Zerop));
    }
}

void TKvChartD2::ApplyMode() {
    bool sql = CheckBox1->Checked();
    // The active page is set last, since hiding the page that is current can make the tab control
    // switch by itself.
    PageControl1->setTabVisible(0, !sql);
    PageControl1->setTabVisible(1, sql);
    PageControl1->SetActivePageIndex(sql ? 1 : 0);
}

// Each selected candidate overwrites the current pen row and then moves on one row, wrapping from
// the last pen to the first. A long selection can therefore replace rows filled earlier, including
// those from the same call.
void TKvChartD2::AddSelected() {
    // An open cell editor is closed before cells are rewritten beneath it; the other methods that
    // change or read the rows do the same.
    SGrid->HideEditor();
    for (int from = SrcGrid->SelTop(); from <= SrcGrid->SelBottom(); ++from) {
        if (SrcGrid->Cells(sColumn, from).empty())
            continue;
        int row = SGrid->Row();
        static const std::pair<int, int> copies[] = {
            {pCaption, sItem}, {pGroup, sGroup}, {pUnit, sUnit}, {pTable, sTable}, {pColumn, sColumn},
            {pTime, sTime},    {pMax, sMax},     {pMin, sMin},   {pTag, sTag2},    {pZerop, sZerop}};
        for (auto [to, src] : copies)
            SGrid->SetCells(to, row, SrcGrid->Cells(src, from));
        SGrid->SetRow(row < PenRows ? row + 1 : 1);
    }
    int current = SrcGrid->Row();
    // The 0 is raised to the new top by SelectRows, so just one row is selected: from row 4 it
    // becomes row 5, and from the last row it returns to 1.
    SrcGrid->SelectRows(current < SrcGrid->RowCount() - 1 ? current + 1 : 1, 0);
    SGrid->Invalidate();
}

void TKvChartD2::ClearPenRow(int row) {
    for (int c = pCaption; c < pCount; ++c)
        SGrid->SetCells(c, row, {});
}

void TKvChartD2::RemoveRow() {
    SGrid->HideEditor();
    int row = SGrid->Row();
    if (row < 1 || row > PenRows)
        return;
    // Only cell texts move up. Colour, marker and line style belong to the pen number, so a column
    // that moves from row 3 to row 2 is drawn with the attributes of pen 2.
    for (int r = row; r < PenRows; ++r)
        for (int c = pCaption; c < pCount; ++c)
            SGrid->SetCells(c, r, SGrid->Cells(c, r + 1));
    ClearPenRow(PenRows);
}

void TKvChartD2::RemoveAll() {
    SGrid->HideEditor();
    for (int row = 1; row <= PenRows; ++row)
        ClearPenRow(row);
    SGrid->SetRow(1);
}

// A group selects the span from its first child's row to its last child's. This works because
// BuildTree adds children in grid order and a group's rows are adjacent: children at rows 4 to 7
// give SelectRows(4, 7).
void TKvChartD2::SelectTreeNode(QTreeWidgetItem *node) {
    if (!node)
        return;
    int row = NodeRow(node);
    if (row != GroupNode) {
        SrcGrid->SelectRows(row, row);
        return;
    }
    if (node->childCount() == 0)
        return;
    int first = NodeRow(node->child(0)), last = NodeRow(node->child(node->childCount() - 1));
    SrcGrid->SelectRows(first, last);
    SrcGrid->SetTopRow(first);
}

// Empty lines inside the text are kept, but a final line break adds no extra one: "a\n\nb\n" gives
// "a", "" and "b". A carriage return at the end of a line is dropped, so the comparison with "---"
// works for both kinds of line ending.
std::vector<std::string> TKvChartD2::MemoLines() const {
    std::string text = Memo1->Text();
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        std::string line = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = lf == std::string::npos ? text.size() : lf + 1;
    }
    return lines;
}

void TKvChartD2::ChooseTableAndColumns() {
    if (!FDb)
        return;
    TDBTableSet dialog(this);
    TTParam param;
    if (!dialog.TableSet(param, *FDb))
        return;
    // The new statement is appended to what the memo already holds, so several blocks can stand
    // one after another.
    std::vector<std::string> lines = MemoLines();
    const std::string &t = param.Table;
    lines.push_back("select ");
    lines.push_back(param.PTime + ",");
    for (std::size_t i = 0; i < param.Colums.size(); ++i)
        lines.push_back(param.Colums[i] + (i + 1 < param.Colums.size() ? "," : ""));
    lines.push_back("From " + t);
    // The :tfrom and :tto marks stand for the range ends; TakeColumns replaces the same two names
    // when it asks for the columns.
    lines.push_back(" where " + t + "." + param.PTime + ">= :tfrom");
    lines.push_back(" and " + t + "." + param.PTime + "<= :tto");
    // Each filter line stops at the equals sign, without a value.
    for (const std::string &filter : param.filters)
        lines.push_back(" and " + t + "." + filter + "=");
    // This line closes the block, and TakeMemoColumns splits the memo at it.
    lines.push_back("---");
    Memo1->SetLines(lines);
}

// The row counter runs on across all blocks, so the columns of the second statement follow those
// of the first. The lines a, b, ---, c, d give the statements "a\nb" and "c\nd".
void TKvChartD2::TakeMemoColumns() {
    SGrid->HideEditor();
    std::vector<std::string> lines = MemoLines();
    int row = 1;
    // A block begins only before the last line; one that would begin on it is not taken.
    std::size_t at = 0;
    while (at + 1 < lines.size()) {
        std::string statement;
        for (bool first = true; at < lines.size() && lines[at] != "---"; ++at, first = false)
            statement += (first ? "" : "\n") + lines[at];
        TakeColumns(statement, row);
        // Steps over the separator; after the last block it merely moves past the end, which stops
        // the loop.
        ++at;
    }
    SGrid->Invalidate();
}

// row is the next pen row to fill and is advanced for the caller. An empty statement, a database
// error or a result without columns leaves it unchanged.
void TKvChartD2::TakeColumns(const std::string &statement, int &row) {
    if (statement.empty() || !FDb || !FDb->fDatabase)
        return;
    std::string sample = FDb->IsRemote() ? "0" : OdbcSampleTime;
    // Only this copy gets the sample times, while the pen rows keep the statement with its marks.
    // The condition added below is plain text at the end, so a statement without grouping has to
    // end where "and" can continue its where clause.
    std::string sql = ReplaceTextNoCase(ReplaceTextNoCase(statement, ":tto", sample), ":tfrom", sample);
    // Without grouping the statement is made to return no rows: only its columns are wanted.
    if (UpperAscii(sql).find("GROUP BY") == std::string::npos)
        sql += " and 0=1";
    TStringList columns;
    try {
        FDb->fDatabase->GetSQLColumns(sql, columns);
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
        return;
    }
    // The list holds a name and a type for each column in turn, and the first pair is the time
    // column.
    if (columns.size() < 2)
        return;
    const std::string &timeColumn = columns[0];
    // Starting at 2 skips the time column's pair. For T, DATE, A, FLOAT, B, VARCHAR the loop takes
    // A at 2 and B at 4. Columns beyond the last pen row are dropped, and row then stays past the
    // end, so later statements add nothing.
    for (std::size_t i = 2; i + 1 < columns.size() && row <= PenRows; i += 2, ++row) {
        const std::string &name = columns[i];
        std::string type = UpperAscii(columns[i + 1]);
        // Caption, maximum and minimum are filled only where empty, so values already typed
        // survive taking the columns again. Group, table, column and time are overwritten.
        if (SGrid->Cells(pCaption, row).empty())
            SGrid->SetCells(pCaption, row, name);
        SGrid->SetCells(pGroup, row, SqlGroup);
        SGrid->SetCells(pTable, row, statement);
        SGrid->SetCells(pColumn, row, name);
        SGrid->SetCells(pTime, row, timeColumn);
        // Text columns get a maximum of 0 and all others 100; VARCHAR, for example, is caught by
        // its "CHAR".
        if (SGrid->Cells(pMax, row).empty())
            SGrid->SetCells(pMax, row, type == "TEXT" || type.find("CHAR") != std::string::npos ? "0" : "100");
        if (SGrid->Cells(pMin, row).empty())
            SGrid->SetCells(pMin, row, "0");
    }
}

// Rows without a column name are skipped, since Confirm gives those pens the default range. The
// first bad cell gets the focus and ends the check.
bool TKvChartD2::NumbersValid() {
    for (int n = 1; n <= PenRows; ++n) {
        if (SGrid->Cells(pColumn, n).empty())
            continue;
        for (int c : {pMax, pMin}) {
            double value = 0;
            std::string text = SGrid->Cells(c, n);
            if (!TryNumberText(text, value)) {
                SGrid->FocusCell(c, n);
                KvMessageBox("'" + text + "' は浮動小数点数として不正な値です", "ERROR", MB_OK | MB_ICONERROR);
                return false;
            }
        }
    }
    return true;
}

// Captions must fill the rows from 1 down without a gap; otherwise the method returns without a
// message and the dialog stays open.
void TKvChartD2::Button1Click() {
    SGrid->HideEditor();
    if (SGrid->Cells(pCaption, 1).empty())
        return;
    int last = 1;
    // The search runs upwards and stops at the first caption it meets. With captions in rows 1, 2
    // and 4, last is 4, and the empty row 3 then refuses the confirmation.
    for (int row = PenRows; row >= 2 && last == 1; --row)
        if (!SGrid->Cells(pCaption, row).empty())
            last = row;
    for (int row = 2; row <= last; ++row)
        if (SGrid->Cells(pCaption, row).empty())
            return;
    // Every scale is checked before any pen changes, so a bad cell leaves the pens as they were.
    if (!NumbersValid())
        return;
    // This makes ShowModal return mrOk, after which DOSelect calls Confirm.
    SetModalResult(mrOk);
}

void TKvChartD2::Confirm(std::string &sDirectSQL, bool &bDirectSQL) {
    bDirectSQL = CheckBox1->Checked();
    std::vector<std::string> lines = MemoLines();
    sDirectSQL.clear();
    // The lines are joined again with plain line feeds, so carriage returns and a final line break
    // are not stored.
    for (std::size_t i = 0; i < lines.size(); ++i)
        sDirectSQL += (i ? "\n" : "") + lines[i];
    for (int n = 1; n <= PenRows; ++n) {
        TKvSeriresAttibutes &pen = (*m_pSer)[n];
        pen.colName = SGrid->Cells(pColumn, n);
        // Every pen is first reset to empty names, range 0 to 100 and Zerop 0, so an unused pen
        // keeps nothing of its former column. Attributes not named here, such as colour, are left
        // alone.
        pen.szUnit.clear();
        pen.groupName.clear();
        pen.tabName.clear();
        pen.XCol.clear();
        pen.Caption.clear();
        pen.KvTagName.clear();
        pen.maxValue0 = 100;
        pen.minValue0 = 0;
        pen.Zerop = 0;
        if (pen.colName.empty()) {
            // A row may have a caption but no column; it is blanked too, so the grid agrees with
            // the emptied pen.
            ClearPenRow(n);
        } else {
            pen.Caption = SGrid->Cells(pCaption, n);
            pen.groupName = SGrid->Cells(pGroup, n);
            pen.szUnit = SGrid->Cells(pUnit, n);
            pen.tabName = SGrid->Cells(pTable, n);
            pen.XCol = SGrid->Cells(pTime, n);
            // The results go unchecked because NumbersValid has already accepted these cells
            // before the dialog could close with OK.
            TryNumberText(SGrid->Cells(pMax, n), pen.maxValue0);
            TryNumberText(SGrid->Cells(pMin, n), pen.minValue0);
            pen.KvTagName = SGrid->Cells(pTag, n);
            pen.Zerop = IntegerOr0(SGrid->Cells(pZerop, n));
        }
        // The second pair of limits follows the confirmed range for every pen, used or not,
        // replacing whatever it held before.
        pen.MaxValueC = pen.maxValue0;
        pen.MinValueC = pen.minValue0;
    }
}
