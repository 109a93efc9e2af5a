// The balloon popup and its component.
#include "shared/services/widgets/Balloon.h"

#include "platform/ui/Color.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace {

// How often the active window is compared, so a balloon can outlast a window switch by up to this
// long.
constexpr int KFocusWatchMs = 1000;

// The two bottom positions hang the balloon under its target point, with the arrow on the
// balloon's upper edge; the top positions are the reverse.
bool Below(TBalloonPosition p) {
    return p == blnArrowBottomLeft || p == blnArrowBottomRight;
}

// The 16 x 16 icons of the three balloon types.
QPixmap BalloonIcon(TBalloonType type) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f("Tahoma");
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    if (type == blnWarning) {
        const QPointF tri[] = {{8, 0.5}, {15.5, 15}, {0.5, 15}};
        p.setPen(QColor(0x80, 0x60, 0));
        p.setBrush(QColor(0xff, 0xd2, 0x1e));
        p.drawPolygon(tri, 3);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 3, 16, 13), Qt::AlignCenter, "!");
    } else {
        // Whatever is neither a warning nor an error gets the blue "i".
        const bool error = type == blnError;
        p.setPen(error ? QColor(0x90, 0, 0) : QColor(0, 0x3c, 0x8c));
        p.setBrush(error ? QColor(0xe0, 0x20, 0x20) : QColor(0x20, 0x6e, 0xd2));
        // From 0.5 to 15.5, the one-pixel outline stays wholly inside the 16 x 16 picture.
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, error ? "x" : "i");
    }
    return pm;
}

} // namespace

// The horizontal choice picks the row and the vertical one the column, so both enums must count
// from 0 to 2 in the order of the table. A new enumerator needs a new row or column, or the lookup
// reads outside it.
TBalloonPosition BalloonPositionFor(TBalloonHoriz h, TBalloonVert v) {
    static constexpr TBalloonPosition table[3][3] = {
        {blnArrowTopLeft, blnArrowBottomLeft, blnArrowBottomLeft},
        {blnArrowTopLeft, blnArrowBottomRight, blnArrowBottomRight},
        {blnArrowTopRight, blnArrowTopRight, blnArrowBottomRight},
    };
    return table[h][v];
}

TBalloon::TBalloon(QWidget *AOwner, int)
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setObjectName("BalloonHint");
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Hiding keeps the object for another showing, while close() deletes it. Code that wants to
    // reuse a balloon must therefore hide it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setFont(QFont("Tahoma"));
    pnlAlign = new QWidget(this);
    pnlAlign->setAttribute(Qt::WA_TransparentForMouseEvents);
    iconBitmap = new QLabel(pnlAlign);
    iconBitmap->setFixedSize(16, 16);
    lblTitle = new QLabel(pnlAlign);
    QFont bold = font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblText = new QLabel(pnlAlign);
    // Titles and texts come from callers; as plain text, a "<" in them is shown and not taken for
    // markup.
    for (QLabel *l : {lblTitle, lblText})
        l->setTextFormat(Qt::PlainText);
    tmrExit.setSingleShot(true);
    connect(&tmrExit, &QTimer::timeout, this, [this] { hide(); });
    FTimer.setInterval(KFocusWatchMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { FocusWatch(); });
}

// A wipe is a bare direction flag, and a slide is the same direction with KAnimSlide added. No
// animation gives 0, as does a value outside the enum.
uint32_t TBalloon::TranslateAnimation(TBalloonAnimation Value) {
    switch (Value) {
    case baBlend: return KAnimBlend;
    case baCenter: return KAnimCenter;
    case baSlideLeftToRight: return KAnimSlide | KAnimHorPositive;
    case baSlideRightToLeft: return KAnimSlide | KAnimHorNegative;
    case baSlideTopToBottom: return KAnimSlide | KAnimVerPositive;
    case baSlideBottomToTop: return KAnimSlide | KAnimVerNegative;
    case baWipeLeftToRight: return KAnimHorPositive;
    case baWipeRightToLeft: return KAnimHorNegative;
    case baWipeTopToBottom: return KAnimVerPositive;
    case baWipeBottomToTop: return KAnimVerNegative;
    case baNone: break;
    }
    return 0;
}

// Lays out the labels, sizes the window around them, puts the arrow's tip on the point (blnLeft,
// blnTop), cuts the window to shape, and only then shows it and starts the timers. It may be
// called again on the same balloon.
void TBalloon::ShowBalloon(int blnLeft, int blnTop, const std::string &blnTitle, const std::string &blnText,
                           TBalloonType blnType, int blnDuration, TBalloonPosition blnPosition,
                           TBalloonAnimation AnimationType, uint32_t AnimationSpeed) {
    // Stored first because Shape(), used below for the mask and later for painting, reads it.
    FPosition = blnPosition;
    // The arrow above the body takes the top 20 pixels, so the contents move down by as much.
    const int shift = Below(blnPosition) ? 20 : 0;
    lblTitle->setText(QString::fromStdString(blnTitle));
    lblTitle->adjustSize();
    lblTitle->move(34, 12 + shift);
    iconBitmap->move(10, 10 + shift);
    lblText->setText(QString::fromStdString(blnText));
    lblText->adjustSize();
    // bottom() is the last row inside the label, hence the + 1 before the gap of 8. An unshifted
    // title 16 high covers rows 12 to 27, and the text starts at 36.
    lblText->move(10, lblTitle->geometry().bottom() + 1 + 8);
    iconBitmap->setPixmap(BalloonIcon(blnType));

    // Ten pixels of margin under the text, and 20 more when the arrow is on the lower edge.
    const int H = lblText->geometry().bottom() + 1 + (Below(blnPosition) ? 10 : 30);
    const int W = std::max(lblTitle->geometry().right(), lblText->geometry().right()) + 1 + 10;
    resize(W, H);
    pnlAlign->setGeometry(0, 0, W, H);
    // The tip lies 20 pixels from the left or right edge, and the offsets cancel that. With W =
    // 200 and blnLeft = 500, blnArrowTopLeft puts the window at 320 and its tip at 320 + 180 =
    // 500. For the bottom positions the tip is drawn at y = 2, hence the - 2.
    switch (blnPosition) {
    case blnArrowTopLeft: move(blnLeft - W + 20, blnTop - H); break;
    case blnArrowTopRight: move(blnLeft - 20, blnTop - H); break;
    case blnArrowBottomRight: move(blnLeft - 20, blnTop - 2); break;
    case blnArrowBottomLeft: move(blnLeft - W + 20, blnTop - 2); break;
    }
    // Needs the final size and position kind, so it follows resize(). What lies outside the
    // outline is no longer part of the window.
    setMask(QRegion(Shape().toFillPolygon().toPolygon()));

    // A balloon that is still up is taken down first, so that it goes through showEvent again and
    // is raised.
    hide();
    // A speed of 0 switches the animation off whatever its type; otherwise the speed is the length
    // of the fade in milliseconds.
    FAnimation = AnimationSpeed == 0 ? 0 : TranslateAnimation(AnimationType);
    // Of the appearance animations only the blend has a counterpart here; the others are skipped.
    if (FAnimation == KAnimBlend) {
        auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(static_cast<int>(AnimationSpeed));
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    const QPoint cursor = QCursor::pos();
    Flx = cursor.x();
    Fly = cursor.y();
    show();
    // Stopped even when no new duration follows; otherwise the time left from an earlier showing
    // would hide a balloon meant to stay.
    tmrExit.stop();
    if (blnDuration > 0)
        tmrExit.start(blnDuration);
    // FocusWatch hides the balloon as soon as the active window is no longer this one.
    FHWnd = QApplication::activeWindow();
    FTimer.start();
}

// Aims at one of nine points of the control: its corners, the middles of its edges or its centre,
// in screen coordinates. For a control at (100, 50) of 80 x 21, middle and centre give x = 140 and
// y = 50 + 11 = 61, as lround takes 10.5 up.
void TBalloon::ShowControlBalloon(QWidget *blnControl, TBalloonHoriz blnHoriz, TBalloonVert blnVert,
                                  const std::string &blnTitle, const std::string &blnText, TBalloonType blnType,
                                  int blnDuration, TBalloonAnimation AnimationType, uint32_t AnimationSpeed) {
    const QPoint tl = blnControl->mapToGlobal(QPoint(0, 0));
    const int w = blnControl->width(), h = blnControl->height();
    const int y = blnVert == blnTop ? tl.y() : blnVert == blnCenter ? tl.y() + (int)std::lround(h / 2.0) : tl.y() + h;
    const int x = blnHoriz == blnLeft ? tl.x() : blnHoriz == blnMiddle ? tl.x() + (int)std::lround(w / 2.0) : tl.x() + w;
    ShowBalloon(x, y, blnTitle, blnText, blnType, blnDuration, BalloonPositionFor(blnHoriz, blnVert), AnimationType,
                AnimationSpeed);
}

// With a control, x and y count from its top left corner; without one they are screen coordinates.
void TBalloon::ShowBalloonXY(QWidget *blnControl, int x, int y, TBalloonHoriz blnHoriz, TBalloonVert blnVert,
                             const std::string &blnTitle, const std::string &blnText, TBalloonType blnType,
                             int blnDuration, TBalloonAnimation AnimationType, uint32_t AnimationSpeed) {
    const QPoint at = blnControl ? blnControl->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    resize(320, 78);
    ShowBalloon(at.x(), at.y(), blnTitle, blnText, blnType, blnDuration, BalloonPositionFor(blnHoriz, blnVert),
                AnimationType, AnimationSpeed);
}

// The outline in window coordinates, from the current size and FPosition. The mask and the
// painting both use it, so the border follows the window's edge.
QPainterPath TBalloon::Shape() const {
    const qreal W = width(), H = height();
    QPainterPath body, arrow;
    QPolygonF tri;
    if (!Below(FPosition)) {
        // The body reaches two pixels into the arrow's base, so the two merge without a seam: at H
        // = 100 it ends at 82, while the triangle runs from 80 to 100.
        body.addRoundedRect(QRectF(0, 0, W, H - 18), 3.5, 3.5);
        tri = FPosition == blnArrowTopLeft ? QPolygonF{{W - 40, H - 20}, {W - 20, H}, {W - 20, H - 20}}
                                           : QPolygonF{{20, H - 20}, {20, H}, {40, H - 20}};
    } else {
        body.addRoundedRect(QRectF(0, 22, W, H - 22), 3.5, 3.5);
        tri = FPosition == blnArrowBottomRight ? QPolygonF{{20, 2}, {20, 22}, {40, 22}}
                                               : QPolygonF{{W - 20, 2}, {W - 20, 22}, {W - 40, 22}};
    }
    arrow.addPolygon(tri);
    arrow.closeSubpath();
    return body.united(arrow);
}

void TBalloon::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QPainterPath shape = Shape();
    p.fillPath(shape, ToQColor(clInfoBk));
    // A pen of two pixels along the outline leaves one pixel inside the window's shape.
    p.setClipPath(shape);
    p.setPen(QPen(Qt::black, 2));
    p.drawPath(shape);
}

void TBalloon::mouseMoveEvent(QMouseEvent *event) {
    const QPoint at = event->globalPosition().toPoint();
    if (at.x() != Flx || at.y() != Fly)
        hide();
}

void TBalloon::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

// Minimizing is undone at once. The state change this causes comes back here without the minimized
// bit, so it does not repeat. A change of activation lifts the balloon above the other windows
// again.
void TBalloon::changeEvent(QEvent *event) {
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    else if (event->type() == QEvent::ActivationChange)
        raise();
    QWidget::changeEvent(event);
}

void TBalloon::showEvent(QShowEvent *event) {
    raise();
    QWidget::showEvent(event);
}

// Compares by polling. When the user switches to another application, activeWindow() becomes null,
// which also differs from the remembered window and hides the balloon.
void TBalloon::FocusWatch() {
    if (QApplication::activeWindow() != FHWnd) {
        hide();
        FTimer.stop();
    }
}

// The timer carries out what ShowHint has stored: title, body, type and place are read when it
// fires, not when it is started. The balloon is created at the first need and then reused.
TBalloonControl::TBalloonControl(QObject *owner) : QObject(owner) {
    fShowTimer.setSingleShot(true);
    connect(&fShowTimer, &QTimer::timeout, this, [this] {
        if (!FBalloon)
            FBalloon = new TBalloon(fParent);
        FBalloon->ShowBalloon(fAt.X, fAt.Y, fHintTitle, fHintBody, static_cast<TBalloonType>(fHintType), fHideAfter,
                              blnArrowBottomRight, baNone, 0);
    });
}

// A balloon with a parent is deleted by that parent; only one without a parent is left to this
// destructor.
TBalloonControl::~TBalloonControl() {
    if (FBalloon && !FBalloon->parent())
        delete FBalloon.data();
}

// Null when the owner is not a widget; the balloons are then created without a parent.
QWidget *TBalloonControl::OwnerWidget() const {
    return qobject_cast<QWidget *>(parent());
}

// Joins the lines with line breaks and trims blanks and empty lines at both ends only: " a" and "b
// " become "a", a line break and "b". Text of nothing but blanks gives an empty string.
std::string TBalloonControl::JoinedText() const {
    std::string s;
    for (size_t i = 0; i < Text.size(); ++i)
        s += (i ? "\n" : "") + Text[i];
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") + 1 - b);
}

void TBalloonControl::ShowControlBalloon() {
    if (!Control)
        return;
    FBalloon = new TBalloon(OwnerWidget());
    FBalloon->ShowControlBalloon(Control, Horizontal, Vertical, Title, JoinedText(), BalloonType, Duration,
                                 AnimationType, AnimationSpeed);
}

// A balloon already on screen is left as it is, so repeated calls neither move it nor restart its
// duration. A hidden one is filled and shown again.
void TBalloonControl::ShowBalloon(int x, int y) {
    if (!FBalloon)
        FBalloon = new TBalloon(OwnerWidget());
    else if (FBalloon->isVisible())
        return;
    FBalloon->ShowBalloonXY(Control, x, y, Horizontal, Vertical, Title, JoinedText(), BalloonType, Duration,
                            AnimationType, AnimationSpeed);
}

// Takes screen coordinates and uses Position as given, where the other two derive the arrow from
// Horizontal and Vertical.
void TBalloonControl::ShowPixelBalloon() {
    FBalloon = new TBalloon(nullptr);
    FBalloon->ShowBalloon(PixelCoordinateX, PixelCoordinateY, Title, JoinedText(), BalloonType, Duration, Position,
                          AnimationType, AnimationSpeed);
}

void TBalloonControl::HideBalloon() {
    if (FBalloon)
        FBalloon->hide();
}

// Closes the balloons of the whole application, not only this component's, and counts hidden ones
// too.
int TBalloonControl::CloseBalloons() {
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<TBalloon *>(w)) {
            b->close();
            QCoreApplication::processEvents();
            ++n;
        }
    // Closing only posts the deletion; delivering it here means the balloons are gone when the
    // caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return n;
}

void TBalloonControl::ShowHint(int balloonType, TPoint at, const std::string &text, const std::string &title,
                               TRect area) {
    // A non-empty fHintText marks a hint as waiting or shown. Moves within its area change
    // nothing, so they do not restart the delay. The mark outlasts the balloon's own timeout, and
    // the same area shows no second hint until the point leaves it or HideHint is called.
    if (!fHintText.empty() && fArea.Contains(at))
        return;
    // Must come before the fields are filled, since it clears them.
    HideHint();
    fHintTitle = title;
    fHintBody = text;
    fHintText = title.empty() ? text : title + "\n" + text;
    fHintType = balloonType;
    fAt = at;
    fArea = area;
    fShowTimer.start(fDelay);
}

void TBalloonControl::HideHint() {
    // Cancels a hint whose delay is still running, which would otherwise appear after being
    // hidden.
    fShowTimer.stop();
    fHintText.clear();
    fHintTitle.clear();
    fHintBody.clear();
    HideBalloon();
}

// False while a hint is still waiting for its delay.
bool TBalloonControl::Visible() const {
    return FBalloon && FBalloon->isVisible();
}
