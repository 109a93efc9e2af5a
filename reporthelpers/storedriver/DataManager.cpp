/*
 * Flattens the report data into one byte string: a header, then the records with their times, item
 * counts and items. Fields follow each other without padding or names, so a reader must take them
 * in exactly this order.
 */
#include "reporthelpers/storedriver/DataManager.h"

#include "reporthelpers/storedriver/ByteFields.h"

#include <cstring>

namespace storedriver {

std::string TDataManager::SaveToStream() const {
    std::string out;
    // The first zero is overwritten at the end by the total length, which counts these four bytes
    // too; the second stays zero.
    PutField(out, std::int32_t(0));
    PutField(out, std::int32_t(0));
    PutField(out, fdt1);
    PutField(out, fdt2);
    PutField(out, fdt0);
    PutField(out, fRTimeIndex);
    PutField(out, fTimeIndex);
    PutField(out, fnc);
    PutField(out, std::uint8_t(fRepMode));
    PutField(out, std::int32_t(Records.size()));
    for (const TDataRecord &r : Records) {
        PutField(out, r.fDt1);
        PutField(out, r.fDt2);
        PutField(out, std::int32_t(r.Items.size()));
        for (const TDataItem &item : r.Items) {
            PutField(out, std::uint8_t(item.Type));
            // Null and record-time items are the type byte alone; the time itself travels in the
            // record's fDt1.
            if (item.Type == tyDouble)
                PutField(out, item.Number);
            else if (item.Type == tyString || item.Type == tyBlob) {
                PutField(out, std::int32_t(item.Bytes.size()));
                out += item.Bytes;
            }
        }
    }
    const std::int32_t total = std::int32_t(out.size());
    std::memcpy(out.data(), &total, sizeof total);
    return out;
}

} // namespace storedriver
