// The words of the expression parser (constants, variables, functions, operators, brackets,
// string comparisons) and the collections that hold them: the sorted dictionary and the word
// sequence of one expression during compilation.
#pragma once

#include "shared/services/expr/ExprRec.h"

#include <string>
#include <string_view>
#include <vector>

enum TVarType { vtDouble, vtBoolean, vtString, vtLeftBracket, vtRightBracket, vtComma };

// The copy routine of variables and constants: Res := the value at Args[0].
void FuncCopy(PExpressionRec Rec);

class TExprWord {
public:
    TExprWord(const std::string &AName, TDoubleFunc ADoubleFunc);
    // CreateOfObject: the routine is a method bound to its object.
    TExprWord(const std::string &AName, TDoubleFuncOfObject ADoubleFunc);
    virtual ~TExprWord() = default;
    TExprWord(const TExprWord &) = delete;
    TExprWord &operator=(const TExprWord &) = delete;

    virtual bool IsOper() const { return false; }
    virtual std::string AsString() const { return {}; }
    virtual bool CanVary() const { return false; }
    virtual TVarType VarType() const { return vtDouble; }
    virtual int NFunctionArg() const { return 0; }
    virtual double *AsPointer() { return nullptr; }
    virtual int OperPrec() const { return 0; }

    bool isVariable() const { return DoubleFunc == &FuncCopy; }
    const std::string &Name() const { return FName; }

    TDoubleFunc DoubleFunc = nullptr;
    TDoubleFuncOfObject DoubleFuncOfObject;

private:
    std::string FName;
};

class TDoubleConstant : public TExprWord {
public:
    // An empty text gives the no-value 1e300; other texts are read with the decimal separator
    // (EConvertError when they are not a number).
    TDoubleConstant(const std::string &AName, const std::string &AValue, char DecimalSeparator = '.');
    // CreateAsDouble
    TDoubleConstant(const std::string &AName, double AValue);
    double *AsPointer() override { return &Value; }

    double Value;
};

class TBooleanConstant : public TDoubleConstant {
public:
    using TDoubleConstant::TDoubleConstant;
    TVarType VarType() const override { return vtBoolean; }
};

class TGeneratedVariable : public TDoubleConstant {
public:
    explicit TGeneratedVariable(const std::string &AName) : TDoubleConstant(AName, NoValue) {}
    std::string AsString() const override { return FAsString; }
    void SetAsString(const std::string &Value) { FAsString = Value; }
    bool CanVary() const override { return true; }
    TVarType VarType() const override { return FVarType; }
    void SetVarType(TVarType Value) { FVarType = Value; }

private:
    std::string FAsString;
    TVarType FVarType = vtDouble;
};

class TDoubleVariable : public TExprWord {
public:
    TDoubleVariable(const std::string &AName, double *AValue) : TExprWord(AName, &FuncCopy), FValue(AValue) {}
    bool CanVary() const override { return true; }
    double *AsPointer() override { return FValue; }

private:
    double *FValue;
};

class TStringConstant : public TExprWord {
public:
    // The name is the text; the value drops enclosing apostrophes.
    explicit TStringConstant(const std::string &AValue);
    std::string AsString() const override { return Value; }
    TVarType VarType() const override { return vtString; }

    std::string Value;
};

class TStringVariable : public TExprWord {
public:
    TStringVariable(const std::string &AName, std::string *AValue) : TExprWord(AName, &FuncCopy), FValue(AValue) {}
    std::string AsString() const override;
    bool CanVary() const override { return true; }
    TVarType VarType() const override { return vtString; }

private:
    std::string *FValue;
};

class TLeftBracket : public TExprWord {
public:
    using TExprWord::TExprWord;
    TVarType VarType() const override { return vtLeftBracket; }
};

class TRightBracket : public TExprWord {
public:
    using TExprWord::TExprWord;
    TVarType VarType() const override { return vtRightBracket; }
};

class TComma : public TExprWord {
public:
    using TExprWord::TExprWord;
    TVarType VarType() const override { return vtComma; }
};

class TFunction : public TExprWord {
public:
    // A plain function, not an operator; "Too many arguments" above 4.
    TFunction(const std::string &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg);
    // CreateOper
    TFunction(const std::string &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper, int AOperPrec);
    // CreateOperOfObject
    TFunction(const std::string &AName, TDoubleFuncOfObject ADoubleFunc, int ANFunctionArg, bool AIsOper,
              int AOperPrec);
    bool IsOper() const override { return FIsOper; }
    int NFunctionArg() const override { return FNFunctionArg; }
    int OperPrec() const override { return FOperPrec; }

private:
    bool FIsOper;
    int FOperPrec;
    int FNFunctionArg;
};

class TVaryingFunction : public TFunction {
public:
    using TFunction::TFunction;
    bool CanVary() const override { return true; }
};

class TBooleanFunction : public TFunction {
public:
    using TFunction::TFunction;
    TVarType VarType() const override { return vtBoolean; }
};

enum TOper { op_eq, op_gt, op_lt, op_ge, op_le, op_in };

class TLogicalStringOper : public TExprWord {
public:
    // AOper is "=", ">", "<", ">=", "<=" or "in"; anything else raises EParserException.
    TLogicalStringOper(const std::string &AOper, TExprWord *ALeftArg, TExprWord *ARightArg);
    bool CanVary() const override { return FLeftArg->CanVary() || FRightArg->CanVary(); }
    TVarType VarType() const override { return vtBoolean; }
    bool Evaluate() const;

private:
    TOper FOper;
    TExprWord *FLeftArg;
    TExprWord *FRightArg;
};

// True when the right text, split at every ",", holds a piece equal to the left text.
bool StringInList(std::string_view Left, std::string_view List);

// An owning list of words.
class TOCollection {
public:
    explicit TOCollection(int ACapacity = 0) { FItems.reserve(static_cast<size_t>(ACapacity)); }
    virtual ~TOCollection() { FreeAll(); }
    TOCollection(const TOCollection &) = delete;
    TOCollection &operator=(const TOCollection &) = delete;

    virtual void FreeItem(TExprWord *Item) { delete Item; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TExprWord *At(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    void Insert(int Index, TExprWord *Item) { FItems.insert(FItems.begin() + Index, Item); }
    void Append(TExprWord *Item) { FItems.push_back(Item); }
    // Removes without freeing.
    void AtDelete(int Index) { FItems.erase(FItems.begin() + Index); }
    void AtFree(int Index);
    void DoFree(TExprWord *Item);
    void FreeAll();

protected:
    std::vector<TExprWord *> FItems;
};

class TNoOwnerCollection : public TOCollection {
public:
    using TOCollection::TOCollection;
    ~TNoOwnerCollection() override { FItems.clear(); }
    void FreeItem(TExprWord *) override {}
};

class TSortedCollection : public TOCollection {
public:
    using TOCollection::TOCollection;
    virtual std::string_view KeyOf(const TExprWord *Item) const = 0;
    virtual int Compare(std::string_view Key1, std::string_view Key2) const = 0;
    // Binary search; Index is the (first) equal item or the insertion position.
    bool Search(std::string_view Key, int &Index) const;
    // False, with the item not added and not freed, when an equal key exists without Duplicates.
    bool Add(TExprWord *Item);
    void AddReplace(TExprWord *Item);
    int IndexOf(const TExprWord *Item) const;

    bool Duplicates = false;
};

// The dictionary of words, by name without case.
class TExpressList : public TSortedCollection {
public:
    using TSortedCollection::TSortedCollection;
    std::string_view KeyOf(const TExprWord *Item) const override { return Item->Name(); }
    int Compare(std::string_view Key1, std::string_view Key2) const override;
    TExprWord *Find(std::string_view Name) const;
};

// The words of one expression while it compiles; it does not own them.
class TExprCollection : public TNoOwnerCollection {
public:
    using TNoOwnerCollection::TNoOwnerCollection;
    // "Unequal brackets" unless the brackets balance.
    void Check() const;
    void EraseExtraBrackets();
    // First operator or function with arguments at or after IStart outside brackets; Count() if none.
    int NextOper(int IStart) const;
    std::vector<TExprWord *> &Items() { return FItems; }
};
