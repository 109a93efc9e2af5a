// The self-painting panel and the splitter bar: attaching to an aligned control, the drag with
// its inverted bar, and the new size of the control on release.
#include "shared/services/widgets/Splitctl.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Paints a bevelled panel and builds on it a bar that resizes a neighbouring control. Attaching
// copies the control's alignment to the splitter and lays it along that control; later moves or
// resizes of the splitter attach it again. During a drag a separate inverted bar moves in the
// parent while the control keeps its size; the release applies the offset to the control and has
// ArrangeAligned lay out the parent. FUpdate is above zero while the splitter changes geometry
// itself, which keeps its own move and resize handlers from attaching again.
constexpr int BarSize = 4;
constexpr int EdgeMargin = 4;

// Inverts what the parent has painted under it: drawn twice, the picture is back.
class TInvertedBar : public QWidget {
public:
    explicit TInvertedBar(QWidget *parent) : QWidget(parent) {
        // The bar lies over the splitter during a drag and must not take mouse events meant for
        // what is below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(rect(), Qt::black);
    }
};

// The rectangle is a copy, shrunk by one pixel after each ring, so a width of 0 draws nothing and
// 2 draws two nested rings.
void Frame3D(QPainter &p, QRect r, const QColor &topLeft, const QColor &bottomRight, int width) {
    for (int i = 0; i < width; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.left(), r.bottom(), r.left(), r.top());
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.setPen(bottomRight);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace

// ---- TRyxPanel

TRyxPanel::TRyxPanel(QWidget *parent, const std::string &name) : QWidget(parent) {
    setObjectName(QString::fromStdString(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateMargins();
}

void TRyxPanel::SetColor(TColor color) {
    fColor = color;
    update();
}

void TRyxPanel::SetBevelOuter(TBevelCut bevel) {
    fBevelOuter = bevel;
    UpdateMargins();
    update();
}

void TRyxPanel::SetBevelInner(TBevelCut bevel) {
    fBevelInner = bevel;
    UpdateMargins();
    update();
}

void TRyxPanel::SetBevelWidth(int width) {
    fBevelWidth = std::max(width, 1);
    UpdateMargins();
    update();
}

void TRyxPanel::SetBorderWidth(int width) {
    fBorderWidth = std::max(width, 0);
    UpdateMargins();
    update();
}

// Aligned children sit inside the bevels and the border.
void TRyxPanel::UpdateMargins() {
    // Both bevels use the same width: bevel width 2, border 3 and an outer bevel alone give 2 + 3
    // + 0 = 5. paintEvent insets by the same amounts, so the two must change together.
    int m = (fBevelOuter != bvNone ? fBevelWidth : 0) + fBorderWidth + (fBevelInner != bvNone ? fBevelWidth : 0);
    setContentsMargins(m, m, m, m);
    ArrangeAligned(this);
}

void TRyxPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QColor face = ToQColor(fColor);
    // WA_OpaquePaintEvent tells Qt not to clear the background, so this fill must cover the whole
    // panel.
    p.fillRect(rect(), face);
    QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    QRect r = rect();
    if (fBevelOuter != bvNone) {
        Frame3D(p, r, fBevelOuter == bvLowered ? dark : light, fBevelOuter == bvLowered ? light : dark, fBevelWidth);
        r.adjust(fBevelWidth, fBevelWidth, -fBevelWidth, -fBevelWidth);
    }
    Frame3D(p, r, face, face, fBorderWidth);
    r.adjust(fBorderWidth, fBorderWidth, -fBorderWidth, -fBorderWidth);
    if (fBevelInner != bvNone)
        Frame3D(p, r, fBevelInner == bvLowered ? dark : light, fBevelInner == bvLowered ? light : dark, fBevelWidth);
}

void TRyxPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ArrangeAligned(this);
}

// ---- tsplitter2

tsplitter2::tsplitter2(QWidget *parent, const std::string &name) : TRyxPanel(parent, name) {
    SetBevelOuter(bvNone);
}

void tsplitter2::Detach() {
    if (FDestroyed)
        disconnect(FDestroyed);
    // Cleared before the alignment changes, so a move or resize that follows finds no control to
    // attach to again.
    FResizingControl = nullptr;
    SetAlign(this, alNone);
}

void tsplitter2::SetResizingControl(QWidget *control) {
    if (!control) {
        Detach();
        return;
    }
    TAlign align = Align(control);
    if (align == alNone || align == alClient) {
        // Detached before the throw, so the caller is left with a free splitter; FUpdate is not
        // yet raised here, so its count stays balanced.
        Detach();
        throw ESplitterError("Control's align must be left, right, top or bottom");
    }
    ++FUpdate;
    SetCaption("");
    SetAlign(this, align);
    QRect c = control->geometry();
    switch (align) {
    case alTop:
        setCursor(Qt::SplitVCursor);
        resize(width(), BarSize);
        break;
    case alBottom:
        setCursor(Qt::SplitVCursor);
        setGeometry(x(), c.top() - BarSize, width(), BarSize);
        break;
    case alLeft:
        setCursor(Qt::SplitHCursor);
        setGeometry(c.left() + c.width(), y(), BarSize, height());
        break;
    default:
        setCursor(Qt::SplitHCursor);
        setGeometry(c.left() - BarSize, y(), BarSize, height());
        break;
    }
    if (parentWidget())
        ArrangeAligned(parentWidget());
    // Attaching again to the same control keeps the existing connection, so repeated moves do not
    // pile up handlers; a new control replaces it.
    if (FResizingControl != control) {
        if (FDestroyed)
            disconnect(FDestroyed);
        FDestroyed = connect(control, &QObject::destroyed, this, [this] { Detach(); });
    }
    FResizingControl = control;
    --FUpdate;
}

void tsplitter2::moveEvent(QMoveEvent *event) {
    TRyxPanel::moveEvent(event);
    // Puts a displaced splitter back at its control. The exception is caught here because it must
    // not escape through Qt's event dispatch.
    if (FUpdate == 0 && FResizingControl) {
        try {
            SetResizingControl(FResizingControl);
        } catch (const ESplitterError &) {
            // The control changed its alignment meanwhile: the splitter is detached.
        }
    }
}

void tsplitter2::resizeEvent(QResizeEvent *event) {
    TRyxPanel::resizeEvent(event);
    if (FUpdate == 0 && FResizingControl) {
        try {
            SetResizingControl(FResizingControl);
        } catch (const ESplitterError &) {
        }
    }
}

void tsplitter2::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(Color()));
}

// Needs a parent, which mousePressEvent checks before a drag starts. Visible siblings of the same
// alignment beyond the splitter keep their room: in a parent 400 high the limits run from 4 to
// 395, and a top-aligned sibling 30 high below the bar lowers the end to 365.
QRect tsplitter2::DragLimits() const {
    QWidget *parent = parentWidget();
    QRect limits = parent->rect().adjusted(EdgeMargin, EdgeMargin, -EdgeMargin, -EdgeMargin);
    TAlign align = Align(this);
    QRect me = geometry();
    for (QObject *object : parent->children()) {
        auto *w = qobject_cast<QWidget *>(object);
        if (!w || w == this || w->isWindow() || w->isHidden() || Align(w) != align)
            continue;
        QRect g = w->geometry();
        switch (align) {
        case alTop:
            if (g.top() > me.top())
                limits.setBottom(limits.bottom() - g.height());
            break;
        case alBottom:
            if (g.bottom() < me.bottom())
                limits.setTop(limits.top() + g.height());
            break;
        case alLeft:
            if (g.left() > me.left())
                limits.setRight(limits.right() - g.width());
            break;
        case alRight:
            if (g.right() < me.right())
                limits.setLeft(limits.left() + g.width());
            break;
        default:
            break;
        }
    }
    return limits;
}

QPoint tsplitter2::Confined(const QPoint &inParent) const {
    QRect limits = DragLimits();
    // When the siblings need more than the parent has, the upper limit falls below the lower one;
    // std::max then pins the point to the lower limit, since std::clamp needs ordered bounds.
    return QPoint(std::clamp(inParent.x(), limits.left(), std::max(limits.left(), limits.right())),
                  std::clamp(inParent.y(), limits.top(), std::max(limits.top(), limits.bottom())));
}

void tsplitter2::ShowBar(const QPoint &offset) {
    TAlign align = Align(this);
    bool vertical = align == alTop || align == alBottom;
    QRect r = geometry().translated(vertical ? 0 : offset.x(), vertical ? offset.y() : 0);
    FBar->setGeometry(r);
    FBar->show();
    FBar->raise();
    FBar->update();
}

void tsplitter2::mousePressEvent(QMouseEvent *event) {
    TRyxPanel::mousePressEvent(event);
    if (OnMouseDown)
        OnMouseDown(MouseButtonOf(event), MouseShiftState(event), int(event->position().x()),
                    int(event->position().y()));
    if (event->button() != Qt::LeftButton || !FResizingControl || !parentWidget())
        return;
    if (!FBar)
        FBar = new TInvertedBar(parentWidget());
    // Both points start equal, in parent coordinates, so a click without movement gives an offset
    // of 0 and leaves the control's size alone.
    FPressPoint = FLastPoint = Confined(mapToParent(event->position().toPoint()));
    FDragging = true;
    ShowBar(QPoint());
}

void tsplitter2::mouseMoveEvent(QMouseEvent *event) {
    TRyxPanel::mouseMoveEvent(event);
    QPoint p = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(MouseShiftState(event), p.x(), p.y());
    if (!FDragging || !(event->buttons() & Qt::LeftButton))
        return;
    FLastPoint = Confined(mapToParent(p));
    ShowBar(FLastPoint - FPressPoint);
    // OnMoving gets the raw position within the splitter, not the confined one, and the control
    // still has its old size.
    if (OnMoving)
        OnMoving(MouseShiftState(event), p.x(), p.y());
}

void tsplitter2::mouseReleaseEvent(QMouseEvent *event) {
    TRyxPanel::mouseReleaseEvent(event);
    if (FDragging && event->button() == Qt::LeftButton) {
        FDragging = false;
        FBar->hide();
        // Null when the control was destroyed during the drag, as Detach clears the pointer; there
        // is then nothing to resize.
        if (QWidget *control = FResizingControl) {
            int dx = FLastPoint.x() - FPressPoint.x(), dy = FLastPoint.y() - FPressPoint.y();
            QRect g = control->geometry();
            switch (Align(this)) {
            case alTop:
                // QRect's bottom is top + height - 1, so top - 1 stands for height 0: top 0 and
                // bottom 99 with dy -150 stop at -1.
                g.setBottom(std::max(g.bottom() + dy, g.top() - 1));
                break;
            case alBottom:
                g.setTop(g.top() + dy);
                // Dragged past its far edge, the control keeps one pixel: top 300 and bottom 399
                // with dy 120 give top 420, which is set back to 399.
                if (g.height() <= 0)
                    g.setTop(g.bottom());
                break;
            case alLeft:
                g.setRight(std::max(g.right() + dx, g.left() - 1));
                break;
            default:
                g.setLeft(g.left() + dx);
                if (g.width() <= 0)
                    g.setLeft(g.right());
                break;
            }
            ++FUpdate;
            control->setGeometry(g);
            if (parentWidget())
                ArrangeAligned(parentWidget());
            --FUpdate;
        }
    }
    // Raised after the resizing, so the owner already sees the new size.
    if (OnMouseUp)
        OnMouseUp(MouseButtonOf(event), MouseShiftState(event), int(event->position().x()), int(event->position().y()));
}
