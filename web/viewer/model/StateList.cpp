// The stored form of the state list, with the numeric ranges of documents older than 106
// turned into conditions.
#include "web/viewer/model/StateList.h"

#include "web/viewer/model/ListCount.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenText.h"

uint8_t StateList::SelectedMode() const {
    return FSelected < FEntries.size() ? FEntries[FSelected].FMode : 1;
}

void StateList::WriteAbsent(CScreenArchive &ar) {
    ar.WriteInt32(1);
    ar.WriteByte(1);
    ar.WriteString("");
    ar.WriteByte(0);
    ar.WriteByte(0);
}

void StateList::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteInt32(static_cast<int32_t>(FEntries.size()));
        for (const StateEntry &e : FEntries) {
            ar.WriteByte(e.FMode);
            ar.WriteString(e.FCondition);
        }
        ar.WriteByte(FSelected);
        ar.WriteByte(FEnabled);
        return;
    }
    const size_t count = ReadListCount(ar);
    const bool ranges = ar.VersionBelow(106);
    std::vector<std::pair<double, double>> bounds;
    // Entries are appended as they are read, so a damaged count ends at the file's end.
    FEntries.clear();
    for (size_t i = 0; i < count; ++i) {
        StateEntry &e = FEntries.emplace_back();
        e.FMode = ar.ReadByte();
        if (ranges) {
            const double lower = ar.ReadDouble();
            bounds.emplace_back(lower, ar.ReadDouble());
        } else {
            e.FCondition = ar.ReadString();
        }
    }
    if (ranges) {
        const std::string tag = ar.ReadString();
        for (size_t i = 1; i < count; ++i)
            FEntries[i].FCondition = RangeCondition(tag, bounds[i].first, bounds[i].second);
    }
    FSelected = ar.ReadByte();
    FEnabled = ar.ReadByte();
}
