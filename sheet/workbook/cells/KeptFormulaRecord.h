// A FORMULA cell as it was read, kept with the records that belong to it (SHRFMLA, ARRAY, TABLE and
// STRING follow it in the file) and written back as read: the workbook holds no parsed names yet,
// so its tokens stay the file's. Row, column and XF are the cell list's.
#pragma once

#include <vector>

#include "sheet/workbook/cells/CellRecords.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

class IFormulaNameList;
class TFormulaRecord;
class TFunctionCache;
class TShrFmlaRecordList;
class TTableRecord;

// A string with a 16-bit count and a width flag at the start of a body (CODENAME); the characters
// that fit.
std::u16string CountedText(const TBytes &body);

class TKeptFormulaRecord : public TCellRecord {
public:
    static constexpr int MinBody = 22; // row, column, XF, result, options, chn, cce
    // Takes the FORMULA record; adapter error 4 when its body is too short.
    explicit TKeptFormulaRecord(std::unique_ptr<TxBaseRecord> record);
    std::u16string ClassName() const override { return u"TKeptFormulaRecord"; }

    // A record that continues the formula; written right after it.
    void Attach(std::unique_ptr<TBaseRecord> record) { FAttached.push_back(std::move(record)); }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return CopyForSheet(nullptr); }
    int RecordId() const override { return FRecord->Id; }
    // The body from the result on, its CONTINUE records, then the attached records.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t BodySize() const override { return FRecord->DataLength(); }
    std::int64_t FullSize() const override;
    bool CopiesWithFormulasOnly() const override { return true; }
    int PocketId() const override { return 6; }
    // The last result the file holds (a text from the STRING record).
    TCellValue CellValue() const override;
    TNumericCellValue NumericValue() const override;
    // The attached TABLE record, null without one.
    TTableRecord *Table() const;
    // The formula as the model holds it once the workbook's names are read: its tokens parsed, a
    // SHRFMLA it carries added to shared, a member of a shared formula given that formula's
    // references for its own cell, its ARRAY and TABLE records taken over, a text result from its
    // STRING record. Adapter error 4 for a member whose shared formula the sheet does not hold,
    // and the errors of the record readers.
    std::unique_ptr<TFormulaRecord> Parse(const IFormulaNameList *names, TFunctionCache *cache,
                                          TShrFmlaRecordList &shared) const;

private:
    TSingleFormulaValue Result() const;

    std::unique_ptr<TxBaseRecord> FRecord;
    std::vector<std::unique_ptr<TBaseRecord>> FAttached;
};

} // namespace sheet
