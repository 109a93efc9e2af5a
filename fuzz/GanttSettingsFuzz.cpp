// The Gantt chart's settings document: any bytes load into a chart or leave its defaults; a
// loaded chart saves a document that loads again.
#include "fuzz/FuzzInput.h"
#include "schedule/gantt/GanttChart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TGanttChart chart, again;
    if (!chart.LoadFromText(std::string(reinterpret_cast<const char *>(data), size)))
        return 0;
    std::string saved;
    FUZZ_CHECK(chart.SaveToText(saved));
    FUZZ_CHECK(again.LoadFromText(saved));
    return 0;
}
