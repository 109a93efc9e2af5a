// The push button control: record, button windows (push, radio, check box, push-like, with the
// momentary press and release), value following and the static image.
#include "web/viewer/controls/CKvCtlPush.h"

#include <algorithm>
#include <limits>

#include "platform/ui/Canvas.h"
#include "platform/ui/DialogDriver.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/controls/StaticParts.h"
#include "web/viewer/controls/SystemMetrics.h"
#include "web/viewer/model/ScreenArchive.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QTimer>

#include <type_traits>

// Runs the screen's push, radio and check buttons: a Qt button wrapped in TButtonWindow reports to
// the viewer window, and the control keeps the caption and type. A user's click or momentary press
// leaves the button as a message to the parent; nothing here writes a tag directly. In the other
// direction OnValueUpdate evaluates the binding and sets the check mark. The check state lives in
// the Qt button alone, so without a window a button counts as unchecked. Draw paints the static
// image by itself, asking the live button just for its check state.
static CObject *CreatePush() {
    return new CKvCtlPush;
}

const CRuntimeClass CKvCtlPush::classCKvCtlPush = {"CKvCtlPush", 100, &CKvCtl::classCKvCtl, CreatePush};

// Turns the two characters backslash and n into one line break, so the four characters a\nb become
// three. A backslash before anything else, or at the end, stays. There is no escape for the pair:
// of two backslashes followed by n, the first stays and the second forms the break.
std::string CaptionLines(const std::string &caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '\\' && i + 1 < caption.size() && caption[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += caption[i];
        }
    }
    return out;
}

namespace {

// The caption and the border a button window shows: a multi-line caption wraps at the width of
// the button's text area, the border is drawn over the button's edge.
class TButtonLook {
public:
    virtual ~TButtonLook() = default;
    virtual void SetLook(const QString &caption, bool multiLine, int borderStyle) = 0;
};

// The lines of text broken at blanks (or anywhere in a word too long) to fit width.
QString WrappedLines(const QString &text, const QFont &font, int width) {
    QStringList lines;
    for (const QString &paragraph : text.split('\n')) {
        if (paragraph.isEmpty()) {
            lines.push_back(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line has no text range until it gets a width, so this must precede textStart and
            // textLength. At least 1 pixel is used, since a narrow button can leave zero or less.
            line.setLineWidth(std::max(width, 1));
            // Trimming removes the blank at which the line broke; it would push a centred line off
            // the middle.
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines.join('\n');
}

// The viewer's button window over a Qt button: Tab and focus loss go to the viewer window, a
// click as a command; a momentary button reports its press and its (maybe delayed) release.
template <class TBase> class TButtonWindow : public TBase, public TButtonLook {
public:
    void SetLook(const QString &caption, bool multiLine, int borderStyle) override {
        FCaption = caption;
        FMultiLine = multiLine;
        FBorderStyle = borderStyle;
        ShowCaption();
        this->update();
    }

    TButtonWindow(QWidget *parent, bool momentary, int offDelay) : TBase(parent), FMomentary(momentary) {
        this->setFocusPolicy(Qt::StrongFocus);
        FHold.setSingleShot(true);
        // The timer counts milliseconds in an int: a longer delay from a document waits as long as it can.
        FHold.setInterval(std::clamp(offDelay, 0, std::numeric_limits<int>::max() / 1000) * 1000);
        FOffDelay = offDelay;
        QObject::connect(&FHold, &QTimer::timeout, this, [this] { NotifyParent(this, WM_CTL_WRITE_ZERO); });
        // A momentary button has already reported its press and release, so its click must not
        // send a command as well.
        QObject::connect(this, &QAbstractButton::clicked, this, [this] {
            if (!FMomentary)
                CommandToParent(this, BN_CLICKED);
        });
    }

protected:
    // Tab is caught here because QWidget's own event handler would use it to move the focus before
    // a key handler saw it.
    bool event(QEvent *e) override {
        if (e->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(e);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                NotifyParent(this, WM_CTL_TAB);
                return true;
            }
        }
        return TBase::event(e);
    }
    void mousePressEvent(QMouseEvent *e) override {
        TBase::mousePressEvent(e);
        if (FMomentary && e->button() == Qt::LeftButton) {
            // A new press cancels a delayed release still pending; otherwise its zero would be
            // written while the button is held down again.
            FHold.stop();
            // The count is compared before and after the notification, which tells whether a
            // dialog was shown in between even if it is closed again by then.
            const int modals = TDialogDriver::ModalsShown();
            NotifyParent(this, WM_CTL_WRITE_STORED);
            // A dialog of the write (a login, the write password) took the release with the
            // mouse: let go now, or the value would stay set.
            if (TDialogDriver::ModalsShown() != modals) {
                this->setDown(false);
                Release();
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        TBase::mouseReleaseEvent(e);
        if (FMomentary && e->button() == Qt::LeftButton)
            Release();
    }
    void focusOutEvent(QFocusEvent *e) override {
        TBase::focusOutEvent(e);
        NotifyParent(this, WM_CTL_COMMIT, CommitScroll);
    }
    // Refusing keeps Qt from moving the focus on its own; the order of controls is left to the
    // viewer.
    bool focusNextPrevChild(bool) override { return false; }
    void resizeEvent(QResizeEvent *e) override {
        TBase::resizeEvent(e);
        // The line breaks depend on the width, so a multi-line caption is wrapped anew from
        // FCaption, not from the text already broken.
        ShowCaption();
    }
    void paintEvent(QPaintEvent *e) override {
        TBase::paintEvent(e);
        QPainter p(this);
        TRect r{0, 0, this->width(), this->height()};
        BorderBevel(p, r, FBorderStyle);
    }

private:
    void ShowCaption() {
        if (!FMultiLine) {
            this->setText(FCaption);
            return;
        }
        QStyleOptionButton option;
        this->initStyleOption(&option);
        // The area is measured without the caption currently on the button.
        option.text.clear();
        const QStyle::SubElement contents = std::is_same_v<TBase, QCheckBox>      ? QStyle::SE_CheckBoxContents
                                            : std::is_same_v<TBase, QRadioButton> ? QStyle::SE_RadioButtonContents
                                                                                  : QStyle::SE_PushButtonContents;
        const int margin = std::is_same_v<TBase, QPushButton> ? 2 * SM_CXDLGFRAME : 0;
        const int width = this->style()->subElementRect(contents, &option, this).width() - margin;
        this->setText(WrappedLines(FCaption, this->font(), width));
    }

    // With a delay of 3 the zero follows 3000 ms after the release; without a delay it is sent at
    // once.
    void Release() {
        if (FOffDelay <= 0)
            NotifyParent(this, WM_CTL_WRITE_ZERO);
        else
            FHold.start();
    }

    bool FMomentary;
    int FOffDelay = 0;
    QTimer FHold;
    QString FCaption;
    bool FMultiLine = false;
    int FBorderStyle = 0;
};

} // namespace

CKvCtlPush::CKvCtlPush() {
    FTextColor = clBtnText;
    FBackColor = clBtnFace;
    FBorderStyle = 1;
    FCursorNumber = 10;
}

// Read and write lists must stay in step, field by field; the record has nothing to tell a shifted
// field from a right one.
void CKvCtlPush::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(FCaption);
        ar.WriteByte(FMultiLine);
        ar.WriteByte(FButtonType);
        ar.WriteByte(FPushLike);
        ar.WriteInt32(FRadioGroup);
        ar.WriteByte(FMomentary);
        ar.WriteInt32(FOffDelay);
        ar.WriteString(FJumpScreen);
        return;
    }
    FCaption = ar.ReadString();
    FMultiLine = ar.ReadByte();
    FButtonType = ar.ReadByte();
    FPushLike = ar.ReadByte();
    FRadioGroup = ar.ReadInt32();
    FMomentary = ar.ReadByte();
    FOffDelay = ar.ReadInt32();
    FJumpScreen = ar.ReadString();
}

QAbstractButton *CKvCtlPush::Button() const {
    return qobject_cast<QAbstractButton *>(FWindow.data());
}

int CKvCtlPush::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    // Momentary action and delay apply to type 0 alone; a radio button or check box ignores the
    // stored settings.
    const bool momentary = FButtonType == 0 && FMomentary != 0;
    const int delay = FButtonType == 0 ? FOffDelay : 0;
    QAbstractButton *w;
    // A push-like radio button or check box is a checkable push button: it stays down while
    // checked.
    if (FButtonType == 0 || FPushLike) {
        auto *b = new TButtonWindow<QPushButton>(parent, momentary, delay);
        b->setCheckable(FButtonType != 0);
        w = b;
    } else if (FButtonType == 1) {
        w = new TButtonWindow<QRadioButton>(parent, false, 0);
        w->setAutoExclusive(false); // the viewer unchecks the group
    } else {
        w = new TButtonWindow<QCheckBox>(parent, false, 0);
    }
    // A radio button is checked by a click, never unchecked by one.
    if (FButtonType == 1)
        QObject::connect(w, &QAbstractButton::clicked, w, [w] { w->setChecked(true); });
    PlaceAtCreation(w, scrollX, scrollY, createHidden, true);
    // Placed first, captioned second: wrapping needs the width of the window. The cast goes
    // sideways from the Qt class to TButtonLook and would throw for another button, but each
    // window made above is a TButtonWindow.
    dynamic_cast<TButtonLook &>(*w).SetLook(QString::fromStdString(CaptionLines(FCaption)), FMultiLine != 0,
                                            FBorderStyle);
    return 0;
}

int CKvCtlPush::GetString(std::string &out) {
    out = FCaption;
    return 0;
}

// The caption is kept as given, with its backslash pairs, and GetString returns it so; the line
// breaks are made for the window alone. Without a window the new text waits for
// CreateControlWindow.
int CKvCtlPush::SetString(const std::string &text) {
    FCaption = text;
    if (QAbstractButton *b = Button()) {
        dynamic_cast<TButtonLook &>(*b).SetLook(QString::fromStdString(CaptionLines(text)), FMultiLine != 0,
                                                FBorderStyle);
        b->repaint();
    }
    return 0;
}

bool CKvCtlPush::Checked() const {
    QAbstractButton *b = Button();
    return b && b->isChecked();
}

// setChecked does not emit clicked, so a change made by the program sends no command to the viewer
// and cannot start a write.
void CKvCtlPush::SetChecked(bool checked) {
    if (QAbstractButton *b = Button()) {
        b->setChecked(checked);
        b->repaint();
    }
}

// A plain push button has no state to report: -1 here, and SetValue refuses it with -1.
double CKvCtlPush::GetValue() {
    if (FButtonType == 0)
        return -1.0;
    return Checked() ? 1.0 : 0.0;
}

int CKvCtlPush::SetValue(double x) {
    if (FButtonType == 0)
        return -1;
    // The fraction is cut off before the test: 0.5 leaves the button unchecked, while -1 checks
    // it.
    SetChecked(static_cast<int>(x) != 0);
    return 0;
}

// Meant to be called on any control of a group: buttons of another type or group, the excepted one
// and those already unchecked are left alone.
void CKvCtlPush::UncheckRadioGroup(int group, int exceptId) {
    if (FButtonType == 1 && FRadioGroup == group && FControlId != exceptId && Checked())
        SetChecked(false);
}

bool CKvCtlPush::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                               const std::string &screenPath) {
    if (!FWindow || !IsBound() || FButtonType == 0)
        return false;
    std::string text;
    double number = 0;
    // When the evaluation fails the button keeps its present state.
    if (EvaluateBinding(tags, variables, context, screenPath, text, number) != 0)
        return false;
    // A check box is checked by any number above zero: 5 or 0.5 checks it, 0 or -1 clears it. The
    // comparison skips the repaint when the state already equals the number.
    if (FButtonType == 2) {
        // SetValue gets 1 or 0, not the number itself, because it would cut 0.5 down to 0.
        if ((Checked() ? 1.0 : 0.0) != number)
            SetValue(number > 0 ? 1 : 0);
    } else if (number != FBinding->FNumber) {
        if (Checked())
            SetChecked(false);
    } else if (!Checked()) {
        SetChecked(true);
    }
    return false;
}

void CKvCtlPush::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    DrawStaticImage(dc, args, [&](QPainter *q) {
        CreateControlFont();
        // The normalised rectangle is stored back, so drawing can change the control's bounds.
        FBounds = Normalized(FBounds);
        TRect r = FBounds;
        DrawStaticBevel(dc, r);
        const bool pushLook = FButtonType == 0 || FPushLike;
        // A pressed look depends on the live button and is shown in the normal pass alone.
        const bool pressed = pushLook && FButtonType != 0 && args.Pass == PassNormal && Checked();
        if (pushLook) {
            if (pressed)
                SunkenEdge(*q, r);
            else
                RaisedEdge(*q, r);
            // Keeps the face and caption off the edge just drawn.
            r = InflateRect(r, -2, -2);
        }
        TColor face = FBackColor;
        if (pressed) {
            const TColor rgb = ColorToRGB(FBackColor);
            face = 0;
            for (int shift : {0, 8, 16}) {
                const int c = (rgb >> shift) & 0xFF;
                // Each colour channel is lightened by 20 and stops at 255, as a carry would spill
                // into the next channel: 192 becomes 212, 236 becomes 255 instead of 256.
                face |= TColor(c >= 236 ? 255 : c + 20) << shift;
            }
        }
        FillRgb(*q, r, face);
        q->save();
        q->setFont(*Font());
        const QString caption = QString::fromStdString(CaptionLines(FCaption));
        // As a single line, Qt draws the line breaks of the caption as blanks.
        const int wrap = FMultiLine ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
        QRect textRect(r.Left, r.Top, r.Width(), r.Height());
        int align = Qt::AlignCenter;
        if (!pushLook) {
            const int side = SM_CYSMCAPTION - SM_CXEDGE;
            const int top = (r.Top + r.Bottom - side) / 2;
            const QRect glyph(r.Left + SM_CXEDGE / 2, top, side, side);
            const bool checked = args.Pass == PassNormal && Checked();
            q->setPen(ToQColor(ColorToRGB(clBtnShadow)));
            q->setBrush(ToQColor(ColorToRGB(FDisplayMode == 3 ? clBtnFace : clWindow)));
            if (FButtonType == 1)
                q->drawEllipse(glyph.adjusted(0, 0, -1, -1));
            else
                q->drawRect(glyph.adjusted(0, 0, -1, -1));
            if (checked) {
                q->setBrush(ToQColor(ColorToRGB(FDisplayMode == 3 ? clGrayText : clWindowText)));
                q->setPen(Qt::NoPen);
                if (FButtonType == 1)
                    q->drawEllipse(glyph.adjusted(4, 4, -4, -4));
                else
                    q->drawRect(glyph.adjusted(3, 3, -3, -3));
            }
            q->setBrush(Qt::NoBrush);
            // QRect's right is the last pixel inside, so 1 is added before the gap.
            textRect.setLeft(glyph.right() + 1 + 2 * SM_CXDLGFRAME);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        }
        if (FDisplayMode == 3) {
            q->setPen(ToQColor(ColorToRGB(clBtnHighlight)));
            // In this mode the caption is drawn twice: a light copy one pixel to the right, then
            // the grey text over it, which looks engraved.
            q->drawText(textRect.translated(1, 0), align | wrap, caption);
            q->setPen(ToQColor(ColorToRGB(clGrayText)));
        } else {
            q->setPen(ToQColor(ColorToRGB(FTextColor)));
        }
        q->drawText(textRect, align | wrap, caption);
        q->restore();
    });
}
