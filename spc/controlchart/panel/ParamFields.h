// The settings document's properties bound to the chart form's fields: one table serves the
// capture and the apply of the settings, so that both directions always name the same fields.
#pragma once

#include "platform/ui/Graphics.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class TControlChart;

using TParamRef = std::variant<int32_t *, bool *, double *, std::string *, TPenStyle *>;

struct TParamField {
    std::string Name;
    TParamRef Ref;
};

// In document order. The database connection texts, the short title texts and the table count
// are handled by the caller and not listed.
std::vector<TParamField> ParamFields(TControlChart &c);

// True when a document of this version does not carry the property yet (the chart keeps the
// value it was reset to).
bool ParamAbsentBefore(const std::string &name, int32_t version);
