// The data model of the Gantt chart: chart kinds, period modes, the configured items and
// the series a refresh builds from fetched rows. Plain values shared by the settings
// document, the data query, the layout and the painting.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Color.h"

#include <string>
#include <vector>

enum TChartType : int { ctGantt = 0, ctLine = 1, ctBar = 2, ctOverlay = 3 };
enum TPeriodMode : int { mdDay = 0, mdWeek = 1, mdMonth = 2 };

inline constexpr double OneHour = 1.0 / 24;
inline constexpr double OneSecond = 1.0 / 86400;

// One configured item: a lane of its group's row.
struct TItemInfo {
    std::string fGroup, fName, fTable, fDateTime, fColumn, fFilter;
    TChartType fChartType = ctGantt;
    TColor fColor = clRed;
    double fLow = 1, fHigh = -1;
    int fGroupIdx = 0, fSubIdx = 0;
    int fTableIdx = -1, fColumnIdx = -1;
};

// One chart row: items of equal group name (compared without case), in document order.
struct TGroupInfo {
    std::string fName;
    std::vector<TItemInfo *> fItems; // not owned
};

// An interval during which a state item was on.
struct TGantt1 {
    int fMac = 0, fID = 0;
    TDateTime st = 0, ed = 0;
};

// A line segment of a line item, from (ptm, pre) to (vtm, val).
struct TLine1 {
    int fMac = 0, fID = 0;
    TDateTime ptm = 0, vtm = 0;
    double pre = 0, val = 0;
};

// One record of a bar item.
struct TBar1 {
    int fMac = 0, fID = 0;
    TDateTime vtm = 0;
    double val = 0;
};

// The span of one data column.
struct TCol1 {
    TDateTime st = 0, ed = 0;
};

// A font as the settings document describes it.
struct TGanttFont {
    std::string Name = "Tahoma";
    int Size = 10; // points
    bool Bold = false, Italic = false, Underline = false;
    TColor Color = clWindowText;
    friend bool operator==(const TGanttFont &, const TGanttFont &) = default;
};
