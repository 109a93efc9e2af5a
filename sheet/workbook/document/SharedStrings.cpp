// Shared string table: reading across CONTINUE records, numbering, SST/CONTINUE/EXTSST writing.
#include "sheet/workbook/document/SharedStrings.h"

#include <algorithm>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/formats/FontRecord.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/FormulaHelpers.h"
#include "sheet/workbook/records/SheetInfo.h"

namespace sheet {

namespace {

constexpr int BufferSize = 8227; // header and 8223 data bytes
// A string is started only with this much room free, so its header of at most 2 + 1 + 2 + 4 = 9
// bytes is never split between records and some characters fit behind it.
constexpr int MinStringRoom = 32;
constexpr int ContinueId = 60;
constexpr int CutShort = 14;

// A shorter array sorts first whatever its bytes are. The save order only needs to be fixed, not
// alphabetical.
int CompareByteArrays(const TBytes &a, const TBytes &b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Bytes of a record and the CONTINUE records after it, read as one run where the format allows.
class TContinuedReader {
public:
    explicit TContinuedReader(const std::vector<TBytes> &records, std::size_t start) : FRecords(records), FPos(start) {
        for (std::size_t i = 0; i < records.size(); ++i)
            FRemaining += records[i].size();
        // The minimum keeps the unsigned count from wrapping when start lies beyond the data.
        FRemaining -= std::min(FRemaining, start);
    }
    bool AtRecordEnd() const { return FPos >= FRecords[FRecord].size(); }
    bool More() const { return !AtRecordEnd() || FRecord + 1 < FRecords.size(); }
    bool NextRecord() {
        if (FRecord + 1 >= FRecords.size())
            return false;
        ++FRecord;
        FPos = 0;
        return true;
    }
    std::size_t Remaining() const { return FRemaining; }
    std::size_t LeftInRecord() const { return FRecords[FRecord].size() - FPos; }
    // Steps over record ends, empty records included, without expecting a width byte. That suits
    // string headers, but not characters, whose continuation begins with one.
    std::uint8_t Byte() {
        while (AtRecordEnd())
            if (!NextRecord())
                RaiseXlsAdapterError(CutShort);
        --FRemaining;
        return FRecords[FRecord][FPos++];
    }
    std::uint32_t Word() { return Byte() | static_cast<std::uint32_t>(Byte()) << 8; }
    std::uint32_t DWord() { return Word() | Word() << 16; }
    void Bytes(TBytes &out, std::size_t count) {
        // Checking the count first keeps a corrupt length from reserving memory for bytes that are
        // not there, and means NextRecord in the loop below cannot run out of records.
        if (count > FRemaining)
            RaiseXlsAdapterError(CutShort);
        out.reserve(count);
        while (count > 0) {
            while (AtRecordEnd())
                NextRecord();
            const std::size_t n = std::min(count, LeftInRecord());
            const TBytes &r = FRecords[FRecord];
            out.insert(out.end(), r.begin() + static_cast<std::ptrdiff_t>(FPos),
                       r.begin() + static_cast<std::ptrdiff_t>(FPos + n));
            FPos += n;
            FRemaining -= n;
            count -= n;
        }
    }
    // Does not look for the record end: the caller must know that the whole character lies in the
    // current record, as ReadString does by computing fit.
    char16_t Char(bool wide) {
        const std::uint8_t low = FRecords[FRecord][FPos++];
        --FRemaining;
        if (!wide)
            return low;
        const std::uint8_t high = FRecords[FRecord][FPos++];
        --FRemaining;
        return static_cast<char16_t>(low | high << 8);
    }

private:
    const std::vector<TBytes> &FRecords;
    std::size_t FRecord = 0;
    std::size_t FPos;
    std::size_t FRemaining = 0;
};

// Reads one string in its stored order: length, options, the optional run count and phonetic size,
// the characters, then the run bytes and the phonetic bytes. The two counts come before the text
// although their data follows it.
std::unique_ptr<TSSTEntry> ReadString(TContinuedReader &in) {
    const std::uint32_t count = in.Word();
    std::uint8_t options = in.Byte();
    const std::uint32_t runs = options & 0x08 ? in.Word() : 0;
    const std::uint32_t phonetic = options & 0x04 ? in.DWord() : 0;
    bool wide = options & 0x01, anyWide = wide;
    std::u16string text;
    text.reserve(count);
    while (text.size() < count) {
        if (in.AtRecordEnd()) {
            if (!in.NextRecord())
                RaiseXlsAdapterError(CutShort);
            // Every piece in a CONTINUE record says its own width.
            wide = in.Byte() & 0x01;
            anyWide = anyWide || wide;
            continue;
        }
        // Only whole characters are taken: with 5 bytes left and 16-bit text fit is 2, and the odd
        // byte makes fit 0 in the next round if characters are still due.
        const std::size_t fit = in.LeftInRecord() / (wide ? 2 : 1);
        if (fit == 0)
            RaiseXlsAdapterError(CutShort); // a 16-bit character cut by the record end
        for (std::size_t n = std::min<std::size_t>(fit, count - text.size()); n > 0; --n)
            text.push_back(in.Char(wide));
    }
    TBytes runBytes, phoneticBytes;
    in.Bytes(runBytes, 4 * static_cast<std::size_t>(runs));
    in.Bytes(phoneticBytes, phonetic);
    // The width bit of the first piece may not hold for later ones, so the entry is marked wide
    // when at least one piece was. Options take part in comparing entries, so this bit also
    // decides which strings count as equal.
    options = static_cast<std::uint8_t>((options & ~0x01) | (anyWide ? 0x01 : 0));
    return TSSTEntry::Create(text, options, std::move(runBytes), std::move(phoneticBytes));
}

// The SST writer: one buffer reused for every record; with no stream it only counts.
class TSSTWriter {
public:
    // start is the stream position of the first record's header. FPos counts the four header bytes
    // too, so FRecordStart + FPos is an absolute position.
    TSSTWriter(IDataStream *stream, std::int64_t start) : FStream(stream), FRecordStart(start) {}
    int Free() const { return BufferSize - FPos; }
    // Makes no check of the room left; callers must have made sure of it through Free.
    void Put(std::uint8_t b) { FBuffer[FPos++] = b; }
    void Put16(std::uint32_t v) {
        Put(static_cast<std::uint8_t>(v));
        Put(static_cast<std::uint8_t>(v >> 8));
    }
    void Put32(std::uint32_t v) {
        Put16(v);
        Put16(v >> 16);
    }
    // Sends out the record collected so far and advances the totals, also without a stream, so a
    // counting run sees the same positions as a writing one. FPos stays as it is; Flush resets it.
    void WriteRecord() {
        FBuffer[0] = static_cast<std::uint8_t>(FId);
        FBuffer[1] = static_cast<std::uint8_t>(FId >> 8);
        FBuffer[2] = static_cast<std::uint8_t>(FPos - 4);
        FBuffer[3] = static_cast<std::uint8_t>((FPos - 4) >> 8);
        if (FStream) {
            FStream->WriteRecordHeader(static_cast<std::uint16_t>(FId), static_cast<std::uint16_t>(FPos - 4));
            FStream->WriteBytesRange(FBuffer, 4, FPos - 4);
        }
        FTotal += FPos;
        FRecordStart += FPos;
    }
    // Closes the current record and opens the next. From the first call on the records are
    // CONTINUE records, whatever FId was before.
    void Flush() {
        WriteRecord();
        FId = ContinueId;
        FBuffer[4] = FBuffer[5] = 0;
        FPos = 4;
        if (Free() < MinStringRoom)
            RaiseXlsAdapterError(0);
    }
    // The stream position the string starts at.
    std::int64_t WriteString(TSSTEntry &entry) {
        if (Free() < MinStringRoom)
            Flush();
        const std::int64_t position = FRecordStart + FPos;
        // The offset is measured from the start of the record's header, not of its data;
        // WriteExtSST stores it beside the absolute position.
        entry.RecordOffset = static_cast<std::uint16_t>(FPos);
        const std::u16string_view text = entry.Text();
        if (text.size() > MaxSSTText)
            RaiseXlsAdapterError(62, {std::u16string(text), MaxSSTText});
        Put16(static_cast<std::uint32_t>(text.size()));
        // Remembers where the width byte of the current piece is, because the width is chosen only
        // after the characters that fit are known.
        int option = FPos;
        Put(entry.Options);
        // The option byte says which counts follow, even for none.
        if (entry.Options & 0x08)
            Put16(static_cast<std::uint32_t>(entry.RunCount()));
        if (entry.Options & 0x04)
            Put32(static_cast<std::uint32_t>(entry.Phonetic().size()));
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t left = text.size() - i;
            // l is how many characters fit at one byte each, m how many fit at two bytes each.
            const std::size_t l = std::min<std::size_t>(left, Free());
            // A surrogate pair stays in one record: some readers decode each record's characters
            // on their own.
            const std::size_t m = Utf16CutLength(text.substr(i), std::min<std::size_t>(left, Free() / 2));
            std::size_t narrow = l;
            // For an entry marked wide, narrow becomes the length of the leading run of characters
            // up to 0xFF; other entries hold only such characters, so all that fit count.
            if (entry.Options & 0x01) {
                narrow = 0;
                while (narrow < l && text[i + narrow] <= 0xFF)
                    ++narrow;
            }
            // The form that carries more characters in this record wins. With 100 bytes free and
            // 200 characters left m is about 50: a first wide character at 60 gives a narrow piece
            // of 60, one at 30 gives a wide piece of 50. A piece has one width up to the record
            // end, so a narrow run cut by a wide character also ends its record.
            if (narrow < m) {
                for (std::size_t k = 0; k < m; ++k)
                    Put16(text[i + k]);
                FBuffer[option] |= 0x01;
                i += m;
            } else {
                for (std::size_t k = 0; k < narrow; ++k)
                    Put(static_cast<std::uint8_t>(text[i + k]));
                FBuffer[option] &= static_cast<std::uint8_t>(~0x01);
                i += narrow;
            }
            // The CONTINUE record starts with a width byte for the rest of the text, as ReadString
            // expects. The 0 is a placeholder that the next round sets.
            if (i < text.size()) {
                Flush();
                option = FPos;
                Put(0);
            }
        }
        WriteChunked(entry.Runs());
        WriteChunked(entry.Phonetic());
        return position;
    }
    // Writes run or phonetic bytes, which may continue in the next record without a width byte in
    // front.
    void WriteChunked(const TBytes &bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            // Rounding the room down to a multiple of four keeps each 4-byte formatting run in one
            // record: with 10 bytes free, 8 are written and the rest goes on in a CONTINUE record.
            const std::size_t chunk = std::min<std::size_t>(bytes.size() - at, static_cast<std::size_t>(Free()) & ~3u);
            if (chunk == 0) {
                Flush();
                continue;
            }
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + chunk), FBuffer.begin() + FPos);
            FPos += static_cast<int>(chunk);
            at += chunk;
            if (at < bytes.size())
                Flush();
        }
    }
    std::int64_t Total() const { return FTotal; }
    int FId = SSTRecordId;
    // Starts behind the four bytes that WriteRecord fills with the header.
    int FPos = 4;

private:
    IDataStream *FStream;
    std::int64_t FRecordStart;
    std::int64_t FTotal = 0;
    TBytes FBuffer = TBytes(BufferSize, 0);
};

} // namespace

int ExtSSTBucketSize(int count) {
    // Growing the bucket with the table keeps the index at 128 buckets or fewer: 10000 strings
    // give 10000 / 128 + 1 = 79 strings a bucket and so 127 buckets.
    return std::max(8, count / 128 + 1);
}

// The characters are copied into memory behind the object, so this constructor may run only in a
// block with room for them, as Create allocates. The formatting block is made only when there are
// runs or phonetic data, which keeps plain strings small.
TSSTEntry::TSSTEntry(std::u16string_view text, std::uint8_t options, TBytes runs, TBytes phonetic)
    : Options(options), FLength(static_cast<std::uint32_t>(text.size())) {
    std::copy(text.begin(), text.end(), const_cast<char16_t *>(TextUnits()));
    if (!runs.empty() || !phonetic.empty())
        FFormatting.reset(new TFormatting{std::move(runs), std::move(phonetic)});
}

std::unique_ptr<TSSTEntry> TSSTEntry::Create(std::u16string_view text, std::uint8_t options, TBytes runs,
                                             TBytes phonetic) {
    // One allocation holds the entry and its text, two bytes a character.
    void *memory = ::operator new(sizeof(TSSTEntry) + text.size() * sizeof(char16_t));
    try {
        return std::unique_ptr<TSSTEntry>(::new (memory)
                                              TSSTEntry(text, options, std::move(runs), std::move(phonetic)));
    } catch (...) {
        ::operator delete(memory);
        // Placement new does not release memory obtained separately, so the block is freed by hand
        // when the constructor throws.
        throw;
    }
}

const TBytes &TSSTEntry::Runs() const {
    // A shared empty array lets the method return a reference even when the entry has no
    // formatting.
    static const TBytes none;
    return FFormatting ? FFormatting->Runs : none;
}

const TBytes &TSSTEntry::Phonetic() const {
    static const TBytes none;
    return FFormatting ? FFormatting->Phonetic : none;
}

// Only the text is hashed. Strings that differ in formatting alone share a hash and are told apart
// by SameContent.
int TSSTEntry::GetHashCode() const {
    return StrHash(Text());
}

namespace {

bool SameContent(const TSSTEntry &a, const TSSTEntry &b) {
    return a.Options == b.Options && a.Text() == b.Text() && a.Runs() == b.Runs() && a.Phonetic() == b.Phonetic();
}

} // namespace

bool TSSTEntry::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TSSTEntry *>(other);
    return o && SameContent(*this, *o);
}

// Gives 0 just when options, text, runs and phonetic data all match, in agreement with Equals.
// Options are compared first, so the order is not alphabetical over the whole table.
int TSSTEntry::CompareEntry(const TSSTEntry *other) const {
    if (!other)
        return -1;
    if (Options != other->Options)
        return Options < other->Options ? -1 : 1;
    if (int c = Text().compare(other->Text()))
        return c < 0 ? -1 : 1;
    if (int c = CompareByteArrays(Runs(), other->Runs()))
        return c;
    return CompareByteArrays(Phonetic(), other->Phonetic());
}

namespace {

// The first slot to probe for a hash in a power-of-two table: the top bits of a Fibonacci product,
// since texts differing in their last digit differ in the hash's low bits only.
std::size_t FirstSlot(int hash, std::size_t slots) {
    return static_cast<std::size_t>(
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hash)) * 0x9E3779B97F4A7C15ull) >> 32) &
           (slots - 1);
}

} // namespace

// Probes slot after slot until it meets an empty one, so the table must keep at least one free
// slot or a search for a missing string would not end. The stored hash is compared first to spare
// most content comparisons.
TSSTEntry *TSST::Find(const TSSTEntry &entry, int hash) const {
    if (FSlots.empty())
        return nullptr;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = FirstSlot(hash, FSlots.size()); FSlots[i].Entry != 0; i = (i + 1) & mask)
        if (FSlots[i].Hash == hash && SameContent(*FEntries[FSlots[i].Entry - 1], entry))
            return FEntries[FSlots[i].Entry - 1].get();
    return nullptr;
}

// Looks neither for an equal entry nor for room; the caller must have dealt with both.
void TSST::IndexEntry(std::uint32_t position, int hash) {
    const std::size_t mask = FSlots.size() - 1;
    std::size_t i = FirstSlot(hash, FSlots.size());
    while (FSlots[i].Entry != 0)
        i = (i + 1) & mask;
    // Positions are stored plus one because 0 marks a free slot.
    FSlots[i] = {hash, position + 1};
}

// Doubles the slots until three quarters of them hold count: 12 entries fit in 16 slots, 13 need
// 32. All present entries are indexed whatever count says, so it must not be below their number.
void TSST::Reindex(std::size_t count) {
    std::size_t slots = 16;
    while (slots / 4 * 3 < count)
        slots *= 2;
    FSlots.assign(slots, {});
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        IndexEntry(static_cast<std::uint32_t>(i), FEntries[i]->GetHashCode());
}

// Takes the entry over and returns the one that stands for its content: an equal entry already in
// the table, with the new one destroyed, or the new one itself. No reference is counted here;
// callers that hand the string to a cell add it.
TSSTEntry *TSST::Insert(std::unique_ptr<TSSTEntry> entry) {
    // Loading drops the index, so it has to be rebuilt before the search, or strings already
    // loaded would be added twice.
    if (FSlots.empty() && !FEntries.empty())
        Reindex(FEntries.size());
    const int hash = entry->GetHashCode();
    if (TSSTEntry *existing = Find(*entry, hash))
        return existing;
    // The limit is tested for the entry about to be added. Passing the present slot count forces a
    // doubling: 12 entries in 16 slots call Reindex(16), which picks 32.
    if (FSlots.size() / 4 * 3 < FEntries.size() + 1)
        Reindex(std::max<std::size_t>(FEntries.size() + 1, FSlots.size()));
    TSSTEntry *raw = entry.get();
    FEntries.push_back(std::move(entry));
    IndexEntry(static_cast<std::uint32_t>(FEntries.size() - 1), hash);
    return raw;
}

void TSST::ReadSST(const std::vector<TBytes> &records) {
    // The first record begins with two 32-bit counts, of all uses and of unique strings; only the
    // second is used.
    if (records.empty() || records[0].size() < 8)
        RaiseXlsAdapterError(CutShort);
    // A second table may not take strings that cells already use.
    if (std::any_of(FEntries.begin(), FEntries.end(), [](const auto &e) { return e->RefCount > 0; }))
        RaiseXlsAdapterError(4);
    FEntries.clear();
    FSlots.clear();
    FLoadIndex.clear();
    FLoadCount = 0;
    // In direct mode the position of a string in the file is its position in FEntries, so no
    // separate list is needed. This holds until the first duplicate.
    FLoadDirect = true;
    // cstUnique sizes the tables only as far as the bytes could hold that many strings.
    const std::size_t unique = ReadUInt32LE(records[0], 4);
    std::size_t total = 0;
    for (const TBytes &r : records)
        total += r.size();
    // A stored string takes at least 3 bytes, two for the length and one for the options, so 300
    // bytes reserve room for at most 100 entries whatever the count claims.
    const std::size_t capacity = std::min(unique, total / 3);
    FEntries.reserve(capacity);
    Reindex(capacity);
    TContinuedReader in(records, 8);
    while (in.More()) {
        TSSTEntry *entry = Insert(ReadString(in));
        // True when the string just read was new and went to the end. For A, B, A the third read
        // returns the first entry and the size stays 2, so the list is written out as A, B and A
        // is added to it.
        if (FLoadDirect && FEntries.size() == FLoadCount + 1 && FEntries.back().get() == entry) {
            ++FLoadCount;
            continue;
        }
        KeepLoadIndex();
        FLoadIndex.push_back(entry);
    }
    // The index is built again for the first string added: a loaded workbook's cells take theirs
    // by position, and the index would add a fifth to the table's memory while the sheets load.
    std::vector<TSlot>().swap(FSlots);
}

// Turns the implied numbering into an explicit list, once; later calls do nothing. It has to run
// before FEntries stops matching the file's positions.
void TSST::KeepLoadIndex() {
    if (!FLoadDirect)
        return;
    FLoadDirect = false;
    FLoadIndex.reserve(FLoadCount + 1);
    for (std::size_t i = 0; i < FLoadCount; ++i)
        FLoadIndex.push_back(FEntries[i].get());
}

// Gives a cell the string at its position in the loaded table and counts a reference for it. A
// position beyond the table raises adapter error 4.
TSSTEntry *TSST::EntryAtLoadIndex(std::uint32_t isst) {
    if (FLoadDirect) {
        if (isst >= FLoadCount)
            RaiseXlsAdapterError(4);
        return FEntries[isst]->AddRef();
    }
    if (isst >= FLoadIndex.size())
        RaiseXlsAdapterError(4);
    return FLoadIndex[isst]->AddRef();
}

// Afterwards EntryAtLoadIndex fails for every position, so this belongs after the last cell that
// is read by position.
void TSST::EndLoading() {
    FLoadIndex.clear();
    FLoadCount = 0;
    FLoadDirect = false;
}

namespace {

// Encodes text and runs as ReadString would keep them, with the wide bit for characters above
// 0xFF, the run bit only when there are runs, and four bytes a run with the low byte first. Added
// strings can thus match loaded ones.
std::unique_ptr<TSSTEntry> NewEntry(const std::u16string &text, const std::vector<TSSTRun> &runs) {
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
    TBytes runBytes;
    for (const TSSTRun &r : runs)
        for (std::uint16_t v : {r.FirstChar, r.FontIndex}) {
            runBytes.push_back(static_cast<std::uint8_t>(v));
            runBytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    const auto options = static_cast<std::uint8_t>((wide ? 0x01 : 0) | (runs.empty() ? 0 : 0x08));
    return TSSTEntry::Create(text, options, std::move(runBytes), TBytes{});
}

} // namespace

void TSST::AddLoadedString(const std::u16string &text, const std::vector<TSSTRun> &runs) {
    // Duplicates also take a place in the list, since cells count positions with them; the direct
    // numbering could not express that. No reference is counted until a cell asks for the entry.
    KeepLoadIndex();
    FLoadIndex.push_back(Insert(NewEntry(text, runs)));
}

TSSTEntry *TSST::AddString(const std::u16string &text, const std::vector<TSSTRun> &runs) {
    return Insert(NewEntry(text, runs))->AddRef();
}

TSSTEntry *TSST::AddRichString(const TRichString &text, TFontRecordList &fonts) {
    std::vector<TSSTRun> runs;
    runs.reserve(text.Runs.size());
    for (const TRTFRun &run : text.Runs)
        runs.push_back(
            {static_cast<std::uint16_t>(run.FirstChar), static_cast<std::uint16_t>(fonts.AddOrFindFont(run.Font))});
    return AddString(text.Text, runs);
}

TSSTEntry *TSST::AddCellValueString(const TSSTEntry &other) {
    return Insert(TSSTEntry::Create(other.Text(), other.Options, other.Runs(), other.Phonetic()))->AddRef();
}

// Within a workbook the copy is the same entry with one more reference. Across workbooks the
// content goes into the destination's table, because an entry is numbered and saved by the table
// that owns it.
std::unique_ptr<TBaseRecord> TSSTEntry::CopyForSheet(const TSheetInfo *sheetInfo) const {
    auto *self = const_cast<TSSTEntry *>(this);
    if (sheetInfo && sheetInfo->CrossesWorkbooks() && sheetInfo->DestGlobals)
        return std::unique_ptr<TBaseRecord>(sheetInfo->DestGlobals->SST.AddCellValueString(*this));
    return std::unique_ptr<TBaseRecord>(self->AddRef());
}

// The cell stores only the number given by AssignSaveIndexes, so the numbering must be done before
// cells are written.
void TSSTEntry::WriteBiff(IDataStream &stream, TSaveData *, int) {
    stream.WriteUInt32(static_cast<std::uint32_t>(SaveIndex));
}

void TSSTEntry::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    WritePxlString(stream, Text());
}

TCellValue TSSTEntry::CellValue() const {
    return TCellValue::FromText(std::u16string(Text()));
}

void TSSTEntry::WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &) const {
    // The type s marks the value as an index into the shared strings, not as the text itself.
    writer.WriteAttrText(u"t", u"s");
    writer.WriteElementText(u"v", IntToString(SaveIndex));
}

void TSST::RemoveUnusedStrings() {
    KeepLoadIndex();
    std::vector<std::unique_ptr<TSSTEntry>> kept;
    kept.reserve(FEntries.size());
    for (auto &e : FEntries)
        if (e->RefCount >= 1)
            kept.push_back(std::move(e));
    FEntries = std::move(kept);
    // Slots hold positions in FEntries, which move when entries are dropped, so the index is built
    // anew.
    Reindex(FEntries.size());
}

// Numbers the strings for a save and returns the sum of their reference counts. A repeatable save
// sorts by content, so the numbers do not depend on the order in which strings were added;
// otherwise table order is kept.
std::int32_t TSST::AssignSaveIndexes(bool repeatable, std::vector<TSSTEntry *> &order) {
    order.clear();
    order.reserve(FEntries.size());
    for (auto &e : FEntries)
        order.push_back(e.get());
    if (repeatable)
        std::sort(order.begin(), order.end(),
                  [](const TSSTEntry *a, const TSSTEntry *b) { return a->CompareEntry(b) < 0; });
    std::int32_t total = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i]->RefCount <= 0)
            RaiseXlsAdapterError(0); // unused strings are removed before a save
        order[i]->SaveIndex = static_cast<std::int32_t>(i);
        if (__builtin_add_overflow(total, order[i]->RefCount, &total))
            throw EIntOverflow();
    }
    return total;
}

// Does the work for both measuring and saving, so the two cannot disagree on where records break.
// A counting run without a stream still sets the save index and record offset of each entry.
std::int64_t TSST::WriteRecords(IDataStream *stream, bool repeatable, std::vector<TSSTEntry *> &order,
                                std::vector<std::uint32_t> *bucketStarts) {
    const std::int32_t total = AssignSaveIndexes(repeatable, order);
    TSSTWriter w(stream, stream ? stream->CurrentPosition() : 0);
    w.Put32(static_cast<std::uint32_t>(total));
    w.Put32(static_cast<std::uint32_t>(order.size()));
    const std::size_t bucket = static_cast<std::size_t>(ExtSSTBucketSize(static_cast<int>(order.size())));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::int64_t position = w.WriteString(*order[i]);
        // Only the first string of each bucket is noted: with a bucket of 8 these are strings 0,
        // 8, 16 and so on.
        if (bucketStarts && i % bucket == 0)
            bucketStarts->push_back(static_cast<std::uint32_t>(position));
    }
    // The last record is still in the buffer, and for an empty table it is the only one, holding
    // just the two counts.
    w.WriteRecord();
    return w.Total();
}

std::int64_t TSST::SSTRecordsSize(bool repeatable) {
    std::vector<TSSTEntry *> order;
    return WriteRecords(nullptr, repeatable, order, nullptr);
}

std::int64_t TSST::ExtSSTSize() const {
    const int n = Count(), bucket = ExtSSTBucketSize(n);
    const std::int64_t buckets = n == 0 ? 0 : (n + bucket - 1) / bucket;
    // Four header bytes and the two-byte bucket size make 6, and each bucket takes 4 + 2 + 2
    // bytes. 20 strings in buckets of 8 need 3 buckets, so 30 bytes.
    return 6 + 8 * buckets;
}

std::int64_t TSST::SaveSize(bool repeatable) {
    return SSTRecordsSize(repeatable) + ExtSSTSize();
}

// The order and the bucket starts must come from the same WriteRecords call, which also set the
// record offsets used here.
void TSST::WriteExtSST(IDataStream &stream, const std::vector<TSSTEntry *> &order,
                       const std::vector<std::uint32_t> &bucketStarts) const {
    const int n = static_cast<int>(order.size()), bucket = ExtSSTBucketSize(n);
    stream.WriteRecordHeader(ExtSSTRecordId, static_cast<std::uint16_t>(ExtSSTSize() - 4));
    stream.WriteUInt16(static_cast<std::uint16_t>(bucket));
    for (int i = 0; i < n; i += bucket) {
        stream.WriteUInt32(bucketStarts[static_cast<std::size_t>(i / bucket)]);
        stream.WriteUInt16(order[i]->RecordOffset);
        stream.WriteUInt16(0);
    }
}

void TSST::WriteSST(IDataStream &stream, bool repeatable) {
    std::vector<TSSTEntry *> order;
    std::vector<std::uint32_t> bucketStarts;
    // The string records go first because the index behind them needs the positions that writing
    // them yields.
    WriteRecords(&stream, repeatable, order, &bucketStarts);
    WriteExtSST(stream, order, bucketStarts);
}

} // namespace sheet
