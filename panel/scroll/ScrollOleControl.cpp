// The bar layout follows the container's scroll view: a bar is needed when the total exceeds the
// client in its direction, and a shown bar takes room from the other direction.
#include "panel/scroll/ScrollOleControl.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Units per inch of the mapping modes, 0 for the text mode.
int UnitsPerInch(int mode) {
    switch (mode) {
    case MM_LOMETRIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 0;
    }
}

TScrollSize ToDevice(const QWidget &w, int mode, TScrollSize size) {
    int units = UnitsPerInch(mode);
    if (units) {
        size.cx = int32_t((int64_t(size.cx) * w.logicalDpiX() + units / 2) / units);
        size.cy = int32_t((int64_t(size.cy) * w.logicalDpiY() + units / 2) / units);
    }
    return {std::abs(size.cx), std::abs(size.cy)};
}

int Clamp(int64_t value, int limit) {
    return int(std::clamp<int64_t>(value, 0, std::max(limit, 0)));
}

// MulDiv's rounding: half away from zero.
int64_t RoundedDivide(int64_t value, int64_t by) {
    return value >= 0 ? (value + by / 2) / by : (value - by / 2) / by;
}

} // namespace

TScrollMetrics &ScrollMetrics() {
    static TScrollMetrics metrics;
    return metrics;
}

CScrollOleControl::CScrollOleControl(QWidget *parent)
    : QWidget(parent), FHorizontal(new QScrollBar(Qt::Horizontal, this)),
      FVertical(new QScrollBar(Qt::Vertical, this)) {
    TScrollMetrics &m = ScrollMetrics();
    if (m.VerticalBarWidth == 0) {
        m.VerticalBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
        m.HorizontalBarHeight = m.VerticalBarWidth;
    }
    FHorizontal->hide();
    FVertical->hide();
    for (QScrollBar *bar : {FHorizontal, FVertical}) {
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { BarAction(bar, action); });
        connect(bar, &QScrollBar::sliderMoved, this, [this, bar](int) { BarAction(bar, QAbstractSlider::SliderMove); });
    }
}

void CScrollOleControl::SetContent(QWidget *content) {
    FContent = content;
    content->setParent(this);
    content->lower();
    content->show();
    UpdateBars();
}

bool CScrollOleControl::HorizontalBarShown() const {
    return !FHorizontal->isHidden();
}

bool CScrollOleControl::VerticalBarShown() const {
    return !FVertical->isHidden();
}

QSize CScrollOleControl::ClientSize() const {
    const TScrollMetrics &m = ScrollMetrics();
    return QSize(std::max(0, width() - (VerticalBarShown() ? m.VerticalBarWidth : 0)),
                 std::max(0, height() - (HorizontalBarShown() ? m.HorizontalBarHeight : 0)));
}

void CScrollOleControl::SetScrollSizes(int mapMode, TScrollSize total, TScrollSize page, TScrollSize line) {
    int previous = m_nMapMode;
    m_nMapMode = mapMode;
    m_totalLog = total;
    m_totalDev = ToDevice(*this, mapMode, total);
    m_pageDev = ToDevice(*this, mapMode, page);
    m_lineDev = ToDevice(*this, mapMode, line);
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    UpdateBars();
    if (mapMode != previous)
        update();
}

void CScrollOleControl::UpdateBars() {
    if (m_bInsideUpdate)
        return;
    m_bInsideUpdate = true;
    const TScrollMetrics &m = ScrollMetrics();
    QSize client = size();
    if (client.width() <= m.VerticalBarWidth || client.height() <= m.HorizontalBarHeight) {
        if (!client.isEmpty()) {
            FHorizontal->hide();
            FVertical->hide();
        }
        m_bInsideUpdate = false;
        return;
    }
    const TScrollSize &total = m_totalDev;
    bool needH = false, needV = false;
    if (total.cx > client.width() || total.cy > client.height()) {
        needH = total.cx > client.width();
        if (needH)
            client.rheight() -= m.HorizontalBarHeight;
        needV = total.cy > client.height();
        if (needV)
            client.rwidth() -= m.VerticalBarWidth;
        if (needV && !needH && total.cx > client.width()) {
            needH = true;
            client.rheight() -= m.HorizontalBarHeight;
        }
    }
    FLimit = {std::max(0, total.cx - client.width()), std::max(0, total.cy - client.height())};
    ScrollContentTo(QPoint(Clamp(FPosition.x(), FLimit.cx), Clamp(FPosition.y(), FLimit.cy)));

    struct TBar {
        QScrollBar *Bar;
        bool Needed;
        int Limit, Page, Position;
    };
    for (const TBar &b : {TBar{FHorizontal, needH, FLimit.cx, client.width(), FPosition.x()},
                          TBar{FVertical, needV, FLimit.cy, client.height(), FPosition.y()}}) {
        if (!b.Needed) {
            b.Bar->hide();
            continue;
        }
        QSignalBlocker block(b.Bar);
        b.Bar->setRange(0, b.Limit);
        b.Bar->setPageStep(std::max(1, b.Page));
        b.Bar->setSingleStep(std::max(1, b.Bar == FHorizontal ? m_lineDev.cx : m_lineDev.cy));
        b.Bar->setValue(b.Position);
        b.Bar->show();
    }
    FHorizontal->setGeometry(0, height() - m.HorizontalBarHeight, client.width(), m.HorizontalBarHeight);
    FVertical->setGeometry(width() - m.VerticalBarWidth, 0, m.VerticalBarWidth, client.height());
    FHorizontal->raise();
    FVertical->raise();
    if (FContent)
        FContent->resize(std::max(total.cx, client.width()), std::max(total.cy, client.height()));
    m_bInsideUpdate = false;
}

void CScrollOleControl::ScrollContentTo(QPoint position) {
    FPosition = position;
    if (FContent)
        FContent->move(-position);
}

bool CScrollOleControl::OnScroll(unsigned code, int position, bool doScroll) {
    auto step = [&](unsigned part, int now, int line, int page) -> int64_t {
        switch (part) {
        case SB_LINEUP:
            return int64_t(now) - line;
        case SB_LINEDOWN:
            return int64_t(now) + line;
        case SB_PAGEUP:
            return int64_t(now) - page;
        case SB_PAGEDOWN:
            return int64_t(now) + page;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return INT_MAX;
        case SB_THUMBTRACK:
            return position;
        default:
            return now;
        }
    };
    int64_t x = step(code & 0xFF, FPosition.x(), m_lineDev.cx, m_pageDev.cx);
    int64_t y = step((code >> 8) & 0xFF, FPosition.y(), m_lineDev.cy, m_pageDev.cy);
    auto limit = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    bool moved = OnScrollBy({limit(x - FPosition.x()), limit(y - FPosition.y())}, doScroll);
    if (moved && doScroll)
        repaint();
    return moved;
}

bool CScrollOleControl::OnScrollBy(TScrollSize distance, bool doScroll) {
    if (!HorizontalBarShown() || !FHorizontal->isEnabled())
        distance.cx = 0;
    if (!VerticalBarShown() || !FVertical->isEnabled())
        distance.cy = 0;
    QPoint next(Clamp(int64_t(FPosition.x()) + distance.cx, FLimit.cx),
                Clamp(int64_t(FPosition.y()) + distance.cy, FLimit.cy));
    if (next == FPosition)
        return false;
    if (doScroll) {
        ScrollContentTo(next);
        for (auto [bar, value] : {std::pair{FHorizontal, next.x()}, std::pair{FVertical, next.y()}})
            if (bar->value() != value) {
                QSignalBlocker block(bar);
                bar->setValue(value);
            }
    }
    return true;
}

unsigned CScrollOleControl::WheelLinesPerNotch() {
    // No wheel driver window exists here: the desktop's setting is the one source.
    TScrollMetrics &m = ScrollMetrics();
    if (!m.WheelLinesKnown) {
        int lines = QApplication::wheelScrollLines();
        m.WheelLines = lines > 0 ? unsigned(lines) : 3;
        m.WheelLinesKnown = true;
    }
    return m.WheelLines;
}

bool CScrollOleControl::DoMouseWheel(Qt::KeyboardModifiers keys, int delta) {
    if (keys & (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    bool vertical = VerticalBarShown();
    if (!vertical && !HorizontalBarShown())
        return false;
    unsigned perNotch = WheelLinesPerNotch();
    int page = vertical ? m_pageDev.cy : m_pageDev.cx;
    int line = vertical ? m_lineDev.cy : m_lineDev.cx;
    int64_t distance;
    int64_t lines = perNotch == WHEEL_PAGESCROLL ? 0 : RoundedDivide(-int64_t(delta) * perNotch, 120);
    if (perNotch == WHEEL_PAGESCROLL || lines == -1)
        distance = delta > 0 ? -page : page;
    else
        distance = std::min<int64_t>(lines * line, page);
    int32_t d = int32_t(std::clamp<int64_t>(distance, INT32_MIN, INT32_MAX));
    bool moved = OnScrollBy(vertical ? TScrollSize{0, d} : TScrollSize{d, 0}, true);
    if (moved)
        repaint();
    return moved;
}

void CScrollOleControl::CalcWindowRect(QRect &rect, bool outside) const {
    if (!outside)
        return;
    const TScrollMetrics &m = ScrollMetrics();
    // Both bars are judged by the client rectangle given: the room one bar adds outside it
    // does not widen the client the other bar scrolls.
    const QSize client = rect.size();
    if (m_totalDev.cy > client.height())
        rect.setRight(rect.right() + m.VerticalBarWidth);
    if (m_totalDev.cx > client.width())
        rect.setBottom(rect.bottom() + m.HorizontalBarHeight);
}

void CScrollOleControl::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    UpdateBars();
}

void CScrollOleControl::wheelEvent(QWheelEvent *event) {
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    DoMouseWheel(event->modifiers(), event->angleDelta().y());
    event->accept();
}

void CScrollOleControl::BarAction(QScrollBar *bar, int action) {
    unsigned code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        code = SB_ENDSCROLL;
        break;
    }
    int position = bar->sliderPosition();
    if (bar == FHorizontal)
        OnScroll(code | (SB_NOCHANGE << 8), position, true);
    else
        OnScroll(SB_NOCHANGE | (code << 8), position, true);
    // The bar shows the position the scroll came to, not its own step.
    bar->setSliderPosition(bar == FHorizontal ? FPosition.x() : FPosition.y());
}
