// User-defined worksheet functions: the function base class that computes a result from its
// parameter values, the registration entry, the list keyed by stored and by display name, the call
// context, the parameter helpers that implementations use, and the three registration scopes (the
// analysis functions, the functions of all workbooks, those of one workbook). Names match without
// regard to case.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TExcelFile;

// Where a function is registered: 0 for every workbook, 1 for one workbook.
enum TUserFunctionScope : int { ufsGlobal = 0, ufsWorkbook = 1 };

// The calling cell: 1-based sheet, row and column.
class TUdfEventArgs : public TZoduVerObject {
public:
    TUdfEventArgs(TExcelFile *workbook, int sheet, int row, int col)
        : Workbook(workbook), Sheet(sheet), Row(row), Col(col) {}
    std::u16string ClassName() const override { return u"TUdfEventArgs"; }
    TExcelFile *Workbook; // not owned
    int Sheet;
    int Row;
    int Col;
};

class TUserDefinedFunction : public TZoduVerObject {
public:
    explicit TUserDefinedFunction(std::u16string name) : FName(name), FStoredName(std::move(name)) {}
    TUserDefinedFunction(std::u16string name, std::u16string storedName)
        : FName(std::move(name)), FStoredName(std::move(storedName)) {}
    std::u16string ClassName() const override { return u"TUserDefinedFunction"; }

    // As written in formula text, and as stored in files ("_xlfn." names differ).
    const std::u16string &Name() const { return FName; }
    const std::u16string &StoredName() const { return FStoredName; }

    // A reference parameter arrives as a reference; errors are results, not exceptions.
    virtual TFormulaValue Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &parameters) = 0;

private:
    std::u16string FName;
    std::u16string FStoredName;
};

class TUserDefinedFunctionContainer : public TZoduVerObject {
public:
    TUserDefinedFunctionContainer(int kind, std::unique_ptr<TUserDefinedFunction> function)
        : FKind(kind), FFunction(std::move(function)) {}
    std::u16string ClassName() const override { return u"TUserDefinedFunctionContainer"; }
    int Kind() const { return FKind; }
    TUserDefinedFunction &Function() const { return *FFunction; }

private:
    int FKind;
    std::unique_ptr<TUserDefinedFunction> FFunction;
};

// Held by the lists and by whoever found it, so that a function removed from the shared list
// while another thread computes with it lives until that call ends.
using TUserFunctionEntry = std::shared_ptr<const TUserDefinedFunctionContainer>;

class TCustomFormulaList : public TZoduVerObject {
public:
    TCustomFormulaList();
    std::u16string ClassName() const override { return u"TCustomFormulaList"; }

    // "Duplicated key in uDictionary" when a name is taken; the list keeps the first function.
    void AddContainer(TUserFunctionEntry container);
    TUserFunctionEntry FindByStoredName(std::u16string_view name) const;
    // A stored name counts as a display name only for functions whose two names are the same.
    TUserFunctionEntry FindByDisplayName(std::u16string_view name) const;
    void ClearAll();
    bool RemoveByStoredName(std::u16string_view name);
    int Count() const { return FByStoredName.Count(); }

private:
    TFDictionary<std::u16string, TUserFunctionEntry> FByStoredName;
    TFDictionary<std::u16string, TUserFunctionEntry> FByDisplayName; // only names that differ
};

// The analysis functions: filled once at start-up by the function library, read without a lock
// afterwards.
TCustomFormulaList &AnalysisFunctionList();

// The functions of every workbook, guarded by one process-wide lock.
class TGlobalFormulaList {
public:
    static void Add(TUserFunctionEntry container);
    static TUserFunctionEntry FindByStoredName(std::u16string_view name);
    static TUserFunctionEntry FindByDisplayName(std::u16string_view name);
    static void Clear();
    static bool RemoveByStoredName(std::u16string_view name);

private:
    static std::mutex &Lock();
    static TCustomFormulaList &List();
};

// The scopes as one workbook sees them: the analysis list first, then its own, then the global one.
class TWorkbookUserFunctions {
public:
    // Scopes other than 0 and 1 do nothing.
    void AddUserFunction(int scope, int kind, std::unique_ptr<TUserDefinedFunction> function);
    TUserFunctionEntry FindUserFunctionByStoredName(std::u16string_view name) const;
    TUserFunctionEntry FindUserFunctionByDisplayName(std::u16string_view name) const;
    // #NAME? when nothing has that stored name.
    TFormulaValue EvaluateUserFunction(std::u16string_view storedName, const TUdfEventArgs &arguments,
                                       const std::vector<TFormulaValue> &parameters) const;
    void ClearUserFunctions(int scope);
    bool RemoveUserFunction(int scope, std::u16string_view storedName);
    bool IsUserFunction(std::u16string_view storedName, int &kind) const;
    // Whether that one scope (0 or 1) holds a function of this stored or display name; the
    // analysis list and the other scope are not asked.
    bool IsUserFunctionDefined(int scope, std::u16string_view name) const;

private:
    TCustomFormulaList FOwn;
};

// Parameter helpers for Compute. Each reports a spreadsheet error code (15 #VALUE!, 29 #NAME?,
// 42 #N/A); a success leaves #N/A, meaning no error was found.
bool CheckParameters(const std::vector<TFormulaValue> &parameters, int requiredCount, int &error);
TFormulaValue ParamToValue(TExcelFile &workbook, const TFormulaValue &parameter);
bool ParamToNumber(TExcelFile &workbook, const TFormulaValue &parameter, double &number, int &error);
bool ParamToDate(TExcelFile &workbook, const TFormulaValue &parameter, bool floorIt, int &error, double &dateTime);
bool ParamToText(TExcelFile &workbook, const TFormulaValue &parameter, std::u16string &text, int &error);
bool ParamToRange(const TFormulaValue &parameter, TXls3DRange &range, int &error);
bool ParamToArray(TExcelFile &workbook, const TFormulaValue &parameter, TFormulaValueArray2 &array, int &error);

// Receives each number; false (with an error code) stops the walk.
using TNumberCallback = std::function<bool(int &error, double number)>;
// count < 0: every parameter from firstIndex on.
bool ForEachNumber(TUserDefinedFunction &function, TExcelFile &workbook, const std::vector<TFormulaValue> &parameters,
                   int &error, const TNumberCallback &callback, int count, int firstIndex);
bool ForEachNumberInRange(TUserDefinedFunction &function, TExcelFile &workbook, const TXls3DRange &range, int &error,
                          const TNumberCallback &callback);

} // namespace sheet
