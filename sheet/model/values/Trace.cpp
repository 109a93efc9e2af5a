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
    return State().Enabled && static_cast<bool>(State().OnError);
}

void TZoduVerTrace::Write(std::unique_ptr<TZoduVerErrorInfo> info) {
    if (info && HasListeners())
        State().OnError(*info);
}

} // namespace sheet
