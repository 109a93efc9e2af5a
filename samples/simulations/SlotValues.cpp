#include "samples/simulations/SlotValues.h"

#include "samples/feeder/KvComApi.h"

#include <cmath>
#include <limits>

double SlotNumber(const TVariant &value) {
    TVariant number;
    std::string error;
    if (value.IsEmpty() || !value.TryConvert(TVarType::Double, number, error))
        return 0;
    const double d = number.AsDouble();
    return std::isfinite(d) ? d : 0;
}

std::int16_t SlotInteger(const TVariant &value) {
    const double rounded = std::nearbyint(SlotNumber(value)); // halves to even
    if (rounded <= std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    if (rounded >= std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(rounded);
}

double ReadNumber(TKvComApi &api, int slot) { return SlotNumber(api.Value(static_cast<std::int16_t>(slot))); }

std::int16_t ReadInteger(TKvComApi &api, int slot) { return SlotInteger(api.Value(static_cast<std::int16_t>(slot))); }

TVariant InKindOf(const TVariant &like, double number) {
    const bool whole = std::nearbyint(number) == number;
    switch (like.Type()) {
    case TVarType::Empty:
    case TVarType::Int16:
        if (whole && number >= std::numeric_limits<std::int16_t>::min() && number <= std::numeric_limits<std::int16_t>::max())
            return TVariant(static_cast<std::int16_t>(number));
        [[fallthrough]];
    case TVarType::Int32:
        if (whole && number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            return TVariant(static_cast<std::int32_t>(number));
        break;
    case TVarType::Single:
        return TVariant(static_cast<float>(number));
    default:
        break;
    }
    return TVariant(number);
}

void PutNumber(TKvComApi &api, int slot, double number) { api.SetValue(static_cast<std::int16_t>(slot), TVariant(number)); }

void PutInteger(TKvComApi &api, int slot, int number) {
    api.SetValue(static_cast<std::int16_t>(slot), TVariant(static_cast<std::int16_t>(number)));
}
