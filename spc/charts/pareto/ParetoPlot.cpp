// Aggregation and layout of the Pareto chart: items sorted by sum (ties keep their first-seen
// order, so the "その他" bucket is the same on every drawing), bars, line and title.
#include "spc/charts/pareto/ParetoPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns per-code sums into a finished chart description that a painter or a hint lookup can read
// without further arithmetic. AddParetoItem merges values into the item list, and BuildParetoPlot
// sorts its own copy of that list, then derives axis ranges, bars, line points and title from it.
// Bars and line points are built in step, one point per bar, with one extra point in front when
// LineStPint is set; ParetoHint relies on that pairing to find a bar's percentage. WrapParetoName
// works apart from the plot and leaves text measuring to its caller.
void AddParetoItem(TParetoItems &items, const std::string &code, double value) {
    for (TWEBSD &item : items)
        if (item.Text == code) {
            item.Value1 += value;
            return;
        }
    items.push_back({code, value, 0});
}

std::string ParetoPercentLabel(double percent) {
    // For example 2.5 gives "3%", where printf alone would round the tie to the even "2%".
    char text[64];
    // Halves round away from zero, as the chart's number formatting does.
    std::snprintf(text, sizeof text, "%.0f%%", std::round(percent));
    return text;
}

std::string ParetoNumber(double value) {
    char text[64];
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string ParetoDateTimeText(TDateTime value) {
    return DateTimeToText(value);
}

namespace {

// A total of 0 with items leaves the percentage undefined: the line then stays at 0 %.
double Percent(double cum, double total) {
    return total != 0 ? cum / total * 100 : 0;
}

} // namespace

std::vector<std::string> ParetoTitle(const TFormat1 &s, TDateTime start, TDateTime end, double total,
                                     const std::string &sep) {
    const std::string period = "期間 " + ParetoDateTimeText(start) + " - " + ParetoDateTimeText(end);
    const std::string sum = s.CTitle + " " + ParetoNumber(total);
    if (s.TitleLineFd)
        return {sep + s.Title, sep + period, sep + sum};
    return {s.Title + sep + period + sep + sum};
}

TParetoPlot BuildParetoPlot(TParetoItems items, const TFormat1 &s, TDateTime start, TDateTime end) {
    TParetoPlot plot;
    std::stable_sort(items.begin(), items.end(), [](const TWEBSD &a, const TWEBSD &b) { return a.Value1 > b.Value1; });
    // The total is summed in the order the line accumulates, so that its last point is 100 %
    // exactly and not a rounding below or above it.
    for (const TWEBSD &item : items)
        plot.Total += item.Value1;

    // With a fixed left maximum the right axis is scaled so that 100 % lies level with Total:
    // MaxVal 100 and Total 80 give RightMax 125, rounded to a whole percent.
    if (s.MaxSet) {
        plot.LeftMax = s.MaxVal;
        plot.RightMax = plot.Total != 0 ? std::trunc(s.MaxVal / plot.Total * 100 + 0.5) : 100;
    } else {
        plot.LeftMax = plot.Total;
        plot.RightMax = 100;
    }
    const int n = static_cast<int>(items.size());
    const int graphCnt = std::clamp(s.GraphCnt, 0, ParetoMaxBars);
    // When items outnumber the bars, the last slot becomes the bucket: 15 items and 10 bars give
    // last = 9, which gathers items 9 to 14. With no items or a count of 0, last is -1 and the
    // loop below makes no bars.
    const int last = n > graphCnt ? graphCnt - 1 : n - 1;
    plot.BottomMax = last + 0.5;
    if (s.LineStPint)
        plot.Line.push_back({-0.5, 0, "0%"});

    double cum = 0;
    for (int k = 0; k <= last; ++k) {
        TParetoBar bar{double(k), items[k].Value1, ParetoBarName(s.Codes, s.CmtUsed, items[k].Text)};
        // The bucket keeps the last position whatever its sum, so it can be taller than the bars
        // before it. Its items are added to cum one by one to repeat the additions that made
        // Total.
        if (n > graphCnt && k == last) {
            bar.Value = 0;
            for (int i = last; i < n; ++i) {
                bar.Value += items[i].Value1;
                cum += items[i].Value1;
            }
            bar.Name = ParetoOtherName;
        } else {
            cum += bar.Value;
        }
        plot.Bars.push_back(bar);
        const double p = Percent(cum, plot.Total);
        plot.Line.push_back({k + 0.5, p, ParetoPercentLabel(p)});
    }
    // Reserves empty slots up to the requested count: 4 items with a count of 10 widen the axis to
    // 9.5 and add bars 4 to 9 with value 0, while the line runs on flat.
    if (s.GSection && last < graphCnt - 1) {
        plot.BottomMax = graphCnt - 1 + 0.5;
        if (plot.Total != 0)
            for (int k = last + 1; k < graphCnt; ++k) {
                plot.Bars.push_back({double(k), 0, {}});
                const double p = Percent(cum, plot.Total);
                plot.Line.push_back({k + 0.5, p, ParetoPercentLabel(p)});
            }
    }
    plot.Title = ParetoTitle(s, start, end, plot.Total, ParetoDrawSeparator);
    return plot;
}

namespace {

// Bytes of the UTF-8 character starting at text[i].
size_t CharLength(const std::string &text, size_t i) {
    // The lead byte gives the length; a stray continuation byte counts as 1 and a cut-off sequence
    // ends with the text. The result is at least 1 for a valid index, so the wrapping loop
    // advances.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, text.size() - i);
}

bool IsBlankOrControl(unsigned char c) {
    return c <= ' ';
}

} // namespace

std::string WrapParetoName(const std::string &name, int width, const std::function<int(const std::string &)> &measure) {
    std::string result;
    int remaining = width;
    for (size_t i = 0; i < name.size();) {
        const size_t n = CharLength(name, i);
        const std::string ch = name.substr(i, n);
        const int w = measure(ch);
        remaining -= w;
        // Reaching the width exactly also breaks: width 30 with characters 10 wide puts two on a
        // line. A character wider than the width gets a line of its own.
        if (remaining <= 0) {
            result += '\r';
            remaining = width - w;
        }
        result += ch;
        i += n;
    }
    // Trimming also drops the break put before a too wide first character. Bytes of multi-byte
    // characters are above the blank range, so none is cut apart.
    size_t first = 0, end = result.size();
    while (first < end && IsBlankOrControl(result[first]))
        ++first;
    while (end > first && IsBlankOrControl(result[end - 1]))
        --end;
    return result.substr(first, end - first);
}

std::string ParetoHint(const TParetoPlot &plot, const TFormat1 &s, double x, double y, double leftMin) {
    for (size_t k = 0; k < plot.Bars.size(); ++k) {
        const TParetoBar &bar = plot.Bars[k];
        // Slots are half open, so a position on the border of two bars belongs to the right one.
        if (bar.X - 0.5 <= x && x < bar.X + 0.5 && leftMin < y && y <= bar.Value) {
            std::string name;
            for (char c : bar.Name)
                if (c != '\r' && c != '\n')
                    name += c;
            // Skips the leading 0 % point, which has no bar.
            const size_t point = s.LineStPint ? k + 1 : k;
            const std::string label = point < plot.Line.size() ? plot.Line[point].Label : std::string();
            return name + "\r" + ParetoNumber(bar.Value) + s.UnitName + "\r" + label;
        }
    }
    return {};
}

bool ParetoCornerToggle(bool lock, int x, int y, int width, int height) {
    return lock && x > width - 38 && y > height - 38;
}
