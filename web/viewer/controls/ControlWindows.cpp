// The child windows of the live controls and their keyboard and mouse rules.
#include "web/viewer/controls/ControlWindows.h"

#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/controls/SystemMetrics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Supplies the widgets behind the live controls and turns their Qt events into messages for the
// parent window. Combo box, list and scroll bar report Tab, and they report a commit when they
// lose the focus, after Qt's own focus handling has run. The scroll bar also reports moves made by
// the operator, and the picture reports clicks. The numeric edit field sends nothing itself: it
// only filters what can be typed. SetWindowColors is the shared way in which these windows get
// their colours.
void SetWindowColors(QWidget *window, TColor text, TColor back) {
    QPalette palette = window->palette();
    const QColor t = ToQColor(ColorToRGB(text)), b = ToQColor(ColorToRGB(back));
    // The Disabled group is left alone, so a disabled window keeps the palette's own greyed
    // colours.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(g, QPalette::Text, t);
        palette.setColor(g, QPalette::WindowText, t);
        palette.setColor(g, QPalette::ButtonText, t);
        palette.setColor(g, QPalette::Base, b);
        palette.setColor(g, QPalette::Window, b);
        palette.setColor(g, QPalette::Button, b);
    }
    window->setPalette(palette);
    // Without this a plain child widget does not fill its background with the palette's colour.
    window->setAutoFillBackground(true);
}

namespace {
bool IsTab(const QKeyEvent *key) {
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}
bool IsEnter(const QKeyEvent *key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

TComboWindow::TComboWindow(QWidget *parent) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetColors(clWindowText, clWindow);
}

void TComboWindow::SetColors(TColor text, TColor back) {
    SetWindowColors(this, text, back);
    if (FList) {
        SetWindowColors(FList, text, back);
        SetWindowColors(FList->viewport(), text, back);
    }
}

// Adds a permanently visible list that shares the combo box's model. The two connections keep the
// current item the same on both sides and do not loop, since setting the list's current index
// emits no clicked signal.
void TComboWindow::ShowListAlways() {
    // The edit field stands on its own, with its own sunken frame.
    if (QLineEdit *edit = lineEdit())
        edit->setFrame(true);
    FList = new QListView(this);
    FList->setModel(model());
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A click picks an item without taking the focus from the edit field (losing it commits).
    FList->setFocusPolicy(Qt::NoFocus);
    connect(FList, &QListView::clicked, this, [this](const QModelIndex &index) { setCurrentIndex(index.row()); });
    connect(this, &QComboBox::currentIndexChanged, FList, [this](int i) {
        if (i >= 0)
            FList->setCurrentIndex(model()->index(i, 0));
        else
            FList->clearSelection();
    });
    LayOutSimple();
    FList->show();
}

void TComboWindow::LayOutSimple() {
    const int editHeight = std::min(height(), fontMetrics().height() + 2 * SM_CYDLGFRAME);
    const QRect edit(0, 0, width(), editHeight);
    // With an edit height of 22 and a border of 1, a window 120 high gets a list from 23 on that
    // is 97 high. A window too low for both gets a list of height 0.
    const QRect list(0, editHeight + SM_CYBORDER, width(), std::max(0, height() - editHeight - SM_CYBORDER));
    // This runs after each event of a simple combo box, so geometry is set only where it differs.
    if (lineEdit() && lineEdit()->geometry() != edit)
        lineEdit()->setGeometry(edit);
    if (FList->geometry() != list)
        FList->setGeometry(list);
}

void TComboWindow::showPopup() {
    if (!FList)
        QComboBox::showPopup();
}

void TComboWindow::paintEvent(QPaintEvent *e) {
    // A simple combo box is its edit field and list, on the window's back colour.
    if (!FList)
        QComboBox::paintEvent(e);
}

// Needs an edit field to exist already; without one nothing is installed.
void TComboWindow::AttachEditField() {
    if (QLineEdit *edit = lineEdit())
        edit->installEventFilter(this);
}

// True means the key is used up. Tab is; Enter is reported but answers false, so the combo box can
// still act on it.
bool TComboWindow::HandleKey(QKeyEvent *key) {
    if (IsTab(key)) {
        NotifyParent(this, WM_CTL_TAB, 0);
        return true;
    }
    if (IsEnter(key))
        NotifyParent(this, WM_CTL_ENTER, 10);
    return false;
}

bool TComboWindow::event(QEvent *e) {
    // Tab would move the focus before keyPressEvent: the combo box asks for it at all times.
    if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent *>(e)))
        return true;
    const bool handled = QComboBox::event(e);
    // The combo box lays its edit field over the whole window again on several changes.
    if (FList)
        LayOutSimple();
    return handled;
}

bool TComboWindow::eventFilter(QObject *watched, QEvent *e) {
    if (watched == lineEdit()) {
        // Tab and Enter of the edit field are the combo box's: reported here, not passed on.
        if (e->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(e);
            // Enter is tested again because HandleKey answers false for it. Passed on, it could
            // travel from the edit field up to the combo box and be reported twice.
            if (HandleKey(key) || IsEnter(key))
                return true;
        }
    }
    return QComboBox::eventFilter(watched, e);
}

void TComboWindow::focusOutEvent(QFocusEvent *e) {
    QComboBox::focusOutEvent(e);
    NotifyParent(this, WM_CTL_COMMIT, CommitCombo);
}

TListWindow::TListWindow(QWidget *parent) : QListWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetColors(clWindowText, clWindow);
}

void TListWindow::SetColors(TColor text, TColor back) {
    SetWindowColors(this, text, back);
    SetWindowColors(viewport(), text, back);
}

void TListWindow::keyPressEvent(QKeyEvent *e) {
    QListWidget::keyPressEvent(e);
    if (IsTab(e))
        NotifyParent(this, WM_CTL_TAB, 0);
}

void TListWindow::focusOutEvent(QFocusEvent *e) {
    QListWidget::focusOutEvent(e);
    NotifyParent(this, WM_CTL_COMMIT, CommitList);
}

TScrollWindow::TScrollWindow(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetColors(clWindowText, clWindow);
    // Steps, pages and drags of the operator come as actions; values set from the tag do not.
    QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int) { FOperatorMove = true; });
}

// Qt emits actionTriggered before it changes the value, so the flag is already up when an
// operator's move arrives here. It is cleared before the message goes out, so a value the parent
// sets in response does not notify again.
void TScrollWindow::sliderChange(SliderChange change) {
    QScrollBar::sliderChange(change);
    if (change == SliderValueChange && FOperatorMove) {
        FOperatorMove = false;
        NotifyParent(this, WM_CTL_VALUE1);
    }
}

void TScrollWindow::SetColors(TColor text, TColor back) {
    SetWindowColors(this, text, back);
}

void TScrollWindow::keyPressEvent(QKeyEvent *e) {
    QScrollBar::keyPressEvent(e);
    if (IsTab(e))
        NotifyParent(this, WM_CTL_TAB, 0);
}

void TScrollWindow::focusOutEvent(QFocusEvent *e) {
    QScrollBar::focusOutEvent(e);
    NotifyParent(this, WM_CTL_COMMIT, CommitScroll);
}

TPictureWindow::TPictureWindow(QWidget *parent, bool notify) : QLabel(parent) {
    SetWindowColors(this, 0x0000FF, 0x00FFFF);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse events then go to whatever lies beneath the picture.
    if (!notify)
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPictureWindow::ShowGrayRect() {
    clear();
    FGray = true;
    update();
}

void TPictureWindow::ShowPicture(const QPixmap &picture) {
    FGray = false;
    setPixmap(picture);
}

// The empty handler leaves the press accepted, which makes Qt deliver the release to this window.
// QLabel's own handler would let the press pass to the parent.
void TPictureWindow::mousePressEvent(QMouseEvent *) {}

void TPictureWindow::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        CommandToParent(this, PICTURE_CLICKED);
}

void TPictureWindow::paintEvent(QPaintEvent *e) {
    if (!FGray) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), ToQColor(ColorToRGB(clGray)));
}

TNumericKeyEdit::TNumericKeyEdit(QWidget *parent, bool decimals) : QLineEdit(parent), FDecimals(decimals) {}

// strtod stops at the first character it cannot use, so an empty field or a lone minus sign gives
// 0.
double TNumericKeyEdit::GetNumber() const {
    const std::string s = text().toStdString();
    return std::strtod(s.c_str(), nullptr);
}

// Positive infinity empties the field. Otherwise the digits set a minimum width: 7.5 with 3 and 2
// becomes 7.50 with one space before it, while a longer number is written in full.
void TNumericKeyEdit::SetNumber(double x, int intDigits, int decimals) {
    if (std::isinf(x) && x > 0) {
        setText(QString());
        return;
    }
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%*.*f", intDigits + decimals, decimals, x);
    setText(QString::fromLatin1(buffer));
}

void TNumericKeyEdit::Beep() {
    ++FBeeps;
    QApplication::beep();
}

// Editing keys and control characters go straight to QLineEdit. Of the printable ones only C,
// digits, separators and signs have an effect; others are dropped without a sound.
void TNumericKeyEdit::keyPressEvent(QKeyEvent *e) {
    const QString typed = e->text();
    if (typed.size() != 1 || e->key() == Qt::Key_Backspace || !typed[0].isPrint()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QChar c = typed[0];
    QString t = text();
    if (c == 'C' || c == 'c') {
        clear();
    } else if (c.isDigit()) {
        // Keeps the sign in front: typing 3 before -5 gives -35, not 3-5.
        if (t.contains('-') && cursorPosition() == 0 && !hasSelectedText())
            setCursorPosition(1);
        QLineEdit::keyPressEvent(e);
    } else if ((c == '.' || c == ',') && FDecimals) {
        if (t.contains('.') || t.contains(','))
            Beep();
        else
            QLineEdit::keyPressEvent(e);
    } else if (c == '-') {
        // The sign goes to the front wherever the cursor is, so 12 becomes -12. If there is a
        // minus already, another is taken only to replace a selection from the start: with -1
        // selected in -12, the result is -2.
        if (!t.startsWith('-')) {
            if (hasSelectedText())
                del();
            setText('-' + text());
            setCursorPosition(1);
        } else if (hasSelectedText() && selectionStart() == 0) {
            QLineEdit::keyPressEvent(e);
        }
    } else if (c == '+') {
        if (t.startsWith('-'))
            setText(t.remove('-'));
    }
}
