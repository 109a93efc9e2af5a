// The array and implicit-intersection aggregates and their shared instances.
#include "sheet/formula/tokens/Aggregates.h"

#include <algorithm>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

TArrayAggregate ArrayValueAggregateInstance(true);
TArrayAggregate ArrayValueAggregateNoHiddenInstance(false);
TErr2Aggregate CellValueAggregateInstance;

// Reads one cell through the workbook's file and converts it to a formula value. calcState is
// handed on, so a read made inside a running calculation shares that calculation's state.
TFormulaValue ReadCell(TWorkbookInfo *info, int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *state) {
    TFormulaValue v;
    CellValueToFormulaValue(info->File->ReadCellValueForCalc(sheet, row, col, calcFlag, state, -1), v);
    return v;
}

// A 1x1 array counts as single, so AggPair treats it exactly like a plain scalar.
bool IsSingle(const TFormulaValue &v) {
    return !v.IsArray() || (v.DimLength(0) == 1 && v.DimLength(1) == 1);
}

// Gives the top-left element of an array, or the value itself when it is not one. A null or empty
// array yields a default-constructed value instead of being indexed.
TSingleFormulaValue SingleOf(const TFormulaValue &v) {
    if (v.IsArray()) {
        TFormulaValueArray2 a = v.AsArray();
        return a && !a->empty() && !(*a)[0].empty() ? (*a)[0][0] : TSingleFormulaValue();
    }
    return v.ToSingle();
}

} // namespace

// Callers share these objects through constant pointers. That works because the methods here keep
// their working data in locals and parameters; keep it so, since reading a cell may start another
// evaluation.
TArrayAggregate *const ArrayValueAggregate = &ArrayValueAggregateInstance;
TArrayAggregate *const ArrayValueAggregateNoHidden = &ArrayValueAggregateNoHiddenInstance;
TErr2Aggregate *const CellValueAggregate = &CellValueAggregateInstance;

// Swaps each pair on its own, so any two opposite corners become top-left and bottom-right. The
// parameters are all int references in an unusual order (row1, col2, row2, col1), so the compiler
// will not catch a mixed-up call.
void OrderRange(int &sheet1, int &sheet2, int &row1, int &col2, int &row2, int &col1) {
    if (sheet1 > sheet2)
        std::swap(sheet1, sheet2);
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
}

// Appends b after a and keeps duplicates. The joined size must fit a signed 32-bit count,
// otherwise EIntOverflow is thrown and out stays as it was.
void ConcatAddressLists(const std::vector<TAddress> &a, const std::vector<TAddress> &b, std::vector<TAddress> &out) {
    if (a.size() > static_cast<std::size_t>(INT32_MAX) - b.size())
        throw EIntOverflow();
    // Built in a local so that out may be the same vector as a or b.
    std::vector<TAddress> joined;
    joined.reserve(a.size() + b.size());
    joined.insert(joined.end(), a.begin(), a.end());
    joined.insert(joined.end(), b.begin(), b.end());
    out = std::move(joined);
}

// Implicit intersection: reduces a range to the one cell in line with the formula's own cell. For
// rows 1 to 10 of a single column, a formula in row 5 gets the cell in row 5, and one in row 12
// gets ErrValue.
void TBaseErrAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                                 TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    if (!IsValidSheetCell(sheet1, row1, col1) || !IsValidSheetCell(sheet2, row2, col2) || sheet1 != sheet2) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    if (row1 == row2) {
        if (col1 == col2) {
            result = ReadCell(info, sheet1, row1, col1, calcFlag, calcState);
            return;
        }
        // The + 1 brings the formula's position to the same base as the range bounds. With columns
        // 2 to 4 of one row, a formula in column 3 reads column 3.
        int c = info->Col + info->ColOffset + 1;
        if (col1 <= c && c <= col2) {
            result = ReadCell(info, sheet1, row1, c, calcFlag, calcState);
            return;
        }
    }
    // Reached with differing columns either by a block of several rows and columns or by a single
    // row that the formula's column misses; neither has one matching cell.
    if (col1 != col2) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    int r = info->Row + info->RowOffset + 1;
    if (row1 <= r && r <= row2)
        result = ReadCell(info, sheet1, r, col1, calcFlag, calcState);
    else
        result = TFormulaValue::FromError(ErrValue);
}

void TBaseErrAggregate::AggPair(const TFormulaValue &, const TFormulaValue &, TFormulaValue &result, bool) {
    result = TFormulaValue::FromError(ErrValue);
}

void TErr2Aggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    result = TFormulaValue::FromArray(array);
}

void TArrayAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    result = TFormulaValue::FromArray(array);
}

// Loads a range into a two-dimensional array of prepared values. Unless KeepHidden is set, hidden
// rows and columns are left out and the remaining cells close up.
void TArrayAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                               TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    if (sheet1 != sheet2) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    TExcelFile *file = info->File;
    // A one-cell range gives a plain value, not a 1x1 array, and returns before the hidden checks.
    if (row1 == row2 && col1 == col2) {
        PrepareLookupValue(ReadCell(info, sheet1, row1, col1, calcFlag, calcState), info->Date1904, result);
        return;
    }
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    // Hidden columns in order: the count before a column is its shift to the left.
    std::vector<int> hiddenCols;
    if (!KeepHidden)
        for (int c = col1; c <= col2; ++c)
            if (file->ColHiddenOnSheet(sheet1, c))
                hiddenCols.push_back(c);
    auto hiddenLeftOf = [&](int c) {
        return static_cast<int>(std::upper_bound(hiddenCols.begin(), hiddenCols.end(), c) - hiddenCols.begin());
    };
    auto isHiddenCol = [&](int c) { return std::binary_search(hiddenCols.begin(), hiddenCols.end(), c); };
    // Computed in 64 bits because the product can exceed an int: 100,000 rows by 50,000 columns is
    // 5,000,000,000 cells. Hidden rows still count towards the limit, and a range with all columns
    // hidden is counted as one column wide.
    long long rows = static_cast<long long>(row2) - row1 + 1;
    long long cols = static_cast<long long>(col2) - col1 + 1 - static_cast<long long>(hiddenCols.size());
    if (rows * std::max(cols, 1LL) > MaxArrayAggregateCells) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    TFormulaValueArray2 array = NewValueArray(static_cast<int>(rows), static_cast<int>(cols));
    // Rows past the last used one are not visited, but they stay in the array with the elements
    // NewValueArray gave them, so the result keeps its requested height.
    int lastUsed = file->RowCountOnSheet(sheet1);
    int skippedRows = 0;
    for (int row = row1; row <= row2 && row <= lastUsed; ++row) {
        if (!KeepHidden && file->RowHiddenOnSheet(sheet1, row)) {
            ++skippedRows;
            continue;
        }
        // Walks the row's stored cells from right to left instead of probing every column. Since
        // columns fall with the position, the first one left of col1 ends the row; gaps keep their
        // initial elements.
        int index = file->PositionInRowFromColOnSheet(sheet1, row, col2);
        for (; index > 0; --index) {
            int c = file->ColFromPositionInRowOnSheet(sheet1, row, index);
            if (c <= 0 || c > col2)
                continue;
            if (c < col1)
                break;
            if (isHiddenCol(c))
                continue;
            TFormulaValue cell;
            PrepareLookupValue(ReadCell(info, sheet1, row, c, calcFlag, calcState), info->Date1904, cell);
            (*array)[row - row1 - skippedRows][c - col1 - hiddenLeftOf(c)] = cell.ToSingle();
        }
    }
    // Visible rows were moved up over the skipped ones, so the surplus rows are at the bottom and
    // can be cut off.
    if (skippedRows > 0)
        array->resize(static_cast<std::size_t>(rows - skippedRows));
    result = TFormulaValue::FromArray(array);
}

// Joins two operands into one array, with left always placed before right although right is the
// first parameter. The shapes decide whether they go side by side or one above the other.
void TArrayAggregate::AggPair(const TFormulaValue &right, const TFormulaValue &left, TFormulaValue &result, bool) {
    auto column = [](std::vector<TSingleFormulaValue> items) {
        TFormulaValueArray2 a = NewValueArray(static_cast<int>(items.size()), 1);
        for (std::size_t i = 0; i < items.size(); ++i)
            (*a)[i][0] = std::move(items[i]);
        return TFormulaValue::FromArray(a);
    };
    auto row = [](std::vector<TSingleFormulaValue> items) {
        TFormulaValueArray2 a = NewValueArray(1, static_cast<int>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i)
            (*a)[0][i] = std::move(items[i]);
        return TFormulaValue::FromArray(a);
    };
    // Flattens row by row. It dereferences the array, so it may only be given an array; the
    // operand passed below is not single and therefore is one.
    auto elements = [](const TFormulaValue &v) {
        std::vector<TSingleFormulaValue> out;
        for (const auto &r : *v.AsArray())
            out.insert(out.end(), r.begin(), r.end());
        return out;
    };
    bool rightSingle = IsSingle(right), leftSingle = IsSingle(left);
    // Two single values form a column: left 1 and right 2 give two rows, 1 above 2.
    if (rightSingle && leftSingle) {
        result = column({SingleOf(left), SingleOf(right)});
        return;
    }
    if (leftSingle || rightSingle) {
        const TFormulaValue &many = leftSingle ? right : left;
        // The single value goes in front or at the end depending on its side, and the result keeps
        // the direction of the longer operand. A block such as 2x2 cannot take one extra value and
        // gives ErrValue.
        std::vector<TSingleFormulaValue> items = elements(many);
        if (leftSingle)
            items.insert(items.begin(), SingleOf(left));
        else
            items.push_back(SingleOf(right));
        if (many.DimLength(1) == 1)
            result = column(std::move(items));
        else if (many.DimLength(0) == 1)
            result = row(std::move(items));
        else
            result = TFormulaValue::FromError(ErrValue);
        return;
    }
    TFormulaValueArray2 l = left.AsArray(), r = right.AsArray();
    int lr = RowsOf(l), lc = ColsOf(l), rr = RowsOf(r), rc = ColsOf(r);
    auto at = [](const TFormulaValueArray2 &a, int i, int j) { return (*a)[i][j]; };
    TFormulaValueArray2 out;
    // The order of these tests matters when several match: equal heights win, so two 2x2 arrays
    // become 2x4 and not 4x2.
    if (lr == rr) {
        out = NewValueArray(lr, lc + rc);
        for (int i = 0; i < lr; ++i) {
            for (int j = 0; j < lc; ++j)
                (*out)[i][j] = at(l, i, j);
            for (int j = 0; j < rc; ++j)
                (*out)[i][lc + j] = at(r, i, j);
        }
    } else if (lc == rc) {
        // Equal widths stack: 2x3 and 4x3 give 6x3.
        out = NewValueArray(lr + rr, lc);
        for (int i = 0; i < lr; ++i)
            for (int j = 0; j < lc; ++j)
                (*out)[i][j] = at(l, i, j);
        for (int i = 0; i < rr; ++i)
            for (int j = 0; j < rc; ++j)
                (*out)[lr + i][j] = at(r, i, j);
    } else if (lc == rr) {
        // The right operand is transposed to fit below the left one. Left 2x3 and right 3x4 become
        // 2x3 above 4x3, giving 6x3; hence the swapped indexes in at(r, j, i).
        out = NewValueArray(lr + rc, lc);
        for (int i = 0; i < lr; ++i)
            for (int j = 0; j < lc; ++j)
                (*out)[i][j] = at(l, i, j);
        for (int i = 0; i < rc; ++i)
            for (int j = 0; j < rr; ++j)
                (*out)[lr + i][j] = at(r, j, i);
    } else if (lr == rc) {
        // Here the transposed right operand goes beside the left one: left 2x3 and right 4x2 give
        // 2x7.
        out = NewValueArray(lr, lc + rr);
        for (int i = 0; i < lr; ++i) {
            for (int j = 0; j < lc; ++j)
                (*out)[i][j] = at(l, i, j);
            for (int j = 0; j < rr; ++j)
                (*out)[i][lc + j] = at(r, j, i);
        }
    } else {
        // No side matches even after transposing, as with 2x3 and 4x5.
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    result = TFormulaValue::FromArray(out);
}

} // namespace sheet
