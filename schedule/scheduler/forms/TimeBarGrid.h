// TKGanttGrid: the day patterns of a schedule as 24-hour time bars, one row per pattern (a
// group of a day, or a day type of a master period), with the pattern's spans, points P1 to P4
// and commands. The user drags across a bar to create a span or uses the context menu to add,
// edit, cut, copy and paste items; times are entered in the time dialogs, commands in the
// building-automation library's command dialog. The item lists belong to the host.
#pragma once

#include "schedule/scheduler/model/TimeItems.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;

class TKGanttGrid : public QWidget {
    Q_OBJECT
public:
    struct TColorSet {
        std::optional<std::int32_t> Face, Highlight, Border, Text;
    };
    struct TStateEntry {
        std::string Name;
        std::optional<std::int32_t> FontColor, BackColor;
    };
    struct THint1 {
        QRect Rect;
        std::string Text;
    };

    // Hints come at once and stay half a minute, long enough to read a command text.
    static constexpr int HintHidePause = 30000;

    explicit TKGanttGrid(QWidget *parent);

    // patterns may be null (no rows); descriptions, when given, replace the ones shown.
    void SetPatterns(scheduler::TDaySchedule *patterns, const std::vector<std::string> *descriptions = nullptr,
                     const std::string &name = {});
    void SetNameColWidth(int width);
    // Null resets; raises scheduler::EColorError for a display colour that does not convert.
    void LoadDisplaySettings(const std::string *text);

    bool EditLocked = false;
    bool PatternMode = true;
    bool ShortBars = false;
    bool OnOffColors = false;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnBarMouseUp;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnBarDblClick;
    std::function<void(QPainter &, const QRect &, int)> OnDrawName;
    std::function<void(const std::string &, std::string &, std::string &)> OnGetCommandInfo;
    // The milliseconds a drag is timed by; tests give their own clock.
    std::function<qint64()> TickCount;

    // Layout and time scale.
    int RowCount() const;
    int Row() const { return FRow; }
    void SetRow(int row);
    QRect CellRect(int column, int row) const;
    int TimeToX(int minutes) const;
    int XToTime(int x, bool allow2400) const;
    int RowAt(int y) const;

    std::int32_t DispBackColor = 0, DispGBackColor = 0, DispGTitleColor = 0, DispGFontColor = 0, Disp1hLineColor = 0,
                 Disp4hLineColor = 0;
    std::array<TColorSet, 6> ColorSets;
    std::array<TStateEntry, 4> StateEntries;
    const std::vector<THint1> &Hints() const { return FHints; }

    // What the mouse and the menu do, callable on their own.
    void CreateSpanFromDrag(int row, int pressX, int releaseX);
    void AddPoint(int row, int kind, int x);
    void AddCommand(int row, int x);
    void EditItem(int row, int index);
    std::string CopyText(int row) const;
    void Copy(int row);
    void Cut(int row);
    void Paste(int row, const std::string &text);
    // The context menu for the selected row, built anew; null when it has nothing to offer.
    QMenu *BuildMenu();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int HourWidth() const;
    scheduler::TScheList &ListOf(int row);
    void SortList(scheduler::TScheList &list);
    void DrawItem(QPainter &p, const QRect &cell, scheduler::TTimeItem1 &item, bool record);
    void DrawFace(QPainter &p, const QRect &r, const TColorSet &set, int kind);
    void OpenMenu();

    scheduler::TDaySchedule *FPatterns = nullptr;
    std::vector<std::string> FDescriptions;
    std::string FName;
    int FNameColWidth = 150;
    int FRow = 1;
    std::vector<THint1> FHints;
    std::optional<scheduler::TTimeItem1> FPreview;
    int FPreviewRow = 0;
    struct TDrag {
        int Row, X, Y;
        qint64 Tick;
        int CurrentX;
        bool Moved;
    };
    std::optional<TDrag> FDrag;
    int FAddX = 0;
    QMenu *FMenu = nullptr;
};
