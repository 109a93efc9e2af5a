// The viewer control's window: off-screen painting and the mouse and control messages passed on
// to the control.
#include "web/viewer/control/ScreenView.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/control/KorvaneCtrl.h"
#include "web/viewer/control/ScreenTransition.h"
#include "web/viewer/model/shapes/ScreenLayers.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {
constexpr int LineStep = 20;
constexpr int PageStep = 200;
} // namespace

TScreenView::TScreenView(CKorvaneCtrl &control) : FControl(control) {
    setMouseTracking(true);
    // paintEvent covers the whole widget with the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    FTransitionTimer = new QTimer(this);
    QObject::connect(FTransitionTimer, &QTimer::timeout, this, [this] {
        // FStep is the index of the newest area copied. Past the last one, the lists are emptied
        // and Shown goes back to the plain frame; the final update then paints it.
        if (++FStep >= FAreas.size()) {
            FAreas.clear();
            FOld = QImage();
            FTransitionTimer->stop();
        }
        update();
    });
    FHorizontal = new QScrollBar(Qt::Horizontal, this);
    FVertical = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : {FHorizontal, FVertical}) {
        bar->setSingleStep(LineStep);
        bar->setPageStep(PageStep);
        bar->hide();
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Changing a bar from code also emits valueChanged. The flag set by SetScrollBars
            // keeps that from calling back into ScrollTo.
            if (!FSettingBars)
                FControl.ScrollTo(FHorizontal->value(), FVertical->value());
        });
    }
}

bool TScreenView::RegisterHotKey(int id, int virtualKey) {
    // The table is keyed by virtual key, so registering a key again replaces its former id.
    FHotKeys[virtualKey] = id;
    return true;
}

void TScreenView::UnregisterHotKey(int id) {
    // One id may sit under several keys, so the whole table is searched; erase hands back the next
    // valid iterator.
    for (auto it = FHotKeys.begin(); it != FHotKeys.end();)
        it = it->second == id ? FHotKeys.erase(it) : std::next(it);
}

int TScreenView::ScrollBarWidth() const {
    // The size hint is usable even while the bar is hidden and has no laid-out size.
    return FVertical->sizeHint().width();
}

void TScreenView::SetScrollBars(int horizontalRange, int verticalRange, int x, int y) {
    FSettingBars = true;
    const int bar = ScrollBarWidth();
    // A negative range means no scrolling: it is held at 0 here and hides the bar below.
    FHorizontal->setRange(0, std::max(horizontalRange, 0));
    FVertical->setRange(0, std::max(verticalRange, 0));
    FHorizontal->setValue(x);
    FVertical->setValue(y);
    FHorizontal->setVisible(horizontalRange > 0);
    FVertical->setVisible(verticalRange > 0);
    // Each bar is shortened by the other's thickness when both show, leaving the corner free. The
    // positions come from the view's present size, so a resize calls for another call.
    FHorizontal->setGeometry(0, height() - bar, width() - (verticalRange > 0 ? bar : 0), bar);
    FVertical->setGeometry(width() - bar, 0, bar, height() - (horizontalRange > 0 ? bar : 0));
    FSettingBars = false;
}

void TScreenView::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F20 && event->modifiers() == Qt::NoModifier) {
        // Qt numbers its function keys in sequence, so F3 looks up FirstVirtualKey + 2. A key with
        // no entry goes on to QWidget.
        auto it = FHotKeys.find(HotKeyTable::FirstVirtualKey + (key - Qt::Key_F1));
        if (it != FHotKeys.end()) {
            FControl.OnHotKey(it->second);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TScreenView::wheelEvent(QWheelEvent *event) {
    // One line a notch, whatever the notch's size.
    const int delta = event->angleDelta().y();
    // A positive delta, the wheel turned away from the user, scrolls up. A purely horizontal turn
    // has delta 0 and does nothing.
    if (delta != 0)
        FControl.ScrollBy(0, delta < 0 ? LineStep : -LineStep);
}

intptr_t TScreenView::ControlMessage(int message, intptr_t wParam, intptr_t lParam) {
    return FControl.ControlMessage(message, wParam, lParam);
}

QImage TScreenView::Render() {
    return Render(rect());
}

QImage TScreenView::Render(const QRect &area) {
    return Render(std::vector<QRect>{area});
}

QImage TScreenView::Render(const std::vector<QRect> &rects) {
    // The kept frame of the live screen is drawn again where asked; whole when it cannot be kept
    // (another size, or drawn under another key: scroll, scale, background, status, load), in
    // design, or when the drawing may start a transition, which shows the frame before it.
    const CKorvaneCtrl::TFrameKey key = FControl.FrameKey();
    if (FFrame.size() == size() && FFrameKey && key == *FFrameKey && key.Run && key.Redraw == 0) {
        // The key is stored again after a successful drawing, so the next comparison starts from
        // the control's state as the drawing left it.
        if (FControl.DrawScreen(FFrame, rects))
            FFrameKey = FControl.FrameKey();
        return Shown();
    }
    QImage frame(size(), QImage::Format_RGB32);
    // Parts the drawing does not touch show white instead of uninitialised memory.
    frame.fill(Qt::white);
    const bool drawn = FControl.DrawScreen(frame, {frame.rect()});
    const int effect = FControl.TakeTransition();
    // A transition needs a former frame of the same size, since its areas are copied between the
    // two pixel for pixel.
    if (drawn && effect != 0 && FFrame.size() == frame.size()) {
        // Must come before FFrame is replaced below, or old and new would be the same picture.
        FOld = FFrame;
        FAreas = TransitionAreas(effect, frame.rect());
        FStep = 0;
        FTransitionTimer->start(TransitionStepMs);
    }
    // A failed drawing keeps the former frame if its size still fits; otherwise the white one is
    // taken. That one gets no key, which forces a whole drawing next time.
    if (drawn || FFrame.size() != frame.size()) {
        FFrame = frame;
        FFrameKey = drawn ? std::optional(FControl.FrameKey()) : std::nullopt;
    }
    return Shown();
}

QImage TScreenView::Shown() const {
    QImage shown = FFrame;
    if (!FAreas.empty()) {
        // Each call starts from the old picture and copies areas 0 to FStep again, so a paint that
        // Qt skipped or merged loses no strip.
        shown = FOld;
        QPainter copy(&shown);
        for (size_t i = 0; i <= FStep && i < FAreas.size(); ++i)
            copy.drawImage(FAreas[i], FFrame, FAreas[i]);
    }
    // A negative X means the crosshair has no position.
    if (!FControl.CrosshairOn() || FControl.CrosshairPosition().X < 0)
        return shown;
    // Inverted lines: drawing them twice gives the screen back.
    QPainter painter(&shown);
    // Drawn on the returned image, which detaches from FFrame when painted on, so the kept frame
    // never contains the lines.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    const TPoint at = FControl.CrosshairPosition();
    painter.drawLine(0, at.Y, shown.width() - 1, at.Y);
    painter.drawLine(at.X, 0, at.X, shown.height() - 1);
    return shown;
}

void TScreenView::MoveCrosshair(TPoint from, TPoint to) {
    // Both places are repainted, the old one to remove the lines and the new one to show them,
    // each as a one-pixel row and column.
    for (const TPoint &p : {from, to}) {
        if (p.X < 0)
            continue;
        update(0, p.Y, width(), 1);
        update(p.X, 0, 1, height());
    }
}

void TScreenView::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    FControl.OnFocusIn(event->reason() == Qt::BacktabFocusReason);
}

void TScreenView::LeaveFocus(bool backward) {
    QWidget *next = this;
    // Walks the focus chain past the view's own children, such as the scroll bars, and past
    // widgets that are hidden, disabled or closed to Tab. Coming round to this view means there is
    // no other candidate, and the focus is simply cleared.
    do
        next = backward ? next->previousInFocusChain() : next->nextInFocusChain();
    while (next && next != this &&
           (isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(window()) ||
            !next->isEnabled()));
    if (next && next != this)
        next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    else
        clearFocus();
}

void TScreenView::Invalidate(const std::vector<QRect> &rects) {
    for (const QRect &r : rects) {
        // Qt merges update areas into one region; the list keeps the separate rectangles for
        // paintEvent.
        FPending.push_back(r);
        update(r);
    }
}

void TScreenView::paintEvent(QPaintEvent *event) {
    // The rectangles asked for are drawn as they were asked; what else the event holds (an
    // exposure, another part invalidated) joins them as the region's own rectangles.
    std::vector<QRect> rects;
    QRegion asked;
    for (const QRect &r : FPending)
        if (event->region().intersects(r)) {
            rects.push_back(r);
            asked += r;
        }
    FPending.clear();
    // Subtracting the rectangles already listed keeps them from being added a second time.
    for (const QRect &r : event->region() - asked)
        rects.push_back(r);
    FLastPaint = RepaintRects(std::move(rects));
    const QImage shown = Render(FLastPaint);
    QPainter painter(this);
    // The image is view-sized and drawn whole; Qt clips it to the region being painted.
    painter.drawImage(0, 0, shown);
}

void TScreenView::mousePressEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        FControl.OnLeftPress(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        FControl.OnRightPress(p.x(), p.y());
}

void TScreenView::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        FControl.OnLeftRelease(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        FControl.OnRightRelease(p.x(), p.y());
}

void TScreenView::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    // Qt sends the second press of a double click here and not to mousePressEvent, so OnLeftPress
    // runs for the first press alone.
    if (event->button() == Qt::LeftButton)
        FControl.OnLeftDoubleClick(p.x(), p.y());
}

void TScreenView::mouseMoveEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    // Mouse tracking, set in the constructor, brings moves here even with no button held.
    FControl.OnMouseMove(p.x(), p.y());
}

void TScreenView::resizeEvent(QResizeEvent *) {
    // The kept frame no longer has the view's size after this, so the next Render draws everything
    // anew.
    FControl.OnViewResized();
}

void TScreenView::showEvent(QShowEvent *) {
    FControl.OnViewShown();
}
