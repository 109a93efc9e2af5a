// The grid's cell editor: its button kinds, the drop-down list, the spin arrows and the
// drop-down calendar with its masks, and closing them when the focus or the mouse goes elsewhere.
#include "shared/services/widgets/InplaceEdit3D.h"

#include "platform/ui/Align.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/QtText.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/KeyCodes.h"
#include "shared/services/widgets/MOInplaceCalender.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <cmath>

namespace {

// The limit counts the spare row that DropDown adds below the items, so ten items still fit
// without a scroll bar and the eleventh brings one.
constexpr int MaxDropDownCount = 11;

// Draws one pixel wide just inside r, since QRect's right() and bottom() are its last pixels. The
// second colour is drawn later and so owns the top right and bottom left corners.
void Frame3D(QPainter &p, const QRect &r, TColor topLeft, TColor bottomRight) {
    p.setPen(ToQColor(topLeft));
    p.drawLine(r.left(), r.bottom(), r.left(), r.top());
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.setPen(ToQColor(bottomRight));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
}

// The 10 x 10 arrows of the calendar's month and year buttons.
QPixmap ArrowGlyph(bool left, bool twice) {
    QPixmap pix(10, 10);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(32, 32, 32));
    // x is the left edge of a triangle 4 wide and 8 high. A double arrow covers 1 to 5 and 5 to 9,
    // a single one 3 to 7, so both are centred in the 10 pixels.
    auto tri = [&](double x) {
        QPolygonF t;
        if (left)
            t << QPointF(x, 5) << QPointF(x + 4, 1) << QPointF(x + 4, 9);
        else
            t << QPointF(x + 4, 5) << QPointF(x, 1) << QPointF(x, 9);
        p.drawPolygon(t);
    };
    if (twice) {
        tri(1);
        tri(5);
    } else
        tri(3);
    return pix;
}

// "yyyy/mm/dd" or "yy/mm/dd"; two-digit years fall within 50 years of now.
bool TryParseDate(const std::string &text, TDateTime &result) {
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int n = 0;
    for (char c : text) {
        if (c == ' ')
            continue;
        // n is the index of the field being read. A third slash is refused before it could index
        // past the three fields.
        if (c == '/') {
            if (++n > 2)
                return false;
        } else if (c >= '0' && c <= '9') {
            // Four digits at most per field also keeps the sum far from overflowing an int.
            if (++digits[n] > 4)
                return false;
            parts[n] = parts[n] * 10 + (c - '0');
        } else
            return false;
    }
    if (n != 2 || !digits[0] || !digits[1] || !digits[2])
        return false;
    int year = parts[0];
    // The year is placed in the hundred years that start at the pivot. In 2024 the pivot is 1974
    // and the base 1900: "80" gives 1980 and stays, "30" gives 1930, lies before the pivot and
    // becomes 2030.
    if (digits[0] <= 2) {
        int pivot = DecodeDateTime(Date()).Year - 50;
        year += pivot / 100 * 100;
        if (year < pivot)
            year += 100;
    }
    return TryEncodeDate(year, parts[1], parts[2], result);
}

// Leaves the text alone when what is not found, so LoadCalendarCell can run it over dates that
// already have slashes.
void ReplaceFirst(std::string &text, const std::string &what, const std::string &with) {
    size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

} // namespace

TMOEditStyle EditStyleOf(TMOColumnButtonStyle style) {
    switch (style) {
    case cbsList:
        return mesList;
    case cbsDropList:
        return mesDropList;
    case cbsEllipsis:
        return mesEllipsis;
    case cbsCheckBox:
        return mesCheckBox;
    case cbsSimple:
        return mesSimple;
    case cbsSpin:
        return mesSpin;
    case cbsCalendar:
        return mesCalendar;
    case cbsButton:
        return mesButton;
    }
    // Reached only by a value outside the cases above, which then edits as plain text.
    return mesSimple;
}

// ---- TPopListBox

TPopListBox::TPopListBox(QWidget *owner) : QListWidget(owner) {
    // Floats over everything, detached from the editor's window, and never takes the focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    // The focus has to stay in the editor while the list is open: the editor handles the list's
    // keys, and its focusOutEvent closes the list.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Drawn as when it has the focus, so the chosen item shows highlighted.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    hide();
}

std::vector<std::string> TPopListBox::Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < count(); ++i)
        items.push_back(ToStdString(item(i)->text()));
    return items;
}

// Replaces all entries and leaves no row current, so a caller that wants to keep the choice has to
// remember its text and select it again, as DropDown does.
void TPopListBox::SetItems(const std::vector<std::string> &items) {
    clear();
    for (const std::string &text : items) {
        auto *entry = new QListWidgetItem(ToQString(text), this);
        entry->setSizeHint(QSize(0, fItemHeight));
    }
    setCurrentRow(-1);
}

// Applies to the entries already present and, through fItemHeight, to those that SetItems adds
// later.
void TPopListBox::SetItemHeight(int height) {
    fItemHeight = height;
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, height));
}

// Empty when no row is current. CloseUp takes an empty text as nothing chosen and leaves the
// editor's text as it is.
std::string TPopListBox::ChosenText() const {
    QListWidgetItem *chosen = currentRow() >= 0 ? item(currentRow()) : nullptr;
    return chosen ? ToStdString(chosen->text()) : std::string();
}

// The order matters: the item becomes current first, then OnClick can look at it, and OnMouseUp
// comes last because the editor closes the list there and reads ChosenText. A release below the
// last item keeps the current row and still runs both handlers.
void TPopListBox::mouseReleaseEvent(QMouseEvent *event) {
    if (QListWidgetItem *at = itemAt(event->position().toPoint()))
        setCurrentItem(at);
    if (OnClick)
        OnClick(this);
    if (OnMouseUp)
        OnMouseUp();
}

// ---- TInplaceEdit3D

TInplaceEdit3D::TInplaceEdit3D(TMOStringGrid *grid)
    : TInplaceEdit(grid), FButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4), FDate(Date()) {
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // change the cursor over the button area.
    setMouseTracking(true);
    SetTextArea();
}

TInplaceEdit3D::~TInplaceEdit3D() {
    if (fWatching)
        qApp->removeEventFilter(this);
    // Null unless the calendar is open, because CloseCalendar clears the pointer; deleting null
    // does nothing.
    delete FPopCalPanel;
}

// The cast holds because the constructor accepts nothing but a TMOStringGrid.
TMOStringGrid *TInplaceEdit3D::MOGrid() const {
    return static_cast<TMOStringGrid *>(Grid());
}

// Callers test the result for null and then fall back to plain editing, a step of 1 or default
// colours.
TMOGridColumn *TInplaceEdit3D::CurrentColumn() const {
    return MOGrid()->ColumnOf(MOGrid()->Col());
}

// Switches the editor to another kind. The list and the spin arrows are made on first use and kept
// for later cells. FActiveList is set for the two list styles only, and mousePressEvent and
// DropDown rely on that to tell whether there is a list to open.
void TInplaceEdit3D::SetEditStyle(TMOEditStyle style) {
    if (style == FEditStyle)
        return;
    FEditStyle = style;
    // Undoes the read-only state a mesDropList column left behind; the switch sets it again where
    // it is needed.
    setReadOnly(false);
    switch (style) {
    case mesList:
    case mesDropList:
        if (!FPopList) {
            FPopList = new TPopListBox(this);
            FPopList->SetItemHeight(11);
            // The handler looks up FPopClick when the click happens, so one assigned after the
            // list was made is still called.
            FPopList->OnClick = [this](QObject *sender) {
                if (FPopClick)
                    FPopClick(sender);
            };
            FPopList->OnMouseUp = [this] { CloseUp(true); };
        }
        if (style == mesDropList)
            setReadOnly(true);
        FActiveList = FPopList;
        break;
    case mesSpin:
        FActiveList = nullptr;
        if (!FSpinButton) {
            FSpinButton = new TKUpDown(this);
            FSpinButton->resize(FButtonWidth, 17);
            FSpinButton->OnUpClick = [this] { SpinStepUp(); };
            FSpinButton->OnDownClick = [this] { SpinStepDown(); };
            // The arrows were just created and no resize is due, so they are placed by hand. The
            // null event tells resizeEvent to skip the inherited handler.
            resizeEvent(nullptr);
        }
        break;
    default:
        FActiveList = nullptr;
        break;
    }
    if (FSpinButton)
        FSpinButton->setVisible(style == mesSpin);
    SetTextArea();
    update();
}

void TInplaceEdit3D::SetCheck(bool check) {
    FCheck = check;
    update();
}

void TInplaceEdit3D::SetBackColor(TColor color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(color));
    setPalette(p);
}

// Text that is not a whole number counts as the column's MinValue, or 0 without a column.
int TInplaceEdit3D::Value() const {
    TMOGridColumn *column = CurrentColumn();
    int minValue = column ? column->SpinButtonOption().MinValue : 0;
    bool ok = false;
    int value = text().trimmed().toInt(&ok);
    return ok ? value : minValue;
}

void TInplaceEdit3D::SetValue(int value) {
    if (TMOGridColumn *column = CurrentColumn()) {
        const TMOSpinButtonOption &o = column->SpinButtonOption();
        // Equal limits mean no limit. The inner min and max put the bounds in order, which
        // std::clamp requires. With limits 0 and 10, a value of 12 becomes 10; with 0 and 0 it
        // stays 12.
        if (o.MinValue != o.MaxValue)
            value = std::clamp(value, std::min(o.MinValue, o.MaxValue), std::max(o.MinValue, o.MaxValue));
    }
    setText(QString::number(value));
}

// An empty editor starts from 0, and text that is not a number is left untouched. With limits 10
// and 20 and an increment of 5, an empty editor goes to "0", then 0 + 5 = 5, which SetValue raises
// to 10.
void TInplaceEdit3D::SpinStepUp() {
    if (text().isEmpty())
        setText(QStringLiteral("0"));
    bool ok = false;
    text().toInt(&ok);
    TMOGridColumn *column = CurrentColumn();
    if (ok)
        SetValue(Value() + (column ? column->SpinButtonOption().Increment : 1));
}

void TInplaceEdit3D::SpinStepDown() {
    if (text().isEmpty())
        setText(QStringLiteral("0"));
    bool ok = false;
    text().toInt(&ok);
    TMOGridColumn *column = CurrentColumn();
    if (ok)
        SetValue(Value() - (column ? column->SpinButtonOption().Increment : 1));
}

TRect TInplaceEdit3D::ButtonRect() const {
    return Rect(width() - FButtonWidth, 0, width(), height());
}

// Decides where a click acts as the button. For mesDropList and mesCheckBox that is the whole
// editor, since neither takes typed text; the other styles use the strip at the right edge.
bool TInplaceEdit3D::InButtonArea(const QPoint &p) const {
    if (FEditStyle == mesSimple)
        return false;
    if (FEditStyle == mesDropList || FEditStyle == mesCheckBox)
        return rect().contains(p);
    return ButtonRect().Contains({p.x(), p.y()});
}

void TInplaceEdit3D::SetTextArea() {
    // The 2-pixel sunken border, and the button's room on the right.
    setTextMargins(2, 2, 2 + (FEditStyle == mesSimple ? 0 : FButtonWidth), 0);
}

// Prepares the editor for the current cell. The steps depend on each other: the style decides
// about mask and list, the mask has to go before the inherited method loads the text, and the list
// has to be filled before the text is looked up in it.
void TInplaceEdit3D::UpdateContents() {
    TMOGridColumn *column = CurrentColumn();
    SetEditStyle(column ? EditStyleOf(column->ButtonStyle()) : mesSimple);
    // One editor serves all columns, so a date mask from a calendar cell would otherwise shape the
    // text of the next cell. A calendar column keeps the mask that LoadCalendarCell sets.
    if (FEditStyle != mesCalendar && HasMask())
        SetEditMask("");
    if (FPopList && (FEditStyle == mesList || FEditStyle == mesDropList) && column)
        FPopList->SetItems(column->ListStrings());
    TInplaceEdit::UpdateContents();
    if (FPopList && FActiveList) {
        // Makes the list start at the cell's present text, compared exactly and by case. An empty
        // or unlisted text leaves no row current.
        QList<QListWidgetItem *> same = FPopList->findItems(text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        FPopList->setCurrentRow(same.isEmpty() || text().isEmpty() ? -1 : FPopList->row(same.first()));
    }
    // Set for each cell, or the limit of the previous column would stay. 32767 is QLineEdit's own
    // default and stands for no limit.
    setMaxLength(column && column->fMaxLength > 0 ? column->fMaxLength : 32767);
    if (column)
        ApplyFont(this, column->Font());
}

void TInplaceEdit3D::Move(const TRect &r) {
    TInplaceEdit::Move(r);
    SetTextArea();
    // Shows the beginning of a text that is wider than the cell, without selecting anything.
    home(false);
}

void TInplaceEdit3D::resizeEvent(QResizeEvent *event) {
    if (event)
        TInplaceEdit::resizeEvent(event);
    if (FSpinButton)
        FSpinButton->setGeometry(width() - FSpinButton->width() - 3, 2, FSpinButton->width(), height() - 4);
}

void TInplaceEdit3D::PaintButton(QPainter &p) {
    // Two pixels inside the button strip, so that the frame drawn by paintEvent stays visible
    // around it.
    QRect drawn(width() - FButtonWidth + 2, 2, FButtonWidth - 4, height() - 4);
    switch (FEditStyle) {
    case mesEllipsis: {
        QStyleOptionButton face;
        face.initFrom(this);
        face.rect = drawn;
        face.state = QStyle::State_Enabled | (FPressed ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &face, &p, this);
        // Dot size for the three dots. A strip 20 wide gives 2, with dots starting at x - 4, x and
        // x + 4; below 8 the division would give 0 and nothing would be drawn, hence the 1.
        int side = FButtonWidth < 8 ? 1 : FButtonWidth / 8;
        int shift = FPressed ? 1 : 0;
        int x = drawn.left() + drawn.width() / 2 - side / 2 + shift - 1;
        int y = drawn.top() + drawn.height() / 2 - side / 2 + shift - 1;
        for (int i = -1; i <= 1; ++i)
            p.fillRect(QRect(x + i * 2 * side, y, side, side), Qt::black);
        break;
    }
    case mesList:
    case mesDropList:
    case mesCalendar: {
        QStyleOptionButton face;
        face.initFrom(this);
        face.rect = drawn;
        // The calendar does not use FActiveList, so only the list styles can be drawn disabled for
        // lack of it.
        bool inactive = FEditStyle != mesCalendar && !FActiveList;
        face.state = (inactive ? QStyle::State_None : QStyle::State_Enabled) |
                     (FPressed ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &face, &p, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = drawn.adjusted(4, 4, -4, -4).translated(FPressed ? 1 : 0, FPressed ? 1 : 0);
        arrow.state = inactive ? QStyle::State_None : QStyle::State_Enabled;
        if (inactive)
            arrow.palette.setCurrentColorGroup(QPalette::Disabled);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
        break;
    }
    case mesCheckBox: {
        // Covers the text the line edit has just painted, so the cell's "1" does not show behind
        // the box.
        p.fillRect(rect().adjusted(2, 2, -2, -2), palette().color(QPalette::Base));
        QStyleOptionButton box;
        box.initFrom(this);
        int side = std::min(13, height() - 4);
        box.rect = QRect((width() - side) / 2, (height() - side) / 2, side, side);
        // The state is read from the cell at every paint, where "1" means checked; FCheck is not
        // consulted here.
        bool checked = MOGrid()->CellText(MOGrid()->Col(), MOGrid()->Row()) == "1";
        box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
        break;
    }
    case mesButton: {
        QStyleOptionButton face;
        face.initFrom(this);
        face.rect = drawn;
        face.state = QStyle::State_Enabled | (FPressed ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawControl(QStyle::CE_PushButtonBevel, &face, &p, this);
        break;
    }
    default:
        break;
    }
}

void TInplaceEdit3D::paintEvent(QPaintEvent *event) {
    // The inherited painting comes first, as the frame and the button are drawn over it. The two
    // nested frames fill the 2 pixels that SetTextArea keeps free of text. The spin arrows are a
    // child widget and paint themselves.
    TInplaceEdit::paintEvent(event);
    QPainter p(this);
    QRect outer = rect();
    Frame3D(p, outer, clBtnShadow, clBtnHighlight);
    Frame3D(p, outer.adjusted(1, 1, -1, -1), cl3DDkShadow, cl3DLight);
    if (FEditStyle != mesSimple && FEditStyle != mesSpin)
        PaintButton(p);
}

// Called for every mouse move while tracking, so it repaints only on a change and only the button.
void TInplaceEdit3D::SetPressed(bool pressed) {
    if (pressed != FPressed) {
        FPressed = pressed;
        TRect r = ButtonRect();
        update(r.Left, r.Top, r.Width(), r.Height());
    }
}

void TInplaceEdit3D::StopTracking() {
    FTracking = false;
    SetPressed(false);
}

// List styles react to the press: it opens the list, or closes an open one and takes the choice.
// Ellipsis, check box and calendar wait for the release. The inherited handler runs in each case,
// so the caret is still placed.
void TInplaceEdit3D::mousePressEvent(QMouseEvent *event) {
    QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && FEditStyle != mesSimple && InButtonArea(p)) {
        if (FListVisible)
            CloseUp(true);
        else {
            FTracking = true;
            if (FEditStyle != mesSpin)
                SetPressed(ButtonRect().Contains({p.x(), p.y()}));
            if (FActiveList)
                DropDown();
        }
    }
    TInplaceEdit::mousePressEvent(event);
}

void TInplaceEdit3D::mouseMoveEvent(QMouseEvent *event) {
    QPoint p = event->position().toPoint();
    setCursor(InButtonArea(p) ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (FTracking && FEditStyle != mesSpin)
        SetPressed(ButtonRect().Contains({p.x(), p.y()}));
    if (FListVisible && (event->buttons() & Qt::LeftButton)) {
        // Dragging from the button into the list picks the item under the mouse.
        QPoint inList = FPopList->viewport()->mapFromGlobal(event->globalPosition().toPoint());
        if (FPopList->viewport()->rect().contains(inList)) {
            // Once the mouse is in the list the button is let go, and the return keeps the line
            // edit from extending its text selection during the drag.
            StopTracking();
            if (QListWidgetItem *at = FPopList->itemAt(inList))
                FPopList->setCurrentItem(at);
            return;
        }
    }
    TInplaceEdit::mouseMoveEvent(event);
}

void TInplaceEdit3D::mouseReleaseEvent(QMouseEvent *event) {
    // Has to be read before StopTracking clears it. FPressed follows the mouse, so an ellipsis
    // press that is dragged off the button and released there does nothing.
    bool wasPressed = FPressed;
    StopTracking();
    QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (FListVisible) {
            // Completes a drag from the button into the list, in the same order as a click in the
            // list itself: select, notify, close. A release outside the list leaves it open, so a
            // plain click on the button opens it to stay.
            QPoint inList = FPopList->viewport()->mapFromGlobal(event->globalPosition().toPoint());
            if (FPopList->viewport()->rect().contains(inList)) {
                if (QListWidgetItem *at = FPopList->itemAt(inList))
                    FPopList->setCurrentItem(at);
                if (FPopClick)
                    FPopClick(FPopList);
                CloseUp(true);
            }
        }
        switch (FEditStyle) {
        case mesEllipsis:
            if (wasPressed) {
                MOGrid()->DoEditBtnClick();
                // The click handler may have changed the cell, so the editor loads it again.
                UpdateContents();
            }
            break;
        case mesCheckBox:
            MOGrid()->ToggleCheck(MOGrid()->Col(), MOGrid()->Row());
            // Reads the cell back instead of flipping the flag, so FCheck follows what the grid
            // really stored.
            FCheck = MOGrid()->CellText(MOGrid()->Col(), MOGrid()->Row()) == "1";
            update();
            break;
        case mesCalendar:
            if (!FPopCalVisible && InButtonArea(p))
                DropDownCalendar();
            else if (FPopCalVisible)
                CloseCalendar();
            break;
        default:
            break;
        }
    }
    TInplaceEdit::mouseReleaseEvent(event);
}

// Picks the next item that begins with ch, compared by case. The search starts after the current
// row and wraps, so repeating a letter walks through its items: with "Ab", "Ba", "Ac" and row 0
// current, "A" goes to row 2 and the next "A" back to row 0. Without a match nothing changes and
// consumed stays false.
void TInplaceEdit3D::ChooseByType(QChar ch, bool &consumed) {
    consumed = false;
    int n = FPopList ? FPopList->count() : 0;
    if (n == 0)
        return;
    int start = FPopList->currentRow() + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        QString item = FPopList->item(i)->text();
        if (!item.isEmpty() && item[0] == ch) {
            FPopList->setCurrentRow(i);
            setText(item);
            consumed = true;
            return;
        }
    }
}

// The tests run from the most special use of a key to the most general: opening and closing, keys
// of an open list or calendar, choosing by letter, forced case. A key used on the way returns at
// once, so the inherited handler, and the grid behind it, never acts on it a second time.
void TInplaceEdit3D::keyPressEvent(QKeyEvent *event) {
    int key = VirtualKey(event);
    bool alt = event->modifiers() & Qt::AltModifier;
    bool listStyle = FEditStyle == mesList || FEditStyle == mesDropList;
    // The first test is F4, reached by its distance from F1, as key holds a virtual key code and
    // not a Qt one. F4 and Alt+Down both toggle the drop-down.
    if ((listStyle || FEditStyle == mesCalendar) &&
        (key == Qt::Key_F4 - Qt::Key_F1 + VK_F1 || (alt && key == VK_DOWN))) {
        if (FEditStyle == mesCalendar)
            FPopCalVisible ? CloseCalendar() : DropDownCalendar();
        else
            FListVisible ? CloseUp(true) : DropDown();
        return;
    }
    if (FListVisible) {
        int row = FPopList->currentRow();
        switch (key) {
        case VK_UP:
            // The bounds also serve a list without a current row: from -1, both Up and Down arrive
            // at row 0.
            FPopList->setCurrentRow(std::max(row - 1, 0));
            return;
        case VK_DOWN:
            FPopList->setCurrentRow(std::min(row + 1, FPopList->count() - 1));
            return;
        case VK_RETURN:
            CloseUp(true);
            return;
        case VK_ESCAPE:
            CloseUp(false);
            return;
        default:
            break;
        }
    }
    if (FPopCalVisible && (key == VK_RETURN || key == VK_ESCAPE)) {
        CloseCalendar();
        return;
    }
    QString typed = event->text();
    // A drop list is read-only, so a printable character selects an item instead of being
    // inserted. It works with the list closed too, because UpdateContents has already filled it.
    if (FEditStyle == mesDropList && typed.size() == 1 && typed[0].isPrint()) {
        bool consumed = false;
        ChooseByType(typed[0], consumed);
        if (consumed)
            return;
    }
    TMOGridColumn *column = CurrentColumn();
    // insert() changes the text even in a read-only line edit and bypasses the inherited key
    // handling, so both permissions have to be checked here first.
    if (column && column->fCharCase != ecNormal && typed.size() == 1 && typed[0].isPrint() && !isReadOnly() &&
        MOGrid()->CanEditModify()) {
        insert(column->fCharCase == ecUpperCase ? typed.toUpper() : typed.toLower());
        return;
    }
    TInplaceEdit::keyPressEvent(event);
}

void TInplaceEdit3D::focusInEvent(QFocusEvent *event) {
    TInplaceEdit::focusInEvent(event);
    if (FSpinButton)
        FSpinButton->setVisible(FEditStyle == mesSpin);
}

void TInplaceEdit3D::focusOutEvent(QFocusEvent *event) {
    TInplaceEdit::focusOutEvent(event);
    // Runs before the drop-downs close, so a list still open has not yet put its choice into the
    // text. The two closing calls return at once when nothing is open.
    if (FOnKillFocus)
        FOnKillFocus(MOGrid());
    fImeMode = imDontCare;
    CloseUp(true);
    CloseCalendar();
}

// List and calendar share one application-wide filter. fWatching keeps it from being installed
// twice.
void TInplaceEdit3D::WatchOutside() {
    if (!fWatching) {
        qApp->installEventFilter(this);
        fWatching = true;
    }
}

void TInplaceEdit3D::StopWatching() {
    // The filter stays while either drop-down is open. CloseUp and CloseCalendar therefore have to
    // clear their own flag before they call this, or it would never be removed.
    if (fWatching && !FListVisible && !FPopCalVisible) {
        qApp->removeEventFilter(this);
        fWatching = false;
    }
}

// Sees the events of the whole application while a drop-down is open. It returns false every time,
// so the click that closes a drop-down still reaches the control under the mouse.
bool TInplaceEdit3D::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // Presses in the editor are left to mousePressEvent: if the filter closed the list first,
        // that handler would find it closed and open it again. The popups need tests of their own,
        // since isAncestorOf does not look into other windows.
        bool inEditor = w == this || isAncestorOf(w);
        bool inPopup = FPopCalPanel && (w == FPopCalPanel || FPopCalPanel->isAncestorOf(w));
        bool inList = FPopList && (w == FPopList || FPopList->isAncestorOf(w));
        // The click belongs to another control: close what is dropped down.
        if (!inEditor && !inPopup)
            CloseCalendar();
        if (!inEditor && !inPopup && !inList)
            CloseUp(true);
    }
    return false;
}

void TInplaceEdit3D::DropDown() {
    if (FListVisible || !FActiveList)
        return;
    TMOStringGrid *grid = MOGrid();
    TMOGridColumn *column = CurrentColumn();
    FPopList->setPalette([&] {
        QPalette p = FPopList->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        return p;
    }());
    // The font comes before the height, which is measured from it.
    FPopList->setFont(font());
    FPopList->SetItemHeight(std::max(11, FPopList->fontMetrics().height() + 3));
    // Remembered as text because SetItems drops the current row, and the rows may change below.
    std::string chosen = FPopList->ChosenText();
    FPopList->SetItems(column ? column->ListStrings() : std::vector<std::string>{});
    // This handler gets the list itself and may fill it directly. FOnDropDown runs after it on a
    // copy of the texts, and whatever it leaves in that copy replaces the list.
    if (FOnDropDown2)
        FOnDropDown2(grid, grid->Col(), grid->Row(), FPopList);
    if (FOnDropDown) {
        std::vector<std::string> items = FPopList->Items();
        FOnDropDown(grid, grid->Col(), grid->Row(), items);
        FPopList->SetItems(items);
    }
    if (!chosen.empty()) {
        QList<QListWidgetItem *> same = FPopList->findItems(ToQString(chosen), Qt::MatchExactly);
        if (!same.isEmpty())
            FPopList->setCurrentItem(same.first());
    }
    int frame = 2 * FPopList->frameWidth();
    // At least as wide as the editor and wide enough for the longest item with 8 pixels to spare.
    // For an editor 100 wide and a frame of 1, an item 120 wide gives 128 inside and 130 in all.
    int clientWidth = width() - frame;
    for (const std::string &item : FPopList->Items())
        clientWidth = std::max(clientWidth, FPopList->fontMetrics().horizontalAdvance(ToQString(item)) + 8);
    // One row more than there are items: 3 items give 4 rows, while 20 are cut to 11 rows and get
    // a scroll bar, whose width is added below so that it does not cover the texts.
    int shown = std::min(FPopList->count() + 1, MaxDropDownCount);
    bool scroll = FPopList->count() + 1 > MaxDropDownCount;
    FPopList->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    int extra = scroll ? FPopList->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    FPopList->resize(clientWidth + frame + extra, FPopList->ItemHeight() * shown + frame);
    QPoint at = mapToGlobal(QPoint(0, height()));
    QScreen *screen = this->screen();
    if (screen && at.y() + FPopList->height() > screen->geometry().height())
        at = mapToGlobal(QPoint(0, -FPopList->height()));
    FPopList->move(at);
    FPopList->show();
    FListVisible = true;
    WatchOutside();
    update();
    // The editor keeps the keyboard while the list is open; its keyPressEvent moves the choice and
    // closes the list.
    setFocus();
}

void TInplaceEdit3D::CloseUp(bool accept) {
    if (!FListVisible)
        return;
    bool listStyle = FEditStyle == mesList || FEditStyle == mesDropList;
    // Empty both when the list is dismissed and when no row is current. In either case the
    // editor's text stays, and DoListBoxClick is still told with the empty text.
    std::string chosen = accept ? FPopList->ChosenText() : std::string();
    if (listStyle && !chosen.empty())
        setText(ToQString(chosen));
    FPopList->hide();
    FListVisible = false;
    StopWatching();
    update();
    // Comes last: the text is already in the editor, and the cleared FListVisible makes a second
    // CloseUp return at once if the grid's handler moves the focus.
    if (listStyle)
        MOGrid()->DoListBoxClick(chosen);
}

// The separators have to stand at the same places here, in EmptyDateText and in DateText, so a
// change to one format touches all three.
std::string TInplaceEdit3D::EditMask(TMODateFormat format) {
    return format == dtLong ? "!9999年99月00日;1;_" : "!99/99/00;1;_";
}

std::string TInplaceEdit3D::EmptyDateText(TMODateFormat format) {
    return format == dtLong ? "    年  月  日" : "  /  /  ";
}

// Month and day are padded to two digits to fill the mask: 5 March 2024 becomes "2024年03月05日" or
// "24/03/05".
std::string TInplaceEdit3D::DateText(TDateTime date, TMODateFormat format) {
    TCalendarTime t = DecodeDateTime(date);
    char buffer[48];
    if (format == dtLong)
        std::snprintf(buffer, sizeof buffer, "%04d年%02d月%02d日", t.Year, t.Month, t.Day);
    else
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d", t.Year % 100, t.Month, t.Day);
    return buffer;
}

// Sets up the editor for a date cell and returns the text to show. It keeps the format for
// CloseCalendar and the date at which the calendar will open.
std::string TInplaceEdit3D::LoadCalendarCell(const std::string &cellText, TMODateFormat format) {
    fDateFormat = format;
    SetEditMask(EditMask(format));
    if (cellText.empty()) {
        FDate = Date();
        return EmptyDateText(format);
    }
    std::string text = cellText;
    // Brings the long form to the one TryParseDate reads: "2024年03月05日" becomes "2024/03/05". This
    // is done on a copy, and the cell's own text is returned even if it is no date; only the
    // calendar then starts at today.
    ReplaceFirst(text, "年", "/");
    ReplaceFirst(text, "月", "/");
    ReplaceFirst(text, "日", "");
    if (!TryParseDate(text, FDate))
        FDate = Date();
    return cellText;
}

void TInplaceEdit3D::RefreshTitle() {
    // Needed while the calendar is being built: its OnChange is connected before the title label
    // exists.
    if (!FCalendar || !FTitleLabel)
        return;
    TCalendarTime t = DecodeDateTime(FCalendar->Date());
    FTitleLabel->SetCaption(std::to_string(t.Year) + "年" + std::to_string(t.Month) + "月");
}

// Builds the popup anew at each opening, with the colours of the current column, and CloseCalendar
// discards it. When it is already open, only the focus and the title are renewed.
void TInplaceEdit3D::DropDownCalendar() {
    if (!FPopCalVisible) {
        TMOGridColumn *column = CurrentColumn();
        // Has to live as long as colors, which may refer to it. The handlers below capture only
        // this, because they run after these locals are gone.
        TMOMonthCalColors defaults(nullptr);
        const TMOMonthCalColors &colors = column ? column->CalColors() : defaults;
        FPopCalPanel = new TMOPopupPanel(this);
        FPopCalPanel->setObjectName(QStringLiteral("CalendarPopup"));

        FBackPanel = new TPanel(FPopCalPanel, "TitlePanel");
        SetAlign(FBackPanel, alTop);
        FBackPanel->SetBevelOuter(bvNone);
        FBackPanel->setFixedHeight(25);
        FBackPanel->SetColor(colors.TitleBackColor());

        FStatusPanel = new TMOStatusPanel(FPopCalPanel, "StatusPanel");
        SetAlign(FStatusPanel, alBottom);
        FStatusPanel->SetBevelOuter(bvNone);
        FStatusPanel->setFixedHeight(15);
        FStatusPanel->SetColor(colors.MonthBackColor());
        QFont bold = font();
        bold.setBold(true);
        FStatusPanel->setFont(bold);
        QPalette sp = FStatusPanel->palette();
        sp.setColor(QPalette::WindowText, ToQColor(clWindowText));
        FStatusPanel->setPalette(sp);
        FStatusPanel->SetCaption("今日: " + JapaneseEraDate(Date()));
        FStatusPanel->setToolTip(QStringLiteral("ここをダブルクリックすると\n今日に移動します。"));
        FStatusPanel->OnDblClick = [this] {
            FCalendar->SetDate(Date());
            RefreshTitle();
        };

        FCalendar = new TMOInplaceCalender(FPopCalPanel, "Calendar");
        SetAlign(FCalendar, alClient);
        FCalendar->resize(160, 100);
        FCalendar->SetColor(colors.MonthBackColor());
        FCalendar->SetFixedColor(colors.MonthFixedColor());
        FCalendar->SetWeekEndColor(colors.WeekEndColor());
        FCalendar->SetSaturDayColor(colors.SaturDayColor());
        FCalendar->SetDayTextColor(colors.DayTextColor());
        FCalendar->SetFont([&] {
            TFont f = Grid()->Font();
            f.Color = clWindowText;
            return f;
        }());
        FCalendar->OnChange = [this](QObject *) { RefreshTitle(); };
        FCalendar->OnMouseUp = [this](TMouseButton button, TShiftState shift, int x, int y) {
            int col = -1, row = -1;
            FCalendar->MouseToCell(x, y, col, row);
            // Closes on a plain left click on a day. Row 0 and points outside the cells (row -1)
            // fail the row test before GetCellText is asked, cells without text are no days, and
            // with Shift held the calendar stays open.
            if (button == mbLeft && !(shift & ssShift) && row >= 1 && !FCalendar->GetCellText(col, row).empty())
                CloseCalendar();
        };
        FCalendar->SetDate(FDate);

        int calWidth = FCalendar->width();
        // Room for the title (25), the status line (15) and the calendar, plus 2 pixels each way.
        // A calendar of 160 x 100 gives a panel of 162 x 142, which ArrangeAligned then divides.
        FPopCalPanel->resize(calWidth + 2, 25 + 15 + FCalendar->height() + 2);
        ArrangeAligned(FPopCalPanel);

        struct {
            int Left;
            const char *Name, *Hint;
            bool LeftArrow, Twice;
            std::function<void()> Step;
        } buttons[4] = {
            {0, "MOPREVYEAR", "前年", true, true, [this] { FCalendar->PrevYear(); }},
            {14, "MOPREVMONTH", "前月", true, false, [this] { FCalendar->PrevMonth(); }},
            {calWidth - 31, "MONEXTMONTH", "翌月", false, false, [this] { FCalendar->NextMonth(); }},
            {calWidth - 17, "MONEXTYEAR", "翌年", false, true, [this] { FCalendar->NextYear(); }},
        };
        // The first two buttons sit at the left edge, the other two are counted from the right: at
        // a width of 160 they start at 129 and 143. Each button copies its Step, so the local
        // array may go away.
        for (int i = 0; i < 4; ++i) {
            auto *b = new TMOSpeedButton(FBackPanel);
            b->setObjectName(QString::fromLatin1(buttons[i].Name));
            b->setGeometry(buttons[i].Left, 5, 14, 14);
            b->setIcon(ArrowGlyph(buttons[i].LeftArrow, buttons[i].Twice));
            b->setIconSize(QSize(10, 10));
            b->setToolTip(QString::fromUtf8(buttons[i].Hint));
            b->OnClick = buttons[i].Step;
            FButton[i] = b;
        }
        FTitleLabel = new TLabel(FBackPanel, "TitleLabel");
        FTitleLabel->setGeometry(29, 7, calWidth - 58, 15);
        FTitleLabel->setAlignment(Qt::AlignCenter);
        FTitleLabel->setFont(bold);
        QPalette lp = FTitleLabel->palette();
        lp.setColor(QPalette::WindowText, ToQColor(colors.TitleTextColor()));
        FTitleLabel->setPalette(lp);
        FTitleLabel->setAutoFillBackground(false);

        QPoint at = mapToGlobal(QPoint(0, height()));
        QScreen *screen = this->screen();
        if (screen && at.y() + FPopCalPanel->height() > screen->geometry().height())
            at = mapToGlobal(QPoint(0, -FPopCalPanel->height()));
        FPopCalPanel->move(at);
        FPopCalPanel->show();
        FPopCalVisible = true;
        WatchOutside();
    }
    setFocus();
    // The title gets its first text here, as the label did not exist yet when the date was set.
    RefreshTitle();
}

// Takes the date over into the editor and discards the popup; every way of closing the calendar
// comes through here. The date is read first, while the calendar still exists, and the flag is
// cleared before hiding, so a nested call, for instance from a focus change, returns at once.
void TInplaceEdit3D::CloseCalendar() {
    if (!FPopCalVisible)
        return;
    FDate = FCalendar->Date();
    FPopCalVisible = false;
    // The popup may be closing from inside its own mouse handler: hide now, free afterwards.
    FPopCalPanel->hide();
    FPopCalPanel->deleteLater();
    // The panel's children go with it, so no pointer to them may stay. RefreshTitle, eventFilter
    // and the destructor depend on null meaning that there is no calendar.
    FPopCalPanel = nullptr;
    FCalendar = nullptr;
    FBackPanel = nullptr;
    FStatusPanel = nullptr;
    FTitleLabel = nullptr;
    FButton.fill(nullptr);
    StopWatching();
    // The mask goes in before the text, so that the date is fitted to the separators of the format
    // the cell was loaded with.
    SetEditMask(EditMask(fDateFormat));
    setText(ToQString(DateText(FDate, fDateFormat)));
    update();
}
