// The member listing of IKSPCCChartX, in the order of the interface's slots.
#pragma once

#include <cstdint>
#include <vector>

struct TMemberListing {
    int32_t Id;
    const char *Name;
    const char *Kind;   // "method", "methodI4" (a result that is no status), "get", "put", "getput"
    const char *Params; // "name: TYPE in; name: TYPE* out, retval"; a property's own type
};

const std::vector<TMemberListing> &KSPCCChartXListing();
