// Running a rule plan over a block of subgroups: the measures of the chart's commands, the
// answers read back as the interpreter reads them, and the conditions. A subgroup leaves the
// open lanes where its procedure returns or where Tcl has to give its result.
#include "spc/controlchart/calc/RuleProcPlan.h"

#include "spc/controlchart/calc/ControlChartCalc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numeric>

// Judges a block of subgroups by walking the plan's steps once, with lists of lanes (positions in
// the block) passed from step to step. Run hands the open lanes to Evaluate for a call and to
// Value for a condition; Value calls itself for operands and Evaluate for answers, and Evaluate
// gets window bounds through Bound. Results lie in buffers indexed by call or expression and then
// by lane, so a later step can read an earlier call's answers. Lane lists stay in increasing
// order, and a lane missing from an output list keeps its empty result.
std::optional<int> TRuleProcPlan::Run(int i) {
    std::optional<int> rule;
    Run(&i, 1, &rule);
    return rule;
}

void TRuleProcPlan::Run(const int *subgroups, int n, std::optional<int> *rules) {
    const size_t lanes = static_cast<size_t>(n);
    // The buffers only grow, so a shorter block leaves stale values behind its lanes; reads go
    // through lane lists and never reach them.
    for (auto *byCall : {&FAnswers, &FUppers, &FLowers, &FValues})
        for (std::vector<double> &v : *byCall)
            if (v.size() < lanes)
                v.resize(lanes);
    FSubgroups = subgroups;
    std::fill_n(rules, n, std::nullopt);
    FOpen.resize(lanes);
    std::iota(FOpen.begin(), FOpen.end(), 0);
    for (const TStep &step : FSteps) {
        if (FOpen.empty())
            break;
        switch (step.Kind) {
        case TStepKind::Call:
            Evaluate(step.Call, FOpen, FNext);
            FOpen.swap(FNext);
            break;
        case TStepKind::If: {
            // FNext holds the lanes where the condition has a value. A lane missing from it enters
            // neither branch and is not reopened, so its rule stays nullopt. With lanes 0, 1, 2
            // open, values 1 and 0 at lanes 0 and 2 and none at 1, lane 0 gets the rule, 2 stays
            // open and 1 is left to Tcl.
            Value(step.Condition, FOpen, FNext);
            const std::vector<double> &v = FValues[static_cast<size_t>(step.Condition)];
            FOpen.clear();
            for (int l : FNext) {
                if (v[static_cast<size_t>(l)] != 0)
                    rules[l] = step.Rule;
                else
                    FOpen.push_back(l);
            }
            break;
        }
        case TStepKind::Return:
            for (int l : FOpen)
                rules[l] = step.Rule;
            FOpen.clear();
            break;
        }
    }
    FSubgroups = nullptr;
}

void TRuleProcPlan::Evaluate(int call, const TLanes &in, TLanes &out) {
    const TCall &c = FCalls[static_cast<size_t>(call)];
    const TRuleMeasure &m = *c.Measure;
    std::vector<double> &a = FAnswers[static_cast<size_t>(call)];
    switch (m.Shape) {
    case TRuleMeasure::FloatAnswer:
        for (int l : in)
            a[static_cast<size_t>(l)] = m.Float(FChart, FSubgroups[l]);
        out = in;
        return;
    case TRuleMeasure::IntAnswer:
        if (m.IntAfter) {
            // The memo belongs to this call and outlives the block, so the first lane of the next
            // block can go on from the last subgroup measured here.
            TRunMemo &memo = FRunMemos[static_cast<size_t>(call)];
            for (int l : in)
                a[static_cast<size_t>(l)] = static_cast<double>(m.IntAfter(FChart, FSubgroups[l], memo));
        } else {
            for (int l : in)
                a[static_cast<size_t>(l)] = static_cast<double>(m.Int(FChart, FSubgroups[l]));
        }
        out = in;
        return;
    case TRuleMeasure::WindowAnswer: {
        TScratch &s = FCallLanes[static_cast<size_t>(call)];
        std::vector<double> &upper = FUppers[static_cast<size_t>(call)], &lower = FLowers[static_cast<size_t>(call)];
        // The lower bound is read only at the lanes where the upper one was (s.B). A nested call
        // in a bound works in its own FCallLanes entry, so it cannot overwrite these lists while
        // they are in use.
        Bound(c.Upper, m.Upper, KOpenUpper, upper, s.A, in, s.B);
        Bound(c.Lower, m.Lower, KOpenLower, lower, s.C, s.B, out);
        WindowCounts(call, out);
        return;
    }
    case TRuleMeasure::SpanAnswer:
        for (int l : in)
            a[static_cast<size_t>(l)] = m.Span(FChart, FSubgroups[l], c.Count);
        out = in;
        return;
    case TRuleMeasure::None:
        break;
    }
    out.clear();
}

void TRuleProcPlan::WindowCounts(int call, const TLanes &lanes) {
    const TCall &c = FCalls[static_cast<size_t>(call)];
    const TRuleMeasure &measure = *c.Measure;
    const int count = c.Count, n = FChart.FChartData.Count();
    std::vector<double> &a = FAnswers[static_cast<size_t>(call)];
    // No window of this length fits in the list, so the answer is -1 at once. The code below
    // relies on 1 <= count <= n.
    if (count <= 0 || count > n) {
        for (int l : lanes)
            a[static_cast<size_t>(l)] = -1;
        return;
    }
    const std::vector<double> &upper = FUppers[static_cast<size_t>(call)], &lower = FLowers[static_cast<size_t>(call)];
    // Bounds are compared by bit pattern: 0.0 and -0.0 count as different, which merely splits a
    // group in two.
    auto bits = [](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // Only windows inside the list count: those starting at first .. last hold subgroup i.
    auto first = [count](int i) { return std::max(i - count + 1, 0); };
    // With n = 10 and count = 3, subgroup 5 lies in the windows starting at 3 to 5, subgroup 0
    // only in window 0 and subgroup 9 only in window 7.
    auto last = [count, n](int i) { return std::min(i, n - count); };
    for (size_t k = 0; k < lanes.size();) {
        // Lanes with the same bounds whose windows lie close together share one count of the
        // subgroups they span; the lanes come in increasing order.
        const size_t k0 = static_cast<size_t>(lanes[k]);
        const std::uint64_t u = bits(upper[k0]), l = bits(lower[k0]);
        const int from = first(FSubgroups[k0]);
        int to = last(FSubgroups[k0]) + count - 1;
        size_t end = k + 1;
        // A lane joins while its first window starts at most count past the end of the span, which
        // limits the subgroups counted for nobody. With count = 3 and a span ending at 4, a lane
        // whose first window is 7 still joins and one at 8 starts a new group.
        for (; end < lanes.size(); ++end) {
            const size_t e = static_cast<size_t>(lanes[end]);
            if (bits(upper[e]) != u || bits(lower[e]) != l || first(FSubgroups[e]) > to + count)
                break;
            to = last(FSubgroups[e]) + count - 1;
        }
        // The hits of the subgroups from .. to, then the count of each window starting there;
        // a window with a hidden subgroup counts 0, which never wins the largest count, as it
        // does not count in the command.
        const size_t span = static_cast<size_t>(to - from + 1);
        FHits.resize(span);
        for (size_t p = 0; p < span; ++p)
            FHits[p] = measure.WindowHit(FChart, from + static_cast<int>(p), upper[k0], lower[k0]);
        // A lane has at least one window, so span >= count and the subtraction cannot wrap: a span
        // of 5 with count 3 gives 3 windows.
        const size_t windows = span - static_cast<size_t>(count) + 1;
        FCounts.resize(windows);
        int sum = 0, hidden = 0;
        auto enter = [&](int hit, int sign) {
            if (hit < 0)
                hidden += sign;
            else
                sum += sign * hit;
        };
        const size_t length = static_cast<size_t>(count);
        // The sum slides: a subgroup enters and the one length places back leaves. For length 3
        // and hits 1, 0, 1, 1, the sum is 2 at p = 2 (window 0), then 2 + 1 - 1 = 2 at p = 3
        // (window 1).
        for (size_t p = 0; p < span; ++p) {
            enter(FHits[p], 1);
            if (p >= length)
                enter(FHits[p - length], -1);
            if (p + 1 >= length)
                FCounts[p + 1 - length] = hidden ? 0 : sum;
        }
        // The largest of each run of length windows from two passes over pieces of that length:
        // a run is the end of one piece and the start of the next.
        FFromStart.resize(windows);
        FToEnd.resize(windows);
        // For counts 1, 3, 2, 0, 2 and length 3 the pieces are {1, 3, 2} and {0, 2}: FFromStart
        // becomes 1, 3, 3, 0, 2 and FToEnd 3, 3, 2, 2, 2. The run of windows 1 to 3 then has the
        // maximum max(FToEnd[1], FFromStart[3]) = max(3, 0) = 3.
        for (size_t w = 0, at = 0; w < windows; ++w, at = at + 1 == length ? 0 : at + 1)
            FFromStart[w] = at == 0 ? FCounts[w] : std::max(FFromStart[w - 1], FCounts[w]);
        for (size_t w = 0; w < windows; w += length) {
            const size_t pieceEnd = std::min(w + length, windows) - 1;
            FToEnd[pieceEnd] = FCounts[pieceEnd];
            // The test comes before the decrement, so v reaches w itself, and the unsigned wrap at
            // w = 0 happens only after the last pass.
            for (size_t v = pieceEnd; v-- > w;)
                FToEnd[v] = std::max(FToEnd[v + 1], FCounts[v]);
        }
        for (; k < end; ++k) {
            const int i = FSubgroups[lanes[k]];
            const int s = first(i) - from, e = last(i) - from;
            int best = 0;
            // The two lookups are right only for a run of exactly count windows. For subgroup 0
            // the run is window 0 alone, while FToEnd[0] would also take in later windows that do
            // not hold it.
            if (e - s + 1 == count) {
                best = std::max({best, FToEnd[static_cast<size_t>(s)], FFromStart[static_cast<size_t>(e)]});
            } else {
                // Near an end of the list fewer windows hold i.
                for (int w = s; w <= e; ++w)
                    best = std::max(best, FCounts[static_cast<size_t>(w)]);
            }
            a[static_cast<size_t>(lanes[k])] = best == 0 ? -1 : best;
        }
    }
}

// Replaces the call's single cache entry. The key is the bit pattern, so a NaN answer, which is
// unequal to itself, is still found again.
const TRuleProcPlan::TReadBack &TRuleProcPlan::ReadAnew(TReadBack &r, std::uint64_t bits, double v) {
    const TRuleFloatArgument a = RuleFloatArgument(v);
    r = {bits, true, a.IsNumber, a.IsNANText, a.Value};
    return r;
}

void TRuleProcPlan::Bound(const TOperand &operand, TBoundReading reading, double open, std::vector<double> &values,
                          TLanes &scratch, const TLanes &in, TLanes &out) {
    switch (operand.Kind) {
    case TOperandKind::Fixed:
    case TOperandKind::Open:
        for (int l : in)
            values[static_cast<size_t>(l)] = operand.Kind == TOperandKind::Fixed ? operand.Value : open;
        out = in;
        return;
    case TOperandKind::Answer:
        Evaluate(operand.Call, in, scratch);
        break;
    // The lanes still open have passed the "set" step that made this call, so their answers are
    // already in FAnswers.
    case TOperandKind::Local:
        scratch = in;
        break;
    }
    const std::vector<double> &a = FAnswers[static_cast<size_t>(operand.Call)];
    const bool isFloat = IsFloat(operand.Call);
    out.clear();
    for (int l : scratch) {
        double &v = values[static_cast<size_t>(l)];
        v = a[static_cast<size_t>(l)];
        // A whole-number answer reads back as itself, so the text check is needed for float
        // answers only.
        if (!isFloat) {
            out.push_back(l);
            continue;
        }
        const TReadBack &r = ReadBack(operand.Call, v);
        if (reading == TBoundReading::OpenIfNAN && r.IsNANText) {
            v = open;
            out.push_back(l);
        } else if (r.IsNumber) {
            v = r.Value;
            out.push_back(l);
        } else {
            // The text is no number: an OpenUnlessNumber bound becomes open, while for the other
            // readings the lane is dropped so that Tcl raises the error.
            v = open;
            if (reading == TBoundReading::OpenUnlessNumber)
                out.push_back(l);
        }
    }
}

void TRuleProcPlan::Value(int expr, const TLanes &in, TLanes &out) {
    const TExpr &e = FExprs[static_cast<size_t>(expr)];
    std::vector<double> &v = FValues[static_cast<size_t>(expr)];
    TScratch &s = FExprLanes[static_cast<size_t>(expr)];
    out.clear();
    switch (e.Kind) {
    case TExprKind::Number:
        for (int l : in)
            v[static_cast<size_t>(l)] = e.Value;
        out = in;
        return;
    case TExprKind::Answer:
        Evaluate(e.Call, in, s.A);
        for (int l : s.A)
            if (Number(e.Call, l, v[static_cast<size_t>(l)]))
                out.push_back(l);
        return;
    case TExprKind::Local:
        for (int l : in)
            if (Number(e.Call, l, v[static_cast<size_t>(l)]))
                out.push_back(l);
        return;
    case TExprKind::Not: {
        Value(e.A, in, out);
        const std::vector<double> &a = FValues[static_cast<size_t>(e.A)];
        for (int l : out)
            v[static_cast<size_t>(l)] = a[static_cast<size_t>(l)] == 0 ? 1 : 0;
        return;
    }
    case TExprKind::And:
    case TExprKind::Or: {
        // The lanes that the first operand decides (B) and those that go on to the second (C).
        Value(e.A, in, s.A);
        const std::vector<double> &a = FValues[static_cast<size_t>(e.A)];
        const bool decidesOn = e.Kind == TExprKind::Or;
        s.B.clear();
        s.C.clear();
        for (int l : s.A) {
            const size_t k = static_cast<size_t>(l);
            if ((a[k] != 0) == decidesOn) {
                v[k] = a[k] != 0 ? 1 : 0;
                s.B.push_back(l);
            } else {
                s.C.push_back(l);
            }
        }
        // The second operand runs only on undecided lanes, as Tcl short-circuits: a refused
        // argument there must not drop a lane that the first operand settled. For "||" with first
        // values 1, 0, 0, 2, lanes 0 and 3 are decided and 1 and 2 go on.
        Value(e.B, s.C, s.D);
        const std::vector<double> &b = FValues[static_cast<size_t>(e.B)];
        for (int l : s.D)
            v[static_cast<size_t>(l)] = b[static_cast<size_t>(l)] != 0 ? 1 : 0;
        // Merging restores increasing order, which the grouping in WindowCounts needs.
        if (s.B.empty())
            out.swap(s.D);
        else
            std::merge(s.B.begin(), s.B.end(), s.D.begin(), s.D.end(), std::back_inserter(out));
        return;
    }
    default:
        break;
    }
    // Only comparisons get here. The second operand is evaluated where the first has a value, so
    // out holds the lanes that have both.
    Value(e.A, in, s.A);
    Value(e.B, s.A, out);
    const std::vector<double> &a = FValues[static_cast<size_t>(e.A)], &b = FValues[static_cast<size_t>(e.B)];
    auto compare = [&](auto op) {
        for (int l : out) {
            const size_t k = static_cast<size_t>(l);
            v[k] = op(a[k], b[k]) ? 1 : 0;
        }
    };
    switch (e.Kind) {
    case TExprKind::Less:
        compare(std::less<double>());
        break;
    case TExprKind::LessEqual:
        compare(std::less_equal<double>());
        break;
    case TExprKind::Greater:
        compare(std::greater<double>());
        break;
    case TExprKind::GreaterEqual:
        compare(std::greater_equal<double>());
        break;
    case TExprKind::Equal:
        compare(std::equal_to<double>());
        break;
    case TExprKind::NotEqual:
        compare(std::not_equal_to<double>());
        break;
    default:
        out.clear();
        break;
    }
}
