// The cell grid: layout of fixed and scrolling cells, painting through TCanvas, navigation,
// and the in-place editor's life cycle.
#include "shared/services/widgets/Grids.h"

#include "platform/ui/QtText.h"
#include "shared/services/widgets/KeyCodes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr TColor FixedLineColor = RGB(160, 160, 160);
constexpr TColor DataLineColor = RGB(212, 212, 212);

} // namespace

// ---- TInplaceEdit

TInplaceEdit::TInplaceEdit(TCustomGrid *grid) : QLineEdit(grid->viewport()), fGrid(grid) {
    setFrame(false);
    hide();
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!fLoading)
            Change();
    });
}

std::string TInplaceEdit::EditText() const {
    if (!HasMask())
        return ToStdString(text());
    QString shown = displayText();
    return ToStdString(shown.replace(QChar('_'), QChar(' ')));
}

void TInplaceEdit::SetEditText(const std::string &text) {
    bool was = fLoading;
    fLoading = true;
    setText(ToQString(text));
    fLoading = was;
}

void TInplaceEdit::SetEditMask(const std::string &mask) {
    QString m = ToQString(mask);
    m = m.left(m.indexOf(';') < 0 ? m.size() : m.indexOf(';'));
    if (m.startsWith('!'))
        m.remove(0, 1);
    bool was = fLoading;
    fLoading = true;
    setInputMask(m.isEmpty() ? QString() : m + QStringLiteral(";_"));
    fLoading = was;
}

void TInplaceEdit::UpdateContents() {
    SetEditText(fGrid->GetEditText(fGrid->Col(), fGrid->Row()));
}

void TInplaceEdit::Move(const TRect &r) {
    setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

void TInplaceEdit::Change() {
    fGrid->SetEditText(fGrid->Col(), fGrid->Row(), EditText());
    if (OnChange)
        OnChange();
}

void TInplaceEdit::keyPressEvent(QKeyEvent *event) {
    int key = VirtualKey(event);
    TShiftState shift = ShiftOf(event->modifiers());
    bool atStart = cursorPosition() == 0 && !hasSelectedText();
    bool atEnd = cursorPosition() == text().size() && !hasSelectedText();
    bool toGrid = false;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
    case VK_RETURN:
        toGrid = true;
        break;
    case VK_TAB:
        toGrid = (fGrid->Options() & goTabs) != 0;
        break;
    case VK_LEFT:
        toGrid = atStart || (shift & ssCtrl);
        break;
    case VK_RIGHT:
        toGrid = atEnd || (shift & ssCtrl);
        break;
    default:
        break;
    }
    if (toGrid && fGrid->EditorKeyDown(key, shift)) {
        event->accept();
        return;
    }
    bool changes = key == VK_BACK || key == VK_DELETE || (!event->text().isEmpty() && event->text()[0].isPrint());
    if (changes && !(shift & ssCtrl) && !fGrid->CanEditModify())
        return;
    QLineEdit::keyPressEvent(event);
}

void TInplaceEdit::keyReleaseEvent(QKeyEvent *event) {
    fGrid->FireKeyUp(event);
    QLineEdit::keyReleaseEvent(event);
}

// ---- TCustomGrid

TCustomGrid::TCustomGrid(QWidget *parent, const std::string &name) : QAbstractScrollArea(parent) {
    setObjectName(ToQString(name));
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    fColWidths.assign(fColCount, -1);
    fRowHeights.assign(fRowCount, -1);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    resize(320, 120);
    UpdateScrollBars();
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetColCount(int count) {
    count = std::max(count, 0);
    if (count == fColCount)
        return;
    int old = fColCount;
    fColCount = count;
    fColWidths.resize(count, -1);
    fFixedCols = std::min(fFixedCols, std::max(count - 1, 0));
    fCol = std::clamp(fCol, fFixedCols, std::max(fFixedCols, count - 1));
    fLeftCol = std::clamp(fLeftCol, fFixedCols, std::max(fFixedCols, count - 1));
    SizeChanged(old, fRowCount);
    UpdateScrollBars();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::SetRowCount(int count) {
    count = std::max(count, 0);
    if (count == fRowCount)
        return;
    int old = fRowCount;
    fRowCount = count;
    fRowHeights.resize(count, -1);
    fFixedRows = std::min(fFixedRows, std::max(count - 1, 0));
    fRow = std::clamp(fRow, fFixedRows, std::max(fFixedRows, count - 1));
    fTopRow = std::clamp(fTopRow, fFixedRows, std::max(fFixedRows, count - 1));
    SizeChanged(fColCount, old);
    UpdateScrollBars();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::SetFixedCols(int count) {
    fFixedCols = std::clamp(count, 0, std::max(fColCount - 1, 0));
    fCol = std::max(fCol, fFixedCols);
    fLeftCol = fFixedCols;
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetFixedRows(int count) {
    fFixedRows = std::clamp(count, 0, std::max(fRowCount - 1, 0));
    fRow = std::max(fRow, fFixedRows);
    fTopRow = fFixedRows;
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int width) {
    fDefaultColWidth = width;
    std::fill(fColWidths.begin(), fColWidths.end(), -1);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
    fDefaultRowHeight = height;
    std::fill(fRowHeights.begin(), fRowHeights.end(), -1);
    UpdateScrollBars();
    Invalidate();
}

int TCustomGrid::ColWidths(int col) const {
    if (col < 0 || col >= fColCount)
        return fDefaultColWidth;
    return fColWidths[col] < 0 ? fDefaultColWidth : fColWidths[col];
}

void TCustomGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= fColCount)
        return;
    fColWidths[col] = std::max(width, 0);
    UpdateScrollBars();
    UpdateEdit();
    Invalidate();
}

int TCustomGrid::RowHeights(int row) const {
    if (row < 0 || row >= fRowCount)
        return fDefaultRowHeight;
    return fRowHeights[row] < 0 ? fDefaultRowHeight : fRowHeights[row];
}

void TCustomGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= fRowCount)
        return;
    fRowHeights[row] = std::max(height, 0);
    UpdateScrollBars();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions options) {
    fOptions = options;
    if (!(options & goEditing))
        HideEditor();
    Invalidate();
}

void TCustomGrid::SetColor(TColor color) {
    fColor = color;
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor color) {
    fFixedColor = color;
    Invalidate();
}

void TCustomGrid::SetFont(const TFont &font) {
    fFont = font;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle style) {
    bool h = style == ssHorizontal || style == ssBoth;
    bool v = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Lines count only where they are drawn, so a grid without lines packs its cells.
int TCustomGrid::ColLeft(int col) const {
    int vline = (fOptions & (goVertLine | goFixedVertLine)) ? fGridLineWidth : 0;
    int x = 0;
    if (col < fFixedCols) {
        for (int c = 0; c < col; ++c)
            x += ColWidths(c) + vline;
        return x;
    }
    if (col < fLeftCol)
        return -1;
    for (int c = 0; c < fFixedCols; ++c)
        x += ColWidths(c) + vline;
    for (int c = fLeftCol; c < col; ++c)
        x += ColWidths(c) + vline;
    return x;
}

int TCustomGrid::RowTop(int row) const {
    int hline = (fOptions & (goHorzLine | goFixedHorzLine)) ? fGridLineWidth : 0;
    int y = 0;
    if (row < fFixedRows) {
        for (int r = 0; r < row; ++r)
            y += RowHeights(r) + hline;
        return y;
    }
    if (row < fTopRow)
        return -1;
    for (int r = 0; r < fFixedRows; ++r)
        y += RowHeights(r) + hline;
    for (int r = fTopRow; r < row; ++r)
        y += RowHeights(r) + hline;
    return y;
}

TRect TCustomGrid::CellRect(int col, int row) const {
    if (col < 0 || col >= fColCount || row < 0 || row >= fRowCount)
        return {};
    int x = ColLeft(col);
    int y = RowTop(row);
    if (x < 0 || y < 0)
        return {};
    return Bounds(x, y, ColWidths(col), RowHeights(row));
}

void TCustomGrid::MouseToCell(int x, int y, int &col, int &row) const {
    col = row = -1;
    int vline = (fOptions & (goVertLine | goFixedVertLine)) ? fGridLineWidth : 0;
    int hline = (fOptions & (goHorzLine | goFixedHorzLine)) ? fGridLineWidth : 0;
    for (int c = 0, left = 0; c < fColCount && left <= x; ++c) {
        if (c >= fFixedCols && c < fLeftCol)
            continue;
        if (x < left + ColWidths(c) + vline) {
            col = c;
            break;
        }
        left += ColWidths(c) + vline;
    }
    for (int r = 0, top = 0; r < fRowCount && top <= y; ++r) {
        if (r >= fFixedRows && r < fTopRow)
            continue;
        if (y < top + RowHeights(r) + hline) {
            row = r;
            break;
        }
        top += RowHeights(r) + hline;
    }
    if (col < 0 || row < 0)
        col = row = -1;
}

void TCustomGrid::InvalidateCell(int col, int row) {
    TRect r = CellRect(col, row);
    if (!r.IsEmpty())
        viewport()->update(r.Left, r.Top, r.Width() + 1, r.Height() + 1);
}

void TCustomGrid::Invalidate() {
    viewport()->update();
}

int TCustomGrid::VisibleRowCount() const {
    int height = viewport()->height() - RowTop(fFixedRows < fRowCount ? fTopRow : fRowCount - 1);
    int hline = (fOptions & (goHorzLine | goFixedHorzLine)) ? fGridLineWidth : 0;
    int n = 0;
    for (int r = fTopRow; r < fRowCount; ++r) {
        height -= RowHeights(r) + hline;
        if (height < 0)
            break;
        ++n;
    }
    return std::max(n, 1);
}

int TCustomGrid::VisibleColCount() const {
    int width = viewport()->width() - ColLeft(fFixedCols < fColCount ? fLeftCol : fColCount - 1);
    int vline = (fOptions & (goVertLine | goFixedVertLine)) ? fGridLineWidth : 0;
    int n = 0;
    for (int c = fLeftCol; c < fColCount; ++c) {
        width -= ColWidths(c) + vline;
        if (width < 0)
            break;
        ++n;
    }
    return std::max(n, 1);
}

void TCustomGrid::UpdateScrollBars() {
    // The last top row is the one from which the rest of the rows fits.
    int hline = (fOptions & (goHorzLine | goFixedHorzLine)) ? fGridLineWidth : 0;
    int vline = (fOptions & (goVertLine | goFixedVertLine)) ? fGridLineWidth : 0;
    int fixedH = 0, fixedW = 0;
    for (int r = 0; r < fFixedRows; ++r)
        fixedH += RowHeights(r) + hline;
    for (int c = 0; c < fFixedCols; ++c)
        fixedW += ColWidths(c) + vline;
    int room = viewport()->height() - fixedH;
    int maxTop = std::max(fRowCount - 1, fFixedRows);
    for (int used = 0; maxTop >= fFixedRows; --maxTop) {
        used += RowHeights(maxTop) + hline;
        if (used > room)
            break;
    }
    maxTop = std::clamp(maxTop + 1, fFixedRows, std::max(fRowCount - 1, fFixedRows));
    room = viewport()->width() - fixedW;
    int maxLeft = std::max(fColCount - 1, fFixedCols);
    for (int used = 0; maxLeft >= fFixedCols; --maxLeft) {
        used += ColWidths(maxLeft) + vline;
        if (used > room)
            break;
    }
    maxLeft = std::clamp(maxLeft + 1, fFixedCols, std::max(fColCount - 1, fFixedCols));
    fSyncingScroll = true;
    verticalScrollBar()->setRange(0, maxTop - fFixedRows);
    verticalScrollBar()->setPageStep(std::max(VisibleRowCount(), 1));
    horizontalScrollBar()->setRange(0, maxLeft - fFixedCols);
    horizontalScrollBar()->setPageStep(std::max(VisibleColCount(), 1));
    fTopRow = std::clamp(fTopRow, fFixedRows, maxTop);
    fLeftCol = std::clamp(fLeftCol, fFixedCols, maxLeft);
    verticalScrollBar()->setValue(fTopRow - fFixedRows);
    horizontalScrollBar()->setValue(fLeftCol - fFixedCols);
    fSyncingScroll = false;
}

void TCustomGrid::SetTopRow(int row) {
    fTopRow = std::clamp(row, fFixedRows, std::max(fFixedRows, fRowCount - 1));
    UpdateScrollBars();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::SetLeftCol(int col) {
    fLeftCol = std::clamp(col, fFixedCols, std::max(fFixedCols, fColCount - 1));
    UpdateScrollBars();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::scrollContentsBy(int, int) {
    if (fSyncingScroll)
        return;
    fTopRow = fFixedRows + verticalScrollBar()->value();
    fLeftCol = fFixedCols + horizontalScrollBar()->value();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::MakeVisible(int col, int row) {
    if (row >= fFixedRows) {
        if (row < fTopRow)
            fTopRow = row;
        else
            while (row >= fTopRow + VisibleRowCount() && fTopRow < row)
                ++fTopRow;
    }
    if (col >= fFixedCols) {
        if (col < fLeftCol)
            fLeftCol = col;
        else
            while (col >= fLeftCol + VisibleColCount() && fLeftCol < col)
                ++fLeftCol;
    }
    UpdateScrollBars();
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    return can;
}

bool TCustomGrid::FocusCell(int col, int row) {
    if (fColCount <= fFixedCols || fRowCount <= fFixedRows)
        return false;
    col = std::clamp(col, fFixedCols, fColCount - 1);
    row = std::clamp(row, fFixedRows, fRowCount - 1);
    if (col == fCol && row == fRow)
        return true;
    if (!SelectCell(col, row))
        return false;
    bool keepEditor = fEditorMode && (fOptions & goAlwaysShowEditor);
    if (fEditorMode && !keepEditor)
        HideEditor();
    InvalidateCell(fCol, fRow);
    if (fOptions & goRowSelect)
        Invalidate();
    fCol = col;
    fRow = row;
    MakeVisible(col, row);
    InvalidateCell(fCol, fRow);
    if (fOptions & goRowSelect)
        Invalidate();
    if (keepEditor)
        UpdateEdit();
    return true;
}

bool TCustomGrid::CanEditShow() {
    return (fOptions & (goRowSelect | goEditing)) == goEditing && fEditorMode && fCol >= fFixedCols &&
           fRow >= fFixedRows && fCol < fColCount && fRow < fRowCount;
}

bool TCustomGrid::CanEditModify() {
    return true;
}

TInplaceEdit *TCustomGrid::CreateEditor() {
    return new TInplaceEdit(this);
}

std::string TCustomGrid::GetEditText(int, int) {
    return {};
}

void TCustomGrid::SetEditText(int, int, const std::string &) {}

void TCustomGrid::SetEditorMode(bool on) {
    if (on)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::ShowEditor() {
    fEditorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor() {
    fEditorMode = false;
    if (fInplaceEdit && fInplaceEdit->isVisible()) {
        bool hadFocus = fInplaceEdit->hasFocus();
        fInplaceEdit->hide();
        if (hadFocus)
            setFocus();
        InvalidateCell(fCol, fRow);
    }
}

void TCustomGrid::UpdateEdit() {
    if (!fEditorMode) {
        if (fInplaceEdit && fInplaceEdit->isVisible())
            HideEditor();
        return;
    }
    if (!CanEditShow()) {
        fEditorMode = false;
        if (fInplaceEdit && fInplaceEdit->isVisible()) {
            fInplaceEdit->hide();
            setFocus();
        }
        return;
    }
    if (!fInplaceEdit)
        fInplaceEdit = CreateEditor();
    TRect r = CellRect(fCol, fRow);
    if (r.IsEmpty()) {
        fInplaceEdit->hide();
        return;
    }
    fEditStartText = GetEditText(fCol, fRow);
    fInplaceEdit->UpdateContents();
    fInplaceEdit->Move(r);
    fInplaceEdit->show();
    fInplaceEdit->selectAll();
    // The editor takes the focus only from the grid itself, never from another control.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == this || isAncestorOf(focus))
        fInplaceEdit->setFocus();
}

void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::RowMoved(int, int) {}

void TCustomGrid::MoveRow(int fromIndex, int toIndex) {
    if (fromIndex == toIndex || fromIndex < fFixedRows || toIndex < fFixedRows || fromIndex >= fRowCount ||
        toIndex >= fRowCount)
        return;
    HideEditor();
    const auto from = fRowHeights.begin() + fromIndex, to = fRowHeights.begin() + toIndex;
    if (fromIndex < toIndex)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    RowMoved(fromIndex, toIndex);
    Invalidate();
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) {
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, rect, state);
}

void TCustomGrid::DrawFixedEdge(const TRect &r) {
    TCanvas &c = *fCanvas;
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    c.Pen.Color = clBtnHighlight;
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Left, r.Top);
    c.LineTo(r.Right, r.Top);
}

void TCustomGrid::Paint() {
    TCanvas &c = *fCanvas;
    c.Brush.Color = fColor;
    c.Brush.Style = bsSolid;
    c.FillRect(Rect(0, 0, viewport()->width(), viewport()->height()));
    bool focused = hasFocus() || (fInplaceEdit && fInplaceEdit->hasFocus());
    int vline = (fOptions & (goVertLine | goFixedVertLine)) ? fGridLineWidth : 0;
    int hline = (fOptions & (goHorzLine | goFixedHorzLine)) ? fGridLineWidth : 0;
    int width = viewport()->width(), height = viewport()->height();
    for (int row = 0; row < fRowCount; ++row) {
        if (row >= fFixedRows && row < fTopRow)
            continue;
        int top = RowTop(row);
        if (top >= height)
            break;
        for (int col = 0; col < fColCount; ++col) {
            if (col >= fFixedCols && col < fLeftCol)
                continue;
            int left = ColLeft(col);
            if (left >= width)
                break;
            TRect r = Bounds(left, top, ColWidths(col), RowHeights(row));
            bool fixed = col < fFixedCols || row < fFixedRows;
            bool current = col == fCol && row == fRow;
            bool selected = !fixed && ((fOptions & goRowSelect) ? row == fRow : current);
            TGridDrawState state = 0;
            if (fixed)
                state |= gdFixed;
            if (selected)
                state |= gdSelected;
            if (current && focused)
                state |= gdFocused;
            c.Font = fFont;
            c.Brush.Style = bsSolid;
            if (fixed)
                c.Brush.Color = fFixedColor;
            else if (selected && ((fOptions & (goRowSelect | goDrawFocusSelected)) || !(current && focused))) {
                c.Brush.Color = clHighlight;
                c.Font.Color = clHighlightText;
            } else
                c.Brush.Color = fColor;
            c.SetClipRect(r);
            if (DefaultDrawing)
                c.FillRect(r);
            DrawCell(col, row, r, state);
            c.Font = fFont;
            if (DefaultDrawing && fixed)
                DrawFixedEdge(r);
            if (DefaultDrawing && current && focused && !fixed && !(fOptions & goRowSelect) &&
                !(fOptions & goDrawFocusSelected))
                c.DrawFocusRect(r);
            c.RemoveClip();
            // Lines on the right and bottom of the cell.
            bool fixedV = col < fFixedCols, fixedH = row < fFixedRows;
            c.Pen.Style = psSolid;
            c.Pen.Width = 1;
            if (vline && (fOptions & ((fixedV || fixedH) ? goFixedVertLine : goVertLine))) {
                c.Pen.Color = (fixedV || fixedH) ? FixedLineColor : DataLineColor;
                c.MoveTo(r.Right, r.Top);
                c.LineTo(r.Right, r.Bottom + hline);
            }
            if (hline && (fOptions & ((fixedV || fixedH) ? goFixedHorzLine : goHorzLine))) {
                c.Pen.Color = (fixedV || fixedH) ? FixedLineColor : DataLineColor;
                c.MoveTo(r.Left, r.Bottom);
                c.LineTo(r.Right + vline, r.Bottom);
            }
        }
    }
    if ((fOptions & goRowSelect) && focused && fRow >= fTopRow) {
        TRect first = CellRect(std::max(fFixedCols, fLeftCol), fRow);
        if (!first.IsEmpty())
            c.DrawFocusRect(
                Rect(first.Left, first.Top, ColLeft(fColCount - 1) + ColWidths(fColCount - 1), first.Bottom));
    }
}

void TCustomGrid::paintEvent(QPaintEvent *) {
    TCanvas canvas(viewport());
    fCanvas = &canvas;
    Paint();
    fCanvas = nullptr;
}

void TCustomGrid::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    if (fInplaceEdit && fInplaceEdit->isVisible())
        fInplaceEdit->Move(CellRect(fCol, fRow));
}

bool TCustomGrid::GridKeyDown(int key, TShiftState shift) {
    int page = VisibleRowCount();
    bool ctrl = shift & ssCtrl;
    switch (key) {
    case VK_UP:
        FocusCell(fCol, fRow - 1);
        return true;
    case VK_DOWN:
        FocusCell(fCol, fRow + 1);
        return true;
    case VK_LEFT:
        FocusCell(fCol - 1, fRow);
        return true;
    case VK_RIGHT:
        FocusCell(fCol + 1, fRow);
        return true;
    case VK_PRIOR:
        FocusCell(fCol, fRow - page);
        return true;
    case VK_NEXT:
        FocusCell(fCol, fRow + page);
        return true;
    case VK_HOME:
        FocusCell(fFixedCols, ctrl ? fFixedRows : fRow);
        return true;
    case VK_END:
        FocusCell(fColCount - 1, ctrl ? fRowCount - 1 : fRow);
        return true;
    case VK_TAB:
        if (!(fOptions & goTabs))
            return false;
        if (shift & ssShift) {
            if (fCol > fFixedCols)
                FocusCell(fCol - 1, fRow);
            else if (fRow > fFixedRows)
                FocusCell(fColCount - 1, fRow - 1);
        } else if (fCol < fColCount - 1)
            FocusCell(fCol + 1, fRow);
        else if (fRow < fRowCount - 1)
            FocusCell(fFixedCols, fRow + 1);
        return true;
    case VK_RETURN:
        if (!(fOptions & goEditing))
            return false;
        if (fEditorMode && !(fOptions & goAlwaysShowEditor))
            HideEditor();
        else
            ShowEditor();
        return true;
    case VK_F2:
        if (!(fOptions & goEditing))
            return false;
        ShowEditor();
        return true;
    case VK_ESCAPE:
        if (!fEditorMode)
            return false;
        if (fInplaceEdit && fInplaceEdit->isVisible() && fInplaceEdit->EditText() != fEditStartText) {
            SetEditText(fCol, fRow, fEditStartText);
            fInplaceEdit->UpdateContents();
        }
        HideEditor();
        return true;
    default:
        return false;
    }
}

void TCustomGrid::KeyDown(int &key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    if (key != 0 && GridKeyDown(key, shift))
        key = 0;
}

void TCustomGrid::KeyUp(int &key, TShiftState shift) {
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

bool TCustomGrid::EditorKeyDown(int key, TShiftState shift) {
    KeyDown(key, shift);
    return key == 0;
}

void TCustomGrid::Click() {
    if (OnClick)
        OnClick(this);
}

void TCustomGrid::keyPressEvent(QKeyEvent *event) {
    int key = VirtualKey(event);
    TShiftState shift = ShiftOf(event->modifiers());
    // Characters without a key code (punctuation) go on to the editor below.
    if (key != 0) {
        KeyDown(key, shift);
        if (key == 0)
            return;
    }
    QString text = event->text();
    if ((fOptions & goEditing) && !text.isEmpty() && text[0].isPrint() && !(shift & (ssCtrl | ssAlt))) {
        ShowEditor();
        if (fInplaceEdit && fInplaceEdit->isVisible()) {
            fInplaceEdit->setFocus();
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QCoreApplication::sendEvent(fInplaceEdit, &copy);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TCustomGrid::FireKeyUp(QKeyEvent *event) {
    // Held keys repeat their presses only, as the suite's key handlers expect.
    if (event->isAutoRepeat())
        return;
    int key = VirtualKey(event);
    KeyUp(key, ShiftOf(event->modifiers()));
}

void TCustomGrid::keyReleaseEvent(QKeyEvent *event) {
    FireKeyUp(event);
    QAbstractScrollArea::keyReleaseEvent(event);
}

int TCustomGrid::SizingColumnAt(int x, int y) const {
    if (!(fOptions & goColSizing) || y < 0 || fFixedRows == 0)
        return -1;
    TRect lastFixed = CellRect(0, fFixedRows - 1);
    if (y >= lastFixed.Bottom)
        return -1;
    for (int c = 0; c < fColCount; ++c) {
        if (c >= fFixedCols && c < fLeftCol)
            continue;
        int right = ColLeft(c) + ColWidths(c);
        if (right - 2 > x + 2)
            break;
        if (std::abs(x - right) <= 2)
            return c;
    }
    return -1;
}

void TCustomGrid::BaseMousePress(QMouseEvent *event) {
    if (focusPolicy() != Qt::NoFocus && !hasFocus() && !(fInplaceEdit && fInplaceEdit->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (fSizingCol = SizingColumnAt(p.x(), p.y())) >= 0) {
        HideEditor();
        fSizingOffset = ColLeft(fSizingCol) + ColWidths(fSizingCol) - p.x();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        int col, row;
        MouseToCell(p.x(), p.y(), col, row);
        if ((fOptions & goRowMoving) && col >= 0 && col < fFixedCols && row >= fFixedRows) {
            HideEditor();
            fMovingRow = row;
            viewport()->setCursor(Qt::SizeVerCursor);
        } else if (col >= fFixedCols && row >= fFixedRows) {
            if (col == fCol && row == fRow) {
                if ((fOptions & goEditing) && !fEditorMode && event->type() != QEvent::MouseButtonDblClick)
                    ShowEditor();
            } else
                FocusCell(col, row);
        }
    }
    if (OnMouseDown)
        OnMouseDown(MouseButtonOf(event), MouseShiftState(event), p.x(), p.y());
}

void TCustomGrid::BaseMouseRelease(QMouseEvent *event) {
    QPoint p = event->position().toPoint();
    if (fSizingCol >= 0) {
        fSizingCol = -1;
        return;
    }
    if (fMovingRow >= 0) {
        const int from = fMovingRow;
        fMovingRow = -1;
        viewport()->setCursor(Qt::ArrowCursor);
        int col, row;
        MouseToCell(p.x(), p.y(), col, row);
        if (row >= fFixedRows && row != from) {
            MoveRow(from, row);
            FocusCell(fCol, row);
        }
        return;
    }
    if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()))
        Click();
    if (OnMouseUp)
        OnMouseUp(MouseButtonOf(event), MouseShiftState(event), p.x(), p.y());
}

void TCustomGrid::mousePressEvent(QMouseEvent *event) {
    BaseMousePress(event);
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent *event) {
    BaseMouseRelease(event);
}

void TCustomGrid::mouseMoveEvent(QMouseEvent *event) {
    QPoint p = event->position().toPoint();
    if (fSizingCol >= 0) {
        SetColWidths(fSizingCol, std::max(p.x() + fSizingOffset - ColLeft(fSizingCol), 1));
        return;
    }
    if (fMovingRow >= 0)
        return;
    viewport()->setCursor(SizingColumnAt(p.x(), p.y()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TCustomGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    if (OnDblClick)
        OnDblClick(this);
    if ((fOptions & goEditing) && event->button() == Qt::LeftButton) {
        int col, row;
        QPoint p = event->position().toPoint();
        MouseToCell(p.x(), p.y(), col, row);
        if (col == fCol && row == fRow)
            ShowEditor();
    }
}

void TCustomGrid::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    InvalidateCell(fCol, fRow);
    if (fOptions & goRowSelect)
        Invalidate();
}

void TCustomGrid::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateCell(fCol, fRow);
    if (fOptions & goRowSelect)
        Invalidate();
}

bool TCustomGrid::focusNextPrevChild(bool next) {
    if (fOptions & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// ---- TStringGrid

TStringGrid::TStringGrid(QWidget *parent, const std::string &name) : TCustomGrid(parent, name) {
    fCells.assign(ColCount(), std::vector<std::string>(RowCount()));
}

std::string TStringGrid::Cells(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= int(fCells.size()) || ARow < 0 || ARow >= int(fCells[ACol].size()))
        return {};
    return fCells[ACol][ARow];
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string &text) {
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return;
    fCells[ACol][ARow] = text;
    InvalidateCell(ACol, ARow);
    if (ACol == Col() && ARow == Row() && fInplaceEdit && fInplaceEdit->isVisible() && fInplaceEdit->EditText() != text)
        fInplaceEdit->UpdateContents();
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
    return Cells(ACol, ARow);
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string &value) {
    if (ACol >= 0 && ACol < ColCount() && ARow >= 0 && ARow < RowCount()) {
        fCells[ACol][ARow] = value;
        InvalidateCell(ACol, ARow);
    }
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, value);
}

void TStringGrid::SizeChanged(int, int) {
    fCells.resize(ColCount());
    for (auto &col : fCells)
        col.resize(RowCount());
}

void TStringGrid::RowMoved(int fromIndex, int toIndex) {
    for (auto &col : fCells) {
        const auto from = col.begin() + fromIndex, to = col.begin() + toIndex;
        if (fromIndex < toIndex)
            std::rotate(from, from + 1, to + 1);
        else
            std::rotate(to, from, from + 1);
    }
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) {
    if (DefaultDrawing)
        Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(ACol, ARow));
    TCustomGrid::DrawCell(ACol, ARow, rect, state);
}
