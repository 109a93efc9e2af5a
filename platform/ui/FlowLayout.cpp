// Rows of widgets at their size hints, wrapped at the layout's width; each row as tall as its
// tallest widget, the others centred in it.
#include "platform/ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent, int spacing) : QLayout(parent) {
    setSpacing(spacing);
}

// The layout owns its items but not the widgets they stand for. takeAt answers null once the list
// is empty, which ends the loop.
TFlowLayout::~TFlowLayout() {
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item) {
    FItems.append(item);
}

// Ownership of the item passes to the caller. Null for an index out of range is how Qt's own loops
// find the end.
QLayoutItem *TFlowLayout::takeAt(int index) {
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

// The rectangle's height can be 0 because Arrange reads only its position and width.
int TFlowLayout::heightForWidth(int width) const {
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const {
    // The widest single item; everything else can wrap.
    QSize size;
    for (QLayoutItem *item : FItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const {
    // All in one row.
    int width = 0, height = 0, shown = 0;
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Three widgets 40 wide with spacing 2 need 120 + 2 * 2 = 124 plus margins. The max keeps the
    // count of gaps at 0 when nothing is shown.
    return QSize(width + std::max(shown - 1, 0) * spacing() + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect) {
    // The base class records the rectangle that geometry() answers.
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

// Measuring and placing share this one pass, so the height promised by heightForWidth matches the
// rows set later. With width 100, gap 2, no margins and three items of 40 x 20, two fit (82), the
// third would need 124 and wraps, and the height is 20 + 2 + 20 = 42.
int TFlowLayout::Arrange(const QRect &rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    int y = area.top();
    QList<QLayoutItem *> row;
    int rowWidth = 0, rowHeight = 0;
    auto finishRow = [&] {
        if (place) {
            int x = area.left();
            for (QLayoutItem *item : row) {
                const QSize size = item->sizeHint();
                // Centres the item in its row: one 20 high in a row of 24 starts 2 lower.
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - size.height()) / 2), size));
                x += size.width() + gap;
            }
        }
        if (!row.isEmpty())
            y += rowHeight + gap;
        row.clear();
        rowWidth = rowHeight = 0;
    };
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a row is taken whatever its width, so one wider than the area gets a
        // row to itself and no empty row arises.
        if (!row.isEmpty() && rowWidth + gap + size.width() > area.width())
            finishRow();
        rowWidth += (row.isEmpty() ? 0 : gap) + size.width();
        rowHeight = std::max(rowHeight, size.height());
        row.append(item);
    }
    // The last row is still pending when the loop ends.
    finishRow();
    const QMargins m = contentsMargins();
    // Takes off the gap added after the last row. Without any rows y - gap would lie above the
    // area, so the max holds the height at the margins alone.
    return std::max(y - gap, area.top()) - rect.top() + m.bottom();
}
