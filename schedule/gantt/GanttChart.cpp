// The chart's defaults, its item and group lists, and the series built from fetched rows.
#include "schedule/gantt/GanttChart.h"

#include "shared/remote/sql/AbstractSQL.h"
#include "shared/remote/sql/SqlText.h"

#include <algorithm>
#include <cmath>
#include <limits>

TGanttChart::TGanttChart() {
    Init();
}

TGanttChart::~TGanttChart() = default;

void TGanttChart::Init() {
    fstrHost.clear();
    fstrUID.clear();
    fstrPwd.clear();
    fHeaderFont = fGroupFont = fItemFont = TGanttFont();
    fHeaderHeight = 24;
    fFormatDay = "hh";
    fFormatWeek = "mm/dd (ddd)";
    fFormatMonth = "dd";
    fTitleWidth = 120;
    fTitleColor = fChartColor = clWhite;
    fGanttHeight = 24;
    fLineHeight = fBarHeight = 96;
    fDefaultMode = mdDay;
    fOffsetDay = fOffsetMonth = 0;
    fDayRange = 24;
    fDayStart = 0;
    fbWeek.fill(true);
    fbWeekFix = fbMonthFix = true;
    fWeekStart = 0;
    fMonthStart = 1;
    fbMonthWeek = fbAuto = false;
    fInterval = 1;
    fGroupList.clear();
    fItemList.clear();
    ClearSeries();
    fMode = fDefaultMode;
    fDate = CurrentDate();
    BuildColumns();
}

void TGanttChart::ClearSeries() {
    fGanttList.clear();
    fLineList.clear();
    fBarList.clear();
}

TItemInfo &TGanttChart::AddItem(std::unique_ptr<TItemInfo> item) {
    TItemInfo &it = *item;
    fItemList.push_back(std::move(item));
    it.fTableIdx = it.fColumnIdx = -1;
    auto group = std::find_if(fGroupList.begin(), fGroupList.end(),
                              [&](const TGroupInfo &g) { return SameTextAscii(g.fName, it.fGroup); });
    if (group == fGroupList.end()) {
        fGroupList.push_back({it.fGroup, {}});
        group = fGroupList.end() - 1;
    }
    it.fGroupIdx = static_cast<int>(group - fGroupList.begin());
    it.fSubIdx = static_cast<int>(group->fItems.size());
    group->fItems.push_back(&it);
    return it;
}

double ItemValue(const std::string &text) {
    double v;
    return TryTextToFloat(text, v) ? v : std::numeric_limits<double>::quiet_NaN();
}

namespace {

bool IsOn(const TItemInfo &item, double x) {
    if (std::isnan(x))
        return false;
    return item.fHigh >= item.fLow ? item.fLow <= x && x <= item.fHigh : x >= item.fLow;
}

} // namespace

void TGanttChart::BuildItemSeries(int tableIdx, const std::vector<TRow> &rows, TDateTime start, TDateTime end,
                                  TDateTime now) {
    for (const auto &owned : fItemList) {
        const TItemInfo &item = *owned;
        if (item.fTableIdx != tableIdx)
            continue;
        auto value = [&](const TRow &row) {
            size_t at = static_cast<size_t>(item.fColumnIdx - 1);
            return at < row.Fields.size() ? ItemValue(row.Fields[at]) : std::numeric_limits<double>::quiet_NaN();
        };
        switch (item.fChartType) {
        case ctLine: {
            TDateTime ptm = start;
            double pre = 0;
            for (const TRow &row : rows) {
                double v = value(row);
                // A value that does not read is skipped: it would draw a line to nowhere.
                if (std::isnan(v))
                    continue;
                fLineList.push_back({item.fGroupIdx, item.fSubIdx, ptm, row.At, pre, v});
                ptm = row.At;
                pre = v;
            }
            break;
        }
        case ctBar:
            for (const TRow &row : rows) {
                double v = value(row);
                if (!std::isnan(v))
                    fBarList.push_back({item.fGroupIdx, item.fSubIdx, row.At, v});
            }
            break;
        case ctGantt:
        case ctOverlay: {
            auto add = [&](TDateTime st, TDateTime ed) {
                fGanttList.push_back({item.fGroupIdx, item.fSubIdx, std::min(st, now), std::min(ed, now)});
            };
            double prev = -1e201;
            TDateTime runStart = start;
            size_t n = rows.size();
            for (size_t i = 0; i < n; ++i) {
                TDateTime t = std::clamp(rows[i].At, start, end);
                double x = value(rows[i]);
                bool last = i == n - 1;
                if (IsOn(item, x) == IsOn(item, prev) && !last)
                    continue;
                if (IsOn(item, prev)) {
                    if (last && IsOn(item, x))
                        t = end;
                    add(runStart, t);
                } else if (last && IsOn(item, x)) {
                    add(t, end);
                }
                runStart = t;
                prev = x;
            }
            break;
        }
        }
    }
}
