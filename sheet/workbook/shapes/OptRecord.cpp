// The shape property table: parsing, rebuilding, generic and named access, pictures, copies.
#include "sheet/workbook/shapes/OptRecord.h"

#include "sheet/workbook/shapes/OptNameCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/shapes/BlipEntry.h"
#include "sheet/workbook/shapes/ShapeRecords.h"

namespace sheet {

namespace {

constexpr int OptVersion = 3;

[[noreturn]] void RaiseNoBlipStore() {
    throw Exception(u"BStore can't be null");
}

[[noreturn]] void RaiseBadBody(const char *what) {
    throw Exception(u"Assertion failed: the rebuilt property table " + std::u16string(what, what + std::strlen(what)) +
                    u" (TEscherOPTRecord)");
}

// Bytes a value takes beyond its 6-byte entry; numbers and blips fit into the entry itself.
std::int64_t ComplexLength(const TEscherSubRecordValue &v) {
    return v.Kind() == evkComplexData ? static_cast<std::int64_t>(v.AsComplexBytes().size()) : 0;
}

void Put16(TBytes &b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(TBytes &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

// For these ids the operand does not give the length of the data; ComplexPropertyLength works it
// out from the header of the array.
bool IsArrayProperty(int id) {
    switch (id) {
    case 0x0145:
    case 0x0146:
    case 0x0151:
    case 0x0152:
    case 0x0155:
    case 0x0156:
    case 0x0157:
    case 0x0197:
    case 0x01CF:
    case 0x0383:
    case 0x03A0:
    case 0x0504:
    case 0x0508:
    case 0x054F:
    case 0x058F:
    case 0x05CF:
    case 0x060F:
        return true;
    default:
        return false;
    }
}

// An array starts with a 6-byte header holding the element count and, at offset 4, the element
// size. A count of 3 and a size of 8 give 3 * 8 + 6 = 30 bytes. A negative size is divided by -4,
// so -16 means 4 bytes and gives 18 in total. An operand of 0 means no data, even for an array.
std::int64_t ComplexPropertyLength(int id, const TBytes &body, std::size_t operandPos, std::size_t complexPos) {
    const std::uint32_t operand = ReadUInt32LE(body, operandPos);
    if (!IsArrayProperty(id) || operand == 0)
        return operand;
    // The header has to lie within the body before its count and size can be read.
    if (complexPos + 6 > body.size())
        RaiseXlsAdapterError(20);
    const std::int64_t count = ReadUInt16LE(body, complexPos);
    std::int64_t size = static_cast<std::int16_t>(ReadUInt16LE(body, complexPos + 4));
    if (size < 0)
        size = -size / 4;
    return size * count + 6;
}

// Rounding down keeps the fraction positive, as the low 16 bits are unsigned: -0.25 becomes -1
// plus 0.75, stored as 0xFFFFC000. FromFixed adds the two parts again and returns -0.25.
std::int32_t ToFixed(double x) {
    const double whole = std::floor(x);
    const auto fraction = static_cast<std::int64_t>((x - whole) * 65536) & 0xFFFF;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(whole) * 65536 + fraction));
}

double FromFixed(std::uint32_t op) {
    return (op & 0xFFFF) / 65536.0 + static_cast<std::int16_t>(op >> 16);
}

TEscherOPTRecord::TEscherOPTRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                   TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherDataRecord(header, groupCache, dwgCache, parent) {
    if (auto *c = dynamic_cast<TEscherSpContainerRecord *>(parent))
        c->Opt = this;
    // The properties are still empty here, so ReadBody registers again once they have been parsed.
    RegisterNames();
}

// BlipProperties and the registered id and name are not taken over. The copied values still point
// to the same store entries, but the copy has added no reference to them and, with an empty
// BlipProperties, releases none when it is destroyed.
TEscherOPTRecord::TEscherOPTRecord(const TEscherOPTRecord &other)
    : TEscherDataRecord(other), SortKey(other.SortKey), PictureDefaults(other.PictureDefaults), Title(other.Title),
      BlipCompression(other.BlipCompression), BlipPhotoLayer(other.BlipPhotoLayer),
      BlipExtensionXml(other.BlipExtensionXml), KeptText(other.KeptText), Ordinal(other.Ordinal),
      StopAlphas(other.StopAlphas),
      Fill(other.Fill ? other.Fill->Copy() : nullptr), Line(other.Line ? other.Line->Copy() : nullptr),
      ActiveXParts(other.ActiveXParts), FProperties(other.FProperties) {}

TEscherOPTRecord::~TEscherOPTRecord() {
    // While the whole drawing is being destroyed, reference counts, the blip list and the name
    // cache are left untouched.
    if (!DwgCache || !DwgCache->Destroying)
        ReleaseBlips();
    Unhook();
}

void TEscherOPTRecord::Unhook() {
    // The container may point to a different table by now, and that link must survive.
    if (auto *c = dynamic_cast<TEscherSpContainerRecord *>(Parent()); c && c->Opt == this)
        c->Opt = nullptr;
    if (DwgCache && !DwgCache->Destroying) {
        DwgCache->Blips.erase(std::remove(DwgCache->Blips.begin(), DwgCache->Blips.end(), this), DwgCache->Blips.end());
        if (DwgCache->NameCache)
            DwgCache->NameCache->Remove(this);
    }
}

void TEscherOPTRecord::RegisterNames() {
    if (!Maintained(DwgCache) || !DwgCache->NameCache)
        return;
    // Registration can run twice for one table, from the constructor and from ReadBody. Leaving
    // first prevents a second link under the same name, which would make FindByName treat the name
    // as ambiguous.
    DwgCache->NameCache->Remove(this);
    DwgCache->NameCache->AddById(this);
    DwgCache->NameCache->AddByName(this);
}

void TEscherOPTRecord::RegisterCopyNames() {
    if (!Maintained(DwgCache) || !DwgCache->NameCache)
        return;
    // A copy may still name the original's container: its shape id is taken at the next lookup.
    DwgCache->NameCache->AddPending(this);
    DwgCache->NameCache->AddByName(this);
}

void TEscherOPTRecord::NameChanged() {
    if (FParsing || !Maintained(DwgCache) || !DwgCache->NameCache)
        return;
    // The old entry is looked up by the name it was registered with, since ShapeName already gives
    // the new one. RegisteredName is cleared because AddByName returns without setting it when the
    // new name is empty.
    DwgCache->NameCache->RemoveByName(this, RegisteredName);
    RegisteredName.clear();
    DwgCache->NameCache->AddByName(this);
}

// One reference is released per blip property, so a picture used by two properties is released
// twice. FProperties keeps its values, and FindBlip returns null for them afterwards.
void TEscherOPTRecord::ReleaseBlips() {
    for (int id : BlipProperties)
        if (TEscherBSERecord *bse = FindBlip(id))
            bse->ReleaseRef();
    BlipProperties.clear();
}

std::unique_ptr<TEscherOPTRecord> TEscherOPTRecord::CreateEmpty(TEscherDwgGroupCache *groupCache,
                                                                TEscherDwgCache *dwgCache,
                                                                TEscherContainerRecord *parent) {
    TEscherRecordHeader h;
    h.Pre = OptVersion;
    h.Id = EscherOptId;
    return std::make_unique<TEscherOPTRecord>(h, groupCache, dwgCache, parent);
}

// The header must already be set, because ParseProperties takes the number of entries from it.
// Unlike ReadBody, this does not register the names.
void TEscherOPTRecord::LoadFromBody(const TBytes &body) {
    Body = body;
    Size = static_cast<std::int64_t>(body.size());
    LoadedSize = Size;
    ParseProperties();
}

void TEscherOPTRecord::ReadBody(const std::uint8_t *data, int count) {
    TEscherDataRecord::ReadBody(data, count);
    // Parsing waits for the whole body because complex data lies behind the last entry.
    if (IsComplete()) {
        ParseProperties();
        RegisterNames();
    }
}

// Replaces or adds just the value. Callers keep the entry count, the size, BlipProperties and the
// reference counts in step themselves.
void TEscherOPTRecord::Store(int id, TEscherSubRecordValue value) {
    auto it = FProperties.find(id);
    if (it == FProperties.end()) {
        FProperties.emplace(id, std::move(value));
        return;
    }
    it->second = std::move(value);
}

// The upper 12 bits of Pre count the properties, so a table holds at most 4095. Adding one number
// to a table of three turns Pre from 0x0033 into 0x0043 and Size from 18 into 24. The range is
// checked before either field changes.
void TEscherOPTRecord::Grow(int count, std::int64_t bytes) {
    const int instance = Instance() + count;
    if (instance < 0 || instance > 0xFFF)
        throw ERangeError();
    Pre = static_cast<std::uint16_t>((Pre & 0xF) | instance << 4);
    Size += bytes;
    LoadedSize = Size;
}

// The body is a run of 6-byte entries, each a 16-bit word and a 32-bit operand, followed by the
// complex data in the order of the entries. With two entries the data starts at offset 12.
void TEscherOPTRecord::ParseProperties() {
    // From here on FProperties holds the content; Body stays empty until WriteBiff rebuilds it.
    const TBytes body = std::move(Body);
    Body.clear();
    FParsing = true;
    const std::size_t n = static_cast<std::size_t>(Instance());
    std::size_t complex = 6 * n;
    int count = 0;
    std::int64_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = 6 * i;
        if (at + 6 > body.size())
            RaiseXlsAdapterError(20);
        const int word = ReadUInt16LE(body, at);
        const std::uint32_t op = ReadUInt32LE(body, at + 2);
        const int id = word & OptionIdMask;
        if (word & OptionComplexFlag) {
            // The length comes from the file, so it is checked against the end of the body before
            // any bytes are copied.
            const std::int64_t len = ComplexPropertyLength(id, body, at + 2, complex);
            if (len < 0 || complex + static_cast<std::size_t>(len) > body.size())
                RaiseXlsAdapterError(20);
            if (FProperties.count(id))
                throw Exception(u"Duplicated key in uDictionary");
            FProperties.emplace(
                id, TEscherSubRecordValue::Complex(TBytes(body.begin() + complex, body.begin() + complex + len),
                                                   (word & OptionBlipFlag) != 0));
            complex += static_cast<std::size_t>(len);
            ++count;
            length += 6 + len;
            continue;
        }
        // A repeated simple id keeps its last value and counts once.
        auto old = FProperties.find(id);
        if (old != FProperties.end()) {
            // The earlier value may have been complex. Its data no longer counts, while its 6
            // bytes stay counted for the entry that replaces it.
            length -= ComplexLength(old->second);
            if (old->second.Kind() == evkBSE)
                BlipProperties.erase(std::find(BlipProperties.begin(), BlipProperties.end(), id));
        } else {
            ++count;
            length += 6;
        }
        if (word & OptionBlipFlag) {
            PictureDefaults = true;
            // Blip operands are positions counted from 1; 0 marks a picture property without a
            // picture.
            if (op < 1) {
                Store(id, TEscherSubRecordValue::EmptyBlip());
                continue;
            }
            TEscherBStoreRecord *store = DwgGroupCache ? DwgGroupCache->BStore : nullptr;
            if (!store || op > static_cast<std::uint32_t>(store->BlipCount()))
                RaiseIndexOutOfBounds();
            auto *bse = dynamic_cast<TEscherBSERecord *>(store->Children.ItemAt(static_cast<int>(op - 1)));
            if (!bse)
                RaiseXlsAdapterError(20);
            Store(id, TEscherSubRecordValue::Blip(bse));
            BlipProperties.push_back(id);
            // The reference count read with an entry already covers uses in the file, so a
            // reference is added only when more are found: with a stored count of 2, the third use
            // adds one.
            if (++DwgGroupCache->LoadedBlipUses[bse] > bse->BlipReferenceCount())
                bse->AddRef();
            if (BlipProperties.size() == 1)
                RegisterBlipRecord();
        } else {
            Store(id, TEscherSubRecordValue::Number(op));
        }
    }
    // Count and size are set from what was kept, as BuildBody checks against them. Three simple
    // entries of which two share an id leave a count of 2 and a size of 12.
    Pre = static_cast<std::uint16_t>((Pre & 0xF) | count << 4);
    Size = length;
    LoadedSize = Size;
    FParsing = false;
}

// A table is listed once, however many pictures it uses. The flag makes RenumberBlips assign the
// ordinals at the next request.
void TEscherOPTRecord::RegisterBlipRecord() {
    if (DwgCache && std::find(DwgCache->Blips.begin(), DwgCache->Blips.end(), this) == DwgCache->Blips.end()) {
        DwgCache->Blips.push_back(this);
        DwgCache->BlipsChanged = true;
    }
}

void RenumberBlips(TEscherDwgCache &cache) {
    if (!cache.BlipsChanged)
        return;
    for (std::size_t i = 0; i < cache.Blips.size(); ++i)
        cache.Blips[i]->Ordinal = static_cast<std::int64_t>(i) + 1;
    cache.BlipsChanged = false;
}

// The ascending order decides how BuildBody lays out the entries, and RemovePropertyRange relies
// on it to stop early.
std::vector<int> TEscherOPTRecord::SortedPropertyIds() const {
    std::vector<int> ids;
    ids.reserve(FProperties.size());
    for (const auto &p : FProperties)
        ids.push_back(p.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Counts from 1 as the blip operand does; 0 means that there is no store or that the entry is not
// in it.
int TEscherOPTRecord::BlipPosition(const TEscherBSERecord *bse) const {
    TEscherBStoreRecord *store = DwgGroupCache ? DwgGroupCache->BStore : nullptr;
    const int i = store ? store->Children.IndexOf(bse) : -1;
    return i < 0 ? 0 : i + 1;
}

// Writes with two cursors: fixed runs through the entries and complex through the data behind
// them. A number and a 10-byte complex value need a Size of 22, with entries in bytes 0 to 11 and
// data in 12 to 21. Size and the entry count must have been kept up to date through Grow or
// ParseProperties, otherwise this throws.
TBytes TEscherOPTRecord::BuildBody() const {
    TBytes body(static_cast<std::size_t>(Size), 0);
    std::size_t fixed = 0, complex = 6 * FProperties.size();
    for (int id : SortedPropertyIds()) {
        const TEscherSubRecordValue &v = FProperties.at(id);
        if (fixed + 6 > body.size())
            RaiseBadBody("outgrows its length");
        int word = id;
        std::uint32_t op = 0;
        switch (v.Kind()) {
        case evkComplexData: {
            const TBytes &data = v.AsComplexBytes();
            word |= OptionComplexFlag | (v.ComplexIsBlip() ? OptionBlipFlag : 0);
            op = static_cast<std::uint32_t>(data.size());
            if (complex + data.size() > body.size())
                RaiseBadBody("outgrows its length");
            std::copy(data.begin(), data.end(), body.begin() + complex);
            complex += data.size();
            break;
        }
        case evkBSE:
            word |= OptionBlipFlag;
            // The position is looked up at writing time because InsertEntry can put new entries in
            // front of this one.
            op = static_cast<std::uint32_t>(BlipPosition(v.AsBlip()));
            break;
        case evkEmptyBlip:
            word |= OptionBlipFlag;
            break;
        default:
            op = v.AsNumber();
        }
        Put16(body, fixed, word);
        Put32(body, fixed + 2, op);
        fixed += 6;
    }
    // Both cursors have to end exactly where the header says; a difference means that some change
    // skipped Grow.
    if (fixed != 6 * static_cast<std::size_t>(Instance()) || complex != body.size())
        RaiseBadBody("does not match its count and length");
    return body;
}

void TEscherOPTRecord::WriteBiff(IDataStream &stream, TSaveData *, TBreakList &breaks) {
    Body = BuildBody();
    // The destructor empties Body even when writing throws, so the bytes exist only during the
    // write.
    struct TDrop {
        TBytes &Body;
        ~TDrop() { Body.clear(); }
    } drop{Body};
    WriteHeader(stream, breaks);
    breaks.WriteSplit(stream, Body, 0, static_cast<std::int64_t>(Body.size()));
}

int TEscherOPTRecord::CompareWith(const TEscherRecord &other) const {
    if (int c = TEscherRecord::CompareWith(other))
        return c;
    auto *o = dynamic_cast<const TEscherOPTRecord *>(&other);
    // Body is empty between writes, so both sides are rebuilt and compared as the bytes they would
    // be saved as.
    return o ? CompareBodies(BuildBody(), 0, o->BuildBody(), 0) : 0;
}

TEscherRecordPtr TEscherOPTRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherOPTRecord(*this));
}

// The pointer refers to the stored value itself and must not be used after that property has been
// removed.
const TEscherSubRecordValue *TEscherOPTRecord::Find(int id) const {
    auto it = FProperties.find(id);
    return it == FProperties.end() ? nullptr : &it->second;
}

std::int32_t TEscherOPTRecord::GetInt(int id, std::int32_t def) const {
    const TEscherSubRecordValue *v = Find(id);
    return v ? static_cast<std::int32_t>(v->AsNumber()) : def;
}

std::uint32_t TEscherOPTRecord::GetUInt(int id, std::uint32_t def) const {
    const TEscherSubRecordValue *v = Find(id);
    return v ? v->AsNumber() : def;
}

double TEscherOPTRecord::GetFixed(int id, double def) const {
    const TEscherSubRecordValue *v = Find(id);
    return v ? FromFixed(v->AsNumber()) : def;
}

// The upper half of the operand says which flags are set on purpose, the lower half holds their
// values. For mask 0x02, the operand 0x00020000 is an explicit false, while 0x00000002 lacks the
// upper bit and gives the default.
bool TEscherOPTRecord::GetFlag(int id, std::uint32_t mask, std::optional<bool> def) const {
    const std::uint32_t op = GetUInt(id, 0);
    if (op & (mask << 16))
        return (op & mask) == mask;
    return def.value_or(false);
}

bool TEscherOPTRecord::TestBits(int id, std::uint32_t mask) const {
    return (GetUInt(id, 0) & mask) == mask;
}

// The id decides the encoding: one byte per character for 0x00C1, UTF-8 for 0x030C and
// little-endian UTF-16 for the rest. Closing zeros, such as the one SetString appends, are cut
// off. A missing or non-complex value gives an empty text.
std::u16string TEscherOPTRecord::GetString(int id) const {
    const TEscherSubRecordValue *v = Find(id);
    if (!v || v->Kind() != evkComplexData)
        return {};
    const TBytes &b = v->AsComplexBytes();
    std::u16string text;
    if (id == 0x00C1) {
        for (std::uint8_t c : b)
            text.push_back(c);
    } else if (id == 0x030C) {
        text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char *>(b.data()), b.size()));
    } else {
        for (std::size_t i = 0; i + 1 < b.size(); i += 2)
            text.push_back(static_cast<char16_t>(ReadUInt16LE(b, i)));
    }
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    return text;
}

TBytes TEscherOPTRecord::GetComplex(int id) const {
    const TEscherSubRecordValue *v = Find(id);
    return v && v->Kind() == evkComplexData ? v->AsComplexBytes() : TBytes{};
}

std::int64_t TEscherOPTRecord::PropertySize(int id) const {
    const TEscherSubRecordValue *v = Find(id);
    return v ? 6 + ComplexLength(*v) : 0;
}

void TEscherOPTRecord::SetValue(int id, std::uint32_t value) {
    const TEscherSubRecordValue *old = Find(id);
    // A blip or complex value is removed first, so that its reference is released and its data
    // leaves Size. The number then counts as a new property, whereas overwriting a number changes
    // no count.
    if (old && old->Kind() != evkNumber) {
        RemoveProperty(id);
        old = nullptr;
    }
    if (!old)
        Grow(1, 6);
    Store(id, TEscherSubRecordValue::Number(value));
}

// A value equal to the given default is not stored and removes the property instead; without a
// default it is stored in any case. Writing 0x0181 also discards Fill, which a direct call of
// SetValue does not do.
void TEscherOPTRecord::SetInt(int id, std::int32_t value, std::optional<std::int32_t> def) {
    if (id == 0x0181)
        Fill.reset();
    if (def && *def == value)
        RemoveProperty(id);
    else
        SetValue(id, static_cast<std::uint32_t>(value));
}

void TEscherOPTRecord::SetUInt(int id, std::uint32_t value, std::optional<std::uint32_t> def) {
    SetInt(id, static_cast<std::int32_t>(value),
           def ? std::optional<std::int32_t>(static_cast<std::int32_t>(*def)) : std::nullopt);
}

// Value and default are compared after conversion, so 1.000001 counts as the default 1.0: both
// become 65536.
void TEscherOPTRecord::SetFixed(int id, double value, std::optional<double> def) {
    SetInt(id, ToFixed(value), def ? std::optional<std::int32_t>(ToFixed(*def)) : std::nullopt);
}

// The bits outside andFlag are cleared first and orFlag is set afterwards. An absent property
// starts from 0.
void TEscherOPTRecord::SetBits(int id, std::uint32_t orFlag, std::uint32_t andFlag) {
    SetValue(id, (GetUInt(id, 0) & andFlag) | orFlag);
}

// A flag whose upper bit is missing counts as on, and nothing is written if the state already
// matches. For bit 4 and an operand of 0, true changes nothing, while false stores 0x00100000.
void TEscherOPTRecord::SetFlagBit(bool value, int id, int bit) {
    const std::uint32_t op = GetUInt(id, 0), mask = 1u << bit, use = 1u << (bit + 16);
    const bool effective = !(op & use) || (op & mask);
    if (value && !effective)
        SetValue(id, op | mask | use);
    else if (!value && effective)
        SetValue(id, (op & ~mask) | use);
}

// Writes the encoding that GetString expects for the id, with a closing zero. In UTF-16, "AB"
// becomes the six bytes 41 00 42 00 00 00.
void TEscherOPTRecord::SetString(int id, const std::u16string &text) {
    if (text.empty()) {
        RemoveProperty(id);
        return;
    }
    TBytes b;
    if (id == 0x00C1) {
        for (char16_t c : text)
            b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(0);
    } else if (id == 0x030C) {
        const std::string u = Utf16ToUtf8(text);
        b.assign(u.begin(), u.end());
        b.push_back(0);
    } else {
        for (char16_t c : text) {
            b.push_back(static_cast<std::uint8_t>(c));
            b.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        b.insert(b.end(), {0, 0});
    }
    SetComplex(id, &b);
    // Comes after the new bytes are stored, because the name cache reads the name back from the
    // table.
    if (id == ShapeNameOption)
        NameChanged();
}

// A null pointer removes the property, while an empty array stores an entry without data. The blip
// flag of an earlier complex value is kept, and a new one starts with it set. The bytes must not
// be the stored value itself, which is freed before they are copied.
void TEscherOPTRecord::SetComplex(int id, const TBytes *bytes) {
    bool blipFlag = true;
    if (const TEscherSubRecordValue *old = Find(id)) {
        if (old->Kind() == evkComplexData)
            blipFlag = old->ComplexIsBlip();
        RemoveProperty(id);
    }
    if (!bytes)
        return;
    Grow(1, 6 + static_cast<std::int64_t>(bytes->size()));
    FProperties.emplace(id, TEscherSubRecordValue::Complex(*bytes, blipFlag));
}

void TEscherOPTRecord::RemoveProperty(int id) {
    auto it = FProperties.find(id);
    if (it == FProperties.end())
        return;
    if (it->second.Kind() == evkBSE) {
        BlipProperties.erase(std::remove(BlipProperties.begin(), BlipProperties.end(), id), BlipProperties.end());
        // Gives back the reference that the property held on its store entry.
        it->second.AsBlip()->ReleaseRef();
    }
    // The length is taken before the value is erased, and the name is refreshed after it, so that
    // the table no longer reports the old one.
    Grow(-1, -(6 + ComplexLength(it->second)));
    FProperties.erase(it);
    if (id == ShapeNameOption)
        NameChanged();
}

void TEscherOPTRecord::RemovePropertyRange(int first, int last) {
    // Works on a copy of the ids because RemoveProperty changes the map. The walk runs from the
    // highest id down and ends below first.
    const std::vector<int> ids = SortedPropertyIds();
    for (auto it = ids.rbegin(); it != ids.rend() && *it >= first; ++it)
        if (*it <= last)
            RemoveProperty(*it);
}

std::u16string TEscherOPTRecord::AltText() const {
    std::u16string text = GetString(0x0381);
    return text.empty() ? GetString(0x0105) : text;
}

TCropRect TEscherOPTRecord::GetCropping() const {
    return {GetInt(0x0100, 0), GetInt(0x0101, 0), GetInt(0x0102, 0), GetInt(0x0103, 0)};
}

void TEscherOPTRecord::SetCropping(const TCropRect &c) {
    // No cropping at all is stored as four absent properties. As soon as one side differs from 0,
    // all four are written, zeros included.
    if (c == TCropRect{}) {
        RemovePropertyRange(0x0100, 0x0103);
        return;
    }
    SetInt(0x0100, c.Top, std::nullopt);
    SetInt(0x0101, c.Bottom, std::nullopt);
    SetInt(0x0102, c.Left, std::nullopt);
    SetInt(0x0103, c.Right, std::nullopt);
}

// 0xFFFFFFFF, the option's default, is no colour.
std::int64_t TEscherOPTRecord::TransparentColor() const {
    // The wider result type keeps -1 apart from every 32-bit colour value.
    const std::uint32_t colour = GetUInt(0x0107, 0xFFFFFFFFu);
    return colour == 0xFFFFFFFFu ? std::int64_t{-1} : std::int64_t{colour};
}

// Switching off clears both the flag and its upper bit, so the property returns to unset rather
// than to an explicit no. SetBiLevel does the same with its own bit.
void TEscherOPTRecord::SetGrayscale(bool on) {
    SetBits(0x013F, on ? 0x00040004 : 0, on ? 0xFFFFFFFF : ~0x00040004u);
}

void TEscherOPTRecord::SetBiLevel(bool on) {
    SetBits(0x013F, on ? 0x00020002 : 0, on ? 0xFFFFFFFF : ~0x00020002u);
}

// Off keeps the upper bit set with the value clear, which GetFlag reads as an explicit false
// instead of falling back to the default. SetPreferRelativeResize follows the same pattern.
void TEscherOPTRecord::SetLockAspectRatio(bool on) {
    if (on)
        SetBits(0x007F, 0x00800080, 0xFFFFFFFF);
    else
        SetBits(0x007F, 0x00800000, ~0x00800080u);
}

void TEscherOPTRecord::SetPreferRelativeResize(bool on) {
    if (on)
        SetBits(0x033F, 0x00100010, 0xFFFFFFFF);
    else
        SetBits(0x033F, 0x00100000, ~0x00100010u);
}

// The bit means hidden, so the sense is reversed: showing the shape clears it and hiding sets it
// together with its upper bit.
void TEscherOPTRecord::SetVisible(bool on) {
    if (on)
        SetBits(0x03BF, 0, ~0x00000002u);
    else
        SetBits(0x03BF, 0x00020002, 0xFFFFFFFF);
}

// Takes ownership of the entry. If the store already has a matching one, that one is returned and
// the new entry is destroyed. No reference is added here; that is left to the caller.
TEscherBSERecord *TEscherOPTRecord::InsertEntry(std::unique_ptr<TEscherBSERecord> entry) {
    TEscherBStoreRecord *store = DwgGroupCache ? DwgGroupCache->BStore : nullptr;
    if (!store)
        RaiseNoBlipStore();
    const int at = store->Children.FindBlip(*entry);
    if (at >= 0)
        return static_cast<TEscherBSERecord *>(store->Children.ItemAt(at));
    TEscherBSERecord *raw = entry.get();
    entry->SetParent(store);
    // A negative search result encodes the place for insertion: -3 means position 2.
    store->Children.Insert(-at - 1, std::move(entry));
    // The store's header carries its number of entries in the upper 12 bits and has to follow each
    // insertion.
    store->Pre = static_cast<std::uint16_t>((store->Pre & 0xF) | store->BlipCount() << 4);
    return raw;
}

// Returns the position counted from 0, unlike BlipPosition, and adds one reference that the
// caller's property then owns.
int TEscherOPTRecord::StoreBlip(const TBytes &image, int imageType) {
    if (!DwgGroupCache || !DwgGroupCache->BStore)
        RaiseNoBlipStore();
    TEscherBSERecord *bse = InsertEntry(MakeBlipStoreEntry(image, imageType, DwgGroupCache));
    bse->AddRef();
    return BlipPosition(bse) - 1;
}

void TEscherOPTRecord::SetBlipProperty(int id, const TBytes &image, int imageType) {
    // Releases the old picture and takes the property out of the count, so that Grow below can add
    // it as new.
    RemoveProperty(id);
    const int at = StoreBlip(image, imageType);
    auto *bse = static_cast<TEscherBSERecord *>(DwgGroupCache->BStore->Children.ItemAt(at));
    BlipProperties.push_back(id);
    Grow(1, 6);
    Store(id, TEscherSubRecordValue::Blip(bse));
    if (BlipProperties.size() == 1)
        RegisterBlipRecord();
}

// Works only on a table that already has a picture. The photo layer and the extension XML are
// dropped together with the old image.
void TEscherOPTRecord::SetImageData(const TBytes &image, int imageType) {
    if (BlipProperties.empty())
        RaiseXlsAdapterError(25);
    if (!DwgGroupCache || !DwgGroupCache->BStore)
        RaiseNoBlipStore();
    ReplaceBlip(InsertEntry(MakeBlipStoreEntry(image, imageType, DwgGroupCache)));
    BlipPhotoLayer.reset();
    BlipExtensionXml.clear();
}

// Every blip property of the table is pointed to the entry, each with its own reference. A
// property that already uses it is skipped, so its count stays the same.
void TEscherOPTRecord::ReplaceBlip(TEscherBSERecord *entry) {
    if (BlipProperties.empty())
        RaiseXlsAdapterError(25);
    for (int id : BlipProperties) {
        TEscherBSERecord *old = FindBlip(id);
        if (old == entry)
            continue;
        // The new entry gains its reference before the old one loses its own.
        entry->AddRef();
        Store(id, TEscherSubRecordValue::Blip(entry));
        if (old)
            old->ReleaseRef();
    }
}

bool TEscherOPTRecord::HasPictureBlip() const {
    return std::find(BlipProperties.begin(), BlipProperties.end(), 0x0104) != BlipProperties.end();
}

// An id counts as a blip only while it is listed in BlipProperties, so a table made by the copy
// constructor finds none even though its values point to entries.
TEscherBSERecord *TEscherOPTRecord::FindBlip(int id) const {
    if (std::find(BlipProperties.begin(), BlipProperties.end(), id) == BlipProperties.end())
        return nullptr;
    const TEscherSubRecordValue *v = Find(id);
    return v && v->Kind() == evkBSE ? v->AsBlip() : nullptr;
}

// Counts from 1; -1 means that the property has no blip, 0 that its entry is not in the store.
int TEscherOPTRecord::BlipIndex(int id) const {
    const TEscherBSERecord *bse = FindBlip(id);
    return bse ? BlipPosition(bse) : -1;
}

int TEscherOPTRecord::BlipType(int id) const {
    const TEscherBSERecord *bse = FindBlip(id);
    return bse ? bse->ImageType() : xitUnknown;
}

// Without a blip, nothing is written and imageType keeps the caller's value.
void TEscherOPTRecord::SaveImage(TStream &stream, int &imageType, int id) const {
    if (const TEscherBSERecord *bse = FindBlip(id))
        bse->SavePicture(&stream, imageType);
}

namespace {

// Colour properties whose palette entries are read against the workbook they were drawn in.
bool IsPaletteColorProperty(int id) {
    return id == 0x0181 || id == 0x0183 || id == 0x01C0 || id == 0x01C2 || id == 0x0201 || id == 0x0287;
}

// The index counts from 1; an index outside the palette, or no workbook, gives 0.
std::uint32_t PaletteRgb(const IFormatsWorkbook *workbook, int index) {
    if (!workbook || index < 1 || index > workbook->PaletteSize())
        return 0;
    return workbook->PaletteColor(index) & 0xFFFFFF;
}

// 0xAARRGGBB of the model to the operand's red-low order.
std::uint32_t RgbToOperand(std::uint32_t rgb) {
    // Swaps red and blue: 0x112233 becomes 0x332211.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

} // namespace

// Refills the properties of the base copy one by one, so that colours and pictures fit the target
// workbook. A replaced value is again a number or a blip of 6 bytes, so the count and size of the
// original remain right.
TEscherRecordPtr TEscherOPTRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                                TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr base = TEscherDataRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *copy = static_cast<TEscherOPTRecord *>(base.get());
    copy->RegisteredId = -1;
    copy->RegisteredName.clear();
    copy->FProperties.clear();
    copy->BlipProperties.clear();
    const IFormatsWorkbook *from = DwgCache ? DwgCache->Workbook : nullptr;
    const IFormatsWorkbook *to = dwgCache ? dwgCache->Workbook : nullptr;
    // Palette colours need attention only between two different workbooks.
    const bool crosses = from && to && from != to;
    for (const auto &[id, value] : FProperties) {
        TEscherSubRecordValue v = value;
        if (crosses && v.Kind() == evkNumber && IsPaletteColorProperty(id)) {
            const std::uint32_t op = v.AsNumber(), flags = op >> 24;
            if (flags < 0xF0 && (flags & 0x08)) {
                // The palette starts at operand 8: 0x0800000A gives index 2, which is entry 3 for
                // PaletteRgb.
                const int index = static_cast<int>(op & 0xFFFF) - 8;
                const std::uint32_t source = PaletteRgb(from, index + 1);
                // The palette reference is kept where both workbooks show the same colour. Where
                // they differ, the source colour is written out directly, so the copy looks like
                // the original.
                if (source != PaletteRgb(to, index + 1))
                    v = TEscherSubRecordValue::Number(RgbToOperand(source) | 0x01000000);
            }
        }
        copy->FProperties.emplace(id, v);
    }
    const bool otherStore = groupCache != DwgGroupCache;
    // Raised before any reference is added to a store entry.
    if (!BlipProperties.empty() && otherStore && (!groupCache || !groupCache->BStore))
        RaiseNoBlipStore();
    for (int id : BlipProperties) {
        TEscherBSERecord *bse = FindBlip(id);
        if (!bse)
            continue;
        if (otherStore) {
            // A different store needs an entry of its own. InsertEntry returns a matching one if
            // the target already has it, so copying the same picture again does not store it
            // twice.
            TEscherRecordPtr entry = bse->CopyForSheet(0, 0, nullptr, groupCache, nullptr);
            bse =
                copy->InsertEntry(std::unique_ptr<TEscherBSERecord>(static_cast<TEscherBSERecord *>(entry.release())));
            copy->FProperties.insert_or_assign(id, TEscherSubRecordValue::Blip(bse));
        }
        copy->BlipProperties.push_back(id);
        // With a shared store the copied value already points to the right entry, and just the
        // reference is missing.
        bse->AddRef();
    }
    if (!copy->BlipProperties.empty())
        copy->RegisterBlipRecord();
    // Comes last because the name is read from the properties filled in above.
    copy->RegisterCopyNames();
    return base;
}

} // namespace sheet
