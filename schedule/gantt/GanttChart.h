// TGanttChart: the state of one Gantt chart without its widgets: the settings of the
// settings document, the items and their groups, the picked date and view, the columns of
// the displayed period and the series of the last refresh. The form shows it; the tests
// drive it directly.
#pragma once

#include "schedule/gantt/GanttTypes.h"
#include "shared/services/net/UrlUtil.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGanttChart {
public:
    TGanttChart();
    virtual ~TGanttChart();
    TGanttChart(const TGanttChart &) = delete;
    TGanttChart &operator=(const TGanttChart &) = delete;

    // --- settings, in the order of the settings document
    std::string fstrHost, fstrUID, fstrPwd;
    TGanttFont fHeaderFont;
    int fHeaderHeight = 24;
    std::string fFormatDay = "hh", fFormatWeek = "mm/dd (ddd)", fFormatMonth = "dd";
    TGanttFont fGroupFont, fItemFont;
    int fTitleWidth = 120;
    TColor fTitleColor = clWhite;
    int fGanttHeight = 24, fLineHeight = 96, fBarHeight = 96;
    TColor fChartColor = clWhite;
    std::vector<std::unique_ptr<TItemInfo>> fItemList;
    TPeriodMode fDefaultMode = mdDay;
    int fOffsetDay = 0, fOffsetMonth = 0;
    int fDayRange = 24, fDayStart = 0;
    std::array<bool, 7> fbWeek{true, true, true, true, true, true, true}; // Sunday first
    bool fbWeekFix = true;
    int fWeekStart = 0;
    bool fbMonthFix = true;
    int fMonthStart = 1;
    bool fbMonthWeek = false;
    bool fbAuto = false;
    int fInterval = 1;

    // --- run-time state
    TPeriodMode fMode = mdDay;
    TDateTime fDate = 0; // the picked date (no time part)
    std::vector<TGroupInfo> fGroupList;
    std::vector<TGantt1> fGanttList;
    std::vector<TLine1> fLineList;
    std::vector<TBar1> fBarList;
    std::vector<TCol1> fCol;
    bool fbInWeb = false;
    std::string fWebFile, fHttpServer;
    TSiteLocation fClientSite; // the hosting page's location, for web mode
    // The remote SQLite server's port; sites with another port set it.
    int fRemotePort = 3778;
    // Why the last refresh stopped early ("" when it read every table).
    std::string fRefreshError;

    // Every setting to its default; items, groups and series emptied; the view of today.
    void Init();
    void ClearSeries();
    // Today moved by fOffsetMonth months, then by fOffsetDay days.
    TDateTime CurrentDate() const;
    void GetPeriod(TDateTime &start, TDateTime &end) const;
    // fCol for the current view and period.
    void BuildColumns();
    // The chart row's height for group index g, given the caption band height B.
    int RowHeight(int g, int band) const;
    // Top and height of lane k of group g inside a row whose top is rowTop.
    void GetLaneRect(int rowTop, int band, int g, int k, int &top, int &height) const;
    int LaneHeight(const TItemInfo &item) const;

    // The settings document; false (and the defaults of Init) for one that does not read, with
    // the cause in *error when given.
    bool LoadFromText(const std::string &bytes, std::string *error = nullptr);
    bool SaveToText(std::string &text) const;
    // Adds an item to the item list and to its group.
    TItemInfo &AddItem(std::unique_ptr<TItemInfo> item);

    // Reads the rows of all items for the current period and rebuilds the series.
    void RefreshData();
    // The series of the items of table index tableIdx from its rows.
    struct TRow {
        TDateTime At = 0;
        std::vector<std::string> Fields; // the value columns, 1-based positions at index - 1
    };
    void BuildItemSeries(int tableIdx, const std::vector<TRow> &rows, TDateTime start, TDateTime end, TDateTime now);

    // Each statement as it runs, for diagnostics and tests.
    std::function<void(const std::string &)> FOnStatement;

protected:
    // After a successful load: the view, automatic following, layout and data.
    virtual void SettingsLoaded() {}
};

// The number value of an item's field text; NaN when it is empty or not a number.
double ItemValue(const std::string &text);
