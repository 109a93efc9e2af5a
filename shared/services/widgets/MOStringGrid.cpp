// The editable grid: cell painting by column, check and button cells, the editor's text road
// (numeric normalising, calendar and check cells) and the owner's hooks.
#include "shared/services/widgets/MOStringGrid.h"

#include "platform/ui/QtText.h"
#include "shared/services/widgets/InplaceEdit3D.h"
#include "shared/services/widgets/KeyCodes.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Accepts text that is a whole 32-bit number from first to last character. strtoll would skip
// leading blanks, so they are refused separately, and "12a" fails because end does not reach the
// terminator. On failure value may still have been written.
bool TryTextToInt(const std::string &text, long long &value) {
    if (text.empty())
        return false;
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == 0 && !std::isspace(static_cast<unsigned char>(text[0])) && value >= INT32_MIN &&
           value <= INT32_MAX;
}

bool TryTextToFloat(const std::string &text, double &value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    // strtod also reads "inf", "nan" and hexadecimal text; limiting the characters keeps these
    // out. The isfinite test below refuses input such as 1e999, which overflows to infinity.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == 0 && std::isfinite(value);
}

// The shortest text that reads back as the same number, at most 15 significant digits.
std::string FloatText(double value) {
    char buffer[40];
    for (int digits = 1; digits <= 15; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

unsigned HorzFlags(TAlignment a) {
    return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

unsigned VertFlags(TAlignmentV a) {
    return a == tavBottom ? DT_BOTTOM : a == tavCenter ? DT_VCENTER : DT_TOP;
}

} // namespace

TMOStringGrid::TMOStringGrid(QWidget *parent, const std::string &name) : TStringGrid(parent, name) {
    // The base constructor ran before this collection existed, so columns for the count it set up
    // are added here. FCanSizing is off meanwhile, which keeps ColumnsChanged from sending the
    // count back to the grid.
    FGridColumns = CreateGridColumns();
    FGridColumns->FCanSizing = false;
    FGridColumns->Resize(ColCount());
    FGridColumns->FCanSizing = true;
    SetDefaultRowHeight(20);
    SetColCount(6);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing);
    HideEditor();
}

TMOStringGrid::~TMOStringGrid() {
    // The editor's focus-out hook must not reach a grid that is half gone.
    if (Editor())
        Editor()->FOnKillFocus = nullptr;
    // reset empties the pointer before it deletes the collection, so ColumnOf and ColumnsChanged
    // would find null if they were reached while the columns go away.
    FGridColumns.reset();
}

std::unique_ptr<TMOGridColumns> TMOStringGrid::CreateGridColumns() {
    return std::make_unique<TMOGridColumns>(this);
}

// The cast relies on CreateEditor, which builds a TInplaceEdit3D. The result can be null before an
// editor has been created, so callers test it.
TInplaceEdit3D *TMOStringGrid::Editor() const {
    return static_cast<TInplaceEdit3D *>(fInplaceEdit);
}

void TMOStringGrid::SetGridColumns(const TMOGridColumns &columns) {
    FGridColumns->Assign(columns);
    Invalidate();
}

void TMOStringGrid::SetGridStyle(TMOGridStyle style) {
    if (style != FGridStyle) {
        FGridStyle = style;
        Invalidate();
    }
}

void TMOStringGrid::SetStripeColor(TColor color) {
    if (color != FStripeColor) {
        FStripeColor = color;
        Invalidate();
    }
}

// The numbers are made up in DrawCell for empty fixed cells and are not stored in the grid, so a
// repaint is all that a change needs.
void TMOStringGrid::SetFixAutoNum(bool on) {
    if (on != FFixAutoNum) {
        FFixAutoNum = on;
        Invalidate();
    }
}

// Null for an index outside the collection, where GetItems would throw. Callers rely on this for
// the -1 that mousePressEvent starts from and for cells without a column object.
TMOGridColumn *TMOStringGrid::ColumnOf(int ACol) const {
    if (!FGridColumns || ACol < 0 || ACol >= FGridColumns->Count())
        return nullptr;
    return FGridColumns->GetItems(ACol);
}

void TMOStringGrid::ColumnsChanged() {
    // Carries a new column count from the collection to the grid. SizeChanged does the opposite,
    // and the FCanSizing test stops the two from answering each other.
    if (FGridColumns && FGridColumns->FCanSizing && FGridColumns->Count() != ColCount())
        SetColCount(FGridColumns->Count());
    Invalidate();
}

void TMOStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    if (FGridColumns) {
        // The grid's count has already changed and the collection only catches up, so it must not
        // report back. The base is called afterwards and finds one column object per grid column.
        FGridColumns->FCanSizing = false;
        FGridColumns->Resize(ColCount());
        FGridColumns->FCanSizing = true;
    }
    TStringGrid::SizeChanged(oldColCount, oldRowCount);
}

TColor TMOStringGrid::GetBrushColor(int ACol, int ARow) {
    // Stripes take precedence over column colours and count from the top of the grid, fixed rows
    // included: with one fixed row, row 1 is plain and row 2 striped. GetEditText uses the same
    // colour, so the editor blends with its cell.
    if (FGridStyle == mgsStriped)
        return ARow % 2 == 0 ? FStripeColor : Color();
    if (TMOGridColumn *column = ColumnOf(ACol))
        return column->Color();
    return Color();
}

// Draws nothing here; DrawCell calls it after the button face and before the caption, so anything
// added lies between the two.
void TMOStringGrid::DrawGridButton(QObject *, int, int, const TRect &) {}

// The hook receives the stored text and may replace it, so what is painted can differ from Cells.
std::string TMOStringGrid::CellText(int ACol, int ARow) {
    std::string text = Cells(ACol, ARow);
    if (fOnGetTextEvent)
        fOnGetTextEvent(this, ACol, ARow, text);
    return text;
}

void TMOStringGrid::DrawCheckBox(const TRect &cell, bool checked) {
    QPainter *p = Canvas()->Painter();
    // A strip 14 pixels wide centred in the cell, with the mark centred inside it. In a cell 60
    // wide and 20 high the strip starts 23 pixels in, and the 13-pixel mark begins 3 pixels down;
    // a cell 10 high shrinks the mark to 8.
    TRect box = Bounds(cell.Left + (cell.Width() - 14) / 2, cell.Top, 14, cell.Height());
    int side = std::min(13, box.Height() - 2);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(box.Left + (box.Width() - side) / 2, box.Top + (box.Height() - side) / 2, side, side);
    // Replaces the state that initFrom took from the grid, so the mark looks the same whether or
    // not the grid has the focus.
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    option.palette.setColor(QPalette::Base, Qt::white);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, p, this);
}

void TMOStringGrid::DrawButtonFace(const TRect &r, bool pressed) {
    QPainter *p = Canvas()->Painter();
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(r.Left, r.Top, r.Width(), r.Height());
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (pressed)
        option.state = QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On;
    option.state &= ~QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, p, this);
}

void TMOStringGrid::DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) {
    if (!DefaultDrawing || !FGridColumns) {
        TStringGrid::DrawCell(ACol, ARow, rect, state);
        return;
    }
    TCanvas &c = *Canvas();
    std::string text = CellText(ACol, ARow);
    TMOGridColumn *column = ColumnOf(ACol);
    // A cell without a column object has no font or alignment settings, so its text is drawn
    // plainly at the top left.
    if (!column) {
        c.TextRect(rect, rect.Left + 2, rect.Top + 2, text);
        TCustomGrid::DrawCell(ACol, ARow, rect, state);
        return;
    }
    bool fixed = state & gdFixed;
    bool multiLine = false;
    TAlignment align;
    TAlignmentV alignV;
    TRect textRect = InflateRect(rect, -1, -1);
    bool selected = state & gdSelected;
    bool rowSelect = Options() & goRowSelect;
    // Marks the selected cell while it lacks the focus; with row selection there is no single cell
    // to mark.
    auto focusMark = [&] {
        if (selected && !(state & gdFocused) && !rowSelect)
            c.DrawFocusRect(textRect);
    };
    if (fixed) {
        c.Font = column->FixCellFont();
        align = column->FixAlignment();
        alignV = column->FixAlignmentV();
        // Text stored in a fixed cell, or supplied by the hook, wins over the caption and the row
        // number. Numbering starts below the fixed rows: with two of them, row 3 shows 2.
        if (text.empty()) {
            if (ARow == 0)
                text = column->Caption();
            else if (FFixAutoNum && ARow >= FixedRows())
                text = std::to_string(ARow - FixedRows() + 1);
        }
        // A backslash followed by the letter n in a heading stands for a line break. Both the mark
        // and its replacement are two characters long, so the search goes on at + 2.
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2)) {
            text.replace(at, 2, "\r\n");
            multiLine = true;
        }
    } else {
        c.Brush.Color = GetBrushColor(ACol, ARow);
        c.Brush.Style = bsSolid;
        c.FillRect(rect);
        // Check cells show no text: exactly "1" is checked, and anything else, empty included, is
        // not.
        if (column->ButtonStyle() == cbsCheckBox) {
            DrawCheckBox(rect, text == "1");
            focusMark();
            TCustomGrid::DrawCell(ACol, ARow, rect, state);
            return;
        }
        c.Font = column->Font();
        align = column->Alignment();
        alignV = column->AlignmentV();
    }
    unsigned flags = HorzFlags(align) | DT_NOPREFIX | (multiLine ? 0u : (DT_SINGLELINE | VertFlags(alignV)));
    if (!fixed && column->ButtonStyle() == cbsButton) {
        // FButtonDown names the cell held by the mouse, from mousePressEvent until
        // mouseReleaseEvent clears it, and that cell is drawn sunken.
        DrawButtonFace(InflateRect(rect, 1, 1), FButtonDown.Col == ACol && FButtonDown.Row == ARow);
        DrawGridButton(this, ACol, ARow, rect);
        c.SetBkMode(bkTransparent);
        TRect r = textRect;
        c.DrawText(text, r, HorzFlags(align) | DT_NOPREFIX | DT_SINGLELINE | VertFlags(alignV));
        TCustomGrid::DrawCell(ACol, ARow, rect, state);
        return;
    }
    TRect r = textRect;
    if (multiLine) {
        // Several lines are centred by hand: the single-line vertical flags do not apply to them.
        TRect probe = r;
        // DT_CALCRECT measures without drawing and changes the rectangle it is given, hence the
        // copy. With 38 pixels of room and 26 of text, spare is 12 and centred text moves down by
        // 6; text taller than the cell starts at the top.
        int height = c.DrawText(text, probe, flags | DT_CALCRECT);
        int spare = std::max(0, r.Height() - height);
        r.Top += alignV == tavCenter ? spare / 2 : alignV == tavBottom ? spare : 0;
    }
    c.SetBkMode(bkTransparent);
    // With a colour hook installed the hook decides the text colour, and the row highlight of the
    // other branch is not painted. The font colour is put back after the text.
    if (fDoTextColor) {
        TColor cl1 = c.Font.Color, cl2 = c.Brush.Color;
        TColor saved = c.Font.Color;
        fDoTextColor(this, ACol, ARow, cl1, cl2);
        c.Font.Color = cl1;
        c.DrawText(text, r, flags);
        c.Font.Color = saved;
    } else {
        if (!fixed && fbFillForcus && selected && rowSelect) {
            // Fills textRect, so a one-pixel edge of the cell's own colour stays visible around
            // the highlight.
            c.Brush.Color = clHighlight;
            c.FillRect(textRect);
            c.Font.Color = clHighlightText;
        }
        c.DrawText(text, r, flags);
    }
    if (!fixed)
        focusMark();
    TCustomGrid::DrawCell(ACol, ARow, rect, state);
}

void TMOStringGrid::Paint() {
    TStringGrid::Paint();
    // Called after the base has painted the cells, so the owner's drawing lies on top of them.
    if (OnCustomOverlay)
        OnCustomOverlay(this, *Canvas());
}

bool TMOStringGrid::SelectCell(int ACol, int ARow) {
    bool result = TStringGrid::SelectCell(ACol, ARow);
    // The owner hears of the new row once the move has completed, and once per move even when
    // a click on a check cell asks twice.
    if (FOnRowChange && result && ARow != Row() && ARow != fRowChangePending) {
        // Remembering the row drops repeated requests for the same one until WmRowChange runs. The
        // zero timer waits for the event loop, and because the grid is its context object the call
        // is dropped if the grid is destroyed first.
        fRowChangePending = ARow;
        QTimer::singleShot(0, this, [this, ARow] { WmRowChange(ARow); });
    }
    return result;
}

void TMOStringGrid::WmRowChange(int) {
    // Cleared before the handler runs, so a row change made inside the handler is announced in its
    // turn.
    fRowChangePending = -1;
    if (FOnRowChange)
        FOnRowChange(this);
}

void TMOStringGrid::KeyDown(int &key, TShiftState shift) {
    if (fDoKeyDown) {
        bool done = false;
        // The hook works on a 16-bit key, and its value is copied back even when done stays false,
        // so it can swap one key for another. With done set the key becomes 0 and goes no further.
        auto word = static_cast<std::uint16_t>(key);
        fDoKeyDown(word, shift, done);
        key = word;
        if (done) {
            key = 0;
            return;
        }
    }
    TMOGridColumn *column = ColumnOf(Col());
    // The current cell is a check cell in the data area: the editor is put away and the space bar
    // toggles the value, while other keys go on to the base.
    if (column && column->ButtonStyle() == cbsCheckBox && Row() >= FixedRows() && Col() >= FixedCols()) {
        HideEditor();
        if (key == VK_SPACE) {
            ToggleCheck(Col(), Row());
            key = 0;
            return;
        }
    }
    TStringGrid::KeyDown(key, shift);
}

void TMOStringGrid::ToggleCheck(int ACol, int ARow) {
    std::string text = CellText(ACol, ARow);
    // Anything but "1" counts as unchecked, so the first toggle of an empty cell gives "1". With a
    // set-text hook the hook has to store the value, since the cell itself is not written.
    // OnCheckCellClick comes last and finds the new value in place.
    std::string value = text == "1" ? "0" : "1";
    if (fOnSetTextEvent)
        fOnSetTextEvent(this, ACol, ARow, value);
    else
        SetCells(ACol, ARow, value);
    InvalidateCell(ACol, ARow);
    DoCheckCellClick(ACol, ARow, value == "1");
}

void TMOStringGrid::DoCheckCellClick(int ACol, int ARow, bool Check) {
    if (OnCheckCellClick)
        OnCheckCellClick(this, ACol, ARow, Check);
}

void TMOStringGrid::DoEditBtnClick() {
    if (!OnEditButtonClick)
        return;
    // Kept before the handler runs, so the text goes back to the cell that was clicked even if the
    // handler moves the selection.
    int col = Col(), row = Row();
    std::string str = CellText(col, row);
    OnEditButtonClick(this, col, row, str);
    if (fOnSetTextEvent)
        fOnSetTextEvent(this, col, row, str);
    SetCells(col, row, str);
}

void TMOStringGrid::DoListBoxClick(const std::string &str) {
    if (OnListBoxClick) {
        std::string value = str;
        OnListBoxClick(this, Col(), Row(), value);
    }
}

void TMOStringGrid::DoPopClick(QObject *) {
    TInplaceEdit3D *editor = Editor();
    if (!editor || !editor->PopList())
        return;
    std::string text = editor->PopList()->ChosenText();
    // An empty choice leaves the cell as it was.
    if (!text.empty())
        SetCells(Col(), Row(), text);
}

TInplaceEdit *TMOStringGrid::CreateEditor() {
    auto *editor = new TInplaceEdit3D(this);
    editor->FPopClick = [this](QObject *sender) { DoPopClick(sender); };
    editor->FOnKillFocus = fDoKillFocus;
    // The lambda holds its own copy of the hook and passes the editor as sender, not the grid.
    if (TSenderEvent change = fDoOnChange)
        editor->OnChange = [editor, change] { change(editor); };
    editor->FOnDropDown = fOnDropDown;
    editor->FOnDropDown2 = fOnDropDown2;
    // A password cell is masked from its first opening on, not only once the editor exists.
    if (fOnCellpwd) {
        bool pass = false;
        fOnCellpwd(this, Col(), Row(), pass);
        editor->SetPasswordChar(pass);
    }
    return editor;
}

void TMOStringGrid::AskCellHooks(int ACol, int ARow) {
    if (fOnCellpwd && Editor()) {
        // Starts at false, so a hook that gives no answer leaves the text readable, and an editor
        // that was masked for one cell is unmasked for the next.
        bool pass = false;
        fOnCellpwd(this, ACol, ARow, pass);
        Editor()->SetPasswordChar(pass);
    }
}

bool TMOStringGrid::CanEditShow() {
    bool result = TStringGrid::CanEditShow();
    if (result) {
        // Check cells get no text editor, as they toggle in place. The owner's hook is asked only
        // while the answer is still yes, so it can refuse editing but cannot allow what the base
        // or the column refused.
        if (TMOGridColumn *column = ColumnOf(Col()))
            result = column->ButtonStyle() != cbsCheckBox && column->CanEdit();
    }
    if (result && fOnCanEdit)
        fOnCanEdit(this, Col(), Row(), result);
    AskCellHooks(Col(), Row());
    return result;
}

bool TMOStringGrid::CanEditModify() {
    TMOGridColumn *column = ColumnOf(Col());
    // A cell without a column object can be modified.
    return !column || column->CanEdit();
}

std::string TMOStringGrid::GetEditText(int ACol, int ARow) {
    TMOGridColumn *column = ColumnOf(ACol);
    if (TInplaceEdit3D *editor = Editor()) {
        // The editor is fitted to the cell each time its text is fetched, because one editor
        // serves columns with different fonts, colours and input modes.
        editor->SetImeMode(column ? column->ImeMode() : imClose);
        ApplyFont(editor, column ? column->Font() : Font());
        editor->SetBackColor(GetBrushColor(ACol, ARow));
        if (column && column->ButtonStyle() == cbsCheckBox) {
            // A check cell passes its value through the editor's check state, so the text returned
            // is empty; SetEditText reads the state back.
            editor->SetCheck(CellText(ACol, ARow) == "1");
            return {};
        }
        if (column && column->ButtonStyle() == cbsCalendar)
            return editor->LoadCalendarCell(Cells(ACol, ARow), column->DateFormat());
    }
    // The stored text, not CellText, so the user edits the real value and not what the display
    // hook shows for it.
    return Cells(ACol, ARow);
}

void TMOStringGrid::SetEditText(int ACol, int ARow, const std::string &value) {
    // Works on a copy that is turned step by step into the text to store: first the check and
    // calendar cells, then the numeric types, and last the base call that receives the result.
    std::string v = value;
    TMOGridColumn *column = ColumnOf(ACol);
    TInplaceEdit3D *editor = Editor();
    if (column) {
        if (column->ButtonStyle() == cbsCheckBox && editor)
            v = editor->Check() ? "1" : "0";
        else if (column->ButtonStyle() == cbsCalendar && v == TInplaceEdit3D::EmptyDateText(column->DateFormat()))
            v.clear();
        TInputDataType type = column->DataType();
        // A point at the end with none before it is a decimal still being typed: "12." is stored
        // as "12" and "." as empty. "1.2." keeps its point and is then refused as a number.
        if (type == TInputDataType::dtFloat && !v.empty() && v.back() == '.' && v.find('.') == v.size() - 1)
            v.pop_back();
        if (type == TInputDataType::dtInteger || type == TInputDataType::dtFloat) {
            // A lone minus begins a negative number but does not parse, so without this case it
            // would be undone as soon as it was typed. Empty text skips the parsing too, which
            // lets a numeric cell be cleared.
            if (v == "-")
                v = "-0";
            else if (!v.empty()) {
                long long i = 0;
                double f = 0;
                // Accepted numbers are stored in normal form, so "007" becomes "7" in an integer
                // column and "1.50" becomes "1.5" in a float column.
                bool ok = type == TInputDataType::dtInteger ? TryTextToInt(v, i) : TryTextToFloat(v, f);
                if (ok)
                    v = type == TInputDataType::dtInteger ? std::to_string(i) : FloatText(f);
                else {
                    // Undo the keystroke: back to the cell's text, the caret where it was before it.
                    std::string old = CellText(ACol, ARow);
                    if (editor && editor->isVisible()) {
                        // Read before the text is replaced, since that moves the caret. Typing "a"
                        // after "12" leaves the caret at 3; the text goes back to "12" and the
                        // caret to 2.
                        int caret = editor->cursorPosition();
                        editor->SetEditText(old);
                        editor->setCursorPosition(std::max(caret - 1, 0));
                    }
                    v = old;
                }
            }
        }
    }
    TStringGrid::SetEditText(ACol, ARow, v);
}

void TMOStringGrid::mousePressEvent(QMouseEvent *event) {
    QPoint p = event->position().toPoint();
    int col = -1, row = -1;
    MouseToCell(p.x(), p.y(), col, row);
    // Stays null for the other mouse buttons, so they skip all the special cases and go straight
    // to the base.
    TMOGridColumn *column = event->button() == Qt::LeftButton ? ColumnOf(col) : nullptr;
    bool data = col >= FixedCols() && row >= FixedRows();
    if (column && data && column->ButtonStyle() == cbsCheckBox) {
        bool canEdit = column->CanEdit();
        // The owner can refuse the click, but is not asked when the column is already read-only. A
        // refused click still reaches the base press at the end.
        if (canEdit && fOnCanEdit)
            fOnCanEdit(this, col, row, canEdit);
        if (canEdit) {
            // The editor is closed before the toggle and again after the base press, so that none
            // is left lying over the check box.
            HideEditor();
            ToggleCheck(col, row);
            SelectCell(col, row);
            BaseMousePress(event);
            HideEditor();
            return;
        }
    } else if (column && data && column->ButtonStyle() == cbsButton) {
        HideEditor();
        // Remembers the pressed cell for DrawCell and mouseReleaseEvent. Returning here keeps the
        // press from the base, and the action waits for the release.
        FButtonDown.Col = col;
        FButtonDown.Row = row;
        InvalidateCell(col, row);
        return;
    } else if (column && data && column->CanEdit()) {
        bool canEdit = true;
        if (fOnCanEdit)
            fOnCanEdit(this, col, row, canEdit);
        // Sets the password mask for the clicked cell ahead of the base press, while Col and Row
        // may still name the old one.
        AskCellHooks(col, row);
    }
    BaseMousePress(event);
}

void TMOStringGrid::mouseReleaseEvent(QMouseEvent *event) {
    // A negative column means that no button cell is held, so the release belongs to the base.
    if (FButtonDown.Col < 0) {
        BaseMouseRelease(event);
        return;
    }
    int col = FButtonDown.Col, row = FButtonDown.Row;
    QPoint p = event->position().toPoint();
    int atCol = -1, atRow = -1;
    MouseToCell(p.x(), p.y(), atCol, atRow);
    // Works like an ordinary button: sliding off the cell before letting go cancels the click.
    if (atCol == col && atRow == row && OnEditButtonClick) {
        std::string str;
        OnEditButtonClick(this, col, row, str);
    }
    // Cleared after the handler, so the button stays pressed while it runs. The row needs no
    // reset, as column -1 matches no cell.
    FButtonDown.Col = -1;
    InvalidateCell(col, row);
}

void TMOStringGrid::dragEnterEvent(QDragEnterEvent *event) {
    // Without acceptance here Qt delivers no drop to the grid, so drags are taken only when a
    // handler is set and the data carries URLs.
    if (fDropFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMOStringGrid::dragMoveEvent(QDragMoveEvent *event) {
    // The same test again, because Qt asks anew as the pointer moves over the grid.
    if (fDropFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMOStringGrid::dropEvent(QDropEvent *event) {
    if (fDropFiles) {
        // The handler gets the event itself, before the proposed action is accepted.
        fDropFiles(this, *event);
        event->acceptProposedAction();
    }
}
