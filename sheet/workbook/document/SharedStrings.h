// The workbook's shared string table: every text cell points at one entry, which counts its
// cells. Read from SST and its CONTINUE records (strings may cross records anywhere, changing
// character width at each), written back with strings split the same way, and indexed by EXTSST.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/biff/DataStream.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/RichString.h"
#include "sheet/workbook/cells/CellRecords.h"

namespace sheet {

class TFontRecordList;

constexpr int SSTRecordId = 252;
constexpr int ExtSSTRecordId = 255;
constexpr int LabelSSTRecordId = 253;
constexpr int MaxSSTText = 32767;

// A rich-text run as the file stores it: the first character and the font index from there on.
struct TSSTRun {
    std::uint16_t FirstChar = 0;
    std::uint16_t FontIndex = 0;
};

// An entry is also the cell record of every text cell showing it (written as LABELSST); the
// table owns it, and a cell only holds one reference. Tables hold hundreds of thousands of entries,
// so an entry is one allocation: the text's UTF-16 units follow the object, and the run and
// phonetic bytes, which few strings have, live apart.
class TSSTEntry : public TCellRecord {
public:
    static std::unique_ptr<TSSTEntry> Create(std::u16string_view text, std::uint8_t options, TBytes runs,
                                             TBytes phonetic);
    // The text's units were allocated with the object.
    static void operator delete(void *memory) { ::operator delete(memory); }
    std::u16string ClassName() const override { return u"TSSTEntry"; }
    bool IsPlainValue() const override { return true; }
    TSSTEntry *AsSharedString() override { return this; }
    // Same option byte, text, run bytes and phonetic bytes.
    bool Equals(const TZoduVerObject *other) const override;
    // The text's hash: entries differing only in flags or runs share a bucket.
    int GetHashCode() const override;
    // Option byte, text (ordinal), run bytes, phonetic bytes; byte arrays by length first.
    int CompareEntry(const TSSTEntry *other) const;
    TSSTEntry *AddRef() {
        ++RefCount;
        return this;
    }
    void Release() override { --RefCount; }
    int RunCount() const { return static_cast<int>(Runs().size() / 4); }
    std::u16string_view Text() const { return {TextUnits(), FLength}; }
    const TBytes &Runs() const;
    const TBytes &Phonetic() const;

    // Another reference to this entry, or the equal entry of the destination workbook's table; the
    // result is never the caller's to delete.
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return CopyForSheet(nullptr); }
    int RecordId() const override { return LabelSSTRecordId; }
    // The save index of the entry.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    // The text without its runs, cut to what a Pocket Excel cell holds.
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t BodySize() const override { return 10; }
    int PocketId() const override { return 4; }
    TCellValue CellValue() const override;
    TNumericCellValue NumericValue() const override { return {FLength == 0 ? 0.0 : 1.0, fvStringValue, 255}; }
    // A shared-string cell of a package: the entry's save index.
    void WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const override;

    std::int32_t RefCount = 0;
    std::int32_t SaveIndex = 0;
    // Where the last save wrote the string in its SST or CONTINUE record.
    std::uint16_t RecordOffset = 0;
    std::uint8_t Options; // 0x01 16-bit, 0x04 phonetic, 0x08 rich

private:
    struct TFormatting {
        TBytes Runs;
        TBytes Phonetic;
    };
    TSSTEntry(std::u16string_view text, std::uint8_t options, TBytes runs, TBytes phonetic);
    const char16_t *TextUnits() const {
        return reinterpret_cast<const char16_t *>(reinterpret_cast<const char *>(this) + sizeof(TSSTEntry));
    }

    std::uint32_t FLength;
    std::unique_ptr<TFormatting> FFormatting;
};

class TSST : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TSST"; }
    // The SST body and those of the CONTINUE records after it. Every string is read, whatever
    // cstUnique says; adapter error 14 for a string cut short.
    void ReadSST(const std::vector<TBytes> &records);
    // The entry at a position of the table being loaded, with one more reference; error 4 outside.
    TSSTEntry *EntryAtLoadIndex(std::uint32_t isst);
    // One string of an XLSX shared-strings part: loaded, no reference taken.
    void AddLoadedString(const std::u16string &text, const std::vector<TSSTRun> &runs);
    void EndLoading();
    // The entry for a text (new or equal to one present), with one more reference.
    TSSTEntry *AddString(const std::u16string &text, const std::vector<TSSTRun> &runs);
    // The same for a text with runs, their fonts found or added in fonts.
    TSSTEntry *AddRichString(const TRichString &text, TFontRecordList &fonts);
    // The entry equal to one of another table (text, runs and phonetic part), with one more reference.
    TSSTEntry *AddCellValueString(const TSSTEntry &other);
    void RemoveUnusedStrings();
    // Save indexes 0.. in save order (sorted when repeatable); the total of the references.
    std::int32_t AssignSaveIndexes(bool repeatable, std::vector<TSSTEntry *> &order);
    std::int64_t SaveSize(bool repeatable);
    std::int64_t SSTRecordsSize(bool repeatable);
    std::int64_t ExtSSTSize() const;
    // SST, CONTINUE and EXTSST.
    void WriteSST(IDataStream &stream, bool repeatable);
    int Count() const { return static_cast<int>(FEntries.size()); }
    TSSTEntry *EntryAt(int index) const { return FEntries.at(index).get(); }

private:
    // An open-addressed slot of the hash index: the text's hash and the entry's position + 1 (0 free).
    struct TSlot {
        std::int32_t Hash = 0;
        std::uint32_t Entry = 0;
    };
    TSSTEntry *Find(const TSSTEntry &entry, int hash) const;
    TSSTEntry *Insert(std::unique_ptr<TSSTEntry> entry);
    void IndexEntry(std::uint32_t position, int hash);
    // Room for count entries at most three quarters full, every entry indexed again.
    void Reindex(std::size_t count);
    // From here on the load positions are kept one by one.
    void KeepLoadIndex();
    // The stream position of the strings starting EXTSST's buckets.
    std::int64_t WriteRecords(IDataStream *stream, bool repeatable, std::vector<TSSTEntry *> &order,
                              std::vector<std::uint32_t> *bucketStarts);
    void WriteExtSST(IDataStream &stream, const std::vector<TSSTEntry *> &order,
                     const std::vector<std::uint32_t> &bucketStarts) const;

    // Insertion order is the save order of a plain save.
    std::vector<std::unique_ptr<TSSTEntry>> FEntries;
    // Empty after a table's read until a string is added.
    std::vector<TSlot> FSlots;
    // While a read table has no repeated string, its load positions are those of the entries and
    // FLoadIndex stays empty.
    std::vector<TSSTEntry *> FLoadIndex;
    std::size_t FLoadCount = 0;
    bool FLoadDirect = false;
};

// EXTSST bucket size for a table of count entries.
int ExtSSTBucketSize(int count);

} // namespace sheet
