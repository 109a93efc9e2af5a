// The BA server's messages: codes, the frame {total length, code, payload}, and the payloads
// both sides read and write (point list, point states, control status and information, totals).
#pragma once

#include "building/viewer/model/BaCodec.h"
#include "building/viewer/model/UnitMas.h"

#include <string>
#include <string_view>

namespace BaCode {
enum : int32_t {
    Greeting = 4096,
    Icons24 = 8193,
    Icons60 = 8194,
    ControlGroups = 8209,
    ManagementGroups = 8210,
    UserTree = 8211,
    ScreenList = 8212,
    InterlockSet0 = 8213, // .. 8216
    StoreControlGroups = 8217,
    StoreManagementGroups = 8218,
    StoreUserTree = 8219,
    StoreInterlockSet0 = 8220, // .. 8223
    PointList = 8225,
    Settings = 8226,
    PointStates = 8227,
    ControlStatus = 8241,
    ControlInfo = 8242,
    Operation = 8289,
    GroupsEdited = 8305,
    DemandRules = 8321,
    SavingRules = 8322,
    StoreDemandRules = 8323,
    StoreSavingRules = 8324,
    PointChanges = 8483,
    Totals = 12289,
    ResetTotals = 12290,
};
}

// {total, code} + payload.
std::string BaFrame(int32_t code, std::string_view payload = {});
inline int32_t BaFrameCode(std::string_view message) {
    return message.size() >= 8 ? BaInt32At(message, 4) : 0;
}
// The payload of a whole message; EBaFormat when it is shorter than its header.
std::string_view BaPayload(std::string_view message);
// The 12-byte greeting {12, 4096, connection}.
std::string BaGreeting(int32_t connection);

// 8225: count, then name, short name, ID, place, kind, icon number; sorted by ID.
TPointList ReadPointList(std::string_view payload);
void WritePointListEntry(TBaWriter &w, const TPointInfo1 &point);

// One point-state entry: its ID, then the fields it carries into a point. The reader of a
// whole payload (ReadPointStates) positions each entry by its declared length.
void WritePointState(TBaWriter &w, const TPointInfo1 &point);
void ReadPointStateFields(TBaReader &r, TPointInfo1 &point);
// Calls apply(id, reader positioned at the entry's fields) for each entry; the reader is
// confined to the entry, so extra fields a server appends are skipped and a short entry fails.
template <class F> void ForEachPointState(std::string_view payload, F apply) {
    TBaReader r(payload);
    int32_t count = r.ReadInt32();
    if (count < 0 || size_t(count) > r.Remaining() / 4)
        throw EBaFormat("a point-state message claims " + std::to_string(count) + " entries");
    for (int32_t i = 0; i < count; ++i) {
        size_t start = r.Position();
        int32_t length = r.ReadInt32();
        if (length < 4 || size_t(length) > payload.size() - start)
            throw EBaFormat("point-state entry " + std::to_string(i + 1) + " claims " + std::to_string(length) +
                            " bytes");
        TBaReader entry(payload.substr(start + 4, size_t(length) - 4));
        std::string id = entry.ReadBaString();
        apply(id, entry);
        r.Seek(start + size_t(length));
    }
}

TControlStatus ReadControlStatus(std::string_view payload);
void WriteControlStatus(TBaWriter &w, const TControlStatus &s);
std::vector<std::unique_ptr<TControlInfo>> ReadControlInfo(std::string_view payload);
void WriteControlInfo(TBaWriter &w, const TControlInfo &info);
std::vector<std::unique_ptr<TINTEG2>> ReadTotals(std::string_view payload);
void WriteTotals(TBaWriter &w, const TINTEG2 &t);

// A counted number from the wire, refused when the bytes left cannot hold that many entries
// of at least minEntry bytes.
int32_t ReadCount(TBaReader &r, size_t minEntry, const char *what);
