// Painting, hit testing, dragging and event routing of a panel window.
#include "panel/view/PanelWindow.h"

#include "panel/view/DocumentKinds.h"
#include "panel/view/PanelView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

QColor Shade(QColor c, int d) {
    auto clamp = [](int v) { return std::max(0, std::min(255, v)); };
    return QColor(clamp(c.red() + d), clamp(c.green() + d), clamp(c.blue() + d));
}

constexpr int ButtonSize = 18;

void DrawCloseButton(QPainter &p, int x, int y, QColor face) {
    p.fillRect(x, y, ButtonSize, ButtonSize, face);
    p.setPen(Shade(face, -80));
    p.drawRect(x, y, ButtonSize - 1, ButtonSize - 1);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(x + 5, y + 5, x + 12, y + 12);
    p.drawLine(x + 12, y + 5, x + 5, y + 12);
}

void DrawPrintButton(QPainter &p, int x, int y, QColor face) {
    p.fillRect(x, y, ButtonSize, ButtonSize, face);
    p.setPen(Shade(face, -80));
    p.drawRect(x, y, ButtonSize - 1, ButtonSize - 1);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(x + 5, y + 3, 7, 5);   // paper
    p.setBrush(Shade(face, -40));
    p.drawRect(x + 3, y + 8, 11, 5);  // printer body
    p.setBrush(Qt::white);
    p.drawRect(x + 5, y + 11, 7, 4);  // sheet out
    p.setBrush(Qt::NoBrush);
}

} // namespace

CPanelWindow::CPanelWindow(CPanelView &view, int number, const TPanelSettings &settings)
    : QWidget(&view), FView(view), FHost(std::make_unique<CDocumentHost>(settings)), FNumber(number) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    FHost->m_pParentWnd = this;
    FHost->m_nMargin = 4;
    FHost->m_nTopMargin = 20;
    FHost->m_nWindowIndex = number;
    FHost->OnControlEvent = [this](int id, int dispId, std::span<TVariant> args) { RouteEvent(id, dispId, args); };
    FHost->OnDocumentChanging = [this](int) { FView.NotifyWindowsChanged(); };
    FHost->OnMenuCommand = [this](const std::string &command, const std::string &argument) {
        PostCommand(command, argument);
    };
}

CPanelWindow::~CPanelWindow() = default;

void CPanelWindow::SetCaption(const std::string &caption) {
    FCaption = caption;
    setWindowTitle(QString::fromStdString(caption));
    update();
}

void CPanelWindow::SetNoTitleBar(bool noTitleBar) {
    FNoTitleBar = noTitleBar;
    FHost->m_nTopMargin = noTitleBar ? 0 : 20;
}

void CPanelWindow::Relayout() {
    FHost->LayoutControl();
    update();
}

void CPanelWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QColor face = QApplication::palette().color(QPalette::Button);
    QRect r = rect();
    int m = FHost->m_nMargin;
    int t = FNoTitleBar ? 0 : FHost->m_nTopMargin;
    p.fillRect(r, Shade(face, -80));
    p.fillRect(r.adjusted(1, 1, -1, -1), Shade(face, -40));
    p.fillRect(r.adjusted(2, 2, -2, -2), face);
    FPrintButtonX = FCloseButtonX = -1;
    if (!FNoTitleBar) {
        for (int row = m + 1; row - 1 < m + t - 1; row += 4) {
            p.fillRect(5, row - 1, width() - 10, 1, Shade(face, 20));
            p.fillRect(5, row, width() - 10, 1, Shade(face, -20));
        }
        // The caption is drawn opaque over the grip lines, as wide as its text.
        QString text = QString::fromStdString("  " + FCaption + " ");
        QRect box(10, -m, width() - 20, 3 * m + t);
        QRect bound = p.fontMetrics().boundingRect(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p.fillRect(bound.intersected(QRect(10, 0, width() - 20, m + t)), face);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        int x = width() - m;
        if (FCloseButton) {
            DrawCloseButton(p, x - 20, 2, face);
            FCloseButtonX = x - 20;
            x -= 20;
        }
        if (FPrintButton) {
            DrawPrintButton(p, x - 20, 2, face);
            FPrintButtonX = x - 20;
        }
    }
    p.fillRect(m, m + t, width() - 2 * m, height() - 2 * m - t, Qt::white);
}

void CPanelWindow::resizeEvent(QResizeEvent *) {
    FHost->m_pParentWnd = this;
    FHost->LayoutControl();
}

int CPanelWindow::HitTest(QPoint point) const {
    if (FFixed)
        return HitNone;
    int m = FHost->m_nMargin;
    int t = FNoTitleBar ? 0 : FHost->m_nTopMargin;
    int x = point.x(), y = point.y();
    if (x >= width() - 8 && y >= height() - 8)
        return HitCorner;
    if (y < m)
        return FNoTitleBar ? HitMove : HitTop;
    if (x < m)
        return HitLeft;
    if (x > width() - m)
        return HitRight;
    if (y > height() - m)
        return HitBottom;
    if (!FNoTitleBar && y < m + t)
        return HitMove;
    return HitNone;
}

bool CPanelWindow::OverButton(QPoint point) const {
    if (point.y() < 2 || point.y() > 18)
        return false;
    auto on = [&](int x) { return x >= 0 && point.x() >= x && point.x() <= x + ButtonSize; };
    return on(FCloseButtonX) || on(FPrintButtonX);
}

void CPanelWindow::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    QPoint point = event->position().toPoint();
    if (point.y() >= 2 && point.y() <= 18) {
        if (FCloseButtonX >= 0 && point.x() >= FCloseButtonX && point.x() <= FCloseButtonX + ButtonSize) {
            FView.RunPanelCommand(TCommandSource::Of(FNumber), "ShowWindow 0", "");
            return;
        }
        if (FPrintButtonX >= 0 && point.x() >= FPrintButtonX && point.x() <= FPrintButtonX + ButtonSize) {
            FView.PrintWindowImage(this);
            return;
        }
    }
    if (!FFixed) {
        raise();
        FDragOrigin = event->globalPosition().toPoint();
        FDragKind = HitTest(point);
        grabMouse();
    }
    FView.ApplyKeepOnTop();
}

void CPanelWindow::mouseMoveEvent(QMouseEvent *event) {
    QPoint now = event->globalPosition().toPoint();
    QPoint d = now - FDragOrigin;
    QRect r = geometry();
    bool drag = FDragKind != HitNone;
    switch (FDragKind) {
    case HitLeft:
        r.setLeft(std::max(0, r.left() + d.x()));
        break;
    case HitRight:
        r.setRight(r.right() + d.x());
        break;
    case HitBottom:
        r.setBottom(r.bottom() + d.y());
        break;
    case HitMove:
        r.translate(d);
        if (r.top() < 0)
            r.moveTop(0);
        if (r.left() < 0)
            r.moveLeft(0);
        break;
    case HitCorner:
        r.setRight(r.right() + d.x());
        r.setBottom(r.bottom() + d.y());
        break;
    case HitTop:
        r.setTop(std::max(0, r.top() + d.y()));
        break;
    default:
        break;
    }
    if (drag) {
        setGeometry(r);
        FView.StoreDesignRect(*this);
    }
    FDragOrigin = now;
    QPoint point = event->position().toPoint();
    FHoverKind = OverButton(point) ? HitNone : HitTest(point);
    switch (drag ? FDragKind : FHoverKind) {
    case HitLeft:
    case HitRight:
        setCursor(Qt::SizeHorCursor);
        break;
    case HitBottom:
    case HitTop:
        setCursor(Qt::SizeVerCursor);
        break;
    case HitMove:
        setCursor(Qt::SizeAllCursor);
        break;
    case HitCorner:
        setCursor(Qt::SizeFDiagCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
    }
}

void CPanelWindow::mouseReleaseEvent(QMouseEvent *) {
    if (FDragKind != HitNone)
        FView.NotifyWindowsChanged();
    FDragKind = HitNone;
    repaint();
    releaseMouse();
}

void CPanelWindow::showEvent(QShowEvent *) {
    FView.NotifyWindowsChanged();
}

void CPanelWindow::hideEvent(QHideEvent *) {
    FView.NotifyWindowsChanged();
}

void CPanelWindow::PostCommand(const std::string &command, const std::string &parameter) {
    FView.PostCommand(TCommandSource::Of(FNumber), command, parameter);
}

void CPanelWindow::RouteEvent(int controlId, int dispId, std::span<TVariant> args) {
    auto text = [&](std::size_t i) { return i < args.size() ? args[i].AsText() : std::string(); };
    switch (controlId) {
    case ScreenControlId:
        if (dispId == 1)
            PostCommand(text(1), text(2));
        else if (dispId == 2) {
            FHost->m_strPath = text(0);
            FView.NotifyWindowsChanged();
        }
        break;
    case EventDeskControlId:
        if (dispId == 209)
            FView.RunPanelCommand(TCommandSource::Of(FNumber), "ShowWindow", "");
        else if (dispId == 210)
            PostCommand(text(0), text(1));
        break;
    case EventListControlId:
        if (dispId == 209)
            FView.RunPanelCommand(TCommandSource::Of(FNumber), "ShowWindow", "");
        else if (dispId == 211)
            PostCommand(text(0), text(1));
        break;
    case BaViewerControlId:
    case BaViewerControlId + 1:
        if (dispId == 209)
            PostCommand(text(0), text(1));
        else if (dispId == 210 && controlId == BaViewerControlId) {
            FHost->m_strPath = text(0);
            FView.NotifyWindowsChanged();
        }
        break;
    case GridControlId:
        if (dispId == 211)
            PostCommand(text(0), text(1));
        break;
    case ReportControlId:
        if (dispId == 213)
            PostCommand(text(0), text(1));
        break;
    default:
        break;
    }
}
