/*
 * Reads, builds, copies, adapts, evaluates and writes the single formula that fills a rectangle of
 * cells. LoadFromBytes and CreateForRange produce the record, and the Adapt methods then edit its
 * token list in place. Evaluate computes at most once per stamp and leaves its result, its stamp
 * and a keep-stored-results flag in the record, where later calls with that stamp find them.
 * Writing goes through WriteForAnchor, which takes the anchor position from the caller and uses
 * the stored range only for its size. BodySize and WriteForAnchor share one encoder, so the
 * announced size and the written bytes agree.
 */
#include "sheet/workbook/cells/ArrayRecord.h"

#include <stdexcept>

#include "sheet/biff/ExcelString.h"
#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Wraps a single value as a 1 by 1 array, so that CachedResult holds an array after an evaluation
// whether the formula gave a scalar, an array or an error.
TFormulaValue OneByOne(const TSingleFormulaValue &value) {
    TFormulaValue array = TFormulaValue::NewArray(1, 1);
    array.SetElement(0, 0, value);
    return array;
}

} // namespace

std::unique_ptr<TArrayRecord> TArrayRecord::LoadFromBytes(const IFormulaNameList *names, TFunctionCache *cache,
                                                          std::span<const std::uint8_t> bytes, int id) {
    // The fixed 14 bytes are checked before the length at offset 12 is read, and the formula bytes
    // only once that length is known. With a length of 7 the body must hold at least 14 + 7 = 21
    // bytes.
    CheckBodyHolds(bytes, 0, HeaderLength, u"ARRAY");
    const int length = ReadUInt16LE(bytes, 12);
    CheckBodyHolds(bytes, HeaderLength, static_cast<std::size_t>(length), u"ARRAY");
    auto array = std::make_unique<TArrayRecord>();
    array->FRecordId = id;
    array->FNames = names;
    array->FirstRow = ReadUInt16LE(bytes, 0);
    array->LastRow = ReadUInt16LE(bytes, 2);
    // Rows take two bytes each but columns only one, so a loaded range stays within columns 0 to
    // 255.
    array->FirstCol = bytes[4];
    array->LastCol = bytes[5];
    // Equal ends pass, as they describe a single row or column. Only a reversed range is refused,
    // since RowCount and ColCount would come out zero or negative.
    if (array->LastRow < array->FirstRow || array->LastCol < array->FirstCol)
        RaiseInvalidFile(u"an ARRAY record whose range ends before it starts");
    array->Options = ReadUInt16LE(bytes, 6);
    // These four bytes are kept so that WriteForAnchor can write them back unchanged as long as
    // the array has not been recalculated.
    array->Reserved.assign(bytes.begin() + 8, bytes.begin() + 12);
    // The reader reports these two flags through reference parameters. They are not needed here
    // and are dropped.
    bool subtotal = false, aggregate = false;
    // The whole body is passed with the start and length of the tokens, and the top-left cell of
    // the range serves as the formula's own position.
    array->Formula = TTokenManipulator::ReadBiff8Formula(names, array->FirstRow, array->FirstCol, bytes, HeaderLength,
                                                         length, false, cache, subtotal, aggregate);
    return array;
}

std::unique_ptr<TArrayRecord> TArrayRecord::CreateForRange(int id, std::uint16_t options,
                                                           std::unique_ptr<TParsedTokenList> formula,
                                                           const TXlsCellRange &range, const IFormulaNameList *names) {
    auto array = std::make_unique<TArrayRecord>();
    array->FRecordId = id;
    array->FNames = names;
    array->Options = options;
    // A null formula becomes an empty token list, because copying, encoding, evaluating and
    // adapting all dereference Formula without a test.
    array->Formula = formula ? std::move(formula) : std::make_unique<TParsedTokenList>();
    // Reserved stays empty and CalculatedAt stays 0 in a record built this way, so WriteForAnchor
    // writes zeros for the reserved bytes.
    array->FirstRow = range.Top;
    array->LastRow = range.Bottom;
    array->FirstCol = range.Left;
    array->LastCol = range.Right;
    return array;
}

std::unique_ptr<TArrayRecord> TArrayRecord::CopyWithCache(TFunctionCache *cache) const {
    auto copy = std::make_unique<TArrayRecord>();
    copy->FRecordId = FRecordId;
    copy->FNames = FNames;
    copy->FirstRow = FirstRow;
    copy->LastRow = LastRow;
    copy->FirstCol = FirstCol;
    copy->LastCol = LastCol;
    copy->Reserved = Reserved;
    copy->Options = Options;
    copy->CellMetadata = CellMetadata;
    // A null cache asks for a plain clone, which is the path CopyForSheet takes. CachedResult and
    // both stamps are left at their defaults, so the copy evaluates afresh instead of reusing a
    // result from the source's cells.
    copy->Formula.reset(Formula->CopyList(cache != nullptr, cache));
    return copy;
}

std::unique_ptr<TBaseRecord> TArrayRecord::CopyForSheet(const TSheetInfo *) const {
    return CopyWithCache(nullptr);
}

void TArrayRecord::WriteBiff(IDataStream &, TSaveData *, int) {
    RaiseCoreError(0);
}

// Returns all encoded bytes and sets tokenPart separately. The caller needs both: the size of the
// whole for the record header and tokenPart for the length field at offset 12.
TBytes TArrayRecord::EncodedFormula(int &tokenPart) const {
    TTokenManipulator::Biff8FormulaLength(*Formula, TFormulaType::Cell); // core error 10 when too long
    TBytes bytes;
    TFormulaConvertInternalToBiff8::Convert(FNames, *Formula, TFormulaType::Cell, bytes, tokenPart, FirstRow);
    return bytes;
}

// Encodes the complete formula just to measure it, so each call costs a full conversion, and a
// formula that is too long raises its error here as well.
std::int64_t TArrayRecord::BodySize() const {
    int part = 0;
    return HeaderLength + static_cast<std::int64_t>(EncodedFormula(part).size());
}

void TArrayRecord::WriteForAnchor(IDataStream &stream, int row, std::uint16_t recalcStamp, int col) const {
    int part = 0;
    const TBytes formula = EncodedFormula(part);
    stream.WriteRecordHeader(static_cast<std::uint16_t>(FRecordId),
                             static_cast<std::uint16_t>(HeaderLength + formula.size()));
    stream.WriteRow(row);
    // The last row comes from the new anchor plus the stored size. A range loaded as rows 4 to 6
    // and written at row 10 covers rows 10 to 12.
    stream.WriteRow(row + RowCount() - 1);
    stream.WriteColByte(col);
    stream.WriteColByte(col + ColCount() - 1);
    stream.WriteUInt16(Options);
    // A zero CalculatedAt means never evaluated, so it must not match a recalcStamp of 0. The size
    // test covers records that were not loaded from bytes and have no four bytes to give back.
    if ((CalculatedAt != 0 && CalculatedAt == recalcStamp) || Reserved.size() != 4)
        stream.WriteUInt32(0);
    else
        stream.WriteBytes(Reserved, 4);
    stream.WriteUInt16(static_cast<std::uint16_t>(part));
    stream.WriteBytes(formula, static_cast<int>(formula.size()));
}

TFormulaValue TArrayRecord::Evaluate(TWorkbookInfo &info, TCalcState &state, std::uint16_t stamp, std::uint8_t flag) {
    // A repeated call still has to pass the keep flag on to the caller's state. Otherwise only the
    // first cell of the range to ask would learn that stored results must be kept.
    if (CalculatedAt == stamp) {
        state.KeepStoredResult = state.KeepStoredResult || KeepsStoredResults;
        return CachedResult;
    }
    if (CalculatingAt == stamp) {
        // Met again from inside its own evaluation: that evaluation stores the result.
        CachedResult = OneByOne(TSingleFormulaValue::FromError(ErrRef));
        return CachedResult;
    }
    // Set before evaluating, so that a formula leading back to this array stops at the test above
    // instead of recursing without end.
    CalculatingAt = stamp;
    // The flag is cleared so that it reflects this array alone, then combined with the saved one.
    // If the caller's flag was true and this formula leaves it false, KeepsStoredResults becomes
    // false while the state returns to true.
    const bool outerKeeps = state.KeepStoredResult;
    state.KeepStoredResult = false;
    try {
        TFormulaValue value;
        Formula->EvalFormula(&info, &state, value, flag);
        CachedResult = value.IsArray() ? value : OneByOne(value.ToSingle());
    } catch (const EIntOverflow &) {
        CachedResult = OneByOne(TSingleFormulaValue::FromError(ErrNum));
    } catch (const std::overflow_error &) {
        CachedResult = OneByOne(TSingleFormulaValue::FromError(ErrNum));
    } catch (const std::domain_error &) {
        CachedResult = OneByOne(TSingleFormulaValue::FromError(ErrNum));
    } catch (const std::exception &) {
        CachedResult = OneByOne(TSingleFormulaValue::FromError(ErrNA));
    }
    KeepsStoredResults = state.KeepStoredResult;
    state.KeepStoredResult = outerKeeps || KeepsStoredResults;
    // CalculatedAt is set only after CachedResult has its final value, replacing any #REF! that a
    // nested call stored meanwhile.
    CalculatingAt = 0;
    CalculatedAt = stamp;
    return CachedResult;
}

// Runs one change on the token list and turns a range error into an adapter error. The token is
// taken from the list's current position, and id 0 stands in when there is none. Other exceptions
// pass through unchanged.
template <class F> void TArrayRecord::Adapt(int anchorRow, int anchorCol, F &&change) {
    try {
        change(*Formula);
    } catch (const ERangeError &) {
        const TBaseParsedToken *token = Formula->GetItem(Formula->GetPosition());
        RaiseXlsAdapterError(8, {anchorRow + 1, anchorCol + 1, token ? token->GetId() : 0});
    }
}

void TArrayRecord::AdaptToInsertedRange(int anchorRow, int anchorCol, const TXlsCellRange &block,
                                        const TTokenSheetInfo &info, int rowCount, int colCount) {
    Adapt(anchorRow, anchorCol, [&](TParsedTokenList &list) {
        // An insertion passes row and column counts with zero offsets. AdaptToCopiedRange calls
        // the same routine the other way round, with zero counts and real offsets.
        TTokenManipulator::UpdateTokensForInsert(list, block, anchorRow, anchorCol, rowCount, colCount, 0, 0, info,
                                                 true, nullptr);
    });
}

void TArrayRecord::AdaptToCopiedRange(int anchorRow, int anchorCol, const TXlsCellRange &block,
                                      const TTokenSheetInfo &info, int rowOffset, int colOffset) {
    Adapt(anchorRow, anchorCol, [&](TParsedTokenList &list) {
        TTokenManipulator::UpdateTokensForInsert(list, block, anchorRow, anchorCol, 0, 0, rowOffset, colOffset, info,
                                                 true, nullptr);
    });
}

void TArrayRecord::AdaptToMovedRange(int anchorRow, int anchorCol, const TTokenSheetInfo &info, int newRow, int newCol,
                                     const TXlsCellRange &block) {
    Adapt(anchorRow, anchorCol, [&](TParsedTokenList &list) {
        // A move needs the target position instead of counts or offsets, hence the separate
        // routine.
        TTokenManipulator::UpdateTokensForMove(list, block, anchorRow, anchorCol, newRow, newCol, info, nullptr);
    });
}

} // namespace sheet
