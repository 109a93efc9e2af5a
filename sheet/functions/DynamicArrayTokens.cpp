// XLOOKUP, XMATCH, RANDARRAY and SEQUENCE.
#include "sheet/functions/DynamicArrayTokens.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/LookupTokens.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// An empty value counts the same as an argument left out, so both make the callers keep their
// defaults.
bool IsOmitted(const TFormulaValue &v) {
    return v.IsEmpty() || v.IsMissingArg();
}

// A search or match mode: empty gives the default; false with the failure in err.
bool ReadMode(const TFormulaValue &v, int fallback, std::initializer_list<int> valid, int &mode, TFormulaValue &err) {
    // An error value is handed on unchanged, while a value that can't be converted gives the code
    // set by ValueToInt.
    if (v.IsError()) {
        err = v;
        return false;
    }
    // The default is stored before the omitted test, so an empty argument returns true with a
    // usable mode.
    mode = fallback;
    if (IsOmitted(v))
        return true;
    int code = NoError;
    if (!ValueToInt(v, mode, code)) {
        err = Err(code);
        return false;
    }
    // Only the listed modes pass. A search mode of 0, for example, converts well but is not among
    // -2, -1, 1 and 2, so it ends in #VALUE!.
    if (std::find(valid.begin(), valid.end(), mode) == valid.end()) {
        err = Err(ErrValue);
        return false;
    }
    return true;
}

// A lookup or return argument: an array, or one area of one sheet with ordered corners.
struct TVector {
    // When Array is set it takes precedence and Book, First and Last are not used. Otherwise those
    // three describe the area, and Book must be set before At reads a cell.
    TFormulaValueArray2 Array;
    TExcelFile *Book = nullptr;
    TAddress First, Last;
    int Rows() const { return Array ? RowsOf(Array) : Last.Row - First.Row + 1; }
    int Cols() const { return Array ? ColsOf(Array) : Last.Col - First.Col + 1; }

    // Both i and j count from 0 at the top left corner. Array elements and cells go through the
    // same PrepareLookupValue step, so the search compares like with like whichever source the
    // vector has.
    TFormulaValue At(int i, int j, std::uint8_t calcFlag, TCalcState *calcState, bool date1904) const {
        TFormulaValue v, p;
        if (Array)
            v = TFormulaValue::FromSingle((*Array)[i][j]);
        else
            CellValueToFormulaValue(
                Book->ReadCellValueForCalc(First.Sheet, First.Row + i, First.Col + j, calcFlag, calcState, -1), v);
        PrepareLookupValue(v, date1904, p);
        return p;
    }
};

// Evaluates the next argument from the end of the list into out and returns NoError or an error
// code. On success either out.Array is set, or Book and the two corners are.
int FetchVector(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                TVector &out) {
    TAddress first, last;
    int code = EvaluateRangeOrArray(list, info, calcState, false, true, true, ErrValue, out.Array, first, last,
                                    calcFlag);
    // An array is complete at this point; the address checks below apply only to an area.
    if (code != NoError || out.Array)
        return code;
    // Rows, Cols and At work with a single sheet, so an area that spans several sheets or
    // workbooks is refused with #VALUE!.
    if (first.Workbook != last.Workbook || first.Sheet != last.Sheet)
        return ErrValue;
    out.Book = dynamic_cast<TExcelFile *>(first.Workbook);
    // An address whose workbook is not set, or is not a TExcelFile, is read from the workbook
    // being calculated.
    if (!out.Book)
        out.Book = info->File;
    out.First = first;
    out.Last = last;
    // Sorting the corners keeps Rows and Cols at 1 or more. An area given from row 9 up to row 4
    // becomes First.Row 4 and Last.Row 9, which is 6 rows.
    out.First.Row = std::min(first.Row, last.Row);
    out.First.Col = std::min(first.Col, last.Col);
    out.Last.Row = std::max(first.Row, last.Row);
    out.Last.Col = std::max(first.Col, last.Col);
    return NoError;
}

TAddress CellOf(const TVector &v, int i, int j) {
    TAddress a = v.First;
    a.Row = v.First.Row + i;
    a.Col = v.First.Col + j;
    return a;
}

} // namespace

void TBaseXLookupToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                  std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    CalcXLookup(list, info, result, calcFlag, calcState, false);
}

// Runs the same search as EvalValue but answers with the address of the matching slice instead of
// its values.
void TXLookupToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState) {
    CalcXLookup(list, info, result, calcFlag, calcState, true);
}

// Arguments are read from the last to the first: search mode, match mode, the not-found value, the
// return argument, the lookup vector and finally the lookup value. XMATCH has neither the
// not-found value nor the return argument, hence the two different argument-count limits. This
// order must not change, since each read takes whichever argument comes next from the end.
void TBaseXLookupToken::CalcXLookup(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                    std::uint8_t calcFlag, TCalcState *calcState, bool asReference) {
    const int n = ArgCount;
    // Counts the arguments not yet read. Each read must lower it before fail can run, because fail
    // steps over exactly this many to leave the list positioned past the whole call.
    int remaining = n;
    auto fail = [&](const TFormulaValue &error) {
        StepOverArgs(list, remaining);
        result = error;
    };
    auto next = [&](TFormulaValue &v) {
        list.EvalPrevious(info, calcState, v, calcFlag);
        --remaining;
    };
    bool date1904 = Date1904(info);
    int searchMode = 1, matchMode = 0;
    TFormulaValue v, err;
    if (n > (IsMatch ? 3 : 5)) {
        next(v);
        if (!ReadMode(v, 1, {-2, -1, 1, 2}, searchMode, err))
            return fail(err);
    }
    if (n > (IsMatch ? 2 : 4)) {
        next(v);
        if (!ReadMode(v, 0, {-1, 0, 1, 2}, matchMode, err))
            return fail(err);
    }
    // #N/A stands unless the caller supplies a replacement that is not omitted.
    TFormulaValue notFound = Err(ErrNA);
    if (!IsMatch && n > 3) {
        next(v);
        if (v.IsError())
            return fail(v);
        if (!IsOmitted(v))
            PrepareValueDeep(v, date1904, notFound);
    }
    TVector returned, lookupVector;
    if (!IsMatch) {
        int code = FetchVector(list, info, calcState, calcFlag, returned);
        // Lowered before the code is tested, so that a failure does not step over this argument a
        // second time.
        --remaining;
        if (code != NoError)
            return fail(Err(code));
    }
    int code = FetchVector(list, info, calcState, calcFlag, lookupVector);
    --remaining;
    if (code != NoError)
        return fail(Err(code));
    TFormulaValue raw, lookup;
    // This is the last argument to be read, so from here on errors are stored directly and nothing
    // is left to step over.
    next(raw);
    if (raw.IsError()) {
        result = raw;
        return;
    }
    PrepareLookupValue(raw, date1904, lookup);

    int rows = lookupVector.Rows(), cols = lookupVector.Cols();
    // Two or more rows mean a vertical search, which then allows one column only. A single cell is
    // treated as horizontal with length 1, and a block such as 3 by 2 gives #VALUE!.
    bool vertical = rows >= 2;
    if (rows < 1 || cols < 1 || (vertical && cols != 1)) {
        result = Err(ErrValue);
        return;
    }
    int length = vertical ? rows : cols;
    // The return argument has to agree only along the search direction: a lookup column of 5 rows
    // accepts a return area of 5 rows by 3 columns.
    if (!IsMatch && (vertical ? returned.Rows() : returned.Cols()) != length) {
        result = Err(ErrValue);
        return;
    }

    int k = -1;
    // Gives the element at position p along the vector, so the general searches need not know its
    // direction or its source.
    auto item = [&](int p) {
        return vertical ? lookupVector.At(p, 0, calcFlag, calcState, date1904)
                        : lookupVector.At(0, p, calcFlag, calcState, date1904);
    };
    if (searchMode == 1 || searchMode == -1) {
        // A column of cells has its own search, which works with sheet rows. Its result is turned
        // into a position from 0: with First.Row 3, a hit in row 7 gives k = 4. A negative row
        // means no match.
        if (!lookupVector.Array && vertical) {
            int row = LinearSearchInColumn(lookupVector.Book, lookupVector.First.Sheet, lookupVector.First.Row,
                                           lookupVector.Last.Row, lookupVector.First.Col, lookupVector.First.Col,
                                           matchMode, searchMode == -1, calcFlag, calcState, lookup, date1904);
            k = row < 0 ? -1 : row - lookupVector.First.Row;
        } else
            k = LinearLookup(item, 0, length - 1, lookup, matchMode, searchMode == -1);
    } else {
        // Match mode 2 is accepted only with the linear searches; together with search mode 2 or
        // -2 it gives #VALUE!.
        if (matchMode == 2) {
            result = Err(ErrValue);
            return;
        }
        int error = NoError;
        k = BinaryLookup(item, 0, length - 1, lookup, matchMode, false, searchMode == -2, !lookupVector.Array, error);
        if (error != NoError) {
            result = Err(error);
            return;
        }
    }
    // A position outside the vector also counts as no match, which protects the slice reads below.
    // The not-found value is returned as it is, even when a reference was asked for.
    if (k < 0 || k >= length) {
        result = notFound;
        return;
    }
    if (IsMatch) {
        // k counts from 0, while the reported position counts from 1.
        result = TFormulaValue::FromNumber(k + 1);
        return;
    }
    // The slice of the return argument at the match: a row of a vertical search, a column of a
    // horizontal one.
    int sliceRows = vertical ? 1 : returned.Rows(), sliceCols = vertical ? returned.Cols() : 1;
    // With a vertical search, k = 2 and a return area of 5 rows by 3 columns, top is 2, left is 0
    // and the slice is 1 row by 3 columns.
    int top = vertical ? k : 0, left = vertical ? 0 : k;
    if (asReference) {
        // An array has no cell address, so it can't be answered as a reference.
        if (returned.Array) {
            result = Err(ErrValue);
            return;
        }
        TAddress a = CellOf(returned, top, left), b = CellOf(returned, top + sliceRows - 1, left + sliceCols - 1);
        result = a == b ? TFormulaValue::FromAddress(a) : TFormulaValue::FromRange(a, b, true);
        return;
    }
    // Reads one element of the slice, with i and j relative to its corner. Cells are converted
    // with CellValueForCalc here, not with the PrepareLookupValue step that serves the comparison.
    auto cell = [&](int i, int j) {
        if (returned.Array)
            return (*returned.Array)[top + i][left + j];
        TFormulaValue c;
        CellValueForCalc(returned.Book->ReadCellValueForCalc(returned.First.Sheet, returned.First.Row + top + i,
                                                             returned.First.Col + left + j, calcFlag, calcState, -1),
                         date1904, c);
        return c.ToSingle();
    };
    // A slice of one element is returned as a plain value rather than as a 1 by 1 array.
    if (sliceRows == 1 && sliceCols == 1) {
        result = TFormulaValue::FromSingle(cell(0, 0));
        return;
    }
    TFormulaValueArray2 out = NewValueArray(sliceRows, sliceCols);
    for (int i = 0; i < sliceRows; ++i)
        for (int j = 0; j < sliceCols; ++j)
            (*out)[i][j] = cell(i, j);
    result = TFormulaValue::FromArray(out);
}

namespace {

// An optional argument of the array builders: an error stops, an array is kept for the elements,
// a scalar is converted by convert (its failure #VALUE!).
template <class T, class Convert>
bool ReadBuilderArg(const TFormulaValue &v, T &scalar, TFormulaValueArray2 &array, TFormulaValue &err,
                    Convert convert) {
    if (v.IsError()) {
        err = v;
        return false;
    }
    // Returning without touching scalar leaves the default that the caller put there. The same
    // holds when an array is kept, so a set array tells the caller to look at the elements.
    if (IsOmitted(v))
        return true;
    // A 1 by 1 array takes the scalar path: it is unboxed below, and its content is tested for an
    // error again because the first test saw only the array.
    if (v.IsArray() && !(v.DimLength(0) == 1 && v.DimLength(1) == 1)) {
        array = v.AsArray();
        return true;
    }
    TFormulaValue u;
    UnboxSingleArray(v, u);
    if (u.IsError()) {
        err = u;
        return false;
    }
    if (!convert(u, scalar)) {
        err = Err(ErrValue);
        return false;
    }
    return true;
}

// rows or columns: 1 when omitted, at least 1.
bool ReadCount(const TFormulaValue &v, int &count, TFormulaValue &err) {
    count = 1;
    if (v.IsError()) {
        err = v;
        return false;
    }
    if (IsOmitted(v))
        return true;
    int code = NoError;
    if (!ValueToInt(v, count, code)) {
        err = Err(code);
        return false;
    }
    if (count < 1) {
        err = Err(ErrValue);
        return false;
    }
    return true;
}

// A NaN is not equal to itself, so it does not count as whole.
bool IsWhole(double x) {
    return x == std::round(x);
}

} // namespace

// Reads the arguments from the last to the first, checks the scalar bounds, then fills the array
// cell by cell. Where an argument was an array, its element replaces the scalar for that cell
// alone.
void TRandArrayToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    const int n = ArgCount;
    int remaining = n;
    TFormulaValue v, err;
    auto next = [&] {
        list.EvalPrevious(info, calcState, v, calcFlag);
        --remaining;
    };
    auto fail = [&] {
        StepOverArgs(list, remaining);
        result = err;
    };
    bool date1904 = Date1904(info);
    auto toNumber = [&](const TFormulaValue &u, double &x) { return ValueToDoubleOrBool(u, x, date1904); };
    auto toBool = [](const TFormulaValue &u, bool &b) { return ValueToBoolean(u, b); };
    bool whole = false;
    double minimum = 0, maximum = 1;
    TFormulaValueArray2 wholeArray, minArray, maxArray;
    if (n > 4) {
        next();
        if (!ReadBuilderArg(v, whole, wholeArray, err, toBool))
            return fail();
    }
    if (n > 3) {
        next();
        if (!ReadBuilderArg(v, maximum, maxArray, err, toNumber))
            return fail();
    }
    if (n > 2) {
        next();
        if (!ReadBuilderArg(v, minimum, minArray, err, toNumber))
            return fail();
    }
    // The counts of rows and columns are still unread here, so a failure has to go through fail to
    // step over them.
    if (maximum < minimum || (whole && (!IsWhole(minimum) || !IsWhole(maximum)))) {
        err = Err(ErrValue);
        return fail();
    }
    int rows = 1, cols = 1;
    if (n > 1) {
        next();
        if (!ReadCount(v, cols, err))
            return fail();
    }
    if (n > 0) {
        next();
        if (!ReadCount(v, rows, err))
            return fail();
    }
    // The product is formed in 64 bits because two large counts can overflow an int: 65536 by
    // 65536 is 2 to the power 32. The test comes before the array is allocated.
    if (static_cast<std::int64_t>(rows) * cols > MaxArrayCells) {
        result = Err(ErrNum);
        return;
    }
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // These are copies for one cell, so an array element does not carry over into the next
            // one.
            bool w = whole;
            double lo = minimum, hi = maximum;
            auto element = [&](const TFormulaValueArray2 &a, auto convert, auto &target) {
                // Without an array the copied scalar stays in force. With one, an error element or
                // a failed conversion turns only this cell into #N/A.
                if (!a)
                    return true;
                TSingleFormulaValue e = BroadcastElement(a, i, j);
                return !e.IsError() && convert(TFormulaValue::FromSingle(e), target);
            };
            if (!element(wholeArray, toBool, w) || !element(minArray, toNumber, lo) ||
                !element(maxArray, toNumber, hi)) {
                (*out)[i][j] = TSingleFormulaValue::FromError(ErrNA);
                continue;
            }
            // The earlier check saw only scalars, so bounds that come from array elements are
            // tested again for each cell.
            if (hi < lo || (w && (!IsWhole(lo) || !IsWhole(hi)))) {
                (*out)[i][j] = TSingleFormulaValue::FromError(ErrValue);
                continue;
            }
            // A number is drawn only once the bounds are valid, so cells that end in an error use
            // none.
            double u = NextRandom();
            // With lo 1, hi 6 and u 0.5, the whole-number form gives trunc(1 + 0.5 * 6) = 4 and
            // the other gives 1 + 0.5 * 5 = 3.5. The clamp below then holds the result within lo
            // and hi.
            double x = w ? std::trunc(lo + u * (hi - lo + 1)) : lo + u * (hi - lo);
            (*out)[i][j] = TSingleFormulaValue::FromNumber(std::clamp(x, lo, hi));
        }
    result = TFormulaValue::FromArray(out);
}

void TSequenceToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                               std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    const int n = ArgCount;
    int remaining = n;
    TFormulaValue v, err;
    auto next = [&] {
        list.EvalPrevious(info, calcState, v, calcFlag);
        --remaining;
    };
    auto fail = [&] {
        StepOverArgs(list, remaining);
        result = err;
    };
    bool date1904 = Date1904(info);
    auto toNumber = [&](const TFormulaValue &u, double &x) { return ValueToDoubleOrBool(u, x, date1904); };
    double step = 1, start = 1;
    TFormulaValueArray2 stepArray, startArray;
    if (n > 3) {
        next();
        if (!ReadBuilderArg(v, step, stepArray, err, toNumber))
            return fail();
    }
    if (n > 2) {
        next();
        if (!ReadBuilderArg(v, start, startArray, err, toNumber))
            return fail();
    }
    int rows = 1, cols = 1;
    if (n > 1) {
        next();
        if (!ReadCount(v, cols, err))
            return fail();
    }
    // The row count is read without testing n, so the call needs at least one argument.
    next();
    if (!ReadCount(v, rows, err))
        return fail();
    if (static_cast<std::int64_t>(rows) * cols > MaxArrayCells) {
        result = Err(ErrNum);
        return;
    }
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    // Carries the sequence across row ends, as cells are filled row by row. Two rows by three
    // columns from 10 with step 5 give 10, 15, 20 and then 25, 30, 35.
    double running = start;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            bool ok = true;
            // A usable start element replaces the running value for its cell; an unusable one
            // makes that cell #N/A.
            if (startArray) {
                TSingleFormulaValue e = BroadcastElement(startArray, i, j);
                double x = 0;
                if (!e.IsError() && ValueToDoubleOrBool(TFormulaValue::FromSingle(e), x, date1904))
                    running = x;
                else
                    ok = false;
            }
            (*out)[i][j] = ok ? TSingleFormulaValue::FromNumber(running) : TSingleFormulaValue::FromError(ErrNA);
            // The step is taken after the cell is written, so the element at a position affects
            // the cells that follow it and not its own.
            if (stepArray) {
                TSingleFormulaValue e = BroadcastElement(stepArray, i, j);
                double x = 0;
                if (!e.IsError() && ValueToDoubleOrBool(TFormulaValue::FromSingle(e), x, date1904))
                    step = x;
            }
            running += step;
        }
    result = TFormulaValue::FromArray(out);
}

void RegisterDynamicArrayTokens() {
    // XLOOKUP and XMATCH are registered as separate classes, since their constructors fix the
    // IsMatch flag that the shared evaluation tests.
    RegisterFunctionToken(608, MakeFunctionToken<TXLookupToken>);
    RegisterFunctionToken(609, MakeFunctionToken<TXMatchToken>);
    RegisterFunctionToken(610, MakeFunctionToken<TRandArrayToken>);
    RegisterFunctionToken(611, MakeFunctionToken<TSequenceToken>);
}

} // namespace sheet
