// Cell entries.
#include "sheet/workbook/sheetdata/PackedCell.h"

#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/PxlSaveData.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/RkNumber.h"

namespace sheet {

// The Pocket map is asked first, so it wins when both pointers are set.
int TCellSaveState::FileCellXF(int xf) const {
    if (PocketData)
        return PocketData->PocketXFIndex(xf);
    if (SaveData)
        return SaveData->FileCellXF(xf);
    if (xf < 0)
        return 0;
    return xf == 0 ? 15 : xf;
}

// Puts the format in bits 0 to 15, the column in bits 16 to 29 and the inline flags in the top
// two. Column 3 with format 21 and InlineRkBit gives 0x80030015. A larger column would spill into
// the flags and change how the payload is read, so it is refused, while a format is just cut to 16
// bits.
std::uint32_t TCell::Pack(int column, int format, std::uint32_t inlineBits) {
    if (column < 0 || column > MaxColumn)
        throw ERangeError();
    return (static_cast<std::uint32_t>(column) << 16) | (static_cast<std::uint32_t>(format) & 0xFFFF) | inlineBits;
}

// Sets the payload words alone. FPacked must carry no inline bit, or EntryRecord would answer null
// for this record.
void TCell::SetRecord(TBaseRowColRecord *record) {
    std::uint64_t bits = reinterpret_cast<std::uintptr_t>(record);
    FLow = static_cast<std::uint32_t>(bits);
    FHigh = static_cast<std::uint32_t>(bits >> 32);
}

void TCell::SetInlineNumber(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    FLow = static_cast<std::uint32_t>(bits);
    FHigh = static_cast<std::uint32_t>(bits >> 32);
}

// Takes over the record. Pack runs before Release or SetRecord, so when a bad column throws, the
// record is still the caller's. A null record gives a hole that keeps its column and format.
TCell TCell::FromRecord(int column, int format, TBaseRowColRecord *record) {
    TCell cell;
    if (record && record->CellKind() == 1) {
        cell = MakeInlineRk(column, format, static_cast<TRKRecord *>(record)->Rk);
        record->Release();
        return cell;
    }
    if (record && record->CellKind() == TNumberRecord::NumberKind) {
        cell.FPacked = Pack(column, format, InlineNumberBit);
        cell.SetInlineNumber(static_cast<TNumberRecord *>(record)->Value);
        record->Release();
        return cell;
    }
    cell.FPacked = Pack(column, format, 0);
    cell.SetRecord(record);
    return cell;
}

TCell TCell::MakeInlineRk(int column, int format, std::uint32_t rk) {
    TCell cell;
    // An RK of a damaged file can spell an infinity or NaN: kept as such a number is, it reads
    // and saves as #NUM! in every format.
    if (const double value = RkToDouble(rk); TNumberRecord::IsInvalid(value)) {
        cell.FPacked = Pack(column, format, InlineNumberBit);
        cell.SetInlineNumber(value);
        return cell;
    }
    // FHigh stays 0 here, which IsNarrow relies on.
    cell.FPacked = Pack(column, format, InlineRkBit);
    cell.FLow = rk;
    return cell;
}

// Blank cells made here all point to one shared record; what differs between them, column and
// format, lives in the entry.
TCell TCell::MakeBlank(int column, int format) {
    TCell cell;
    cell.FPacked = Pack(column, format, 0);
    cell.SetRecord(SharedBlankRecord());
    return cell;
}

// Compares the pointer and not the kind: a blank with a record of its own passes IsBlank but is
// not narrow.
bool TCell::IsNarrow() const {
    if (IsInlineRk())
        return FHigh == 0;
    return !(FPacked & InlineBits) && EntryRecord() == SharedBlankRecord();
}

// Inline numbers, holes and the shared blank are complete once the three words are copied. Any
// other record is duplicated, and the new entry owns the duplicate, so the two entries can be
// released independently.
TCell TCell::CloneEntry(const TCell &entry, const TSheetInfo *sheetInfo) {
    TCell cell = entry;
    TBaseRowColRecord *record = entry.EntryRecord();
    if (!record || record == SharedBlankRecord())
        return cell;
    auto copy = record->CopyForSheet(sheetInfo);
    cell.SetRecord(static_cast<TBaseRowColRecord *>(copy.release()));
    return cell;
}

// The place is checked before the record is copied, so that a bad column leaves no copy behind.
TCell TCell::CloneAtColumn(const TCell &entry, const TSheetInfo *sheetInfo, int column) {
    return CloneEntry(entry.WithColumn(column), sheetInfo);
}

// Column and format are packed first, for the same reason as in CloneAtColumn.
TCell TCell::CloneWithFormat(const TCell &entry, const TSheetInfo *sheetInfo, int column, int format) {
    return CloneEntry(entry.WithColumn(column).WithFormat(format), sheetInfo);
}

// The inline bits are carried over, since they decide whether the payload is a number or a
// pointer. The result shares the record with this entry, so only one of the two may release it.
TCell TCell::WithFormat(int format) const {
    TCell cell = *this;
    cell.FPacked = Pack(Column(), format, FPacked & InlineBits);
    return cell;
}

TCell TCell::WithColumn(int column) const {
    TCell cell = *this;
    cell.FPacked = Pack(column, FormatIndex(), FPacked & InlineBits);
    return cell;
}

// Two checks apply: a sum that does not fit an int raises EIntOverflow here, and one outside 0 to
// 16383 raises ERangeError in Pack. Column 16380 shifted by 10 gives 16390 and fails in Pack.
TCell TCell::Shifted(int delta) const {
    int column;
    if (__builtin_add_overflow(Column(), delta, &column))
        throw EIntOverflow();
    return WithColumn(column);
}

// Null for inline numbers and holes, which have no record, and for records that are not formulas.
TFormulaRecord *TCell::FormulaRecord() const {
    TBaseRowColRecord *record = EntryRecord();
    return record ? record->AsFormulaRecord() : nullptr;
}

TParsedTokenList *TCell::FormulaTokens() const {
    TFormulaRecord *formula = FormulaRecord();
    return formula ? formula->Tokens() : nullptr;
}

// Inline numbers count as cell records although EntryRecord answers null for them.
bool TCell::IsCellRecord() const {
    TBaseRowColRecord *record = EntryRecord();
    return (FPacked & InlineBits) || (record && record->AsCellRecord());
}

// A hole is not blank: a blank cell has a record of kind 2, a hole has none.
bool TCell::IsBlank() const {
    TBaseRowColRecord *record = EntryRecord();
    return record && record->CellKind() == 2;
}

bool TCell::CopiedWithFormulas() const {
    TBaseRowColRecord *record = EntryRecord();
    return record && record->CopiesWithFormulasOnly();
}

// The inline forms must be tested first, because their payload is no pointer. A hole, or a record
// that is not a cell record, gives a default value.
TCellValue TCell::GetValue() const {
    if (IsInlineRk())
        return TCellValue::FromNumber(RkToDouble(FLow));
    if (IsInlineNumber())
        return TNumberRecord::ValueOf(InlineNumber());
    TBaseRowColRecord *entry = EntryRecord();
    TCellRecord *record = entry ? entry->AsCellRecord() : nullptr;
    return record ? record->CellValue() : TCellValue();
}

TNumericCellValue TCell::GetNumber() const {
    if (IsInlineRk())
        return {RkToDouble(FLow), fvNumber, 255};
    if (IsInlineNumber())
        return TNumberRecord::NumericOf(InlineNumber());
    TBaseRowColRecord *entry = EntryRecord();
    TCellRecord *record = entry ? entry->AsCellRecord() : nullptr;
    return record ? record->NumericValue() : TNumericCellValue();
}

// Const for the entry only: the record it points to is changed, and so is every entry that shares
// it. Inline numbers have nothing to shift.
void TCell::AdjustCopyRange(int rowOffset, int colOffset) const {
    if (TBaseRowColRecord *record = EntryRecord())
        record->OffsetForCopy(rowOffset, colOffset);
}

// The entry keeps its pointer afterwards, so the caller must reset or drop it and not read the
// record through it again.
void TCell::ReleaseRecord() const {
    TBaseRecord::ReleaseIfAssigned(EntryRecord());
}

// The size of the whole record with its four-byte header, and it must match what WriteRecord puts
// out. An RK takes 4 + 10 = 14 bytes, a double 4 + 14 = 18, an invalid number 12 as a BOOLERR, and
// a hole nothing.
std::int64_t TCell::SavedSize() const {
    if (IsInlineRk())
        return InlineRkSize;
    if (IsInlineNumber())
        return TNumberRecord::IsInvalid(InlineNumber()) ? NanErrorSize : NumberSize;
    TBaseRowColRecord *record = EntryRecord();
    if (!record)
        return 0;
    return record->IsInvalidNumber() ? NanErrorSize : record->FullSize();
}

std::int64_t TCell::SavedBodySize() const {
    if (IsInlineRk())
        return InlineRkBodySize;
    if (IsInlineNumber())
        return (TNumberRecord::IsInvalid(InlineNumber()) ? NanErrorSize : NumberSize) - 4;
    TBaseRowColRecord *record = EntryRecord();
    if (!record)
        return 0;
    return record->IsInvalidNumber() ? NanErrorSize - 4 : record->BodySize();
}

// The share of a joined record that its first cell accounts for: header, row, first column and its
// own entry, for an RK 4 + 2 + 2 + 6 = 14. Three joined RK cells take 14 + 6 + 8 = 28 bytes,
// against 42 as single records. Cells that cannot join fall back to their single size.
std::int64_t TCell::MulFirstSize() const {
    if (IsInlineRk())
        return InlineRkSize;
    return IsBlank() ? TBlankRecord::MulFirstSize : SavedSize();
}

std::int64_t TCell::MulMidSize() const {
    if (IsInlineRk())
        return RkMulMidSize;
    return IsBlank() ? TBlankRecord::MulMidSize : SavedSize();
}

// Includes the closing last-column word, hence two bytes more than a middle cell.
std::int64_t TCell::MulLastSize() const {
    if (IsInlineRk())
        return RkMulLastSize;
    return IsBlank() ? TBlankRecord::MulLastSize : SavedSize();
}

// Whole doubles never join, and neither does an RK that MakeInlineRk stored as an invalid number.
bool TCell::JoinsMul(const TCell &next, int rightEdge) const {
    int column = next.Column();
    if (column != Column() + 1 || column > rightEdge)
        return false;
    return (IsInlineRk() && next.IsInlineRk()) || (IsBlank() && next.IsBlank());
}

// Takes positions counted from 0 and reports them from 1: row 65536 is reported as 65537 against a
// limit of 65536.
void TCell::CheckBiffPosition(int row, int column) {
    if (row < 0 || row > 0xFFFF)
        RaiseXlsAdapterError(49, {row + 1, 65536});
    if (column < 0 || column > 255)
        RaiseXlsAdapterError(50, {column + 1, 256});
}

void TCell::WriteFormat(IDataStream &stream, const TCellSaveState &state, int formatMode, int format) {
    if (formatMode == 1)
        stream.WriteUInt16(static_cast<std::uint16_t>(state.FileCellXF(format)));
    else if (formatMode == -1)
        stream.WriteUInt16(0);
}

// The position is checked before anything is written, so a refused cell leaves no partial record
// in the stream. That check comes ahead of the hole test and so covers holes too.
void TCell::WriteRecord(IDataStream &stream, const TCellSaveState &state, int formatMode, int row) const {
    CheckBiffPosition(row, Column());
    TBaseRowColRecord *record = EntryRecord();
    if (IsHole())
        return;
    // Must be settled before the header goes out, because the error record has another id and
    // length.
    if ((record && record->IsInvalidNumber()) || (IsInlineNumber() && TNumberRecord::IsInvalid(InlineNumber()))) {
        WriteNanAsError(stream, state, formatMode, row);
        return;
    }
    if (IsInlineRk())
        stream.WriteRecordHeader(TRKRecord::Id, InlineRkBodySize);
    else if (IsInlineNumber())
        stream.WriteRecordHeader(TNumberRecord::Id, NumberSize - 4);
    else
        stream.WriteRecordHeader(static_cast<std::uint16_t>(record->RecordId()),
                                 static_cast<std::uint16_t>(record->BodySize()));
    // Row in the low word and column in the high one, so the row comes first in the file: row 5,
    // column 2 is 0x00020005.
    stream.WriteUInt32(static_cast<std::uint32_t>(row) | static_cast<std::uint32_t>(Column()) << 16);
    WriteFormat(stream, state, formatMode, FormatIndex());
    if (IsInlineRk()) {
        stream.WriteUInt32(FLow);
    } else if (IsInlineNumber()) {
        const double value = InlineNumber();
        stream.WriteMemory(&value, 8);
    } else {
        // Row, column and format are already out; the record adds what follows them.
        record->WriteBiff(stream, state.SaveData, row);
    }
}

void TCell::WriteNanAsError(IDataStream &stream, const TCellSaveState &state, int formatMode, int row) const {
    stream.WriteRecordHeader(TBoolErrRecord::Id, 8);
    stream.WriteUInt32(static_cast<std::uint32_t>(row) | static_cast<std::uint32_t>(Column()) << 16);
    WriteFormat(stream, state, formatMode, FormatIndex());
    // The low byte 0x24 is the code of #NUM!, and the high byte 1 says that the value is an error
    // and not a boolean.
    stream.WriteUInt16(0x0124);
}

// Starts a record that count - 2 calls of WriteMulMid and one of WriteMulLast on the following
// cells must complete, since the header already declares the full length. For three cells that is
// 24 bytes for RK and 12 for blanks. Whatever is not an inline RK goes out as MULBLANK, so the run
// must have passed JoinsMul.
void TCell::WriteMulFirst(IDataStream &stream, const TCellSaveState &state, int row, int count) const {
    CheckBiffPosition(row, Column());
    // The far end is checked as well: a run of three from column 254 would end at 256 and is
    // refused.
    CheckBiffPosition(row, Column() + count - 1);
    if (IsInlineRk()) {
        stream.WriteRecordHeader(MulRkId, static_cast<std::uint16_t>(6 * count + 6));
        stream.WriteUInt16(static_cast<std::uint16_t>(row));
        stream.WriteUInt16(static_cast<std::uint16_t>(Column()));
    } else {
        stream.WriteRecordHeader(TBlankRecord::MulBlankId, static_cast<std::uint16_t>(2 * count + 6));
        stream.WriteUInt16(static_cast<std::uint16_t>(row));
        stream.WriteUInt16(static_cast<std::uint16_t>(Column()));
    }
    WriteMulMid(stream, state);
}

// Format first, then the RK, the order in which TMulRKRecord reads an entry.
void TCell::WriteMulMid(IDataStream &stream, const TCellSaveState &state) const {
    stream.WriteUInt16(static_cast<std::uint16_t>(state.FileCellXF(FormatIndex())));
    if (IsInlineRk())
        stream.WriteUInt32(FLow);
}

// This cell ends the run, so its column is the last column that closes the record.
void TCell::WriteMulLast(IDataStream &stream, const TCellSaveState &state) const {
    WriteMulMid(stream, state);
    stream.WriteUInt16(static_cast<std::uint16_t>(Column()));
}

// A cell outside 16384 rows and 256 columns is left out silently, where WriteRecord raises an
// error.
void TCell::WritePocket(TPxlStream &stream, const TCellSaveState &state, int row, bool withColumn,
                        bool withFormat) const {
    if (!FitsPocket(row))
        return;
    TBaseRowColRecord *record = EntryRecord();
    if (IsHole())
        return;
    // A formula writes its whole record itself, column and format included, so it must leave
    // before the common prefix below.
    if (record && record->PocketId() == 6) {
        if (TFormulaRecord *formula = record->AsFormulaRecord())
            formula->WritePocketFormula(stream, row, state.PocketData, FormatIndex(), Column());
        return;
    }
    // Inline numbers have no record to ask, so both forms go out under id 3.
    stream.WriteByte(static_cast<std::uint8_t>(record ? record->PocketId() : 3));
    stream.WriteWord(static_cast<std::uint16_t>(row));
    if (withColumn)
        stream.WriteByte(static_cast<std::uint8_t>(Column()));
    if (withFormat)
        stream.WriteWord(static_cast<std::uint16_t>(state.FileCellXF(FormatIndex())));
    if (IsInlineRk())
        TRKRecord::WritePocketNumber(stream, FLow);
    else if (IsInlineNumber())
        TNumberRecord::WritePocketValue(stream, InlineNumber());
    else
        record->WritePocket(stream, row, state.PocketData);
}

void TCell::WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const {
    if (IsInlineRk()) {
        WriteXlsxNumber(writer, RkToDouble(FLow), context.Dates1904, context.IsDateFormat, true);
        return;
    }
    if (IsInlineNumber()) {
        TNumberRecord::WriteXlsxValue(writer, InlineNumber(), context);
        return;
    }
    // Holes and records that are not cell records write nothing.
    if (TBaseRowColRecord *record = EntryRecord(); record && record->AsCellRecord())
        record->AsCellRecord()->WriteXlsx(writer, context);
}

} // namespace sheet
