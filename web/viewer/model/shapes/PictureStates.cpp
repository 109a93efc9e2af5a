// Stored forms of the picture object's state tables and level record, with the 16-entry tables
// of documents older than 102 and the range conditions of documents older than 106.
#include "web/viewer/model/shapes/PictureStates.h"

#include "web/viewer/model/ListCount.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenText.h"

namespace {

// One old entry's limits, kept only while a table loads: ReadCondition collects them per entry,
// and ReadTail turns them into conditions once the shared expression has been read.
struct TOldRange {
    double Low = 0;
    double High = 0;
};

// Entry 0 is the default and gets no condition.
template <class Entry>
void MakeRangeConditions(std::vector<Entry> &entries, const std::vector<TOldRange> &ranges, const std::string &text) {
    // Stops at the shorter list. ranges[i] belongs to entries[i] because ReadCondition adds one
    // range per entry, entry 0 included although its range goes unused.
    for (size_t i = 1; i < entries.size() && i < ranges.size(); ++i)
        entries[i].FCondition = RangeCondition(text, ranges[i].Low, ranges[i].High);
}

void WriteCondition(CScreenArchive &ar, const std::string &condition) {
    // Two zero doubles fill the place where ReadCondition expects the limits; the condition text
    // itself is not stored in this form.
    if (ar.VersionBelow(106)) {
        ar.WriteDouble(0);
        ar.WriteDouble(0);
    } else {
        ar.WriteString(condition);
    }
}

void ReadCondition(CScreenArchive &ar, std::string &condition, std::vector<TOldRange> &ranges) {
    if (ar.VersionBelow(106)) {
        TOldRange r;
        r.Low = ar.ReadDouble();
        r.High = ar.ReadDouble();
        // The condition stays empty for now, as the expression these limits apply to comes only
        // after the last entry.
        ranges.push_back(r);
    } else {
        condition = ar.ReadString();
    }
}

// The table's tail: current index, the range expression of old documents, enabled.
template <class Table> void WriteTail(CScreenArchive &ar, const Table &t) {
    ar.WriteByte(t.FCurrent);
    if (ar.VersionBelow(106))
        ar.WriteString("");
    ar.WriteByte(t.FEnabled);
}

// Must run after the entry loop: the old expression lies between the index and the enabled byte,
// and the conditions need entries and ranges complete. An index beyond the table is kept as read,
// since Current() falls back to entry 0.
template <class Table> void ReadTail(CScreenArchive &ar, Table &t, const std::vector<TOldRange> &ranges) {
    t.FCurrent = ar.ReadByte();
    if (ar.VersionBelow(106))
        MakeRangeConditions(t.FEntries, ranges, ar.ReadString());
    t.FEnabled = ar.ReadByte();
}

// An empty table still needs its default entry.
template <class Table> void EnsureDefault(Table &t) {
    if (t.FEntries.empty())
        t.FEntries.emplace_back();
}

} // namespace

// Old 0 to 4 move up by one, old 6 becomes no line, and values from 7 up or below 0 stay. Apply it
// once per loaded value: a second pass would turn 0 into 1 and then 2.
int16_t ConvertOldLineStyle(int16_t style, uint8_t &flags) {
    switch (style) {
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
        // Sets bit 0 only and leaves the arrow bits as they are; the line itself becomes solid.
        flags |= 1;
        return 1;
    case 6:
        return 0;
    default:
        return style;
    }
}

void LineStateTable::Serialize(CScreenArchive &ar) {
    const bool old = ar.VersionBelow(102);
    if (ar.IsStoring()) {
        if (!old)
            ar.WriteInt32(static_cast<int32_t>(FEntries.size()));
        for (const LineStateEntry &e : FEntries) {
            ar.WriteInt32(e.FLook.FColour);
            ar.WriteInt16(e.FLook.FStyle);
            ar.WriteInt16(e.FLook.FWidth);
            if (!old) {
                ar.WriteByte(e.FLook.FFlags);
                ar.WriteByte(e.FLook.FFlow);
            }
            WriteCondition(ar, e.FCondition);
        }
        WriteTail(ar, *this);
        return;
    }
    const size_t count = ReadListCount(ar);
    std::vector<TOldRange> ranges;
    FEntries.clear();
    for (size_t i = 0; i < count; ++i) {
        // The reference holds for this pass only, since the next emplace_back may move the
        // entries.
        LineStateEntry &e = FEntries.emplace_back();
        e.FLook.FColour = ar.ReadInt32();
        e.FLook.FStyle = ar.ReadInt16();
        e.FLook.FWidth = ar.ReadInt16();
        // Flags of the new entry start at 0, so a stored style 5 ends as style 1 with flags 1.
        // Flow stays 0.
        if (old) {
            e.FLook.FStyle = ConvertOldLineStyle(e.FLook.FStyle, e.FLook.FFlags);
        } else {
            e.FLook.FFlags = ar.ReadByte();
            e.FLook.FFlow = ar.ReadByte();
        }
        ReadCondition(ar, e.FCondition, ranges);
    }
    ReadTail(ar, *this, ranges);
    EnsureDefault(*this);
}

// Unlike the line table, the entry fields are the same on both sides of version 102; only the
// leading count depends on it.
void FillStateTable::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        if (!ar.VersionBelow(102))
            ar.WriteInt32(static_cast<int32_t>(FEntries.size()));
        for (const FillStateEntry &e : FEntries) {
            const TFillBlock &f = e.FFill;
            ar.WriteInt32(f.FFirstColour);
            ar.WriteInt32(f.FSecondColour);
            ar.WriteInt16(f.FPattern);
            ar.WriteInt16(f.FGradientStyle);
            ar.WriteInt16(f.FPictureIndex);
            // Two values share one byte in decimal: fit 2 with transparent 1 is stored as 21, and
            // reading gets 21 / 10 = 2 and 21 % 10 = 1. This needs a transparent value below 10
            // and a sum of at most 255.
            ar.WriteByte(static_cast<uint8_t>(f.FPictureFit * 10 + f.FPatternTransparent));
            ar.WriteByte(f.FKind);
            WriteCondition(ar, e.FCondition);
        }
        WriteTail(ar, *this);
        return;
    }
    const size_t count = ReadListCount(ar);
    std::vector<TOldRange> ranges;
    FEntries.clear();
    for (size_t i = 0; i < count; ++i) {
        TFillBlock &f = FEntries.emplace_back().FFill;
        f.FFirstColour = ar.ReadInt32();
        f.FSecondColour = ar.ReadInt32();
        f.FPattern = ar.ReadInt16();
        f.FGradientStyle = ar.ReadInt16();
        f.FPictureIndex = ar.ReadInt16();
        const uint8_t fit = ar.ReadByte();
        f.FPictureFit = fit / 10;
        f.FPatternTransparent = fit % 10;
        f.FKind = ar.ReadByte();
        ReadCondition(ar, FEntries.back().FCondition, ranges);
    }
    ReadTail(ar, *this, ranges);
    // Comes after the tail, so the added entry gets no condition and Current() has something to
    // return.
    EnsureDefault(*this);
}

void PictureLevelRecord::Serialize(CScreenArchive &ar, std::string &lowText, std::string &highText) {
    if (ar.IsStoring()) {
        ar.WriteDouble(FLow);
        ar.WriteDouble(FHigh);
        // Limit texts that only repeat the numbers stay out of the text, as a document made
        // without limit expressions has it.
        const bool plain =
            lowText == FormatFixed(FLow) && highText == FormatFixed(FHigh) && FValueText.find(';') == std::string::npos;
        ar.WriteString(plain ? FValueText : FValueText + ";" + lowText + ";" + highText);
        ar.WriteByte(FEnabled);
        ar.WriteByte(FDirection);
        ar.WriteByte(FThird);
        return;
    }
    FLow = ar.ReadDouble();
    FHigh = ar.ReadDouble();
    // The numbers' texts are set first, so that a limit without text of its own in the string
    // keeps them.
    lowText = FormatFixed(FLow);
    highText = FormatFixed(FHigh);
    const std::string text = ar.ReadString();
    const size_t first = text.find(';');
    if (first == std::string::npos) {
        FValueText = text;
    } else {
        FValueText = text.substr(0, first);
        // With "V;;9" the low part is empty and keeps its number's text, while the high text
        // becomes "9". With "V;5" there is no second separator, so only the low text changes.
        const size_t second = text.find(';', first + 1);
        // An empty or missing part keeps the number's text.
        const auto part = [&](size_t from, size_t to, std::string &out) {
            // For "V;" the start equals the text's length, which substr accepts and answers with
            // an empty string.
            std::string t = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
            if (!t.empty())
                out = std::move(t);
        };
        part(first + 1, second, lowText);
        if (second != std::string::npos)
            part(second + 1, text.find(';', second + 1), highText);
    }
    FEnabled = ar.ReadByte();
    FDirection = ar.ReadByte();
    FThird = ar.ReadByte();
}
