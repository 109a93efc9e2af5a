// Stored forms of the shapes' condition lists, including the 16-entry lists without a count of
// documents older than 102 and the range conditions of documents older than 106.
#include "web/viewer/model/ConditionLists.h"

#include "web/viewer/model/ListCount.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenText.h"

namespace {

// The old palette as (R, G, B).
constexpr std::array<std::array<int, 3>, 16> Palette = {{{0, 0, 0},
                                                         {0, 0, 255},
                                                         {255, 0, 0},
                                                         {255, 0, 255},
                                                         {0, 255, 0},
                                                         {0, 255, 255},
                                                         {255, 255, 0},
                                                         {255, 255, 255},
                                                         {128, 128, 128},
                                                         {0, 0, 128},
                                                         {128, 0, 0},
                                                         {128, 0, 128},
                                                         {0, 128, 0},
                                                         {0, 128, 128},
                                                         {128, 128, 0},
                                                         {192, 192, 192}}};

// Either the condition, or (documents older than 106) the two bounds it is made from.
struct TOldRange {
    double Lower = 0;
    double Upper = 0;
};

// Adds exactly one range for each old entry, so ranges[i] belongs to entries[i]; from version 106
// on the vector stays empty. The condition cannot be made here, because the tag name is stored
// after the entries.
void ReadCondition(CScreenArchive &ar, std::string &condition, std::vector<TOldRange> &ranges) {
    if (ar.VersionBelow(106)) {
        TOldRange r;
        r.Lower = ar.ReadDouble();
        r.Upper = ar.ReadDouble();
        ranges.push_back(r);
    } else {
        condition = ar.ReadString();
    }
}

// Conditions of entries 1 and up from the tag name of an old document; entry 0 has none.
template <class Entry>
void MakeConditions(std::vector<Entry> &entries, const std::vector<TOldRange> &ranges, const std::string &tag) {
    // Entry 0 is the default, but its range is stored all the same and takes slot 0. With three
    // entries, ranges 1 and 2 become conditions and range 0 is dropped.
    for (size_t i = 1; i < entries.size() && i < ranges.size(); ++i)
        entries[i].FCondition = RangeCondition(tag, ranges[i].Lower, ranges[i].Upper);
}

// Types 0 to 4 move up by one, so 3 becomes 4; 5 becomes type 1 with attribute1 set to 1, and 6
// becomes 0. Other values pass unchanged. attribute1 is written only for 5, so the caller must
// give it a value first.
uint16_t RenumberOldLineType(uint16_t value, uint8_t &attribute1) {
    switch (value) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        attribute1 = 1;
        return 1;
    case 6:
        return 0;
    default:
        return value;
    }
}

} // namespace

int32_t PaletteColour(size_t n) {
    const auto &c = Palette[n % Palette.size()];
    // Red goes into the lowest byte: colour 2, (255, 0, 0), gives 0x0000FF, and colour 1, (0, 0,
    // 255), gives 0xFF0000. The index wraps, so entry 16 takes colour 0 again.
    return c[0] | c[1] << 8 | c[2] << 16;
}

LineColourEntry &LineColourList::AddEntry() {
    LineColourEntry &e = FEntries.emplace_back();
    // The size already counts the new entry, hence the minus 1. The returned reference holds only
    // until FEntries grows again, since the vector may move its entries.
    e.FColour = PaletteColour(FEntries.size() - 1);
    return e;
}

// Writes a complete one-entry list, which the loading branch of Serialize reads like any other.
// The archive must be storing; with a loading one the call would read into the temporary list
// instead.
void LineColourList::WriteAbsent(CScreenArchive &ar) {
    LineColourList list;
    LineColourEntry &e = list.FEntries.emplace_back();
    e.FValue1 = 0;
    e.FValue2 = 1;
    list.Serialize(ar);
}

void LineColourList::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        // Storing writes the form that the loading branch expects from version 106 on: both
        // attribute bytes and a condition text in each entry, and no tag name after the entries.
        ar.WriteInt32(static_cast<int32_t>(FEntries.size()));
        for (const LineColourEntry &e : FEntries) {
            ar.WriteInt32(e.FColour);
            ar.WriteUInt16(e.FValue1);
            ar.WriteUInt16(e.FValue2);
            ar.WriteByte(e.FAttribute1);
            ar.WriteByte(e.FAttribute2);
            ar.WriteString(e.FCondition);
        }
        ar.WriteByte(FSelected);
        ar.WriteByte(FEnabled);
        return;
    }
    const size_t count = ReadListCount(ar);
    const bool oldLines = ar.VersionBelow(102);
    std::vector<TOldRange> ranges;
    FEntries.clear();
    for (size_t i = 0; i < count; ++i) {
        LineColourEntry &e = FEntries.emplace_back();
        e.FColour = ar.ReadInt32();
        e.FValue1 = ar.ReadUInt16();
        e.FValue2 = ar.ReadUInt16();
        if (oldLines) {
            // Below version 102 no attribute bytes are stored, so none may be read. Both are
            // zeroed before the renumbering, which may then set the first one to 1.
            e.FAttribute1 = e.FAttribute2 = 0;
            e.FValue1 = RenumberOldLineType(e.FValue1, e.FAttribute1);
        } else {
            e.FAttribute1 = ar.ReadByte();
            e.FAttribute2 = ar.ReadByte();
        }
        ReadCondition(ar, e.FCondition, ranges);
    }
    // The tag name is stored once, after the last entry. It has to be read even when there is no
    // entry to use it, or the two bytes below would be taken from the wrong place.
    if (ar.VersionBelow(106))
        MakeConditions(FEntries, ranges, ar.ReadString());
    FSelected = ar.ReadByte();
    FEnabled = ar.ReadByte();
}

FillColourEntry &FillColourList::AddEntry() {
    FillColourEntry &e = FEntries.emplace_back();
    // Only the first colour follows the palette; FColour2 keeps its default of 0xFFFFFF.
    e.FColour1 = PaletteColour(FEntries.size() - 1);
    return e;
}

void FillColourList::WriteAbsent(CScreenArchive &ar) {
    FillColourList list;
    FillColourEntry &e = list.FEntries.emplace_back();
    // These three values differ from those of a new entry, which has colour 0 and 1 in both
    // FValue3 and FMode.
    e.FColour1 = 0xFFFFFF;
    e.FValue3 = 0;
    e.FMode = 0;
    list.Serialize(ar);
}

void FillColourList::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteInt32(static_cast<int32_t>(FEntries.size()));
        for (const FillColourEntry &e : FEntries) {
            ar.WriteInt32(e.FColour1);
            ar.WriteInt32(e.FColour2);
            ar.WriteUInt16(e.FValue1);
            ar.WriteUInt16(e.FValue2);
            ar.WriteUInt16(e.FValue3);
            // Two attributes share one byte: 3 and 7 are stored as 37, and loading gets them back
            // as 37 / 10 and 37 % 10. This works only while FAttribute2 is below 10 and the sum
            // does not exceed 255.
            ar.WriteByte(static_cast<uint8_t>(e.FAttribute1 * 10 + e.FAttribute2));
            ar.WriteByte(e.FMode);
            ar.WriteString(e.FCondition);
        }
        ar.WriteByte(FSelected);
        ar.WriteByte(FEnabled);
        return;
    }
    const size_t count = ReadListCount(ar);
    std::vector<TOldRange> ranges;
    FEntries.clear();
    for (size_t i = 0; i < count; ++i) {
        FillColourEntry &e = FEntries.emplace_back();
        e.FColour1 = ar.ReadInt32();
        e.FColour2 = ar.ReadInt32();
        e.FValue1 = ar.ReadUInt16();
        e.FValue2 = ar.ReadUInt16();
        e.FValue3 = ar.ReadUInt16();
        const uint8_t attributes = ar.ReadByte();
        e.FAttribute1 = attributes / 10;
        e.FAttribute2 = attributes % 10;
        e.FMode = ar.ReadByte();
        ReadCondition(ar, e.FCondition, ranges);
    }
    if (ar.VersionBelow(106))
        MakeConditions(FEntries, ranges, ar.ReadString());
    FSelected = ar.ReadByte();
    FEnabled = ar.ReadByte();
}

void ValueList::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteInt32(static_cast<int32_t>(FEntries.size()));
        for (const ValueEntry &e : FEntries) {
            ar.WriteInt32(e.FValue);
            ar.WriteString(e.FCondition);
        }
        ar.WriteByte(FSelected);
        ar.WriteByte(FEnabled);
        return;
    }
    const size_t count = ReadListCount(ar);
    std::vector<TOldRange> ranges;
    // A new list already holds one entry from its constructor; without the clear it would stay in
    // front of the loaded ones and shift each index.
    FEntries.clear();
    for (size_t i = 0; i < count; ++i) {
        ValueEntry &e = FEntries.emplace_back();
        e.FValue = ar.ReadInt32();
        ReadCondition(ar, e.FCondition, ranges);
    }
    if (ar.VersionBelow(106))
        MakeConditions(FEntries, ranges, ar.ReadString());
    FSelected = ar.ReadByte();
    FEnabled = ar.ReadByte();
}

void TextList::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteInt32(static_cast<int32_t>(FEntries.size()));
        for (const TextEntry &e : FEntries) {
            ar.WriteString(e.FText);
            ar.WriteString(e.FCondition);
        }
        ar.WriteByte(FSelected);
        ar.WriteByte(FFixedText);
        ar.WriteString(FTagName);
        ar.WriteString(FFixed);
        ar.WriteByte(FEnabled);
        for (uint8_t a : FAttributes)
            ar.WriteByte(a);
        // The same version test guards the loading branch, and the two must change together. When
        // an older document is loaded, these four members keep the values they had.
        if (ar.VersionAtLeast(102)) {
            ar.WriteByte(FAttribute7);
            ar.WriteString(FText2);
            ar.WriteString(FText3);
            ar.WriteByte(FAttribute8);
        }
        return;
    }
    const size_t count = ReadListCount(ar);
    std::vector<TOldRange> ranges;
    FEntries.clear();
    for (size_t i = 0; i < count; ++i) {
        TextEntry &e = FEntries.emplace_back();
        e.FText = ar.ReadString();
        ReadCondition(ar, e.FCondition, ranges);
    }
    FSelected = ar.ReadByte();
    FFixedText = ar.ReadByte();
    FTagName = ar.ReadString();
    FFixed = ar.ReadString();
    FEnabled = ar.ReadByte();
    for (uint8_t &a : FAttributes)
        a = ar.ReadByte();
    if (ar.VersionAtLeast(102)) {
        FAttribute7 = ar.ReadByte();
        FText2 = ar.ReadString();
        FText3 = ar.ReadString();
        FAttribute8 = ar.ReadByte();
    }
    // Here the tag name is a member stored in every version, so no extra string is read for the
    // conditions, unlike in the other lists. The call has to wait until FTagName is loaded.
    if (ar.VersionBelow(106))
        MakeConditions(FEntries, ranges, FTagName);
    // The entries had to be read to reach the members behind them, and only now can they be
    // dropped. The list is then empty, without even entry 0, while SelectTextByConditions still
    // returns 0 for it, so a user of that index must check the size.
    if (ar.VersionBelow(102) && FFixedText == 1)
        FEntries.clear();
}

void LevelRecord::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteByte(FEnabled);
        // The mark exists only in the stored text: "=A+1" loads as "A+1" with FIsExpression true,
        // and storing puts the sign back.
        ar.WriteString(FIsExpression ? "=" + FExpression : FExpression);
        ar.WriteInt32(FMode);
        ar.WriteString(FMinimumText);
        ar.WriteString(FMaximumText);
        ar.WriteDouble(FValue);
        return;
    }
    FEnabled = ar.ReadByte();
    FExpression = ar.ReadString();
    FIsExpression = !FExpression.empty() && FExpression.front() == '=';
    if (FIsExpression)
        FExpression.erase(0, 1);
    FMode = ar.ReadInt32();
    FMinimumText = ar.ReadString();
    FMaximumText = ar.ReadString();
    FValue = ar.ReadDouble();
}

void RangeRecord::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteDouble(FMinimum);
        ar.WriteDouble(FMaximum);
        // From version 108 on, one string carries three texts: expression "a;b" with limits "0"
        // and "10" is stored as "a;b;0;10;". The limit texts must hold no semicolon themselves, or
        // the split on loading falls in the wrong place.
        ar.WriteString(ar.VersionAtLeast(108) ? FExpression + ";" + FMinimumText + ";" + FMaximumText + ";"
                                              : FExpression);
        ar.WriteByte(FEnabled);
        ar.WriteByte(FFlag1);
        ar.WriteByte(FFlag2);
        return;
    }
    FMinimum = ar.ReadDouble();
    FMaximum = ar.ReadDouble();
    std::string text = ar.ReadString();
    // The texts made from the numbers remain in use below version 108, and also when the stored
    // string has fewer than two separators.
    FMinimumText = FormatFixed(FMinimum);
    FMaximumText = FormatFixed(FMaximum);
    if (ar.VersionAtLeast(108)) {
        // The expression may hold semicolons of its own, so the two texts are taken from the end.
        if (!text.empty() && text.back() == ';')
            text.pop_back();
        const size_t second = text.rfind(';');
        // In "a;b;0;10" second is 5 and first is 3, which gives maximum "10", minimum "0" and
        // expression "a;b". A separator at position 0 is ruled out because second - 1 would wrap
        // round and the search would find the same one again.
        const size_t first =
            second == std::string::npos || second == 0 ? std::string::npos : text.rfind(';', second - 1);
        if (first != std::string::npos) {
            FMaximumText = text.substr(second + 1);
            FMinimumText = text.substr(first + 1, second - first - 1);
            // Must come after both limits are copied out, since it cuts them off the string.
            text.erase(first);
        }
    }
    FExpression = text;
    FEnabled = ar.ReadByte();
    FFlag1 = ar.ReadByte();
    FFlag2 = ar.ReadByte();
}
