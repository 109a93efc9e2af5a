// The process-wide dialler: the connection is always there on this platform.
#include "mail/common/Autodial.h"

namespace {

TAutodial Default() { return {[] { return true; }, [] {}}; }

} // namespace

TAutodial &CurrentAutodial() {
    static TAutodial autodial = Default();
    return autodial;
}

void SetAutodial(TAutodial autodial) {
    TAutodial fallback = Default();
    CurrentAutodial() = {autodial.Dial ? autodial.Dial : fallback.Dial,
                         autodial.Hangup ? autodial.Hangup : fallback.Hangup};
}
