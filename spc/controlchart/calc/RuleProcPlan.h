// Rule procedures judged without the interpreter. Most rule scripts' Func and Func2 only name the
// chart's commands: "global" and "set" lines, "if {condition} {return n}" and a last "return n",
// the conditions made of comparisons, "&&", "||", "!" and parentheses over command answers,
// numbers and global flags. Such a procedure is read once per pass into a plan of measure calls
// and runs over blocks of subgroups with the answers the interpreter would give. Any other
// procedure, and a subgroup at which a command would refuse an argument, is left to Tcl.
#pragma once

#include "spc/controlchart/calc/RuleCommands.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// The core commands a plan relies on, as the interpreter had them before the script ran: a
// script that replaces one of them keeps its procedures in Tcl.
class TTclCoreCommands {
public:
    explicit TTclCoreCommands(Tcl_Interp *interp);
    bool Unchanged(Tcl_Interp *interp) const;

private:
    std::vector<Tcl_CmdInfo> FInfo;
};

class TRuleProcPlan {
public:
    // The plan of the procedure proc as the interpreter holds it now; null when the procedure
    // does more than name the chart's commands.
    static std::unique_ptr<TRuleProcPlan> Compile(Tcl_Interp *interp, const char *proc, const TControlChartCalc &chart,
                                                  const TTclCoreCommands &core);

    // The rule number of subgroup i (a valid index); nullopt when a command would raise an
    // error there or a comparison meets an answer that reads as no finite number, so that Tcl
    // gives the result (with its message).
    std::optional<int> Run(int i);
    // The rule numbers of n subgroups (valid indices) as Run gives them one by one. Each step and
    // each part of a condition runs over all the subgroups still open before the next, so that
    // the plan is walked once for the lot rather than once per subgroup.
    void Run(const int *subgroups, int n, std::optional<int> *rules);

    // Parts of a plan, built by the reader.
    enum class TOperandKind { Fixed, Open, Answer, Local }; // Answer: a call made for this operand
    struct TOperand {
        TOperandKind Kind = TOperandKind::Fixed;
        double Value = 0;
        int Call = -1;
    };
    struct TCall {
        const TRuleMeasure *Measure = nullptr;
        int Count = 0;
        TOperand Upper, Lower;
    };
    enum class TExprKind {
        Number,
        Answer,
        Local,
        Not,
        And,
        Or,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Equal,
        NotEqual
    };
    struct TExpr {
        TExprKind Kind = TExprKind::Number;
        double Value = 0;
        int Call = -1;
        int A = -1, B = -1;
    };
    enum class TStepKind { Call, If, Return };
    struct TStep {
        TStepKind Kind = TStepKind::Return;
        int Call = -1;
        int Condition = -1;
        int Rule = 0;
    };

private:
    // The last float answer of a call as its text reads back.
    struct TReadBack {
        std::uint64_t Bits = 0;
        bool Valid = false, IsNumber = false, IsNANText = false;
        double Value = 0;
    };

    // Positions in the block of subgroups of a Run, in increasing order.
    using TLanes = std::vector<int>;
    // Lane lists of a call or a condition part, kept so that a run allocates nothing.
    struct TScratch {
        TLanes A, B, C, D;
    };

    TRuleProcPlan(const TControlChartCalc &chart) : FChart(chart) {}
    // The answers of a call at the lanes in; out the lanes where it answered.
    void Evaluate(int call, const TLanes &in, TLanes &out);
    // A window call's bound at the lanes in as the command reads it; out the lanes where it reads.
    void Bound(const TOperand &operand, TBoundReading reading, double open, std::vector<double> &values,
               TLanes &scratch, const TLanes &in, TLanes &out);
    // The values of a condition part at the lanes in; out the lanes where it has one.
    void Value(int expr, const TLanes &in, TLanes &out);
    bool Number(int call, int lane, double &v) {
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
    // The answers of a window call at the lanes, its bounds read.
    void WindowCounts(int call, const TLanes &lanes);
    // Mostly the answer read last, as the lines of a chart seldom change.
    const TReadBack &ReadBack(int call, double v) {
        TReadBack &r = FReadBacks[static_cast<size_t>(call)];
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return r.Valid && r.Bits == bits ? r : ReadAnew(r, bits, v);
    }
    static const TReadBack &ReadAnew(TReadBack &r, std::uint64_t bits, double v);
    bool IsFloat(int call) const {
        return FCalls[static_cast<size_t>(call)].Measure->Shape == TRuleMeasure::FloatAnswer;
    }

    const TControlChartCalc &FChart;
    std::vector<TCall> FCalls;
    std::vector<TExpr> FExprs;
    std::vector<TStep> FSteps;
    std::vector<TReadBack> FReadBacks;
    std::vector<TRunMemo> FRunMemos; // by call
    // By call: the answers, the bounds of a window call and the lane lists, each by lane.
    std::vector<std::vector<double>> FAnswers, FUppers, FLowers;
    std::vector<TScratch> FCallLanes;
    // By condition part: the values by lane and the lane lists.
    std::vector<std::vector<double>> FValues;
    std::vector<TScratch> FExprLanes;
    TLanes FOpen, FNext;
    // Of the subgroups and windows a window call spans; the largest counts of the windows by
    // position in pieces of the window's length, from the piece's start and to its end.
    std::vector<int> FHits, FCounts, FFromStart, FToEnd;
    const int *FSubgroups = nullptr; // the subgroup of each lane

    friend class TRuleProcReader;
};
