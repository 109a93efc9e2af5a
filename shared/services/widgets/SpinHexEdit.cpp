// The numeric spin edit: notations, clamping, character filter and the arrows' steps.
#include "shared/services/widgets/SpinHexEdit.h"

#include "shared/services/widgets/KeyCodes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The number lives in the edit text alone: Value parses it through TryTextValue and clamps it,
// SetValue formats a number back in the current notation. The arrow buttons and the Up and Down
// keys share one path, UpClick and DownClick, which read, step and write. Typed characters pass
// IsValidChar first, but the limits reach the text itself on a step or when focus leaves, so a
// half-typed number may lie outside them meanwhile.
constexpr int ButtonWidth = 15;
constexpr int ButtonHeight = 17;

// One character as a digit of the given base, or -1.
int Digit(QChar c, int base) {
    int d = c.isDigit()                                  ? c.digitValue()
            : (c.toUpper() >= 'A' && c.toUpper() <= 'F') ? c.toUpper().unicode() - 'A' + 10
                                                         : -1;
    return d >= 0 && d < base ? d : -1;
}

} // namespace

TSpinHexEdit::TSpinHexEdit(QWidget *parent, const std::string &name) : QLineEdit(parent), FButton(new TKUpDown(this)) {
    setObjectName(QString::fromStdString(name));
    FButton->resize(ButtonWidth, ButtonHeight);
    // Focus comes first and the selection last, because writing the new text drops the selection;
    // typing after a click on the arrow then replaces the whole number.
    FButton->OnUpClick = [this] {
        setFocus();
        UpClick(this);
        selectAll();
    };
    FButton->OnDownClick = [this] {
        setFocus();
        DownClick(this);
        selectAll();
    };
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
    resize(121, std::max(21, MinHeight()));
    SetEditRect();
}

void TSpinHexEdit::SetMaxLength(int length) {
    fMaxLength = std::max(length, 0);
    setMaxLength(fMaxLength > 0 ? fMaxLength : 32767);
}

int TSpinHexEdit::Clamp(int value) const {
    // Equal limits, such as the default 0 and 0, mean no limits. Reversed limits are put in order
    // below, since std::clamp needs its low bound first.
    if (FMinValue == FMaxValue)
        return value;
    return std::clamp(value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

// An arrow at the end of the number (no limits set) stops there instead of wrapping round.
int TSpinHexEdit::Stepped(int value, int64_t step) {
    return static_cast<int>(
        std::clamp<int64_t>(value + step, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool TSpinHexEdit::TryTextValue(const QString &raw, int &value) const {
    QString t = raw.trimmed();
    // Counts from the right end and reads a missing character as 0, so a short text such as 5 is
    // accepted; the empty text must therefore be refused separately.
    auto at = [&](int fromEnd) { return fromEnd < t.size() ? t[t.size() - 1 - fromEnd] : QChar('0'); };
    if (fiTC200 == 1 || fiTC200 == 2) {
        // One character per part; characters beyond the parts do not count.
        int low = Digit(at(0), fiTC200 == 1 ? 16 : 10);
        int mid = Digit(at(1), 10);
        int high = fiTC200 == 1 ? Digit(at(2), 16) : 0;
        if (t.isEmpty() || low < 0 || mid < 0 || high < 0)
            return false;
        // In notation 1, 12A gives 10 + 2 * 16 + 1 * 128 = 170; in notation 2, 35 gives 5 + 3 * 8
        // = 29.
        value = fiTC200 == 1 ? low + mid * 16 + high * 128 : low + mid * 8;
        return true;
    }
    bool ok = false;
    qlonglong v = FbHexMode ? t.toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (FbHexMode && ok && t.startsWith('-'))
        ok = false;
    // Hex text covers the 32-bit pattern, not the signed range: FFFFFFFF passes and becomes -1
    // below, while 100000000 is refused.
    if (FbHexMode && ok && v > 0xFFFFFFFFll)
        ok = false;
    if (!FbHexMode && ok && (v < INT32_MIN || v > INT32_MAX))
        ok = false;
    if (!ok)
        return false;
    value = FbHexMode ? int(static_cast<std::uint32_t>(v)) : int(v);
    return true;
}

int TSpinHexEdit::Value() const {
    int value = 0;
    if (!TryTextValue(text(), value))
        return FMinValue;
    return Clamp(value);
}

// The address notations are written without clamping; the other two clamp first. In hex, 255 with
// a MaxLength of 4 becomes 00FF.
void TSpinHexEdit::SetValue(int v) {
    QString t;
    if (fiTC200 == 1)
        t = QString::asprintf("%X%d%X", unsigned(v / 128), (v / 16) % 8, unsigned(v % 16));
    else if (fiTC200 == 2)
        t = QString::asprintf("%X%d", unsigned(v / 8), v % 8);
    else if (FbHexMode)
        t = QString::asprintf("%.*X", std::max(fMaxLength, 1), static_cast<unsigned>(Clamp(v)));
    else
        t = QString::number(Clamp(v));
    setText(t);
}

void TSpinHexEdit::SetbHexMode(bool hex) {
    // Read before the mode changes: decimal 10 must become A, but after the switch the same text
    // would be read as 16.
    int value = Value();
    FbHexMode = hex;
    SetValue(value);
}

void TSpinHexEdit::UpClick(QObject *Sender) {
    // A read-only edit beeps and keeps its text, yet OnChange2 is still raised with the value it
    // has.
    if (isReadOnly())
        QApplication::beep();
    else
        SetValue(Stepped(Value(), FIncrement));
    if (OnChange2)
        OnChange2(Sender, Value());
}

void TSpinHexEdit::DownClick(QObject *Sender) {
    if (isReadOnly())
        QApplication::beep();
    else
        SetValue(Stepped(Value(), -static_cast<int64_t>(FIncrement)));
    if (OnChange2)
        OnChange2(Sender, Value());
}

bool TSpinHexEdit::IsValidChar(QChar Key) const {
    ushort k = Key.unicode();
    // Enter is left out of the control characters, so it fails the filter whether the editor is
    // enabled or not; with the editor disabled Backspace fails too, as it would change the text.
    bool control = k < 32 && k != VK_RETURN;
    if (!FEditorEnabled)
        return control && k != VK_BACK;
    if (control || Key == '+' || Key == '-' || (Key >= '0' && Key <= '9'))
        return true;
    return FbHexMode && ((Key >= 'A' && Key <= 'F') || (Key >= 'a' && Key <= 'f'));
}

void TSpinHexEdit::keyPressEvent(QKeyEvent *event) {
    int key = VirtualKey(event);
    if (key == VK_RETURN && OnChange2)
        OnChange2(this, Value());
    if (key == VK_UP) {
        UpClick(this);
        return;
    }
    if (key == VK_DOWN) {
        DownClick(this);
        return;
    }
    if ((event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) && !CanCutPaste())
        return;
    // Keys with a character pass the filter first; Backspace and Delete are edits as well.
    QChar ch = key == VK_BACK            ? QChar(8)
               : key == VK_RETURN        ? QChar(13)
               : event->text().isEmpty() ? QChar()
                                         : event->text()[0];
    if (key == VK_DELETE && !FEditorEnabled)
        return;
    if (!ch.isNull() && !(event->modifiers() & Qt::ControlModifier) && !IsValidChar(ch)) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

int TSpinHexEdit::MinHeight() const {
    int own = fontMetrics().height();
    int system = QFontMetrics(QApplication::font()).height();
    return own + std::min(own, system) / 4 + 4 * 1 + 2;
}

void TSpinHexEdit::SetEditRect() {
    setTextMargins(0, 0, FButton->width() + 2, 0);
}

void TSpinHexEdit::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    // The inner resize brings another event with enough height, and that one places the button.
    if (height() < MinHeight()) {
        resize(width(), MinHeight());
        return;
    }
    FButton->setGeometry(width() - FButton->width() - 3, 2, FButton->width(), height() - 4);
    SetEditRect();
}

void TSpinHexEdit::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && height() < MinHeight())
        resize(width(), MinHeight());
}

void TSpinHexEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    if (AutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
        // After Qt has placed the caret for the focus change.
        QTimer::singleShot(0, this, [this] { selectAll(); });
    if (OnEnter)
        OnEnter();
}

void TSpinHexEdit::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    int value = 0;
    // Text that is no number is left as it stands. A decimal one is corrected before OnExit: with
    // limits 1 and 50 the owner finds 50 in place of a typed 70.
    if (FMinValue != FMaxValue && TryTextValue(text(), value) && Clamp(value) != value)
        SetValue(value);
    if (OnExit)
        OnExit();
}

void TSpinHexEdit::contextMenuEvent(QContextMenuEvent *event) {
    // Built as for a read-only edit when cutting and pasting are not allowed: those items are off.
    bool readOnly = isReadOnly();
    if (!CanCutPaste())
        setReadOnly(true);
    QMenu *menu = createStandardContextMenu();
    // Restored before the menu opens: the items took their enabled state when the menu was built,
    // and the edit must be back in its real mode when a command runs.
    setReadOnly(readOnly);
    menu->exec(event->globalPos());
    delete menu;
}
