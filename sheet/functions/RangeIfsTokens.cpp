// COUNTIFS, SUMIFS, AVERAGEIFS, MINIFS and MAXIFS.
#include "sheet/functions/RangeIfsTokens.h"

#include <algorithm>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// One area on one sheet with ordered corners, or #VALUE!.
TAddressOrError AreaEntry(const std::vector<TAddress> &addresses) {
    TAddressOrError e;
    std::vector<TAddress> a = addresses;
    if (a.size() == 1)
        a.push_back(a[0]);
    if (RefAreaCount(a) != 1 || RefListSpansSheets(a)) {
        e.Error = ErrValue;
        return e;
    }
    e.First = a[0];
    e.Last = a[1];
    e.First.Row = std::min(a[0].Row, a[1].Row);
    e.First.Col = std::min(a[0].Col, a[1].Col);
    e.Last.Row = std::max(a[0].Row, a[1].Row);
    e.Last.Col = std::max(a[0].Col, a[1].Col);
    return e;
}

// The matrix of an array of references, cut to the calling array formula's size.
TAddressOrErrorMatrix MatrixFromReferenceArray(const TFormulaValueArray2 &array, TWorkbookInfo *info) {
    TAddressOrErrorMatrix m;
    m.Rows = RowsOf(array);
    m.Cols = ColsOf(array);
    if (info->IsArrayFormula && info->ArrayRows > 0 && info->ArrayCols > 0) {
        m.Rows = std::min(m.Rows, info->ArrayRows);
        m.Cols = std::min(m.Cols, info->ArrayCols);
    }
    for (int i = 0; i < m.Rows; ++i)
        for (int j = 0; j < m.Cols; ++j) {
            const TSingleFormulaValue &e = (*array)[i][j];
            TAddressOrError entry;
            if (e.IsError())
                entry.Error = e.AsErrorCode();
            else if (e.IsCellAddress() || e.IsCellRange() || e.IsRange3D())
                entry = AreaEntry(e.Addresses);
            else
                entry.Error = ErrValue;
            m.Entries.push_back(entry);
        }
    return m;
}

// Computes one range argument; false with code set when the whole call fails.
bool FetchRange(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                TAddressOrErrorMatrix &out, int &code) {
    std::vector<TAddress> addresses;
    TFormulaValueArray2 array;
    code = FetchRefListDefault(list, info, calcState, true, array, addresses, calcFlag);
    if (code != NoError)
        return false;
    if (array) {
        out = MatrixFromReferenceArray(array, info);
        return true;
    }
    TAddressOrError e = AreaEntry(addresses);
    if (e.Error != NoError) {
        code = e.Error;
        return false;
    }
    out.Entries = {e};
    return true;
}

// Entries whose shape differs from the reference shape become #VALUE!; for a plain reference the
// whole call fails.
bool CheckShapes(TAddressOrErrorMatrix &m, int rows, int cols) {
    for (TAddressOrError &e : m.Entries)
        if (e.Error == NoError && (e.Rows() != rows || e.Cols() != cols)) {
            if (m.Entries.size() == 1 && m.Rows == 1 && m.Cols == 1)
                return false;
            e.Error = ErrValue;
        }
    return true;
}

// The stored cells of a block of one range: visit(position, view) for each, formula results and
// other values a view cannot carry read in full. False when a stop was requested.
template <class Visit>
bool VisitBlock(TWorkbookInfo *info, const TAddressOrError &range, int firstRow, int lastRow, int cols,
                std::uint8_t calcFlag, TCalcState *calcState, Visit visit) {
    TExcelFile *book = BookOf(range.First, info);
    bool date1904 = book->Dates1904();
    int sheet = range.First.Sheet, top = range.First.Row + firstRow, left = range.First.Col;
    return VisitStoredCells(*book, sheet, top, range.First.Row + lastRow, left, left + cols - 1, calcFlag, calcState,
                            false, true, [&](const TCellView &cell) {
                                std::size_t pos = static_cast<std::size_t>(cell.Row - top) * cols + (cell.Col - left);
                                if (cell.Kind != cvFormula) {
                                    TCellView p = cell;
                                    PrepareCellView(p, date1904);
                                    visit(pos, &p, nullptr);
                                    return true;
                                }
                                TFormulaValue v, prepared;
                                CellValueToFormulaValue(
                                    book->ReadCellValueForCalc(sheet, cell.Row, cell.Col, calcFlag, calcState, -1), v);
                                PrepareLookupValue(v, date1904, prepared);
                                visit(pos, nullptr, &prepared);
                                return !(calcState && calcState->Aborted);
                            });
}

bool Stopped(TCalcState *calcState) {
    return calcState && (calcState->Aborted || calcState->ShouldStop());
}

// The values of a range argument from the recalculation's cache, made on the second request for
// its columns from its top row; null before, with the cache off or without room for them. Ranges
// that share their top row and columns share one block, which grows down to the longest used part
// asked for, so ranges that end on different rows read each cell once. Only cells inside a range
// asked for are read: a block never reaches cells the formulas do not refer to.
TBlockValues *CachedBlockValues(TWorkbookInfo *info, const TAddressOrError &range, std::uint8_t calcFlag,
                                TCalcState *calcState) {
    TExcelFile *book = BookOf(range.First, info);
    TAggregateCache &cache = book->AggregateCache();
    const int sheet = range.First.Sheet;
    // The qualifier keeps these apart from the sorted numbers of the same block.
    TBlockValues *values =
        cache.BlockValues(MakeCacheRange(sheet, sheet, range.First.Row, 0, range.First.Col, range.Last.Col, 2.0,
                                         calcState));
    if (!values)
        return nullptr;
    const int cols = range.Cols();
    const int used = std::clamp(book->RowCountOnSheet(sheet) - range.First.Row + 1, 0, range.Rows());
    if (values->Made && used <= values->Rows)
        return values;
    if (!values->Made && ++values->Requests < 2)
        return nullptr;
    const std::size_t from = static_cast<std::size_t>(values->Rows) * cols, n = static_cast<std::size_t>(used) * cols;
    // A kind and a number per position, and room for the order of the numbers.
    const std::size_t kept = (n - from) + (n - from) / 2;
    if (!cache.KeptNumbersLeft(kept))
        return nullptr;
    values->Kinds.resize(n, TBlockValues::Empty);
    values->Numbers.resize(n, 0);
    const bool complete =
        used <= values->Rows ||
        VisitBlock(info, range, values->Rows, used - 1, cols, calcFlag, calcState,
                   [&](std::size_t pos, const TCellView *view, const TFormulaValue *full) {
                       pos += from;
                       const bool number = view ? view->Kind == cvNumber : full->IsNumber();
                       if (number) {
                           values->Kinds[pos] = TBlockValues::Number;
                           values->Numbers[pos] = view ? view->Number : full->ToSingle().Number;
                       } else if (!view || view->Kind != cvEmpty) {
                           values->Kinds[pos] = TBlockValues::Other;
                           values->OnlyNumbers = false;
                       }
                   });
    if (!complete || (calcState && calcState->Aborted)) {
        const int requests = values->Requests;
        *values = TBlockValues();
        values->Requests = requests;
        return nullptr;
    }
    cache.CountKeptNumbers(kept);
    values->Rows = used;
    values->Made = true;
    // The order of the numbers is made again over the grown block when next asked for.
    values->OrderMade = false;
    values->Order.clear();
    return values;
}

// A criteria pair over the cached values of its range.
struct TPairValues {
    TBlockValues *Values;
    const IValueCriteria *Criterion;
    TCellCriteriaMatcher Matcher;
    bool EmptyMatches;

    bool Matches(std::size_t pos) const {
        if (pos >= Values->Kinds.size() || Values->Kinds[pos] == TBlockValues::Empty)
            return EmptyMatches;
        TCellView v;
        v.Kind = cvNumber;
        v.Number = Values->Numbers[pos];
        return Matcher.Matches(v);
    }

    // Where an ordered number criterion matches no empty cell, its matches are one run of the
    // numbers' order; false for any other criterion.
    bool OrderedRun(const int *&first, const int *&last) const {
        const auto *number = dynamic_cast<const TDoubleCriteria *>(Criterion);
        if (EmptyMatches || !number || number->Operator == TCriteriaType::Equal ||
            number->Operator == TCriteriaType::NotEqual)
            return false;
        std::vector<int> &order = Values->Order;
        if (!Values->OrderMade) {
            for (std::size_t pos = 0; pos < Values->Kinds.size(); ++pos)
                if (Values->Kinds[pos] == TBlockValues::Number)
                    order.push_back(static_cast<int>(pos));
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return Values->Numbers[a] < Values->Numbers[b]; });
            Values->OrderMade = true;
        }
        // A number matches from some place in the order on, or up to some place (as for COUNTIF).
        auto matches = [&](int pos) { return Matches(static_cast<std::size_t>(pos)); };
        const bool upward =
            number->Operator == TCriteriaType::Greater || number->Operator == TCriteriaType::GreaterOrEqual;
        first = order.data();
        last = order.data() + order.size();
        if (upward)
            first += std::partition_point(order.begin(), order.end(), [&](int pos) { return !matches(pos); }) -
                     order.begin();
        else
            last = first + (std::partition_point(order.begin(), order.end(), matches) - order.begin());
        return true;
    }
};

struct TPairAt {
    TAddressOrError Range;
    const IValueCriteria *Criterion;
};

// The matching positions of the ranges' used rows (span rows of cols cells) folded in position
// order from the cached values of every range: fold(isNumber, number) for each. With an ordered
// number criterion only the run of its matches is tested, else every position. False, with nothing
// folded, where a range's values are not cached or a criteria range holds more than numbers.
template <class Fold>
bool FoldCachedValues(TWorkbookInfo *info, const TAddressOrError *value, const std::vector<TPairAt> &at, int span,
                      int cols, std::uint8_t calcFlag, TCalcState *calcState, Fold fold) {
    std::vector<TPairValues> pairs;
    pairs.reserve(at.size());
    bool cached = true;
    for (const TPairAt &p : at) {
        // Every range is asked, so that all of them are cached from the same request on.
        TBlockValues *values = CachedBlockValues(info, p.Range, calcFlag, calcState);
        cached = cached && values && values->OnlyNumbers;
        if (cached)
            pairs.push_back({values, p.Criterion, TCellCriteriaMatcher(*p.Criterion),
                             p.Criterion->Matches(TFormulaValue())});
    }
    TBlockValues *values = value ? CachedBlockValues(info, *value, calcFlag, calcState) : nullptr;
    if (!cached || (value && !values))
        return false;
    auto foldAt = [&](std::size_t pos) {
        if (!values)
            fold(false, 0.0);
        else if (pos < values->Kinds.size() && values->Kinds[pos] == TBlockValues::Number)
            fold(true, values->Numbers[pos]);
        else
            fold(false, 0.0);
    };
    // The criterion with the shortest run of matches, if any, picks the positions to test.
    const int *first = nullptr, *last = nullptr;
    std::size_t driver = pairs.size();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const int *f = nullptr, *l = nullptr;
        if (pairs[i].OrderedRun(f, l) && (driver == pairs.size() || l - f < last - first)) {
            driver = i;
            first = f;
            last = l;
        }
    }
    const std::size_t positions = static_cast<std::size_t>(span) * cols;
    auto matchesAll = [&](std::size_t pos) {
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (i != driver && !pairs[i].Matches(pos))
                return false;
        return true;
    };
    if (driver == pairs.size()) {
        for (std::size_t pos = 0; pos < positions; ++pos)
            if (matchesAll(pos))
                foldAt(pos);
        return true;
    }
    // The matches are folded in position order: a long run is marked and swept, a short one sorted.
    if (static_cast<std::size_t>(last - first) > positions / 16) {
        std::vector<std::uint8_t> marked(positions, 0);
        for (const int *p = first; p != last; ++p)
            if (static_cast<std::size_t>(*p) < positions && matchesAll(static_cast<std::size_t>(*p)))
                marked[static_cast<std::size_t>(*p)] = 1;
        for (std::size_t pos = 0; pos < positions; ++pos)
            if (marked[pos])
                foldAt(pos);
        return true;
    }
    std::vector<int> matched;
    for (const int *p = first; p != last; ++p)
        if (static_cast<std::size_t>(*p) < positions && matchesAll(static_cast<std::size_t>(*p)))
            matched.push_back(*p);
    std::sort(matched.begin(), matched.end());
    for (int pos : matched)
        foldAt(static_cast<std::size_t>(pos));
    return true;
}

} // namespace

TAddressOrError TAddressOrErrorMatrix::At(int i, int j) const {
    if (Rows == 1)
        i = 0;
    if (Cols == 1)
        j = 0;
    if (i >= Rows || j >= Cols || Entries.empty()) {
        TAddressOrError e;
        e.Error = ErrNA;
        return e;
    }
    return Entries[static_cast<std::size_t>(i) * Cols + j];
}

const IValueCriteria *TCriteriaAndAddress::CriterionAt(int i, int j) const {
    if (CriteriaRows == 1)
        i = 0;
    if (CriteriaCols == 1)
        j = 0;
    if (i >= CriteriaRows || j >= CriteriaCols)
        return nullptr;
    return Criteria[static_cast<std::size_t>(i) * CriteriaCols + j].get();
}

void TRangeIfsToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                               std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    struct TRestore {
        TCalcState *State;
        bool Saved;
        ~TRestore() {
            if (State)
                State->AcceptRefArrays = Saved;
        }
    } restore{calcState, calcState && calcState->AcceptRefArrays};
    if (calcState)
        calcState->AcceptRefArrays = true;
    int pairArgs = ArgCount - ValueRangeCount;
    if (pairArgs < 2 || pairArgs % 2 != 0) {
        StepOverArgs(list, ArgCount);
        result = Err(ErrNA);
        return;
    }
    bool date1904 = Date1904(info);
    int remaining = ArgCount;
    auto fail = [&](int code) {
        StepOverArgs(list, remaining);
        result = Err(code);
    };
    TCriteriaAndAddressList pairs(pairArgs / 2);
    int rows = 1, cols = 1;
    for (TCriteriaAndAddress &pair : pairs) {
        int start = list.GetPosition();
        TFormulaValue criteria;
        list.EvalPrevious(info, calcState, criteria, calcFlag);
        --remaining;
        if (criteria.IsError()) {
            // Stepped over again so a failing criteria expression still consumes exactly itself.
            list.SetPosition(start);
            if (!list.SkipPrevious()) {
                fail(ErrNA);
                return;
            }
        }
        if (criteria.IsArray()) {
            TFormulaValueArray2 a = criteria.AsArray();
            pair.CriteriaRows = std::max(1, RowsOf(a));
            pair.CriteriaCols = std::max(1, ColsOf(a));
            for (int i = 0; i < RowsOf(a); ++i)
                for (int j = 0; j < ColsOf(a); ++j)
                    pair.Criteria.push_back(CreateValueCriteria(
                        TFormulaValue::FromSingle(PrepareLookupSingle((*a)[i][j], date1904)), -1, true, date1904));
            if (pair.Criteria.empty())
                pair.Criteria.push_back(CreateValueCriteria(TFormulaValue(), -1, true, date1904));
        } else {
            TFormulaValue p;
            PrepareLookupValue(criteria, date1904, p);
            pair.Criteria.push_back(CreateValueCriteria(p, -1, true, date1904));
        }
        rows = std::max(rows, pair.CriteriaRows);
        cols = std::max(cols, pair.CriteriaCols);
        int code = NoError;
        bool ok = FetchRange(list, info, calcState, calcFlag, pair.Range, code);
        --remaining;
        if (!ok) {
            fail(code);
            return;
        }
    }
    TAddressOrErrorMatrix valueRange;
    if (ValueRangeCount == 1) {
        int code = NoError;
        bool ok = FetchRange(list, info, calcState, calcFlag, valueRange, code);
        --remaining;
        if (!ok) {
            fail(code);
            return;
        }
    } else
        valueRange = pairs[0].Range;

    // Every range takes the shape of the first pair's range.
    int shapeRows = 0, shapeCols = 0;
    for (const TAddressOrError &e : pairs[0].Range.Entries)
        if (e.Error == NoError) {
            shapeRows = e.Rows();
            shapeCols = e.Cols();
            break;
        }
    for (TCriteriaAndAddress &pair : pairs)
        if (!CheckShapes(pair.Range, shapeRows, shapeCols)) {
            result = Err(ErrValue);
            return;
        }
    if (!CheckShapes(valueRange, shapeRows, shapeCols)) {
        result = Err(ErrValue);
        return;
    }
    for (const TCriteriaAndAddress &pair : pairs) {
        rows = std::max(rows, pair.Range.Rows);
        cols = std::max(cols, pair.Range.Cols);
    }
    rows = std::max(rows, valueRange.Rows);
    cols = std::max(cols, valueRange.Cols);

    if (rows == 1 && cols == 1) {
        if (valueRange.At(0, 0).Error != NoError) {
            result = Err(ErrValue);
            return;
        }
        result = ComputeOne(info, valueRange, pairs, calcFlag, calcState, 0, 0);
        return;
    }
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            TAddressOrError v = valueRange.At(i, j);
            (*out)[i][j] = v.Error != NoError
                               ? TSingleFormulaValue::FromError(v.Error)
                               : ComputeOne(info, valueRange, pairs, calcFlag, calcState, j, i).ToSingle();
        }
    result = TFormulaValue::FromArray(out);
}

TFormulaValue TRangeIfsToken::ComputeOne(TWorkbookInfo *info, const TAddressOrErrorMatrix &valueRanges,
                                         const TCriteriaAndAddressList &pairs, std::uint8_t calcFlag,
                                         TCalcState *calcState, int resultCol, int resultRow) {
    TRangeIfAccumulator acc;
    TAddressOrError value = valueRanges.At(resultRow, resultCol);
    if (value.Error != NoError)
        return Err(value.Error);
    const int rows = value.Rows(), cols = value.Cols();
    std::vector<TPairAt> at;
    for (const TCriteriaAndAddress &pair : pairs) {
        TPairAt p{pair.Range.At(resultRow, resultCol), pair.CriterionAt(resultRow, resultCol)};
        // A pair that can match nothing leaves the accumulator as it starts.
        if (p.Range.Error != NoError || !p.Criterion)
            return MakeResult(acc);
        at.push_back(p);
    }
    // Below the last used row of every range all cells are empty: the walk stops there.
    int span = 0;
    auto usedSpan = [&](const TAddressOrError &r) {
        span = std::max(span, BookOf(r.First, info)->RowCountOnSheet(r.First.Sheet) - r.First.Row + 1);
    };
    for (const TPairAt &p : at)
        usedSpan(p.Range);
    // The value cells below the criteria cells still count where empty criteria cells match.
    if (ValueRangeCount == 1)
        usedSpan(value);
    span = std::clamp(span, 0, rows);

    const std::int64_t positions = static_cast<std::int64_t>(rows) * cols;
    if (FoldCachedValues(info, ValueRangeCount == 1 ? &value : nullptr, at, span, cols, calcFlag, calcState,
                         [&](bool isNumber, double x) { AccumulateMatch(isNumber, acc, x); })) {
        AddUnvisitedCells(acc, resultRow, pairs, resultCol, positions, static_cast<std::int64_t>(span) * cols);
        return MakeResult(acc);
    }
    std::int64_t visited = 0;
    const int blockRows = std::max(1, 65536 / cols);
    std::vector<std::uint8_t> bits;
    for (int first = 0; first < span && !Stopped(calcState); first += blockRows) {
        int last = std::min(span, first + blockRows) - 1;
        std::size_t n = static_cast<std::size_t>(last - first + 1) * cols;
        bits.assign(n, 1);
        for (const TPairAt &p : at) {
            const IValueCriteria &criterion = *p.Criterion;
            TCellCriteriaMatcher matcher(criterion);
            bool emptyMatches = criterion.Matches(TFormulaValue());
            auto test = [&](const TCellView *view, const TFormulaValue *full) {
                return view ? matcher.Matches(*view) : criterion.Matches(*full);
            };
            if (emptyMatches) {
                VisitBlock(info, p.Range, first, last, cols, calcFlag, calcState,
                           [&](std::size_t pos, const TCellView *view, const TFormulaValue *full) {
                               if (bits[pos] && !test(view, full))
                                   bits[pos] = 0;
                           });
            } else {
                std::vector<std::uint8_t> next(n, 0);
                VisitBlock(info, p.Range, first, last, cols, calcFlag, calcState,
                           [&](std::size_t pos, const TCellView *view, const TFormulaValue *full) {
                               if (bits[pos] && test(view, full))
                                   next[pos] = 1;
                           });
                bits.swap(next);
            }
        }
        if (ValueRangeCount == 1)
            VisitBlock(info, value, first, last, cols, calcFlag, calcState,
                       [&](std::size_t pos, const TCellView *view, const TFormulaValue *full) {
                           if (!bits[pos])
                               return;
                           bits[pos] = 0;
                           bool isNumber = view ? view->Kind == cvNumber : full->IsNumber();
                           double x = isNumber ? (view ? view->Number : full->ToSingle().Number) : 0;
                           AccumulateMatch(isNumber, acc, x);
                       });
        for (std::uint8_t b : bits)
            if (b)
                AccumulateMatch(false, acc, 0);
        visited += static_cast<std::int64_t>(n);
    }
    AddUnvisitedCells(acc, resultRow, pairs, resultCol, positions, visited);
    return MakeResult(acc);
}

void TCountIfsToken::AccumulateMatch(bool, TRangeIfAccumulator &acc, double) {
    ++acc.Count;
}

TFormulaValue TCountIfsToken::MakeResult(const TRangeIfAccumulator &acc) {
    return TFormulaValue::FromNumber(static_cast<double>(acc.Count));
}

void TCountIfsToken::AddUnvisitedCells(TRangeIfAccumulator &acc, int resultRow, const TCriteriaAndAddressList &pairs,
                                       int resultCol, std::int64_t positions, std::int64_t visited) {
    for (const TCriteriaAndAddress &pair : pairs) {
        const IValueCriteria *c = pair.CriterionAt(resultRow, resultCol);
        if (!c || !c->Matches(TFormulaValue()))
            return;
    }
    acc.Count += positions - visited;
}

void TSumIfsToken::AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) {
    if (isNumber)
        acc.Sum += value;
}

TFormulaValue TSumIfsToken::MakeResult(const TRangeIfAccumulator &acc) {
    return TFormulaValue::FromNumber(acc.Sum);
}

void TAverageIfsToken::AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) {
    AddAverageMatch(isNumber, acc, value);
}

TFormulaValue TAverageIfsToken::MakeResult(const TRangeIfAccumulator &acc) {
    return AverageOfMatches(acc);
}

void TMinIfsToken::AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) {
    if (isNumber && (acc.Count == 0 || value < acc.Sum)) {
        acc.Sum = value;
        acc.Count = 1;
    }
}

TFormulaValue TMinIfsToken::MakeResult(const TRangeIfAccumulator &acc) {
    return TFormulaValue::FromNumber(acc.Sum);
}

void TMaxIfsToken::AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) {
    if (isNumber && (acc.Count == 0 || value > acc.Sum)) {
        acc.Sum = value;
        acc.Count = 1;
    }
}

TFormulaValue TMaxIfsToken::MakeResult(const TRangeIfAccumulator &acc) {
    return TFormulaValue::FromNumber(acc.Sum);
}

void RegisterRangeIfsTokens() {
    RegisterFunctionToken(481, MakeFunctionToken<TCountIfsToken>);
    RegisterFunctionToken(482, MakeFunctionToken<TSumIfsToken>);
    RegisterFunctionToken(484, MakeFunctionToken<TAverageIfsToken>);
    RegisterFunctionToken(602, MakeFunctionToken<TMinIfsToken>);
    RegisterFunctionToken(603, MakeFunctionToken<TMaxIfsToken>);
}

} // namespace sheet
