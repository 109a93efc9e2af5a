// TKvFormula: the grid's formula engine. It compiles formula texts (single expressions, or programs
// of SUB, CONST and GLOBAL declarations) into UTF-16 instruction strings whose operands are stored
// inline, and runs them over its value stack TFormulaCalc. Compile faults set Error and raise
// FormulaException from Compile and CompileProgram; run faults raise FormulaException or the
// conversion and arithmetic errors.
#pragma once

#include "grid/formula/FormulaMessages.h"
#include "grid/formula/FormulaTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvgrid {

class TKvFormula;

// The value stack: item 0 is the top. Conversions follow the owning engine's options.
class TFormulaCalc {
public:
    explicit TFormulaCalc(TKvFormula *parent) : fParent(parent) { data.reserve(200); }

    void Clear() { data.clear(); }
    int Count() const { return int(data.size()); }
    void Push(const TCalcItem &item) { data.push_back(item); }
    void PushN(double value) { data.push_back(TCalcItem::Number(value)); }
    void PushS(std::u16string value) { data.push_back(TCalcItem::Text(std::move(value))); }
    void Pop(int n);
    double PopN();
    std::u16string PopS();
    // 1 and dbl for a number, 2 and str for a text, 0 for a host variable reference.
    int PopVal(double &dbl, std::u16string &str);
    double TopN() const { return ItemN(0); }
    std::u16string TopS() const { return ItemS(0); }
    const TCalcItem &Item(int i) const;
    TCalcItem &Item(int i);
    double ItemN(int i) const { return ToNumber(Item(i)); }
    std::u16string ItemS(int i) const { return ToText(Item(i)); }

    double ToNumber(const TCalcItem &item) const;
    // False (no exception) when the value does not convert; other failures propagate.
    bool TryToNumber(const TCalcItem &item, double &value) const;
    std::u16string ToText(const TCalcItem &item) const;

    // Argument enumeration of a variable-count function: the top value is the count n.
    void StartGetVars(int n);
    bool GetNextVar(TCalcItem &item, bool wantnumber);

    TKvFormula *Parent() const { return fParent; }
    std::vector<TCalcItem> data;

private:
    friend class TKvFormula;
    TKvFormula *fParent;
    // Enumeration state: the argument item, and the host variable being expanded.
    int FEnumItem = 0, FEnumLast = 0;
    std::u16string FEnumName;
    int FEnumIndex = -1;
};

class TKvFormula {
public:
    using TGetVarProc = std::function<void(const std::u16string &vname, int n, std::u16string &val, bool wantnumber)>;
    using TGetVarsCountProc = std::function<void(const std::u16string &vname, int &count, bool wantnumber)>;
    using TStepProc = std::function<void(TKvFormula &)>;
    using TLoadLangProc = std::function<void()>;

    TKvFormula();
    TKvFormula(const TKvFormula &) = delete;
    TKvFormula &operator=(const TKvFormula &) = delete;

    // Options.
    bool UnQuotedString = false;
    bool TestUsedVars = false;
    bool CaseSensitive = false;
    bool Step = false;
    bool StoreLines = false;
    bool CaseSensitiveString = true;
    bool ExternGetVar = false;
    bool NoLeadingZero = false;
    bool ZeroEmptyString = false;
    bool AutoCreateVars = false;
    std::u16string VarNameLiterals = u"_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    TGetVarProc GetVarValue;
    TGetVarsCountProc GetVarsCount;
    TStepProc OnStep;
    TLoadLangProc OnLoadLang;

    // Compiling.
    bool Test(const std::u16string &instr, int num = 0, const std::vector<std::u16string> &vars = {});
    std::u16string Compile(const std::u16string &instr, int num = 0, const std::vector<std::u16string> &vars = {});
    void CompileProgram(const std::u16string &instr);
    void AddUserConstant(const std::u16string &name, const std::u16string &value, bool test);
    FTableItem *AddUserFunction(const std::u16string &name, int paramcount, TFormulaFunc fun, PDefArray defval,
                                bool ismodule, bool replace);
    FTableItem *AddUserOFunction(const std::u16string &name, int paramcount, TFormulaOFunc fun, PDefArray defval,
                                 bool ismodule, bool replace);
    FTableItem *AddModuleFunction(FTableItem *module, const std::u16string &name, int paramcount, TFormulaFunc fun,
                                  bool ismodule, bool replace);

    // Running the current (normally the main) formula; vals are its parameters, copied back after the run.
    std::u16string Compute(int num = 0, TCalcArray *vals = nullptr);
    double ComputeN(int num = 0, TCalcArray *vals = nullptr);
    int ComputeNS(double &dbl, std::u16string &str, int num = 0, TCalcArray *vals = nullptr);
    std::u16string ComputeStr(const std::u16string &instr, int num = 0, const std::vector<std::u16string> &vars = {},
                              TCalcArray *vals = nullptr);
    double ComputeStrN(const std::u16string &instr, int num = 0, const std::vector<std::u16string> &vars = {},
                       TCalcArray *vals = nullptr);
    int ComputeVal(const std::u16string &instr, double &dbl, std::u16string &str, int num = 0,
                   const std::vector<std::u16string> &vars = {}, TCalcArray *vals = nullptr);
    std::u16string RunSub(const std::u16string &name, TCalcArray *vals = nullptr);
    std::u16string RunSub(int index, TCalcArray *vals = nullptr);

    // Run-time variables of the running formula (then, from a subroutine, the global formula).
    int FindVar(const std::u16string &name) const;
    void SetVar(const std::u16string &name, const TCalcItem &value);
    TCalcItem GetVar(const std::u16string &name) const;
    TCalcItem IncVar(const std::u16string &name);
    TCalcItem DecVar(const std::u16string &name);
    void AddVar(const std::u16string &name, const TCalcItem &value);

    // Messages.
    void LoadLang(const std::string &fileName);
    void SetLocalString(const std::u16string &name, const std::u16string &value);
    std::u16string GetLocalString(const std::u16string &name, const std::u16string &def) const;
    std::vector<std::pair<std::u16string, std::u16string>> LocalStrings;

    TFormulaCalc &Calc() { return FCalc; }
    TFormulaError Error() const { return FError; }
    int ErrPos() const { return FErrPos; }
    int ErrLine() const { return FErrLine; }
    int ErrStrPos() const { return FErrStrPos; }
    void SetStop() { FStop = true; }
    const std::u16string &Compiled() const { return FGlobal.fcompiled; }
    void SetCompiled(const std::u16string &code) { FGlobal.fcompiled = code; }
    const std::u16string &FunctionName() const { return FFunctionName; }
    const std::u16string &ModuleName() const { return FModuleName; }
    int ParamCount() const { return FParamCount; }
    TArtSubFormula &Global() { return FGlobal; }
    TArtSubFormula &Subroutine() { return *FCurrent; }
    const std::vector<std::unique_ptr<TArtSubFormula>> &SubFormula() const { return FSubs; }
    std::u16string ErrorText() const;

private:
    friend class TFormulaCalc;
    // Compiling.
    std::uint16_t ScanToken(bool allowUnknown, bool raw);
    std::uint16_t NextToken(bool peek = false, bool allowUnknown = false, bool raw = false);
    std::uint16_t ClassifyIdentifier(const std::u16string &upper, bool allowUnknown);
    std::uint16_t CompileExpression();
    std::uint16_t AfterOperand(std::uint16_t tok);
    std::uint16_t CompileArguments(const FTableItem *entry, std::uint16_t code, std::uint16_t index,
                                   const TDefArray *defs, int paramcount, std::u16string prefix);
    std::uint16_t CompileMember(const FTableItem *entry, std::u16string prefix, int extra);
    std::uint16_t CompileVariable();
    std::uint16_t CompileConstruct(std::uint16_t word);
    std::uint16_t CompilePart(std::uint16_t &term);
    bool CompileBody();
    void StartInput(const std::u16string &text);
    void EmitLineMarker();
    void EmitNumber(double value);
    void EmitText(const std::u16string &text);
    void EmitInt(std::int32_t value);
    void PatchInt(size_t at, std::int32_t value);
    void PopEmitTo(std::uint16_t barrier);
    void EmitPopped();
    bool SetError(TFormulaError error);
    bool SameName(const std::u16string &a, const std::u16string &b) const;
    bool IsKnownName(const std::u16string &name) const;
    bool ReadDefault(TCalcItem &item);
    std::uint16_t ReadConstants();
    std::uint16_t ReadGlobals();
    std::uint16_t ReadSub();
    // Running.
    void RunCode(TArtSubFormula &formula, int num, TCalcArray *vals);
    void Execute(const std::u16string &code);
    void DoFunction(const FTableItem &entry, int count, int extra);
    void RunSubroutine(TArtSubFormula &sub, int count);
    TArtSubFormula *VarOwner(const std::u16string &name, int &index) const;
    [[noreturn]] void VarError(const std::u16string &name, TFormulaMessage what) const;

    TFormulaCalc FCalc{this};
    TArtSubFormula FGlobal;
    std::vector<std::unique_ptr<TArtSubFormula>> FSubs;
    TArtSubFormula *FCurrent = &FGlobal;
    std::vector<TConstItem> FConstants;
    std::vector<std::unique_ptr<FTableItem>> FUserFunctions;

    // Compile state: input (text + NUL), 0-based scan position, column, line, substitution offsets.
    std::u16string FInput;
    size_t FPos = 0;
    int FCol = 1, FLine = 1;
    int FOffset = 0, FSOffset = 0;
    int FTokStart = 0, FTokCol = 1, FTokLine = 1;
    char16_t FDecimalSeparator = u'.';
    bool FDeclMode = false;
    // The last token was a built-in word (GLOBAL and SUB share their codes with names).
    bool FTokenWord = false;
    std::uint16_t FLastTerm = 0;
    bool FLastTermWord = false;
    TFormulaError FError = ER_Ok;
    std::u16string FOut;
    std::u16string FOps;
    std::u16string FToken;
    double FNumber = 0;
    int FTokenIndex = 0;
    std::vector<bool> FUsed;
    int FErrPos = 0, FErrLine = 0, FErrStrPos = 0;
    int FDepth = 0;

    // Run state.
    bool FStop = false, FStopped = false;
    size_t FRunPos = 0;
    bool FEnded = false;
    std::u16string FFunctionName, FModuleName;
    int FParamCount = 0;
    const std::vector<std::unique_ptr<FTableItem>> *FMembers = nullptr;
};

// The 76 built-in functions, process-wide, in their fixed order.
std::vector<std::unique_ptr<FTableItem>> &FormulaBuiltins();

// Numbers as formulas show them: up to 15 significant digits, exponent form for extreme magnitudes,
// the process's decimal separator.
std::u16string FormulaFloatToText(double value);
// Decimal text with the given separator, blanks around allowed; false when it is no number.
bool FormulaTextToFloat(std::u16string_view text, char16_t separator, double &value);

} // namespace kvgrid
