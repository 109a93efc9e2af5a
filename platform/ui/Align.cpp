// Edge alignment, kept as a dynamic property of the child so plain Qt widgets take part.
#include "platform/ui/Align.h"

#include <QEvent>
#include <QWidget>

namespace {

constexpr const char *AlignProperty = "kvAlign";

} // namespace

void SetAlign(QWidget *control, TAlign align) {
    control->setProperty(AlignProperty, int(align));
    if (QWidget *parent = control->parentWidget())
        ArrangeAligned(parent);
}

TAlign Align(const QWidget *control) {
    QVariant value = control->property(AlignProperty);
    return value.isValid() ? TAlign(value.toInt()) : alNone;
}

void ArrangeAligned(QWidget *parent) {
    QRect area = parent->contentsRect();
    const QObjectList &children = parent->children();
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (QObject *object : children) {
            auto *w = qobject_cast<QWidget *>(object);
            // Children made after the parent was shown are not yet visible but still take part;
            // only those hidden on purpose give up their space.
            bool hidden = w && w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
            if (!w || w->isWindow() || hidden || Align(w) != pass)
                continue;
            switch (pass) {
            case alTop:
                w->setGeometry(area.left(), area.top(), area.width(), w->height());
                area.setTop(area.top() + w->height());
                break;
            case alBottom:
                w->setGeometry(area.left(), area.bottom() + 1 - w->height(), area.width(), w->height());
                area.setBottom(area.bottom() - w->height());
                break;
            case alLeft:
                w->setGeometry(area.left(), area.top(), w->width(), area.height());
                area.setLeft(area.left() + w->width());
                break;
            case alRight:
                w->setGeometry(area.right() + 1 - w->width(), area.top(), w->width(), area.height());
                area.setRight(area.right() - w->width());
                break;
            default:
                w->setGeometry(area);
                break;
            }
        }
    }
}
