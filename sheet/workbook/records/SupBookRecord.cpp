/*
 * Builds, reads and edits SUPBOOK records, whose body is a sheet count word followed by either a
 * two-byte marker (this workbook or add-ins) or an encoded path and sheet names. Strings have no
 * index: they are read in order from the path on, through the CONTINUE chain. Edits change the
 * stored bytes themselves, so the sheet count and the names behind it must be kept in step.
 * Writing puts out the record with its chain, then the external names, then the cached sheet data
 * if there is any, and the two size methods add up those same parts.
 */
#include "sheet/workbook/records/SupBookRecord.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/Trace.h"
#include "sheet/workbook/records/BoundSheets.h"
#include "sheet/workbook/records/ExcelStringChain.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr std::uint16_t LocalMarker = 0x0401, AddInMarker = 0x3A01;
constexpr std::size_t MaxBody = MaxRecordBody;
constexpr int ContinueRecordId = 0x003C;
constexpr char16_t EncodedStart = 1, RootChar = 2, SeparatorChar = 3, ParentChar = 4;
const std::u16string RefError = u"#REF!";

TBytes Word(int value) { return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}; }

TBytes StringBytes(const std::u16string &text) {
    TExcelString s;
    s.Init(text, 2);
    return s.ToBytes();
}

// Reads the strings of a SUPBOOK one after the other, across its CONTINUE records.
class TSupBookStrings {
public:
    // Offset 2 is just past the sheet count, so the first Next gives the path and the later ones
    // the sheet names.
    explicit TSupBookStrings(const TxBaseRecord &record) : FPosition{&record, 2} {}
    std::u16string Next() {
        TExcelString s;
        ReadFromRecord(s, 2, FPosition, false);
        return s.Text;
    }

private:
    TRecordPosition FPosition;
};

} // namespace

// Turns a path into the stored form with control characters for its parts: "C:\a\b.xls" becomes 1,
// 1, "C", "a", 3, "b.xls", and a bare "b.xls" becomes 1, "b.xls". The text #REF! is kept as it is,
// and a blank path gives an empty string without the leading 1.
std::u16string EncodeBookPath(std::u16string_view path) {
    if (path == RefError)
        return std::u16string(path);
    if (StrTrim(path).empty())
        return u"";
    const std::size_t cut = path.find_last_of(u"\\/");
    std::u16string directory = cut == std::u16string_view::npos ? u"" : std::u16string(path.substr(0, cut + 1));
    const std::u16string file(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
    for (char16_t &c : directory)
        if (c == u'/')
            c = u'\\';
    std::u16string result(1, EncodedStart);
    if (StrTrim(directory).empty())
        return result + file;
    std::u16string rest = directory + file;
    // Must be tested before the single backslash, which would match these paths too.
    // "\\srv\x\b.xls" becomes 1, 1, "@srv", 3, "x", 3, "b.xls".
    if (rest.starts_with(u"\\\\")) {
        result += EncodedStart;
        result += u'@';
        rest.erase(0, 2);
    } else if (rest.size() >= 2 && rest[1] == u':') {
        result += EncodedStart;
        result += rest[0];
        rest.erase(0, rest.size() >= 3 && rest[2] == u'\\' ? 3 : 2);
    } else if (rest.starts_with(u'\\')) {
        result += RootChar;
        rest.erase(0, 1);
    }
    // Parent steps go first: once the backslashes have become separators, "..\" could no longer be
    // found.
    rest = StrReplaceAll(rest, u"..\\", std::u16string(1, ParentChar));
    rest = StrReplaceAll(rest, u"\\", std::u16string(1, SeparatorChar));
    return result + rest;
}

// Takes the text behind the leading EncodedStart, which the callers cut off. An EncodedStart met
// here therefore introduces a drive or share: 1, "Ca", 3, "b.xls" gives "C:\a\b.xls". Other
// characters below 32 are dropped.
std::u16string DecodeBookPath(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == EncodedStart && i + 1 < text.size()) {
            ++i;
            if (text[i] == u'@')
                out += u"\\\\";
            else
                out += std::u16string(1, text[i]) + u":\\";
        } else if (c == RootChar || c == SeparatorChar) {
            out += u'\\';
        } else if (c == ParentChar) {
            out += u"..\\";
        } else if (c >= 32) {
            out += c;
        }
    }
    return out;
}

// A copy starts without the cached external cells: they are read again from the link's part.
TSupBookRecord::TSupBookRecord(const TSupBookRecord &other)
    : TxBaseRecord(other), FFutureStorage(TFutureStorage::CopyOrNil(other.FFutureStorage.get())) {
    ExternNames.CopyRecordsFrom(&other.ExternNames, nullptr);
}

void TSupBookRecord::KeepFutureRecord(std::unique_ptr<TFutureStorageRecord> record) {
    TFutureStorage::AppendRecord(FFutureStorage, std::move(record));
}

// The body is exactly 4 bytes, as IsLocal requires; 3 sheets give 03 00 01 04.
std::unique_ptr<TSupBookRecord> TSupBookRecord::CreateLocal(int sheetCount) {
    TBytes body = Word(sheetCount);
    body.insert(body.end(), {LocalMarker & 0xFF, LocalMarker >> 8});
    return std::make_unique<TSupBookRecord>(SupBookRecordId, std::move(body));
}

std::unique_ptr<TSupBookRecord> TSupBookRecord::CreateAddIn() {
    return std::make_unique<TSupBookRecord>(SupBookRecordId, TBytes{1, 0, AddInMarker & 0xFF, AddInMarker >> 8});
}

std::unique_ptr<TSupBookRecord> TSupBookRecord::CreateExternalBook(const std::u16string &fileName,
                                                                   const std::u16string &sheetName) {
    // The count must agree with the names that follow the path, because SheetName and
    // FindOrAddSheetName read as many strings as it says.
    TBytes body = Word(sheetName.empty() ? 0 : 1);
    const TBytes path = StringBytes(EncodeBookPath(fileName));
    body.insert(body.end(), path.begin(), path.end());
    if (!sheetName.empty()) {
        const TBytes name = StringBytes(MakeValidSheetName(sheetName));
        body.insert(body.end(), name.begin(), name.end());
    }
    return std::make_unique<TSupBookRecord>(SupBookRecordId, std::move(body));
}

std::unique_ptr<TSupBookRecord> TSupBookRecord::CreateLink(const std::u16string &application,
                                                           const std::u16string &topic) {
    // LinkTarget accepts only a count of 0 and splits at the first SeparatorChar, so both are part
    // of this form.
    TBytes body = Word(0);
    const TBytes text = StringBytes(application + SeparatorChar + EncodeBookPath(topic));
    body.insert(body.end(), text.begin(), text.end());
    return std::make_unique<TSupBookRecord>(SupBookRecordId, std::move(body));
}

// In a longer body the word at offset 2 is the path's character count, so it can be taken as a
// marker only when the body is these 4 bytes and nothing follows.
bool TSupBookRecord::IsFourByteKind(std::uint16_t marker) const {
    return DataLength() == 4 && !Continue() && UInt16At(2) == marker;
}

bool TSupBookRecord::IsLocal() const { return IsFourByteKind(LocalMarker); }
bool TSupBookRecord::IsAddIn() const { return IsFourByteKind(AddInMarker); }

std::u16string TSupBookRecord::BookFileName() const {
    if (DataLength() <= 4 && (IsLocal() || IsAddIn() || DataLength() < 4))
        return u"";
    const std::u16string text = TSupBookStrings(*this).Next();
    if (text.empty() || text[0] == 0 || text[0] == RootChar)
        return u"";
    if (text[0] == EncodedStart)
        return DecodeBookPath(std::u16string_view(text).substr(1));
    return text;
}

// Names of this workbook's sheets are not in the record and come from the caller's list; those of
// other books are read from the body. An index without a name gives #REF! instead of an error.
std::u16string TSupBookRecord::SheetName(int n, const TLocalSheets &sheets) const {
    if (n < 0)
        return RefError;
    if (IsLocal())
        return n < sheets.Count && sheets.Name ? sheets.Name(n) : RefError;
    if (n >= SheetNameCount() || IsAddIn())
        return RefError;
    try {
        TSupBookStrings strings(*this);
        // Skips the path. Sheet n is the string n + 1 places on, and the strings before it must be
        // read to learn where it starts.
        strings.Next();
        for (int i = 0; i < n; ++i)
            strings.Next();
        return strings.Next();
    } catch (const Exception &e) {
        // A damaged name is passed on as an error unless the caller asked for recovery; then it is
        // traced with its 1-based number and replaced by a fixed text.
        if (!sheets.Recover)
            throw;
        if (TZoduVerTrace::HasListeners())
            TZoduVerTrace::Write(std::make_unique<TRecoveryInvalidNameError>(
                std::u16string(XlsAdapterMessageText(91)), sheets.FileName, n + 1, e.Message()));
        return u"INVALID";
    }
}

void TSupBookRecord::SetSheetCount(int count) {
    if (count < 0 || count > MaxSheetRef)
        RaiseXlsAdapterError(51, {count + 1, MaxSheetRef + 1});
    SetUInt16At(0, static_cast<std::uint16_t>(count));
}

int TSupBookRecord::FindOrAddSheetName(const std::u16string &name) {
    if (name.empty())
        return NoSheetRef;
    // Names are stored in their valid form, so the search has to use that form as well; with the
    // raw name it could miss its own earlier entry and add another.
    const std::u16string valid = MakeValidSheetName(name);
    const int count = SheetNameCount();
    TSupBookStrings strings(*this);
    strings.Next();
    for (int i = 0; i < count; ++i)
        if (CaseInsensitiveComparer()->Equals(strings.Next(), valid))
            return i;
    AppendSheetNames({valid});
    // The count from before the append is the new name's 0-based index: with 2 names stored, the
    // third gets 2.
    return count;
}

void TSupBookRecord::AppendSheetNames(const std::vector<std::u16string> &names) {
    const int count = SheetNameCount() + static_cast<int>(names.size());
    // Done before any bytes are added, so that a count out of range raises with the names still
    // untouched.
    SetSheetCount(count);
    for (const std::u16string &name : names) {
        const TBytes bytes = StringBytes(MakeValidSheetName(name));
        // The end of the chain is looked up again for each name, as the one before may have
        // started a new CONTINUE.
        TxBaseRecord *last = this;
        while (last->Continue())
            last = last->Continue();
        // A name that does not fit the last record starts a CONTINUE record of its own.
        if (last->Data.size() + bytes.size() <= MaxBody) {
            last->Data.insert(last->Data.end(), bytes.begin(), bytes.end());
        } else {
            last->AddContinue(std::make_unique<TContinueRecord>(ContinueRecordId, bytes));
        }
    }
}

std::u16string TSupBookRecord::LinkTarget() const {
    if (DataLength() < 4 || SheetNameCount() != 0)
        return u"";
    const int length = UInt16At(2);
    // This also turns away the marker records: their word here is 0x0401 or 0x3A01, both above
    // 255.
    if (length < 1 || length > 255)
        return u"";
    const std::u16string text = TSupBookStrings(*this).Next();
    if (text.empty() || text[0] <= RootChar)
        return u"";
    const std::size_t split = text.find(SeparatorChar);
    if (split == std::u16string::npos)
        return text;
    const std::u16string application = text.substr(0, split);
    std::u16string topic = text.substr(split + 1);
    if (topic.size() >= 2 && (topic[0] == 0 || topic[0] == RootChar))
        topic.clear();
    else if (topic.size() >= 2 && topic[0] == EncodedStart)
        topic = DecodeBookPath(std::u16string_view(topic).substr(1));
    if (!topic.empty() && topic.find(u'\\') != std::u16string::npos)
        topic = u"file:///" + topic;
    return application + SeparatorChar + topic;
}

// Add-in records need no test of their own, since both texts below are empty for them.
bool TSupBookRecord::HasLink() const {
    if (IsLocal())
        return false;
    return !LinkTarget().empty() || !BookFileName().empty();
}

TBytes TSupBookRecord::JoinedBody() const {
    TBytes body = Data;
    for (const TxBaseRecord *c = Continue(); c; c = c->Continue())
        body.insert(body.end(), c->Data.begin(), c->Data.end());
    return body;
}

void TSupBookRecord::SetBookFileName(const std::u16string *name) {
    if (!name)
        RaiseXlsAdapterError(63, {std::u16string_view(u"SetLink")});
    const std::u16string encoded = EncodeBookPath(*name);
    // The limit applies to the encoded text, whose length differs from the given one: a bare file
    // name grows by one character, while each "..\" shrinks from three to one. The check comes
    // before the kind of record is looked at, so it raises even for one that would be left alone.
    if (encoded.size() > 255)
        RaiseXlsAdapterError(62, {std::u16string_view(encoded), 255});
    if (DataLength() <= 4 || IsLocal() || IsAddIn())
        return;
    const int stored = UInt16At(2);
    if (stored < 1 || stored > 255)
        return;
    const TBytes body = JoinedBody();
    std::u16string old;
    // The size covers the old string with its count and option byte, so the sheet names start at 2
    // + pathSize and are carried over byte for byte. A path of 6 single-byte characters takes 9
    // bytes, which puts them at 11.
    const std::size_t pathSize = TExcelString::ReadFrom(body, 2, 2, u"SUPBOOK", old);
    TBytes replaced(body.begin(), body.begin() + 2);
    const TBytes path = StringBytes(encoded);
    replaced.insert(replaced.end(), path.begin(), path.end());
    replaced.insert(replaced.end(), body.begin() + 2 + static_cast<std::ptrdiff_t>(pathSize), body.end());
    ReplaceBody(std::move(replaced));
}

void TSupBookRecord::ReplaceBody(TBytes body) {
    // Long bodies go on in CONTINUE records at the record size.
    const std::size_t first = std::min(body.size(), MaxBody);
    Data.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(first));
    // The old chain has to go before the loop, which appends at the chain's end and would
    // otherwise put the new bytes behind the old ones.
    DetachContinue();
    for (std::size_t at = first; at < body.size(); at += MaxBody) {
        const std::size_t end = std::min(body.size(), at + MaxBody);
        TxBaseRecord *last = this;
        while (last->Continue())
            last = last->Continue();
        last->AddContinue(std::make_unique<TContinueRecord>(
            ContinueRecordId, TBytes(body.begin() + static_cast<std::ptrdiff_t>(at), body.begin() + static_cast<std::ptrdiff_t>(end))));
    }
}

std::unique_ptr<TBaseRecord> TSupBookRecord::CopyForSheet(const TSheetInfo *) const {
    return std::make_unique<TSupBookRecord>(*this);
}

void TSupBookRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int row) {
    TxBaseRecord::WriteBiff(stream, saveData, row);
    for (int i = 0; i < ExternNames.Count(); ++i)
        ExternNames[i]->WriteBiff(stream, saveData, row);
    if (SheetData)
        SheetData->WriteBiff(stream);
}

// Must count the same parts that WriteBiff puts out; a part added there has to be added here too.
std::int64_t TSupBookRecord::FullSize() const {
    return TxBaseRecord::FullSize() + ExternNames.FullSize() + (SheetData ? SheetData->BiffSize() : 0);
}

std::int64_t TSupBookRecord::BodySize() const {
    return TxBaseRecord::BodySize() + ExternNames.BodySize() + (SheetData ? SheetData->BiffSize() : 0);
}

} // namespace sheet
