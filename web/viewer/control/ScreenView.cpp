// The viewer control's window: off-screen painting and the mouse and control messages passed on
// to the control.
#include "web/viewer/control/ScreenView.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/control/KorvaneCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int LineStep = 20;
constexpr int PageStep = 200;
} // namespace

TScreenView::TScreenView(CKorvaneCtrl &control) : FControl(control) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    FHorizontal = new QScrollBar(Qt::Horizontal, this);
    FVertical = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : {FHorizontal, FVertical}) {
        bar->setSingleStep(LineStep);
        bar->setPageStep(PageStep);
        bar->hide();
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!FSettingBars)
                FControl.ScrollTo(FHorizontal->value(), FVertical->value());
        });
    }
}

bool TScreenView::RegisterHotKey(int id, int virtualKey) {
    FHotKeys[virtualKey] = id;
    return true;
}

void TScreenView::UnregisterHotKey(int id) {
    for (auto it = FHotKeys.begin(); it != FHotKeys.end();)
        it = it->second == id ? FHotKeys.erase(it) : std::next(it);
}

int TScreenView::ScrollBarWidth() const {
    return FVertical->sizeHint().width();
}

void TScreenView::SetScrollBars(int horizontalRange, int verticalRange, int x, int y) {
    FSettingBars = true;
    const int bar = ScrollBarWidth();
    FHorizontal->setRange(0, std::max(horizontalRange, 0));
    FVertical->setRange(0, std::max(verticalRange, 0));
    FHorizontal->setValue(x);
    FVertical->setValue(y);
    FHorizontal->setVisible(horizontalRange > 0);
    FVertical->setVisible(verticalRange > 0);
    FHorizontal->setGeometry(0, height() - bar, width() - (verticalRange > 0 ? bar : 0), bar);
    FVertical->setGeometry(width() - bar, 0, bar, height() - (horizontalRange > 0 ? bar : 0));
    FSettingBars = false;
}

void TScreenView::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F20 && event->modifiers() == Qt::NoModifier) {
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
    if (delta != 0)
        FControl.ScrollBy(0, delta < 0 ? LineStep : -LineStep);
}

intptr_t TScreenView::ControlMessage(int message, intptr_t wParam, intptr_t lParam) {
    return FControl.ControlMessage(message, wParam, lParam);
}

QImage TScreenView::Render() {
    QImage frame(size(), QImage::Format_RGB32);
    frame.fill(Qt::white);
    bool drawn = false;
    {
        QPainter painter(&frame);
        TCanvas canvas(&painter);
        drawn = FControl.DrawScreen(canvas, width(), height());
    }
    if (drawn || FFrame.size() != frame.size())
        FFrame = frame;
    return FFrame;
}

void TScreenView::paintEvent(QPaintEvent *) {
    Render();
    QPainter painter(this);
    painter.drawImage(0, 0, FFrame);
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
    if (event->button() == Qt::LeftButton)
        FControl.OnLeftDoubleClick(p.x(), p.y());
}

void TScreenView::mouseMoveEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    FControl.OnMouseMove(p.x(), p.y());
}

void TScreenView::resizeEvent(QResizeEvent *) {
    FControl.OnViewResized();
}

void TScreenView::showEvent(QShowEvent *) {
    FControl.OnViewShown();
}
