/*
 * Wraps QTreeWidget as a flat table whose rows carry a record number beside their texts. The
 * number is stored in the row itself, so it stays right when sorting moves the row, and editors
 * look records up by it instead of by row position. Selection, double click and row drop are
 * passed on through function members that may be left empty. A drop only reports two row indexes;
 * moving the data is up to the handler.
 */
#include "building/viewer/editors/EditorList.h"

#include <QDropEvent>
#include <QHeaderView>
#include <algorithm>

namespace {

constexpr int RecordRole = Qt::UserRole + 1;

// Number columns order by their value; an empty or non-numeric cell counts as 0.
class TEditorRow : public QTreeWidgetItem {
public:
    // The set belongs to the list that creates the row, so a later SetSortable also applies to
    // rows already there.
    explicit TEditorRow(const std::set<int> *numeric) : FNumeric(numeric) {}
    bool operator<(const QTreeWidgetItem &other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // As numbers, 9 comes before 10, while as text "10" would come first. An empty cell and
        // "0" tie.
        if (FNumeric && FNumeric->count(column)) {
            bool ok = false;
            double a = text(column).toDouble(&ok);
            if (!ok)
                a = 0;
            double b = other.text(column).toDouble(&ok);
            if (!ok)
                b = 0;
            return a < b;
        }
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }

private:
    const std::set<int> *FNumeric;
};

} // namespace

TEditorList::TEditorList(QWidget *parent, const std::string &name, bool multiSelect) : QTreeWidget(parent) {
    setObjectName(QString::fromStdString(name));
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(multiSelect ? ExtendedSelection : SingleSelection);
    header()->setSectionsMovable(false);
    // The handler is looked up when the signal arrives, so editors can assign or replace it at any
    // time after construction.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (OnSelectionChanged)
            OnSelectionChanged();
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row, int) {
        if (OnDoubleClick)
            OnDoubleClick(row);
    });
}

void TEditorList::SetColumns(const std::vector<std::string> &captions) {
    QStringList labels;
    for (const std::string &c : captions)
        labels << QString::fromStdString(c);
    setColumnCount(int(labels.size()));
    setHeaderLabels(labels);
    // Wide enough for the caption, whatever the font.
    for (int i = 0; i < labels.size(); ++i)
        setColumnWidth(i, std::max(80, header()->fontMetrics().horizontalAdvance(labels[i]) + 24));
}

void TEditorList::SetSortable(std::set<int> numericColumns) {
    FNumeric = std::move(numericColumns);
    setSortingEnabled(true);
    // Column -1 means that no column is sorted until the user clicks a header.
    sortByColumn(-1, Qt::AscendingOrder);
}

// Record and texts are set before the row joins the view, so filling it signals no cell changes.
// From addTopLevelItem on the view owns the row, and the returned pointer lives only until the row
// is deleted or the view cleared.
QTreeWidgetItem *TEditorList::AddRow(const std::vector<std::string> &texts, int record) {
    auto *row = new TEditorRow(&FNumeric);
    row->setData(0, RecordRole, record);
    SetRowTexts(row, texts);
    addTopLevelItem(row);
    return row;
}

void TEditorList::SetRowTexts(QTreeWidgetItem *row, const std::vector<std::string> &texts) {
    for (size_t i = 0; i < texts.size(); ++i)
        row->setText(int(i), QString::fromStdString(texts[i]));
}

// Gives -1 for a null row. Callers also store -1 themselves in rows that stand for no record, so
// check it before using it as an index.
int TEditorList::Record(const QTreeWidgetItem *row) {
    return row ? row->data(0, RecordRole).toInt() : -1;
}

std::string TEditorList::Text(const QTreeWidgetItem *row, int column) {
    return row ? row->text(column).toStdString() : std::string();
}

// Hidden rows are left out even if they are still selected, so a command does not act on a row
// that a filter has removed from sight.
std::vector<QTreeWidgetItem *> TEditorList::SelectedRows() const {
    std::vector<QTreeWidgetItem *> rows;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected() && !topLevelItem(i)->isHidden())
            rows.push_back(topLevelItem(i));
    return rows;
}

std::vector<QTreeWidgetItem *> TEditorList::VisibleRows() const {
    std::vector<QTreeWidgetItem *> rows;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (!topLevelItem(i)->isHidden())
            rows.push_back(topLevelItem(i));
    return rows;
}

void TEditorList::SelectOnly(QTreeWidgetItem *row) {
    clearSelection();
    if (row) {
        row->setSelected(true);
        // NoUpdate moves the keyboard position to the row without touching the selection just
        // made. A null row merely clears the selection.
        setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }
}

// The two items stay where they are and only their contents change places, so item pointers held
// elsewhere now show the other record. An index outside the list gives a null item and nothing
// happens, so moving the first row up needs no check of its own.
void TEditorList::SwapRows(int a, int b) {
    QTreeWidgetItem *x = topLevelItem(a), *y = topLevelItem(b);
    if (!x || !y || a == b)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        QString t = x->text(c);
        x->setText(c, y->text(c));
        y->setText(c, t);
    }
    QVariant r = x->data(0, RecordRole);
    x->setData(0, RecordRole, y->data(0, RecordRole));
    y->setData(0, RecordRole, r);
    const bool sx = x->isSelected();
    x->setSelected(y->isSelected());
    y->setSelected(sx);
}

void TEditorList::EnableRowDrag() {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TEditorList::dragMoveEvent(QDragMoveEvent *event) {
    // Only rows of this view, dropped on a row.
    if (event->source() == this && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TEditorList::dropEvent(QDropEvent *event) {
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // Pressing the mouse on a row makes it the current one, so the current item is the row being
    // dragged.
    QTreeWidgetItem *dragged = currentItem();
    // The view's own move is not used: the editor moves its record and rebuilds the rows.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (event->source() != this || !target || !dragged || !OnRowDrop)
        return;
    // Indexes are passed instead of items because the handler rebuilds the rows, which deletes the
    // items.
    OnRowDrop(indexOfTopLevelItem(dragged), indexOfTopLevelItem(target));
}
