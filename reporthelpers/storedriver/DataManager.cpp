#include "reporthelpers/storedriver/DataManager.h"

#include <cstring>

namespace storedriver {

namespace {

template <class T> void Put(std::string &out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

} // namespace

std::string TDataManager::SaveToStream() const {
    std::string out;
    Put(out, std::int32_t(0));
    Put(out, std::int32_t(0));
    Put(out, fdt1);
    Put(out, fdt2);
    Put(out, fdt0);
    Put(out, fRTimeIndex);
    Put(out, fTimeIndex);
    Put(out, fnc);
    Put(out, std::uint8_t(fRepMode));
    Put(out, std::int32_t(Records.size()));
    for (const TDataRecord &r : Records) {
        Put(out, r.fDt1);
        Put(out, r.fDt2);
        Put(out, std::int32_t(r.Items.size()));
        for (const TDataItem &item : r.Items) {
            Put(out, std::uint8_t(item.Type));
            if (item.Type == tyDouble)
                Put(out, item.Number);
            else if (item.Type == tyString || item.Type == tyBlob) {
                Put(out, std::int32_t(item.Bytes.size()));
                out += item.Bytes;
            }
        }
    }
    const std::int32_t total = std::int32_t(out.size());
    std::memcpy(out.data(), &total, sizeof total);
    return out;
}

} // namespace storedriver
