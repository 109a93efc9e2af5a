// The text entry and numeric entry controls: records, edit window, numeric display format,
// value following and static images.
#include "web/viewer/controls/CKvCtlEdit.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/model/DrawClock.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/expr/TagValueTable.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Runs two entry fields, one for text and one for numbers, over a shared edit window that tells
// its parent of Enter, Tab, focus, commit and click through messages. The control keeps the last
// known text or value, takes over the window's content when asked for it, and writes to the window
// when its binding changes. A number has two written forms: FormatNumericDisplay makes the one
// shown at rest, and focusing the window swaps it for plain digits until focus leaves. Draw paints
// the same content without a window.
static CObject *CreateEdit() {
    return new CKvCtlEdit;
}
static CObject *CreateEditNum() {
    return new CKvCtlEditNum;
}

const CRuntimeClass CKvCtlEdit::classCKvCtlEdit = {"CKvCtlEdit", 100, &CKvCtl::classCKvCtl, CreateEdit};
const CRuntimeClass CKvCtlEditNum::classCKvCtlEditNum = {"CKvCtlEditNum", 100, &CKvCtl::classCKvCtl, CreateEditNum};

// Any value other than 1 or 2 falls back to left. The result is only the horizontal part; callers
// add the vertical flag.
Qt::Alignment ControlAlignment(int alignment) {
    return alignment == 1 ? Qt::AlignHCenter : alignment == 2 ? Qt::AlignRight : Qt::AlignLeft;
}

// Mode 0 is free text and the other modes are numeric, with 2 also switching on the flag handed to
// TNumericKeyEdit. The mode travels with the Enter, Tab and commit messages.
CValueEditWnd::CValueEditWnd(QWidget *parent, int inputMode)
    : TNumericKeyEdit(parent, inputMode == 2), FInputMode(inputMode) {
    setFocusPolicy(Qt::StrongFocus);
}

void CValueEditWnd::SetNumberFormat(int maxLength, int decimals, bool showSign, bool thousands, bool noZeroPad) {
    FMaxLength = maxLength;
    FDecimals = decimals;
    FShowSign = showSign;
    FThousands = thousands;
    FNoZeroPad = noZeroPad;
}

// Undoes the decoration of FormatNumericDisplay before parsing: with sign and thousands on,
// "+1,234.50" becomes "1234.50" and gives 1234.5. A separator that the format does not use stays
// in the text and makes it invalid.
double CValueEditWnd::GetValue() const {
    QString t = text();
    if (FShowSign)
        t.remove('+');
    if (FThousands)
        t.remove(',');
    // An emptied field, or one like "-" or "1-2", holds no number: read as far as it goes it
    // would be 0 or 1 and be written as such.
    const std::string typed = t.trimmed().toStdString();
    char *end = nullptr;
    const double value = std::strtod(typed.c_str(), &end);
    // Both tests are needed: the first catches text with no number at all, the second a number
    // followed by something else.
    return end == typed.c_str() || *end != '\0' ? kInvalidNumber : value;
}

bool CValueEditWnd::event(QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        // Tab has to be caught here, because QWidget::event uses it to move the focus before
        // keyPressEvent would see it. Returning true stops that move and leaves the reaction to
        // the parent.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            NotifyParent(this, WM_CTL_TAB, FInputMode);
            return true;
        }
    }
    return TNumericKeyEdit::event(e);
}

void CValueEditWnd::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        NotifyParent(this, WM_CTL_ENTER, FInputMode);
        return;
    }
    const QString typed = e->text();
    const bool printable = !typed.isEmpty() && typed[0].isPrint();
    // With a selection the key replaces text instead of adding to it, so it is let through even in
    // a full field. Keys without a printable character, such as Backspace, always pass this test.
    if (printable && FLimit > 0 && !hasSelectedText() && text().size() >= FLimit)
        return;
    // The length before the key shows afterwards whether this key filled the field. With a limit
    // of 4, the "4" typed after "123" sends Enter, while overwriting one selected character of
    // "1234" does not, as the length was 4 already.
    const qsizetype before = text().size();
    if (FInputMode != 0)
        TNumericKeyEdit::keyPressEvent(e);
    else if (FLetterCase != 0 && printable)
        insert(FLetterCase == 1 ? typed.toLower() : typed.toUpper());
    else
        QLineEdit::keyPressEvent(e);
    // A full window takes the entry as Enter would, so that a fixed-length code needs no key more.
    if (printable && !isReadOnly() && FLimit > 0 && before < FLimit && text().size() >= FLimit)
        NotifyParent(this, WM_CTL_ENTER, FInputMode);
}

// A numeric field drops its sign and separators for editing: "+1,234.50" with two decimals becomes
// "1234.50". Text that holds no number is emptied. Everything is then selected, so that the first
// key typed replaces the old entry.
void CValueEditWnd::focusInEvent(QFocusEvent *e) {
    TNumericKeyEdit::focusInEvent(e);
    if (isReadOnly())
        return;
    if (FInputMode != 0) {
        const double value = GetValue();
        if (value == kInvalidNumber) {
            setText(QString());
        } else {
            // The largest double has 309 digits before the point, so with at most 100 decimals the
            // text fits the buffer.
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(FDecimals, 0, 100), value);
            setText(QString::fromLatin1(buffer));
        }
    }
    selectAll();
    NotifyParent(this, WM_CTL_FOCUSED);
}

void CValueEditWnd::focusOutEvent(QFocusEvent *e) {
    TNumericKeyEdit::focusOutEvent(e);
    if (isReadOnly())
        return;
    // The text is reformatted before the commit message goes out, so a value read from then on has
    // the rounding of the display: 1.239 typed with two decimals is read back as 1.24.
    if (FInputMode != 0) {
        const double value = GetValue();
        setText(value == kInvalidNumber
                    ? QString()
                    : QString::fromStdString(
                          FormatNumericDisplay(value, FMaxLength, FDecimals, FShowSign, FThousands, FNoZeroPad)));
    }
    NotifyParent(this, WM_CTL_COMMIT, FInputMode);
}

void CValueEditWnd::mousePressEvent(QMouseEvent *e) {
    FPressed = true;
    TNumericKeyEdit::mousePressEvent(e);
}

void CValueEditWnd::mouseReleaseEvent(QMouseEvent *e) {
    TNumericKeyEdit::mouseReleaseEvent(e);
    // A click counts only if the press also began in this window, and only a read-only field
    // reports it; an editable one reports its focus instead.
    if (FPressed && isReadOnly())
        NotifyParent(this, WM_CTL_CLICK);
    FPressed = false;
}

// Example: 1234.5 with length 10, 2 decimals, sign, separators and no zero padding uses "%+11.2f",
// giving three spaces and "+1234.50". The comma goes in before "234" and trimming leaves
// "+1,234.50". With zero padding the same value becomes "+0,001,234.50".
std::string FormatNumericDisplay(double value, int maxLength, int decimals, bool showSign, bool thousands,
                                 bool noZeroPad) {
    // Document values: a width or precision beyond the buffer cannot be shown and only costs time.
    constexpr int MaxWidth = 255, MaxDecimals = 100;
    decimals = std::clamp(decimals, 0, MaxDecimals);
    // The sign gets a column of its own, but the point and the decimals count towards maxLength,
    // as printf widths cover the whole number. Separators are added later and come on top.
    const int width = std::clamp(maxLength, 0, MaxWidth) + (showSign ? 1 : 0);
    std::string format = "%";
    if (showSign)
        format += "+";
    if (!noZeroPad)
        format += "0";
    format += std::to_string(width) + "." + std::to_string(decimals) + "f";
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    std::string text = buffer;
    if (thousands) {
        // Grouping counts from the decimal point, or from the end of the text when there are no
        // decimals.
        size_t at = text.size();
        if (decimals > 0)
            if (size_t dot = text.rfind('.'); dot != std::string::npos)
                at = dot;
        // Going from right to left keeps the positions still to be visited unchanged by the
        // insertions. The digit test stops a comma from following a sign or a padding space:
        // "-123" stays as it is.
        for (int i = static_cast<int>(at) - 3; i > 0; i -= 3)
            if (text[static_cast<size_t>(i) - 1] >= '0' && text[static_cast<size_t>(i) - 1] <= '9')
                text.insert(static_cast<size_t>(i), ",");
    }
    // Without zero padding, printf fills up to the width with spaces on the left. They are removed
    // so that the alignment of the field decides the position.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

void DrawEntryText(TCanvas &dc, const CKvCtl &c, TRect inner, const std::string &text, int alignment, int spacing) {
    QPainter *q = dc.Painter();
    if (!q)
        return;
    q->save();
    QFont font = c.Font() ? *c.Font() : QFont();
    // Spacing is set on a copy of the font, so the control's own font is not changed.
    if (spacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    q->setFont(font);
    q->setPen(ToQColor(ColorToRGB(c.FTextColor)));
    q->drawText(QRect(inner.Left, inner.Top, inner.Width(), inner.Height()),
                int(ControlAlignment(alignment) | Qt::AlignTop | Qt::TextSingleLine), QString::fromStdString(text));
    q->restore();
}

} // namespace

CKvCtlEdit::CKvCtlEdit() {
    FBorderStyle = 3;
    FTextColor = clWindowText;
    FBackColor = clWindow;
    FCursorNumber = 12;
}

// Fields are read back in the order they were written, after the base class's part; a field added
// to one branch needs the same place in the other.
void CKvCtlEdit::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt32(FMaxLength);
        ar.WriteString(FText);
        ar.WriteByte(FLetterCase);
        ar.WriteByte(FPassword);
        ar.WriteByte(FReadOnly);
        ar.WriteByte(FAlignment);
        return;
    }
    FMaxLength = ar.ReadInt32();
    FText = ar.ReadString();
    FLetterCase = ar.ReadByte();
    FPassword = ar.ReadByte();
    FReadOnly = ar.ReadByte();
    FAlignment = ar.ReadByte();
}

namespace {
void StyleEditWindow(CValueEditWnd *w, uint8_t readOnly, uint8_t alignment, uint8_t borderStyle) {
    w->setFrame(borderStyle != 0);
    w->setReadOnly(readOnly != 0);
    w->setAlignment(ControlAlignment(alignment) | Qt::AlignVCenter);
}
} // namespace

int CKvCtlEdit::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    auto *w = new CValueEditWnd(parent, 0);
    StyleEditWindow(w, FReadOnly, FAlignment, FBorderStyle);
    w->SetLetterCase(FLetterCase);
    if (FPassword)
        w->setEchoMode(QLineEdit::Password);
    // The window starts with the recorded text, and from here on GetString has to be called to
    // bring typed text back into FText.
    w->setText(QString::fromStdString(FText));
    w->SetCharacterLimit(FMaxLength);
    PlaceAtCreation(w, scrollX, scrollY, createHidden, true);
    return 0;
}

int CKvCtlEdit::GetColor(int index) {
    return TextOrBackColor(index);
}

int CKvCtlEdit::SetColor(int index, TColor colour) {
    if (!StoreTextOrBackColor(index, colour))
        return -1;
    if (FWindow) {
        SetWindowColors(FWindow, FTextColor, FBackColor);
        FWindow->repaint();
    }
    return colour;
}

// The window's text wins over the stored one and replaces it; without a window the last stored
// text is returned.
int CKvCtlEdit::GetString(std::string &out) {
    if (auto *w = qobject_cast<QLineEdit *>(FWindow.data()))
        FText = w->text().toStdString();
    out = FText;
    return 0;
}

int CKvCtlEdit::SetString(const std::string &text) {
    FText = text;
    if (auto *w = qobject_cast<QLineEdit *>(FWindow.data()))
        w->setText(QString::fromStdString(text));
    return 0;
}

bool CKvCtlEdit::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                               const std::string &screenPath) {
    if (!FWindow || !IsBound())
        return false;
    std::string text;
    double number = 0;
    // The comparison is with FText, not with the window, so an unchanged binding leaves a text
    // being typed alone until GetString has copied that text into FText. Only text results are
    // taken; numbers are ignored.
    if (EvaluateBinding(tags, variables, context, screenPath, text, number) == 1 && text != FText)
        SetString(text);
    return false;
}

void CKvCtlEdit::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    if (!BeginStaticImage(args))
        return;
    const int64_t start = DrawClock();
    if (args.Pass == PassNormal && FWindow) {
        // Called for its side effect: it refreshes FText from the window before the picture is
        // made.
        std::string ignored;
        GetString(ignored);
    }
    CreateControlFont();
    TRect r = FBounds;
    DrawStaticBevel(dc, r);
    FillColour(dc, r, FBackColor);
    std::string shown = FText;
    int spacing = 0;
    if (FPassword) {
        // Characters are counted in the QString, because FText is UTF-8 and an accented letter
        // takes two bytes but should give one star. An empty password still shows one star.
        const qsizetype n = QString::fromStdString(FText).size();
        shown.assign(static_cast<size_t>(std::max<qsizetype>(n, 1)), '*');
        spacing = 3;
    }
    if (FLetterCase == 1)
        shown = QString::fromStdString(shown).toLower().toStdString();
    else if (FLetterCase == 2)
        shown = QString::fromStdString(shown).toUpper().toStdString();
    DrawEntryText(dc, *this, r, shown, FAlignment, spacing);
    FDrawTime = DrawClock() - start;
}

CKvCtlEditNum::CKvCtlEditNum() {
    FBorderStyle = 3;
    FTextColor = clWindowText;
    FBackColor = clWindow;
    FCursorNumber = 12;
}

void CKvCtlEditNum::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    // The six flags are stored as single bytes in the listed order, which the reading list below
    // must match, followed by the value, the decimals and the length.
    if (ar.IsStoring()) {
        for (uint8_t b : {FDecimalMode, FShowSign, FThousands, FNoZeroPad, FReadOnly, FAlignment})
            ar.WriteByte(b);
        ar.WriteDouble(FValue);
        ar.WriteInt32(FDecimals);
        ar.WriteInt32(FMaxLength);
        return;
    }
    for (uint8_t *b : {&FDecimalMode, &FShowSign, &FThousands, &FNoZeroPad, &FReadOnly, &FAlignment})
        *b = ar.ReadByte();
    FValue = ar.ReadDouble();
    FDecimals = ar.ReadInt32();
    FMaxLength = ar.ReadInt32();
}

std::string CKvCtlEditNum::DisplayText() const {
    // Positive infinity stands for no value and shows as an empty field.
    if (std::isinf(FValue) && FValue > 0)
        return {};
    return FormatNumericDisplay(FValue, FMaxLength, FDecimals, FShowSign != 0, FThousands != 0, FNoZeroPad != 0);
}

int CKvCtlEditNum::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    // Any FDecimalMode but 1 makes an integer field, and its recorded decimals are overwritten
    // with 0. This has to happen before SetNumberFormat and DisplayText, which both use FDecimals.
    const int mode = FDecimalMode == 1 ? 2 : 1;
    if (mode == 1)
        FDecimals = 0;
    auto *w = new CValueEditWnd(parent, mode);
    StyleEditWindow(w, FReadOnly, FAlignment, FBorderStyle);
    w->SetNumberFormat(FMaxLength, FDecimals, FShowSign != 0, FThousands != 0, FNoZeroPad != 0);
    w->setText(QString::fromStdString(DisplayText()));
    w->SetCharacterLimit(FMaxLength);
    PlaceAtCreation(w, scrollX, scrollY, createHidden, true);
    return 0;
}

int CKvCtlEditNum::GetColor(int index) {
    return TextOrBackColor(index);
}

int CKvCtlEditNum::SetColor(int index, TColor colour) {
    if (!StoreTextOrBackColor(index, colour))
        return -1;
    if (FWindow) {
        SetWindowColors(FWindow, FTextColor, FBackColor);
        FWindow->repaint();
    }
    return colour;
}

// Reads the value back from the window's text, so FValue takes on what is displayed: 1.236 shown
// with two decimals becomes 1.24, and an empty field becomes kInvalidNumber.
double CKvCtlEditNum::GetValue() {
    if (auto *w = dynamic_cast<CValueEditWnd *>(FWindow.data()))
        FValue = w->GetValue();
    return FValue;
}

// The window is given the formatted text, not the plain editing form that focusInEvent produces.
int CKvCtlEditNum::SetValue(double x) {
    FValue = x;
    if (auto *w = qobject_cast<QLineEdit *>(FWindow.data()))
        w->setText(QString::fromStdString(DisplayText()));
    return 0;
}

bool CKvCtlEditNum::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                                  const std::string &screenPath) {
    double number = 0;
    // A value equal to the stored one is skipped, which spares the window a new text on each
    // update.
    if (BoundNumber(tags, variables, context, screenPath, number) && number != FValue)
        SetValue(number);
    return false;
}

void CKvCtlEditNum::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    if (!BeginStaticImage(args))
        return;
    const int64_t start = DrawClock();
    // The normal pass takes the number from the window, so the picture shows what has been typed;
    // other passes paint the stored value.
    if (args.Pass == PassNormal && FWindow)
        FValue = GetValue();
    CreateControlFont();
    TRect r = FBounds;
    DrawStaticBevel(dc, r);
    FillColour(dc, r, FBackColor);
    FDisplayText = DisplayText();
    DrawEntryText(dc, *this, r, FDisplayText, FAlignment, 0);
    FDrawTime = DrawClock() - start;
}
