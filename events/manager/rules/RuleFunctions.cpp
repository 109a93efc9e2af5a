// The shared parser functions of the rule expressions.
#include "events/manager/rules/RuleFunctions.h"

#include "events/manager/rules/TagValue.h"

#include "platform/system/DateTime.h"
#include "shared/services/expr/ExpressionParser.h"

#include <cmath>
#include <cstdint>

namespace {

// The low 32 bits of the integer part, computed without converting out-of-range doubles.
uint32_t Low32(double value) {
    // fmod is exact and keeps the sign of its first argument, so a negative value is moved up by
    // 2^32 to its two's complement pattern: -1 becomes 4294967295, all 32 bits set.
    double m = std::fmod(std::trunc(value), 4294967296.0);
    if (m < 0)
        m += 4294967296.0;
    return static_cast<uint32_t>(m);
}

bool BothOperands(double a, double b) {
    // NaN needs its own tests, and 1e300 itself is already refused, so a tag without a value
    // cannot pass for a number.
    return !std::isnan(a) && !std::isnan(b) && a < NoTagValue && b < NoTagValue;
}

template <class Op> double BitOperation(double a, double b, Op op) {
    // The 1e300 returned here is above 1e200, so IsNULL around a bit operation gives 1 when an
    // operand was missing.
    if (!BothOperands(a, b))
        return NoTagValue;
    // Going through int32_t makes bit 31 the sign: BitOr(-1, 0) gives -1, not 4294967295.
    return static_cast<int32_t>(op(Low32(a), Low32(b)));
}

void IsNullFunc(PExpressionRec r) {
    r->Res = IsNullValue(*r->Args[0]);
}
void BitAndFunc(PExpressionRec r) {
    r->Res = BitAndValue(*r->Args[0], *r->Args[1]);
}
void BitOrFunc(PExpressionRec r) {
    r->Res = BitOrValue(*r->Args[0], *r->Args[1]);
}
void BitXorFunc(PExpressionRec r) {
    r->Res = BitXorValue(*r->Args[0], *r->Args[1]);
}

} // namespace

double IsNullValue(double value) {
    // A comparison with NaN is false, hence the separate test. Exactly 1e200 is not null.
    return std::isnan(value) || value > NoRecordValue ? 1 : 0;
}

double BitAndValue(double a, double b) {
    return BitOperation(a, b, [](uint32_t x, uint32_t y) { return x & y; });
}
double BitOrValue(double a, double b) {
    return BitOperation(a, b, [](uint32_t x, uint32_t y) { return x | y; });
}
double BitXorValue(double a, double b) {
    return BitOperation(a, b, [](uint32_t x, uint32_t y) { return x ^ y; });
}

void DefineRuleFunctions(TExpressionParser &Par, std::function<TDateTime()> Clock) {
    static constexpr struct {
        const char *Name;
        int TCalendarTime::*Field;
    } TimeParts[] = {{"Hour", &TCalendarTime::Hour},     {"Minute", &TCalendarTime::Minute},
                     {"Second", &TCalendarTime::Second}, {"Year", &TCalendarTime::Year},
                     {"Month", &TCalendarTime::Month},   {"Day", &TCalendarTime::Day},
                     {"WDay", &TCalendarTime::DayOfWeek}};
    // Each function holds its own copy of Clock and calls it at every evaluation, so Hour and
    // Minute in one expression are two readings of the clock.
    for (const auto &part : TimeParts)
        Par.DefineFunctionOfObject(
            part.Name, [Clock, field = part.Field](PExpressionRec r) { r->Res = DecodeDateTime(Clock()).*field; }, 0,
            true);
    Par.DefineFunction("IsNULL", &IsNullFunc, 1, true);
    Par.DefineFunction("BitAnd", &BitAndFunc, 2, false);
    Par.DefineFunction("BitOr", &BitOrFunc, 2, false);
    Par.DefineFunction("BitXor", &BitXorFunc, 2, false);
}
