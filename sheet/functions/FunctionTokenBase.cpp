// Helpers shared by the worksheet-function tokens.
#include "sheet/functions/FunctionTokenBase.h"

#include <cmath>
#include <stdexcept>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

TSingleFormulaValue ComputeElement(const std::function<TFormulaValue()> &compute) {
    try {
        TFormulaValue v = compute();
        if (v.Kind == fvNumber && !std::isfinite(v.Number))
            return TSingleFormulaValue::FromError(ErrNum);
        // One element cannot hold a whole array.
        if (v.IsArray())
            return TSingleFormulaValue::FromError(ErrValue);
        return v.ToSingle();
    } catch (const std::bad_alloc &) {
        // Running out of memory is no cell error and must reach the caller. This handler has to
        // stand before the one for std::exception, which would otherwise turn it into #N/A; the
        // arithmetic handlers come earlier for the same reason.
        throw;
    } catch (const EConvertError &) {
        return TSingleFormulaValue::FromError(ErrNum);
    } catch (const EIntOverflow &) {
        return TSingleFormulaValue::FromError(ErrNum);
    } catch (const std::overflow_error &) {
        return TSingleFormulaValue::FromError(ErrNum);
    } catch (const std::underflow_error &) {
        return TSingleFormulaValue::FromError(ErrNum);
    } catch (const std::domain_error &) {
        return TSingleFormulaValue::FromError(ErrNum);
    } catch (const std::exception &) {
        return TSingleFormulaValue::FromError(ErrNA);
    }
}

TFormulaValue ArrayOrScalar(const TFormulaValueArray2 &array) {
    if (RowsOf(array) == 1 && ColsOf(array) == 1)
        return TFormulaValue::FromSingle((*array)[0][0]);
    return TFormulaValue::FromArray(array);
}

TExcelFile *BookOf(const TAddress &address, TWorkbookInfo *info) {
    // The cast also gives null for an address without a workbook. In that case info is
    // dereferenced, so it must not be null.
    auto *book = dynamic_cast<TExcelFile *>(address.Workbook);
    return book ? book : info->File;
}

TFormulaValue ValuesOfArea(int top, int left, int bottom, int right,
                           const std::function<TSingleFormulaValue(int row, int col)> &cell) {
    if (top == bottom && left == right)
        return TFormulaValue::FromSingle(cell(top, left));
    // The product is formed in 64 bits because a full sheet of 1048576 by 16384 cells does not fit
    // in 32. The test comes before the array is allocated and before any cell is read.
    if (static_cast<std::int64_t>(bottom - top + 1) * (right - left + 1) > MaxArrayAggregateCells)
        return TFormulaValue::FromError(ErrNum);
    TFormulaValueArray2 out = NewValueArray(bottom - top + 1, right - left + 1);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            (*out)[r - top][c - left] = cell(r, c);
    return TFormulaValue::FromArray(out);
}

bool Date1904(TWorkbookInfo *info) {
    // Without workbook info the 1900 date system is assumed.
    return info && info->Date1904;
}

void FetchAreasOrValue(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                       std::vector<TAddress> &areas, TFormulaValue &value) {
    // The attempt to read a reference moves the list position, so it is kept for evaluating the
    // same argument a second time.
    int start = list.GetPosition();
    list.EvalPreviousRef(info, calcState, value, calcFlag);
    if (ValueToRefList(value, areas, ErrValue) == NoError && !areas.empty())
        return;
    // A failed conversion may have left some addresses behind, and callers take an empty list as
    // the sign that value holds the result.
    areas.clear();
    list.SetPosition(start);
    list.EvalPrevious(info, calcState, value, calcFlag);
}

void StepOverArgs(TParsedTokenList &list, int count) {
    // Stops quietly when there is no earlier argument left to skip.
    for (int k = 0; k < count; ++k)
        if (!list.SkipPrevious())
            return;
}

} // namespace sheet
