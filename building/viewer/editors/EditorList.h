// The report-style list views of the BA editors: whole-row selection, one text per column, each
// row pointing at the record it shows (an index into the editor's own list), optionally sorted by
// a clicked column, numerically in the columns named so.
#pragma once

#include <QTreeWidget>
#include <functional>

#include <set>
#include <string>
#include <vector>

class TEditorList : public QTreeWidget {
    Q_OBJECT
public:
    TEditorList(QWidget *parent, const std::string &name, bool multiSelect);

    void SetColumns(const std::vector<std::string> &captions);
    // Clicking a header sorts by that column; the numeric columns read their texts as numbers.
    void SetSortable(std::set<int> numericColumns = {});
    QTreeWidgetItem *AddRow(const std::vector<std::string> &texts, int record);
    void SetRowTexts(QTreeWidgetItem *row, const std::vector<std::string> &texts);
    int RowCount() const { return topLevelItemCount(); }
    QTreeWidgetItem *Row(int index) const { return topLevelItem(index); }
    static int Record(const QTreeWidgetItem *row);
    static std::string Text(const QTreeWidgetItem *row, int column);
    // The selected rows in view order.
    std::vector<QTreeWidgetItem *> SelectedRows() const;
    std::vector<QTreeWidgetItem *> VisibleRows() const;
    void SelectOnly(QTreeWidgetItem *row);
    // Exchanges the texts and records of two rows (their selection goes with them).
    void SwapRows(int a, int b);

    // Rows can be dragged onto other rows of this view: OnRowDrop(dragged row, row dropped on).
    void EnableRowDrag();
    std::function<void(int, int)> OnRowDrop;
    std::function<void()> OnSelectionChanged;
    std::function<void(QTreeWidgetItem *)> OnDoubleClick;

protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::set<int> FNumeric;
};
