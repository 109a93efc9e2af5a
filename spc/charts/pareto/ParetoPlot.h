// The Pareto chart's arithmetic: the sum per item code, the bars in descending order with the
// "その他" bucket, the cumulative percentage line, the axis ranges and the title. The form
// paints what this produces; nothing here touches a widget.
#pragma once

#include "platform/system/DateTime.h"
#include "spc/charts/common/WebSD.h"
#include "spc/charts/pareto/ParetoSettings.h"

#include <functional>
#include <string>
#include <vector>

using TParetoItems = std::vector<TWEBSD>;

// Adds value to the item whose code equals code exactly (case and width significant), or
// appends a new item.
void AddParetoItem(TParetoItems &items, const std::string &code, double value);

struct TParetoBar {
    double X = 0;
    double Value = 0;
    std::string Name;
};

struct TParetoPoint {
    double X = 0;
    double Y = 0;
    std::string Label;
};

struct TParetoPlot {
    std::vector<TParetoBar> Bars;
    std::vector<TParetoPoint> Line;
    double Total = 0;
    double LeftMax = 0;    // left axis 0 .. LeftMax
    double RightMax = 100; // right axis 0 .. RightMax
    double BottomMin = -0.5;
    double BottomMax = -0.5;
    std::vector<std::string> Title;
};

inline constexpr const char *ParetoOtherName = "その他";

// The most bars a chart has, whatever its document or BottomAxisCnt asks: more could not be told
// apart on any screen (the settings dialog stops at 100).
inline constexpr int ParetoMaxBars = 1000;

// The chart of the items (in any order) for the settings and the period.
TParetoPlot BuildParetoPlot(TParetoItems items, const TFormat1 &settings, TDateTime start, TDateTime end);

// The title lines; separator four spaces for a drawing, two ideographic spaces for TitleName.
std::vector<std::string> ParetoTitle(const TFormat1 &settings, TDateTime start, TDateTime end, double total,
                                     const std::string &separator);
inline constexpr const char *ParetoDrawSeparator = "    ";
inline constexpr const char *ParetoNameSeparator = "\u3000\u3000";

// "50%": the percentage without decimals, rounded.
std::string ParetoPercentLabel(double percent);
// The shortest general number form, up to 15 significant digits.
std::string ParetoNumber(double value);
// The platform's date-time text.
std::string ParetoDateTimeText(TDateTime value);

// A name broken into lines (CR) so that each line fits width; characters are never split.
std::string WrapParetoName(const std::string &name, int width, const std::function<int(const std::string &)> &measure);

// The hint of the bar under the axis position (x, y): name without line breaks, value and
// unit, the cumulative label; empty when no bar is there.
std::string ParetoHint(const TParetoPlot &plot, const TFormat1 &settings, double x, double y, double leftMin);

// Whether the pointer at (x, y) shows the button bar's corner toggle.
bool ParetoCornerToggle(bool lock, int x, int y, int width, int height);
