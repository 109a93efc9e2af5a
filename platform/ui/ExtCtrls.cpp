// Panels, paint boxes, speed buttons, spin edits and page controls.
#include "platform/ui/ExtCtrls.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/QtText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Handlers are optional. Calling an empty std::function throws, so an unset one is skipped here.
void Fire(const TNotifyEvent &event) {
    if (event)
        event();
}

} // namespace

TShiftState MouseShiftState(const QMouseEvent *e) {
    TShiftState s = 0;
    Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    // On a release, buttons() no longer holds the button that went up, so button() is added to
    // keep it in the state. Releasing the left button with Shift held thus gives ssShift + ssLeft
    // = 9; for a move button() adds nothing.
    Qt::MouseButtons b = e->buttons() | e->button();
    if (b & Qt::LeftButton)
        s |= ssLeft;
    if (b & Qt::RightButton)
        s |= ssRight;
    if (b & Qt::MiddleButton)
        s |= ssMiddle;
    if (e->type() == QEvent::MouseButtonDblClick)
        s |= ssDouble;
    return s;
}

TMouseButton MouseButtonOf(const QMouseEvent *e) {
    switch (e->button()) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    // Any button other than right and middle counts as left, as does an event that carries no
    // button.
    default:
        return mbLeft;
    }
}

TPanel::TPanel(QWidget *parent, const std::string &name, const std::string &caption)
    : QFrame(parent), fCaption(caption) {
    setObjectName(ToQString(name));
    SetBevelOuter(bvRaised);
    SetColor(clBtnFace);
}

void TPanel::SetCaption(const std::string &caption) {
    fCaption = caption;
    update();
}

// Works on a copy of the current palette so that the other roles keep their colours.
void TPanel::SetColor(TColor color) {
    fColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    setPalette(p);
    // Without the automatic fill a child widget shows its parent's background and the Window
    // colour set above stays unseen.
    setAutoFillBackground(true);
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    switch (bevel) {
    case bvNone:
        setFrameStyle(QFrame::NoFrame);
        break;
    case bvLowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case bvRaised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    }
    setLineWidth(1);
}

void TPanel::paintEvent(QPaintEvent *event) {
    // The base class draws the bevel first; the caption then goes inside it, within contentsRect.
    QFrame::paintEvent(event);
    if (fCaption.empty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // A caption wider than the panel breaks into lines rather than losing both its ends.
    const QString caption = ToQString(fCaption);
    const bool fits = fontMetrics().horizontalAdvance(caption) <= contentsRect().width();
    p.drawText(contentsRect(), Qt::AlignCenter | (fits ? Qt::TextSingleLine : Qt::TextWordWrap), caption);
}

void TPanel::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    // Children are aligned before OnResize runs, so a handler sees them at their new places.
    ArrangeAligned(this);
    Fire(OnResize);
}

void TPanel::mouseReleaseEvent(QMouseEvent *event) {
    QFrame::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The rect test makes dragging off the panel cancel the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Fire(OnClick);
}

TPaintBox::TPaintBox(QWidget *parent, const std::string &name) : QWidget(parent) {
    setObjectName(ToQString(name));
    // Qt no longer erases the background before a paint event, which avoids flicker but leaves it
    // to OnPaint to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Delivers moves while no button is held too; otherwise OnMouseMove would run only during a
    // drag.
    setMouseTracking(true);
}

void TPaintBox::paintEvent(QPaintEvent *) {
    // The painter is declared before the canvas that draws through it, so it is destroyed after
    // it. Both end with this call, so a handler must not keep the canvas.
    QPainter painter(this);
    TCanvas canvas(&painter);
    if (OnPaint)
        OnPaint(canvas);
}

void TPaintBox::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Fire(OnResize);
}

void TPaintBox::mousePressEvent(QMouseEvent *e) {
    if (OnMouseDown)
        OnMouseDown(MouseButtonOf(e), MouseShiftState(e), int(e->position().x()), int(e->position().y()));
}

void TPaintBox::mouseReleaseEvent(QMouseEvent *e) {
    if (OnMouseUp)
        OnMouseUp(MouseButtonOf(e), MouseShiftState(e), int(e->position().x()), int(e->position().y()));
}

void TPaintBox::mouseMoveEvent(QMouseEvent *e) {
    if (OnMouseMove)
        OnMouseMove(MouseShiftState(e), int(e->position().x()), int(e->position().y()));
}

// Qt sends the second press of a double click as this event instead of a press. Passing it on
// keeps downs and ups paired: down, up, OnDblClick, down with ssDouble, up.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent *e) {
    Fire(OnDblClick);
    if (OnMouseDown)
        OnMouseDown(MouseButtonOf(e), MouseShiftState(e), int(e->position().x()), int(e->position().y()));
}

TSpeedButton::TSpeedButton(QWidget *parent, const std::string &name, const std::string &caption) : QToolButton(parent) {
    setObjectName(ToQString(name));
    setText(ToQString(caption));
    setAutoRaise(false);
    connect(this, &QToolButton::clicked, this, [this] { Fire(OnClick); });
    // Reacts to toggled rather than clicked so that SetDown releases the rest of the group as
    // well. On a user's click this happens before OnClick, whose handler finds the group already
    // settled. Releasing another button raises its own toggled with on false, which returns at
    // once, so there is no recursion.
    connect(this, &QToolButton::toggled, this, [this](bool on) {
        if (!on || fGroupIndex == 0 || !parentWidget())
            return;
        // Only direct children of the same parent form a group; equal indexes in a nested panel do
        // not interfere.
        for (TSpeedButton *other : parentWidget()->findChildren<TSpeedButton *>(Qt::FindDirectChildrenOnly))
            if (other != this && other->fGroupIndex == fGroupIndex)
                other->setChecked(false);
    });
}

std::string TSpeedButton::Caption() const {
    return ToStdString(text());
}

void TSpeedButton::SetCaption(const std::string &caption) {
    setText(ToQString(caption));
}

// Index 0 makes a plain push button that cannot stay down; any other index makes it checkable.
void TSpeedButton::SetGroupIndex(int index) {
    fGroupIndex = index;
    setCheckable(index != 0);
}

// Has no effect outside a group. It bypasses nextCheckState, so code can release the pressed
// button even when AllowAllUp is false.
void TSpeedButton::SetDown(bool down) {
    if (fGroupIndex != 0)
        setChecked(down);
}

// Qt calls this for a click. Returning early keeps the button down, yet clicked is still emitted,
// so OnClick runs for a button that was already pressed.
void TSpeedButton::nextCheckState() {
    // A pressed button of a group stays down unless the group may be all up.
    if (isChecked() && !AllowAllUp)
        return;
    QToolButton::nextCheckState();
}

TSpinEdit::TSpinEdit(QWidget *parent, const std::string &name, int minValue, int maxValue) : QSpinBox(parent) {
    setObjectName(ToQString(name));
    setRange(minValue, maxValue);
    connect(this, &QSpinBox::valueChanged, this, [this] { Fire(OnChange); });
    // Emptying the box need not change the number, so valueChanged alone could miss it. textEdited
    // comes only from the user's editing, not from setText or clear.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (IsEmpty())
            Fire(OnChange);
    });
}

void TSpinEdit::SetValue(int value) {
    // The number outlives the cleared text. Setting that same number again is no change of value,
    // so its digits are put back explicitly, and OnChange stays silent.
    if (IsEmpty() && value == this->value())
        lineEdit()->setText(textFromValue(value));
    setValue(value);
}

// Emptiness is not stored anywhere but read from the text, so blanks alone count as empty. Value()
// still answers a number then, so callers must ask this first.
bool TSpinEdit::IsEmpty() const {
    return lineEdit()->text().trimmed().isEmpty();
}

void TSpinEdit::SetEmpty() {
    lineEdit()->clear();
}

std::string TSpinEdit::Text() const {
    return ToStdString(lineEdit()->text());
}

// The base class takes blank text for unfinished input and would correct it; accepting it here
// lets the box stay empty.
QValidator::State TSpinEdit::validate(QString &input, int &pos) const {
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

void TSpinEdit::fixup(QString &input) const {
    if (!input.trimmed().isEmpty())
        QSpinBox::fixup(input);
}

void TSpinEdit::focusOutEvent(QFocusEvent *event) {
    // Must be read before the base call, which turns the text into a number and may write that
    // number into the box.
    bool empty = IsEmpty();
    QSpinBox::focusOutEvent(event);
    if (empty)
        lineEdit()->clear();
}

void TSpinEdit::keyPressEvent(QKeyEvent *event) {
    const QString typed = event->text();
    // Characters about to be replaced by typing do not count. With a limit of 3 and the text
    // "120", typing "5" gives 3 - 0 + 1 = 4 and is refused; with "20" selected it gives 3 - 2 + 1
    // = 2 and passes. Backspace, Enter and other keys without printable text go through.
    if (FMaxLength > 0 && !typed.isEmpty() && typed.at(0).isPrint() &&
        lineEdit()->text().size() - lineEdit()->selectedText().size() + typed.size() > FMaxLength) {
        // Accepting the refused key keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    bool empty = IsEmpty();
    QSpinBox::keyPressEvent(event);
    if (empty && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        lineEdit()->clear();
}

void TTabSheet::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ArrangeAligned(this);
}

TPageControl::TPageControl(QWidget *parent, const std::string &name) : QTabWidget(parent) {
    setObjectName(ToQString(name));
    // Fires for page changes made by code as well as by the user.
    connect(this, &QTabWidget::currentChanged, this, [this] { Fire(OnChange); });
}

// Qt's parent ownership deletes the page with the control, so the caller must not. The first page
// added becomes the current one, which raises OnChange if it is already set.
TTabSheet *TPageControl::AddPage(const std::string &name, const std::string &caption) {
    auto *page = new TTabSheet(this, name);
    addTab(page, ToQString(caption));
    return page;
}

// Null for an index out of range, and for a tab whose widget is not a TTabSheet.
TTabSheet *TPageControl::Page(int index) const {
    return qobject_cast<TTabSheet *>(widget(index));
}
