// The formula compiler and evaluator of the suite (computed trend pens and other settings):
// compiles texts into chains of evaluation records over a dictionary of words (built-in
// operators and functions, caller variables and functions, generated variables for unknown
// names), keeps them numbered and cached by text, and evaluates them again and again.
// Compile faults raise EParserException; arithmetic faults raise EMathError.
#pragma once

#include "shared/services/expr/ExprRec.h"
#include "shared/services/expr/ExprWords.h"
#include "shared/services/expr/ParserException.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The user's decimal separator (from the C library's numeric locale).
char UserDecimalSeparator();

class TExpressionParser {
public:
    // Brackets nest, and operators chain, at most this deep; deeper texts are refused.
    static constexpr int MaxNesting = 256;

    explicit TExpressionParser(char DecimalSeparator = UserDecimalSeparator());
    ~TExpressionParser();
    TExpressionParser(const TExpressionParser &) = delete;
    TExpressionParser &operator=(const TExpressionParser &) = delete;

    // The addresses must stay valid while the parser lives. An existing name keeps its word.
    void DefineVariable(const std::string &AVarName, double *AValue);
    void DefineStringVariable(const std::string &AVarName, std::string *AValue);
    // NArguments 0 to 4 ("Too many arguments" above); a varying function runs at every evaluation.
    void DefineFunction(const std::string &AFunctName, TDoubleFunc AFuncAddress, int NArguments, bool bVarying);
    void DefineFunctionOfObject(const std::string &AFunctName, TDoubleFuncOfObject AFuncAddress, int NArguments,
                                bool bVarying);
    // Removes and frees the word OldName; adds AFunction (taking it over) when given.
    // Expressions compiled before must be cleared before they are evaluated again.
    void ReplaceFunction(const std::string &OldName, TExprWord *AFunction);

    // Compiles or finds the text and makes it current; -1 for a blank text.
    int AddExpression(const std::string &AnExpression);
    void ClearExpressions();
    void GetGeneratedVars(std::vector<TGeneratedVariable *> &AList) const;
    std::string GetExpression(int AIndex) const;
    int GetExprSize(int AIndex) const;
    int ExpressionCount() const { return static_cast<int>(FExpressions.size()); }

    // Compiles (or finds) and runs; 1e300 for a blank text. Errors propagate.
    double Evaluate(const std::string &AnExpression);
    // Runs the current chain; 1e300 when there is none. Errors propagate.
    double EvaluateCurrent() const { return CurrentRec ? EvaluateRec(CurrentRec) : NoValue; }
    // Runs expression AIndex; 1e300 for a negative index or when the run fails.
    double GetResults(int AIndex);
    bool GetAsBoolean(int AIndex);
    std::string GetAsString(int AIndex);
    std::string GetAsHexadecimal(int AIndex);

    char HexChar() const { return FHexChar; }
    void SetHexChar(char Value) { FHexChar = Value; }
    char ArgSeparator() const { return FArgSeparator; }
    void SetArgSeparator(char Value) { FArgSeparator = Value; }
    bool Optimize() const { return FOptimize; }
    void SetOptimize(bool Value) { FOptimize = Value; }
    int CurrentIndex() const { return FCurrentIndex; }
    void SetCurrentIndex(int Value);
    char DecimalSeparator() const { return FDecimalSeparator; }

    void *fData1 = nullptr;
    void *fData2 = nullptr;

    static double EvaluateRec(const TExpressionRec *Chain) {
        const TExpressionRec *rec = Chain;
        const TExpressionRec *last = rec;
        for (; rec; rec = rec->Next) {
            if (rec->Oper)
                rec->Oper(const_cast<TExpressionRec *>(rec));
            if (rec->Oper2)
                (*rec->Oper2)(const_cast<TExpressionRec *>(rec));
            last = rec;
        }
        return last->Res;
    }

private:
    struct TCompiled {
        std::string Text;
        TExpressionRec *Chain = nullptr;
        TExpressionRec *Last = nullptr;
        std::vector<std::unique_ptr<TExpressionRec>> Records;
    };
    struct TNoCaseLess {
        bool operator()(const std::string &a, const std::string &b) const;
    };
    class TCompilation;

    std::unique_ptr<TCompiled> CompileExpression(const std::string &Text);
    void FillExpressList();
    void AddWord(TExprWord *Word);

    TExpressList WordsList{40};
    char FHexChar = '$';
    char FArgSeparator;
    char FDecimalSeparator;
    bool FOptimize = true;
    TOCollection ConstantsList{10};
    std::vector<std::unique_ptr<TCompiled>> FExpressions;
    const TExpressionRec *LastRec = nullptr;
    const TExpressionRec *CurrentRec = nullptr;
    int FCurrentIndex = -1;
    std::map<std::string, int, TNoCaseLess> fEl2;

    friend class TCompilation;
};
