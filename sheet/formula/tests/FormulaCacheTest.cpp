// The sheet formula list: links, stamps and recalculation with iteration over circular formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/FormulaCache.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/core/Exceptions.h"

using namespace sheet;

namespace {

// A record whose value is a function of the others; a read of a record in computation is circular.
class TFakeRecord : public TFormulaChainRecord {
public:
    // The compute function usually reads other records, so evaluation recurses through Read and
    // Compute.
    TFakeRecord(int row, std::function<double()> compute) : FRow(row), FCompute(std::move(compute)) {}
    double Value = 0;
    // Holds the stamp of the pass that last computed this record. Zero means not computed yet, and
    // the list's stamp wraps to 1, so the two don't collide.
    std::uint16_t Stamp = 0;
    int Computations = 0;
    bool InComputation = false;
    // Kept so that the compute function, which takes no arguments, can hand the current state on
    // to the records it reads.
    TCalcState *State = nullptr;

    int Row() const override { return FRow; }
    int Col() const override { return 0; }
    TParsedTokenList *Tokens() override { return nullptr; }
    TSingleFormulaValue CachedValue() const override { return TSingleFormulaValue::FromNumber(Value); }
    void ClearValue() override { Value = 0; }
    void ResetStamps() override { Stamp = 0; }
    // Computes at most once per stamp. InComputation is raised before FCompute runs, because that
    // call may come back to this record through Read.
    void Compute(TExcelFile *, std::uint16_t stamp, int, TCalcState &state) override {
        if (Stamp == stamp)
            return;
        Stamp = stamp;
        InComputation = true;
        State = &state;
        ++Computations;
        Value = FCompute();
        InComputation = false;
    }
    // A record that is still being computed marks the caller's state as circular and returns its
    // old value instead of recursing. Iteration builds on that old value. Without a caller the
    // stored value is returned as it is.
    double Read(std::uint16_t stamp, TCalcState *caller) {
        if (InComputation && caller)
            caller->CircularRefMet = true;
        else if (Stamp != stamp && caller)
            Compute(nullptr, stamp, 1, *caller);
        return Value;
    }

private:
    int FRow;
    std::function<double()> FCompute;
};

class TIterativeBook : public TMemoryWorkbook {
public:
    bool Iterative = false;
    bool IterativeCalculation() override { return Iterative; }
};

TEST(FormulaCacheTest, LinksStayConsistentOnRemoval) {
    TFormulaCache list;
    TFakeRecord a(0, [] { return 1.0; }), b(1, [] { return 2.0; }), c(2, [] { return 3.0; });
    list.Add(&a);
    EXPECT_EQ(list.Remove(&a), nullptr);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // Remove returns a neighbour: the previous record when the last one goes, the next when the
    // first goes, and null when the list becomes empty.
    EXPECT_EQ(list.Remove(&c), &b);
    EXPECT_EQ(list.Remove(&a), &b);
    EXPECT_EQ(list.First(), &b);
    TFakeRecord stray(9, [] { return 0.0; });
    // The stray record points at a record that doesn't link back to it, and Remove has to refuse
    // it.
    stray.Prev = &a;
    EXPECT_THROW(list.Remove(&stray), EZoduVerCoreException);
}

TEST(FormulaCacheTest, TheStampWrapsAndResetsRecordStamps) {
    TFormulaCache list;
    TFakeRecord a(0, [] { return 1.0; });
    a.Stamp = 7;
    list.Add(&a);
    // The stamp starts at 1, so 65533 steps bring it to 65534, which is 0xFFFE. The next step goes
    // back to 1 and clears the records, since an old stamp could otherwise match a new pass.
    for (int i = 0; i < 65533; ++i)
        list.NextCalcStamp();
    EXPECT_EQ(list.CalcStamp(), 0xFFFE);
    EXPECT_EQ(a.Stamp, 7);
    list.NextCalcStamp();
    EXPECT_EQ(list.CalcStamp(), 1);
    EXPECT_EQ(a.Stamp, 0);
}

TEST(FormulaCacheTest, CircularFormulasIterateUntilTheySettle) {
    for (bool iterative : {false, true}) {
        TIterativeBook book;
        book.Iterative = iterative;
        TFormulaCache list;
        // The compute functions refer to each other's record, and one is created before the other
        // exists. They capture these pointers by reference, and the pointers are set before the
        // recalculation.
        TFakeRecord *pa = nullptr, *pb = nullptr;
        // a = b / 2 + 1, b = a: the fixed point is 2.
        TFakeRecord a(0, [&] { return pb->Read(list.CalcStamp(), pa->State) / 2 + 1; });
        TFakeRecord b(1, [&] { return pa->Read(list.CalcStamp(), pb->State); });
        pa = &a;
        pb = &b;
        list.Add(&a);
        list.Add(&b);
        list.Recalculate(&book, 1);
        if (!iterative) {
            EXPECT_EQ(a.Computations, 1);
            EXPECT_EQ(b.Computations, 1);
        } else {
            // With a computed first, each pass halves the distance to 2: 1, 1.5, 1.75 and so on.
            // It must settle well before 100 computations.
            EXPECT_GT(a.Computations, 3);
            EXPECT_LT(a.Computations, 100);
            EXPECT_NEAR(a.Value, 2, 0.01);
        }
        EXPECT_FALSE(book.AggregateCache().Enabled());
        EXPECT_EQ(book.LookupCache(), nullptr);
    }
}

// A pair that never settles takes the first calculation and MaxIterations - 1 passes more; a
// change of exactly MaxIterationChange counts as settled.
TEST(FormulaCacheTest, CircularPassesStopAtTheirLimitOrAtTheChangeAllowed) {
    struct TCase {
        int Iterations;
        double Step;
        int Computations;
        // With step 1 each pass changes the value by more than the allowed 0.5, so only the limit
        // ends it. With step 0.5 the passes give 0.5, then 1.0, a change of exactly 0.5 that
        // settles, and a last pass gives 1.5.
        double Value;
    } cases[] = {{5, 1.0, 5, 5}, {2, 1.0, 2, 2}, {1, 1.0, 1, 1}, {5, 0.5, 3, 1.5}};
    for (const TCase &c : cases) {
        TIterativeBook book;
        book.Iterative = true;
        book.SetMaxIterations(c.Iterations);
        book.SetMaxIterationChange(0.5);
        TFormulaCache list;
        TFakeRecord *pa = nullptr, *pb = nullptr;
        TFakeRecord a(0, [&] { return pb->Read(list.CalcStamp(), pa->State) + c.Step; });
        TFakeRecord b(1, [&] { return pa->Read(list.CalcStamp(), pb->State); });
        pa = &a;
        pb = &b;
        list.Add(&a);
        list.Add(&b);
        list.Recalculate(&book, 1);
        // The last pass runs over the whole sheet, so that readers of the pair see its last values.
        EXPECT_EQ(a.Computations, c.Computations) << c.Iterations << " " << c.Step;
        EXPECT_EQ(a.Value, c.Value) << c.Iterations << " " << c.Step;
    }
}

} // namespace
