/*
 * Holds a FORMULA record in its file form, reads its last result straight from the bytes and
 * writes it back unparsed. Attached records sit beside it in the order they were attached, and
 * copying, sizing and writing each handle the main record first and then walk that list. Parse
 * turns the group into a formula record. It takes in the attachments before anything else, so that
 * a SHRFMLA carried by this very cell is in the shared list by the time the cell looks its formula
 * up there.
 */
#include "sheet/workbook/cells/KeptFormulaRecord.h"

#include <cstring>

#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/SharedFormulas.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/StringRecord.h"
#include "sheet/workbook/records/TableRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int StringRecordId = 0x0207;
constexpr int ShrFmlaRecordId = 0x04BC;
// SHRFMLA: first and last row, first and last column, a reserved byte, the use count, then the
// formula's length and its tokens.
constexpr int ShrFmlaTokensAt = 10;

// Joins a body split over CONTINUE records into one run of bytes, so that the fixed offsets and
// lengths used by Parse hold across a split.
TBytes Joined(const TxBaseRecord &record) {
    TBytes bytes = record.Data;
    for (const TContinueRecord *c = record.Continue(); c; c = c->Continue())
        bytes.insert(bytes.end(), c->Data.begin(), c->Data.end());
    return bytes;
}

constexpr int ResultAt = 6;

} // namespace

// A count larger than the body allows cuts the text instead of failing. With a count of 4, wide
// characters and an 8-byte body, characters are read at 3 and 5, and the one at 7 would need a
// ninth byte, so two come back.
std::u16string CountedText(const TBytes &b) {
    if (b.size() < 3)
        return {};
    const std::size_t count = ReadUInt16LE(b, 0);
    const bool wide = b[2] & 0x01;
    std::u16string text;
    for (std::size_t i = 0, at = 3; i < count && at + (wide ? 2 : 1) <= b.size(); ++i, at += wide ? 2 : 1)
        text.push_back(wide ? static_cast<char16_t>(ReadUInt16LE(b, at)) : static_cast<char16_t>(b[at]));
    return text;
}

// Result reads up to byte 13 with no check of its own and relies on this one.
TKeptFormulaRecord::TKeptFormulaRecord(std::unique_ptr<TxBaseRecord> record) : FRecord(std::move(record)) {
    if (FRecord->DataLength() < MinBody)
        RaiseInvalidFile(u"a FORMULA record shorter than 22 bytes");
}

std::unique_ptr<TBaseRecord> TKeptFormulaRecord::CopyForSheet(const TSheetInfo *sheetInfo) const {
    auto copy = std::make_unique<TKeptFormulaRecord>(std::make_unique<TxBaseRecord>(*FRecord));
    for (const auto &r : FAttached)
        copy->Attach(r->CopyForSheet(sheetInfo));
    return copy;
}

void TKeptFormulaRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int) {
    // The six bytes before the result (row, column, XF) are left out here because the cell list
    // supplies them; a 22-byte body sends 16 bytes.
    stream.WriteBytesRange(FRecord->Data, ResultAt, FRecord->DataLength() - ResultAt);
    if (FRecord->Continue())
        FRecord->Continue()->WriteBiff(stream, saveData, 0);
    for (const auto &r : FAttached)
        r->WriteBiff(stream, saveData, 0);
}

std::int64_t TKeptFormulaRecord::FullSize() const {
    std::int64_t size = FRecord->FullSize();
    for (const auto &r : FAttached)
        size += r->FullSize();
    return size;
}

std::unique_ptr<TFormulaRecord> TKeptFormulaRecord::Parse(const IFormulaNameList *names, TFunctionCache *cache,
                                                          TShrFmlaRecordList &shared) const {
    auto formula = TFormulaRecord::LoadFromBiff8(names, cache, Joined(*FRecord));
    for (const auto &r : FAttached) {
        if (auto *table = dynamic_cast<const TTableRecord *>(r.get())) {
            // The formula gets a copy, since Parse is const and this record goes on owning its
            // TABLE record.
            formula->SetTableRecord(std::unique_ptr<TTableRecord>(static_cast<TTableRecord *>(table->CopyForSheet(nullptr).release())));
            continue;
        }
        auto *raw = dynamic_cast<const TxBaseRecord *>(r.get());
        if (!raw)
            continue;
        const TBytes body = Joined(*raw);
        if (raw->Id == ShrFmlaRecordId) {
            // The fixed part must be whole before the token length at 8, the first row at 0 and
            // the first column at 4 are read from it.
            CheckBodyHolds(body, 0, ShrFmlaTokensAt, u"SHRFMLA");
            shared.AddFormula(std::make_unique<TSharedFormula>(names, cache, ReadUInt16LE(body, 8), ShrFmlaTokensAt, body,
                                                               ReadUInt16LE(body, 0), body[4]));
        } else if (raw->Id == TArrayRecord::Id) {
            formula->SetArrayRecord(TArrayRecord::LoadFromBytes(names, cache, body, raw->Id));
        } else if (raw->Id == StringRecordId) {
            formula->SetCachedString(StringRecordText(*raw));
        }
    }
    int row = 0, col = 0;
    // A member of an array also consists of a single reference to its anchor, so a cell that owns
    // an ARRAY record is ruled out, and the option bit must mark the rest as shared.
    if (!formula->ArrayRecord() && (formula->OptionFlags() & TFormulaRecord::SharedFormulaOption) &&
        formula->ExpTarget(row, col)) {
        const TSharedFormula *sharedFormula = shared.FindFormula(row, col);
        // The list is filled by Parse calls, so the cell that carries the SHRFMLA has to be parsed
        // before the other members.
        if (!sharedFormula)
            RaiseInvalidFile(u"a formula that points at a shared formula the sheet does not hold");
        formula->SetSharedTokens(sharedFormula->Tokens(), 2);
    }
    return formula;
}

TTableRecord *TKeptFormulaRecord::Table() const {
    for (const auto &r : FAttached)
        if (auto *table = dynamic_cast<TTableRecord *>(r.get()))
            return table;
    return nullptr;
}

TSingleFormulaValue TKeptFormulaRecord::Result() const {
    const TBytes &b = FRecord->Data;
    // A top word of 0xFFFF would make the double a NaN, so it marks a result that is not a number.
    // The byte at 6 then gives the kind and the byte at 8 the value: 1 and 1 mean TRUE.
    if (ReadUInt16LE(b, ResultAt + 6) != 0xFFFF) {
        double value;
        std::memcpy(&value, b.data() + ResultAt, 8);
        return TSingleFormulaValue::FromNumber(value);
    }
    switch (b[ResultAt]) {
    // The text itself is in the attached STRING record; without one the result is an empty text.
    case 0:
        for (const auto &r : FAttached)
            if (auto *text = dynamic_cast<const TxBaseRecord *>(r.get()); text && text->Id == StringRecordId)
                return TSingleFormulaValue::FromString(StringRecordText(*text));
        return TSingleFormulaValue::FromString(u"");
    case 1:
        return TSingleFormulaValue::FromBoolean(b[ResultAt + 2] != 0);
    case 2:
        return TSingleFormulaValue::FromError(KnownErrorOrNA(b[ResultAt + 2]));
    case 3:
        return TSingleFormulaValue::FromString(u"");
    default:
        return {};
    }
}

TCellValue TKeptFormulaRecord::CellValue() const {
    const TSingleFormulaValue result = Result();
    switch (result.Kind) {
    case fvNumber: return TCellValue::FromNumber(result.Number);
    case fvStringValue: return TCellValue::FromText(result.Text);
    case fvBoolean: return TCellValue::FromBoolean(result.AsBoolean());
    case fvError: return TCellValue::FromError(result.AsErrorCode());
    default: return {};
    }
}

// The third field carries an error code and is 255 for the other kinds. A text counts as 1, or 0
// when it is empty.
TNumericCellValue TKeptFormulaRecord::NumericValue() const {
    const TSingleFormulaValue result = Result();
    switch (result.Kind) {
    case fvNumber: return {result.Number, fvNumber, 255};
    case fvBoolean: return {result.AsBoolean() ? 1.0 : 0.0, fvBoolean, 255};
    case fvError: return {0, fvError, result.AsErrorCode()};
    case fvStringValue: return {result.Text.empty() ? 0.0 : 1.0, fvStringValue, 255};
    default: return {};
    }
}

} // namespace sheet
