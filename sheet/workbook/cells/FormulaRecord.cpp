// FORMULA records: reading and writing the BIFF8 body, cached results, attachments, stamps,
// reference updates and the once-per-pass recalculation.
#include "sheet/workbook/cells/FormulaRecord.h"

#include <cmath>
#include <cstring>

#include "sheet/biff/ExcelString.h"
#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/formats/numfmt/FormatSections.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/model/values/UnsupportedFormulas.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/XlsxCellRefs.h"
#include "sheet/workbook/records/Biff5FormulaConverter.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/FormulaHelpers.h"
#include "sheet/workbook/records/PxlSaveData.h"
#include "sheet/workbook/records/RowColRecord.h"

namespace sheet {

namespace {

// Holds one formula cell as a token list, a cached result and optional table, array and what-if
// attachments, and carries it between BIFF8, XLSX, Pocket Excel and the calculation. Plain copies
// share the token list, so a list has to be made separate before it is edited in place. FBounds
// remembers what the tokens refer to and lets later range updates be skipped, so it must be
// dropped or refilled when references change. While what-if data is attached, stamps and
// calculated results go there and the formula's own stay untouched. Compute uses the two stamps to
// tell finished formulas from those still being evaluated.
constexpr std::size_t HeaderLength = 22; // row, column, XF, result, options, chn, cce

// Kinds of a non-number result in byte 0 of the result field.
constexpr std::uint8_t ResultString = 0, ResultBoolean = 1, ResultError = 2, ResultEmptyString = 3;

// The eight result bytes start at offset 6. When the last two, at 12 and 13, are both 0xFF, byte 6
// gives the kind and byte 8 the value. A double with those two top bytes would be a NaN, so no
// finite number is mistaken for a marker.
TSingleFormulaValue DecodeCachedResult(std::span<const std::uint8_t> body) {
    if (body[12] != 0xFF || body[13] != 0xFF) {
        // No number reads as the #NUM! that every save makes of it.
        const double number = ReadDoubleAt(body, 6);
        return std::isfinite(number) ? TSingleFormulaValue::FromNumber(number) : TSingleFormulaValue::FromError(ErrNum);
    }
    switch (body[6]) {
    case ResultString:
    case ResultEmptyString:
        // The body holds no text, only the fact that the result is one. WriteBiff puts the text in
        // a record after the formula, and SetCachedString can supply it here.
        return TSingleFormulaValue::FromString(u"");
    case ResultBoolean:
        return TSingleFormulaValue::FromBoolean(body[8] == 1);
    case ResultError:
        // An unknown error code is treated like an unknown kind and leaves a default value.
        if (IsFormulaErrorCode(body[8]))
            return TSingleFormulaValue::FromError(body[8]);
        return {};
    default:
        return {};
    }
}

TXlsCellRange OneBased(const TExcelRange &range) {
    return range.ToCellRange(true);
}

// A formula's list and its reference count in one block: a loaded workbook holds one for every
// formula.
std::shared_ptr<TParsedTokenList> SharedTokens(std::unique_ptr<TParsedTokenList> tokens) {
    // A null list becomes an empty one, so FTokens always points to a list and the other methods
    // use it without a test.
    return tokens ? std::make_shared<TParsedTokenList>(std::move(*tokens)) : std::make_shared<TParsedTokenList>();
}

std::u16string RangeText(int top, int left, int bottom, int right) {
    if (top == bottom && left == right)
        return XlsxCellRef(top, left);
    return XlsxCellRef(top, left) + u":" + XlsxCellRef(bottom, right);
}

} // namespace

// The bx bit can be set before the scan, because ScanFunctionFlags clears and sets only the
// subtotal and aggregate bits.
TFormulaRecord::TFormulaRecord(int row, int col, std::unique_ptr<TParsedTokenList> tokens,
                               TSingleFormulaValue cachedResult, std::uint16_t optionFlags, bool bxFlag,
                               const IFormulaNameList *names)
    : FTokens(SharedTokens(std::move(tokens))), FFlags(bxFlag ? BxFlagBit : 0), FOptionFlags(optionFlags), FRow(row),
      FColumn(col), FCachedResult(std::move(cachedResult)), FNames(names) {
    ScanFunctionFlags();
}

// Tokens and bounds are shared by pointer, while stamps and the cached result are copied. The
// attachments are left out, so callers that need them have to copy them, and the new record starts
// with a fresh chain base.
TFormulaRecord::TFormulaRecord(const TFormulaRecord &other)
    : TCellRecord(other), TFormulaChainRecord(), FTokens(other.FTokens), FStamps(other.FStamps), FFlags(other.FFlags),
      FOptionFlags(other.FOptionFlags), FBounds(other.FBounds), FRow(other.FRow), FColumn(other.FColumn),
      FCachedResult(other.FCachedResult), FNames(other.FNames) {}

TFormulaRecord::~TFormulaRecord() = default;

std::unique_ptr<TFormulaRecord> TFormulaRecord::LoadFromBiff8(const IFormulaNameList *names, TFunctionCache *cache,
                                                              std::span<const std::uint8_t> body) {
    // The fixed part is checked first because the token length is itself read from it, at offset
    // 20. With a length of 7 the second check then asks for 22 + 7 = 29 bytes.
    CheckBodyHolds(body, 0, HeaderLength, u"FORMULA");
    const int row = ReadUInt16LE(body, 0), col = ReadUInt16LE(body, 2);
    const int cce = ReadUInt16LE(body, 20);
    CheckBodyHolds(body, HeaderLength, static_cast<std::size_t>(cce), u"FORMULA");
    bool subtotal = false, aggregate = false;
    auto tokens = TTokenManipulator::ReadBiff8Formula(names, row, col, body, static_cast<int>(HeaderLength), cce, false,
                                                      cache, subtotal, aggregate);
    auto record = std::unique_ptr<TFormulaRecord>(new TFormulaRecord(
        row, col, std::move(tokens), DecodeCachedResult(body), ReadUInt16LE(body, 14), false, names));
    // The reader knows which functions it met, also inside what the scan cannot see.
    record->FFlags = static_cast<std::uint8_t>((subtotal ? SubtotalFlag : 0) | (aggregate ? AggregateFlag : 0));
    return record;
}

// Both bits are cleared first, so a function that is gone from the list loses its flag. This has
// to run after each replacement of the tokens. Function tokens without function data are passed
// over.
void TFormulaRecord::ScanFunctionFlags() {
    FFlags &= ~(SubtotalFlag | AggregateFlag);
    for (int i = FTokens->Count() - 1; i >= 0; --i) {
        const auto *function = dynamic_cast<const TBaseFunctionToken *>(FTokens->GetItem(i));
        if (!function || !function->GetFunctionData())
            continue;
        const int index = function->GetFunctionData()->FunctionId;
        if (index == SubtotalFunctionId)
            FFlags |= SubtotalFlag;
        else if (index == AggregateFunctionId)
            FFlags |= AggregateFlag;
    }
}

// Builds the one-token list of a cell that only points at the anchor of its array or data table.
// The row and column are 0-based, as ExpTarget and TableTarget return them.
std::unique_ptr<TParsedTokenList> TFormulaRecord::AnchorTokens(int row, int col, bool dataTable) {
    TBaseParsedToken *token =
        dataTable ? static_cast<TBaseParsedToken *>(new TTableToken(row, col)) : new TExp_Token(row, col);
    return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{token});
}

std::unique_ptr<TParsedTokenList> TFormulaRecord::TokensCopy(TFunctionCache *cache) const {
    return std::unique_ptr<TParsedTokenList>(FTokens->CopyList(cache != nullptr, cache));
}

// Installs a new list instead of editing the old one, so copies that share the old list are
// unaffected. The old bounds must go, or a later insert could skip references that only the new
// tokens have. The cached result and the attachments stay.
void TFormulaRecord::SetTokens(std::unique_ptr<TParsedTokenList> tokens) {
    FTokens = SharedTokens(std::move(tokens));
    FBounds.reset();
    ScanFunctionFlags();
}

// Starts from the sharing copy and then undoes the sharing. The copy gets its own tokens and
// copies of the table and array, but no result, no bounds, zero stamps and no what-if data, so it
// has to be calculated before it has a value.
std::unique_ptr<TFormulaRecord> TFormulaRecord::CopyForCache(TFunctionCache *cache) const {
    auto copy = std::unique_ptr<TFormulaRecord>(new TFormulaRecord(*this));
    copy->FTokens = SharedTokens(TokensCopy(cache));
    copy->FCachedResult = {};
    copy->FStamps = 0;
    copy->FBounds.reset();
    // CopyForSheet returns a base pointer, so ownership is released and taken up again under the
    // table type.
    if (const TTableRecord *table = TableRecord())
        copy->SetTableRecord(
            std::unique_ptr<TTableRecord>(static_cast<TTableRecord *>(table->CopyForSheet(nullptr).release())));
    if (const TArrayRecord *array = ArrayRecord())
        copy->SetArrayRecord(array->CopyWithCache(cache));
    return copy;
}

// Encoding looks names up through FNames, so a copy bound for another workbook has to point at
// that workbook's list.
std::unique_ptr<TFormulaRecord> TFormulaRecord::CopyForWorkbook(const IFormulaNameList *names,
                                                                TFunctionCache *cache) const {
    std::unique_ptr<TFormulaRecord> copy = CopyForCache(cache);
    copy->FNames = names;
    return copy;
}

std::unique_ptr<TBaseRecord> TFormulaRecord::CopyForSheet(const TSheetInfo *) const {
    return CopyForCache(nullptr);
}

// Unlike CopyForSheet, this keeps the cached result and the stamps but carries no table, array or
// what-if data. Editing the tokens in place through one record also changes the other.
std::unique_ptr<TBaseRecord> TFormulaRecord::ShallowCopy() const {
    return std::unique_ptr<TBaseRecord>(new TFormulaRecord(*this));
}

// On false the outputs are left as they were. The cast below is valid only because IsSingleExp has
// passed.
bool TFormulaRecord::ExpTarget(int &row, int &col) const {
    if (!FTokens->IsSingleExp())
        return false;
    const auto *exp = static_cast<const TExp_Token *>(FTokens->GetItem(0));
    row = exp->MasterRow;
    col = exp->MasterCol;
    return true;
}

bool TFormulaRecord::TableTarget(int &row, int &col) const {
    // The count is tested first, so an empty list is never indexed.
    const auto *table = FTokens->Count() == 1 ? dynamic_cast<const TTableToken *>(FTokens->GetItem(0)) : nullptr;
    if (!table)
        return false;
    row = table->Row;
    col = table->Col;
    return true;
}

// Gives the cell its own version of a shared formula, with relative references fixed for its
// position. A foreign list is copied first, so the one passed in stays usable for the next cell,
// while the record's own list is changed in place. The copy is adopted only after the fix
// succeeds, so a range error then leaves the old tokens standing.
void TFormulaRecord::SetSharedTokens(const TParsedTokenList &tokens, int offsetMode) {
    std::unique_ptr<TParsedTokenList> own;
    if (&tokens != FTokens.get())
        own.reset(tokens.CopyList(false, nullptr));
    TParsedTokenList &list = own ? *own : *FTokens;
    try {
        TTokenManipulator::FixRelativeTokens(list, FRow, FColumn, offsetMode);
    } catch (const ERangeError &) {
        // The message takes a 1-based cell position and the id of the token at which the list's
        // position stands.
        RaiseXlsAdapterError(8, {FRow + 1, FColumn + 1, list.GetItem(list.GetPosition())->GetId()});
    }
    // The tokens are now the cell's own, so the saved options must no longer call the formula
    // shared.
    FOptionFlags &= ~SharedFormulaOption;
    if (own)
        FTokens = SharedTokens(std::move(own));
    FBounds.reset();
    ScanFunctionFlags();
}

// The file writers read FCachedResult directly, so a what-if result shows up here but is not
// saved.
TSingleFormulaValue TFormulaRecord::CurrentResult() const {
    if (const TWhatIfData *w = WhatIf())
        return CellValueToSingleFormulaValue(w->Result);
    return FCachedResult.Value();
}

void TFormulaRecord::SetCachedString(std::u16string text) {
    FCachedResult.Set(TSingleFormulaValue::FromString(std::move(text)));
}

// Narrows a value to what a cell can hold. Empty and missing arguments become 0, so a formula that
// yields an empty value shows 0, and a kind not listed here becomes #N/A.
void TFormulaRecord::SetCachedValue(const TSingleFormulaValue &value) {
    switch (value.Kind) {
    case fvNumber:
    case fvDateTime:
    case fvStringValue:
    case fvBoolean:
    case fvError:
        FCachedResult.Set(value);
        break;
    case fvEmpty:
    case fvMissingArg:
        FCachedResult.Set(TSingleFormulaValue::FromNumber(0));
        break;
    default:
        FCachedResult.Set(TSingleFormulaValue::FromError(ErrNA));
        break;
    }
}

void TFormulaRecord::ClearCachedValue() {
    // Assigned directly, since SetCachedValue would turn an empty value into 0.
    FCachedResult = {};
}

TExtraFormula &TFormulaRecord::Extra() {
    if (!FExtra)
        FExtra = std::make_unique<TExtraFormula>();
    return *FExtra;
}

void TFormulaRecord::DropEmptyExtra() {
    if (FExtra && FExtra->IsEmpty())
        FExtra.reset();
}

void TFormulaRecord::SetTableRecord(std::unique_ptr<TTableRecord> table) {
    // Clearing a table that was never set must not allocate the block just to store a null. When
    // the last attachment goes, DropEmptyExtra frees the block again.
    if (table || FExtra)
        Extra().Table = std::move(table);
    DropEmptyExtra();
}

void TFormulaRecord::SetArrayRecord(std::unique_ptr<TArrayRecord> array) {
    if (array || FExtra)
        Extra().Array = std::move(array);
    DropEmptyExtra();
}

// A value of zero or less for a or b removes the what-if data, and the formula's own stamps and
// result show again. Repeating the same three values keeps the existing data with its stamps and
// result, while a change in one of them starts a fresh block, so nothing calculated for the old
// values survives.
void TFormulaRecord::SetWhatIf(int a, int b, int c) {
    if (a <= 0 || b <= 0) {
        if (FExtra)
            FExtra->WhatIf.reset();
        DropEmptyExtra();
        return;
    }
    TWhatIfData *w = WhatIf() ? FExtra->WhatIf.get() : nullptr;
    if (!w || w->A != a || w->B != b || w->C != c) {
        Extra().WhatIf = std::make_unique<TWhatIfData>();
        w = FExtra->WhatIf.get();
    }
    w->A = a;
    w->B = b;
    w->C = c;
}

// One 32-bit field holds both stamps, this one in the low half and CalcStamp in the high half:
// 0x00050003 means an evaluation stamp of 3 and a calculation stamp of 5.
std::uint16_t TFormulaRecord::EvalStamp() const {
    if (const TWhatIfData *w = WhatIf())
        return w->EvalStamp;
    return static_cast<std::uint16_t>(FStamps);
}

std::uint16_t TFormulaRecord::CalcStamp() const {
    if (const TWhatIfData *w = WhatIf())
        return w->CalcStamp;
    return static_cast<std::uint16_t>(FStamps >> 16);
}

void TFormulaRecord::SetEvalStamp(std::uint16_t stamp) {
    if (FExtra && FExtra->WhatIf)
        FExtra->WhatIf->EvalStamp = stamp;
    else
        FStamps = (FStamps & 0xFFFF0000u) | stamp;
}

void TFormulaRecord::SetCalcStamp(std::uint16_t stamp) {
    // The mask keeps the other half: storing 7 into 0x00050003 gives 0x00070003. The stamp is
    // widened before the shift because a 16-bit value would be promoted to a signed int, which
    // stamps from 0x8000 up would overflow.
    if (FExtra && FExtra->WhatIf)
        FExtra->WhatIf->CalcStamp = stamp;
    else
        FStamps = (FStamps & 0x0000FFFFu) | (std::uint32_t(stamp) << 16);
}

// Resets only the pair in use, which is the what-if pair when there is one.
void TFormulaRecord::ResetStamps() {
    SetEvalStamp(0);
    SetCalcStamp(0);
}

// Dates are reported as plain numbers, while texts and missing results give a default value. The
// third field carries the error code, or 255 where there is no error.
TNumericCellValue TFormulaRecord::NumericValue() const {
    const TSingleFormulaValue v = CurrentResult();
    switch (v.Kind) {
    case fvNumber:
    case fvDateTime:
        return {v.Number, fvNumber, 255};
    case fvBoolean:
        return {v.Number != 0 ? 1.0 : 0.0, fvBoolean, 255};
    case fvError:
        return {0, fvError, static_cast<int>(v.Number)};
    default:
        return {};
    }
}

// Combines the formula text, written as seen from this cell, with the current result. If the text
// cannot be built it reads as = followed by the #N/A text, and the result is still returned.
TCellValue TFormulaRecord::CellValue() const {
    std::u16string text;
    try {
        TFormulaTextOptions options;
        options.CellRow = FRow;
        options.CellCol = FColumn;
        text = FormulaToText(*FTokens, options);
    } catch (const Exception &) {
        // A damaged token list (one from a file can leave too few operands) has no text either.
        text = u"=" + FormulaErrorToText(ErrNA);
    }
    TFormulaSpan span = TFormulaSpan::Default();
    // The table's bounds are inclusive, so rows 2 to 5 make a span of 4.
    if (const TTableRecord *table = TableRecord())
        span = TFormulaSpan::Create(table->LastRow - table->FirstRow + 1, table->LastCol - table->FirstCol + 1, true);
    return TCellValue::FromFormula(TFormula::Create(std::move(text), CurrentResult(), span));
}

// Returns the token bytes together with the data that follows them, such as array values.
// tokenPartLength is set to the first part alone, which is the length stored in the record header.
// The method raises when the formula is too long, so the size methods can fail in the same way as
// the writers.
TBytes TFormulaRecord::EncodedTokens(int &tokenPartLength) const {
    TBytes bytes;
    TTokenManipulator::Biff8FormulaLength(*FTokens, TFormulaType::Cell); // core error 10 when too long
    TFormulaConvertInternalToBiff8::Convert(FNames, *FTokens, TFormulaType::Cell, bytes, tokenPartLength, FRow);
    // The fixed 22 bytes count too, since the whole body has to fit in one record.
    if (HeaderLength + bytes.size() > static_cast<std::size_t>(MaxRecordBody)) {
        TFormulaTextOptions options;
        RaiseCoreError(10, {FormulaToText(*FTokens, options)});
    }
    return bytes;
}

std::int64_t TFormulaRecord::BodySize() const {
    int part = 0;
    return static_cast<std::int64_t>(HeaderLength + EncodedTokens(part).size());
}

// Has to count exactly what is written for the cell: record header, body, attached table and
// array, and a string record only for a text that is not empty. A formula with 7 token bytes and a
// number as its result takes 4 + 22 + 7 = 33 bytes.
std::int64_t TFormulaRecord::FullSize() const {
    std::int64_t size = BodySize() + 4;
    if (const TTableRecord *table = TableRecord())
        size += table->FullSize();
    if (const TArrayRecord *array = ArrayRecord())
        size += array->FullSize();
    if (FCachedResult.IsString() && !FCachedResult.Text().empty())
        size += TStringRecordData(FCachedResult.Text()).TotalSize();
    return size;
}

// Writes into a cell element that is already open. Attributes have to precede children, so the
// result's kind is examined twice: first for the type attribute, and after the f element for the
// value. With no result, neither is written.
void TFormulaRecord::WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const {
    const bool dates1904 = context.Dates1904, isDateFormat = context.IsDateFormat;
    TSingleFormulaValue v = FCachedResult.Value();
    if ((v.IsNumber() || v.IsDateTime()) && !std::isfinite(v.Number)) // as a NUMBER record writes it
        v = TSingleFormulaValue::FromError(ErrNum);
    switch (v.Kind) {
    case fvNumber:
    case fvDateTime:
        // Typed as a date only where WriteXlsxNumber writes the value as one.
        if (isDateFormat &&
            HasIsoDateText(dates1904, v.Kind == fvDateTime ? DateTimeToSerial(dates1904, v.Number) : v.Number))
            writer.WriteAttrText(u"t", u"d");
        break;
    case fvStringValue:
        writer.WriteAttrText(u"t", u"str");
        break;
    case fvBoolean:
        writer.WriteAttrText(u"t", u"b");
        break;
    case fvError:
        writer.WriteAttrText(u"t", u"e");
        break;
    default:
        break;
    }
    const TTableRecord *table = TableRecord();
    const bool tableMember = FTokens->Count() == 1 && FTokens->GetItem(0)->GetBaseId() == tkTable;
    const TArrayRecord *array = ArrayRecord();
    if (array && array->CellMetadata > 0 && context.SheetMetadata)
        writer.WriteAttrInt(u"cm", array->CellMetadata);
    // Cells that merely point at an anchor get a value but no f element. The anchor can hold the
    // same single token, so its attachment is tested first and makes it write the formula for the
    // whole block.
    if (table || array || (!FTokens->IsSingleExp() && !tableMember)) {
        writer.OpenElement(u"f");
        std::u16string text;
        if (array) {
            // The reference runs from this cell over the array's size: row 1, column 1 with 3 rows
            // and 2 columns gives B2:C4. The text comes from the array record, not from FTokens.
            writer.WriteAttrText(u"t", u"array");
            writer.WriteAttrText(
                u"ref", RangeText(FRow, FColumn, FRow + array->RowCount() - 1, FColumn + array->ColCount() - 1));
            TFormulaTextOptions options;
            options.CellRow = FRow;
            options.CellCol = FColumn;
            options.FileText = true;
            options.NoEqualsPrefix = true;
            options.Workbook = context.Workbook;
            options.Sheet = context.Sheet;
            text = FormulaToText(*array->Formula, options);
        } else if (table) {
            writer.WriteAttrText(u"t", u"dataTable");
            writer.WriteAttrText(u"ref", RangeText(table->FirstRow, table->FirstCol, table->LastRow, table->LastCol));
            if (table->IsRowInput())
                writer.WriteAttrBool(u"dtr", true);
            if (table->IsTwoInput())
                writer.WriteAttrBool(u"dt2D", true);
            if (table->FirstInputDeleted())
                writer.WriteAttrBool(u"del1", true);
            if (table->IsTwoInput() && table->SecondInputDeleted()) // a one-input table has no second
                writer.WriteAttrBool(u"del2", true);
            // The reference of a deleted input is left out and only its flag is written. The
            // second reference also needs a two-input table.
            if (!table->FirstInputDeleted())
                writer.WriteAttrText(u"r1", XlsxCellRef(table->InputRow1, table->InputCol1));
            if (table->IsTwoInput() && !table->SecondInputDeleted())
                writer.WriteAttrText(u"r2", XlsxCellRef(table->InputRow2, table->InputCol2));
        } else {
            TFormulaTextOptions options;
            options.CellRow = FRow;
            options.CellCol = FColumn;
            options.FileText = true;
            options.NoEqualsPrefix = true;
            options.Workbook = context.Workbook;
            options.Sheet = context.Sheet;
            text = FormulaToText(*FTokens, options);
        }
        // These are attributes, so they must come before the text. A data table has no text, and
        // its element stays empty.
        if (FOptionFlags & AlwaysCalculateOption)
            writer.WriteAttrBool(u"ca", true);
        if (BxFlag())
            writer.WriteAttrBool(u"bx", true);
        if (!text.empty())
            writer.WriteText(text);
        writer.CloseElement();
    }
    switch (v.Kind) {
    case fvNumber:
        WriteXlsxNumber(writer, v.Number, dates1904, isDateFormat, false);
        break;
    case fvDateTime:
        // Dates are kept in another form than serial numbers, so they are converted with the
        // workbook's date base before writing.
        WriteXlsxNumber(writer, DateTimeToSerial(dates1904, v.Number), dates1904, isDateFormat, false);
        break;
    case fvStringValue:
        writer.WriteElementText(u"v", v.Text);
        break;
    case fvBoolean:
        writer.WriteElementText(u"v", v.Number != 0 ? u"1" : u"0");
        break;
    case fvError:
        writer.WriteElementText(u"v", FormulaErrorToText(KnownErrorOrNA(static_cast<int>(v.Number))));
        break;
    default:
        break;
    }
}

void TFormulaRecord::WriteCachedResult(IDataStream &stream) const {
    const std::array<std::uint8_t, 8> field = CachedResultField();
    stream.WriteMemory(field.data(), 8);
}

// The field starts with the 0xFF pair that marks a non-number, and a number overwrites all eight
// bytes including that pair. Field bytes 0 and 2 are body bytes 6 and 8 in DecodeCachedResult, so
// TRUE becomes 01 00 01 00 00 00 FF FF.
std::array<std::uint8_t, 8> TFormulaRecord::CachedResultField() const {
    std::array<std::uint8_t, 8> field = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    const double number = FCachedResult.Number();
    switch (FCachedResult.Kind()) {
    case fvNumber:
    case fvDateTime: // a serial number has no kind of its own in the file
        std::memcpy(field.data(), &number, 8);
        break;
    case fvStringValue:
        field[0] = FCachedResult.Text().empty() ? ResultEmptyString : ResultString;
        break;
    case fvBoolean:
        field[0] = ResultBoolean;
        field[2] = number != 0 ? 1 : 0;
        break;
    case fvError:
        field[0] = ResultError;
        field[2] = static_cast<std::uint8_t>(number);
        break;
    // The field has no form for a missing result, so it is saved as #N/A.
    default:
        field[0] = ResultError;
        field[2] = ErrNA;
        break;
    }
    return field;
}

// Starts at the result field, so the record header, row, column and XF must already be in the
// stream. Encoding comes first, so a formula that is too long raises before this method writes a
// byte.
void TFormulaRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int row) {
    int tokenPart = 0;
    const TBytes tokens = EncodedTokens(tokenPart);
    WriteCachedResult(stream);
    // The bit is masked only in the output, and FOptionFlags keeps it.
    stream.WriteUInt16(static_cast<std::uint16_t>(FOptionFlags & ~0x0002));
    stream.WriteUInt32(0);
    // Only the token part is counted here, although the bytes written next also include the data
    // that follows it.
    stream.WriteUInt16(static_cast<std::uint16_t>(tokenPart));
    stream.WriteBytes(tokens, static_cast<int>(tokens.size()));
    // The dependent records come directly after the formula, the array or table first and the text
    // last. FullSize must add up the same set.
    if (const TArrayRecord *array = ArrayRecord())
        array->WriteForAnchor(stream, FRow, CalcStamp(), FColumn);
    if (TTableRecord *table = TableRecord())
        table->WriteBiff(stream, saveData, row);
    if (FCachedResult.IsString() && !FCachedResult.Text().empty()) {
        FStringRecord = std::make_unique<TStringRecordData>(FCachedResult.Text());
        FStringRecord->WriteBiff(stream);
    } else {
        // Dropped so that no text of an earlier save remains once the result is no longer a
        // non-empty string.
        FStringRecord.reset();
    }
}

void TFormulaRecord::WritePocket(TPxlStream &, int, TPxlSaveData *) {
    RaiseCoreError(0);
}

// Tries to write a real formula and falls back to a plain record with the cached result when the
// tokens cannot be converted, so the cell still shows its value. The position and XF come from the
// arguments, not from the record's fields.
void TFormulaRecord::WritePocketFormula(TPxlStream &stream, int row, TPxlSaveData *saveData, int xf, int column) {
    constexpr int PocketNumberId = 3, PocketLabelId = 4, PocketBoolErrId = 5, PocketFormulaId = 6;
    int tokenPart = 0;
    TBytes tokens = EncodedTokens(tokenPart);
    tokens.resize(static_cast<std::size_t>(tokenPart)); // array values have no Pocket Excel form
    TBiff5FormulaConverter converter;
    // ConvertToPocket returns false on success, hence the negation.
    const bool converted = !converter.ConvertToPocket(tokens, 0, saveData);
    const int pocketXF = saveData ? saveData->PocketXFIndex(xf) : 0;
    // The start common to the records: id, row, column and XF, six bytes in all. It is called only
    // once a record is certain, so an empty text or a missing result leaves nothing half written.
    const auto head = [&](int id) {
        stream.WriteByte(static_cast<std::uint8_t>(id));
        stream.WriteWord(static_cast<std::uint16_t>(row));
        stream.WriteByte(static_cast<std::uint8_t>(column));
        stream.WriteWord(static_cast<std::uint16_t>(pocketXF));
    };
    if (converted) {
        TBytes pocketTokens(static_cast<std::size_t>(converter.ResultSize()));
        converter.WriteResult(pocketTokens, 0);
        head(PocketFormulaId);
        const std::array<std::uint8_t, 8> field = CachedResultField();
        stream.WriteBytes(TBytes(field.begin(), field.end()), 0, 8);
        // Only the always-calculate bit is carried over from the options.
        stream.WriteByte(static_cast<std::uint8_t>(FOptionFlags & AlwaysCalculateOption));
        stream.WriteWord(static_cast<std::uint16_t>(pocketTokens.size()));
        stream.WriteBytes(pocketTokens, 0, static_cast<int>(pocketTokens.size()));
        if (FCachedResult.IsString() && !FCachedResult.Text().empty())
            TStringRecordData(FCachedResult.Text()).WritePocket(stream);
        return;
    }
    const double number = FCachedResult.Number();
    switch (FCachedResult.Kind()) {
    case fvNumber:
    case fvDateTime:
        head(PocketNumberId);
        TNumberRecord::WritePocketValue(stream, number);
        break;
    // Booleans and errors share a record id, and the second byte tells them apart: 0 for a
    // boolean, 1 for an error.
    case fvBoolean:
        head(PocketBoolErrId);
        stream.WriteByte(number != 0 ? 1 : 0);
        stream.WriteByte(0);
        break;
    case fvError:
        head(PocketBoolErrId);
        stream.WriteByte(static_cast<std::uint8_t>(number));
        stream.WriteByte(1);
        break;
    case fvStringValue:
        if (!FCachedResult.Text().empty()) {
            head(PocketLabelId);
            WritePxlString(stream, FCachedResult.Text());
        }
        break;
    default:
        break;
    }
}

// Returns empty bounds for a token update to fill. Bounds shared with a copy are replaced rather
// than cleared, since the copy still relies on them to decide which updates it can skip.
TFormulaBounds *TFormulaRecord::BoundsForUpdate() {
    if (!FBounds || FBounds.use_count() > 1)
        FBounds = std::make_shared<TFormulaBounds>();
    FBounds->Clear();
    return FBounds.get();
}

// Moves the cell itself, then its references, then its table and array. The old position is saved
// first because the token and array updates need to know where the formula stood before the
// insert.
void TFormulaRecord::AdjustForInsert(const TExcelRange &range, const TTokenSheetInfo &sheetInfo, int colCopies,
                                     int rowCopies) {
    const int rows = range.R2 - range.R1 + 1, cols = range.C2 - range.C1 + 1;
    // The shift is the number of copies times the size of the range: two copies of rows 5 to 7
    // shift by 6. An overflow raises instead of wrapping to a wrong position.
    int rowShift = 0, colShift = 0;
    if (__builtin_mul_overflow(rowCopies, rows, &rowShift) || __builtin_mul_overflow(colCopies, cols, &colShift))
        throw EIntOverflow();
    const bool sameSheet = sheetInfo.InsSheet == sheetInfo.SourceFormulaSheet;
    const int oldRow = FRow, oldCol = FColumn;
    if (sameSheet) {
        // Only cells at or below the range's first row and within its columns move down: one copy
        // of rows 2 to 3 takes row 5 to row 7. Columns work the same way to the right.
        if (rowCopies != 0 && FRow >= range.R1 && FColumn >= range.C1 && FColumn <= range.C2)
            OffsetIndexChecked(FRow, rowShift, ActiveMaxRowIndex(), 49);
        if (colCopies != 0 && FColumn >= range.C1 && FRow >= range.R1 && FRow <= range.R2)
            OffsetIndexChecked(FColumn, colShift, ActiveMaxColIndex(), 50);
    }
    // Without bounds the update always runs and records them on the way. Later inserts that the
    // bounds show to be clear of the references skip the token walk.
    if (!FBounds || !FBounds->OutBounds(range.R1, range.C1, range.R2, range.C2, sheetInfo.InsSheet,
                                        sheetInfo.SourceFormulaSheet, colShift, rowShift))
        TTokenManipulator::UpdateTokensForInsert(*FTokens, OneBased(range), oldRow, oldCol, rowCopies, colCopies, 0, 0,
                                                 sheetInfo, true, BoundsForUpdate());
    if (TTableRecord *table = TableRecord(); table && sameSheet)
        table->AdjustForInsert(range, rowShift, colShift);
    if (TArrayRecord *array = ArrayRecord()) {
        array->AdaptToInsertedRange(oldRow, oldCol, OneBased(range), sheetInfo, rowCopies, colCopies);
        // The array's range follows its anchor, and the differences are zero when the cell did not
        // move.
        MoveArrayRange(*array, FRow - oldRow, FColumn - oldCol);
    }
}

void TFormulaRecord::MoveArrayRange(TArrayRecord &array, int rows, int cols) {
    array.FirstRow += rows;
    array.LastRow += rows;
    array.FirstCol += cols;
    array.LastCol += cols;
}

// A cell inside the moved range travels with it: moving a range from top row 2 to 10 takes row 4
// to 12. Cells elsewhere stay, but their references may still need updating.
void TFormulaRecord::AdjustForMove(const TExcelRange &range, int newTop, int newLeft,
                                   const TTokenSheetInfo &sheetInfo) {
    const bool sameSheet = sheetInfo.InsSheet == sheetInfo.SourceFormulaSheet;
    const int oldRow = FRow, oldCol = FColumn;
    if (sameSheet && range.Contains(FRow, FColumn)) {
        OffsetIndexChecked(FRow, newTop - range.R1, ActiveMaxRowIndex(), 49);
        OffsetIndexChecked(FColumn, newLeft - range.C1, ActiveMaxColIndex(), 50);
    }
    const TExcelRange dest(newTop, newLeft, newTop + range.R2 - range.R1, newLeft + range.C2 - range.C1);
    // False when there are no bounds, so an unknown extent forces the update.
    const auto outside = [&](const TExcelRange &r) {
        return FBounds &&
               FBounds->OutBounds(r.R1, r.C1, r.R2, r.C2, sheetInfo.InsSheet, sheetInfo.SourceFormulaSheet, 1, 1);
    };
    // References to the source have to follow the move, and those to the destination are affected
    // by what lands on it, so the update is skipped only when both lie outside the bounds.
    if (!(outside(range) && outside(dest)))
        TTokenManipulator::UpdateTokensForMove(*FTokens, OneBased(range), oldRow, oldCol, newTop + 1, newLeft + 1,
                                               sheetInfo, BoundsForUpdate());
    if (TTableRecord *table = TableRecord(); table && sameSheet)
        table->AdjustForMove(range, newTop, newLeft);
    if (TArrayRecord *array = ArrayRecord()) {
        array->AdaptToMovedRange(oldRow, oldCol, sheetInfo, newTop + 1, newLeft + 1, OneBased(range));
        MoveArrayRange(*array, FRow - oldRow, FColumn - oldCol);
    }
}

// Adapts a copied formula to its new place. FRow and FColumn change last because the token and
// array updates take the original position. The tokens are edited in place, so the record must
// already have a list of its own.
void TFormulaRecord::OffsetForCopy(const TExcelRange &range, const TTokenSheetInfo &sheetInfo, int rowOffset,
                                   int colOffset) {
    TTokenManipulator::UpdateTokensForInsert(*FTokens, OneBased(range), FRow, FColumn, 0, 0, rowOffset, colOffset,
                                             sheetInfo, true, nullptr);
    FBounds.reset();
    if (TTableRecord *table = TableRecord())
        table->OffsetForCopy(rowOffset, colOffset);
    if (TArrayRecord *array = ArrayRecord()) {
        array->AdaptToCopiedRange(FRow, FColumn, OneBased(range), sheetInfo, rowOffset, colOffset);
        MoveArrayRange(*array, rowOffset, colOffset);
    }
    OffsetIndexChecked(FRow, rowOffset, ActiveMaxRowIndex(), 49);
    OffsetIndexChecked(FColumn, colOffset, ActiveMaxColIndex(), 50);
}

void TFormulaRecord::UpdateSheetRefs(const TTokenSheetInfo &sheetInfo) {
    TTokenManipulator::UpdateTokensForSheetChange(*FTokens, sheetInfo);
    // The bounds were gathered under the old sheet references and may no longer fit them.
    FBounds.reset();
}

void TFormulaRecord::RenameTableInTokens(const std::u16string &oldName, const std::u16string &newName) {
    FTokens->ReplaceTableNames(oldName, newName);
}

void TFormulaRecord::DropDeletedRanges(IDeletedRanges &ranges) {
    TTokenManipulator::UpdateTokensForDeletedRanges(*FTokens, ranges);
}

bool TFormulaRecord::HasExternalRefs(IExternSheetReferences *references) const {
    return TTokenManipulator::HasExternalBookReferences(*FTokens, references);
}

// Rounds a number to the decimals its cell format shows. Under "0.00", 1.239 becomes 1.24. Under
// "0.0%" one decimal plus two for the percent sign make 3, so 0.12345 becomes 0.123. The general
// format, an empty one and one without digit placeholders leave the value alone.
TSingleFormulaValue TFormulaRecord::AsDisplayed(const TSingleFormulaValue &value, TExcelFile &workbook,
                                                int sheet) const {
    const std::u16string format = workbook.VisibleFormat(sheet, FRow + 1, FColumn + 1).Format;
    if (format.empty())
        return value;
    const TFormatSections sections(format);
    bool dropSign = false, useGeneral = false;
    std::u16string text;
    // When no section of the format takes the value, the cell shows hash marks, and that text
    // becomes the result.
    if (!sections.SelectSection(value.Number, dropSign, text, useGeneral))
        return TSingleFormulaValue::FromString(u"###################");
    if (useGeneral)
        return value;
    int decimals = 0;
    bool afterPoint = false, digits = false;
    for (char16_t c : text) {
        if (c == u'.') {
            afterPoint = true;
            decimals = 0;
        } else if (c == u'#' || c == u'0') {
            digits = true;
            if (afterPoint)
                ++decimals;
        } else if (c == u'%') {
            decimals += 2;
        }
    }
    return digits ? TSingleFormulaValue::FromNumber(RoundToDigits(decimals, value.Number)) : value;
}

// What-if results are stored as calculated, without rounding, and leave the cached result alone.
// Otherwise rounding comes first and the check for finite numbers after it, so an infinity
// produced by the rounding is also stored as #NUM!.
void TFormulaRecord::StoreResult(const TSingleFormulaValue &value, TExcelFile *workbook, int sheet) {
    if (FExtra && FExtra->WhatIf) {
        FExtra->WhatIf->Result = SingleFormulaValueToCellValue(value);
        return;
    }
    TSingleFormulaValue stored = value;
    if (stored.IsNumber() && workbook && workbook->PrecisionAsDisplayed())
        stored = AsDisplayed(stored, *workbook, sheet);
    if (stored.IsNumber() && !std::isfinite(stored.Number))
        stored = TSingleFormulaValue::FromError(ErrNum);
    SetCachedValue(stored);
}

// Calculates the formula at most once per pass. The pass number must not be 0, because that is the
// value of a reset stamp and the formula would pass for finished. Reading other cells can lead
// back here, so the stamps also guard against endless recursion.
void TFormulaRecord::Compute(TExcelFile *workbook, std::uint16_t pass, int sheet, TCalcState &state) {
    if (CalcStamp() == pass)
        return;
    const auto finish = [&] {
        SetEvalStamp(0);
        SetCalcStamp(pass);
    };
    // Once calculation is to stop, the remaining formulas get #N/A and count as done, so they are
    // not tried again in this pass.
    if (state.ShouldStop()) {
        StoreResult(TSingleFormulaValue::FromError(ErrNA), workbook, sheet);
        finish();
        return;
    }
    // Getting here during its own evaluation means that the formula depends on itself: A1 reads
    // B1, which reads A1. Without iteration #REF! is stored and the formula is marked finished.
    // With iteration the stored value stands for the reader to use, and the outer call finishes
    // the job.
    if (EvalStamp() == pass) {
        const bool iterate = workbook && workbook->IterativeCalculation();
        const bool collecting = workbook && workbook->HasUnsupportedFormulaList();
        if (!iterate) {
            StoreResult(TSingleFormulaValue::FromError(ErrRef), workbook, sheet);
            if (collecting)
                workbook->AddUnsupportedFormula(ufCircularReference, u"");
            finish();
        }
        state.CircularRefMet = iterate || collecting;
        return;
    }
    SetEvalStamp(pass);
    TSingleFormulaValue result;
    // Whether this formula keeps its stored result is its own question: the formula that reads it
    // calculates from that result.
    const bool outerKeeps = state.KeepStoredResult;
    state.KeepStoredResult = false;
    // An exception becomes #N/A for this cell alone. Control then still reaches the lines that
    // restore the outer KeepStoredResult and finish the stamps.
    try {
        int top = 0, left = 0;
        TFormulaValue whole;
        // An array's anchor evaluates the array and takes its first element. Another cell of the
        // block asks the workbook for the anchor's value, with 1-based coordinates. Everything
        // else, including a pointer for which no array is found, evaluates its own tokens.
        if (ArrayRecord()) {
            result = ArrayElementAt(ArrayValue(workbook, pass, sheet, state), 0, 0);
        } else if (ExpTarget(top, left) && workbook &&
                   workbook->ArrayFormulaValue(sheet, top + 1, left + 1, &state, whole)) {
            // The offset from the anchor picks the element: with the anchor at row 1, column 1,
            // the cell at row 3, column 2 takes element (2, 1).
            result = ArrayElementAt(whole, FRow - top, FColumn - left);
        } else {
            TWorkbookInfo info(workbook, sheet, FRow, FColumn, 1, 1, 0, 0, false);
            TFormulaValue value;
            FTokens->EvalFormula(&info, &state, value, 0);
            result = FirstOfArrayValue(value);
        }
    } catch (const std::exception &) {
        result = TSingleFormulaValue::FromError(ErrNA);
    }
    if (state.Aborted)
        result = TSingleFormulaValue::FromError(ErrNA);
    // A formula that was never given a result (a text evaluated on its own) has none to keep.
    const bool keep = state.KeepStoredResult && !state.Aborted && FCachedResult.Kind() != fvEmpty;
    state.KeepStoredResult = outerKeeps;
    // If the stamp already equals the pass, a nested call has met the circle and stored #REF!,
    // which must not be overwritten by a value calculated from it.
    if (CalcStamp() != pass && !keep)
        StoreResult(result, workbook, sheet);
    finish();
}

// Requires an attached array record, which is used without a test. The evaluation is told the size
// of the whole block, not of one cell.
TFormulaValue TFormulaRecord::ArrayValue(TExcelFile *workbook, std::uint16_t pass, int sheet, TCalcState &state) {
    TArrayRecord *array = ArrayRecord();
    TWorkbookInfo info(workbook, sheet, FRow, FColumn, array->RowCount(), array->ColCount(), 0, 0, true);
    if (state.TableRow > 0) {
        // Under a what-if table's inputs the block is calculated apart; its value of the pass stays.
        TFormulaValue value;
        try {
            array->Formula->EvalFormula(&info, &state, value, 0);
        } catch (const std::exception &) {
            value = TFormulaValue::FromError(ErrNA);
        }
        return value;
    }
    return array->Evaluate(info, state, pass, 0);
}

// Evaluates tokens outside any pass with a calculation state of its own, so no stop request or
// circular flag of a running calculation carries over. An exception is returned as #N/A and does
// not reach the caller.
void EvaluateFormulaTokens(TParsedTokenList &tokens, TWorkbookInfo &info, TFormulaValue &result,
                           TBaseAggregate *aggregate) {
    TCalcState state;
    try {
        if (aggregate)
            tokens.EvalFormulaWithAgg(&info, aggregate, result, 0, &state);
        else
            tokens.EvalFormula(&info, &state, result, 0);
    } catch (const std::exception &) {
        result = TFormulaValue::FromError(ErrNA);
    }
}

TSingleFormulaValue FirstOfArrayValue(const TFormulaValue &value) {
    if (!value.IsArray())
        return value.ToSingle();
    // An array without rows or columns has no first element to return.
    if (value.DimLength(0) == 0 || value.DimLength(1) == 0)
        return TSingleFormulaValue::FromError(ErrNA);
    return value.GetElement(0, 0);
}

// Picks the element for a cell of an array block. A single row repeats downwards and a single
// column sideways, so a 1 by 3 array read at (4, 2) gives element (0, 2). A 2 by 3 array read at
// (2, 0) has nothing there and gives #N/A. A single value fills the block.
TSingleFormulaValue ArrayElementAt(const TFormulaValue &value, int row, int col) {
    if (!value.IsArray())
        return value.ToSingle();
    const int rows = value.DimLength(0), cols = value.DimLength(1);
    if (rows == 1)
        row = 0;
    if (cols == 1)
        col = 0;
    if (row < 0 || col < 0 || row >= rows || col >= cols)
        return TSingleFormulaValue::FromError(ErrNA);
    return value.GetElement(row, col);
}

} // namespace sheet
