// Live binding of a trend chart's pens to the SCADA runtime through the core API: tag names
// resolved once, current values read, later changes delivered on the library's threads into
// the value tables, and one point per pen appended at each sampling boundary by the 100 ms tick.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKvChart;
class TKvChartData;

constexpr int KvMaxLiveNames = 192;
constexpr double KvLiveNoValue = 1.2e300;

class TKvLiveBinding {
public:
    // Plugs the tick and the disconnect into the chart.
    explicit TKvLiveBinding(TKvChartData &data);
    ~TKvLiveBinding();
    TKvLiveBinding(const TKvLiveBinding &) = delete;
    TKvLiveBinding &operator=(const TKvLiveBinding &) = delete;

    // Connects (true) or disconnects the runtime and rebinds the pens.
    void ConnectKorvane(bool b);
    bool IsConnectKorvane() const;
    // Rebinds on the core API road; true when at least one name resolved.
    bool KvTag2ID();
    // The names of the current binding, and those the runtime does not know.
    void BuildTagList();
    const std::vector<std::string> &Names() const { return FNames; }
    const std::vector<std::string> &MissingTags() const { return FMissing; }

    // The core API delivery: change entries (index, double or 16-byte text) of one binding.
    static void OnCoreValues(void *context, std::int32_t generation, std::int32_t count, const void *items);
    // The live tick: one point per pen at the current sampling boundary.
    void AppendLivePoints();

    int Generation() const { return fSome.load(); }
    std::int32_t SyncID() const { return FSyncID; }

    std::array<double, 17> fRtData{};
    std::array<std::string, 17> fRtStr;
    std::array<bool, 17> fbRtStr{};
    std::array<bool, KvMaxLiveNames> fbrtVarS{};
    std::array<std::string, KvMaxLiveNames> frtVarS;
    std::int64_t fLastAdd = 0;

private:
    void ResetPenValues();
    void UpdatePenValues();
    void UpdateControlLines();
    int NameIndex(const std::string &name);
    void Deliver(std::int32_t count, const unsigned char *items);

    TKvChartData &FData;
    TKvChart &FChart;
    std::atomic<int> fSome{0};
    std::int32_t FSyncID = -1;
    std::vector<std::string> FNames;
    std::vector<std::string> FMissing;
    // Work handed to the chart's thread checks this before it runs.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
