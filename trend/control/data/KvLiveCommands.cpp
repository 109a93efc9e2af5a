// The live binding's commands for people: the runtime's tag picker over the 16 pens, and the
// demonstration data that fills every pen from its current value.
#include "trend/control/data/KvLiveBinding.h"

#include "platform/system/CodePage.h"
#include "platform/ui/Timer.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"

#include <cmath>

namespace {

// The runtime's picker edits the list in a buffer of this many bytes.
constexpr size_t PickerBytes = 1024;
constexpr int DummyPoints = 50000;
constexpr int DummySpikePoint = 1500;

// Whole lines, as long as their ANSI form (with the terminator) fits the buffer.
std::string FitPickerList(const std::string &text) {
    std::string kept;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        end = end == std::string::npos ? text.size() : end + 2;
        std::string line = text.substr(at, end - at);
        // The size leaves out the terminator, so 1023 bytes still fit and 1024 stop the loop; that
        // line and the lines after it are dropped.
        if (Utf8ToAnsi(kept + line).size() >= PickerBytes)
            break;
        kept += line;
        at = end;
    }
    return kept;
}

} // namespace

bool TKvLiveBinding::SelectRTCol() {
    TKvChart &c = FChart;
    if (c.FbConnectKv) {
        std::string list;
        // Line n belongs to pen n: a pen without a tag adds an empty line, so the names after it
        // keep their places.
        for (int n = 1; n <= KvPenCount; ++n)
            list += c.SeriesAttribute[n].KvTagName + "\r\n";
        list = FitPickerList(list);
        if (KorCoreApiD::CoreApiSelectTag(list)) {
            c.FDInterval = 1;
            if (c.FTimer) {
                // Read before the interval changes and written back after them, so a stopped timer
                // stays stopped.
                bool running = c.FTimer->Enabled();
                c.FTimer->SetInterval(1000);
                c.FTimer->SetInterval(100);
                c.FTimer->SetEnabled(running);
            }
            // The added line break closes a last name that came back without one.
            list = FitPickerList(list + "\r\n");
            for (int n = 1; n <= KvPenCount; ++n) {
                std::string line;
                KorCoreApiD::SplitFirstLine(list, false, line);
                c.SeriesAttribute[n].KvTagName = line;
            }
            KvTag2ID();
        }
    }
    c.UpdateTimeButtons();
    return false;
}

void TKvLiveBinding::InsertDummy() {
    TKvChart &c = FChart;
    if (c.FTimer)
        c.FTimer->SetEnabled(false);
    bool nowDown = c.fXNowBtn && c.fXNowBtn->Down();
    if (FData.IsConnectDB() && !nowDown)
        return;
    std::int64_t period = c.fb500msec ? 500 : static_cast<std::int64_t>(c.FDInterval) * 1000;
    // Also keeps the remainder below from dividing by zero.
    if (period <= 0)
        return;
    std::int64_t t0 = DtToMsExact(Now());
    // Rounds down to a whole period: with 1000 ms, 12345 becomes 12000.
    t0 -= t0 % period;
    if (t0 == fLastAdd)
        return;
    {
        // The web link's callback takes the same mutex, so its deliveries cannot change the value
        // tables during the fill.
        std::lock_guard<std::recursive_mutex> lock(c.FMutex);
        for (int k = 1; k <= DummyPoints; ++k) {
            std::int64_t t = t0 + static_cast<std::int64_t>(k - 1) * 1000;
            fLastAdd = t;
            c.FXValueMAX64D = t;
            bool spike = k == DummySpikePoint;
            // Point 1500 goes in 100 s early, at t0 + 1,399,000 ms, which is also the time of
            // point 1401.
            std::int64_t x = spike ? c.FXValueMAX64D - 100000 : t;
            for (int n = 1; n <= KvPenCount; ++n) {
                size_t pn = static_cast<size_t>(n);
                TKvSeriresAttibutes &sa = c.SeriesAttribute[n];
                if (fbRtStr[pn]) {
                    AddXY(c, n, x, StringIndex(c, fRtStr[pn]), kvLiveAppend);
                    // Equal limits mark a text pen, the rule by which the history roads choose
                    // dtString.
                    sa.MinValueC = sa.MaxValueC = 0;
                } else if (fRtData[pn] >= 1e300) {
                    AddXY(c, n, x, fRtData[pn], kvLiveAppend);
                } else {
                    // The sine's argument runs from 0.0001 to 5, less than one full wave, so the
                    // curve drifts by at most 10 around the current value; the early point stands
                    // out at 300.
                    AddXY(c, n, x, spike ? 300 : fRtData[pn] + 10 * std::sin(k * 0.0001), kvLiveAppend);
                }
            }
        }
        c.m_DataDirty = true;
    }
    c.UpdateDigitalGrid();
}
