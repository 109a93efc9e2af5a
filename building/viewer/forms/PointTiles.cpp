/*
 * Presents the rows of an existing table widget as raised tiles. The view takes over the table's
 * model and selection model, so a selection made in one face holds in the other, while
 * TTilePainter draws each tile and leaves the symbol to the owner's callback. The extra header
 * sits in a margin above the viewport: its clicks go to the table's header, whose sort indicator
 * and column widths are mirrored back.
 */
#include "building/viewer/forms/PointTiles.h"

#include "platform/ui/Canvas.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Columns shown on a tile, one line each.
constexpr int TileColumns[] = {0, 1, 4, 5};

class TTilePainter : public QStyledItemDelegate {
public:
    TTilePainter(TPointTiles &view, TPointTiles::TDrawSymbol drawSymbol)
        : QStyledItemDelegate(&view), FView(view), FDrawSymbol(std::move(drawSymbol)) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        p->save();
        const QPalette &palette = option.palette;
        QRect r = option.rect;
        // Raised edge two pixels wide, drawn inside the bounds.
        auto ring = [&](const QColor &topLeft, const QColor &bottomRight) {
            p->setPen(topLeft);
            p->drawLine(r.left(), r.bottom(), r.left(), r.top());
            p->drawLine(r.left(), r.top(), r.right(), r.top());
            p->setPen(bottomRight);
            p->drawLine(r.right(), r.top(), r.right(), r.bottom());
            p->drawLine(r.right(), r.bottom(), r.left(), r.bottom());
            // Each call shrinks r by a pixel on every side, so the second ring lies inside the
            // first and all later positions count from the inner area. A tile spanning 0 to 217 is
            // left with 2 to 215, and its text starts at 66.
            r.adjust(1, 1, -1, -1);
        };
        ring(palette.color(QPalette::Midlight), palette.color(QPalette::Shadow));
        ring(palette.color(QPalette::Light), palette.color(QPalette::Dark));
        const bool selected = option.state & QStyle::State_Selected;
        p->setPen(QColor(200, 200, 200));
        p->setBrush(palette.color(selected ? QPalette::Highlight : QPalette::Base));
        // drawRect's outline reaches one pixel beyond the given width and height, hence the
        // reduction.
        p->drawRect(r.adjusted(0, 0, -1, -1));
        // Rows are compared, not indexes: the shared current index may lie in another column of
        // the table.
        if (index.row() == FView.currentIndex().row()) {
            TCanvas canvas(p);
            canvas.DrawFocusRect({r.left() + 2, r.top() + 2, r.right() - 1, r.bottom() - 1});
        }
        // The callback gets the painter in the state it came in, without the tile's pen and brush.
        p->restore();
        FDrawSymbol(*p, index, r.left() + 4, r.top() + 4);
        p->save();
        p->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int lineHeight = option.fontMetrics.height() + 4;
        int top = r.top() + 3;
        for (int column : TileColumns) {
            const QRect line(r.left() + 64, top, r.right() + 1 - (r.left() + 64), lineHeight);
            // The view hands out indexes of its own column, so the other texts are read from
            // siblings in the same row.
            p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        index.siblingAtColumn(column).data().toString());
            top += lineHeight + 1;
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return FView.TileSize(); }

private:
    TPointTiles &FView;
    TPointTiles::TDrawSymbol FDrawSymbol;
};

} // namespace

TPointTiles::TPointTiles(QTreeWidget *table, TDrawSymbol drawSymbol, QWidget *parent)
    : QListView(parent), FTileSize(218, 100), FHeader(new QHeaderView(Qt::Horizontal, this)) {
    // The model comes first, since a view accepts only a selection model that works on its own
    // model.
    setModel(table->model());
    setSelectionModel(table->selectionModel());
    setSelectionMode(table->selectionMode());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSpacing(2);
    setItemDelegate(new TTilePainter(*this, std::move(drawSymbol)));

    QHeaderView *tableHeader = table->header();
    FHeader->setModel(table->model());
    FHeader->setSectionsClickable(true);
    FHeader->setSortIndicatorShown(true);
    // Only the table's header is changed here; the new indicator returns through the connection
    // below. A click on the column already sorted ascending turns it to descending, any other
    // click sorts ascending.
    connect(FHeader, &QHeaderView::sectionClicked, this, [tableHeader](int column) {
        const bool again = tableHeader->sortIndicatorSection() == column &&
                           tableHeader->sortIndicatorOrder() == Qt::AscendingOrder;
        tableHeader->setSortIndicator(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(tableHeader, &QHeaderView::sortIndicatorChanged, FHeader, &QHeaderView::setSortIndicator);
    connect(tableHeader, &QHeaderView::sectionResized, FHeader,
            [this](int column, int, int size) { FHeader->resizeSection(column, size); });
    // The signal reports later changes only, so the present widths are copied once.
    for (int c = 0; c < tableHeader->count(); ++c)
        FHeader->resizeSection(c, tableHeader->sectionSize(c));
}

void TPointTiles::SetTileSize(QSize size) {
    if (size == FTileSize)
        return;
    FTileSize = size;
    doItemsLayout();
}

void TPointTiles::changeEvent(QEvent *event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometries();
}

void TPointTiles::updateGeometries() {
    // The margin is set before the viewport is read, because it moves the viewport down and frees
    // the strip the header is placed in.
    const int height = FHeader->sizeHint().height();
    setViewportMargins(0, height, 0, 0);
    const QRect v = viewport()->geometry();
    FHeader->setGeometry(v.left(), v.top() - height, v.width(), height);
    QListView::updateGeometries();
}
