// Live binding of a trend chart's pens to the SCADA runtime: through the core API (tag names
// resolved once, current values read, later changes delivered on the library's threads) or,
// in a browser page, through the web server's live link (changes delivered on the link's
// thread). Both fill the value tables; the 100 ms tick appends one point per pen at each
// sampling boundary.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKvChart;
class TKvChartData;
class TWebLink;

constexpr int KvMaxLiveNames = 192;
constexpr double KvLiveNoValue = 1.2e300;

class TKvLiveBinding {
public:
    // Plugs the tick, the rebind and the disconnect into the chart.
    explicit TKvLiveBinding(TKvChartData &data);
    ~TKvLiveBinding();
    TKvLiveBinding(const TKvLiveBinding &) = delete;
    TKvLiveBinding &operator=(const TKvLiveBinding &) = delete;

    // Connects (true) or disconnects the runtime and rebinds the pens.
    void ConnectKorvane(bool b);
    bool IsConnectKorvane() const;
    // Rebinds on the core API road; true when at least one name resolved.
    bool KvTag2ID();
    // KvTag2ID, then the time buttons.
    void RegisterRT();
    // Rebinds on the web road: the link, or nullptr (its error text then fills the chart).
    TWebLink *KvTag2Web();
    // Releases the web link; the chart is no longer connected.
    void WebDisconnect();
    // What window message $0801 does: the release, queued to the chart's thread (safe from
    // any thread).
    void PostWebDisconnect();
    TWebLink *WebLink() const { return FWebLink.get(); }
    const std::string &WebError() const { return FWebError; }
    // The runtime's tag picker over the 16 pens' tags, then a rebind. Always false: callers
    // of the control rely on that answer.
    bool SelectRTCol();
    // After the pens' sources changed (pen dialogs): in a browser page the web link is made
    // again, else the tags are resolved again while the runtime is connected.
    void Rebind();
    // Demonstration data for every pen, ending at the current sampling boundary.
    void InsertDummy();
    // The names of the current binding, and those the runtime does not know.
    void BuildTagList();
    const std::vector<std::string> &Names() const { return FNames; }
    const std::vector<std::string> &MissingTags() const { return FMissing; }

    // The core API delivery: change entries (index, double or 16-byte text) of one binding.
    static void OnCoreValues(void *context, std::int32_t generation, std::int32_t count, const void *items);
    // What a web link's deliveries carry back: the binding and the generation the link was
    // made for.
    struct TWebContext {
        TKvLiveBinding *Self;
        int Generation;
    };
    // The web link delivery, on the link's thread; a negative count: the link ended.
    static void OnWebValues(void *context, std::int32_t zero, std::int32_t count, const void *items);
    // The live tick: one point per pen at the current sampling boundary.
    void AppendLivePoints();
    // What the chart's timer runs: AppendLivePoints, with a failure written to the chart's
    // debug log ("ee: " and the reason).
    void Tick();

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
    // After a delivery: one tick at once and the timer started, on the chart's thread.
    void QueueFirstTick(int generation);
    void ShowWebError();
    void ReleaseWebLink();

    TKvChartData &FData;
    TKvChart &FChart;
    std::atomic<int> fSome{0};
    std::int32_t FSyncID = -1;
    std::vector<std::string> FNames;
    std::vector<std::string> FMissing;
    std::unique_ptr<TWebLink> FWebLink;
    std::unique_ptr<TWebContext> FWebContext;
    std::string FWebError;
    // Work handed to the chart's thread checks this before it runs.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
