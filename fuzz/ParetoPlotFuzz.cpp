// The Pareto chart's plot builder over items as its readers deliver them: the first bytes set the
// options (line start point, empty slots, fixed left maximum, code names), the bar count and the
// left maximum; the rest is the items, each a length byte, its code and an 8-byte count (any
// double). Any items give at most the bar count's bars (and never more than the chart's most) in
// descending order, a line point per bar, and the last point at 100 % when every count is
// positive and the total finite.
#include "fuzz/FuzzInput.h"
#include "spc/charts/pareto/ParetoPlot.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    std::int32_t count = 0, maximum = 0;
    for (std::int32_t *v : {&count, &maximum}) {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= std::uint32_t(input.Byte()) << (8 * i);
        std::memcpy(v, &u, 4);
    }
    TFormat1 settings = DefaultParetoSettings();
    settings.LineStPint = flags & 1;
    settings.GSection = flags & 2;
    settings.MaxSet = flags & 4;
    settings.CmtUsed = flags & 8;
    settings.TitleLineFd = flags & 16;
    settings.GraphCnt = count;
    settings.MaxVal = maximum;
    const std::string_view rest = input.Rest();
    TParetoItems items;
    bool positive = true;
    for (std::size_t at = 0; at < rest.size();) {
        const std::size_t length = std::uint8_t(rest[at++]);
        if (at + length + 8 > rest.size())
            break;
        const std::string code(rest.substr(at, length));
        double value;
        std::memcpy(&value, rest.data() + at + length, 8);
        at += length + 8;
        positive = positive && value > 0;
        AddParetoItem(items, code, value);
    }
    const TParetoPlot plot = BuildParetoPlot(items, settings, 45413, 45414);
    const std::size_t bars = std::size_t(std::clamp(count, 0, ParetoMaxBars));
    FUZZ_CHECK(plot.Bars.size() <= bars);
    FUZZ_CHECK(plot.Line.size() == plot.Bars.size() + (settings.LineStPint ? 1 : 0));
    // The bars of single items, before the "その他" bucket when there is one.
    const std::size_t single = items.size() > bars ? std::max(bars, std::size_t(1)) - 1 : items.size();
    for (std::size_t k = 1; k < single; ++k)
        if (!std::isnan(plot.Bars[k - 1].Value) && !std::isnan(plot.Bars[k].Value))
            FUZZ_CHECK(!(plot.Bars[k - 1].Value < plot.Bars[k].Value));
    if (positive && !items.empty() && bars > 0 && std::isfinite(plot.Total))
        FUZZ_CHECK(std::fabs(plot.Line.back().Y - 100) < 1e-6);
    FUZZ_CHECK(!plot.Title.empty());
    return 0;
}
