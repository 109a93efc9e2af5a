// SUMPRODUCT, CORREL, COVAR, KURT and SKEW.
#include "sheet/functions/SumProductTokens.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Evaluates SUMPRODUCT, two statistics over paired arrays and two moment statistics. SUMPRODUCT
// takes its arguments off the token list as sources, checks their shapes, and then looks for a
// finished result, for cached numbers of its areas, and last reads the cells block by block. A
// position adds to the sum only if it holds a number in all arguments, and an error in an earlier
// argument wins over one in a later argument. The paired statistics share one routine that gathers
// number pairs and one that sums deviations, and the moment statistics differ only by a flag.
TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// One SUMPRODUCT argument: an array, or an area read only down to its sheet's used rows.
struct TFactorSource {
    // Set for an array argument only; Book then stays null, so code that reads cells has to test
    // Array first.
    TFormulaValueArray2 Array;
    TExcelFile *Book = nullptr;
    // Rows and Cols are the shape as written and serve for comparing arguments; ReadRows is how
    // many of those rows are read. An area of 1000 rows on a sheet with 20 used rows has Rows 1000
    // and ReadRows 20.
    int Sheet = 0, Row1 = 0, Col1 = 0, Rows = 0, Cols = 0, ReadRows = 0;
};

// A cell that its view cannot carry, read in full and prepared: a number, an error, or neither.
void PrepareFullCell(const TFactorSource &s, std::uint8_t calcFlag, TCalcState *calcState, bool date1904,
                     TCellView &cell) {
    TFormulaValue v, p;
    CellValueToFormulaValue(s.Book->ReadCellValueForCalc(s.Sheet, cell.Row, cell.Col, calcFlag, calcState, -1), v);
    PrepareLookupValue(v, date1904, p);
    cell.Kind = p.IsError() ? cvError : p.IsNumber() ? cvNumber : cvEmpty;
    // For an error, Number carries the error code, which PreparedNumber casts back to an int.
    cell.Number = p.IsError() || p.IsNumber() ? p.ToSingle().Number : 0;
}

// Folds the stored cells of a block of rows of one range argument into the block's factors. A
// single column marks the rows it passes over as non-numbers; wider areas note their numbers and
// the caller marks the rest. The walk goes right to left within a row, so it finishes the row of
// an error to find the first one in reading order.
class TFactorWalk final : public ICellVisitor {
public:
    TBaseSumProductToken *Token = nullptr;
    const TFactorSource *Source = nullptr;
    // First makes a factor overwrite its slot instead of multiplying into it, so the buffer needs
    // no clearing between blocks. PlainProduct replaces the virtual factor calls with a bare
    // multiplication.
    bool First = false, PlainProduct = false, Date1904 = false;
    std::uint8_t CalcFlag = 0;
    TCalcState *CalcState = nullptr;
    int Top = 0, Cols = 1; // the block's first row, relative to the area
    double *Factor = nullptr;
    // NonNumber collects over all arguments of a block, while IsNumber describes the current
    // argument alone and is used only for areas wider than one column.
    char *NonNumber = nullptr, *IsNumber = nullptr;
    std::size_t Next = 0; // a column's first position not yet accounted for
    // ErrorRow is a sheet row, not an offset into the block; 0 means that no error has been met.
    int ErrorRow = 0, ErrorCode = 0;

    // Shape and factor kind are settled here once per batch, so the loop over cells is compiled
    // without those tests. The last template flag matters only for a plain product; other tokens
    // look at First at run time.
    bool Visit(const TCellView *cells, int count) override {
        if (Cols == 1)
            return PlainProduct ? (First ? Fold<true, true, true>(cells, count) : Fold<true, true, false>(cells, count))
                                : Fold<true, false, false>(cells, count);
        return PlainProduct ? (First ? Fold<false, true, true>(cells, count) : Fold<false, true, false>(cells, count))
                            : Fold<false, false, false>(cells, count);
    }

private:
    template <bool Column, bool Plain, bool FirstFactor> bool Fold(const TCellView *cells, int count) {
        // Members are copied to locals for the loop. Next has to be written back at the end
        // because the cells may arrive in several batches and the following one continues from it.
        const int rowBase = Source->Row1 + Top, colBase = Source->Col1, width = Cols;
        double *factor = Factor;
        char *nonNumber = NonNumber, *isNumber = IsNumber;
        std::size_t next = Next;
        int errorRow = ErrorRow;
        bool go = true;
        for (int n = 0; n < count; ++n) {
            const TCellView &cell = cells[n];
            // Cells left of the error in the same row are still to come, so the walk ends only at
            // the first cell of another row. With errors in columns C and A of one row, C is noted
            // first and A then replaces it.
            if (errorRow != 0 && cell.Row != errorRow) {
                go = false;
                break;
            }
            // Offset within the block in reading order. With two columns and a block that starts
            // at sheet row 3, the second cell of row 4 is at 1 * 2 + 1 = 3.
            std::size_t at = Column ? static_cast<std::size_t>(cell.Row - rowBase)
                                    : static_cast<std::size_t>(cell.Row - rowBase) * width + (cell.Col - colBase);
            if (Column) {
                // Rows that were passed over are not stored, hence empty. After offset 0 a cell at
                // offset 3 marks 1 and 2, and counting resumes at 4.
                for (; next < at; ++next) {
                    nonNumber[next] = 1;
                    factor[next] = 0;
                }
                next = at + 1;
            }
            double x = cell.Number;
            if (cell.Kind != cvNumber) {
                bool isNumberNow = PreparedNumber(cell, x);
                // PreparedNumber notes an error in the member, so the local copy is refreshed for
                // the row test above.
                errorRow = ErrorRow;
                if (!isNumberNow) {
                    if (Column) {
                        nonNumber[at] = 1;
                        factor[at] = 0;
                    }
                    // An error cell also goes this way, since the loop must run on to the end of
                    // its row.
                    continue;
                }
            }
            // Wider areas only note their numbers because cells come right to left, so gaps cannot
            // be filled in ascending order as for a column.
            if (!Column)
                isNumber[at] = 1;
            if (Plain)
                factor[at] = FirstFactor ? x : factor[at] * x;
            else
                factor[at] = First ? Token->FirstFactor(x) : Token->CombineFactor(x, factor[at]);
        }
        Next = next;
        return go;
    }

    // The number of a cell that is not a plain number once prepared; false for none (an error is
    // noted).
    bool PreparedNumber(const TCellView &cell, double &x) {
        // The batch is read-only, so preparation works on a copy.
        TCellView p = cell;
        if (p.Kind == cvFormula)
            PrepareFullCell(*Source, CalcFlag, CalcState, Date1904, p);
        else
            PrepareCellView(p, Date1904);
        if (p.Kind == cvError) {
            // A later error overwrites an earlier one on purpose: within a row, the later one
            // stands further left.
            ErrorRow = cell.Row;
            ErrorCode = static_cast<int>(p.Number);
        }
        x = p.Number;
        return p.Kind == cvNumber;
    }
};

// The numbers of one area argument from the recalculation's cache, made on the second request for
// its columns from its top row; null before, under a state that keeps nothing or without room.
// Areas that share their top row and columns share them: they grow down to the longest area asked
// for and stop at the first error, so SUMPRODUCTs over areas that end on different rows read each
// cell once.
TBlockValues *CachedFactors(TBaseSumProductToken *token, const TFactorSource &s, bool date1904, std::uint8_t calcFlag,
                            TCalcState *calcState) {
    // The cache belongs to the workbook that holds the area, which may differ from the one being
    // calculated.
    TAggregateCache &cache = s.Book->AggregateCache();
    // The qualifier keeps these apart from the criteria values of the same block.
    TBlockValues *values = cache.BlockValues(
        MakeCacheRange(s.Sheet, s.Sheet, s.Row1, 0, s.Col1, s.Col1 + s.Cols - 1, date1904 ? 4.0 : 3.0, calcState));
    if (!values)
        return nullptr;
    // The first request only counts itself and leaves the caller to read directly, so an area used
    // once costs no storage. Once the entry is made, requests are no longer counted.
    if (!values->Made && ++values->Requests < 2)
        return nullptr;
    // An entry that ends at an error need not grow: a longer area takes the error as its result,
    // and a shorter one finds its rows above it.
    if (values->Made && (s.ReadRows <= values->Rows || values->ErrorRow != 0))
        return values;
    const int cols = s.Cols;
    // Only the missing rows are read. With 100 rows of two columns held and 150 asked for, from is
    // 200 and size is 100.
    const std::size_t from = static_cast<std::size_t>(values->Rows) * cols,
                      size = static_cast<std::size_t>(std::max(0, s.ReadRows - values->Rows)) * cols;
    // The numbers kept are limited in total; without room the caller falls back to reading cells.
    if (!cache.KeptNumbersLeft(size))
        return nullptr;
    std::vector<double> factor(size);
    std::vector<char> nonNumber(size, 0), isNumber(size, 0);
    TFactorWalk walk;
    walk.Token = token;
    walk.Source = &s;
    // First together with PlainProduct stores the bare numbers. FirstFactor and CombineFactor are
    // applied later, when the cached numbers are folded, so the entry does not depend on the token
    // or on the argument's place.
    walk.First = true;
    walk.PlainProduct = true;
    walk.Date1904 = date1904;
    walk.CalcFlag = calcFlag;
    walk.CalcState = calcState;
    // The block begins below the rows already held, so offsets in the buffers count from there and
    // not from the top of the area.
    walk.Top = values->Rows;
    walk.Cols = cols;
    walk.Factor = factor.data();
    walk.NonNumber = nonNumber.data();
    walk.IsNumber = isNumber.data();
    if (size > 0)
        s.Book->VisitStoredCellsForCalc(s.Sheet, s.Row1 + values->Rows, s.Row1 + s.ReadRows - 1, s.Col1,
                                        s.Col1 + cols - 1, calcFlag, calcState, false, false, walk);
    // An aborted walk may have covered only part of the rows, so the whole entry is dropped. The
    // request count is kept, which lets the next request build it at once.
    if (calcState && calcState->Aborted) {
        const int requests = values->Requests;
        *values = TBlockValues();
        values->Requests = requests;
        return nullptr;
    }
    // Rows below the last stored cell of a column are empty. After an error the fill is not
    // needed, because Rows then ends above the error and nothing below it is used.
    if (cols == 1 && walk.ErrorRow == 0)
        std::fill(nonNumber.begin() + static_cast<std::ptrdiff_t>(walk.Next), nonNumber.end(), 1);
    // New positions start as Empty, and only those with a number are filled in below.
    values->Kinds.resize(from + size, TBlockValues::Empty);
    values->Numbers.resize(from + size, 0);
    for (std::size_t at = 0; at < size; ++at)
        if (cols == 1 ? !nonNumber[at] : isNumber[at] != 0) {
            values->Kinds[from + at] = TBlockValues::Number;
            values->Numbers[from + at] = factor[at];
        }
    cache.CountKeptNumbers(size);
    if (walk.ErrorRow != 0) {
        // Made relative to the area and counted from 1, so 0 can still mean none. For an area from
        // row 3 with an error in sheet row 7, ErrorRow is 5 and Rows is 4.
        values->ErrorRow = walk.ErrorRow - s.Row1 + 1;
        values->Error = walk.ErrorCode;
        values->Rows = values->ErrorRow - 1;
    } else
        values->Rows = std::max(values->Rows, s.ReadRows);
    values->Made = true;
    return values;
}

// SUMPRODUCT over the cached numbers of its areas: the factors and their sum in the order of the walk.
TFormulaValue FoldCachedFactors(TBaseSumProductToken *token, const std::vector<TFactorSource> &sources,
                                const std::vector<const TBlockValues *> &cached, int rows, int cols,
                                bool plainProduct) {
    // The earliest argument holding an error gives its first one.
    for (std::size_t k = 0; k < sources.size(); ++k)
        if (cached[k]->ErrorRow != 0 && cached[k]->ErrorRow <= sources[k].ReadRows)
            return Err(cached[k]->Error);
    const std::size_t positions = static_cast<std::size_t>(rows) * cols;
    std::vector<std::size_t> held;
    // Positions from here on are below the rows the argument reads. They count as empty, and the
    // entry may hold values there that belong to a longer area.
    for (std::size_t k = 0; k < sources.size(); ++k)
        held.push_back(static_cast<std::size_t>(sources[k].ReadRows) * cols);
    double sum = 0;
    for (std::size_t at = 0; at < positions; ++at) {
        double factor = 0;
        bool number = true;
        for (std::size_t k = 0; k < sources.size(); ++k) {
            // One argument without a number takes the whole position out of the sum, so the
            // remaining arguments need not be looked at.
            if (at >= held[k] || cached[k]->Kinds[at] != TBlockValues::Number) {
                number = false;
                break;
            }
            const double x = cached[k]->Numbers[at];
            // Factors are multiplied in argument order, as in the walk, so both ways round alike.
            if (plainProduct)
                factor = k == 0 ? x : factor * x;
            else
                factor = k == 0 ? token->FirstFactor(x) : token->CombineFactor(x, factor);
        }
        if (number)
            sum += factor;
    }
    return TFormulaValue::FromNumber(sum);
}

// The key of a result over areas only, or "" when it is not kept (an array argument, or a state
// under which nothing is cached).
std::string ResultCacheKey(const char *function, const std::vector<TFactorSource> &sources, TCalcState *calcState,
                           bool date1904) {
    // The range is all zeros because only the option bits and the cacheable flag of the state are
    // wanted.
    const TCacheRange state = MakeBlockCacheRange(0, 0, 0, 0, 0, 0, calcState);
    if (state.NotCacheable)
        return {};
    std::string key = function;
    // Values go in as raw bytes, and their fixed sizes make separators unnecessary. As the key
    // also holds the address of the workbook object, it means something only while that object
    // lives.
    auto append = [&key](const auto &value) { key.append(reinterpret_cast<const char *>(&value), sizeof(value)); };
    append(state.OptionBits);
    append(date1904);
    for (const TFactorSource &s : sources) {
        if (s.Array)
            return {};
        append(s.Book);
        // Both the written shape and the rows read are part of the key, so an area whose used rows
        // have grown gets a new one.
        for (int n : {s.Sheet, s.Row1, s.Col1, s.Rows, s.Cols, s.ReadRows})
            append(n);
    }
    return key;
}

} // namespace

// Works in three stages: fetch and check the arguments, try the caches, then read in blocks.
// Returns after the fetch loop leave the list past all arguments.
void TBaseSumProductToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                     std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    // Raises ArrayDepth for the whole evaluation; the destructor lowers it again on any return or
    // exception.
    struct TDepth {
        TWorkbookInfo *Info;
        explicit TDepth(TWorkbookInfo *i) : Info(i) { ++Info->ArrayDepth; }
        ~TDepth() { --Info->ArrayDepth; }
    } depth(info);
    std::vector<TFactorSource> sources;
    for (int n = 0; n < ArgCount; ++n) {
        TFactorSource s;
        std::vector<TAddress> addresses;
        int code = FetchRefList(list, info, calcState, true, true, true, ErrRef, s.Array, addresses, calcFlag);
        if (code == NoError && !s.Array) {
            // No address gives #N/A. One address is a single cell and serves as both corners, two
            // are the corners of an area, and more are refused.
            if (addresses.empty())
                code = ErrNA;
            else if (addresses.size() > 2)
                code = ErrValue;
            else {
                TAddress a = addresses[0], b = addresses.size() == 2 ? addresses[1] : addresses[0];
                if (a.Workbook != b.Workbook || a.Sheet != b.Sheet)
                    code = ErrRef;
                else {
                    s.Book = dynamic_cast<TExcelFile *>(a.Workbook);
                    // Cells without a workbook of this type are read from the workbook being
                    // calculated.
                    if (!s.Book)
                        s.Book = info->File;
                    s.Sheet = a.Sheet;
                    // The corners may come in any order: rows 5 and 2 give Row1 2 and Rows 4.
                    s.Row1 = std::min(a.Row, b.Row);
                    s.Col1 = std::min(a.Col, b.Col);
                    s.Rows = std::abs(a.Row - b.Row) + 1;
                    s.Cols = std::abs(a.Col - b.Col) + 1;
                    // Clipping works on copies, so Rows keeps the written height while ReadRows
                    // takes the shortened one.
                    TAddress top = a, bottom = b;
                    top.Row = s.Row1;
                    bottom.Row = s.Row1 + s.Rows - 1;
                    ClipRangeToUsedRows(top, bottom);
                    s.ReadRows = bottom.Row - s.Row1 + 1;
                }
            }
        } else if (code == NoError) {
            s.Rows = s.ReadRows = RowsOf(s.Array);
            s.Cols = ColsOf(s.Array);
        }
        if (code != NoError) {
            // The argument just fetched is already consumed, so only the ones after it are stepped
            // over. With three arguments and a failure at n = 0, two remain.
            StepOverArgs(list, ArgCount - n - 1);
            result = Err(code);
            return;
        }
        sources.push_back(std::move(s));
    }
    if (sources.empty()) {
        result = Err(ErrNA);
        return;
    }
    // Shapes are compared as written: clipping only saves reading the empty rows below the data.
    const TFactorSource &shape = sources.front();
    for (const TFactorSource &s : sources)
        if (s.Rows != shape.Rows || s.Cols != shape.Cols) {
            result = Err(ErrValue);
            return;
        }
    // The longest argument sets the height. Positions past the end of a shorter one add nothing to
    // the sum, but an error there in a longer one must still be found.
    int rows = 0;
    for (const TFactorSource &s : sources)
        rows = std::max(rows, s.ReadRows);
    // Widened before the multiplication, since rows times columns can exceed an int.
    if (static_cast<std::int64_t>(rows) * shape.Cols > MaxArrayCells) {
        result = Err(ErrNum);
        return;
    }
    bool date1904 = Date1904(info);
    // Under a what-if table unstored input cells read as values: only per-cell reads see them.
    bool bulk = !(calcState && calcState->TableRow > 0);
    // The same areas give the same result in every cell of one recalculation.
    const std::string cacheKey = bulk ? ResultCacheKey(typeid(*this).name(), sources, calcState, date1904) : "";
    TAggregateCache &cache = info->File->AggregateCache();
    if (!cacheKey.empty() && cache.TryGetCachedResult(cacheKey, result))
        return;
    // SUMPRODUCT's own factors, multiplied in place instead of through the virtual calls.
    bool plainProduct = typeid(*this) == typeid(TSumProductToken);
    const int cols = shape.Cols;
    if (!cacheKey.empty()) {
        // Every area is asked, so that all of them are cached from the same request on.
        std::vector<const TBlockValues *> cached;
        for (const TFactorSource &s : sources)
            if (TBlockValues *values = CachedFactors(this, s, date1904, calcFlag, calcState))
                cached.push_back(values);
        // One area without cached numbers sends all of them to the block loop; the two ways are
        // not mixed.
        if (cached.size() == sources.size()) {
            result = FoldCachedFactors(this, sources, cached, rows, cols, plainProduct);
            cache.StoreCachedResult(cacheKey, result);
            return;
        }
    }
    // The factors are made and summed a block of rows at a time, a block small enough to stay in
    // the cache; the sum still runs over the positions in reading order.
    const int blockRows = std::max(1, 4096 / cols);
    const std::size_t blockSize = static_cast<std::size_t>(blockRows) * cols;
    std::vector<double> factors(blockSize);
    std::vector<char> nonNumber(blockSize), isNumber(blockSize);
    // The first error of each argument in reading order; the earliest argument's is the result.
    std::vector<TFormulaValue> errors(sources.size());
    // Index of the earliest argument known to hold an error; the number of arguments means none.
    std::size_t errorSource = sources.size();
    double sum = 0;
    // An error in the first argument cannot be displaced, so reading stops there.
    for (int top = 0; top < rows && errorSource != 0; top += blockRows) {
        int bottom = std::min(rows, top + blockRows);
        std::size_t size = static_cast<std::size_t>(bottom - top) * cols;
        // Cleared once per block and not per argument, so that a mark set by one argument still
        // holds for the others.
        std::fill(nonNumber.begin(), nonNumber.begin() + static_cast<std::ptrdiff_t>(size), 0);
        // Only arguments before the failing one are read further. If argument 2 fails in the first
        // block, later blocks read 0 and 1, and an error in 1 then takes over.
        for (std::size_t k = 0; k < errorSource; ++k) {
            const TFactorSource &s = sources[k];
            double *factor = factors.data();
            char *other = nonNumber.data(), *number = isNumber.data();
            auto setNonNumbers = [&](std::size_t from, std::size_t to) {
                for (std::size_t at = from; at < to; ++at) {
                    other[at] = 1;
                    factor[at] = 0;
                }
            };
            auto combine = [&](std::size_t at, double x) {
                if (plainProduct)
                    factor[at] = k == 0 ? x : factor[at] * x;
                else
                    factor[at] = k == 0 ? FirstFactor(x) : CombineFactor(x, factor[at]);
            };
            bool failed = false;
            if (bulk && !s.Array) {
                // The cells the sheet does not store are empty: non-numbers.
                bool column = cols == 1;
                // Cleared for each wide area, since it must not show numbers of the argument
                // before.
                if (!column)
                    std::fill(number, number + size, 0);
                TFactorWalk walk;
                walk.Token = this;
                walk.Source = &s;
                walk.First = k == 0;
                walk.PlainProduct = plainProduct;
                walk.Date1904 = date1904;
                walk.CalcFlag = calcFlag;
                walk.CalcState = calcState;
                walk.Top = top;
                walk.Cols = cols;
                walk.Factor = factor;
                walk.NonNumber = other;
                walk.IsNumber = number;
                int end = std::min(bottom, s.ReadRows);
                // Below the rows this argument reads there is no walk. Next then stays 0 and
                // IsNumber stays clear, so the whole block is marked as non-numbers.
                if (top < end)
                    s.Book->VisitStoredCellsForCalc(s.Sheet, s.Row1 + top, s.Row1 + end - 1, s.Col1, s.Col1 + cols - 1,
                                                    calcFlag, calcState, false, false, walk);
                if (walk.ErrorRow != 0) {
                    errors[k] = Err(walk.ErrorCode);
                    failed = true;
                } else if (column)
                    setNonNumbers(walk.Next, size);
                else
                    for (std::size_t at = 0; at < size; ++at)
                        if (!number[at])
                            setNonNumbers(at, at + 1);
            } else
                for (int i = top; i < bottom && !failed; ++i)
                    for (int j = 0; j < cols; ++j) {
                        std::size_t at = static_cast<std::size_t>(i - top) * cols + j;
                        TFormulaValue v, p;
                        // Neither branch applies below the rows read, so v stays empty and the
                        // position counts as a non-number.
                        if (s.Array)
                            v = TFormulaValue::FromSingle((*s.Array)[i][j]);
                        else if (i < s.ReadRows)
                            CellValueToFormulaValue(
                                s.Book->ReadCellValueForCalc(s.Sheet, s.Row1 + i, s.Col1 + j, calcFlag, calcState, -1),
                                v);
                        PrepareLookupValue(v, date1904, p);
                        // Cells are read in reading order here, so the first error met is the
                        // right one and the argument can stop at once.
                        if (p.IsError()) {
                            errors[k] = p;
                            failed = true;
                            break;
                        }
                        if (!p.IsNumber())
                            setNonNumbers(at, at + 1);
                        else
                            combine(at, p.ToSingle().Number);
                    }
            if (failed)
                errorSource = k;
        }
        // Once an error is known the sum can no longer be the result, so adding is skipped.
        if (errorSource == sources.size())
            for (std::size_t at = 0; at < size; ++at)
                if (!nonNumber[at])
                    sum += factors[at];
    }
    result = errorSource < sources.size() ? errors[errorSource] : TFormulaValue::FromNumber(sum);
    if (!cacheKey.empty())
        cache.StoreCachedResult(cacheKey, result);
}

bool PairedArrays(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                  bool acceptNumber, int nonArrayError, std::vector<double> &xs, std::vector<double> &ys,
                  TFormulaValue &result, bool errorElements) {
    TFormulaValue b, a;
    list.EvalPreviousWithAgg(info, ArrayValueAggregate, b, calcFlag, calcState);
    if (b.IsError()) {
        // The first argument is still on the list and has to be stepped over; after an error in
        // that one nothing is left to skip.
        StepOverArgs(list, 1);
        result = b;
        return false;
    }
    list.EvalPreviousWithAgg(info, ArrayValueAggregate, a, calcFlag, calcState);
    if (a.IsError()) {
        result = a;
        return false;
    }
    auto asArray = [&](const TFormulaValue &v) -> TFormulaValueArray2 {
        if (v.IsArray())
            return v.AsArray();
        // A lone number becomes a one-by-one array, so the shape test below treats it like any
        // other.
        if (acceptNumber && v.IsNumber()) {
            TFormulaValueArray2 one;
            EnsureArray(one, v);
            return one;
        }
        return nullptr;
    };
    TFormulaValueArray2 x = asArray(a), y = asArray(b);
    if (!x || !y) {
        result = Err(nonArrayError);
        return false;
    }
    bool same = RowsOf(x) == RowsOf(y) && ColsOf(x) == ColsOf(y);
    bool transposed = RowsOf(x) == ColsOf(y) && ColsOf(x) == RowsOf(y);
    if (!same && (RowsOf(x) == RowsOf(y) || !transposed)) {
        result = Err(ErrNA);
        return false;
    }
    // Position k is taken in each array's own reading order. For two rows of three against three
    // rows of two, k = 3 pairs x[1][0] with y[1][1].
    int cx = ColsOf(x), cy = ColsOf(y), total = RowsOf(x) * cx;
    for (int k = 0; k < total; ++k) {
        const TSingleFormulaValue &ex = (*x)[k / cx][k % cx], &ey = (*y)[k / cy][k % cy];
        // Without errorElements, as CORREL and COVAR call it, a pair with an error is left out
        // just like one with text.
        if (errorElements && (ey.IsError() || ex.IsError())) {
            result = TFormulaValue::FromSingle(ey.IsError() ? ey : ex);
            return false;
        }
        if (ex.IsNumber() && ey.IsNumber()) {
            xs.push_back(ex.Number);
            ys.push_back(ey.Number);
        }
    }
    return true;
}

// The means need a pass of their own before the deviations. Both vectors must have the same length
// and at least one element, which the callers check, as the means divide by it. For 1, 2, 3 and 2,
// 4, 6 the means are 2 and 4, and the sums are sxx 2, syy 8 and sxy 4.
void PairSums(const std::vector<double> &xs, const std::vector<double> &ys, double &sxx, double &syy, double &sxy) {
    double mx = 0, my = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        mx += xs[k];
        my += ys[k];
    }
    mx /= static_cast<double>(xs.size());
    my /= static_cast<double>(ys.size());
    sxx = syy = sxy = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        sxx += (xs[k] - mx) * (xs[k] - mx);
        syy += (ys[k] - my) * (ys[k] - my);
        sxy += (xs[k] - mx) * (ys[k] - my);
    }
}

void TCorrelToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> xs, ys;
    if (!PairedArrays(list, info, calcState, calcFlag, false, ErrDiv0, xs, ys, result))
        return;
    if (xs.empty()) {
        result = Err(ErrDiv0);
        return;
    }
    double sxx, syy, sxy;
    PairSums(xs, ys, sxx, syy, sxy);
    // With the sums 2, 8 and 4 this is 4 / sqrt(16) = 1. Constant values on either side, or a
    // single pair, have no spread and give #DIV/0! instead of a division by zero.
    result = sxx > 0 && syy > 0 ? TFormulaValue::FromNumber(sxy / std::sqrt(sxx * syy)) : Err(ErrDiv0);
}

void TCoVarToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> xs, ys;
    if (!PairedArrays(list, info, calcState, calcFlag, true, ErrValue, xs, ys, result))
        return;
    if (xs.empty()) {
        result = Err(ErrDiv0);
        return;
    }
    double sxx, syy, sxy;
    PairSums(xs, ys, sxx, syy, sxy);
    // Divides by the number of pairs, not by one less: a cross sum of 4 over three pairs gives
    // 1.333. A single pair is allowed and gives 0.
    result = TFormulaValue::FromNumber(sxy / static_cast<double>(xs.size()));
}

namespace {

// The moment statistics over values collected in one evaluation of the arguments.
void Moments(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag, int argCount,
             bool kurtosis, TFormulaValue &result) {
    std::vector<double> values;
    if (!CollectStatValues(list, info, calcState, calcFlag, argCount, false, TStatArgRule::StdDev, values, result))
        return;
    double n = static_cast<double>(values.size());
    // The formulas below divide by n - 3 for kurtosis and by n - 2 for skewness, so at least four
    // or three values are needed.
    if (n <= (kurtosis ? 3 : 2)) {
        result = Err(ErrDiv0);
        return;
    }
    double mean = 0, s2 = 0;
    MeanAndSquaredDeviations(values, mean, s2);
    // Equal values have no variance, and both formulas divide by a power of it.
    if (s2 == 0) {
        result = Err(ErrDiv0);
        return;
    }
    double var = s2 / (n - 1), sp = 0;
    for (double x : values)
        sp += std::pow(x - mean, kurtosis ? 4 : 3);
    // For 1, 2, 3, 4 the variance is 5/3 and the fourth powers sum to 10.25, so the kurtosis is
    // 12.3 - 13.5 = -1.2. For 1, 2, 6 the variance is 7 and the cubes sum to 18, so the skewness
    // is 1.5 * 18 / 7^1.5, about 1.458.
    if (kurtosis)
        result = TFormulaValue::FromNumber(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sp / (var * var) -
                                           3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
    else
        result = TFormulaValue::FromNumber(n / ((n - 1) * (n - 2)) * sp / std::pow(std::sqrt(var), 3));
}

} // namespace

void TKurtToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    Moments(list, info, calcState, calcFlag, ArgCount, true, result);
}

void TSkewToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    Moments(list, info, calcState, calcFlag, ArgCount, false, result);
}

void RegisterSumProductTokens() {
    RegisterFunctionToken(228, MakeFunctionToken<TSumProductToken>);
    RegisterFunctionToken(307, MakeFunctionToken<TCorrelToken>);
    RegisterFunctionToken(308, MakeFunctionToken<TCoVarToken>);
    RegisterFunctionToken(322, MakeFunctionToken<TKurtToken>);
    RegisterFunctionToken(323, MakeFunctionToken<TSkewToken>);
}

} // namespace sheet
