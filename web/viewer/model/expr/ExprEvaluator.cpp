// Evaluation of compiled screen expressions. Operands push entries, operators and functions
// replace their arguments by the result. A text where a number is needed either fails the
// evaluation or ends it with the invalid number, as each operation says.
#include "web/viewer/model/expr/ExprEvaluator.h"

#include <QString>

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <memory>

#include "platform/system/CodePage.h"

namespace {

// Runs a compiled postfix expression over a stack of numbers and texts and takes the bottom entry
// as the result. EvaluateExpression builds a TEvaluation for the call; its Run feeds tokens to
// Step, which pushes operands and applies unary operators itself, and passes the rest to Binary or
// Function. They report through EStep, which EvaluateExpression turns into a result code, while
// missing values travel on as the invalid number. The pointer here is per thread:
// TValueTypeLog::TOpen sets and restores it, and GiveValueType reads it whenever a variable
// reference is evaluated.
thread_local TValueTypeLog *OpenTypeLog = nullptr;

// What a variable reference does to its variable's value type.
void GiveValueType(TagValueEntry &entry, uint8_t type) {
    // With a log open the entry is left untouched until Apply, so evaluations on other threads do
    // not race on FValueType.
    if (OpenTypeLog != nullptr)
        OpenTypeLog->Note(entry, type);
    else
        entry.FValueType = type;
}

// FIsText tells which of the two values counts. The other one is left over from earlier use of the
// entry and is not reset.
struct TStackEntry {
    bool FIsText = false;
    double FNumber = 0;
    std::string FText;
};

// Equality with positive infinity: NaN and negative infinity do not count as invalid and go on
// through the arithmetic as ordinary numbers. A product that overflows to positive infinity does
// count from then on.
bool IsInvalid(double value) {
    return value == kInvalidNumber;
}

// As the x86 conversion does: NaN and out-of-range values give INT32_MIN.
int32_t TruncToInt32(double value) {
    // The test is written as a negated range so that NaN, for which both comparisons are false,
    // also takes this branch; casting such a value to int32_t would be undefined.
    if (!(value >= -2147483648.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The half is added before the cut toward zero: 2.5 gives 3, -2.5 gives -2.
int32_t RoundToInt32(double value) {
    return TruncToInt32(value + 0.5);
}

// value >> shift for any shift; the sign fills shifts of 32 and more.
int64_t ShiftRight(int64_t value, int64_t shift) {
    // The shift must not be negative; both callers check that. Capping it at 63 keeps the shift
    // defined for a 64-bit value, and by then the sign bit fills the result.
    return value >> (shift > 63 ? 63 : shift);
}

// Cuts UTF-8 text to at most limit UTF-16 characters, never inside a character.
void CutToUtf16(std::string &text, size_t limit) {
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Continuation bytes add no units, so the count moves at lead bytes and a cut lands just
        // before a whole character.
        if ((c & 0xC0) == 0x80)
            continue;
        // Four-byte sequences (lead byte 0xF0 and up) need a surrogate pair in UTF-16. With a
        // limit of 3, two letters and an emoji count 1, 2, 4: the emoji is dropped whole and 2
        // units remain.
        units += c >= 0xF0 ? 2 : 1;
        if (units > limit) {
            text.resize(i);
            return;
        }
    }
}

// The offset is added to the clock before the conversion to local time, so day, month and year
// roll over by themselves. A time that cannot be converted gives an empty text.
std::string TimeText(const char *format, int64_t offsetSeconds) {
    const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(offsetSeconds);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return {};
    char buffer[64] = {};
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

// The plain codes and their Wo forms share a format; the Wo forms differ in taking an hour offset,
// which Function applies. The default serves the four-digit-year dates.
const char *TimeFormat(int code) {
    switch (code) {
    case ecTimeHm:
    case ecTimeHmWo:
        return "%H:%M";
    case ecTimeHms:
    case ecTimeHmsWo:
        return "%H:%M:%S";
    case ecDateMd:
    case ecDateMdWo:
        return "%m/%d";
    case ecDateY2md:
    case ecDateY2mdWo:
        return "%y/%m/%d";
    default:
        return "%Y/%m/%d";
    }
}

// The clock is read anew for each operand, so two parts in one expression come from separate
// readings. The default is the weekday, the one remaining code that Step passes here.
double TimePart(int code) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    switch (code) {
    case ecYear:
        return local.tm_year + 1900;
    case ecMon:
        return local.tm_mon + 1;
    case ecDay:
        return local.tm_mday;
    case ecHour:
        return local.tm_hour;
    case ecMin:
        return local.tm_min;
    case ecSec:
        return local.tm_sec;
    default:
        return local.tm_wday + 1; // 1 = Sunday
    }
}

// Both slash kinds separate folders, and the name is cut at its last dot: "screens\main.v2.scr"
// gives "main.v2". A name without a dot stays whole.
std::string FileNameOf(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    return name;
}

// printf's "%*.*f" without its locale: the point is always '.'. Widths and precisions are
// kept within what a result can show.
std::string FormatFixed(double value, int32_t decimals, int32_t width) {
    if (decimals < 0)
        decimals = 6; // a negative precision counts as none given
    // With the decimals capped at 271, the largest double (309 digits before the point) with its
    // sign and point still fits the 2048-byte buffer.
    decimals = std::min<int32_t>(decimals, static_cast<int32_t>(kExprResultTextMax));
    char buffer[2048];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    const bool left = width < 0;
    // The width is widened before std::abs because INT32_MIN has no positive counterpart in 32
    // bits. A negative width pads on the right: 1.5 with 1 decimal gives "  1.5" for width 5 and
    // "1.5  " for width -5.
    const int64_t magnitude = std::min<int64_t>(std::abs(static_cast<int64_t>(width)), kExprResultTextMax);
    if (static_cast<int64_t>(text.size()) < magnitude) {
        const std::string padding(static_cast<size_t>(magnitude) - text.size(), ' ');
        text = left ? text + padding : padding + text;
    }
    return text;
}

// MFC's Mid on UTF-16 characters: out-of-range positions and counts are clamped.
std::string Substring(const std::string &text, int32_t start, int32_t count) {
    const std::u16string wide = Utf8ToUtf16(text);
    // Positions count UTF-16 units, not bytes. The start is clamped first, then the count to what
    // is left after it: on "Pump12", start 4 and count 9 take "12", and start -3 counts as 0.
    const int64_t length = static_cast<int64_t>(wide.size());
    const int64_t first = std::clamp<int64_t>(start, 0, length);
    const int64_t taken = std::clamp<int64_t>(count, 0, length - first);
    return Utf16ToUtf8(wide.substr(static_cast<size_t>(first), static_cast<size_t>(taken)));
}

// Go continues with the next token. Fail makes the whole evaluation fail and leaves the caller's
// outputs alone; TypeEnd also stops it, but as a successful result holding the invalid number.
enum class EStep { Go, Fail, TypeEnd };

// One evaluation's stack and the operations on it. Operations check the depth before they use
// Argument, Number, Text or Entry, which do no checks of their own. It keeps references to the
// context and the screen path, so both must outlive it.
class TEvaluation {
public:
    TEvaluation(const ExprContext &context, const std::string &screenPath)
        : FContext(context), FScreenPath(screenPath) {}
    TEvaluation(const TEvaluation &) = delete;
    TEvaluation &operator=(const TEvaluation &) = delete;
    // The union does not destroy its member, so the entries made so far are destroyed here. The
    // count is FBuilt and not FTop, since popped entries stay constructed.
    ~TEvaluation() { std::destroy_n(FStack, FBuilt); }

    EStep Run(const CompiledExpression &compiled);
    // The bottom entry, whatever lies above it. It exists only after a push, so callers ask Empty
    // first.
    const TStackEntry &Result() const { return FStack[0]; }
    bool Empty() const { return FTop == 0; }

private:
    EStep Step(const ExprToken &token);
    EStep PushNumber(double value);
    EStep PushText(std::string value);
    EStep Binary(int code);
    EStep Function(int code);
    // The argument n of an operation taking count arguments, 0 first.
    TStackEntry &Argument(size_t count, size_t n) { return FStack[FTop - count + n]; }
    // Replaces the operation's count arguments by a number or a text result.
    EStep Number(size_t count, double value) {
        // The result takes the slot of the first argument: with count 2 the top drops by one, with
        // count 1 it stays. A count of 0 would push the top up over an entry that may not be made
        // yet. The slot's text is left as it was.
        FTop -= count - 1;
        TStackEntry &result = FStack[FTop - 1];
        result.FIsText = false;
        result.FNumber = value;
        return EStep::Go;
    }
    // The value is taken by copy or move, not by reference, so a text built from the arguments
    // cannot change while its slot is overwritten.
    EStep Text(size_t count, std::string value) {
        FTop -= count - 1;
        TStackEntry &result = FStack[FTop - 1];
        result.FIsText = true;
        result.FText = std::move(value);
        return EStep::Go;
    }
    EStep Entry(size_t count, size_t n) {
        // Copied out first because the chosen entry may be the very slot that receives the result.
        // Type, number and text move together, so the choice may be of either type.
        TStackEntry chosen = Argument(count, n);
        FTop -= count - 1;
        FStack[FTop - 1] = std::move(chosen);
        return EStep::Go;
    }
    // False when one of the first count arguments is a text.
    bool Numbers(size_t count) {
        for (size_t n = 0; n < count; ++n) {
            if (Argument(count, n).FIsText)
                return false;
        }
        return true;
    }

    // The entry at the top, made the first time the stack grows that deep.
    TStackEntry &Pushed() {
        // Entries are made in order and kept after a pop, so FTop never passes FBuilt, and a slot
        // that is used again keeps its string's storage.
        if (FTop == FBuilt)
            std::construct_at(FStack + FBuilt++);
        return FStack[FTop++];
    }

    const ExprContext &FContext;
    const std::string &FScreenPath;
    // Most expressions use a few entries of the deepest stack; making all of them for every
    // evaluation cost as much as a short evaluation.
    union {
        TStackEntry FStack[kExprStackMax];
    };
    size_t FBuilt = 0;
    size_t FTop = 0;
};

// Tokens run strictly in order and the first step other than Go ends the run, so later references
// are not evaluated and give no value types.
EStep TEvaluation::Run(const CompiledExpression &compiled) {
    for (const ExprToken &token : compiled.FTokens) {
        const EStep step = Step(token);
        if (step != EStep::Go)
            return step;
    }
    return EStep::Go;
}

EStep TEvaluation::PushNumber(double value) {
    // Checked before Pushed, which would otherwise construct an entry past the end of the array.
    if (FTop >= kExprStackMax)
        return EStep::Fail;
    // The entry keeps whatever text it held, as the result's text shows.
    TStackEntry &entry = Pushed();
    entry.FIsText = false;
    entry.FNumber = value;
    return EStep::Go;
}

EStep TEvaluation::PushText(std::string value) {
    if (FTop >= kExprStackMax)
        return EStep::Fail;
    TStackEntry &entry = Pushed();
    entry.FIsText = true;
    entry.FText = std::move(value);
    return EStep::Go;
}

EStep TEvaluation::Step(const ExprToken &token) {
    const int code = token.FCode;
    switch (code) {
    case ecTagRef: {
        const TagValueEntry *entry = token.FEntry;
        if (entry == nullptr)
            return PushNumber(kInvalidNumber); // an unbound reference has no value
        // The entry's current type decides at each evaluation what is pushed, so the same compiled
        // reference can give a text once and a number the next time.
        if (entry->FValueType == kTextValueType)
            return PushText(entry->FCurrentText);
        double value = entry->FCurrentNumber;
        // The bit selection skips the invalid number, which would otherwise truncate to INT32_MIN
        // and pass for a real value. With shift 4 and mask 15, the value 171 gives 10.
        if (!IsInvalid(value) && token.FBitShift >= 0)
            value = static_cast<double>(ShiftRight(TruncToInt32(value), token.FBitShift) & token.FBitMask);
        return PushNumber(value);
    }
    case ecNumVarRef:
        if (token.FEntry == nullptr)
            return PushNumber(kInvalidNumber);
        // The variable takes the type of the reference that reads it. The value comes straight
        // from the number field, not by way of FValueType, so it is the same whether the type was
        // written or noted in a log.
        GiveValueType(*token.FEntry, 0);
        return PushNumber(token.FEntry->FCurrentNumber);
    case ecStrVarRef:
        // An unbound text variable gives an empty text rather than the invalid number, so a
        // concatenation with it still works.
        if (token.FEntry == nullptr)
            return PushText({});
        GiveValueType(*token.FEntry, kTextValueType);
        return PushText(token.FEntry->FCurrentText);
    case ecString:
        return PushText(token.FText);
    case ecNumber:
        return PushNumber(token.FNumber);
    case ecNan:
        return PushNumber(kInvalidNumber);
    case ecCnt1:
        return PushNumber(FContext.FCounter1);
    case ecCnt2:
        return PushNumber(FContext.FCounter2);
    case ecCnt3:
        return PushNumber(FContext.FCounter3);
    case ecFcnt1:
        return PushNumber(FContext.FFastCounter1);
    case ecFcnt2:
        return PushNumber(FContext.FFastCounter2);
    case ecBeat:
        return PushNumber(FContext.FBeat != nullptr ? *FContext.FBeat : 0);
    case ecYear:
    case ecMon:
    case ecDay:
    case ecHour:
    case ecMin:
    case ecSec:
    case ecWday:
        return PushNumber(TimePart(code));
    case ecTimeHm:
    case ecTimeHms:
    case ecDateMd:
    case ecDateY2md:
    case ecDateY4md:
        return PushText(TimeText(TimeFormat(code), 0));
    case ecUser:
        return PushText(FContext.FUserSecurity != nullptr
                            ? FContext.FUserSecurity->LoggedInUserName(FContext.FSecurityHandle)
                            : std::string());
    case ecRqIp:
        return PushNumber(FContext.FIpSource != nullptr ? FContext.FIpSource->LocalIpNumber() : kRqIpMissing);
    case ecRqWriteSec:
        return PushNumber(ProcessWriteSecurityLevel());
    case ecFileName:
        return PushText(FileNameOf(FScreenPath));
    case ecFilePath:
        return PushText(FScreenPath);
    case ecIsWeb:
        return PushNumber(1);
    case ecPcName:
        return PushText(ComputerName());
    case ecPcUser:
        return PushText(ProcessUserName());
    // The trend and schedule operands and the group tests have no value in this viewer.
    case ecTc1:
    case ecTc2:
    case ecTc3:
    case ecTc4:
    case ecTs1:
    case ecTs2:
    case ecTs3:
    case ecTs4:
    case ecFandAll:
    case ecForAll:
        return PushNumber(kInvalidNumber);
    default:
        break;
    }
    // Unary operators are handled before the dispatch below, where they would reach Function,
    // count as having no arguments and be passed over.
    if (code == ecNot || code == ecBnot || code == ecNegate) {
        if (FTop < 1 || Argument(1, 0).FIsText)
            return EStep::Fail;
        const double a = Argument(1, 0).FNumber;
        // The invalid number stays in its slot as the result.
        if (IsInvalid(a))
            return EStep::Go;
        if (code == ecNegate)
            return Number(1, -a);
        // ecNot tests the number itself and ecBnot its truncated integer, so 0.5 gives 0 here and
        // 1 below.
        if (code == ecNot)
            return Number(1, a == 0 ? 1 : 0);
        return Number(1, TruncToInt32(a) == 0 ? 1 : 0);
    }
    switch (code) {
    case ecPlus:
    case ecMinus:
    case ecMultiply:
    case ecDivide:
    case ecModulo:
    case ecEqual:
    case ecNotEqual:
    case ecLess:
    case ecGreater:
    case ecLessEqual:
    case ecGreaterEqual:
    case ecAnd:
    case ecOr:
    case ecXor:
    case ecBand:
    case ecBor:
    case ecBxor:
        return FTop < 2 ? EStep::Fail : Binary(code);
    default:
        return Function(code);
    }
}

EStep TEvaluation::Binary(int code) {
    TStackEntry &left = Argument(2, 0);
    const TStackEntry &right = Argument(2, 1);
    const bool mixed = left.FIsText != right.FIsText;
    // These three also work on two texts, and a text beside a number fails the evaluation. For the
    // other operators a single text ends it with the invalid number instead.
    if (code == ecPlus || code == ecEqual || code == ecNotEqual) {
        if (mixed)
            return EStep::Fail;
        if (left.FIsText) {
            // Compares the outcome with what the operator asks for: "a" and "b" under ecNotEqual
            // give false == false, hence 1.
            if (code != ecPlus)
                return Number(2, (left.FText == right.FText) == (code == ecEqual) ? 1 : 0);
            std::string joined = left.FText + right.FText;
            CutToUtf16(joined, kExprConcatMax);
            return Text(2, std::move(joined));
        }
    } else if (left.FIsText || right.FIsText) {
        return EStep::TypeEnd;
    }
    // Plain copies are taken because Number writes the result into the left entry.
    const double a = left.FNumber;
    const double b = right.FNumber;
    // Comes before the operators, so comparisons and logic give no truth value for a missing
    // operand: 0 and invalid is invalid, not 0, and two invalid numbers do not compare as equal.
    if (IsInvalid(a) || IsInvalid(b))
        return Number(2, kInvalidNumber);
    switch (code) {
    case ecPlus:
        return Number(2, a + b);
    case ecMinus:
        return Number(2, a - b);
    case ecMultiply:
        return Number(2, a * b);
    case ecDivide:
        // A zero divisor gives the invalid number whatever the dividend; plain division would give
        // negative infinity or NaN for some, which IsInvalid does not recognise.
        return Number(2, b == 0 ? kInvalidNumber : a / b);
    // Both operands are rounded to integers first: 7.6 modulo 3 is 8 % 3 = 2. A divisor that
    // rounds to 0, such as 0.3, gives the invalid number. The sign follows the dividend.
    case ecModulo: {
        const int32_t x = RoundToInt32(a);
        const int32_t y = RoundToInt32(b);
        if (y == 0)
            return Number(2, kInvalidNumber);
        return Number(2, y == -1 ? 0 : x % y); // INT32_MIN % -1 would trap
    }
    case ecEqual:
        return Number(2, a == b ? 1 : 0);
    case ecNotEqual:
        return Number(2, a == b ? 0 : 1);
    case ecLess:
        return Number(2, a < b ? 1 : 0);
    case ecGreater:
        return Number(2, a > b ? 1 : 0);
    case ecLessEqual:
        return Number(2, a <= b ? 1 : 0);
    case ecGreaterEqual:
        return Number(2, a >= b ? 1 : 0);
    case ecAnd:
        return Number(2, a != 0 && b != 0 ? 1 : 0);
    case ecOr:
        return Number(2, a != 0 || b != 0 ? 1 : 0);
    case ecXor:
        return Number(2, (a != 0) != (b != 0) ? 1 : 0);
    // The bitwise operators truncate where modulo rounds: 3.7 takes part as 3. Operands outside
    // the 32-bit range take part as INT32_MIN.
    case ecBand:
        return Number(2, TruncToInt32(a) & TruncToInt32(b));
    case ecBor:
        return Number(2, TruncToInt32(a) | TruncToInt32(b));
    default:
        return Number(2, TruncToInt32(a) ^ TruncToInt32(b));
    }
}

EStep TEvaluation::Function(int code) {
    // The argument count comes first so that one depth check covers the functions below. A new
    // function needs its count here and a case below; without the count its token is passed over.
    auto arguments = [code]() -> size_t {
        switch (code) {
        case ecIif:
        case ecBitTest:
        case ecSubstring:
        case ecFormat3:
            return 3;
        case ecIsNull2:
        case ecPow:
        case ecFormat2:
            return 2;
        case ecIsNull:
        case ecAbs:
        case ecSqrt:
        case ecTrunc:
        case ecRound:
        case ecFormat1:
        case ecTimeHmWo:
        case ecTimeHmsWo:
        case ecDateMdWo:
        case ecDateY2mdWo:
        case ecDateY4mdWo:
        case ecAuth:
        case ecUppercase:
            return 1;
        default:
            return 0;
        }
    }();
    if (arguments == 0)
        return EStep::Go; // no operation of this viewer
    if (FTop < arguments)
        return EStep::Fail;
    const size_t n = arguments;
    auto number = [this, n](size_t i) { return Argument(n, i).FNumber; };
    // These functions accept texts or give the invalid number a meaning of their own, so they come
    // before the check that the arguments are numbers.
    switch (code) {
    case ecIif:
        if (Argument(n, 0).FIsText)
            return EStep::Fail;
        if (IsInvalid(number(0)))
            return Number(n, kInvalidNumber);
        // Both branches were already evaluated by earlier tokens; this only chooses one. Their
        // types may differ, but a failure in the branch not chosen has already failed the whole
        // expression.
        return Entry(n, number(0) != 0 ? 1 : 2);
    case ecIsNull:
        // A text is never null, even an empty one.
        return Number(n, !Argument(n, 0).FIsText && IsInvalid(number(0)) ? 1 : 0);
    case ecIsNull2:
        // The replacement must be a number even when the first argument has a value and is
        // returned; that first argument may be a text.
        if (Argument(n, 1).FIsText)
            return EStep::Fail;
        return Entry(n, !Argument(n, 0).FIsText && IsInvalid(number(0)) ? 1 : 0);
    case ecSubstring:
        if (!Argument(n, 0).FIsText || Argument(n, 1).FIsText || Argument(n, 2).FIsText)
            return EStep::Fail;
        // Start and count are truncated, and an invalid one becomes INT32_MIN, which Substring
        // clamps to 0.
        return Text(n, Substring(Argument(n, 0).FText, TruncToInt32(number(1)), TruncToInt32(number(2))));
    case ecUppercase:
        if (!Argument(n, 0).FIsText)
            return EStep::Fail;
        return Text(n, QString::fromStdString(Argument(n, 0).FText).toUpper().toStdString());
    default:
        break;
    }
    if (!Numbers(n))
        return EStep::Fail;
    switch (code) {
    case ecAbs:
        // Go leaves the single argument in place as the result, so an invalid number stays
        // invalid.
        return IsInvalid(number(0)) ? EStep::Go : Number(n, std::fabs(number(0)));
    case ecSqrt:
        return IsInvalid(number(0)) ? EStep::Go : Number(n, std::sqrt(number(0)));
    case ecTrunc:
        // Floor goes toward minus infinity: 2.7 gives 2 and -2.5 gives -3. The invalid number
        // passes through floor unchanged.
        return Number(n, std::floor(number(0)));
    case ecRound:
        return Number(n, std::floor(number(0) + 0.5));
    case ecPow:
        return Number(n, std::pow(number(0), number(1)));
    case ecBitTest: {
        if (IsInvalid(number(0)) || IsInvalid(number(1)) || IsInvalid(number(2)))
            return Number(n, kInvalidNumber);
        const int64_t value = RoundToInt32(number(0));
        const int64_t top = RoundToInt32(number(1));
        const int64_t count = RoundToInt32(number(2));
        // Keeps bits 0 to top. The shift is done in 64 bits so that top 30 can form 2^31 before 1
        // is subtracted; outside 1 to 30 the mask is fixed.
        const int64_t mask = top <= 0 ? 1 : top >= 31 ? 0xFFFFFFFFll : (int64_t{1} << (top + 1)) - 1;
        // Drops the bits below the wanted field. For value 44, top 5 and count 3 the mask is 63
        // and the shift 3, giving 5. A count above top + 1 makes the shift zero or negative, and
        // the masked value is then returned unshifted.
        const int64_t shift = top - count + 1;
        // The cast back to 32 bits turns bit 31 into the sign, so a field starting at the top bit
        // is sign-extended by the shift: value -1, top 31 and count 8 give -1.
        const int64_t masked = static_cast<int32_t>(value & mask);
        return Number(n, static_cast<double>(shift > 0 ? ShiftRight(masked, shift) : masked));
    }
    case ecFormat1:
        return Text(n, FormatFixed(number(0), 0, 0));
    case ecFormat2:
        return Text(n, FormatFixed(number(0), TruncToInt32(number(1)), 0));
    case ecFormat3:
        return Text(n, FormatFixed(number(0), TruncToInt32(number(1)), TruncToInt32(number(2))));
    case ecTimeHmWo:
    case ecTimeHmsWo:
    case ecDateMdWo:
    case ecDateY2mdWo:
    case ecDateY4mdWo:
        // The argument is an offset in whole hours, its fraction dropped: 1.5 shifts by 3600
        // seconds. It is widened before the multiplication, which could overflow 32 bits.
        return Text(n, TimeText(TimeFormat(code), int64_t{TruncToInt32(number(0))} * 3600));
    // A function that has a count above but no case of its own would also end up here and be
    // treated as a right check.
    default: { // ecAuth
        const int32_t right = TruncToInt32(number(0));
        const int32_t allowed = FContext.FUserSecurity != nullptr
                                    ? FContext.FUserSecurity->CheckAuthRight(FContext.FSecurityHandle, right)
                                    : 0;
        // Exactly 1 counts as held; other answers, and a missing security object, give 0.
        return Number(n, allowed == 1 ? 1 : 0);
    }
    }
}

} // namespace

// The log open before is remembered, so logs can nest: the inner one takes the notes until it
// closes. Opening and closing must happen on the same thread and in reverse order, since the
// pointer is per thread.
TValueTypeLog::TOpen::TOpen(TValueTypeLog &log) : FWas(OpenTypeLog) {
    OpenTypeLog = &log;
}

TValueTypeLog::TOpen::~TOpen() {
    OpenTypeLog = FWas;
}

void ClearFloatingPointStatus() {
    if (std::fetestexcept(FE_ALL_EXCEPT))
        std::feclearexcept(FE_ALL_EXCEPT);
}

// The two tables are not used here: the tokens already hold their bound entries, which must still
// be valid when this runs.
int32_t EvaluateExpression(std::string &text, double &number, const CompiledExpression *compiled, TagValueTable &,
                           TagValueTable &, const ExprContext &context, const std::string &screenPath) {
    if (compiled == nullptr)
        return kExprResultFailed;
    // Division, roots and powers give infinities and NaNs, never traps: traps a host enabled are
    // held for the evaluation (holding costs as much as a short evaluation, so only then).
    const bool traps = fegetexcept() != 0;
    std::fenv_t environment;
    if (traps)
        std::feholdexcept(&environment);
    TEvaluation evaluation(context, screenPath);
    const EStep step = evaluation.Run(*compiled);
    // Restored before the flags are cleared: the saved environment brings back the flags it held,
    // and a clear done earlier would be undone.
    if (traps)
        std::fesetenv(&environment);
    ClearFloatingPointStatus();

    if (step == EStep::Fail)
        return kExprResultFailed;
    // Reported as a number, so callers see a missing value rather than a failure.
    if (step == EStep::TypeEnd) {
        text.clear();
        number = kInvalidNumber;
        return kExprResultNumber;
    }
    // Reached when no token pushed anything, as with an empty token list; such an expression
    // counts as 0.
    if (evaluation.Empty()) {
        text.clear();
        number = 0;
        return kExprResultNumber;
    }
    const TStackEntry &result = evaluation.Result();
    // The text is written for number results too and is then whatever the entry last held:
    // comparing "a" with "a" gives number 1 and text "a". The return value tells which one counts.
    text = result.FText;
    CutToUtf16(text, kExprResultTextMax);
    number = result.FNumber;
    return result.FIsText ? kExprResultText : kExprResultNumber;
}
