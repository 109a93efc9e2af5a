// Running instruction strings: the value stack, the operators, calls, variables and the compute
// operations of the formula engine.
#include "grid/formula/KvFormula.h"

#include "grid/formula/FormulaMessages.h"
#include "platform/registry/IniFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "shared/services/expr/ExprMath.h"
#include "shared/services/expr/ExpressionParser.h"

#include <cmath>
#include <cstring>

namespace kvgrid {

namespace {

// Runs compiled formulas as a stack machine. The Compute methods clear the stack FCalc and call
// RunCode, which fills the parameter slots and hands the code to Execute; the result is then taken
// from the top of the stack. Execute walks UTF-16 units, each instruction being an opcode followed
// by its operands, and passes calls to DoFunction or RunSubroutine, which replace the arguments by
// one value. FCurrent selects whose variables are in reach, with FGlobal behind it. Damaged code
// and stack underflow end in the exception thrown here.
[[noreturn]] void WrongBytecode() {
    throw FormulaException(FormulaMessage(cWrongbytecode));
}

// A 32-bit value fills two UTF-16 units in the machine's own byte order. It is copied with memcpy
// because a position in the string need not be aligned for an int.
std::int32_t ReadInt(const std::u16string &code, size_t at) {
    if (at + 2 > code.size())
        WrongBytecode();
    std::int32_t v;
    std::memcpy(&v, &code[at], 4);
    return v;
}

double ReadDouble(const std::u16string &code, size_t at) {
    if (at + 4 > code.size())
        WrongBytecode();
    double v;
    std::memcpy(&v, &code[at], 8);
    return v;
}

char16_t UpperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Operands of the integer operators: truncated toward zero, within the signed 64-bit range.
std::int64_t ToInt64(double v) {
    // Written as a negated "less than" so that NaN, for which every comparison is false, is
    // refused too. Without the check the cast below would be undefined for large values.
    if (!(std::fabs(v) < 9.2233720368547758e18))
        throw EInvalidOp();
    return std::int64_t(std::trunc(v));
}

} // namespace

void TFormulaCalc::Pop(int n) {
    if (n < 0 || n > Count())
        WrongBytecode();
    data.resize(data.size() - size_t(n));
}

// Counts from the top: with three values on the stack, Item(0) is data[2] and Item(2) is data[0].
const TCalcItem &TFormulaCalc::Item(int i) const {
    if (i < 0 || i >= Count())
        WrongBytecode();
    return data[data.size() - 1 - size_t(i)];
}

TCalcItem &TFormulaCalc::Item(int i) {
    if (i < 0 || i >= Count())
        WrongBytecode();
    return data[data.size() - 1 - size_t(i)];
}

// The value is read before the pop, so if reading it throws, the item is still on the stack.
double TFormulaCalc::PopN() {
    double v = ItemN(0);
    data.pop_back();
    return v;
}

std::u16string TFormulaCalc::PopS() {
    std::u16string v = ItemS(0);
    data.pop_back();
    return v;
}

// Returns 1 after setting dbl, 2 after setting str, and 0 for any other type, such as a variable
// still to be fetched; in that case neither output is written. The item is popped in all three
// cases.
int TFormulaCalc::PopVal(double &dbl, std::u16string &str) {
    TCalcItem &top = Item(0);
    int kind = 0;
    if (top.typ == fdtnumber) {
        dbl = top.data;
        kind = 1;
    } else if (top.typ == fdtstring) {
        str = top.str;
        kind = 2;
    }
    data.pop_back();
    return kind;
}

// False means that the text is no number, which lets '+' and the comparisons fall back to text. A
// missing GetVarValue handler still throws. An fdtgetvar item holds a name, not a value, so its
// text is fetched anew on each conversion.
bool TFormulaCalc::TryToNumber(const TCalcItem &item, double &value) const {
    if (item.typ == fdtnumber) {
        value = item.data;
        return true;
    }
    std::u16string text;
    const std::u16string *source = &item.str;
    if (item.typ == fdtgetvar) {
        if (!fParent->GetVarValue)
            throw FormulaException(FormulaMessage(cGetVarValueNotSet));
        fParent->GetVarValue(item.str, 0, text, false);
        source = &text;
    }
    // With ZeroEmptyString set, an empty text counts as 0, so adding it to 5 gives 5 instead of
    // the text "5".
    if (source->empty() && fParent->ZeroEmptyString) {
        value = 0;
        return true;
    }
    return FormulaTextToFloat(*source, char16_t(UserDecimalSeparator()), value);
}

double TFormulaCalc::ToNumber(const TCalcItem &item) const {
    double value;
    if (!TryToNumber(item, value))
        throw EConvertError("'" + Utf16ToUtf8(ToText(item)) + "' is not a valid floating point value");
    return value;
}

std::u16string TFormulaCalc::ToText(const TCalcItem &item) const {
    if (item.typ == fdtnumber)
        return FormulaFloatToText(item.data);
    if (item.typ == fdtstring)
        return item.str;
    if (!fParent->GetVarValue)
        throw FormulaException(FormulaMessage(cGetVarValueNotSet));
    std::u16string text;
    fParent->GetVarValue(item.str, 0, text, false);
    return text;
}

// Prepares GetNextVar to walk n arguments. Item 0 is skipped because it holds the argument count,
// hence n must be less than Count(). With 5, 6, 7 and the count 3 on the stack, n = 3 delivers 7,
// 6, 5.
void TFormulaCalc::StartGetVars(int n) {
    if (n < 0 || n >= Count())
        WrongBytecode();
    FEnumItem = 1;
    FEnumLast = n;
    FEnumIndex = -1;
}

// Delivers one value per call and false at the end. StartGetVars must come first, and the stack
// depth must not change between calls, because arguments are addressed from the top.
bool TFormulaCalc::GetNextVar(TCalcItem &item, bool wantnumber) {
    for (;;) {
        // A variable with several values is still being unrolled: they are handed out from the
        // highest index down to 0, after which FEnumIndex is -1 and the next argument is taken.
        if (FEnumIndex >= 0) {
            std::u16string text;
            fParent->GetVarValue(FEnumName, FEnumIndex--, text, wantnumber);
            item = TCalcItem::Text(std::move(text));
            return true;
        }
        if (FEnumItem > FEnumLast)
            return false;
        const TCalcItem &arg = Item(FEnumItem++);
        if (arg.typ != fdtgetvar) {
            item = arg;
            return true;
        }
        if (!fParent->GetVarsCount || !fParent->GetVarValue)
            throw FormulaException(FormulaMessage(cGetVarsCountorGetVarValuenotset));
        int count = 0;
        fParent->GetVarsCount(arg.str, count, wantnumber);
        if (count <= 0)
            throw FormulaException(u"\"" + arg.str + u"\" " + FormulaMessage(cReturnsZeroVars));
        // The name is copied because the values are fetched over several calls; the loop then goes
        // round to deliver the first of them.
        FEnumName = arg.str;
        FEnumIndex = count - 1;
    }
}

// Calls one function and puts its result in place of count arguments and extra further items below
// them. The handler has to leave the stack depth as it found it, since the result slot is located
// from the top afterwards.
void TKvFormula::DoFunction(const FTableItem &entry, int count, int extra) {
    // 65535 marks a variable argument count that lies on top of the stack. A 3 there makes count
    // 4, as the count itself has to be removed too. The negated test also refuses NaN.
    if (count == 65535) {
        const double n = FCalc.TopN();
        if (!(n >= 0 && n < FCalc.Count()))
            WrongBytecode();
        count = int(std::trunc(n + 1));
    }
    // Without arguments there would be no slot to take the result, so a dummy is pushed first.
    if (count == 0) {
        FCalc.PushN(0);
        count = 1;
    }
    const int total = count + extra;
    if (total > FCalc.Count())
        WrongBytecode();
    // Set before the call so that the handler can find out under which name it was invoked.
    FFunctionName = entry.name;
    FParamCount = entry.paramcount;
    TCalcItem result = TCalcItem::Number(0);
    if (entry.ofun)
        entry.ofun(FCalc, result);
    else if (entry.fun)
        entry.fun(FCalc, result);
    // The result goes into the deepest slot and everything above it is dropped: with total 4 it
    // lands in Item(3), and Pop(3) leaves it on top.
    FCalc.Item(total - 1) = std::move(result);
    FCalc.Pop(total - 1);
}

// Moves count arguments from the stack into the subroutine's slots, runs it, and leaves one value
// behind.
void TKvFormula::RunSubroutine(TArtSubFormula &sub, int count) {
    if (count > FCalc.Count())
        WrongBytecode();
    // A subroutine may call itself: its own slots are kept for the caller.
    std::vector<std::u16string> savedNames = sub.varnames;
    TCalcArray savedValues = sub.values;
    // Cuts off variables that an outer run of the same subroutine has added beyond its parameters.
    sub.varnames.resize(size_t(sub.paramcount));
    sub.values.resize(size_t(sub.paramcount));
    // The first argument lies deepest: with count 2 it is Item(1). Arguments beyond paramcount are
    // popped but not stored.
    for (int i = 0; i < count && i < sub.paramcount; ++i)
        sub.values[size_t(i)] = FCalc.Item(count - 1 - i);
    FCalc.Pop(count);
    TArtSubFormula *previous = FCurrent;
    FCurrent = &sub;
    // Taken after the arguments are gone, so whatever lies above this depth later was left by the
    // subroutine.
    const size_t depth = FCalc.data.size();
    struct TRestore {
        TKvFormula &f;
        TArtSubFormula &sub, *previous;
        std::vector<std::u16string> &names;
        TCalcArray &values;
        // Done in a destructor so that the caller's slots and FCurrent come back even when Execute
        // throws.
        ~TRestore() {
            f.FCurrent = previous;
            sub.varnames = std::move(names);
            sub.values = std::move(values);
        }
    } restore{*this, sub, previous, savedNames, savedValues};
    Execute(sub.fcompiled);
    // Exactly one value, the subroutine's, replaces its arguments.
    if (FCalc.data.size() > depth) {
        // With depth 2 and five values on the stack, data[4] moves to data[2] and the size becomes
        // 3.
        if (FCalc.data.size() > depth + 1) {
            FCalc.data[depth] = std::move(FCalc.data.back());
            FCalc.data.resize(depth + 1);
        }
    } else
        FCalc.PushN(0);
}

// Each case has to move p past its own operands or set it to a jump target; otherwise the same
// instruction would run again. Two-operand instructions find the right operand in Item(0) and the
// left one in Item(1), overwrite the left with the result and drop the top.
void TKvFormula::Execute(const std::u16string &code) {
    TFormulaCalc &c = FCalc;
    const auto &builtins = FormulaBuiltins();
    const size_t n = code.size();
    size_t p = 0;
    // Fetches the operand i units after the opcode, and refuses code that ends in the middle of an
    // instruction.
    auto operand = [&](size_t i) -> char16_t {
        if (p + i >= n)
            WrongBytecode();
        return code[p + i];
    };
    auto binaryN = [&](auto op) {
        const double r = c.ItemN(0);
        TCalcItem &l = c.Item(1);
        l = TCalcItem::Number(op(c.ToNumber(l), r));
        c.data.pop_back();
    };
    auto binaryI = [&](auto op) {
        const std::int64_t r = ToInt64(c.ItemN(0));
        TCalcItem &l = c.Item(1);
        l = TCalcItem::Number(double(op(ToInt64(c.ToNumber(l)), r)));
        c.data.pop_back();
    };
    // Compares as numbers if both sides convert, otherwise as text: "10" is greater than "9", but
    // "10" is less than "9a". The result is reduced to -1, 0 or 1, and 2 stands for unordered.
    auto compare = [&](auto op) {
        const TCalcItem &r = c.Item(0);
        TCalcItem &l = c.Item(1);
        double a, b;
        int result;
        if (c.TryToNumber(l, a) && c.TryToNumber(r, b))
            result = a < b ? -1 : a > b ? 1 : (a == b ? 0 : 2);
        else {
            std::u16string x = c.ToText(l), y = c.ToText(r);
            if (!CaseSensitiveString) {
                for (auto &ch : x)
                    ch = UpperAscii(ch);
                for (auto &ch : y)
                    ch = UpperAscii(ch);
            }
            result = x.compare(y);
            result = result < 0 ? -1 : result > 0 ? 1 : 0;
        }
        // If a NaN is involved the result is 2 and every comparison yields 0, "not equal"
        // included.
        l = TCalcItem::Number(result != 2 && op(result) ? 1 : 0);
        c.data.pop_back();
    };
    // Both operands have already been computed and both are converted, so a right side that is no
    // number throws even when the left side would decide the result.
    auto truth = [&](auto op) {
        const bool r = c.ItemN(0) != 0;
        TCalcItem &l = c.Item(1);
        l = TCalcItem::Number(op(c.ToNumber(l) != 0, r) ? 1 : 0);
        c.data.pop_back();
    };
    while (p < n) {
        // A stop is honoured between instructions and only in Step mode. Inside a subroutine this
        // return leads back to the caller's loop, which sees FStop as well and ends too.
        if (Step && FStop) {
            FStopped = true;
            return;
        }
        const char16_t op = code[p];
        switch (op) {
        // A number constant: the opcode and four units of double make five units.
        case 254:
            c.PushN(ReadDouble(code, p + 1));
            p += 5;
            break;
        // Text with its length in front. Opcode 231 marks the text as a variable name, which is
        // resolved through GetVarValue when the value is needed, not here.
        case 246:
        case 231: {
            const std::int32_t length = ReadInt(code, p + 1);
            if (length < 0 || p + 3 + size_t(length) > n)
                WrongBytecode();
            TCalcItem item = TCalcItem::Text(code.substr(p + 3, size_t(length)));
            if (op == 231)
                item.typ = fdtgetvar;
            c.Push(item);
            p += 3 + size_t(length);
            break;
        }
        // Pushes a copy of a variable slot, 253 from the running formula and 222 from the global
        // one, so a later change of the variable does not alter the pushed value.
        case 253:
        case 222: {
            const TArtSubFormula &f = op == 253 ? *FCurrent : FGlobal;
            const size_t index = operand(1);
            if (index >= f.values.size())
                WrongBytecode();
            c.Push(f.values[index]);
            p += 2;
            break;
        }
        // A line marker: it leaves the stack alone and records the position for error reports.
        case 219:
            FErrLine = ReadInt(code, p + 1);
            p += 3;
            break;
        // Ends this code string early; the values on the stack stay and the top one becomes the
        // result.
        case 224:
            p = n;
            break;
        case 241:
            c.Pop(1);
            ++p;
            break;
        // Targets are absolute unit positions, and n itself is allowed as a jump to the end. Only
        // the range is checked, so a target has to be the start of an instruction.
        case 242:
        case 244: {
            const std::int32_t target = ReadInt(code, p + 1);
            if (target < 0 || size_t(target) > n)
                WrongBytecode();
            // The order of the test matters: the unconditional jump 242 must not pop a value,
            // while 244 consumes its condition and jumps if it is zero.
            if (op == 242 || c.PopN() == 0)
                p = size_t(target);
            else
                p += 3;
            break;
        }
        case 245:
        case 248: {
            const size_t index = operand(1);
            const int count = operand(2);
            const auto &table = op == 245 ? builtins : FUserFunctions;
            if (index >= table.size())
                WrongBytecode();
            // Clears a module path left by an earlier member call, so that the handler of a plain
            // function sees none.
            FModuleName.clear();
            DoFunction(*table[index], count, 0);
            p += 3;
            break;
        }
        case 220: {
            const size_t index = operand(1);
            if (index >= FSubs.size())
                WrongBytecode();
            RunSubroutine(*FSubs[index], operand(2));
            p += 3;
            break;
        }
        // Starts a module path: the name and member list of a user function are kept for the
        // instructions 232 and 234 that follow.
        case 233: {
            const size_t index = operand(1);
            if (index >= FUserFunctions.size())
                WrongBytecode();
            FModuleName = FUserFunctions[index]->name;
            FMembers = &FUserFunctions[index]->funs;
            p += 2;
            break;
        }
        // Goes one level down and extends the path: member "B" below "A" makes it "A.B".
        case 232: {
            const size_t index = operand(1);
            if (!FMembers || index >= FMembers->size())
                WrongBytecode();
            const FTableItem &m = *(*FMembers)[index];
            FModuleName = FModuleName.empty() ? m.name : FModuleName + u"." + m.name;
            FMembers = &m.funs;
            p += 2;
            break;
        }
        // Calls a member of the module selected last. The operands are stored as index, extra,
        // count, whereas DoFunction takes the count first.
        case 234: {
            const size_t index = operand(1);
            if (!FMembers || index >= FMembers->size())
                WrongBytecode();
            DoFunction(*(*FMembers)[index], operand(3), operand(2));
            p += 4;
            break;
        }
        // Adds if both sides convert to numbers and joins them as text otherwise: "2" + "3" is 5,
        // "2" + "x" is "2x".
        case u'+': {
            const TCalcItem &r = c.Item(0);
            TCalcItem &l = c.Item(1);
            double a, b;
            if (c.TryToNumber(l, a) && c.TryToNumber(r, b))
                l = TCalcItem::Number(ExprMath::Checked(a + b));
            else
                l = TCalcItem::Text(c.ToText(l) + c.ToText(r));
            c.data.pop_back();
            ++p;
            break;
        }
        // Joins as text whatever the operands are, so 2 @ 3 is "23".
        case u'@': {
            std::u16string r = c.ItemS(0);
            TCalcItem &l = c.Item(1);
            l = TCalcItem::Text(c.ToText(l) + r);
            c.data.pop_back();
            ++p;
            break;
        }
        case u'-':
            binaryN([](double a, double b) { return ExprMath::Checked(a - b); });
            ++p;
            break;
        case u'*':
            binaryN([](double a, double b) { return ExprMath::Checked(a * b); });
            ++p;
            break;
        case u'/':
            binaryN([](double a, double b) {
                if (b == 0) {
                    // 0 / 0 is reported as an invalid operation, any other division by zero as a
                    // zero divide.
                    if (a == 0)
                        throw EInvalidOp();
                    throw EZeroDivide();
                }
                return ExprMath::Checked(a / b);
            });
            ++p;
            break;
        case u'^':
            binaryN([](double a, double b) {
                // Whole exponents take the integer route. The bound keeps the cast to a 64-bit
                // integer defined.
                if (b == std::trunc(b) && std::fabs(b) < 9.2e18)
                    return ExprMath::IntPow(a, std::int64_t(b));
                // The library's power, not exp(b*ln a): 2^0.5 to the last digit, and 0^0.5 is 0.
                return ExprMath::Power(a, b);
            });
            ++p;
            break;
        case u'\\':
        case u'%':
            binaryI([op](std::int64_t a, std::int64_t b) -> std::int64_t {
                if (b == 0)
                    throw EZeroDivide();
                if (b == -1)
                    return op == u'\\' ? (a == INT64_MIN ? throw EOverflow() : -a) : 0;
                return op == u'\\' ? a / b : a % b;
            });
            ++p;
            break;
        case 226:
            binaryI([](std::int64_t a, std::int64_t b) { return a & b; });
            ++p;
            break;
        case 227:
            binaryI([](std::int64_t a, std::int64_t b) { return a | b; });
            ++p;
            break;
        case 228:
            binaryI([](std::int64_t a, std::int64_t b) { return a ^ b; });
            ++p;
            break;
        case 229:
        case 230:
            binaryI([op](std::int64_t a, std::int64_t b) -> std::int64_t {
                // C++ leaves shifts by a negative count or by 64 and more undefined, so they give
                // 0 here.
                if (b < 0 || b >= 64)
                    return 0;
                // Shifting unsigned bits fills with zeros from the left: -1 shifted right by 63
                // gives 1, not -1.
                const std::uint64_t bits = std::uint64_t(a);
                return std::int64_t(op == 229 ? bits >> b : bits << b);
            });
            ++p;
            break;
        case u'=':
            compare([](int r) { return r == 0; });
            ++p;
            break;
        case 252:
            compare([](int r) { return r != 0; });
            ++p;
            break;
        case u'<':
            compare([](int r) { return r < 0; });
            ++p;
            break;
        case u'>':
            compare([](int r) { return r > 0; });
            ++p;
            break;
        case 249:
            compare([](int r) { return r <= 0; });
            ++p;
            break;
        case 250:
            compare([](int r) { return r >= 0; });
            ++p;
            break;
        case u'&':
            truth([](bool a, bool b) { return a && b; });
            ++p;
            break;
        case u'|':
            truth([](bool a, bool b) { return a || b; });
            ++p;
            break;
        case 247:
            truth([](bool a, bool b) { return a != b; });
            ++p;
            break;
        // Leaves the operand untouched, so a text is not turned into a number.
        case 223:
            ++p;
            break;
        case u'!': {
            TCalcItem &v = c.Item(0);
            v = TCalcItem::Number(c.ToNumber(v) == 0 ? 1 : 0);
            ++p;
            break;
        }
        case 225: {
            TCalcItem &v = c.Item(0);
            // Inverts all 64 bits: 5 becomes -6.
            v = TCalcItem::Number(double(~ToInt64(c.ToNumber(v))));
            ++p;
            break;
        }
        case 251: {
            TCalcItem &v = c.Item(0);
            v = TCalcItem::Number(-c.ToNumber(v));
            ++p;
            break;
        }
        default:
            WrongBytecode();
        }
        // Called after the instruction has taken effect. An FStop set here works before the next
        // instruction; set after the last one of the outermost code, it no longer discards the
        // result.
        if (Step && OnStep)
            OnStep(*this);
    }
}

// Runs a formula with vals as input and output: the first values fill the parameters, and their
// final contents are copied back afterwards, though not if Execute throws. A null vals passes
// nothing.
void TKvFormula::RunCode(TArtSubFormula &formula, int num, TCalcArray *vals) {
    FErrLine = 1;
    FModuleName.clear();
    // Drops the variables that an earlier run added with AddVar, so that only the parameters
    // remain.
    formula.varnames.resize(size_t(formula.paramcount));
    formula.values.resize(size_t(formula.paramcount));
    const int given = vals ? std::min(num, int(vals->size())) : 0;
    for (int i = 0; i < given && i < formula.paramcount; ++i)
        formula.values[size_t(i)] = (*vals)[size_t(i)];
    FError = ER_Ok;
    // Clears an old stop request, which would otherwise end a run in Step mode at once.
    FStop = FStopped = false;
    Execute(formula.fcompiled);
    for (int i = 0; i < given && i < formula.paramcount; ++i)
        (*vals)[size_t(i)] = formula.values[size_t(i)];
}

std::u16string TKvFormula::Compute(int num, TCalcArray *vals) {
    FCalc.Clear();
    RunCode(*FCurrent, num, vals);
    return FStopped || FCalc.Count() == 0 ? std::u16string() : FCalc.TopS();
}

double TKvFormula::ComputeN(int num, TCalcArray *vals) {
    FCalc.Clear();
    RunCode(*FCurrent, num, vals);
    return FStopped || FCalc.Count() == 0 ? 0 : FCalc.TopN();
}

// Returns the kind of PopVal, 1 for a number and 2 for a text. A stopped run or an empty stack
// counts as the number 0.
int TKvFormula::ComputeNS(double &dbl, std::u16string &str, int num, TCalcArray *vals) {
    FCalc.Clear();
    RunCode(*FCurrent, num, vals);
    if (FStopped || FCalc.Count() == 0) {
        dbl = 0;
        return 1;
    }
    return FCalc.PopVal(dbl, str);
}

std::u16string TKvFormula::ComputeStr(const std::u16string &instr, int num, const std::vector<std::u16string> &vars,
                                      TCalcArray *vals) {
    Compile(instr, num, vars);
    return Compute(num, vals);
}

double TKvFormula::ComputeStrN(const std::u16string &instr, int num, const std::vector<std::u16string> &vars,
                               TCalcArray *vals) {
    Compile(instr, num, vars);
    return ComputeN(num, vals);
}

// Unlike ComputeNS it reports a run without a result as -1 and leaves dbl and str unchanged.
int TKvFormula::ComputeVal(const std::u16string &instr, double &dbl, std::u16string &str, int num,
                           const std::vector<std::u16string> &vars, TCalcArray *vals) {
    Compile(instr, num, vars);
    FCalc.Clear();
    RunCode(*FCurrent, num, vals);
    if (FStopped || FCalc.Count() == 0)
        return -1;
    return FCalc.PopVal(dbl, str);
}

std::u16string TKvFormula::RunSub(const std::u16string &name, TCalcArray *vals) {
    for (size_t i = 0; i < FSubs.size(); ++i)
        if (SameName(FSubs[i]->name, name))
            return RunSub(int(i), vals);
    FError = ER_UNKNOWN;
    throw FormulaException(FormulaErrorMessage(ER_UNKNOWN) + u" '" + name + u"'");
}

// Runs one subroutine above whatever the stack already holds instead of clearing it. If the
// subroutine has parameters, vals must contain exactly that many values.
std::u16string TKvFormula::RunSub(int index, TCalcArray *vals) {
    if (index < 0 || size_t(index) >= FSubs.size()) {
        FError = ER_UNKNOWN;
        throw FormulaException(FormulaErrorMessage(ER_UNKNOWN));
    }
    TArtSubFormula &sub = *FSubs[size_t(index)];
    if (sub.paramcount > 0 && (!vals || int(vals->size()) != sub.paramcount)) {
        FError = ER_NOTENOUGH;
        throw FormulaException(FormulaErrorMessage(ER_NOTENOUGH));
    }
    const size_t depth = FCalc.data.size();
    struct TRestore {
        TKvFormula &f;
        size_t depth;
        // Removes leftovers above the old depth and makes the global formula current again, also
        // after an exception.
        ~TRestore() {
            f.FCurrent = &f.FGlobal;
            if (f.FCalc.data.size() > depth)
                f.FCalc.data.resize(depth);
        }
    } restore{*this, depth};
    FCurrent = &sub;
    RunCode(sub, sub.paramcount, vals);
    // The returned text is built before the destructor of restore cuts the stack back, so the top
    // value can still be read here.
    return FStopped || FCalc.data.size() <= depth ? std::u16string() : FCalc.TopS();
}

// Searches the running formula first and the global one second, so a parameter hides a global
// variable of the same name. Without a match it returns null and index is -1.
TArtSubFormula *TKvFormula::VarOwner(const std::u16string &name, int &index) const {
    auto find = [&](TArtSubFormula &f) {
        for (size_t i = 0; i < f.varnames.size(); ++i)
            if (SameName(f.varnames[i], name))
                return int(i);
        return -1;
    };
    if ((index = find(*FCurrent)) >= 0)
        return FCurrent;
    if (FCurrent != &FGlobal && (index = find(const_cast<TArtSubFormula &>(FGlobal))) >= 0)
        return const_cast<TArtSubFormula *>(&FGlobal);
    return nullptr;
}

// The index alone does not tell whether it belongs to the running or to the global formula;
// VarOwner gives both.
int TKvFormula::FindVar(const std::u16string &name) const {
    int index;
    return VarOwner(name, index) ? index : -1;
}

// Leaves by throwing in every case; IncVar and DecVar depend on this, as they use the owner
// pointer right afterwards.
void TKvFormula::VarError(const std::u16string &name, TFormulaMessage what) const {
    throw FormulaException(FormulaMessage(cVariable) + u" " + name + u" " + FormulaMessage(what));
}

// With AutoCreateVars an unknown name becomes a new variable of the running formula.
void TKvFormula::SetVar(const std::u16string &name, const TCalcItem &value) {
    int index;
    if (TArtSubFormula *f = VarOwner(name, index))
        f->values[size_t(index)] = value;
    else if (AutoCreateVars)
        AddVar(name, value);
    else
        VarError(name, cDoesNotExists);
}

TCalcItem TKvFormula::GetVar(const std::u16string &name) const {
    int index;
    if (TArtSubFormula *f = VarOwner(name, index))
        return f->values[size_t(index)];
    VarError(name, cDoesNotExists);
}

// Turns the variable into a number, so the text "4" becomes 5. If the conversion throws, the old
// value stays.
TCalcItem TKvFormula::IncVar(const std::u16string &name) {
    int index;
    TArtSubFormula *f = VarOwner(name, index);
    if (!f)
        VarError(name, cDoesNotExists);
    TCalcItem &v = f->values[size_t(index)];
    v = TCalcItem::Number(FCalc.ToNumber(v) + 1);
    return v;
}

TCalcItem TKvFormula::DecVar(const std::u16string &name) {
    int index;
    TArtSubFormula *f = VarOwner(name, index);
    if (!f)
        VarError(name, cDoesNotExists);
    TCalcItem &v = f->values[size_t(index)];
    v = TCalcItem::Number(FCalc.ToNumber(v) - 1);
    return v;
}

// FindVar looks at the global formula too, so a subroutine cannot add a variable whose name is
// already used there.
void TKvFormula::AddVar(const std::u16string &name, const TCalcItem &value) {
    if (FindVar(name) >= 0)
        VarError(name, cAlreadyExists);
    FCurrent->varnames.push_back(name);
    FCurrent->values.push_back(value);
}

void TKvFormula::LoadLang(const std::string &fileName) {
    TIniFile ini(fileName);
    LocalStrings.clear();
    for (const std::string &line : ini.ReadSectionValues("KvFormula")) {
        // Splits at the first '=', so the value may contain further ones; lines without any are
        // skipped.
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            LocalStrings.emplace_back(Utf8ToUtf16(line.substr(0, eq)), Utf8ToUtf16(line.substr(eq + 1)));
    }
    // The reset has to come before the new texts, or keys absent from this file would keep the
    // previous language. As the table is shared by the process, other formula objects change
    // language as well.
    ResetFormulaMessages();
    for (const std::u16string &key : FormulaMessageKeys()) {
        const std::u16string value = GetLocalString(key, {});
        if (!value.empty())
            SetFormulaMessage(key, value);
    }
    if (OnLoadLang)
        OnLoadLang();
}

// Changes the shared table, so the next LoadLang undoes it. A name that matches no key has no
// effect.
void TKvFormula::SetLocalString(const std::u16string &name, const std::u16string &value) {
    SetFormulaMessage(name, value);
}

std::u16string TKvFormula::GetLocalString(const std::u16string &name, const std::u16string &def) const {
    // The size is compared first because std::equal reads as many characters of name as key has.
    // The first match decides, and if its value is empty def is returned.
    for (const auto &[key, value] : LocalStrings)
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(),
                       [](char16_t a, char16_t b) { return UpperAscii(a) == UpperAscii(b); }))
            return value.empty() ? def : value;
    return def;
}

} // namespace kvgrid
