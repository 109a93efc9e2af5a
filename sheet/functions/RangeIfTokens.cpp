// SUMIF, COUNTIF and AVERAGEIF.
#include "sheet/functions/RangeIfTokens.h"

#include <algorithm>
#include <functional>
#include <typeinfo>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/LookupTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Evaluates a criterion over one area and folds the matching cells into a sum and a count.
// EvalValue takes the arguments from the last to the first and passes them to AggregateRange,
// once, or element by element when a range argument is an array of references. AggregateRange
// checks the areas and calls AggregateArea for each criterion, which answers from sorted numbers
// kept in the workbook's cache, by a bulk walk, or row by row. The walks share one accumulator and
// one visited counter, which AccumulateMatch, AddUnvisitedCells and MakeResult, in that order,
// turn into the function's value.
TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// Columns of the stored cells of a row between left and right, right to left.
template <class Visit> void WalkRowCells(TExcelFile *book, int sheet, int row, int left, int right, Visit visit) {
    // Positions count from 1, so a result of 0 skips the loop. The position may belong to a column
    // beyond right, which is why the column is read back and tested below.
    int n = book->PositionInRowFromColOnSheet(sheet, row, right);
    for (int index = n; index >= 1; --index) {
        int c = book->ColFromPositionInRowOnSheet(sheet, row, index);
        if (c == 0 || c > right)
            continue;
        // Columns fall as the index falls, so the first one left of the area ends the row.
        if (c < left)
            break;
        if (!visit(c, index))
            return;
    }
}

// Callers double a lone address first, so a single cell arrives here as two equal corners.
bool SingleArea(const std::vector<TAddress> &a) {
    return RefAreaCount(a) == 1 && !RefListSpansSheets(a);
}

// The bulk scan of the stored criteria cells: matches are folded in place (COUNTIF and SUMIF
// without the virtual call); cells whose views cannot carry their values, and the sum cells of a
// separate sum range, go through the full reads.
class TCriteriaWalk final : public ICellVisitor {
public:
    // Count and Sum are folded inside Visit; Token makes a virtual AccumulateMatch call for each
    // match.
    enum class TFold : std::uint8_t { Count, Sum, Token };
    const TCellCriteriaMatcher *Matcher = nullptr;
    bool Date1904 = false;
    // Points at the live flag of the calculation state, so a stop requested during the walk is
    // seen at the next cell; null when there is no state.
    const bool *Aborted = nullptr;
    TFold Fold = TFold::Token;
    TRangeIfToken *Token = nullptr;
    TRangeIfAccumulator *Acc = nullptr;
    std::int64_t *Visited = nullptr;
    std::function<bool(int, int)> FullCell; // scans a cell read in full
    std::function<bool(int, int)> SumCell;  // folds the sum cell of a matching criteria cell

    // Works on local copies of the totals and writes them back at each exit and around each
    // callback. Returning false ends the walk.
    bool Visit(const TCellView *cells, int count) override {
        double sum = Acc->Sum;
        std::int64_t matched = Acc->Count, visited = *Visited;
        // Must run before a callback, which adds to the shared totals, and load must run after it.
        // With 5 matches held locally and a callback that counts one more, leaving out load would
        // later write 5 over the 6.
        auto save = [&] {
            Acc->Sum = sum;
            Acc->Count = matched;
            *Visited = visited;
        };
        auto load = [&] {
            sum = Acc->Sum;
            matched = Acc->Count;
            visited = *Visited;
        };
        for (int i = 0; i < count; ++i) {
            const TCellView &cell = cells[i];
            bool go = true;
            // FullCell counts the visit itself, so this branch comes before ++visited; otherwise a
            // formula cell would be counted twice and AddUnvisitedCells would get too many visited
            // cells.
            if (cell.Kind == cvFormula) {
                save();
                go = FullCell(cell.Row, cell.Col);
                load();
                if (!go)
                    return false;
                continue;
            }
            // Counted before the criterion is tested: a stored cell that does not match must not
            // be taken for an empty one later.
            ++visited;
            if (Aborted && *Aborted) {
                save();
                return false;
            }
            // The batch is const, so a date is prepared in a copy. The number test below reads
            // that copy, not the original cell.
            TCellView p = cell;
            if (p.Kind == cvDateTime)
                PrepareCellView(p, Date1904);
            if (!Matcher->Matches(p))
                continue;
            bool isNumber = p.Kind == cvNumber;
            // A boolean passes its number along with isNumber false, so a sum leaves it out.
            double x = isNumber || p.Kind == cvBoolean ? p.Number : 0;
            // With SumCell set, the criteria cell only decides the match; its own number is not
            // used.
            if (SumCell || Fold == TFold::Token) {
                save();
                if (SumCell)
                    go = SumCell(cell.Row, cell.Col);
                else
                    Token->AccumulateMatch(isNumber, *Acc, x);
                load();
                if (!go)
                    return false;
            } else if (Fold == TFold::Count)
                ++matched;
            else if (isNumber)
                sum += x;
        }
        save();
        return true;
    }
};

// COUNTIF over a block of one sheet with an ordered number criterion (">"&C1, "<=5"): once the
// block's counts repeat within a recalculation its numbers are sorted, and each count is a binary
// search in them. Ranges with the same top row and columns share the numbers, which grow down to the
// longest used part asked for; a shorter range takes the count of the whole and leaves out the
// matches of the rows below it, or counts its own rows when those are fewer. False when the walk is
// to count.
bool CountInSortedNumbers(TExcelFile *book, int sheet, int top, int lastRow, int left, int right,
                          const IValueCriteria &criterion, std::uint8_t calcFlag, TCalcState *calcState, bool date1904,
                          TFormulaValue &result) {
    // The search needs matches that lie at one end of the sorted order. Equal could match a run in
    // the middle and NotEqual a run at both ends, so these are left to the walk.
    const auto *number = dynamic_cast<const TDoubleCriteria *>(&criterion);
    if (!number || number->Operator == TCriteriaType::Equal || number->Operator == TCriteriaType::NotEqual)
        return false;
    TAggregateCache &cache = book->AggregateCache();
    // The bottom row is given as 0, so ranges that differ only in their last row find the same
    // entry.
    TSortedNumbers *sorted = cache.SortedNumbers(MakeBlockCacheRange(sheet, sheet, top, 0, left, right, calcState));
    if (!sorted)
        return false;
    // Rows of the range that can hold cells: top 5 and lastRow 10 give 6, and a range that starts
    // below the last used row gives 0.
    const int rows = std::max(0, lastRow - top + 1);
    // The first request is only noted and the second builds the numbers, so a range counted once
    // does not pay for the sort.
    if (!sorted->Made && ++sorted->Requests < 2)
        return false;
    if (!sorted->Made || rows > sorted->Rows) {
        // Only rows past those already held are read. With top 1, 100 rows held and 150 asked for,
        // the walk covers rows 101 to 150.
        const int held = sorted->Rows;
        std::vector<double> numbers;
        std::vector<int> at;
        bool complete = VisitLookupNumbers(*book, sheet, top + held, lastRow, left, right, calcFlag, calcState,
                                           date1904, [&](double x, int row) {
                                               numbers.push_back(x);
                                               at.push_back(row - top);
                                           });
        // A formula read on the way may have grown the same numbers: this walk would add its rows twice.
        if (!complete || sorted->Rows != held || !std::is_sorted(at.begin(), at.end()) ||
            !cache.KeptNumbersLeft(3 * numbers.size()))
            return false;
        // Three per number, as each one is kept in Walked, in WalkedRows and in Numbers.
        cache.CountKeptNumbers(3 * numbers.size());
        // Appended before the sort below: Walked[i] and WalkedRows[i] describe the same cell, so
        // both must stay in walk order.
        sorted->Walked.insert(sorted->Walked.end(), numbers.begin(), numbers.end());
        sorted->WalkedRows.insert(sorted->WalkedRows.end(), at.begin(), at.end());
        std::sort(numbers.begin(), numbers.end());
        // Kept as an index because the insert may move the storage. The old and the new part are
        // each sorted, so a merge is enough to order the whole.
        const auto middle = static_cast<std::ptrdiff_t>(sorted->Numbers.size());
        sorted->Numbers.insert(sorted->Numbers.end(), numbers.begin(), numbers.end());
        std::inplace_merge(sorted->Numbers.begin(), sorted->Numbers.begin() + middle, sorted->Numbers.end());
        // Rows records how far the sheet was read, even when the new rows held no numbers, so they
        // are not read again.
        sorted->Rows = rows;
        sorted->Made = true;
    }
    // A number matches from some place in the order on, or up to some place: the tolerance of
    // equality grows slower than the distance to the criterion.
    TCellCriteriaMatcher matcher(criterion);
    // Uses the same matcher as the bulk walk, so both ways judge a number at the edge of the
    // criterion alike.
    auto matches = [&](double x) {
        TCellView v;
        v.Kind = cvNumber;
        v.Number = x;
        return matcher.Matches(v);
    };
    const std::vector<double> &w = sorted->Walked;
    // How many walked numbers lie inside the asked rows. With row offsets 0, 2, 2, 5 and 3 rows
    // asked for, the first offset not below 3 is at index 3, so 3 numbers are inside.
    const auto inside = static_cast<std::ptrdiff_t>(
        std::lower_bound(sorted->WalkedRows.begin(), sorted->WalkedRows.end(), rows) - sorted->WalkedRows.begin());
    std::ptrdiff_t count = 0;
    if (inside < static_cast<std::ptrdiff_t>(w.size()) - inside)
        count = std::count_if(w.begin(), w.begin() + inside, matches);
    else {
        const std::vector<double> &n = sorted->Numbers;
        const bool upward =
            number->Operator == TCriteriaType::Greater || number->Operator == TCriteriaType::GreaterOrEqual;
        // partition_point wants the true part first, so the test is negated for an upward
        // criterion. For 1, 3, 5, 8 and ">4" the boundary is index 2 and the count 4 - 2 = 2. If
        // the 8 stands below the asked rows, the next statement takes it off again, leaving 1.
        count = upward ? n.end() - std::partition_point(n.begin(), n.end(), [&](double x) { return !matches(x); })
                       : std::partition_point(n.begin(), n.end(), matches) - n.begin();
        count -= std::count_if(w.begin() + inside, w.end(), matches);
    }
    result = TFormulaValue::FromNumber(static_cast<double>(count));
    return true;
}

} // namespace

// The arguments come off the list in reverse: the sum range if there are three, then the criteria,
// then the criteria range. Two plain ranges give one AggregateRange call; if either is an array of
// references, the result is an array with one call per element.
void TRangeIfToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    bool saved = calcState ? calcState->AcceptRefArrays : false;
    if (calcState)
        calcState->AcceptRefArrays = true;
    // Restores the flag on every return path below, so the setting does not leak into the formula
    // around this call.
    struct TRestore {
        TCalcState *State;
        bool Saved;
        ~TRestore() {
            if (State)
                State->AcceptRefArrays = Saved;
        }
    } restore{calcState, saved};
    int remaining = ArgCount;
    std::vector<TAddress> sum, range;
    TFormulaValueArray2 sumArray, rangeArray;
    if (ArgCount > 2) {
        --remaining;
        int code = FetchRefListDefault(list, info, calcState, true, sumArray, sum, calcFlag);
        if (code != NoError) {
            // The arguments not yet read are stepped over, so that the list stands past the whole
            // call; here these are the criteria and the criteria range.
            StepOverArgs(list, remaining);
            result = Err(code);
            return;
        }
    }
    // Remembered so that the criteria expression can be stepped over again if it yields an error.
    int start = list.GetPosition();
    TFormulaValue criteria;
    list.EvalPrevious(info, calcState, criteria, calcFlag);
    --remaining;
    // The error does not end the call: it stays in criteria and goes on as the value to compare
    // with.
    if (criteria.IsError()) {
        // Stepped over again so a failing criteria expression still consumes exactly itself.
        list.SetPosition(start);
        if (!list.SkipPrevious()) {
            result = Err(ErrNA);
            return;
        }
    }
    // This is the last argument to read, so a failure leaves nothing to step over.
    int code = FetchRefListDefault(list, info, calcState, true, rangeArray, range, calcFlag);
    if (code != NoError) {
        result = Err(code);
        return;
    }
    if (!rangeArray && !sumArray) {
        result = AggregateRange(info, calcState, calcFlag, range, criteria, ArgCount > 2 ? &sum : nullptr);
        return;
    }
    int rows = 1, cols = 1;
    if (rangeArray && sumArray) {
        // Two arrays are cut to their common part: 3 by 1 with 2 by 4 gives 2 by 1.
        rows = std::min(RowsOf(rangeArray), RowsOf(sumArray));
        cols = std::min(ColsOf(rangeArray), ColsOf(sumArray));
    } else {
        rows = RowsOf(rangeArray ? rangeArray : sumArray);
        cols = ColsOf(rangeArray ? rangeArray : sumArray);
    }
    TFormulaValueArray2 critArray = criteria.AsArrayIfArray();
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // Starts from the plain addresses; whichever argument is an array replaces its copy
            // with the addresses of this element.
            std::vector<TAddress> r = range, s = sum;
            if (rangeArray) {
                const TSingleFormulaValue &e = (*rangeArray)[i][j];
                // An error element fills only its own place in the result, and the other elements
                // are still computed.
                if (e.IsError()) {
                    (*out)[i][j] = e;
                    continue;
                }
                r = e.Addresses;
                if (r.size() == 1)
                    r.push_back(r[0]);
            }
            if (sumArray) {
                const TSingleFormulaValue &e = (*sumArray)[i][j];
                if (e.IsError()) {
                    (*out)[i][j] = e;
                    continue;
                }
                s = e.Addresses;
                if (s.size() == 1)
                    s.push_back(s[0]);
            }
            TFormulaValue c = criteria;
            if (critArray) {
                int ci = i, cj = j;
                // Lets a column of criteria run along a row of results and the reverse. With one
                // result row and criteria of 3 by 1, result (0, 2) reads criterion (2, 0).
                if ((rows == 1 && ColsOf(critArray) == 1) || (cols == 1 && RowsOf(critArray) == 1))
                    std::swap(ci, cj);
                // A single criterion serves all elements. An element beyond the size of the
                // criteria array is compared with FALSE.
                c = RowsOf(critArray) == 1 && ColsOf(critArray) == 1   ? TFormulaValue::FromSingle((*critArray)[0][0])
                    : ci < RowsOf(critArray) && cj < ColsOf(critArray) ? TFormulaValue::FromSingle((*critArray)[ci][cj])
                                                                       : TFormulaValue::FromBoolean(false);
            }
            TFormulaValue v = AggregateRange(info, calcState, calcFlag, r, c, ArgCount > 2 ? &s : nullptr);
            (*out)[i][j] = v.IsArray() ? TSingleFormulaValue::FromError(ErrValue) : v.ToSingle();
        }
    UnboxSingleArray(TFormulaValue::FromArray(out), result);
}

// Brings both areas to two corners, rejects several areas or sheets with #VALUE!, and gives an
// array of results for an array of criteria. A null sum means that the criteria range itself is
// folded.
TFormulaValue TRangeIfToken::AggregateRange(TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                                            const std::vector<TAddress> &range, const TFormulaValue &criteria,
                                            const std::vector<TAddress> *sum) {
    std::vector<TAddress> r = range;
    if (r.size() == 1)
        r.push_back(r[0]);
    if (!SingleArea(r))
        return Err(ErrValue);
    // Without a sum range the corner becomes that of the criteria area, by which AggregateArea
    // sees that there is no second area to read.
    std::vector<TAddress> s = sum ? *sum : r;
    if (s.size() == 1)
        s.push_back(s[0]);
    if (!SingleArea(s))
        return Err(ErrValue);
    // Only the sum range's top-left corner counts: the summed area has the criteria area's size.
    TAddress corner = s[0];
    // The corners may come in any order: rows 9 and 2 give 2.
    corner.Row = std::min(s[0].Row, s[1].Row);
    corner.Col = std::min(s[0].Col, s[1].Col);
    bool date1904 = Date1904(info);
    if (criteria.IsArray()) {
        TFormulaValueArray2 a = criteria.AsArray(), out = NewValueArray(RowsOf(a), ColsOf(a));
        for (int i = 0; i < RowsOf(a); ++i)
            for (int j = 0; j < ColsOf(a); ++j) {
                TFormulaValue p;
                PrepareLookupValue(TFormulaValue::FromSingle((*a)[i][j]), date1904, p);
                (*out)[i][j] = AggregateArea(info, calcState, calcFlag, r[0], r[1], p, corner).ToSingle();
            }
        return ArrayOrScalar(out);
    }
    TFormulaValue p;
    // The criterion gets the same preparation as the cell values in scanCell, so the two are
    // compared in like form.
    PrepareLookupValue(criteria, date1904, p);
    return AggregateArea(info, calcState, calcFlag, r[0], r[1], p, corner);
}

// Tries the cached count first, then walks the stored cells. Empty criteria cells call for the
// slower walk by rows only if they match and a separate sum range may hold numbers beside them.
TFormulaValue TRangeIfToken::AggregateArea(TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                                           TAddress first, TAddress last, const TFormulaValue &criteria,
                                           const TAddress &sumCorner) {
    int sheet1 = first.Sheet, sheet2 = last.Sheet, top = first.Row, bottom = last.Row, left = first.Col,
        right = last.Col;
    // The parameters are in the order top, right, bottom, left. All are integers, so a mix-up
    // would still compile.
    OrderRange(sheet1, sheet2, top, right, bottom, left);
    TRangeIfAccumulator acc;
    // The sum range may lie in another workbook than the criteria range, so each is read through
    // its own.
    TExcelFile *book = BookOf(first, info), *sumBook = BookOf(sumCorner, info);
    TValueCriteriaRef criterion = CreateValueCriteria(criteria, -1, true, book->Dates1904());
    // Compared after the corners are ordered. Only the corner matters, so criteria in A1:A9 with a
    // sum range of A1:A3 is one area and its cells are read once.
    bool separateSum = !(sumCorner.Workbook == first.Workbook && sumCorner.Sheet == sheet1 && sumCorner.Row == top &&
                         sumCorner.Col == left);
    bool emptyMatches = separateSum && criterion->Matches(TFormulaValue());
    bool date1904 = book->Dates1904();
    std::int64_t visited = 0;
    bool aborted = false;
    // Takes a criteria position and reads the sum cell at the same offset. With criteria from A2
    // and the sum corner at C5, a match in A4 folds C7, as 5 + 4 - 2 = 7.
    auto foldSum = [&](int r, int c) {
        int err = NoError, kind = 0;
        double x = sumBook->ReadCellNumberForCalc(sumCorner.Sheet, sumCorner.Row + r - top, sumCorner.Col + c - left,
                                                  calcFlag, calcState, -1, err, kind);
        // A number read while the calculation is being stopped is not folded.
        if (calcState && calcState->Aborted) {
            aborted = true;
            return;
        }
        AccumulateMatch(kind == 1 && err == NoError, acc, x);
    };
    // Rows past the last stored one are not read; they reach AddUnvisitedCells as the difference
    // between total and visited. The extension below maps the sum sheet's last row to criteria
    // rows: 50 stored rows, a sum corner in row 3 and top 1 give 48.
    int lastRow = std::min(bottom, book->RowCountOnSheet(sheet1));
    // With a separate sum range whose empty criteria cells match, the sum rows below the criteria
    // sheet's last stored row still hold numbers to fold.
    if (emptyMatches)
        lastRow = std::min(bottom, std::max(lastRow, sumBook->RowCountOnSheet(sumCorner.Sheet) - sumCorner.Row + top));
    // One stored criteria cell, read in full.
    auto scanCell = [&](int r, int c) {
        ++visited;
        TFormulaValue v, p;
        CellValueToFormulaValue(book->ReadCellValueForCalc(sheet1, r, c, calcFlag, calcState, -1), v);
        PrepareLookupValue(v, date1904, p);
        if (calcState && calcState->Aborted) {
            aborted = true;
            return false;
        }
        if (!criterion->Matches(p))
            return true;
        if (separateSum)
            foldSum(r, c);
        else
            AccumulateMatch(p.IsNumber(), acc, p.IsNumber() || p.IsBoolean() ? p.ToSingle().Number : 0);
        // foldSum may have set aborted, and false then ends the walk.
        return !aborted;
    };
    TFormulaValue counted;
    // The exact type is asked for because the sorted numbers give only a count. They also cover
    // one sheet and know nothing of a second area.
    if (!separateSum && sheet1 == sheet2 && typeid(*this) == typeid(TCountIfToken) &&
        CountInSortedNumbers(book, sheet1, top, lastRow, left, right, *criterion, calcFlag, calcState, date1904,
                             counted))
        return counted;
    if (!emptyMatches) {
        // Nothing but the stored criteria cells to visit: one bulk walk over light views.
        TCellCriteriaMatcher matcher(*criterion);
        TCriteriaWalk walk;
        walk.Matcher = &matcher;
        walk.Date1904 = date1904;
        walk.Aborted = calcState ? &calcState->Aborted : nullptr;
        // Exact types again: a class derived from one of these may override AccumulateMatch, so it
        // goes through the virtual call.
        walk.Fold = typeid(*this) == typeid(TCountIfToken) ? TCriteriaWalk::TFold::Count
                    : typeid(*this) == typeid(TSumIfToken) ? TCriteriaWalk::TFold::Sum
                                                           : TCriteriaWalk::TFold::Token;
        walk.Token = this;
        walk.Acc = &acc;
        walk.Visited = &visited;
        // This and SumCell refer to locals of this method, so walk must not outlive the call.
        walk.FullCell = [&](int r, int c) { return scanCell(r, c); };
        if (separateSum)
            walk.SumCell = [&](int r, int c) {
                foldSum(r, c);
                return !aborted;
            };
        book->VisitStoredCellsForCalc(sheet1, top, lastRow, left, right, calcFlag, calcState, false, false, walk);
    } else
        for (int r = top; r <= lastRow && !aborted; ++r) {
            // Two passes per row: first the stored criteria cells, then the stored sum cells whose
            // criteria cell is not stored. The latter belong to empty criteria cells, which match
            // here.
            WalkRowCells(book, sheet1, r, left, right, [&](int c, int) { return scanCell(r, c); });
            if (!aborted) {
                int sumRow = sumCorner.Row + r - top, sumRight = sumCorner.Col + right - left;
                WalkRowCells(sumBook, sumCorner.Sheet, sumRow, sumCorner.Col, sumRight, [&](int c, int) {
                    // The way back from a sum column to its criteria column: left 1, sum corner
                    // column 3 and sum column 5 give 3.
                    int criteriaCol = left + c - sumCorner.Col;
                    // The position looked up may be that of a neighbouring cell, so its column is
                    // compared. A criteria cell that is stored was handled by the first pass, and
                    // folding it here would add its sum cell twice.
                    if (book->PositionInRowFromColOnSheet(sheet1, r, criteriaCol) > 0 &&
                        book->ColFromPositionInRowOnSheet(
                            sheet1, r, book->PositionInRowFromColOnSheet(sheet1, r, criteriaCol)) == criteriaCol)
                        return true;
                    ++visited;
                    foldSum(r, criteriaCol);
                    return !aborted;
                });
            }
        }
    // Widened before the multiplication: a full sheet of 1,048,576 rows by 16,384 columns has
    // 17,179,869,184 cells, too many for 32 bits.
    std::int64_t total = static_cast<std::int64_t>(bottom - top + 1) * (right - left + 1);
    AddUnvisitedCells(acc, *criterion, total, visited);
    return MakeResult(acc);
}

// Matching text, booleans and errors arrive with isNumber false and add nothing, so a sum without
// matching numbers stays 0.
void TSumIfToken::AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) {
    if (isNumber)
        acc.Sum += value;
}

TFormulaValue TSumIfToken::MakeResult(const TRangeIfAccumulator &acc) {
    return TFormulaValue::FromNumber(acc.Sum);
}

// Counts a match whatever its kind; the number is not looked at.
void TCountIfToken::AccumulateMatch(bool, TRangeIfAccumulator &acc, double) {
    ++acc.Count;
}

TFormulaValue TCountIfToken::MakeResult(const TRangeIfAccumulator &acc) {
    return TFormulaValue::FromNumber(static_cast<double>(acc.Count));
}

// One test of an empty value stands for all cells not visited. For 100 cells of which 30 were
// visited, a criterion that empty cells meet adds 70.
void TCountIfToken::AddUnvisitedCells(TRangeIfAccumulator &acc, const IValueCriteria &criterion,
                                      std::int64_t totalCells, std::int64_t visitedCells) {
    if (criterion.Matches(TFormulaValue()))
        acc.Count += totalCells - visitedCells;
}

// Only numbers raise the count, so matching text does not lower the average: 4, a text and 8 give
// 12 / 2 = 6.
void AddAverageMatch(bool isNumber, TRangeIfAccumulator &acc, double value) {
    if (isNumber) {
        acc.Sum += value;
        ++acc.Count;
    }
}

TFormulaValue AverageOfMatches(const TRangeIfAccumulator &acc) {
    if (acc.Count == 0)
        return Err(ErrDiv0);
    return TFormulaValue::FromNumber(acc.Sum / static_cast<double>(acc.Count));
}

// Ties each function id to the factory of the token class that evaluates it.
void RegisterRangeIfTokens() {
    RegisterFunctionToken(345, MakeFunctionToken<TSumIfToken>);
    RegisterFunctionToken(346, MakeFunctionToken<TCountIfToken>);
    RegisterFunctionToken(483, MakeFunctionToken<TAverageIfToken>);
}

} // namespace sheet
