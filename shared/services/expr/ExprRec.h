// The evaluation record of a compiled expression: one operator or function, the addresses of
// its operands and the slot for its result. Caller functions receive it (read Args, write Res).
#pragma once

#include <functional>

struct TExpressionRec;
using PExpressionRec = TExpressionRec *;
using TDoubleFunc = void (*)(PExpressionRec);
using TDoubleFuncOfObject = std::function<void(PExpressionRec)>;

class TExprWord;

// The value that stands for "no value" in formulas.
constexpr double NoValue = 1e300;

struct TExpressionRec {
    TDoubleFunc Oper = nullptr;
    const TDoubleFuncOfObject *Oper2 = nullptr;
    TExpressionRec *Next = nullptr;
    double Res = 0;
    TExprWord *ExprWord = nullptr;
    // In a compiled chain: addresses of the operand values, first argument in slot 0.
    double *Args[4] = {};
    // While the tree is built: the argument sub-records.
    TExpressionRec *ArgList[4] = {};
};
