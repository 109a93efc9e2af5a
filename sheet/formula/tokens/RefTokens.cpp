// Decorating tokens and cell references.
#include "sheet/formula/tokens/RefTokens.h"

#include <typeinfo>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// The token adds nothing to a calculation. It hands the request on to the expression before it in
// the list, with aggregate, flags and state unchanged, so SUM over a parenthesised range still
// aggregates that range cell by cell.
void TIgnoreInCalcToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                   std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate) {
    list.EvalPreviousWithAgg(info, aggregate, result, calcFlag, calcState);
}

void TIgnoreInCalcToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                 std::uint8_t calcFlag, TCalcState *calcState) {
    list.EvalPreviousRef(info, calcState, result, calcFlag);
}

// Skipping a decorating token also has to skip the expression it decorates, otherwise the list
// position would stop in front of an operand that belongs to the skipped argument.
bool TIgnoreInCalcToken::SkipArgs(TParsedTokenList &list) {
    return list.SkipPrevious();
}

// The downcast sits behind the base comparison, so it runs only when that has already matched. The
// same order is kept in the SameToken overrides below.
bool TAttrGotoToken::SameToken(const TBaseParsedToken *other) const {
    return TBaseParsedToken::SameToken(other) && static_cast<const TAttrGotoToken *>(other)->JumpTarget == JumpTarget;
}

bool TAttrOptChooseToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    const auto &a = ChooseTargets, &b = static_cast<const TAttrOptChooseToken *>(other)->ChooseTargets;
    // Tables are compared by content, so a copy that was given its own table still equals the
    // original. Two absent tables are equal, while an absent one differs from a present one, even
    // an empty one.
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

bool TSimpleMemToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TSimpleMemToken *>(other);
    return o->Id == Id && o->MemEnd == MemEnd;
}

bool TExp_Token::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TExp_Token *>(other);
    return o->MasterRow == MasterRow && o->MasterCol == MasterCol;
}

// Handles the three kinds of token that store list positions and leaves others alone. The
// optimised IF token derives from the goto token, so the first cast catches it too. With limit 5 a
// target of 6 becomes 5, while a target of 5 stays.
void AdjustJumpAfterDelete(TBaseParsedToken *token, int limit) {
    auto lower = [limit](int &target) {
        if (target > limit)
            --target;
    };
    if (auto *go = dynamic_cast<TAttrGotoToken *>(token))
        lower(go->JumpTarget);
    else if (auto *choose = dynamic_cast<TAttrOptChooseToken *>(token)) {
        if (choose->ChooseTargets) {
            // The table may be shared with copies of the list: this list gets its own.
            auto own = std::make_shared<std::vector<int>>(*choose->ChooseTargets);
            for (int &t : *own)
                lower(t);
            choose->ChooseTargets = own;
        }
    } else if (auto *mem = dynamic_cast<TSimpleMemToken *>(token))
        lower(mem->MemEnd);
}

// Highest 0-based row index, not a row count: 16383 for format 0 and 65535 for format 1. Any other
// value takes the active limits, which are asked for on each call and not cached here.
int MaxRowForFormat(int fmt) {
    if (fmt == 0)
        return 0x3FFF;
    if (fmt == 1)
        return 0xFFFF;
    return ActiveMaxRowIndex();
}

// Both binary grids have 256 columns, so only the row limit tells formats 0 and 1 apart.
int MaxColForFormat(int fmt) {
    return fmt == 2 ? ActiveMaxColIndex() : 255;
}

namespace {

// Brings a value into 0..max by counting round the grid. With max 255, 256 becomes 0 and -1
// becomes 255. The sum max + 1 is done in 64 bits so that it can't overflow.
int WrapInto(int value, int max) {
    long long n = static_cast<long long>(max) + 1, v = value;
    v %= n;
    // The C++ remainder takes the sign of the dividend, so a negative value needs one more grid
    // length to land in range.
    if (v < 0)
        v += n;
    return static_cast<int>(v);
}

// Brings an offset into the signed half-open range around zero, -n/2 up to n/2 - 1 for an even
// grid length n. With max 255, n is 256 and half is 128: 200 becomes (200 + 128) % 256 - 128 =
// -56, and 128 becomes -128. Both spellings lead to the same cell once the base is added and the
// sum wrapped.
int WrapSignedInto(int value, int max) {
    long long n = static_cast<long long>(max) + 1, half = n / 2, v = value;
    v = ((v + half) % n + n) % n - half;
    return static_cast<int>(v);
}

} // namespace

int WrapRow(int row, int fmt) {
    return WrapInto(row, MaxRowForFormat(fmt));
}
// An absolute coordinate is a position, not an offset, and passes through untouched. Wrapping it
// as signed would turn a row in the lower half of the grid into a negative number.
int WrapRowSigned(int value, bool absolute, int fmt) {
    return absolute ? value : WrapSignedInto(value, MaxRowForFormat(fmt));
}
int WrapCol(int col, int fmt) {
    return WrapInto(col, MaxColForFormat(fmt));
}
int WrapColSigned(int value, bool absolute, int fmt) {
    return absolute ? value : WrapSignedInto(value, MaxColForFormat(fmt));
}
int WrapSigned(int value, int max) {
    return WrapSignedInto(value, max);
}

// The sum is wrapped on the active grid whatever format the token was read from. An offset of -1
// seen from row 0 therefore gives the last row of the grid and not an error.
int RelativeFormRow(int row, bool absolute, int offset, int baseRow) {
    return absolute ? row : WrapRow(row + baseRow + offset, 2);
}

int RelativeFormCol(int col, bool absolute, int offset, int baseCol) {
    return absolute ? col : WrapCol(col + baseCol + offset, 2);
}

// The new offset is wrapped again so that it stays in the signed range: on a 256-column grid the
// column version turns 127 + 1 into -128.
void ShiftRelativeRow(std::int32_t &row, bool absolute, int delta, int fileFormat) {
    if (!absolute)
        row = WrapRowSigned(row + delta, false, fileFormat);
}

void ShiftRelativeCol(std::int16_t &col, bool absolute, int delta, int fileFormat) {
    if (!absolute)
        col = static_cast<std::int16_t>(WrapColSigned(col + delta, false, fileFormat));
}

// This is where a bad reference is caught during evaluation. A sheet index of -1, used for a sheet
// that wasn't found, fails the sheet > 0 test, and so does a coordinate that an offset pushed off
// the grid. Without a file the answer is false.
bool IsCellInWorkbook(TWorkbookInfo *info, int sheet, int row, int col) {
    if (!info || !info->File)
        return false;
    return sheet > 0 && sheet <= info->File->SheetCount() && row >= 0 && row <= ActiveMaxRowIndex() && col >= 0 &&
           col <= ActiveMaxColIndex();
}

bool TBaseRefToken::SameToken(const TBaseParsedToken *other) const {
    return TBaseParsedToken::SameToken(other) && static_cast<const TBaseRefToken *>(other)->Id == Id;
}

// In the plain form the coordinate is already a position. Only the calculation offset is added,
// the base cell is ignored and nothing is wrapped, so the result can lie outside the grid and
// callers must check it.
int TBaseRefToken::ResolveRow(int row, bool rowAbsolute, int rowOffset, int) const {
    return rowAbsolute ? row : row + rowOffset;
}

int TBaseRefToken::ResolveCol(int col, bool colAbsolute, int colOffset, int) const {
    return colAbsolute ? col : col + colOffset;
}

// Raises an error, since a token that is not a relative form has nothing to convert. Relative
// forms override it.
TBaseRefToken *TBaseRefToken::ToAbsoluteForm(int, int, int) const {
    RaiseCoreError(0);
}

bool TBaseRefToken::IsRefError() const {
    // The class is taken out of the id first, so that the reference, value and array variants of
    // an error token are all recognised.
    int b = BaseIdOf(Id);
    return b == tkRefErr || b == tkAreaErr || b == tkRefErr3d || b == tkAreaErr3d;
}

// Supplies both the calculation offset and the calculation cell. The virtual ResolveRow decides
// which of them count: the plain form uses the offset alone, the relative form uses both.
int TBaseRefToken::RowAt(int row, bool rowAbsolute, TWorkbookInfo *info) const {
    return ResolveRow(row, rowAbsolute, info->RowOffset, info->Row);
}

int TBaseRefToken::ColAt(int col, bool colAbsolute, TWorkbookInfo *info) const {
    return ResolveCol(col, colAbsolute, info->ColOffset, info->Col);
}

void TBaseRefToken::MoveCoord(int &coord, int windowStart, bool isDelete, int maxValue, int delta) {
    // The deleted block covers windowStart up to windowStart - delta - 1. With start 4 and delta
    // -3, coordinates 4, 5 and 6 turn into #REF!, while 7 moves to 4. A negative windowStart or
    // isDelete false turns this test off and leaves a pure shift.
    if (isDelete && delta < 0 && windowStart >= 0 && windowStart <= coord &&
        static_cast<long long>(coord) < static_cast<long long>(windowStart) - delta) {
        MakeRefError();
        return;
    }
    // The sum is made in 64 bits, so a large delta is seen as out of range and doesn't wrap round.
    // In the failing cases coord keeps its old value and only the id changes.
    long long moved = static_cast<long long>(coord) + delta;
    if (moved < 0 || moved > maxValue)
        MakeRefError();
    else
        coord = static_cast<int>(moved);
}

bool TRefToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseRefToken::SameToken(other))
        return false;
    auto *o = static_cast<const TRefToken *>(other);
    return o->Row == Row && o->Col == Col && o->RowAbsolute == RowAbsolute && o->ColAbsolute == ColAbsolute;
}

// The error form is a fixed distance from the normal id, and adding that distance keeps the class.
// The distance differs for each family of tokens, which is why subclasses override this. The test
// keeps a second call from moving the id again.
void TRefToken::MakeRefError() {
    if (!IsRefError())
        Id += 6;
}

// The outputs are left unset for the #REF! form, but hold the rejected position when the cell is
// outside the sheet. Use them only after a true result.
bool TRefToken::ResolveCell(TWorkbookInfo *info, int &row, int &col) const {
    if (IsRefError())
        return false;
    row = RowAt(Row, RowAbsolute, info);
    col = ColAt(Col, ColAbsolute, info);
    return IsCellInWorkbook(info, info->Sheet, row, col);
}

void TRefToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *aggregate) {
    int row = 0, col = 0;
    if (!ResolveCell(info, row, col)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    // Resolved coordinates are 0-based and the aggregate takes 1-based ones, column before row.
    // One cell is passed as a range whose two corners and two sheets are equal.
    aggregate->AggRange(info, info->Sheet, result, calcFlag, calcState, col + 1, row + 1, col + 1, row + 1,
                        info->Sheet);
}

// Returns the address of the cell without reading it, for callers that need the reference itself.
void TRefToken::EvalRef(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t, TCalcState *) {
    int row = 0, col = 0;
    if (!ResolveCell(info, row, col)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    result = TFormulaValue::FromAddress(TAddress::Create(info->File, info->Sheet, row + 1, col + 1));
}

// Offsets are normalised to signed form on the grid of the file: in format 1 a stored row of 65535
// becomes -1, the row above. Absolute coordinates are stored as they came. The column goes to the
// base as 0 and is set in the body.
TRefNToken::TRefNToken(int id, int rowOffset, int colOffset, bool rowAbsolute, bool colAbsolute, int fileFormat)
    : TRefToken(id, WrapRowSigned(rowOffset, rowAbsolute, fileFormat), 0, rowAbsolute, colAbsolute) {
    Col = static_cast<std::int16_t>(WrapColSigned(colOffset, colAbsolute, fileFormat));
}

int TRefNToken::ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const {
    return RelativeFormRow(row, rowAbsolute, rowOffset, baseRow);
}

int TRefNToken::ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const {
    return RelativeFormCol(col, colAbsolute, colOffset, baseCol);
}

// Builds a plain token, owned by the caller, for a formula in the given base cell. Unlike
// evaluation it wraps on the grid of fileFormat: in format 1, offset -1 from row 0 gives row
// 65535. The absolute flags are kept, so the result still knows which coordinates were relative.
TBaseRefToken *TRefNToken::ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const {
    int row = RowAbsolute ? Row : WrapRow(Row + baseRow, fileFormat);
    int col = ColAbsolute ? Col : WrapCol(Col + baseCol, fileFormat);
    // The subtraction is the fixed distance from the relative id to the plain one, with the class
    // kept.
    return new TRefToken(Id - 8, row, col, RowAbsolute, ColAbsolute);
}

void TRefNToken::ShiftRelative(int rowDelta, int colDelta, int fileFormat) {
    ShiftRelativeRow(Row, RowAbsolute, rowDelta, fileFormat);
    ShiftRelativeCol(Col, ColAbsolute, colDelta, fileFormat);
}

TBaseParsedToken *TRefNToken::CopyToken() const {
    // The constructor would wrap the offsets again, this time on the active grid. The copy is
    // therefore built with zeros and given the stored values directly, which keeps them exactly as
    // they are.
    auto *copy = new TRefNToken(Id, 0, 0, RowAbsolute, ColAbsolute, 2);
    copy->Row = Row;
    copy->Col = Col;
    return copy;
}

// The relative form shares the error id of the plain form but starts above it, so the step goes
// down where the plain form goes up.
void TRefNToken::MakeRefError() {
    if (!IsRefError())
        Id -= 2;
}

// Mind the argument order: coordinates go rows first and then columns, but the flags go corner by
// corner. The compiler won't notice a swap.
TBaseParsedToken *TAreaToken::CopyToken() const {
    return new TAreaToken(Id, Row1, Row2, Col1, Col2, Row1Absolute, Col1Absolute, Row2Absolute, Col2Absolute);
}

bool TAreaToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseRefToken::SameToken(other))
        return false;
    auto *o = static_cast<const TAreaToken *>(other);
    return o->Row1 == Row1 && o->Row2 == Row2 && o->Col1 == Col1 && o->Col2 == Col2 &&
           o->Row1Absolute == Row1Absolute && o->Col1Absolute == Col1Absolute && o->Row2Absolute == Row2Absolute &&
           o->Col2Absolute == Col2Absolute;
}

void TAreaToken::MakeRefError() {
    if (!IsRefError())
        Id += 6;
}

// Each corner is resolved and checked by itself. The corners are not put in order, so a wrapped
// relative area can come back with row1 greater than row2.
bool TAreaToken::ResolveArea(TWorkbookInfo *info, int &row1, int &col1, int &row2, int &col2) const {
    if (IsRefError())
        return false;
    row1 = RowAt(Row1, Row1Absolute, info);
    row2 = RowAt(Row2, Row2Absolute, info);
    col1 = ColAt(Col1, Col1Absolute, info);
    col2 = ColAt(Col2, Col2Absolute, info);
    return IsCellInWorkbook(info, info->Sheet, row1, col1) && IsCellInWorkbook(info, info->Sheet, row2, col2);
}

void TAreaToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *aggregate) {
    int r1, c1, r2, c2;
    if (!ResolveArea(info, r1, c1, r2, c2)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    // The far corner goes first and the near one second, each as column and then row.
    aggregate->AggRange(info, info->Sheet, result, calcFlag, calcState, c2 + 1, r2 + 1, c1 + 1, r1 + 1, info->Sheet);
}

void TAreaToken::EvalRef(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t, TCalcState *) {
    int r1, c1, r2, c2;
    if (!ResolveArea(info, r1, c1, r2, c2)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    result = TFormulaValue::FromRange(TAddress::Create(info->File, info->Sheet, r1 + 1, c1 + 1),
                                      TAddress::Create(info->File, info->Sheet, r2 + 1, c2 + 1), true);
}

namespace {

// The delete rule shared by rows and columns; coordinates 0-based, top the block's first index.
template <class Shift>
void DeleteSpan(TAreaToken &area, int first, int last, int top, int deleted, int lastIndex, Shift shift) {
    // The area starts before the block, so its first edge stays. An area that ends before the
    // block is unaffected, and one that reaches the end of the grid still reaches it afterwards.
    if (first < top) {
        if (last >= lastIndex || last < top)
            return;
        // Only the deleted part inside the area is taken off. With top 5 and 3 deleted, 2..9 loses
        // 3 and becomes 2..6, while 2..6 loses only 5 and 6 and becomes 2..4, because top - last -
        // 1 is -2.
        shift(false, std::max(top - last - 1, -deleted));
        return;
    }
    // Here first is at or after top, so a last edge inside the block means that nothing of the
    // area is left.
    if (last < top + deleted) {
        area.MakeRefError();
        return;
    }
    // A first edge inside the block moves up to top, and one after it moves by the full count.
    // With top 5 and 3 deleted, 6..9 becomes 5..6: first moves by -1, last by -3. A last edge at
    // the end of the grid stays there.
    shift(true, std::max(top - first, -deleted));
    if (last < lastIndex)
        shift(false, -deleted);
}

} // namespace

void TAreaToken::DeleteRows(int formulaRow, int count, const TXlsCellRange &block) {
    // A relative row is an offset from the formula's cell, not a position in the sheet, so a delta
    // for positions can't be applied to it. One such row is enough to leave the whole area alone.
    if (IsRelativeForm() && (!Row1Absolute || !Row2Absolute))
        return;
    // The count comes in negative and is turned into a positive number of rows: -2 with a block of
    // 3 rows gives 6.
    int deleted = -count * block.RowCount();
    int first = ResolvedRow1(formulaRow), last = ResolvedRow2(formulaRow);
    // The block is 1-based, hence the - 1. Edges are compared at their resolved positions, but the
    // delta is applied to the stored coordinates.
    DeleteSpan(*this, first, last, block.Top - 1, deleted, ActiveMaxRowIndex(), [&](bool isFirst, int delta) {
        int coord = isFirst ? Row1 : Row2;
        // DeleteSpan has already cut the delta to the deleted block, so the window test of
        // MoveCoord is turned off with -1 and false. Only its range check remains.
        MoveCoord(coord, -1, false, ActiveMaxRowIndex(), delta);
        (isFirst ? Row1 : Row2) = coord;
    });
}

void TAreaToken::DeleteCols(int formulaCol, int count, const TXlsCellRange &block) {
    int deleted = -count * block.ColCount();
    int first = ResolvedCol1(formulaCol), last = ResolvedCol2(formulaCol);
    DeleteSpan(*this, first, last, block.Left - 1, deleted, ActiveMaxColIndex(), [&](bool isFirst, int delta) {
        // MoveCoord works on an int reference, so the 16-bit column goes through a local copy and
        // is narrowed when it is written back.
        int coord = isFirst ? Col1 : Col2;
        MoveCoord(coord, -1, false, ActiveMaxColIndex(), delta);
        (isFirst ? Col1 : Col2) = static_cast<std::int16_t>(coord);
    });
}

TAreaNToken::TAreaNToken(int id, int row1, int row2, int col1, int col2, bool row1Absolute, bool col1Absolute,
                         bool row2Absolute, bool col2Absolute, int fileFormat)
    : TAreaToken(id, WrapRowSigned(row1, row1Absolute, fileFormat), WrapRowSigned(row2, row2Absolute, fileFormat),
                 WrapColSigned(col1, col1Absolute, fileFormat), WrapColSigned(col2, col2Absolute, fileFormat),
                 row1Absolute, col1Absolute, row2Absolute, col2Absolute) {}

int TAreaNToken::ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const {
    return RelativeFormRow(row, rowAbsolute, rowOffset, baseRow);
}

int TAreaNToken::ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const {
    return RelativeFormCol(col, colAbsolute, colOffset, baseCol);
}

// Both corners are wrapped separately on the grid of fileFormat, and an absolute coordinate is
// taken over as it is. The caller owns the new token.
TBaseRefToken *TAreaNToken::ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const {
    auto row = [&](int v, bool a) { return a ? v : WrapRow(v + baseRow, fileFormat); };
    auto col = [&](int v, bool a) { return a ? v : WrapCol(v + baseCol, fileFormat); };
    return new TAreaToken(Id - 8, row(Row1, Row1Absolute), row(Row2, Row2Absolute), col(Col1, Col1Absolute),
                          col(Col2, Col2Absolute), Row1Absolute, Col1Absolute, Row2Absolute, Col2Absolute);
}

void TAreaNToken::ShiftRelative(int rowDelta, int colDelta, int fileFormat) {
    ShiftRelativeRow(Row1, Row1Absolute, rowDelta, fileFormat);
    ShiftRelativeRow(Row2, Row2Absolute, rowDelta, fileFormat);
    ShiftRelativeCol(Col1, Col1Absolute, colDelta, fileFormat);
    ShiftRelativeCol(Col2, Col2Absolute, colDelta, fileFormat);
}

TBaseParsedToken *TAreaNToken::CopyToken() const {
    // Zeros go through the constructor and the real values are set afterwards, so that a copy
    // doesn't wrap the offsets again.
    auto *copy = new TAreaNToken(Id, 0, 0, 0, 0, Row1Absolute, Col1Absolute, Row2Absolute, Col2Absolute, 2);
    copy->Row1 = Row1;
    copy->Row2 = Row2;
    copy->Col1 = Col1;
    copy->Col2 = Col2;
    return copy;
}

void TAreaNToken::MakeRefError() {
    if (!IsRefError())
        Id -= 2;
}

int ResolveExternSheetIndex(TExcelFile *file, int index, std::u16string &fileName, TExcelFile *&book, int &firstSheet,
                            int &lastSheet) {
    // All outputs are reset before anything can fail, so a caller doesn't see values from an
    // earlier call.
    fileName.clear();
    book = file;
    firstSheet = lastSheet = -1;
    bool isExternal = false;
    std::u16string first, last;
    if (!file || !file->ExternalBookInfo(index, isExternal, fileName, first, last))
        return ErrRef;
    if (isExternal) {
        book = file->LinkedWorkbookByName(fileName);
        if (!book) {
            // The link is still reported; where it caches the other book's cells, they are the
            // values, as the other book gave them when the link was last updated.
            file->AddUnsupportedFormula(4, fileName);
            book = file->CachedLinkedWorkbook(fileName);
            if (!book)
                return ErrNA;
        }
    } else
        fileName.clear();
    // A sheet that isn't found doesn't change the result code: it comes back as -1 with NoError,
    // and the bounds check made later turns it into #REF!. An empty last name means a reference to
    // a single sheet.
    firstSheet = book->SheetIndexByName(first, false);
    lastSheet = last.empty() ? firstSheet : book->SheetIndexByName(last, false);
    return NoError;
}

namespace {

// The sheets and workbook a 3-D token points at, and the info to evaluate it with.
struct TResolved3d {
    // Test this first: when it isn't NoError, Info is still null.
    int Code = NoError;
    TExcelFile *Book = nullptr;
    int Sheet1 = -1, Sheet2 = -1;
    bool OwnSheetOnly = false;
    // Owns the info made for another workbook. Info points into it, so this structure has to live
    // until the evaluation is finished.
    std::unique_ptr<TWorkbookInfo> Copy;
    TWorkbookInfo *Info = nullptr;
};

TResolved3d Resolve3d(TWorkbookInfo *info, int externSheet) {
    TResolved3d r;
    std::u16string fileName;
    r.Code = ResolveExternSheetIndex(info->File, externSheet, fileName, r.Book, r.Sheet1, r.Sheet2);
    if (r.Code != NoError)
        return r;
    // The sheets may be named in reverse order, and the range calls below get the lower one first.
    // A missing sheet, -1, moves to Sheet1 here, which does no harm to the check because both
    // sheets are tested.
    if (r.Sheet1 > r.Sheet2)
        std::swap(r.Sheet1, r.Sheet2);
    // True when the reference names just the sheet being calculated, in the same workbook. Only
    // then do the calculation offsets apply to a plain 3-D token.
    r.OwnSheetOnly = r.Book == info->File && r.Sheet1 == info->Sheet && r.Sheet2 == info->Sheet;
    r.Info = info;
    if (r.Book != info->File) {
        // The info of the caller must go on pointing at its own workbook, so the switch to the
        // other file is made on a copy.
        r.Copy = info->CopyInfo();
        r.Copy->SetFile(r.Book);
        r.Info = r.Copy.get();
    }
    return r;
}

// Expects the info from Resolve3d, so that the sheet numbers are checked against the workbook they
// belong to.
bool ValidOnSheets(TWorkbookInfo *info, const TResolved3d &r, int row, int col) {
    return IsCellInWorkbook(info, r.Sheet1, row, col) && IsCellInWorkbook(info, r.Sheet2, row, col);
}

} // namespace

void TRef3dToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *aggregate) {
    // The error form is answered before the sheets are looked up, because that lookup can record
    // an unsupported formula for a link.
    if (IsRefError()) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    TResolved3d r = Resolve3d(info, ExternSheet);
    if (r.Code != NoError) {
        result = TFormulaValue::FromError(r.Code);
        return;
    }
    // A plain token that points at other sheets uses its stored row without the calculation
    // offset. Relative forms are resolved in every case, since their stored value may be an
    // offset. The caller's info is used here, as it holds the calculation cell.
    int row = r.OwnSheetOnly || IsRelativeForm() ? RowAt(Row, RowAbsolute, info) : Row;
    int col = r.OwnSheetOnly || IsRelativeForm() ? ColAt(Col, ColAbsolute, info) : Col;
    if (!ValidOnSheets(r.Info, r, row, col)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    aggregate->AggRange(r.Info, r.Sheet1, result, calcFlag, calcState, col + 1, row + 1, col + 1, row + 1, r.Sheet2);
}

void TRef3dToken::EvalRef(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t, TCalcState *) {
    if (IsRefError()) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    TResolved3d r = Resolve3d(info, ExternSheet);
    if (r.Code != NoError) {
        result = TFormulaValue::FromError(r.Code);
        return;
    }
    int row = r.OwnSheetOnly || IsRelativeForm() ? RowAt(Row, RowAbsolute, info) : Row;
    int col = r.OwnSheetOnly || IsRelativeForm() ? ColAt(Col, ColAbsolute, info) : Col;
    if (!ValidOnSheets(r.Info, r, row, col)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    // One sheet gives a single address. Several give a range with the same cell on the first and
    // last sheet, so a reference over sheets 2 to 4 runs from that cell on 2 to that cell on 4.
    if (r.Sheet1 == r.Sheet2)
        result = TFormulaValue::FromAddress(TAddress::Create(r.Book, r.Sheet1, row + 1, col + 1));
    else
        result = TFormulaValue::FromRange(TAddress::Create(r.Book, r.Sheet1, row + 1, col + 1),
                                          TAddress::Create(r.Book, r.Sheet2, row + 1, col + 1), true);
}

// Needed although the base can copy itself: the inherited version would build a plain token and
// lose the external sheet.
TBaseParsedToken *TRef3dToken::CopyToken() const {
    return new TRef3dToken(Id, ExternSheet, Row, Col, RowAbsolute, ColAbsolute);
}

bool TRef3dToken::SameToken(const TBaseParsedToken *other) const {
    return TRefToken::SameToken(other) && static_cast<const TRef3dToken *>(other)->ExternSheet == ExternSheet;
}

// The 3-D ids have their own error form, closer to the normal id than in the plain family.
void TRef3dToken::MakeRefError() {
    if (!IsRefError())
        Id += 2;
}

void TArea3dToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *aggregate) {
    if (IsRefError()) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    TResolved3d r = Resolve3d(info, ExternSheet);
    if (r.Code != NoError) {
        result = TFormulaValue::FromError(r.Code);
        return;
    }
    int r1 = r.OwnSheetOnly || IsRelativeForm() ? RowAt(Row1, Row1Absolute, info) : Row1;
    int r2 = r.OwnSheetOnly || IsRelativeForm() ? RowAt(Row2, Row2Absolute, info) : Row2;
    int c1 = r.OwnSheetOnly || IsRelativeForm() ? ColAt(Col1, Col1Absolute, info) : Col1;
    int c2 = r.OwnSheetOnly || IsRelativeForm() ? ColAt(Col2, Col2Absolute, info) : Col2;
    // Both corners have to exist on both end sheets, and one failure makes the whole area #REF!.
    if (!ValidOnSheets(r.Info, r, r1, c1) || !ValidOnSheets(r.Info, r, r2, c2)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    aggregate->AggRange(r.Info, r.Sheet1, result, calcFlag, calcState, c2 + 1, r2 + 1, c1 + 1, r1 + 1, r.Sheet2);
}

void TArea3dToken::EvalRef(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t, TCalcState *) {
    if (IsRefError()) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    TResolved3d r = Resolve3d(info, ExternSheet);
    if (r.Code != NoError) {
        result = TFormulaValue::FromError(r.Code);
        return;
    }
    int r1 = r.OwnSheetOnly || IsRelativeForm() ? RowAt(Row1, Row1Absolute, info) : Row1;
    int r2 = r.OwnSheetOnly || IsRelativeForm() ? RowAt(Row2, Row2Absolute, info) : Row2;
    int c1 = r.OwnSheetOnly || IsRelativeForm() ? ColAt(Col1, Col1Absolute, info) : Col1;
    int c2 = r.OwnSheetOnly || IsRelativeForm() ? ColAt(Col2, Col2Absolute, info) : Col2;
    if (!ValidOnSheets(r.Info, r, r1, c1) || !ValidOnSheets(r.Info, r, r2, c2)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    // The near corner is placed on the first sheet and the far corner on the last, so the two
    // addresses together span the whole block of sheets.
    result = TFormulaValue::FromRange(TAddress::Create(r.Book, r.Sheet1, r1 + 1, c1 + 1),
                                      TAddress::Create(r.Book, r.Sheet2, r2 + 1, c2 + 1), true);
}

TBaseParsedToken *TArea3dToken::CopyToken() const {
    return new TArea3dToken(Id, ExternSheet, Row1, Row2, Col1, Col2, Row1Absolute, Col1Absolute, Row2Absolute,
                            Col2Absolute);
}

// Compares the index of the external sheet and not the sheet it leads to, so two indexes that
// resolve to the same sheet still count as different.
bool TArea3dToken::SameToken(const TBaseParsedToken *other) const {
    return TAreaToken::SameToken(other) && static_cast<const TArea3dToken *>(other)->ExternSheet == ExternSheet;
}

void TArea3dToken::MakeRefError() {
    if (!IsRefError())
        Id += 2;
}

} // namespace sheet
