// Running a rule plan per subgroup: the measures of the chart's commands, the answers read back
// as the interpreter reads them, and the conditions.
#include "spc/controlchart/calc/RuleProcPlan.h"

#include "spc/controlchart/calc/ControlChartCalc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int KPrefetchAhead = 24;

} // namespace

std::optional<int> TRuleProcPlan::Run(int i) {
    FIndex = i;
    // The passes go through the subgroups in order and the windows reach ahead; a record is
    // larger than a page of the cache's prefetcher, so its lines are asked for ahead of time.
    if (const int ahead = i + KPrefetchAhead; ahead < FChart.FChartData.Count()) {
        const TDataRec &r = FChart.FChartData.Items(ahead);
        __builtin_prefetch(&r.Visible);
        __builtin_prefetch(&r.xave);
        __builtin_prefetch(&r.rave);
        __builtin_prefetch(&r.save);
    }
    for (const TStep &step : FSteps) {
        double v;
        switch (step.Kind) {
        case TStepKind::Call:
            if (!Evaluate(step.Call))
                return std::nullopt;
            break;
        case TStepKind::If:
            if (!Value(step.Condition, v))
                return std::nullopt;
            if (v != 0)
                return step.Rule;
            break;
        case TStepKind::Return:
            return step.Rule;
        }
    }
    return std::nullopt;
}

bool TRuleProcPlan::Evaluate(int call) {
    const TCall &c = FCalls[static_cast<size_t>(call)];
    TAnswer &a = FAnswers[static_cast<size_t>(call)];
    const TRuleMeasure &m = *c.Measure;
    a.IsFloat = m.Shape == TRuleMeasure::FloatAnswer;
    switch (m.Shape) {
    case TRuleMeasure::FloatAnswer:
        a.Value = m.Float(FChart, FIndex);
        return true;
    case TRuleMeasure::IntAnswer:
        a.Value = static_cast<double>(m.Int(FChart, FIndex));
        return true;
    case TRuleMeasure::WindowAnswer: {
        double upper, lower;
        if (!Bound(c.Upper, m.Upper, KOpenUpper, upper) || !Bound(c.Lower, m.Lower, KOpenLower, lower))
            return false;
        a.Value = WindowCount(call, upper, lower);
        return true;
    }
    case TRuleMeasure::SpanAnswer:
        a.Value = m.Span(FChart, FIndex, c.Count);
        return true;
    case TRuleMeasure::None:
        break;
    }
    return false;
}

int TRuleProcPlan::WindowCount(int call, double upper, double lower) {
    const TCall &c = FCalls[static_cast<size_t>(call)];
    const int count = c.Count, n = FChart.FChartData.Count();
    if (count <= 0 || count > n)
        return -1;
    // Only windows inside the list count.
    const int first = std::max(FIndex - count + 1, 0), last = std::min(FIndex, n - count);
    if (first > last)
        return -1;
    TWindowMemo &m = FWindows[static_cast<size_t>(call)];
    std::uint64_t u, l;
    std::memcpy(&u, &upper, sizeof u);
    std::memcpy(&l, &lower, sizeof l);
    const TRuleMeasure &measure = *c.Measure;
    auto add = [&](int p, int sign) {
        const int hit = measure.WindowHit(FChart, p, upper, lower);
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
        m.Sum = m.Hidden = 0;
        for (int p = first; p < first + count; ++p)
            add(p, 1);
        m.Counts[static_cast<size_t>(first % count)] = m.Hidden ? 0 : m.Sum;
        m.Next = first + 1;
    }
    for (; m.Next <= last; ++m.Next) {
        add(m.Next - 1, -1);
        add(m.Next + count - 1, 1);
        m.Counts[static_cast<size_t>(m.Next % count)] = m.Hidden ? 0 : m.Sum;
    }
    int best = 0;
    for (int s = first; s <= last; ++s)
        best = std::max(best, m.Counts[static_cast<size_t>(s % count)]);
    return best == 0 ? -1 : best;
}

const TRuleProcPlan::TReadBack &TRuleProcPlan::ReadBack(int call) {
    const double v = FAnswers[static_cast<size_t>(call)].Value;
    TReadBack &r = FReadBacks[static_cast<size_t>(call)];
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (!r.Valid || r.Bits != bits) {
        const TRuleFloatArgument a = RuleFloatArgument(v);
        r = {bits, true, a.IsNumber, a.IsNANText, a.Value};
    }
    return r;
}

bool TRuleProcPlan::Number(int call, double &v) {
    const TAnswer &a = FAnswers[static_cast<size_t>(call)];
    if (!a.IsFloat) {
        v = a.Value;
        return true;
    }
    // The interpreter compares the answer's text; one that reads as no finite number is left to it.
    const TReadBack &r = ReadBack(call);
    v = r.Value;
    return r.IsNumber && std::isfinite(r.Value);
}

bool TRuleProcPlan::Bound(const TOperand &operand, TBoundReading reading, double open, double &v) {
    switch (operand.Kind) {
    case TOperandKind::Fixed:
        v = operand.Value;
        return true;
    case TOperandKind::Open:
        v = open;
        return true;
    case TOperandKind::Answer:
        if (!Evaluate(operand.Call))
            return false;
        break;
    case TOperandKind::Local:
        break;
    }
    const TAnswer &a = FAnswers[static_cast<size_t>(operand.Call)];
    if (!a.IsFloat) {
        v = a.Value;
        return true;
    }
    const TReadBack &r = ReadBack(operand.Call);
    if (reading == TBoundReading::OpenIfNAN && r.IsNANText) {
        v = open;
        return true;
    }
    if (r.IsNumber) {
        v = r.Value;
        return true;
    }
    v = open;
    return reading == TBoundReading::OpenUnlessNumber;
}

bool TRuleProcPlan::Value(int expr, double &v) {
    const TExpr &e = FExprs[static_cast<size_t>(expr)];
    double a = 0, b = 0;
    switch (e.Kind) {
    case TExprKind::Number:
        v = e.Value;
        return true;
    case TExprKind::Answer:
        return Evaluate(e.Call) && Number(e.Call, v);
    case TExprKind::Local:
        return Number(e.Call, v);
    case TExprKind::Not:
        if (!Value(e.A, a))
            return false;
        v = a == 0 ? 1 : 0;
        return true;
    case TExprKind::And:
    case TExprKind::Or:
        if (!Value(e.A, a))
            return false;
        if ((a != 0) == (e.Kind == TExprKind::Or)) {
            v = a != 0 ? 1 : 0;
            return true;
        }
        if (!Value(e.B, b))
            return false;
        v = b != 0 ? 1 : 0;
        return true;
    default:
        break;
    }
    if (!Value(e.A, a) || !Value(e.B, b))
        return false;
    switch (e.Kind) {
    case TExprKind::Less:
        v = a < b;
        break;
    case TExprKind::LessEqual:
        v = a <= b;
        break;
    case TExprKind::Greater:
        v = a > b;
        break;
    case TExprKind::GreaterEqual:
        v = a >= b;
        break;
    case TExprKind::Equal:
        v = a == b;
        break;
    case TExprKind::NotEqual:
        v = a != b;
        break;
    default:
        return false;
    }
    return true;
}
