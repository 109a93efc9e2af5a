// Range statistics of the cell list: sums, the numbers, minimum and maximum, and the cells whose
// value occurs more than once.
#include <algorithm>
#include <unordered_map>

#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/document/CellList.h"
#include "sheet/workbook/document/ValueComparer.h"

namespace sheet {

// Ranges are one-based with inclusive ends, while visit gets a zero-based row. Only stored entries
// are visited, and a cell lying in two of the ranges is visited twice, so callers count it twice.
template <class F> void TCellList::ForEachInRanges(const std::vector<TXlsCellRange> &ranges, F visit) const {
    for (const TXlsCellRange &range : ranges) {
        if (!range.HasValue)
            continue;
        // For Top 3 and Bottom 10 in a list of 6 rows, the rows visited are 2 to 5. A Top of 0 is
        // raised to row 0.
        const int last = std::min(RowCount(), range.Bottom) - 1;
        for (int row = std::max(range.Top - 1, 0); row <= last; ++row) {
            const TCellAndRowRecordList *list = CellRow(row);
            if (!list || list->Count() == 0)
                continue;
            int index;
            // The result is ignored because the index serves as a starting point even when the
            // left column holds no entry. The break below relies on entries being in column order.
            list->FindCol(range.Left - 1, index);
            for (; index < list->Count(); ++index) {
                const TCell &entry = list->ItemAt(index);
                if (entry.Column() < range.Left - 1)
                    continue;
                if (entry.Column() > range.Right - 1)
                    break;
                visit(row, entry);
            }
        }
    }
}

namespace {

// A formula by its last result, any other entry by its value.
TCellValue ResultOf(const TCell &entry) {
    if (TFormulaRecord *formula = entry.FormulaRecord()) {
        const TSingleFormulaValue result = formula->CurrentResult();
        switch (result.Kind) {
        case fvNumber: return TCellValue::FromNumber(result.Number);
        case fvDateTime: return TCellValue::FromDateTime(result.Number);
        case fvStringValue: return TCellValue::FromText(result.Text);
        case fvBoolean: return TCellValue::FromBoolean(result.AsBoolean());
        case fvError: return TCellValue::FromError(result.AsErrorCode());
        // Other kinds of result become a default value, which SumRanges does not take for a
        // number.
        default: return {};
        }
    }
    return entry.GetValue();
}

// The map needs equal values to have equal hashes, so this and TValueEqual must go on using the
// same comparer.
struct TValueHash {
    std::size_t operator()(const TCellValue &v) const {
        return static_cast<std::size_t>(TObjectCaseInsensitiveComparer::Instance()->GetHashCode(v));
    }
};
struct TValueEqual {
    bool operator()(const TCellValue &a, const TCellValue &b) const {
        return TObjectCaseInsensitiveComparer::Instance()->Equals(a, b);
    }
};

} // namespace

// Without a duplicates list, a cell joins the sum when GetNumber reports fvNumber. With one, each
// cell is read through ResultOf, and numbers and date-times are added. Both output lists are
// appended to and not cleared, and numbers may be null in either case.
double TCellList::SumRanges(const std::vector<TXlsCellRange> &ranges, std::vector<double> *numbers,
                            std::vector<TCellRowAndCol> *duplicates) const {
    double sum = 0;
    if (!duplicates) {
        ForEachInRanges(ranges, [&](int, const TCell &entry) {
            const TNumericCellValue value = entry.GetNumber();
            if (value.Kind != fvNumber)
                return;
            if (numbers)
                numbers->push_back(value.Value);
            sum += value.Value;
        });
        return sum;
    }
    std::unordered_map<TCellValue, TCellRowAndCol, TValueHash, TValueEqual> seen;
    ForEachInRanges(ranges, [&](int row, const TCell &entry) {
        const TCellValue value = ResultOf(entry);
        if (value.IsEmpty())
            return;
        if (value.IsNumber() || value.IsDateTime()) {
            if (numbers)
                numbers->push_back(value.Number);
            sum += value.Number;
        }
        const TCellRowAndCol here{row, entry.Column()};
        const auto [at, added] = seen.emplace(value, here);
        if (added)
            return;
        // With the same value in rows 0, 1 and 2, the second cell adds rows 1 and 0 in that order,
        // and the third adds only row 2.
        duplicates->push_back(here);
        // The first occurrence is reported once, when its first duplicate turns up.
        if (at->second.Row >= 0) {
            duplicates->push_back(at->second);
            // Real rows start at 0, so -1 marks a first occurrence that has been reported. The map
            // entry itself stays, so later duplicates are still recognised.
            at->second = {-1, -1};
        }
    });
    return sum;
}

void TCellList::MinMaxCountSum(const std::vector<TXlsCellRange> &ranges, double &minimum, double &maximum,
                               std::int64_t &count, double &sum) const {
    // Ranges without a number leave all four outputs at zero, so callers tell that case apart by
    // the count.
    minimum = maximum = sum = 0;
    count = 0;
    ForEachInRanges(ranges, [&](int, const TCell &entry) {
        const TNumericCellValue value = entry.GetNumber();
        if (value.Kind != fvNumber)
            return;
        // The first number replaces the starting zero whatever its size: 4 and 7 give a minimum of
        // 4, not 0. The count may therefore go up only after both comparisons.
        if (count == 0 || value.Value < minimum)
            minimum = value.Value;
        if (count == 0 || value.Value > maximum)
            maximum = value.Value;
        ++count;
        sum += value.Value;
    });
}

} // namespace sheet
