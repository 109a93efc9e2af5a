// The report records a report-data request answers with, in the stream form the report control
// reads back in web mode: the period, the time indexes, the report mode and typed items per
// record.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace storedriver {

enum TRepType : std::int32_t { repDaily = 0, repMonthly = 1, repAnnual = 2, repQuery = 3, repNone = 4 };
enum TRepMode : std::uint8_t { rmHour = 0, rmDay = 1, rmMonth = 2, rmRaw = 3 };
enum TItemType : std::uint8_t { tyNull = 0, tyDouble = 1, tyString = 2, tyBlob = 3, tyRecTime = 4 };

struct TDataItem {
    TItemType Type = tyNull;
    double Number = 0;
    std::string Bytes; // UTF-8 text or blob bytes
};

struct TDataRecord {
    TDateTime fDt1 = 0, fDt2 = 0;
    std::vector<TDataItem> Items;
};

class TDataManager {
public:
    TDateTime fdt1 = 0, fdt2 = 0, fdt0 = 0;
    std::int32_t fRTimeIndex = -1, fTimeIndex = -1, fnc = 0;
    TRepMode fRepMode = rmRaw;
    std::vector<TDataRecord> Records;

    // Little-endian, from the stream's start: the total length first (filled in last).
    std::string SaveToStream() const;
};

} // namespace storedriver
