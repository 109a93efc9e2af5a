// TPointTiles: the tile face of the point list over the detail table's own model and selection.
// Each entry is a raised tile with its large symbol and four text lines (name, short name,
// information 1 and 2); the whole tile answers clicks. A header above the tiles sorts the
// table as the table's header does.
#pragma once

#include <QListView>

#include <functional>

class QHeaderView;
class QTreeWidget;

class TPointTiles : public QListView {
    Q_OBJECT
public:
    // Draws the symbol of the entry of the row at (x, y).
    using TDrawSymbol = std::function<void(QPainter &, const QModelIndex &, int x, int y)>;
    TPointTiles(QTreeWidget *table, TDrawSymbol drawSymbol, QWidget *parent);

    QSize TileSize() const { return FTileSize; }
    void SetTileSize(QSize size);
    QHeaderView *Header() const { return FHeader; }

protected:
    void updateGeometries() override;
    // The header takes the font of the tiles: its height follows when the font changes.
    void changeEvent(QEvent *event) override;

private:
    QSize FTileSize;
    QHeaderView *FHeader;
};
