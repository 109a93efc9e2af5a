// The sheets of a workbook as the globals list them: BOUNDSHEET records (id 0x0085) in tab order,
// the index from sheet name to position, and the stable tab ids of the TABID record (id 0x013D),
// kept in step on every insert, delete and rename.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/workbook/records/BaseRecordList.h"

namespace sheet {

constexpr int BoundSheetRecordId = 0x0085;
constexpr int TabIdRecordId = 0x013D;
constexpr int MaxTabIds = 4112;

// A name the file format accepts: at most 31 characters, no / \ ? [ ] * or :, never empty, never
// ending in an apostrophe.
std::u16string MakeValidSheetName(std::u16string_view text);

class TBoundSheetRecord : public TBaseRecord {
public:
    // Adapter error 4 naming the record for a body shorter than it declares.
    static std::unique_ptr<TBoundSheetRecord> CreateFromBiff(std::span<const std::uint8_t> body);
    static std::unique_ptr<TBoundSheetRecord> Create(int options, const std::u16string &name, std::int64_t position);
    static std::unique_ptr<TBoundSheetRecord> CreateWithRelationship(int options, const std::u16string &relationshipId,
                                                                     const std::u16string &name);
    std::u16string ClassName() const override { return u"TBoundSheetRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TBoundSheetRecord>(*this); }
    int RecordId() const override { return BoundSheetRecordId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t FullSize() const override { return BodySize() + 4; }
    std::int64_t BodySize() const override;
    int SheetType() const { return Options >> 8; }
    void SetStreamPosition(std::int64_t position) { StreamPosition = position; }

    std::u16string RelationshipId;
    std::u16string Name;
    std::uint16_t Options = 0;
    std::int64_t StreamPosition = 0;
};

class TBoundSheetRecordList : public TBaseRecordList<TBoundSheetRecord> {
public:
    std::u16string ClassName() const override { return u"TBoundSheetRecordList"; }
    std::u16string SheetName(int index) const { return ItemAt(index)->Name; }
    void SetSheetName(int index, const std::u16string &name) { ItemAt(index)->Name = name; }
    // 0 hidden, 1 very hidden, 2 visible.
    int SheetVisibility(int index) const;
    void SetSheetVisibility(int index, int visibility);
};

class TSheetNameList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TSheetNameList"; }
    // Adapter error 35 for a name taken (letter case ignored).
    void AddName(const TBoundSheetRecordList *sheets, int firstToShift, int position, const std::u16string &name);
    std::u16string AddUniqueName(const TBoundSheetRecordList *sheets, int position, const std::u16string &baseName);
    void RemoveName(const std::u16string &name, const TBoundSheetRecordList *sheets, int position);
    void RenameSheet(const std::u16string &oldName, const std::u16string &newName);
    // Core error 9 for an unknown name.
    int PositionOf(const std::u16string &name) const;
    int FindSheet(const std::u16string &name) const;
    int Count() const { return static_cast<int>(FPositions.size()); }

private:
    static std::u16string Key(std::u16string_view name);
    void Shift(const TBoundSheetRecordList *sheets, int first, int delta);
    std::unordered_map<std::u16string, int> FPositions;
};

class TBoundSheetList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TBoundSheetList"; }
    void AddLoadedSheet(std::unique_ptr<TBoundSheetRecord> record);
    // The new sheet is named baseName followed by the first free number from Count + 1.
    void InsertSheet(int index, int options, const std::u16string &baseName);
    void DeleteSheet(int index);
    void RenameSheet(int index, const std::u16string &name);
    void WriteAll(IDataStream &stream, TSaveData *saveData);
    // Only the sheets the file holds.
    void WriteAllPocket(TPxlStream &stream, TPxlSaveData *saveData);
    // Adapter error 34 outside 0..Count-1.
    void WriteSheetRecord(IDataStream &stream, TSaveData *saveData, int index);
    std::int64_t SheetRecordSize(int index) const;
    std::int64_t FullSize() const { return Sheets.FullSize(); }
    void LoadTabIds(std::span<const std::uint8_t> body);
    void AddTabId(std::uint32_t id);
    std::uint32_t TabIdAt(int index);
    std::int64_t TabIdsSize();
    void WriteTabIds(IDataStream &stream);
    int Count() const { return Sheets.Count(); }

    TSheetNameList Names;
    TBoundSheetRecordList Sheets;

private:
    void SyncTabIds();
    void CheckSheetIndex(int index) const;
    std::vector<std::uint32_t> FTabIds;
    std::uint32_t FMaxTabId = 0;
};

} // namespace sheet
