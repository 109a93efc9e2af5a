// Operator-precedence parsing of screen expressions with explicit stacks: each operator is
// held until an operator of lower precedence, a closing bracket, a comma or the end shows its
// operands complete, which gives the postfix order and the precedence rules of the language.
#include "web/viewer/model/expr/ExprParser.h"

#include <vector>

#include "web/viewer/model/expr/ExprCodes.h"
#include "web/viewer/model/expr/ExprScanner.h"

namespace {

// Turns tokens into postfix operations in one left-to-right pass. Run alternates between expecting
// an operand and expecting what may follow one; operands go straight to the output, while
// operators, brackets and functions wait on the pending stack until ReduceAbove or a closing
// bracket takes them off. Push and Pop keep a depth count in step with that stack to limit
// nesting. Parse wraps one run and empties the output on failure; ParseExpressionText first
// replaces line breaks with blanks. A TParseRun serves a single text, because its stack, depth and
// error are not reset.
enum class EPending { Paren, Prefix, Binary, Function };

struct TPending {
    EPending FKind;
    int16_t FCode;
    int FPrecedence = 0;
    int FArguments = 0; // functions: arguments begun so far
};

// A higher number binds tighter, and 0 tells Run that the token cannot join two operands. 1+2*3
// becomes 1 2 3 * +, because the pending + has 4, below the 5 of *, and stays.
int BinaryPrecedence(int code) {
    switch (code) {
    case ecAnd:
    case ecOr:
    case ecXor:
        return 2;
    case ecEqual:
    case ecNotEqual:
    case ecLess:
    case ecGreater:
    case ecGreaterEqual:
    case ecLessEqual:
        return 3;
    case ecPlus:
    case ecMinus:
        return 4;
    case ecMultiply:
    case ecDivide:
    case ecModulo:
        return 5;
    case ecBand:
    case ecBor:
    case ecBxor:
        return 7;
    default:
        return 0;
    }
}

// These fit into the gaps between the levels of BinaryPrecedence, which ReduceAbove relies on. NOT
// a = b gives a b = NOT (1 is below 3), while BNOT a * b gives a BNOT b * (6 is above 5).
constexpr int kNotPrecedence = 1, kBnotPrecedence = 6, kNegatePrecedence = 8;

bool IsAtomKeyword(int code) {
    switch (code) {
    case ecCnt1:
    case ecCnt2:
    case ecCnt3:
    case ecBeat:
    case ecFcnt1:
    case ecFcnt2:
    case ecYear:
    case ecMon:
    case ecDay:
    case ecHour:
    case ecMin:
    case ecSec:
    case ecRqIp:
    case ecRqWriteSec:
    case ecIsWeb:
    case ecPcName:
    case ecPcUser:
    case ecFileName:
    case ecFilePath:
    case ecWday:
    case ecNan:
    case ecUser:
    case ecTimeHm:
    case ecTimeHms:
    case ecDateMd:
    case ecDateY2md:
    case ecDateY4md:
    case ecTc1:
    case ecTs1:
    case ecTc2:
    case ecTs2:
    case ecTc3:
    case ecTs3:
    case ecTc4:
    case ecTs4:
        return true;
    default:
        return false;
    }
}

// Argument counts of the functions; 0 for a code that is no function.
int MaxArguments(int code) {
    switch (code) {
    case ecSubstring:
    case ecIif:
    case ecBitTest:
    case ecFormat:
        return 3;
    case ecIsNull2:
    case ecPow:
        return 2;
    case ecUppercase:
    case ecIsNull:
    case ecAbs:
    case ecSqrt:
    case ecAuth:
    case ecTrunc:
    case ecRound:
    case ecTimeHmWo:
    case ecTimeHmsWo:
    case ecDateMdWo:
    case ecDateY2mdWo:
    case ecDateY4mdWo:
        return 1;
    default:
        return 0;
    }
}

int MinArguments(int code) {
    return code == ecFormat ? 1 : MaxArguments(code);
}

class TParseRun {
public:
    TParseRun(std::string_view text, ExprOutputList &output) : FOutput(output) { FScanner.SetInput(text); }

    bool Run(std::string &error);

private:
    int Next() {
        FToken = FScanner.NextToken(FValue);
        return FToken;
    }
    bool Append(int code, const ExprTokenValue *value = nullptr);
    bool Push(TPending pending);
    TPending Pop();
    // Appends pending operators until a bracket, a function or an operator that binds less
    // tightly than precedence is on top (every operator when precedence is 0).
    bool ReduceAbove(int precedence);
    bool Fail(const char *message) {
        FError = message;
        return false;
    }

    YY_CKvExpLex FScanner;
    ExprOutputList &FOutput;
    ExprTokenValue FValue;
    int FToken = 0;
    std::vector<TPending> FPending;
    // Symbols the equivalent table-driven parser would hold on its stack.
    size_t FDepth = 1;
    std::string FError;
};

// Includes the operands already complete before the entry: a binary operator counts its left
// operand and itself, a function gains an operand and a comma for each earlier argument. A
// function in its third argument counts 2 + 2 * 2 = 6.
size_t StackSymbols(const TPending &pending) {
    switch (pending.FKind) {
    case EPending::Paren:
    case EPending::Prefix:
        return 1;
    case EPending::Binary:
        return 2;
    case EPending::Function:
        return 2 + 2 * static_cast<size_t>(pending.FArguments - 1);
    }
    return 1;
}

bool TParseRun::Append(int code, const ExprTokenValue *value) {
    if (FOutput.size() >= kExprOutputMax)
        return Fail("expression too long");
    ExprOutputEntry entry;
    entry.FCode = static_cast<int16_t>(code);
    if (value != nullptr) {
        entry.FNumber = value->FNumber;
        entry.FText = value->FText;
    }
    FOutput.push_back(std::move(entry));
    return true;
}

bool TParseRun::Push(TPending pending) {
    FDepth += StackSymbols(pending);
    if (FDepth > TScreenExprParser::kStackMax)
        return Fail("parser stack overflow");
    FPending.push_back(pending);
    return true;
}

TPending TParseRun::Pop() {
    TPending top = FPending.back();
    FPending.pop_back();
    // The entry must be unchanged since Push, or this would not take off what was added; a
    // function's argument count is therefore raised only between Pop and Push.
    FDepth -= StackSymbols(top);
    return top;
}

// Equal levels reduce, so 1 - 2 - 3 gives 1 2 - 3 -. The loop stops at the first entry that does
// not reduce, even with tighter operators beneath it: in a * NOT b + c the NOT (1) is not above 4
// and shields the *, which gives a b c + NOT *.
bool TParseRun::ReduceAbove(int precedence) {
    while (!FPending.empty()) {
        const TPending &top = FPending.back();
        // Two-operand operators are left-associative; no prefix shares a level with one.
        const bool reduces = (top.FKind == EPending::Binary && top.FPrecedence >= precedence) ||
                             (top.FKind == EPending::Prefix && top.FPrecedence > precedence);
        if (!reduces)
            return true;
        if (!Append(Pop().FCode))
            return false;
    }
    return true;
}

bool TParseRun::Run(std::string &error) {
    bool expectOperand = true;
    bool ok = true;
    while (ok) {
        const int token = Next();
        if (token == YY_CKvExpLex::kScanFault) {
            ok = Fail(FScanner.Fault().c_str());
            break;
        }
        // The state decides what a token means: a minus is a negation here and a subtraction
        // further down.
        if (expectOperand) {
            if (token == ecTagRef || token == ecNumVarRef || token == ecStrVarRef || token == ecNumber ||
                token == ecString) {
                ok = Append(token, &FValue);
                expectOperand = false;
            } else if (IsAtomKeyword(token)) {
                ok = Append(token);
                expectOperand = false;
            } else if (token == ecNot) {
                ok = Push({EPending::Prefix, ecNot, kNotPrecedence});
            } else if (token == ecBnot) {
                ok = Push({EPending::Prefix, ecBnot, kBnotPrecedence});
            } else if (token == ecMinus) {
                ok = Push({EPending::Prefix, ecNegate, kNegatePrecedence});
            } else if (token == ecOpen) {
                // The entry is a barrier that ReduceAbove does not pass. An operand is still
                // expected, so an empty pair of brackets is a parse error.
                ok = Push({EPending::Paren, ecOpen});
            } else if (MaxArguments(token) > 0) {
                // The opening bracket is consumed here and the function entry takes its place as
                // the barrier. The count starts at 1 because the first argument begins at once.
                ok = Next() == ecOpen ? Push({EPending::Function, static_cast<int16_t>(token), 0, 1})
                                      : Fail("parse error");
            } else if (token == ecFandAll || token == ecForAll) {
                // Only the function is appended; its two tag references are not.
                ok = Next() == ecOpen && Next() == ecTagRef && Next() == ecComma && Next() == ecTagRef &&
                     Next() == ecClose;
                ok = ok ? Append(token) : Fail("parse error");
                expectOperand = false;
            } else {
                ok = Fail("parse error");
            }
            continue;
        }
        if (token == ecLineFeed)
            continue; // a line feed may follow any expression and appends nothing
        if (const int precedence = BinaryPrecedence(token); precedence > 0) {
            ok = ReduceAbove(precedence) && Push({EPending::Binary, static_cast<int16_t>(token), precedence});
            expectOperand = true;
        } else if (token == ecComma) {
            // A comma completes the argument before it, so the operators down to the nearest
            // barrier go out first. That barrier must be a function with room for another
            // argument; a comma in a plain bracket fails.
            ok = ReduceAbove(0);
            if (ok && !FPending.empty() && FPending.back().FKind == EPending::Function &&
                FPending.back().FArguments < MaxArguments(FPending.back().FCode)) {
                TPending function = Pop();
                ++function.FArguments;
                ok = Push(function);
                expectOperand = true;
            } else if (ok) {
                ok = Fail("parse error");
            }
        } else if (token == ecClose) {
            ok = ReduceAbove(0);
            if (ok && !FPending.empty() && FPending.back().FKind == EPending::Paren) {
                // Grouping appends nothing. expectOperand stays false, since the closed group is
                // itself a complete operand.
                Pop();
            } else if (ok && !FPending.empty() && FPending.back().FKind == EPending::Function &&
                       FPending.back().FArguments >= MinArguments(FPending.back().FCode)) {
                const TPending function = Pop();
                // FORMAT goes out under a code that carries its argument count: three arguments
                // give ecFormat1 + 2. ecFormat1 and the two codes after it must therefore stay
                // consecutive.
                ok = Append(function.FCode == ecFormat ? ecFormat1 + function.FArguments - 1 : function.FCode);
            } else if (ok) {
                ok = Fail("parse error");
            }
        } else if (token == ecEnd) {
            ok = ReduceAbove(0);
            // What the reduction leaves behind is a bracket or function that was never closed.
            if (ok && !FPending.empty())
                ok = Fail("parse error");
            break;
        } else {
            ok = Fail("parse error");
        }
    }
    error = FError;
    return ok;
}

} // namespace

bool TScreenExprParser::Parse(std::string_view text, ExprOutputList &output) {
    output.clear();
    FError.clear();
    TParseRun run(text, output);
    const bool ok = run.Run(FError);
    if (!ok)
        output.clear();
    return ok;
}

std::optional<ExprOutputList> ParseExpressionText(const std::string &text) {
    std::string buffer;
    buffer.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Breaks inside string literals become blanks too; the scanner would not match a literal
        // that contains a line feed. A CR without an LF is copied as it is.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            buffer += ' ';
            ++i;
        } else {
            buffer += text[i] == '\n' ? ' ' : text[i];
        }
    }
    TScreenExprParser parser;
    ExprOutputList output;
    if (!parser.Parse(buffer, output) || output.empty())
        return std::nullopt;
    return output;
}
