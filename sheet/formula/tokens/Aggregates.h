// Aggregates turn the rectangle a reference designates into a value: the array of its cells
// (array formulas and array arguments), the one cell that meets the formula's row or column
// (implicit intersection), or a fold the calling function chooses. Function tokens pass their
// aggregate down to the reference tokens, which call AggRange.
#pragma once

#include <cstdint>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TCalcState;
class TWorkbookInfo;

class TBaseAggregate : public TZoduVerObject {
public:
    virtual bool PassesThroughComparison() const { return false; }
    // All coordinates 1-based.
    virtual void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) = 0;
    // Combines the two operands of a union; the right one comes first because it is evaluated first.
    virtual void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                         bool date1904) = 0;
    virtual void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) = 0;
    virtual void AggAverageStep(TAverageValue &, double) {}
};

class TArrayAggregate : public TBaseAggregate {
public:
    explicit TArrayAggregate(bool keepHidden) : KeepHidden(keepHidden) {}
    const bool KeepHidden;

    bool PassesThroughComparison() const override { return true; }
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

// Implicit intersection with the formula's row or column.
class TBaseErrAggregate : public TBaseAggregate {
public:
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
};

class TErr2Aggregate : public TBaseErrAggregate {
public:
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

extern TArrayAggregate *const ArrayValueAggregate;
extern TArrayAggregate *const ArrayValueAggregateNoHidden;
extern TErr2Aggregate *const CellValueAggregate;

// Largest array a reference may turn into; larger rectangles give #VALUE! instead of exhausting memory.
constexpr std::int64_t MaxArrayAggregateCells = 4 * 1024 * 1024;

void OrderRange(int &sheet1, int &sheet2, int &row1, int &col2, int &row2, int &col1);
void ConcatAddressLists(const std::vector<TAddress> &a, const std::vector<TAddress> &b, std::vector<TAddress> &out);

} // namespace sheet
