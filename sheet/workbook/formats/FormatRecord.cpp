// FORMAT records, the built-in format tables and the format list.
#include "sheet/workbook/formats/FormatRecord.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/values/Trace.h"
#include "sheet/workbook/formats/RegionalFormats.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Turns number-format ids into format strings and back, and writes the stored formats to BIFF and
// pocket streams. Constant tables and the regional settings give the built-in strings, but the
// list looks in its own records first, so a stored record hides a built-in of the same id. Records
// sit in a map ordered by id, beside a map from text to id that AddFormat keeps in step and
// FormatIndexOf searches before it makes a new id. The id order matters on output, because
// PocketFormatId counts a format's position in it.
struct TFormatEntry {
    int Id;
    const char16_t *Text;
};

constexpr TFormatEntry BiffBuiltins[] = {
    {1, u"0"},
    {2, u"0.00"},
    {3, u"#,##0"},
    {4, u"#,##0.00"},
    {9, u"0%"},
    {10, u"0.00%"},
    {11, u"0.00E+00"},
    {12, u"# ?/?"},
    {13, u"# ?" u"?/??"},
    {15, u"d-mmm-yy"},
    {16, u"d-mmm"},
    {17, u"mmm-yy"},
    {18, u"h:mm AM/PM"},
    {19, u"h:mm:ss AM/PM"},
    {20, u"h:mm"},
    {21, u"h:mm:ss"},
    {37, u"#,##0 _$;-#,##0 _$"},
    {38, u"#,##0 _$;[Red]-#,##0 _$"},
    {39, u"#,##0.00 _$;-#,##0.00 _$"},
    {40, u"#,##0.00 _$;[Red]-#,##0.00 _$"},
    {45, u"mm:ss"},
    {46, u"[h]:mm:ss"},
    {47, u"mm:ss.0"},
    {48, u"##0.0E+0"},
    {49, u"@"},
};

// Ids 19 and 27 are regional and filled in when asked for.
constexpr const char16_t *DxfBuiltins[32] = {
    u"", u"0", u"0.00", u"#,##0", u"#,##0.00", u"#,##0_);\\(#,##0\\)", u"#,##0_);[Red]\\(#,##0\\)",
    u"#,##0.00_);\\(#,##0.00\\)", u"#,##0.00_);[Red]\\(#,##0.00\\)", u"$#,##0_);\\($#,##0\\)",
    u"$#,##0_);[Red]\\($#,##0\\)", u"$#,##0.00_);\\($#,##0.00\\)", u"$#,##0.00_);[Red]\\$(#,##0.00\\)", u"0%",
    u"0.00%", u"0.00E+00", u"##0.0E+0", u"# ?/?", u"# ?" u"?/??", nullptr, u"d-mmm-yy", u"d-mmm", u"mmm-yy",
    u"h:mm AM/PM", u"h:mm:ss AM/PM", u"h:mm", u"h:mm:ss", nullptr, u"mm:ss", u"mm:ss.0", u"@", u"[h]:mm:ss"};

// Numbered independently of the BIFF table: "0.00" is id 1 here and id 2 there, so an id must not
// be passed from one table to the other.
constexpr TFormatEntry PocketBuiltins[] = {
    {1, u"0.00"},
    {2, u"0.00_);(0.00)"},
    {3, u"#,##0.00"},
    {4, u"#,##0.00_);(#,##0.00)"},
    {5, u"#,##0"},
    {6, u"#,##0_);(#,##0)"},
    {7, u"0"},
    {8, u"0);(0)"},
    {9, u"$#,##0.00"},
    {10, u"$#,##0.00_);($#,##0.00)"},
    {11, u"$#,##0"},
    {12, u"$#,##0_);($#,##0)"},
    {13, u"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)"},
    {14, u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
    {15, u"_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"},
    {16, u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {17, u"m/d"},
    {18, u"m/d/yy"},
    {19, u"mm/dd/yy"},
    {20, u"d-mmm"},
    {21, u"d-mmm-yy"},
    {22, u"dd-mmm-yy"},
    {23, u"mmm-yy"},
    {24, u"mmmm-yy"},
    {25, u"mmmm d\\, yyyy"},
    {26, u"m/d/yy h:mm AM/PM"},
    {27, u"m/d/yy h:mm"},
    {28, u"h:mm AM/PM"},
    {29, u"h:mm"},
    {30, u"h:mm:ss AM/PM"},
    {31, u"h:mm:ss"},
    {32, u"0.00%"},
    {33, u"0%"},
    {34, u"?/?"},
    {35, u"# ?" u"?/??"},
    {36, u"# ??" u"?/???"},
    {37, u"0.00E+00"},
    {38, u"0.E+00"},
    {39, u"@"},
    {40, u"mm:ss.0"},
    {41, u"[hh]:mm:ss"},
    {50, u"yyyy/m/d"},
    {51, u"yyyy/m/d h:mm AM/PM"},
    {52, u"yy-mm-dd"},
    {53, u"d\\.m"},
    {54, u"d\\.m\\.yy"},
    {58, u"d\\. mmm"},
    {59, u"d\\. mmm yy"},
    {60, u"mmmm yy"},
    {61, u"d\\. mmmm yyyy"},
    {62, u"d\\.m\\.yy h:mm AM/PM"},
    {63, u"d\\.m\\.yy h:mm"},
    {64, u"dd mm yy"},
    {65, u"d/m"},
    {66, u"d/m/yy"},
    {67, u"dd/mm/yy"},
    {68, u"d mmmm yyyy"},
    {69, u"d/m/yy h:mm AM/PM"},
    {70, u"d/m/yy h:mm"},
    {71, u"d \\d\\e mmmm \\d\\e yyyy"},
    {155, u"mmmm"},
    {156, u"m/d/yyyy"},
    {157, u"m/d/yyyy h:mm AM/PM"},
};

// An id that the table lacks gives an empty string, not an error.
template <std::size_t N> std::u16string Lookup(const TFormatEntry (&table)[N], int id) {
    for (const auto &e : table)
        if (e.Id == id)
            return e.Text;
    return {};
}

// BodySize and WriteBiff both encode through here, so the size announced and the bytes written
// agree.
TExcelString FormatText(const std::u16string &text) {
    TExcelString s;
    s.Init(text, 2);
    return s;
}

// Ids above the limit can be loaded and stored; they raise only here, when the record is written.
void CheckWrittenId(int id) {
    if (id < 0 || id > MaxFormatIdWritten)
        RaiseXlsAdapterError(82);
}

} // namespace

std::u16string BuiltinFormatString(int id) {
    if (id == 14)
        return RegionalShortDateFormat();
    if (id == 22)
        return RegionalDateTimeFormat();
    return Lookup(BiffBuiltins, id);
}

// Differential formats have their own numbering: "0%" is id 13 here but 9 in BIFF. The range check
// keeps the array access within its 32 entries.
std::u16string DxfBuiltinFormatString(int id) {
    if (id < 0 || id > 31)
        return {};
    // Ids 19 and 27 must return before the table is read, since their entries are null and a
    // string cannot be built from a null pointer.
    if (id == 19)
        return RegionalShortDateFormat();
    if (id == 27)
        return RegionalDateTimeFormat();
    return DxfBuiltins[id];
}

std::u16string PocketBuiltinFormatString(int id) {
    return Lookup(PocketBuiltins, id);
}

// The id is read as 16 bits without a sign, so it lies in 0 to 65535 and needs no negative check.
// The length limit of Create is not applied to loaded text.
std::unique_ptr<TFormatRecord> TFormatRecord::CreateFromBiff8(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 2, u"FORMAT");
    auto r = std::make_unique<TFormatRecord>();
    r->FormatId = ReadUInt16LE(body, 0);
    TExcelString::ReadFrom(body, 2, 2, u"FORMAT", r->FormatString);
    return r;
}

std::unique_ptr<TFormatRecord> TFormatRecord::Create(const std::u16string &text, const std::u16string &location,
                                                     bool recovering, int id) {
    // 255 characters is the longest text taken without complaint. While recovering, the notice is
    // built only if someone listens, and the record is made with the full text either way.
    if (text.size() >= 256) {
        if (!recovering)
            RaiseXlsAdapterError(81, {text});
        if (TZoduVerTrace::HasListeners())
            TZoduVerTrace::Write(
                std::make_unique<TRecoveryInvalidFormat>(FormatXlsAdapterMessage(93), location, text));
    }
    if (id < 0)
        RaiseXlsAdapterError(82);
    auto r = std::make_unique<TFormatRecord>();
    r->FormatId = id;
    r->FormatString = text;
    return r;
}

// Goes through Create with recovery off, so an overlong text kept during recovery raises error 81
// here. ShallowCopy copies the fields without that check.
std::unique_ptr<TBaseRecord> TFormatRecord::CopyForSheet(const TSheetInfo *) const {
    return Create(FormatString, {}, false, FormatId);
}

std::unique_ptr<TBaseRecord> TFormatRecord::ShallowCopy() const {
    return std::make_unique<TFormatRecord>(*this);
}

std::int64_t TFormatRecord::BodySize() const {
    return 2 + FormatText(FormatString).TotalSize();
}

// The id is checked before the header goes out, so a refused id leaves nothing of this record in
// the stream.
void TFormatRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    CheckWrittenId(FormatId);
    const TBytes text = FormatText(FormatString).ToBytes();
    stream.WriteRecordHeader(FormatRecordId, static_cast<std::uint16_t>(2 + text.size()));
    stream.WriteUInt16(static_cast<std::uint16_t>(FormatId));
    stream.WriteBytes(text, static_cast<int>(text.size()));
}

// The id is checked but not written: the record is a marker byte and the text, so only its place
// among the records tells it apart.
void TFormatRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    CheckWrittenId(FormatId);
    stream.WriteByte(0x1E);
    stream.WriteShortString(FormatString);
}

bool TFormatRecord::IsSameFormat(const TBaseRecord *other) const {
    auto *o = dynamic_cast<const TFormatRecord *>(other);
    return o && o->FormatString == FormatString && o->FormatId == FormatId;
}

// Hashes the same two fields that IsSameFormat compares, so equal records get equal hashes. A
// field added to one must be added to the other.
int TFormatRecord::FormatHash() const {
    return HashIntegers({FormatId, StrHash(FormatString)});
}

std::u16string TFormatRecordList::FormatString(int id) const {
    if (auto it = FRecords.find(id); it != FRecords.end())
        return it->second->FormatString;
    return id >= 0 && id <= 49 ? BuiltinFormatString(id) : std::u16string();
}

std::u16string TFormatRecordList::PocketFormatString(int id) const {
    if (auto it = FRecords.find(id); it != FRecords.end())
        return it->second->FormatString;
    return PocketBuiltinFormatString(id);
}

// Looks in the stored texts, then the built-ins, and adds a record only when both fail. The call
// can therefore change the list.
int TFormatRecordList::FormatIndexOf(const std::u16string &text) {
    if (auto it = FByString.find(text); it != FByString.end())
        return it->second;
    if (!FBuiltinByString) {
        FBuiltinByString = std::make_unique<std::unordered_map<std::u16string, int>>();
        // Counting down lets the lowest id overwrite the others when several ids share a string,
        // as the ids missing from the table do.
        for (int n = 49; n >= 0; --n)
            (*FBuiltinByString)[BuiltinFormatString(n)] = n;
    }
    if (auto it = FBuiltinByString->find(text); it != FBuiltinByString->end())
        return it->second;
    // New ids start at 164 and go past the highest stored one: an empty list gives 164, a list
    // whose highest id is 170 gives 171. Gaps are not reused.
    const int id = std::max(FirstCustomFormatId, Count());
    AddFormat(TFormatRecord::Create(text, {}, false, id));
    return id;
}

void TFormatRecordList::AddFormat(std::unique_ptr<TFormatRecord> record) {
    const int id = record->FormatId;
    if (id < 0)
        RaiseXlsAdapterError(82);
    // Must run before FRecords[id] below, which creates the entry and would make the map look
    // non-empty for the first record.
    FFirstCustomId = FRecords.empty() ? id : std::min(FFirstCustomId, id);
    std::unique_ptr<TFormatRecord> &entry = FRecords[id];
    // A replaced record gives up its text, but only if the text still points to this id; another
    // id may have taken the same text since.
    if (entry) {
        auto it = FByString.find(entry->FormatString);
        if (it != FByString.end() && it->second == id)
            FByString.erase(it);
    }
    FByString[record->FormatString] = id;
    entry = std::move(record);
}

// Ids in a gap between stored ones pass the range check and give null, so callers must test the
// result.
TFormatRecord *TFormatRecordList::RecordAt(int id) const {
    if (id < 0 || id >= Count())
        RaiseIndexOutOfBounds();
    auto it = FRecords.find(id);
    return it == FRecords.end() ? nullptr : it->second.get();
}

int TFormatRecordList::PocketFormatId(const std::u16string &text) const {
    for (const auto &e : PocketBuiltins)
        if (text == e.Text)
            return e.Id;
    if (text.empty())
        return 0;
    auto it = FByString.find(text);
    if (it == FByString.end())
        return 0;
    // A stored format is numbered by its rank in id order, the order WritePocket uses. With ids
    // 164, 170 and 171 stored, the text of 170 has one record before it and gives 233 + 1 = 234.
    const auto first = FRecords.lower_bound(FFirstCustomId);
    return 233 + static_cast<int>(std::distance(first, FRecords.lower_bound(it->second)));
}

void TFormatRecordList::WriteBiff(IDataStream &stream, TSaveData *saveData) {
    for (auto &entry : FRecords)
        entry.second->WriteBiff(stream, saveData, 0);
}

void TFormatRecordList::WritePocket(TPxlStream &stream, TPxlSaveData *saveData) {
    for (auto &entry : FRecords)
        entry.second->WritePocket(stream, 0, saveData);
}

// Sums in 64 bits so that the total can be tested before it is narrowed.
std::int32_t TFormatRecordList::TotalSize() const {
    std::int64_t total = 0;
    for (const auto &entry : FRecords)
        total += entry.second->FullSize();
    if (total > INT32_MAX)
        throw EIntOverflow();
    return static_cast<std::int32_t>(total);
}

} // namespace sheet
