#include "web/viewer/camera/CameraView.h"

#include "platform/system/DebugLog.h"
#include "web/viewer/controls/ControlMessages.h"

#include <QMouseEvent>
#include <QPainter>

#include <chrono>
#include <cstdio>

QRect FittedRect(int iw, int ih, int cw, int ch) {
    if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0)
        return {};
    const double rx = double(iw) / cw, ry = double(ih) / ch;
    if (rx > ry) {
        const int h = int(ch * ry / rx);
        return {0, (ch - h) / 2, cw, h};
    }
    const int w = int(cw * rx / ry);
    return {(cw - w) / 2, 0, w, ch};
}

TCameraView::TCameraView(int slot, QWidget *panel) : QWidget(panel), FSlot(slot) {
    SetControlId(this, CameraViewIdBase + slot);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    FLatePaint.setSingleShot(true);
    connect(&FLatePaint, &QTimer::timeout, this, [this] { update(); });
}

TCameraView::~TCameraView() = default;

qint64 TCameraView::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TCameraView::RefreshClientSize() {
    FWidth = width();
    FHeight = height();
}

void TCameraView::resizeEvent(QResizeEvent *) {
    RefreshClientSize();
}

void TCameraView::mousePressEvent(QMouseEvent *event) {
    if (FSelectsOnClick && event->button() == Qt::LeftButton)
        emit Selected(FSlot);
}

bool TCameraView::MailboxFree() {
    std::lock_guard lock(FMailboxLock);
    return !FMailbox;
}

bool TCameraView::PutFrame(QImage frame) {
    {
        std::lock_guard lock(FMailboxLock);
        if (FMailbox && !frame.isNull())
            return false;
        FMailbox = std::move(frame);
    }
    QMetaObject::invokeMethod(this, &TCameraView::OnFrame, Qt::QueuedConnection);
    return true;
}

void TCameraView::NoteDamaged(const std::string &why) {
    ++FDamaged;
    DebugTrace("DEBUG2020 frame skipped: " + why + "\n");
}

void TCameraView::OnFrame() {
    std::optional<QImage> taken;
    {
        std::lock_guard lock(FMailboxLock);
        taken.swap(FMailbox);
    }
    if (!taken)
        return;
    if (taken->isNull()) {
        if (!FClearOnLoss)
            return;
        FCurrent = QImage();
    } else {
        FCurrent = std::move(*taken);
        ++FReceived;
    }
    const qint64 since = NowMs() - FLastDisplayMs.load();
    if (since < MinPaintIntervalMs) {
        if (!FLatePaint.isActive())
            FLatePaint.start(int(MinPaintIntervalMs - since));
        return;
    }
    update();
}

void TCameraView::paintEvent(QPaintEvent *) {
    RefreshClientSize();
    QPainter p(this);
    p.fillRect(rect(), QColor(CameraBackground));
    if (FCurrent.isNull())
        return;
    QElapsedTimer paintClock;
    paintClock.start();
    const QRect target = FittedRect(FCurrent.width(), FCurrent.height(), width(), height());
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, FCurrent);
    const qint64 now = NowMs();
    FPaintTotalMs += paintClock.elapsed();
    if (++FShown % ReportEvery == 0) {
        char line[96];
        std::snprintf(line, sizeof line, "DEBUG2020 tick = %d Interval=%d\n", int(FPaintTotalMs / ReportEvery),
                      int(now - FLastDisplayMs.load()));
        DebugTrace(line);
        FPaintTotalMs = 0;
    }
    FLastDisplayMs = now;
}
