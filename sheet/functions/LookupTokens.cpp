// Lookup function tokens and their searches.
#include "sheet/functions/LookupTokens.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Searches rows, columns and arrays for HLOOKUP, VLOOKUP, MATCH and LOOKUP. Each token reads its
// arguments from the last to the first, turns the table argument into a TTable through FetchTable
// and prepares the lookup value, so both sides are compared in one form. Approximate HLOOKUP and
// VLOOKUP search by halves; exact ones, MATCH and LOOKUP scan. The two search templates read items
// through a probe, over full values or over lighter cell views. Searches repeated on a column can
// be answered from the book's lookup cache or its sorted numbers.
TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// Sign of item - lookup, or 2 when the two do not compare.
int Compare(const TFormulaValue &item, const TFormulaValue &lookup) {
    TFormulaValue c;
    CompareLookupValues(item, lookup, c);
    // 2 lies outside the signs -1, 0 and 1, so callers have to test for it before using the result
    // as a direction.
    return c.IsNumber() ? static_cast<int>(c.ToSingle().Number) : 2;
}

// A table argument: a range (sheet, bounds) or an array. A single value is a one-element table for MATCH and
// LOOKUP; HLOOKUP and VLOOKUP refuse it (#N/A for a number, the error code for anything else).
struct TTable {
    // Stays null, with the bounds at 0, when the table is an array.
    TExcelFile *Book = nullptr;
    // Row2 is the last row after clipping to the used rows, WrittenRow2 the last row the formula
    // names. Scans are bounded by the first; shape and index checks go by the second. If rows 1 to
    // 1000 are clipped to row 20, Rows() gives 20.
    int Sheet = 0, Row1 = 0, Row2 = 0, Col1 = 0, Col2 = 0, WrittenRow2 = 0;
    TFormulaValueArray2 Array;
    int Rows() const { return Array ? RowsOf(Array) : Row2 - Row1 + 1; }
    int Cols() const { return Array ? ColsOf(Array) : Col2 - Col1 + 1; }
};

// Consumes one argument from the list and returns NoError with table filled, or an error code that
// the caller turns into its own result. valueIsTable decides whether a single value is accepted as
// a one-element table.
int FetchTable(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag, int errCode,
               TTable &table, bool valueIsTable = true) {
    TAddress first, last;
    int code = EvaluateRangeOrArray(list, info, calcState, !valueIsTable, valueIsTable, true, errCode, table.Array,
                                    first, last, calcFlag);
    if (code != NoError)
        return code;
    if (table.Array)
        return NoError;
    // A table has to lie on one sheet of one workbook.
    if (first.Workbook != last.Workbook || first.Sheet != last.Sheet)
        return ErrRef;
    // When the address carries no TExcelFile, the workbook being calculated is searched.
    table.Book = dynamic_cast<TExcelFile *>(first.Workbook);
    if (!table.Book)
        table.Book = info->File;
    table.Sheet = first.Sheet;
    // The corners can come in either order, so the bounds are sorted here.
    table.Row1 = std::min(first.Row, last.Row);
    table.WrittenRow2 = std::max(first.Row, last.Row);
    table.Col1 = std::min(first.Col, last.Col);
    table.Col2 = std::max(first.Col, last.Col);
    // Clipping works on copies, and only the last row is taken from it: Row1 stays as written
    // because found positions count from it.
    TAddress a = first, b = last;
    a.Row = table.Row1;
    b.Row = table.WrittenRow2;
    ClipRangeToUsedRows(a, b);
    table.Row2 = b.Row;
    return NoError;
}

} // namespace

// Calls visit with the value and row of each cell in the block whose prepared value is a number.
// MatchSortedNumber takes a false return as an incomplete set and does not use the numbers
// gathered.
bool VisitLookupNumbers(TExcelFile &book, int sheet, int top, int bottom, int left, int right, std::uint8_t calcFlag,
                        TCalcState *calcState, bool date1904, const std::function<void(double, int)> &visit) {
    bool plain = true;
    return VisitStoredCells(book, sheet, top, bottom, left, right, calcFlag, calcState, false, false,
                            [&](const TCellView &cell) {
                                // A formula's value has to be obtained through the calculation
                                // first; a stored value can be judged from its light view.
                                if (cell.Kind == cvFormula) {
                                    TFormulaValue v, prepared;
                                    CellValueToFormulaValue(
                                        book.ReadCellValueForCalc(sheet, cell.Row, cell.Col, calcFlag, calcState, -1),
                                        v);
                                    PrepareLookupValue(v, date1904, prepared);
                                    // An array has no single number to offer, so it ends the visit
                                    // after this cell.
                                    plain = !prepared.IsArray();
                                    if (prepared.IsNumber())
                                        visit(prepared.ToSingle().Number, cell.Row);
                                } else {
                                    // PrepareCellView changes the view it is given, and cell is
                                    // const, so it works on a copy.
                                    TCellView p = cell;
                                    PrepareCellView(p, date1904);
                                    if (p.Kind == cvNumber)
                                        visit(p.Number, cell.Row);
                                }
                                return plain && !(calcState && calcState->Aborted);
                            });
}

namespace {

// The position (0-based) of the first number of a one-column table equal to x within the lookup
// tolerance, through the column's sorted numbers once its exact MATCHes repeat in a recalculation;
// false when the probe is to search. Tables with the same top row and column share the sorted
// numbers, which grow down to the longest table asked for (reading only the table's own cells); a
// shorter table takes the first position when it lies inside it.
bool MatchSortedNumber(const TTable &table, double x, std::uint8_t calcFlag, TCalcState *calcState, bool date1904,
                       int &position) {
    TAggregateCache &cache = table.Book->AggregateCache();
    // The qualifier keeps these apart from the counting views of the same block.
    TSortedNumbers *sorted =
        cache.SortedNumbers(MakeCacheRange(table.Sheet, table.Sheet, table.Row1, 0, table.Col1, table.Col1, 1.0, calcState));
    if (!sorted)
        return false;
    const int rows = table.Row2 - table.Row1 + 1;
    // The first request only raises Requests to 1 and sends the caller to its scan; the second
    // raises it to 2 and goes on to build the order.
    if (!sorted->Made && ++sorted->Requests < 2)
        return false;
    // Only rows not yet covered are read: with 100 rows held and a table of 150, reading starts at
    // offset 100.
    if (!sorted->Made || rows > sorted->Rows) {
        std::vector<std::pair<double, int>> entries;
        bool complete = VisitLookupNumbers(*table.Book, table.Sheet, table.Row1 + sorted->Rows, table.Row2, table.Col1,
                                           table.Col1, calcFlag, calcState, date1904, [&](double number, int row) {
                                               entries.push_back({number, row - table.Row1});
                                           });
        // Each entry keeps two figures, its number and its position, hence the factor 2. Leaving
        // here changes nothing in the held numbers, so shorter tables can still be answered from
        // them.
        if (!complete || !cache.KeptNumbersLeft(2 * entries.size()))
            return false;
        // Pairs sort by number, then by position, so the first of a run of identical numbers has
        // the lowest position; the walk over equal numbers below depends on it.
        std::sort(entries.begin(), entries.end());
        cache.CountKeptNumbers(2 * entries.size());
        std::vector<std::pair<double, int>> held;
        held.reserve(sorted->Numbers.size());
        for (std::size_t i = 0; i < sorted->Numbers.size(); ++i)
            held.push_back({sorted->Numbers[i], sorted->Positions[i]});
        std::vector<std::pair<double, int>> merged;
        merged.reserve(held.size() + entries.size());
        // Both lists are already sorted, so one merge keeps the order without sorting the held
        // numbers again.
        std::merge(held.begin(), held.end(), entries.begin(), entries.end(), std::back_inserter(merged));
        sorted->Numbers.clear();
        sorted->Positions.clear();
        sorted->Numbers.reserve(merged.size());
        sorted->Positions.reserve(merged.size());
        for (const auto &[number, at] : merged) {
            sorted->Numbers.push_back(number);
            sorted->Positions.push_back(at);
        }
        sorted->Rows = std::max(sorted->Rows, rows);
        sorted->Made = true;
    }
    // The numbers equal to x lie together in the order; the first position among them is the answer.
    const std::vector<double> &n = sorted->Numbers;
    // Numbers within the tolerance of x count as equal, so the matching stretch can hold several
    // distinct doubles.
    auto sign = [x](double v) { return SameValue(v, x) ? 0 : (v < x ? -1 : 1); };
    auto from = std::partition_point(n.begin(), n.end(), [&](double v) { return sign(v) < 0; });
    position = -1;
    // One position per distinct number is enough, as it is the lowest of its run. If x sits at
    // positions 7 and 9 and a slightly larger number within tolerance at 2, p is first 7, the jump
    // passes 9, and 2 becomes the answer.
    for (auto at = from; at != n.end() && sign(*at) == 0;) {
        int p = sorted->Positions[static_cast<std::size_t>(at - n.begin())];
        if (position < 0 || p < position)
            position = p;
        at = std::upper_bound(at, n.end(), *at); // the first position of the next number
    }
    // The numbers may come from a longer table. When even the lowest position lies past this
    // table's rows, the table does not hold x.
    if (position >= rows)
        position = -1;
    // True means answered, also when position is -1; the caller then reports no match without
    // scanning.
    return true;
}

// Reads the item at an offset from the table's top left corner and prepares it, so it can be
// compared with a lookup value prepared under the same date system.
TFormulaValue CellAt(const TTable &t, int i, int j, std::uint8_t calcFlag, TCalcState *calcState, bool date1904) {
    TFormulaValue v, p;
    if (t.Array)
        v = TFormulaValue::FromSingle(BroadcastElement(t.Array, i, j));
    else
        CellValueToFormulaValue(t.Book->ReadCellValueForCalc(t.Sheet, t.Row1 + i, t.Col1 + j, calcFlag, calcState, -1),
                                v);
    PrepareLookupValue(v, date1904, p);
    return p;
}

// The searches read items by position and ask about the item read last. A probe over an item
// accessor reads full values.
class TValueProbe {
public:
    // Keeps references to the accessor and the lookup value, so both must outlive the probe.
    // emptyIncomparable makes Compare report blanks as 2, which lets a binary search look on
    // either side of them.
    TValueProbe(const TLookupItem &item, const TFormulaValue &lookup, bool emptyIncomparable)
        : FItem(item), FLookup(lookup), FEmptyIncomparable(emptyIncomparable) {}
    void Read(int position) { FValue = FItem(position); }
    bool Empty() const { return FValue.IsEmpty(); }
    bool EmptyOrError() const { return FValue.IsEmpty() || FValue.IsError(); }
    // Sign of item - lookup, 2 when they do not compare.
    int Compare() const { return FEmptyIncomparable && FValue.IsEmpty() ? 2 : sheet::Compare(FValue, FLookup); }
    // As Compare, two texts matching by wildcards when asked to (0 on a match, else -1).
    int CompareOrMatch(bool wildcards) const {
        TFormulaValue c;
        CompareOrWildcardMatch(FValue, FLookup, wildcards, c, true);
        return c.IsNumber() ? static_cast<int>(c.ToSingle().Number) : 2;
    }
    bool Matches() const { return LookupValuesMatch(FValue, FLookup, false); }
    bool SameKind() const { return SameLookupKind(FValue, FLookup); }

private:
    const TLookupItem &FItem;
    const TFormulaValue &FLookup;
    bool FEmptyIncomparable;
    TFormulaValue FValue;
};

// The view of a prepared lookup value; false for a kind no cell holds.
bool LookupKeyView(const TFormulaValue &lookup, std::u16string &text, TCellView &key) {
    // For a string, key.Text points at the caller's text, so text has to live as long as key.
    key = TCellView();
    if (lookup.IsEmpty())
        return true;
    switch (lookup.ValueKind()) {
    case fvNumber:
        key.Kind = cvNumber;
        break;
    case fvBoolean:
        key.Kind = cvBoolean;
        break;
    case fvError:
        if (!lookup.IsError())
            return false;
        key.Kind = cvError;
        break;
    case fvStringValue:
        text = lookup.AsString();
        key.Kind = cvString;
        key.Text = &text;
        return true;
    default:
        return false;
    }
    // Numbers, booleans and errors share the Number field; only Kind tells them apart.
    key.Number = lookup.ToSingle().Number;
    return true;
}

// A probe along one row or column of a sheet that reads each cell as a light view and compares it
// with the lookup value's view; values a view cannot carry are read and compared in full.
class TCellProbe {
public:
    // The table, lookup and key are held by reference and must outlive the probe. alongRow selects
    // the table's first row; otherwise its first column is read.
    TCellProbe(const TTable &table, bool alongRow, std::uint8_t calcFlag, TCalcState *calcState, bool date1904,
               const TFormulaValue &lookup, const TCellView &key, bool emptyIncomparable)
        : FTable(table), FAlongRow(alongRow), FCalcFlag(calcFlag), FCalcState(calcState), FDate1904(date1904),
          FLookup(lookup), FKey(key), FEmptyIncomparable(emptyIncomparable) {}
    void Read(int position) {
        int row = FAlongRow ? FTable.Row1 : FTable.Row1 + position;
        int col = FAlongRow ? FTable.Col1 + position : FTable.Col1;
        FTable.Book->ReadCellViewForCalc(FTable.Sheet, row, col, FCalcFlag, FCalcState, FView, FHolder);
        // FFull decides which member holds the current item: FValue for a formula cell, whose
        // result arrives in FHolder, and FView for other cells. The methods below branch on it,
        // and a change to one branch usually needs its counterpart in the other.
        FFull = FView.Kind == cvFormula;
        if (FFull) {
            TFormulaValue raw;
            CellValueToFormulaValue(FHolder, raw);
            PrepareLookupValue(raw, FDate1904, FValue);
            return;
        }
        // Payloads as the full value would carry them.
        if (FView.Kind == cvBoolean)
            FView.Number = FView.Number != 0;
        else if (FView.Kind == cvError)
            FView.Number = static_cast<int>(FView.Number);
        PrepareCellView(FView, FDate1904);
    }
    bool Empty() const { return FFull ? FValue.IsEmpty() : FView.Kind == cvEmpty; }
    bool EmptyOrError() const {
        return FFull ? FValue.IsEmpty() || FValue.IsError() : FView.Kind == cvEmpty || FView.Kind == cvError;
    }
    int Compare() const {
        if (FFull)
            return FEmptyIncomparable && FValue.IsEmpty() ? 2 : sheet::Compare(FValue, FLookup);
        return FEmptyIncomparable && FView.Kind == cvEmpty ? 2 : CompareLookupViews(FView, FKey);
    }
    int CompareOrMatch(bool wildcards) const {
        if (FFull) {
            TFormulaValue c;
            CompareOrWildcardMatch(FValue, FLookup, wildcards, c, true);
            return c.IsNumber() ? static_cast<int>(c.ToSingle().Number) : 2;
        }
        // The key is the pattern and the cell the text. Between two texts this tells match from no
        // match but gives no order, so MatchProbe asks for it only at match type 0.
        if (wildcards && FView.Kind == cvString && FKey.Kind == cvString)
            return WildcardMatch(*FKey.Text, *FView.Text, 3, true) ? 0 : -1;
        return CompareLookupViews(FView, FKey);
    }
    bool Matches() const {
        if (FFull)
            return LookupValuesMatch(FValue, FLookup, false);
        if (FView.Kind == cvEmpty)
            return FKey.Kind == cvEmpty;
        if (FView.Kind == cvString)
            return FKey.Kind == cvString && StrEqualsByMode(*FView.Text, *FKey.Text, 3);
        // Kind and number both have to agree, with no tolerance: TRUE does not match 1.
        return FView.Kind == FKey.Kind && FView.Number == FKey.Number;
    }
    bool SameKind() const {
        if (FFull)
            return SameLookupKind(FValue, FLookup);
        // A blank key is treated as a number, so a number cell is of its kind; a blank cell is of
        // no key's kind.
        return FView.Kind != cvEmpty && FView.Kind == (FKey.Kind == cvEmpty ? cvNumber : FKey.Kind);
    }

private:
    const TTable &FTable;
    bool FAlongRow;
    std::uint8_t FCalcFlag;
    TCalcState *FCalcState;
    bool FDate1904;
    const TFormulaValue &FLookup;
    const TCellView &FKey;
    bool FEmptyIncomparable;
    TCellView FView;
    TCellValue FHolder;
    bool FFull = false;
    TFormulaValue FValue;
};

} // namespace

// Tests identity rather than order: numbers get no tolerance and kinds must agree. A blank item
// matches only a blank lookup.
bool LookupValuesMatch(const TFormulaValue &item, const TFormulaValue &lookup, bool wildcards) {
    if (item.IsEmpty())
        return lookup.IsEmpty();
    if (item.IsString() && lookup.IsString()) {
        const std::u16string &a = item.ToSingle().Text, &b = lookup.ToSingle().Text;
        return wildcards ? WildcardMatch(b, a, 3, true) : StrEqualsByMode(a, b, 3);
    }
    return item.ValueKind() == lookup.ValueKind() && item.ToSingle().Number == lookup.ToSingle().Number &&
           !item.IsString();
}

// Scans forwards, or backwards with reverse, and returns the position of the first match, else of
// the nearest item, else -1. Mode 0 matches exactly and 2 with wildcards; -1 falls back to the
// largest item below the lookup, 1 to the smallest above it. The items need no order.
int LinearLookup(const TLookupItem &item, int first, int last, const TFormulaValue &lookup, int mode, bool reverse) {
    // s turns both directions into one test: c * s <= 0 keeps the items on the allowed side of the
    // lookup.
    int candidate = -1, s = mode == 1 ? -1 : 1;
    TFormulaValue best;
    for (int k = 0; k <= last - first; ++k) {
        int p = reverse ? last - k : first + k;
        TFormulaValue v = item(p);
        if (LookupValuesMatch(v, lookup, mode == 2))
            return p;
        if ((mode == -1 || mode == 1) && !v.IsEmpty()) {
            // A value equal to the key within the comparison's tolerance, though not the same
            // number, is the nearest there is.
            int c = Compare(v, lookup);
            // For items 3, 9, 7, lookup 8 and mode -1: 3 is taken, 9 is refused as too large, and
            // 7 replaces 3 as closer, so the third item's position is returned. An item equal to
            // the best does not replace it, so the first one scanned stays.
            if (c != 2 && c * s <= 0 && (candidate < 0 || Compare(v, best) * s >= 1)) {
                candidate = p;
                best = v;
            }
        }
    }
    return candidate;
}

// The tilde counts too, since it escapes the other two and a text with it is not a plain literal.
bool HasWildcardChars(const std::u16string &text) {
    return text.find_first_of(u"*?~") != std::u16string::npos;
}

bool LookupCacheUsable(int mode, const TFormulaValue &lookup) {
    // The cache records no empty cell, which an empty key finds: the scan answers it.
    if (lookup.IsEmpty())
        return false;
    if (mode == -1 || mode == 0 || mode == 1)
        return true;
    // Without pattern characters a wildcard search is an exact one, so rows recorded by value
    // answer it as well.
    return mode == 2 && !(lookup.IsString() && HasWildcardChars(lookup.AsString()));
}

// Searches down column col, or up with reverse, and returns a sheet row or -1; the modes are those
// of LinearLookup. Scanned rows go into the book's lookup cache, if it has one, so a later search
// of the same span can go on where the last one stopped.
int LinearSearchInColumn(TExcelFile *book, int sheet, int row1, int row2, int col, int col2, int mode, bool reverse,
                         std::uint8_t calcFlag, TCalcState *calcState, const TFormulaValue &lookup, bool date1904) {
    TFormulaValue key;
    PrepareLookupValue(lookup, date1904, key);
    // The span ends at most one row past the sheet's row count, and not before row1: with a count
    // of 20, a search over rows 1 to 1000 ends at row 21.
    int last = std::max(row1, std::min(row2, book->RowCountOnSheet(sheet) + 1));
    TLookupCache *cache = book->LookupCache();
    bool nearest = mode == -1 || mode == 1;
    // Forward exact searches from one top row share what they learn whatever their last row: a
    // value's first row is the first row of every span that reaches it, and a span that ends above
    // it does not hold it.
    const bool shared = !nearest && !reverse && last - row1 >= 5;
    // A shared span is filed under the highest int in place of its last row, so spans of different
    // lengths reach the same entry.
    TLookupCacheKey span =
        MakeLookupCacheKey(sheet, row1, col, shared ? std::numeric_limits<int>::max() : last, col2, reverse);
    int candidate = -1, s = mode == 1 ? -1 : 1;
    TFormulaValue best;
    // Positions count in scan order from row1; the cache's scan end is one of them.
    int resumeAfter = row1 - 1, recordedEnd = row1 - 1;
    if (cache) {
        int row = -1;
        // A pattern is not answered from the first rows: a literal "ap*" recorded further down
        // must not hide an earlier "apple".
        bool usable = LookupCacheUsable(mode, key);
        // The cached row may come from a longer shared span. As it is the value's first row, a row
        // past last means this span does not hold the value.
        if (usable && cache->TryCachedRow(span, key, row))
            return row <= last ? row : -1;
        if (nearest)
            cache->DropUntrackedEntry(span);
        // Read after the drop above, so that it describes the entry that remains.
        recordedEnd = cache->CachedScanEnd(span);
        if (usable) {
            // Every row of the span was scanned without finding the value.
            if (shared && recordedEnd >= last)
                return -1;
            // Rows scanned before need no second look: with a recorded end of 40 the scan resumes
            // at 41. For a pattern, resumeAfter stays before row1 and the whole span is read
            // again, while recordedEnd still keeps those rows from being recorded twice.
            resumeAfter = recordedEnd;
            if (nearest) {
                TFormulaValue found;
                // The skipped rows may hold the nearest value, so the cache supplies the candidate
                // that the remaining rows have to beat.
                cache->FindCachedNearest(span, key, mode == 1, found, row);
                if (row >= 0) {
                    candidate = row;
                    best = found;
                }
            }
        }
    }
    for (int p = resumeAfter + 1; p <= last; ++p) {
        // p counts the steps of the scan. In reverse, p = row1 stands for the row last, and later
        // steps go up the sheet.
        int row = reverse ? last - (p - row1) : p;
        TFormulaValue raw, v;
        CellValueToFormulaValue(book->ReadCellValueForCalc(sheet, row, col, calcFlag, calcState, -1), raw);
        PrepareLookupValue(raw, date1904, v);
        // A scan end never moves back, so every row enters the cache once.
        if (cache && p > recordedEnd) {
            // Recorded before the match test, so the row that ends the search is in the cache as
            // well.
            cache->RecordScannedCell(span, nearest, p, v, row);
            recordedEnd = p;
        }
        if (LookupValuesMatch(v, key, mode == 2))
            return row;
        if (nearest && !v.IsEmpty()) {
            int c = Compare(v, key);
            if (c != 2 && c * s <= 0 && (candidate < 0 || Compare(v, best) * s >= 1)) {
                candidate = row;
                best = v;
            }
        }
    }
    return candidate;
}

namespace {

// Outcome of one binary search over [lo, hi]: an exact hit, a landing position (checked), or none.
struct TBinaryOutcome {
    int Position = -1;
    bool Exact = false;
};

template <class TProbe>
TBinaryOutcome BinaryRange(TProbe &probe, int lo0, int hi0, int mode, bool preferLast, bool descending, int depth) {
    // The range is half open: items before lo are known to lie before the key in the sort order,
    // items from hi on after it.
    int lo = lo0, hi = hi0 + 1;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        probe.Read(mid);
        int c = probe.Compare();
        if (c == 2) {
            // Not comparable: search past it, then before it when that found nothing usable.
            if (depth > 64)
                return {};
            // The recursive calls take inclusive bounds, hence hi - 1 here and mid - 1 below. The
            // upper side goes first, so a usable position there wins over a lower one.
            TBinaryOutcome upper = BinaryRange(probe, mid + 1, hi - 1, mode, preferLast, descending, depth + 1);
            if (upper.Position >= 0)
                return upper;
            TBinaryOutcome lower = BinaryRange(probe, lo, mid - 1, mode, preferLast, descending, depth + 1);
            if (lower.Position >= 0)
                return lower;
            // Neither side lands: the answer is the edge this search had already reached, which
            // lies outside both sides (the last key below the value just before a run of blanks).
            break;
        }
        if (descending)
            c = -c;
        if (c < 0)
            lo = mid + 1;
        else if (c > 0)
            hi = mid;
        else {
            // A hit may be one of several equal items, so its neighbours are walked to the end of
            // the run. For 1, 3, 3, 3, 5 and key 3 the hit is position 2; preferLast moves it to
            // 3, otherwise it goes to 1. Blanks and errors inside the run are stepped over.
            int p = mid, step = preferLast || descending ? 1 : -1;
            for (int q = mid + step; q >= lo0 && q <= hi0; q += step) {
                probe.Read(q);
                if (probe.EmptyOrError())
                    continue;
                if (!probe.Matches())
                    break;
                p = q;
            }
            return {p, true};
        }
    }
    if (mode == 0)
        return {};
    // lo and hi meet unless the search stopped at values it cannot compare.
    int p = hi;
    // Without a hit, a neighbour is taken. For 10, 20, 30 and key 25 the loop ends with lo = hi =
    // 2: mode -1 answers position 1, the 20, and mode 1 answers position 2, the 30.
    if ((mode == -1 && !descending) || (mode == 1 && descending))
        p = lo - 1;
    // A key below the first item has nothing before it, and one above the last has nothing after
    // it.
    if (p < lo0 || p > hi0)
        return {};
    // The position was reached by order alone, and the probe may stand on another item, so the
    // item is read again and has to be of the key's kind.
    probe.Read(p);
    if (probe.SameKind())
        return {p, false};
    return {};
}

// Scans from the start and returns a 1-based position or #N/A. Type 0 wants the first equal item
// or wildcard match; a positive type expects ascending items and takes the last one not above the
// key, a negative type expects descending items and takes the last one not below it.
template <class TProbe> TFormulaValue MatchProbe(TProbe &probe, int count, int matchType, bool skipEmpty) {
    int recorded = -1;
    for (int k = 0; k < count; ++k) {
        probe.Read(k);
        if (skipEmpty && probe.Empty())
            continue;
        int c = probe.CompareOrMatch(matchType == 0);
        if (c == 2)
            continue;
        if (matchType == 0) {
            if (c == 0)
                return TFormulaValue::FromNumber(k + 1);
            continue;
        }
        // For 10, 20, 30 with key 25 and type 1, recorded is 1 when 30 compares above the key, so
        // 2 is returned. Items after that point are not looked at.
        if ((matchType > 0 && c > 0) || (matchType < 0 && c < 0))
            return recorded < 0 ? Err(ErrNA) : TFormulaValue::FromNumber(recorded + 1);
        recorded = k;
    }
    if (matchType == 0 || recorded < 0)
        return Err(ErrNA);
    // An array ends on its last comparable element: errors after it, as in 1/(A1:A9<>""), are passed.
    if (!skipEmpty)
        return TFormulaValue::FromNumber(recorded + 1);
    // The probe stands on the last item read, which may lie after recorded, so recorded is read
    // again before its kind is checked.
    probe.Read(recorded);
    return probe.SameKind() ? TFormulaValue::FromNumber(recorded + 1) : Err(ErrNA);
}

} // namespace

// first and last are both included. The result is a position among them or -1, and error tells a
// refused mode from a plain miss.
int BinaryLookup(const TLookupItem &item, int first, int last, const TFormulaValue &lookup, int mode, bool preferLast,
                 bool descending, bool emptyIncomparable, int &error) {
    error = NoError;
    // Wildcard matching gives no order to search by, so mode 2 is refused.
    if (mode == 2) {
        error = ErrValue;
        return -1;
    }
    TValueProbe probe(item, lookup, emptyIncomparable);
    return BinaryRange(probe, first, last, mode, preferLast, descending, 0).Position;
}

TFormulaValue MatchInVector(const TLookupItem &item, int count, const TFormulaValue &lookup, int matchType,
                            bool skipEmpty) {
    TValueProbe probe(item, lookup, false);
    return MatchProbe(probe, count, matchType, skipEmpty);
}

// The arguments come as the optional fourth, the index, the table and then the lookup value. The
// search runs along the table's first row or down its first column, and the index picks the row or
// column that answers.
void TBaseLookupToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                 std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    bool approximate = true;
    int remaining = ArgCount;
    // remaining has to be lowered after each argument read, because it tells how many are still to
    // be stepped over when the call ends early.
    auto fail = [&](const TFormulaValue &error) {
        StepOverArgs(list, remaining);
        result = error;
    };
    if (ArgCount == 4) {
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        --remaining;
        if (v.IsError() || (!v.IsMissingArg() && !ValueToBoolean(v, approximate)))
            return fail(v.IsError() ? v : Err(ErrValue));
    }
    TFormulaValue indexValue;
    list.EvalPrevious(info, calcState, indexValue, calcFlag);
    --remaining;
    int index = 0, err = NoError;
    if (indexValue.IsError())
        return fail(indexValue);
    if (!ValueToInt(indexValue, index, err) || index < 1)
        return fail(Err(err != NoError ? err : ErrValue));
    TTable table;
    int code = FetchTable(list, info, calcState, calcFlag, ErrValue, table, false);
    --remaining;
    if (code != NoError)
        return fail(Err(code));
    TFormulaValue raw, lookup;
    list.EvalPrevious(info, calcState, raw, calcFlag);
    // No argument is left on the list from here on, so errors return without stepping over
    // anything.
    if (raw.IsError()) {
        result = raw;
        return;
    }
    bool date1904 = Date1904(info);
    PrepareLookupValue(raw, date1904, lookup);
    bool isRange = !table.Array;
    int count = Horizontal ? table.Cols() : (isRange ? table.Row2 - table.Row1 + 1 : table.Rows());
    TLookupItem item = [&](int p) {
        return Horizontal ? CellAt(table, 0, p, calcFlag, calcState, date1904)
                          : CellAt(table, p, 0, calcFlag, calcState, date1904);
    };
    int found = -1;
    std::u16string keyText;
    TCellView key;
    // A range whose key fits a view is searched through light cell views; other cases go through
    // item. Both look for the last item not above the key, and blanks in a range are passed as not
    // comparable.
    if (approximate && isRange && LookupKeyView(lookup, keyText, key)) {
        TCellProbe probe(table, Horizontal, calcFlag, calcState, date1904, lookup, key, true);
        found = BinaryRange(probe, 0, count - 1, -1, true, false, 0).Position;
    } else if (approximate) {
        found = BinaryLookup(item, 0, count - 1, lookup, -1, true, false, isRange, err);
        if (err != NoError) {
            result = Err(err);
            return;
        }
    } else {
        // Answered before searching, because a blank lookup value would otherwise match a blank
        // cell.
        if (raw.IsEmpty() || raw.IsMissingArg()) {
            result = Err(ErrNA);
            return;
        }
        if (isRange && !Horizontal) {
            // This path can use the lookup cache, which works on sheet columns; the sheet row it
            // returns is turned back into an offset from Row1.
            int row = LinearSearchInColumn(table.Book, table.Sheet, table.Row1, table.Row2, table.Col1, table.Col2, 2,
                                           false, calcFlag, calcState, lookup, date1904);
            found = row < 0 ? -1 : row - table.Row1;
        } else
            found = LinearLookup(item, 0, count - 1, lookup, 2, false);
    }
    if (found < 0) {
        result = Err(ErrNA);
        return;
    }
    // The index is checked against the table as written, not as clipped to the used rows.
    int extent = Horizontal ? (isRange ? table.WrittenRow2 - table.Row1 + 1 : table.Rows()) : table.Cols();
    // Checked after the search, so a value that is not found gives #N/A even when the index is too
    // large.
    if (index > extent) {
        result = Err(ErrRef);
        return;
    }
    TFormulaValue v;
    if (table.Array)
        v = TFormulaValue::FromSingle(Horizontal ? (*table.Array)[index - 1][found] : (*table.Array)[found][index - 1]);
    else {
        // found counts from 0 and index from 1. For a vertical table starting at row 2 and column
        // 2, found = 3 and index = 2 read row 5, column 3.
        int row = Horizontal ? table.Row1 + index - 1 : table.Row1 + found;
        int col = Horizontal ? table.Col1 + found : table.Col1 + index - 1;
        CellValueToFormulaValue(table.Book->ReadCellValueForCalc(table.Sheet, row, col, calcFlag, calcState, -1), v);
    }
    result = v;
}

// Reads the match type if given, the table and the lookup value, then matches each value and type
// against that table. Arrays of values or types give an array of positions.
void TMatchToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    int remaining = ArgCount;
    TFormulaValue typeValue = TFormulaValue::FromNumber(1);
    if (ArgCount == 3) {
        list.EvalPrevious(info, calcState, typeValue, calcFlag);
        --remaining;
        if (typeValue.IsError()) {
            StepOverArgs(list, remaining);
            result = typeValue.ToSingle().AsErrorCode() == ErrValue ? Err(ErrRef) : typeValue;
            return;
        }
        if (typeValue.IsMissingArg())
            typeValue = TFormulaValue::FromNumber(1);
    }
    TTable table;
    int code = FetchTable(list, info, calcState, calcFlag, ErrNA, table);
    --remaining;
    if (code != NoError) {
        StepOverArgs(list, remaining);
        result = Err(code);
        return;
    }
    TFormulaValue raw;
    list.EvalPrevious(info, calcState, raw, calcFlag);
    if (raw.IsError()) {
        result = raw;
        return;
    }
    bool date1904 = Date1904(info);
    // Works on the table fetched above, so an array of lookup values does not evaluate the table
    // argument again.
    auto matchOne = [&](const TFormulaValue &value, const TFormulaValue &typeV) {
        int type = 1, err = NoError;
        if (!ValueToInt(typeV, type, err))
            return Err(err);
        TFormulaValue lookup;
        PrepareLookupValue(value, date1904, lookup);
        if (table.Array) {
            if (table.Rows() > 1 && table.Cols() > 1)
                return Err(ErrNA);
            bool alongRow = table.Rows() == 1;
            return MatchInVector(
                [&](int p) {
                    // CellAt uses the flag only for ranges, so the 0 has no effect on an array.
                    return alongRow ? CellAt(table, 0, p, 0, calcState, date1904)
                                    : CellAt(table, p, 0, 0, calcState, date1904);
                },
                alongRow ? table.Cols() : table.Rows(), lookup, type, false);
        }
        int rows = table.Row2 - table.Row1 + 1, cols = table.Cols();
        // Judged by the rows as written: a block of several rows and columns is refused even when
        // clipping leaves one row.
        if (table.WrittenRow2 > table.Row1 && cols > 1)
            return Err(ErrNA);
        bool alongRow = cols > (table.WrittenRow2 - table.Row1 + 1);
        int position = -1;
        // An exact search of one column for a number may be answered from the sorted numbers; a
        // false return leaves the work to the scan below.
        if (type == 0 && !alongRow && cols == 1 && lookup.IsNumber() &&
            MatchSortedNumber(table, lookup.ToSingle().Number, calcFlag, calcState, date1904, position))
            return position < 0 ? Err(ErrNA) : TFormulaValue::FromNumber(position + 1);
        std::u16string keyText;
        TCellView key;
        if (LookupKeyView(lookup, keyText, key)) {
            TCellProbe probe(table, alongRow, calcFlag, calcState, date1904, lookup, key, false);
            return MatchProbe(probe, alongRow ? cols : rows, type, true);
        }
        return MatchInVector(
            [&](int p) {
                return alongRow ? CellAt(table, 0, p, calcFlag, calcState, date1904)
                                : CellAt(table, p, 0, calcFlag, calcState, date1904);
            },
            alongRow ? cols : rows, lookup, type, true);
    };
    TFormulaValueArray2 values = raw.AsArrayIfArray(), types = typeValue.AsArrayIfArray();
    if (!values && !types) {
        result = matchOne(raw, typeValue);
        return;
    }
    EnsureArray(values, raw);
    EnsureArray(types, typeValue);
    // Two arrays are paired element by element, so their shapes must agree unless one is a single
    // cell, which then goes with each element of the other.
    if (!SameShape(values, types) && !IsSingleCell(values) && !IsSingleCell(types)) {
        result = Err(ErrNA);
        return;
    }
    const TFormulaValueArray2 &shape = IsSingleCell(values) ? types : values;
    TFormulaValueArray2 out = NewValueArray(RowsOf(shape), ColsOf(shape));
    for (int i = 0; i < RowsOf(shape); ++i)
        for (int j = 0; j < ColsOf(shape); ++j) {
            // An error stays in its own cell, the value's before the type's, and the other cells
            // are still matched.
            TSingleFormulaValue v = BroadcastElement(values, i, j), t = BroadcastElement(types, i, j);
            (*out)[i][j] = v.IsError() ? v
                           : t.IsError()
                               ? t
                               : matchOne(TFormulaValue::FromSingle(v), TFormulaValue::FromSingle(t)).ToSingle();
        }
    result = ArrayOrScalar(out);
}

// Finds the last item not above the lookup value, taking the items as ascending. With three
// arguments the answer comes from the same position in the result vector, with two from the table
// itself.
void TLookupToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *) {
    int remaining = ArgCount;
    TTable resultTable, lookupTable;
    if (ArgCount == 3) {
        int code = FetchTable(list, info, calcState, calcFlag, ErrNA, resultTable);
        --remaining;
        if (code != NoError) {
            StepOverArgs(list, remaining);
            result = Err(code == ErrRef ? ErrValue : code);
            return;
        }
    }
    int code = FetchTable(list, info, calcState, calcFlag, ErrNA, lookupTable);
    --remaining;
    if (code != NoError) {
        StepOverArgs(list, remaining);
        result = Err(code == ErrRef ? ErrValue : code);
        return;
    }
    TFormulaValue raw, lookup;
    list.EvalPrevious(info, calcState, raw, calcFlag);
    if (raw.IsError()) {
        result = raw;
        return;
    }
    bool date1904 = Date1904(info);
    PrepareLookupValue(raw, date1904, lookup);
    // The array form: the first row or column is searched, the last one answers.
    int rows = lookupTable.Array ? lookupTable.Rows() : lookupTable.WrittenRow2 - lookupTable.Row1 + 1;
    // Only a table wider than it is tall is searched along its first row; a square one is searched
    // down its first column. The height is the written one, so clipping does not change the
    // direction.
    bool alongRow = lookupTable.Cols() > rows;
    int searchRows = lookupTable.Array ? lookupTable.Rows() : lookupTable.Row2 - lookupTable.Row1 + 1;
    int count = alongRow ? lookupTable.Cols() : searchRows;
    std::u16string keyText;
    TCellView key;
    TFormulaValue pos;
    if (!lookupTable.Array && LookupKeyView(lookup, keyText, key)) {
        TCellProbe probe(lookupTable, alongRow, calcFlag, calcState, date1904, lookup, key, false);
        pos = MatchProbe(probe, count, 1, true);
    } else
        pos = MatchInVector(
            [&](int p) {
                return alongRow ? CellAt(lookupTable, 0, p, calcFlag, calcState, date1904)
                                : CellAt(lookupTable, p, 0, calcFlag, calcState, date1904);
            },
            count, lookup, 1, !lookupTable.Array);
    if (pos.IsError()) {
        result = pos;
        return;
    }
    if (!pos.IsNumber()) {
        result = Err(ErrValue);
        return;
    }
    // The match counts from 1, the reads below from 0.
    int k = static_cast<int>(pos.ToSingle().Number) - 1;
    if (ArgCount == 2) {
        // The answering row or column is the last as written: in a table 2 rows high and 3 wide, k
        // = 2 reads row offset 1, column offset 2.
        int i = alongRow ? rows - 1 : k, j = alongRow ? k : lookupTable.Cols() - 1;
        TFormulaValue v;
        if (lookupTable.Array)
            v = TFormulaValue::FromSingle((*lookupTable.Array)[i][j]);
        else
            CellValueToFormulaValue(lookupTable.Book->ReadCellValueForCalc(lookupTable.Sheet, lookupTable.Row1 + i,
                                                                           lookupTable.Col1 + j, calcFlag, calcState,
                                                                           -1),
                                    v);
        result = v;
        return;
    }
    const TTable &r = resultTable;
    // The result vector may run in the other direction than the searched one; only its own
    // direction and written length matter here.
    int rRows = r.Array ? r.Rows() : r.WrittenRow2 - r.Row1 + 1, rCols = r.Cols();
    if (rRows > 1 && rCols > 1) {
        result = Err(ErrNA);
        return;
    }
    // A position beyond the result vector's end has no value.
    if (k >= std::max(rRows, rCols)) {
        result = Err(ErrNA);
        return;
    }
    // A vector of one row is walked by column, any other by row.
    int i = rRows == 1 ? 0 : k, j = rRows == 1 ? k : 0;
    TFormulaValue v;
    if (r.Array)
        v = TFormulaValue::FromSingle((*r.Array)[i][j]);
    else
        CellValueToFormulaValue(r.Book->ReadCellValueForCalc(r.Sheet, r.Row1 + i, r.Col1 + j, calcFlag, calcState, -1),
                                v);
    result = v;
}

// A lookup function needs an entry here as well as its class, so that its number leads to the
// right token.
void RegisterLookupTokens() {
    RegisterFunctionToken(101, MakeFunctionToken<THLookupToken>);
    RegisterFunctionToken(102, MakeFunctionToken<TVLookupToken>);
    RegisterFunctionToken(64, MakeFunctionToken<TMatchToken>);
    RegisterFunctionToken(28, MakeFunctionToken<TLookupToken>);
}

} // namespace sheet
