// Property-set streams and the document property models.
#include "sheet/workbook/records/DocumentProperties.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/system/CodePage.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr double FileTimeEpochDays = 109205; // 1601-01-01 to 1899-12-30
// A file time counts units of 100 nanoseconds: 86400 seconds times 10,000,000.
constexpr double TicksPerDay = 864000000000.0;

// Reads little-endian values of a stream part, every length checked against its end.
class TCursor {
public:
    explicit TCursor(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}
    // The end itself is a valid position, from which any read then fails. As FPos never passes the
    // end, the subtraction in Left cannot wrap.
    void Seek(std::size_t position) {
        if (position > FBytes.size())
            Damaged();
        FPos = position;
    }
    std::size_t Position() const { return FPos; }
    std::size_t Left() const { return FBytes.size() - FPos; }
    std::span<const std::uint8_t> Take(std::size_t n) {
        // Compared with what is left rather than by adding n to FPos, a sum that a huge length
        // could wrap round.
        if (n > Left())
            Damaged();
        auto part = FBytes.subspan(FPos, n);
        FPos += n;
        return part;
    }
    std::uint16_t U16() { return ReadUInt16LE(Take(2), 0); }
    std::uint32_t U32() { return ReadUInt32LE(Take(4), 0); }
    std::int64_t I64() { return ReadInt64LE(Take(8), 0); }
    double F64() { return ReadDoubleAt(Take(8), 0); }
    [[noreturn]] static void Damaged() { RaiseInvalidFile(u"property set: a value runs past the end of its stream"); }

private:
    std::span<const std::uint8_t> FBytes;
    std::size_t FPos = 0;
};

// Requires the byte order mark FE FF, a zero format version and at least one section. The 28-byte
// minimum also makes the read of the section count at offset 24 valid for SectionStart.
void CheckHeader(std::span<const std::uint8_t> stream) {
    if (stream.size() < 28 || stream[0] != 0xFE || stream[1] != 0xFF || stream[2] != 0 || stream[3] != 0 ||
        ReadUInt32LE(stream, 24) == 0)
        RaiseXlsAdapterError(67);
}

// The start of a section, or false when there is none.
bool SectionStart(std::span<const std::uint8_t> stream, int section, std::size_t &start) {
    CheckHeader(stream);
    const std::uint32_t count = ReadUInt32LE(stream, 24);
    if (section < 0 || static_cast<std::uint32_t>(section) >= count)
        return false;
    TCursor c(stream);
    // The section list follows the 28-byte header with 20 bytes an entry: a 16-byte identifier,
    // then the section's offset from the start of the stream. Section 1 is therefore listed at 48.
    c.Seek(28 + 20 * static_cast<std::size_t>(section));
    c.Take(16);
    start = c.U32();
    if (start > stream.size())
        TCursor::Damaged();
    return true;
}

// Code page 1200 is UTF-16 little-endian and is put together by hand, ignoring an odd last byte.
// The others go through the converter, with 0 taken as 1252 and 1252 tried again when the
// conversion reports failure. Zeros at the end are padding and are dropped.
std::u16string Decode(const TBytes &bytes, int codePage) {
    std::u16string text;
    if (codePage == 1200) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        while (!text.empty() && text.back() == 0)
            text.pop_back();
        return text;
    }
    std::size_t n = bytes.size();
    while (n > 0 && bytes[n - 1] == 0)
        --n;
    const std::string_view raw(reinterpret_cast<const char *>(bytes.data()), n);
    if (CodePageToUtf16(codePage == 0 ? 1252 : codePage, raw, text) < 0)
        CodePageToUtf16(1252, raw, text);
    return text;
}

// Reads one value and leaves the cursor right after it. An unknown type consumes nothing and comes
// back as pvNone, which ReadProperty handles. Types 8 and 30 keep their raw bytes, because the
// code page may not be known yet; Load decodes them at the end.
TPropertyValue ReadValue(TCursor &c, int type, bool inVariant) {
    TPropertyValue v;
    v.Type = type;
    switch (type) {
    case 2:
        v.Kind = TPropertyValue::pvInteger;
        v.Integer = static_cast<std::int16_t>(c.U16());
        break;
    // Unlike type 2 this is unsigned: the bytes FF FF give 65535 here and -1 there.
    case 18:
        v.Kind = TPropertyValue::pvInteger;
        v.Integer = c.U16();
        break;
    case 3:
        v.Kind = TPropertyValue::pvInteger;
        v.Integer = static_cast<std::int32_t>(c.U32());
        break;
    case 20:
        v.Kind = TPropertyValue::pvInteger;
        v.Integer = c.I64();
        break;
    case 4: {
        float f;
        std::memcpy(&f, c.Take(4).data(), 4);
        v.Kind = TPropertyValue::pvDouble;
        v.Number = f;
        break;
    }
    case 5:
        v.Kind = TPropertyValue::pvDouble;
        v.Number = c.F64();
        break;
    case 6:
        v.Kind = TPropertyValue::pvDouble;
        // Currency is an integer scaled by 10000, so 12345 stands for 1.2345.
        v.Number = static_cast<double>(c.I64()) / 10000;
        break;
    case 7: {
        // The 1900 system counts a day that never was; serials before it move one day on.
        double serial = c.F64();
        if (serial < 60)
            serial += 1;
        // Written as a negation so that a NaN is rejected too. The integer 0 under a date type
        // marks an unusable date, which PropertyValueToText turns into empty text.
        if (!(serial >= 0 && serial < MaxDateValue)) {
            v.Kind = TPropertyValue::pvInteger;
            v.Integer = 0;
        } else {
            v.Kind = TPropertyValue::pvDate;
            v.Number = serial;
        }
        break;
    }
    case 8:
    case 30: {
        const std::uint32_t length = c.U32();
        v.Kind = TPropertyValue::pvText;
        // The size counts the terminating zero, which an empty text has as well.
        if (length > 0) {
            // For "Hello" the length is 6: five bytes are kept and the sixth, the terminator, is
            // skipped.
            auto bytes = c.Take(length - 1);
            v.Bytes.assign(bytes.begin(), bytes.end());
            c.Take(1);
        }
        break;
    }
    case 31: {
        const std::uint32_t count = c.U32();
        v.Kind = TPropertyValue::pvText;
        if (count > 0) {
            // The count is in characters of two bytes, so it is held against half of the bytes
            // left before it is doubled.
            if (count - 1 > c.Left() / 2)
                TCursor::Damaged();
            auto bytes = c.Take(2 * static_cast<std::size_t>(count - 1));
            for (std::size_t i = 0; i < bytes.size(); i += 2)
                v.Text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
            while (!v.Text.empty() && v.Text.back() == 0)
                v.Text.pop_back();
            c.Take(2);
        }
        break;
    }
    case 11:
        v.Kind = TPropertyValue::pvBoolean;
        v.Integer = c.U16() != 0;
        break;
    case 12:
        // A variant holds one plain value; a variant inside a variant has none.
        if (!inVariant)
            return ReadValue(c, static_cast<int>(c.U32()), true);
        break;
    case 64: {
        const std::int64_t ticks = c.I64();
        v.Kind = TPropertyValue::pvDate;
        // Turned into days since 1899-12-30. Zero ticks give exactly -109205, the value
        // PropertyValueToText recognises as never set.
        v.Number = static_cast<double>(ticks) / TicksPerDay - FileTimeEpochDays;
        break;
    }
    case 65: {
        const std::uint32_t size = c.U32();
        auto bytes = c.Take(size);
        v.Kind = TPropertyValue::pvBlob;
        v.Bytes.assign(bytes.begin(), bytes.end());
        break;
    }
    default:
        break;
    }
    return v;
}

// Reads a property's type word and then one value, or a counted vector when bit 0x1000 is set.
// Type keeps the word with its flag, and a plain value of unknown type leaves the list empty.
TPropertyValues ReadProperty(TCursor &c, int id) {
    TPropertyValues values;
    int type = static_cast<int>(c.U32());
    // Code page 65001 stored as a signed word would otherwise read as -535.
    if (id == TOle2Properties::CodePageId && type == 2)
        type = 18; // code pages above 32767 stay positive
    values.Type = type;
    if (type & 0x1000) {
        const std::uint32_t count = c.U32();
        // Bounds the loop, since an element of unknown type moves the cursor by nothing and could
        // not run into the end by itself.
        if (count > c.Left())
            TCursor::Damaged();
        const int element = type & ~0x1000;
        // Texts, blobs and variants of a vector each fill a whole number of 4-byte words.
        const bool padded = element == 8 || element == 12 || element == 30 || element == 31 || element == 65;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t start = c.Position();
            TPropertyValue v = ReadValue(c, element, false);
            // A text of 4 + 6 bytes is followed by 2 bytes of padding, one of 4 + 8 by none. The
            // last element may lack its padding, hence the limit to the bytes left.
            if (padded)
                c.Take(std::min((4 - (c.Position() - start) % 4) % 4, c.Left()));
            // An unreadable element leaves an empty value in its place, so the others keep their
            // index.
            values.Values.push_back(v.Kind == TPropertyValue::pvNone ? TPropertyValue{} : std::move(v));
        }
    } else {
        TPropertyValue v = ReadValue(c, type, false);
        if (v.Kind != TPropertyValue::pvNone)
            values.Values.push_back(std::move(v));
    }
    return values;
}

std::u16string NumberText(double x) {
    char buf[40];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", x);
    return std::u16string(buf, buf + std::strlen(buf));
}

} // namespace

// The kind follows from the declared type, so it is set even when the text comes back empty. Only
// a blob or an empty value overrides it, with dptOther.
std::u16string PropertyValueToText(const TPropertyValues &values, int &kind) {
    const int type = values.Type & ~0x1000;
    switch (type) {
    case 2:
    case 3:
    case 18:
    case 20:
        kind = dptInteger;
        break;
    case 4:
    case 5:
    case 6:
        kind = dptNumber;
        break;
    case 7:
    case 64:
        kind = dptDateTime;
        break;
    case 8:
    case 30:
    case 31:
        kind = dptText;
        break;
    case 11:
        kind = dptBoolean;
        break;
    default:
        kind = dptOther;
    }
    // An empty list or a vector of several values has no single text; GetText passes vector
    // elements one at a time.
    if (values.Values.size() != 1)
        return {};
    const TPropertyValue &v = values.Values[0];
    switch (v.Kind) {
    case TPropertyValue::pvInteger:
        // An integer under a date type is ReadValue's mark for a date out of range, not a number
        // to show.
        return kind == dptDateTime ? std::u16string() : IntToString(v.Integer);
    case TPropertyValue::pvDouble:
        return NumberText(v.Number);
    case TPropertyValue::pvDate:
        // A zero file time is a date never set (a workbook never printed), not 1601-01-01.
        return v.Number == -FileTimeEpochDays ? std::u16string() : DateToIsoText(false, v.Number);
    case TPropertyValue::pvText:
        return v.Text;
    case TPropertyValue::pvBoolean:
        return v.Integer ? u"true" : u"false";
    default:
        kind = dptOther;
        return {};
    }
}

// Works in stages, as texts depend on a code page that is itself a property: list the entries,
// read the values, settle the code page, then read the dictionary and decode the texts. Returns
// false, with everything cleared, when the section does not exist; damaged data raises.
bool TOle2Properties::Load(std::span<const std::uint8_t> stream, bool skipHeadingPairs, int section) {
    FProperties.clear();
    FIds.clear();
    FDictionary.clear();
    FCodePage = 1252;
    std::size_t start = 0;
    if (!SectionStart(stream, section, start))
        return false;
    TCursor c(stream);
    c.Seek(start);
    c.U32(); // the section's size
    const int count = static_cast<int>(c.U32() & 0xFFFF);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries; // offset, id
    for (int i = 0; i < count; ++i) {
        const std::uint32_t id = c.U32(), offset = c.U32();
        entries.emplace_back(offset, id);
        // Recorded before the sort, so FIds keeps the order in which the section lists its
        // properties.
        if (id != DictionaryId && !(skipHeadingPairs && (id == 12 || id == 13)))
            FIds.push_back(id);
    }
    // Pairs start with the offset, so the values are read in the order they lie in the stream.
    std::sort(entries.begin(), entries.end());
    std::size_t dictionaryAt = 0;
    bool hasDictionary = false;
    for (auto [offset, id] : entries) {
        if (skipHeadingPairs && (id == 12 || id == 13))
            continue;
        c.Seek(start + offset);
        // The dictionary has no type word and its names need the code page, so only its place is
        // noted for now.
        if (id == DictionaryId) {
            dictionaryAt = c.Position();
            hasDictionary = true;
            continue;
        }
        FProperties[id] = ReadProperty(c, static_cast<int>(id));
    }
    // Anything but a single integer leaves the default of 1252.
    if (auto it = FProperties.find(CodePageId);
        it != FProperties.end() && it->second.Values.size() == 1 && it->second.Values[0].Kind == TPropertyValue::pvInteger)
        FCodePage = static_cast<int>(it->second.Values[0].Integer);
    if (hasDictionary) {
        c.Seek(dictionaryAt);
        const std::uint32_t entriesCount = c.U32();
        // An entry takes at least 8 bytes, its id and its length, which limits the count a section
        // can claim.
        if (entriesCount > c.Left() / 8)
            TCursor::Damaged();
        for (std::uint32_t i = 0; i < entriesCount; ++i) {
            const std::uint32_t id = c.U32(), length = c.U32();
            std::u16string name;
            if (length > 0) {
                // The length counts characters including the terminator, which take two bytes each
                // in UTF-16. A length of 5 there means 8 bytes of name, 2 of terminator and 2 of
                // padding.
                const std::size_t unit = FCodePage == 1200 ? 2 : 1;
                if (length - 1 > c.Left() / unit)
                    TCursor::Damaged();
                auto bytes = c.Take((length - 1) * unit);
                name = Decode(TBytes(bytes.begin(), bytes.end()), FCodePage);
                c.Take(unit);
            }
            // UTF-16 names are padded to 4 bytes.
            if (FCodePage == 1200 && length % 2 && c.Left() >= 2)
                c.Take(2);
            FDictionary[id] = name;
        }
    }
    // Texts of type 31 were decoded while being read and have no Bytes, so they are passed over
    // here.
    for (auto &[id, values] : FProperties)
        for (TPropertyValue &v : values.Values)
            if (v.Kind == TPropertyValue::pvText && !v.Bytes.empty()) {
                v.Text = Decode(v.Bytes, FCodePage);
                v.Bytes.clear();
            }
    return true;
}

// Null for an absent id. The pointer leads into FProperties, which the next Load clears.
const TPropertyValues *TOle2Properties::GetValues(int id) const {
    auto it = FProperties.find(static_cast<std::uint32_t>(id));
    return it == FProperties.end() ? nullptr : &it->second;
}

std::u16string TOle2Properties::GetText(int id) const {
    const TPropertyValues *values = GetValues(id);
    if (!values)
        return {};
    std::u16string text;
    for (std::size_t i = 0; i < values->Values.size(); ++i) {
        // Each element is wrapped as a property of its own with the vector flag removed, since
        // PropertyValueToText takes exactly one value. The results are joined as "a;b;c", and an
        // empty element still gets its separator.
        TPropertyValues one{values->Type & ~0x1000, {values->Values[i]}};
        int kind = 0;
        if (i > 0)
            text += u";";
        text += PropertyValueToText(one, kind);
    }
    return text;
}

// Overwrites the 8 bytes of dates that section 0 already holds, so the stream keeps its size and
// no offset moves. A date that is missing is not added.
void TOle2Properties::UpdateDates(TBytes &stream, bool setCreated, bool setLastSaved, double created,
                                  double lastSaved) {
    std::size_t start = 0;
    if (!SectionStart(stream, 0, start))
        return;
    TCursor c(stream);
    c.Seek(start + 4);
    const int count = static_cast<int>(c.U32() & 0xFFFF);
    std::vector<std::pair<std::uint32_t, double>> targets; // offset, time
    for (int i = 0; i < count; ++i) {
        const std::uint32_t id = c.U32(), offset = c.U32();
        if ((id == CreatedId && setCreated) || (id == LastSavedId && setLastSaved))
            targets.emplace_back(offset, id == CreatedId ? created : lastSaved);
    }
    std::sort(targets.begin(), targets.end());
    for (auto [offset, time] : targets) {
        c.Seek(start + offset);
        // Only a file time has the layout written below; a property of another type is left as it
        // is.
        if (c.U32() != 64)
            continue;
        const std::size_t at = c.Position();
        c.Take(8);
        // Whole milliseconds, as every date-time of the system.
        const std::int64_t ticks = std::llround((time + FileTimeEpochDays) * 86400000.0) * 10000;
        WriteInt64At(stream, at, ticks);
    }
}

// Stores the property in two maps, FByName for lookup and FByKey for listing, which have to change
// together. An empty fmtId means the user-defined set, and a given typeName selects the factory
// that takes the type by name.
void TCustomFileProps::AddProperty(std::u16string name, std::u16string fmtId, std::u16string value, int kind,
                                   std::u16string linkTarget, std::int32_t id, std::u16string typeName) {
    if (fmtId.empty())
        fmtId = UserDefinedFmtId;
    TDocumentCustomProperty p = typeName.empty()
                                    ? TDocumentCustomProperty::Create(name, fmtId, id, value, kind, linkTarget)
                                    : TDocumentCustomProperty::CreateWithTypeName(name, fmtId, id, typeName, value, kind,
                                                                                  linkTarget);
    // A name is one property: its old identifier must not keep a second copy for the writers.
    if (auto old = FByName.find(name); old != FByName.end())
        FByKey.erase({old->second.FormatId, old->second.PropertyId});
    FByKey[{fmtId, id}] = p;
    FByName[name] = std::move(p);
}

// An empty value deletes the property instead of storing it.
void TCustomFileProps::SetProperty(const std::u16string &name, int kind, std::int32_t id, std::u16string value) {
    if (!value.empty()) {
        AddProperty(name, {}, std::move(value), kind, {}, id);
        return;
    }
    FByName.erase(name);
    // FByKey is keyed by format and property id, so the name has to be searched for, ignoring
    // letter case.
    const std::u16string folded = StrToUpperInvariant(name);
    for (auto it = FByKey.begin(); it != FByKey.end();)
        it = StrToUpperInvariant(it->second.Name) == folded ? FByKey.erase(it) : std::next(it);
}

// An unknown name does not raise: the caller gets an empty property of kind dptOther.
TDocumentCustomProperty TCustomFileProps::GetProperty(const std::u16string &name) const {
    auto it = FByName.find(name);
    if (it != FByName.end())
        return it->second;
    TDocumentCustomProperty empty = TDocumentCustomProperty::Empty();
    empty.ValueType = dptOther;
    return empty;
}

// The order is that of the keys in FByKey, the format id and property id, not that of the names.
std::vector<TDocumentCustomProperty> TCustomFileProps::SortedProperties() const {
    std::vector<TDocumentCustomProperty> out;
    for (const auto &[key, p] : FByKey)
        out.push_back(p);
    return out;
}

std::vector<std::u16string> TCustomFileProps::PropertyNames() const {
    std::vector<std::u16string> names;
    for (const auto &p : SortedProperties())
        names.push_back(p.Name);
    return names;
}

// The dictionary gives the names and the section the values, joined by id. A name without a value,
// or with a kind that has no text form, is skipped.
void TCustomFileProps::LoadFromSection(const TOle2Properties &section) {
    if (section.Dictionary().empty() || section.PropertyCount() < 1)
        return; // the dictionary and at least one value
    for (const auto &[id, name] : section.Dictionary()) {
        const TPropertyValues *values = section.GetValues(static_cast<int>(id));
        if (!values)
            continue;
        int kind = 0;
        std::u16string text = PropertyValueToText(*values, kind);
        if (kind == dptOther)
            continue;
        // AddProperty rather than SetProperty, which would take an empty text as a deletion. The
        // property keeps the id it has in the section.
        AddProperty(name, {}, std::move(text), kind, {}, static_cast<std::int32_t>(id));
    }
}

} // namespace sheet
