// The data validations of a sheet with the sheet-wide settings of its DVAL record: loaded from DVAL
// and DV records, written back for the whole sheet or one area, answering the workbook API's
// questions, and following rows and columns as they are inserted, deleted, moved and copied.
#pragma once

#include <memory>
#include <vector>

#include "sheet/workbook/validation/DataValidation.h"

namespace sheet {

class TDataValidationList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataValidationList"; }

    // Keeps the first 14 bytes; adapter error 4 naming DVAL when the record has fewer.
    void LoadDVal(const TBytes &data);
    // A new empty rule; the caller lets it read its DV record.
    int AddLoadedRule();
    // The sheet loader's entry for DVAL and DV records.
    void LoadRecord(int id, const TBytes &data, const TValidationContext &file);
    void Clear();
    // The area taken out of every rule; rules left without ranges go, and with dropHead and no
    // rule left, the DVAL settings too.
    void ClearRange(const TXlsCellRange &area, bool dropHead);
    // area 0-based. An equal rule takes the area; otherwise the new rule is appended.
    void AddValidation(TExcelFile &book, int sheet, const TXlsCellRange &area, const TDataValidationInfo &info,
                       bool fromFile, const TCellAddress *anchor, bool dropHead, const TValidationContext &file);
    // The rule at index (0-based) gets the definition and keeps its ranges.
    void ReplaceValidation(TExcelFile &book, int sheet, int index, const TDataValidationInfo &info,
                           const TValidationContext &file);
    // The index (0-based) of the first rule holding the 0-based cell; -1 when none.
    int IndexAt(int row, int col) const;
    // The first rule holding the 0-based cell and its range (1-based); empty when none.
    TDataValidationInfo ValidationAt(TExcelFile &book, int row, int col, TXlsCellRange &range) const;
    int Count() const { return static_cast<int>(FEntries.size()); }
    TDataValidation &Items(int index) const; // "Index out of bounds"
    TDataValidationInfo DescriptionAt(TExcelFile &book, int index) const;
    std::vector<TXlsCellRange> RangesAt(int index) const { return Items(index).GetCellRanges(); }

    // The first rule holding the 0-based cell checks its value: -1 when there is none or the value
    // passes, else the rule's index. sheet is 1-based.
    int InvalidRuleAt(TExcelFile &book, int sheet, int row, int col) const;
    void CollectInvalidCells(TExcelFile &book, int sheet, int index, int limit, std::vector<TCellAddress> &out) const {
        Items(index).CollectInvalidCells(book, sheet, limit, out);
    }

    void InsertAndCopyRange(const TXlsCellRange &source, int destRow, int destCol, int rowCount, int colCount,
                            int copyMode, int insertMode, const TTokenSheetInfo &tokens, const TSheetInfo *info);
    void DeleteRange(const TXlsCellRange &area, int rowCount, int colCount, const TTokenSheetInfo &tokens,
                     const TSheetInfo *info);
    void MoveRange(const TXlsCellRange &area, int destRow, int destCol, const TTokenSheetInfo &tokens,
                   const TSheetInfo *info);
    void MarkDeletedRanges(IDeletedRanges &ranges);
    // Adapter error 0 for the list itself.
    void CopyFrom(const TDataValidationList &other, const TSheetInfo *info);
    void ResetDropDownObject();

    int WindowX() const { return HeadWord(2); }
    int WindowY() const { return HeadWord(6); }
    // Core error 5 outside 0..65535.
    void SetWindowX(long long value) { SetHeadWord(2, value); }
    void SetWindowY(long long value) { SetHeadWord(6, value); }
    bool PromptsDisabled() const { return !FHead.empty() && (FHead[0] & 1); }
    void SetPromptsDisabled(bool value);
    int CountListRulesWith3dRef(bool want) const;
    bool HasListRulesWith3dRef(bool want) const { return CountListRulesWith3dRef(want) > 0; }

    // Rules left without ranges go first; 0 when there is nothing to write.
    std::int64_t StoredSize();
    std::int64_t StoredRangeSize(const TXlsCellRange &area) const;
    void Write(IDataStream &stream);
    void WriteRange(IDataStream &stream, const TXlsCellRange &area) const;

private:
    void EnsureHead();
    int HeadWord(std::size_t at) const;
    void SetHeadWord(std::size_t at, long long value);
    void DropEmpty();
    void WriteDVal(IDataStream &stream, int records) const;
    int RecordsOf(const TDataValidation &rule, int ranges) const;

    std::vector<std::unique_ptr<TDataValidation>> FEntries;
    TBytes FHead; // empty or the 14 bytes of the DVAL record before its count
};

} // namespace sheet
