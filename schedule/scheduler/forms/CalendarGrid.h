// TKCalGrid: the schedule's calendar, 24 consecutive months as blocks of a seven-column week
// table (Sunday first). Each day shows its number coloured by its natural kind (weekday,
// Saturday, Sunday, holiday) and, when the user gave it another kind, that kind's mark. A
// context menu assigns the selected days a kind: back to standard, by weekday, holiday, a
// particular weekday or one of the sixteen special days.
#pragma once

#include "schedule/scheduler/model/CalendarDays.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QMenu;

class TKCalGrid : public QWidget {
    Q_OBJECT
public:
    enum TRowKind { rkTitle = 0, rkHeader = 1, rkWeek = 2 };
    struct TCalRow {
        TRowKind Kind;
        int Date; // the month's first day, or the week's Sunday
    };
    static constexpr int ColWidth = 35, RowHeight = 20;

    // Builds the months from the date's month and selects the date's cell.
    static TKCalGrid *CreateForDate(QWidget *owner, double date);
    explicit TKCalGrid(QWidget *owner);

    void BuildMonths(double date);
    const std::vector<TCalRow> &Rows() const { return FRows; }
    // -1 for a title or header row.
    int CellDate(int column, int row) const;
    int DayKindOf(int date) const { return FDays.DayKindOf(date); }
    std::string SaveSpecialDays() const { return FDays.SaveSpecialDays(); }
    // Either may be null.
    void LoadSpecialDays(const std::string *days, const std::string *definitions);
    const scheduler::TSpecialDays &Days() const { return FDays; }

    bool ReadOnly = false;
    int DefaultColWidth = ColWidth;
    std::function<void(int date)> OnSelectCell;

    // Selection of cells: the anchor and the current cell span a range (one cell when read-only).
    void Select(int column, int row, bool extend = false);
    int Col() const { return FCol; }
    int Row() const { return FRowIndex; }
    // The date of today's cell selected.
    void SelectDate(int date);
    // Menu entries: 0 標準に戻す, 1 曜日基準, 2 祝日, 3..9 日曜日..土曜日, 10..25 the special days.
    void ApplyEntry(int entry);
    std::vector<std::string> MenuCaptions() const;
    // The menu when the selection holds a week row and the grid is not read-only.
    QMenu *BuildMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    std::vector<std::pair<int, int>> SelectedCells() const;
    void OpenMenu();

    std::vector<TCalRow> FRows;
    scheduler::TSpecialDays FDays;
    int FCol = 0, FRowIndex = 2, FAnchorCol = 0, FAnchorRow = 2;
    QMenu *FMenu = nullptr;
};
