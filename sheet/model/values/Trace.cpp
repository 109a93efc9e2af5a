// The recovered-problem trace of the spreadsheet component.
#include "sheet/model/values/Trace.h"

namespace sheet {

namespace {

struct TTraceState {
    bool Enabled = true;
    TZoduVerTrace::THandler OnError;
};

TTraceState &State() {
    static TTraceState state;
    return state;
}

thread_local TZoduVerNoticeCollector *Collector = nullptr;

} // namespace

bool TZoduVerTrace::Enabled() {
    return State().Enabled;
}
void TZoduVerTrace::SetEnabled(bool enabled) {
    State().Enabled = enabled;
}
void TZoduVerTrace::SetOnError(THandler handler) {
    State().OnError = std::move(handler);
}
bool TZoduVerTrace::HasListeners() {
    return Collector || (State().Enabled && static_cast<bool>(State().OnError));
}

void TZoduVerTrace::Write(std::unique_ptr<TZoduVerErrorInfo> info) {
    if (!info)
        return;
    const TZoduVerErrorInfo &written = *info;
    if (Collector)
        Collector->FNotices.push_back(std::move(info));
    if (State().Enabled && State().OnError)
        State().OnError(written);
}

TZoduVerNoticeCollector::TZoduVerNoticeCollector() : FOuter(Collector) {
    Collector = this;
}

TZoduVerNoticeCollector::~TZoduVerNoticeCollector() {
    Collector = FOuter;
}

const TZoduVerErrorInfo *TZoduVerNoticeCollector::First(int errorKind) const {
    for (const auto &notice : FNotices)
        if (notice->ErrorKind == errorKind)
            return notice.get();
    return nullptr;
}

} // namespace sheet
