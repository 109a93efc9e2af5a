// FORMAT records (id 0x041E) and the workbook's number-format list: custom ids from 164, the
// built-in strings of BIFF ids 0-49, of differential formats (0-31) and of pocket files (0-157).
#pragma once

#include <map>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int FormatRecordId = 0x041E;
constexpr int FirstCustomFormatId = 164;
constexpr int MaxFormatIdWritten = 382;

class TFormatRecord : public TBaseRecord {
public:
    // Adapter error 4 naming the record for a body shorter than it declares.
    static std::unique_ptr<TFormatRecord> CreateFromBiff8(std::span<const std::uint8_t> body);
    // 256 characters or more: adapter error 81, or while recovering a notice and the text kept;
    // a negative id: adapter error 82.
    static std::unique_ptr<TFormatRecord> Create(const std::u16string &text, const std::u16string &location,
                                                 bool recovering, int id);
    std::u16string ClassName() const override { return u"TFormatRecord"; }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return FormatRecordId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t FullSize() const override { return BodySize() + 4; }
    std::int64_t BodySize() const override;

    bool IsSameFormat(const TBaseRecord *other) const;
    int FormatHash() const;

    int FormatId = 0;
    std::u16string FormatString;
};

std::u16string BuiltinFormatString(int id);
std::u16string DxfBuiltinFormatString(int id);
std::u16string PocketBuiltinFormatString(int id);

class TFormatRecordList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TFormatRecordList"; }

    std::u16string FormatString(int id) const;
    std::u16string PocketFormatString(int id) const;
    int FormatIndexOf(const std::u16string &text);
    void AddFormat(std::unique_ptr<TFormatRecord> record);
    TFormatRecord *RecordAt(int id) const;
    // The highest id stored + 1 (0 when empty).
    int Count() const { return FRecords.empty() ? 0 : FRecords.rbegin()->first + 1; }
    int FirstCustomId() const { return FFirstCustomId; }
    int PocketFormatId(const std::u16string &text) const;
    void WriteBiff(IDataStream &stream, TSaveData *saveData);
    void WritePocket(TPxlStream &stream, TPxlSaveData *saveData);
    std::int32_t TotalSize() const;

private:
    int FFirstCustomId = 0;
    std::unordered_map<std::u16string, int> FByString;
    std::unique_ptr<std::unordered_map<std::u16string, int>> FBuiltinByString;
    // By id; a package may give any id, so the ids between are not stored.
    std::map<int, std::unique_ptr<TFormatRecord>> FRecords;
};

} // namespace sheet
