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

std::optional<int> TRuleProcPlan::Run(int i) {
    std::optional<int> rule;
    Run(&i, 1, &rule);
    return rule;
}

void TRuleProcPlan::Run(const int *subgroups, int n, std::optional<int> *rules) {
    const size_t lanes = static_cast<size_t>(n);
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
        for (int l : in)
            a[static_cast<size_t>(l)] = static_cast<double>(m.Int(FChart, FSubgroups[l]));
        out = in;
        return;
    case TRuleMeasure::WindowAnswer: {
        TScratch &s = FCallLanes[static_cast<size_t>(call)];
        std::vector<double> &upper = FUppers[static_cast<size_t>(call)], &lower = FLowers[static_cast<size_t>(call)];
        Bound(c.Upper, m.Upper, KOpenUpper, upper, s.A, in, s.B);
        Bound(c.Lower, m.Lower, KOpenLower, lower, s.C, s.B, out);
        for (int l : out) {
            const size_t k = static_cast<size_t>(l);
            a[k] = WindowCount(call, FSubgroups[l], upper[k], lower[k]);
        }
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

int TRuleProcPlan::WindowCount(int call, int i, double upper, double lower) {
    const TCall &c = FCalls[static_cast<size_t>(call)];
    const int count = c.Count, n = FChart.FChartData.Count();
    if (count <= 0 || count > n)
        return -1;
    // Only windows inside the list count.
    const int first = std::max(i - count + 1, 0), last = std::min(i, n - count);
    if (first > last)
        return -1;
    const TRuleMeasure &measure = *c.Measure;
    if (count == 1) {
        // The one window is subgroup i itself.
        const int hit = measure.WindowHit(FChart, i, upper, lower);
        return hit > 0 ? hit : -1;
    }
    TWindowMemo &m = FWindows[static_cast<size_t>(call)];
    std::uint64_t u, l;
    std::memcpy(&u, &upper, sizeof u);
    std::memcpy(&l, &lower, sizeof l);
    // The hits of the window's subgroups by position modulo its length: the one that leaves
    // shares its place with the one that enters.
    auto add = [&](int hit, int sign) {
        if (hit < 0)
            m.Hidden += sign;
        else
            m.Sum += sign * hit;
    };
    if (!m.Valid || m.Upper != u || m.Lower != l || m.Next < first || m.Next - count > first) {
        m.Valid = true;
        m.Upper = u;
        m.Lower = l;
        m.Counts.assign(static_cast<size_t>(count), 0);
        m.Hits.resize(static_cast<size_t>(count));
        m.Sum = m.Hidden = 0;
        for (int p = first; p < first + count; ++p) {
            const int hit = measure.WindowHit(FChart, p, upper, lower);
            m.Hits[static_cast<size_t>(p % count)] = hit;
            add(hit, 1);
        }
        m.Counts[static_cast<size_t>(first % count)] = m.Hidden ? 0 : m.Sum;
        m.Next = first + 1;
        m.Slot = m.Next % count;
    }
    for (; m.Next <= last; ++m.Next) {
        int &kept = m.Hits[static_cast<size_t>(m.Slot == 0 ? count - 1 : m.Slot - 1)];
        add(kept, -1);
        kept = measure.WindowHit(FChart, m.Next + count - 1, upper, lower);
        add(kept, 1);
        m.Counts[static_cast<size_t>(m.Slot)] = m.Hidden ? 0 : m.Sum;
        if (++m.Slot == count)
            m.Slot = 0;
    }
    // Away from the ends of the list the windows holding i are all the windows kept.
    int best = 0;
    if (last - first + 1 == count) {
        // Two running maxima, so that each waits on half of the comparisons.
        int other = 0;
        size_t k = 0;
        for (; k + 1 < m.Counts.size(); k += 2) {
            best = std::max(best, m.Counts[k]);
            other = std::max(other, m.Counts[k + 1]);
        }
        if (k < m.Counts.size())
            best = std::max(best, m.Counts[k]);
        best = std::max(best, other);
    } else {
        for (int s = first, k = first % count; s <= last; ++s) {
            best = std::max(best, m.Counts[static_cast<size_t>(k)]);
            if (++k == count)
                k = 0;
        }
    }
    return best == 0 ? -1 : best;
}

const TRuleProcPlan::TReadBack &TRuleProcPlan::ReadBack(int call, double v) {
    TReadBack &r = FReadBacks[static_cast<size_t>(call)];
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (!r.Valid || r.Bits != bits) {
        const TRuleFloatArgument a = RuleFloatArgument(v);
        r = {bits, true, a.IsNumber, a.IsNANText, a.Value};
    }
    return r;
}

bool TRuleProcPlan::Number(int call, int lane, double &v) {
    const double answer = FAnswers[static_cast<size_t>(call)][static_cast<size_t>(lane)];
    if (!IsFloat(call)) {
        v = answer;
        return true;
    }
    // The interpreter compares the answer's text; one that reads as no finite number is left to it.
    const TReadBack &r = ReadBack(call, answer);
    v = r.Value;
    return r.IsNumber && std::isfinite(r.Value);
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
        Value(e.B, s.C, s.D);
        const std::vector<double> &b = FValues[static_cast<size_t>(e.B)];
        for (int l : s.D)
            v[static_cast<size_t>(l)] = b[static_cast<size_t>(l)] != 0 ? 1 : 0;
        if (s.B.empty())
            out.swap(s.D);
        else
            std::merge(s.B.begin(), s.B.end(), s.D.begin(), s.D.end(), std::back_inserter(out));
        return;
    }
    default:
        break;
    }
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
