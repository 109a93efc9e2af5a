// Registration lists of user-defined functions, the scope order of a workbook, and the parameter
// helpers of function implementations.
#include "sheet/formula/workbook/UserFunctions.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

// Keeps user-defined functions in lists keyed by name without regard to case, finds them for a
// workbook, and turns the parameters they receive into plain values. A lookup asks the analysis
// list first, then the workbook's own list, then the process-wide list, which is reached under a
// mutex. EvaluateUserFunction resolves a name this way and hands the parameters on as they are; an
// implementation can then use the Param and ForEach helpers to read the cells behind them. The
// helpers that return bool report failure as false, with the reason in error.
TCustomFormulaList::TCustomFormulaList()
    : FByStoredName(0, CaseInsensitiveComparer()), FByDisplayName(0, CaseInsensitiveComparer()) {}

void TCustomFormulaList::AddContainer(TUserFunctionEntry container) {
    const TUserDefinedFunction &f = container->Function();
    // This comparison is case sensitive although the dictionaries are not. RemoveByStoredName
    // repeats it exactly, and the two must stay alike or a removal would miss the display entry.
    bool distinct = f.Name() != f.StoredName();
    // Both names are checked first so that a refused function leaves neither entry behind.
    if (FByStoredName.ContainsKey(f.StoredName()) || (distinct && FByDisplayName.ContainsKey(f.Name())))
        RaiseDuplicatedKey();
    FByStoredName.Add(f.StoredName(), container);
    if (distinct)
        FByDisplayName.Add(f.Name(), container);
}

TUserFunctionEntry TCustomFormulaList::FindByStoredName(std::u16string_view name) const {
    TUserFunctionEntry entry;
    FByStoredName.TryGetValue(std::u16string(name), entry);
    return entry;
}

TUserFunctionEntry TCustomFormulaList::FindByDisplayName(std::u16string_view name) const {
    std::u16string key(name);
    TUserFunctionEntry entry;
    if (FByDisplayName.TryGetValue(key, entry))
        return entry;
    // A function whose two names are equal is filed only under its stored name, so that list is
    // tried as well. The names are compared so that a stored name does not pass for a display name
    // when the two differ.
    if (FByStoredName.TryGetValue(key, entry) && entry->Function().Name() == entry->Function().StoredName())
        return entry;
    return nullptr;
}

void TCustomFormulaList::ClearAll() {
    FByStoredName.Clear();
    FByDisplayName.Clear();
}

bool TCustomFormulaList::RemoveByStoredName(std::u16string_view name) {
    std::u16string key(name);
    TUserFunctionEntry entry;
    if (!FByStoredName.TryGetValue(key, entry))
        return false;
    // The local entry shares ownership of the container, so f and its names stay valid while the
    // dictionary entries are removed.
    const TUserDefinedFunction &f = entry->Function();
    if (f.Name() != f.StoredName())
        FByDisplayName.Remove(f.Name());
    FByStoredName.Remove(key);
    return true;
}

// Created on the first call, so it can be used during static initialization of other code,
// whatever the order.
TCustomFormulaList &AnalysisFunctionList() {
    static TCustomFormulaList list;
    return list;
}

// The mutex is not recursive: a method that holds it must not call another method that locks,
// which is why they work on List() directly.
std::mutex &TGlobalFormulaList::Lock() {
    static std::mutex lock;
    return lock;
}

TCustomFormulaList &TGlobalFormulaList::List() {
    static TCustomFormulaList list;
    return list;
}

void TGlobalFormulaList::Add(TUserFunctionEntry container) {
    std::lock_guard guard(Lock());
    List().AddContainer(std::move(container));
}

// The result is a shared pointer, so the function stays alive for the caller even if another
// thread removes it once the lock is released.
TUserFunctionEntry TGlobalFormulaList::FindByStoredName(std::u16string_view name) {
    std::lock_guard guard(Lock());
    return List().FindByStoredName(name);
}

TUserFunctionEntry TGlobalFormulaList::FindByDisplayName(std::u16string_view name) {
    std::lock_guard guard(Lock());
    return List().FindByDisplayName(name);
}

void TGlobalFormulaList::Clear() {
    std::lock_guard guard(Lock());
    List().ClearAll();
}

bool TGlobalFormulaList::RemoveByStoredName(std::u16string_view name) {
    std::lock_guard guard(Lock());
    return List().RemoveByStoredName(name);
}

// With any other scope nothing is registered and the function is destroyed on return. A duplicate
// name is refused by AddContainer of the chosen list only; the same name may exist in both scopes,
// and then the workbook's function is found first.
void TWorkbookUserFunctions::AddUserFunction(int scope, int kind, std::unique_ptr<TUserDefinedFunction> function) {
    if (scope != ufsGlobal && scope != ufsWorkbook)
        return;
    auto container = std::make_shared<const TUserDefinedFunctionContainer>(kind, std::move(function));
    if (scope == ufsGlobal)
        TGlobalFormulaList::Add(std::move(container));
    else
        FOwn.AddContainer(std::move(container));
}

TUserFunctionEntry TWorkbookUserFunctions::FindUserFunctionByStoredName(std::u16string_view name) const {
    auto find = [this](std::u16string_view n) -> TUserFunctionEntry {
        if (auto entry = AnalysisFunctionList().FindByStoredName(n))
            return entry;
        if (auto entry = FOwn.FindByStoredName(n))
            return entry;
        return TGlobalFormulaList::FindByStoredName(n);
    };
    // The full name goes through all three lists before the prefix is considered, so a function
    // registered with the prefix wins over one without it, whichever lists they are in.
    if (auto entry = find(name))
        return entry;
    // Files may call any function with the prefix of the newer ones ("_xlfn.WEEKNUM").
    constexpr std::u16string_view Future = u"_xlfn.";
    // The length test keeps a bare prefix from turning into a search for an empty name.
    // "_xlfn.WEEKNUM" is searched again as "WEEKNUM"; the prefix is taken off once only.
    if (name.size() > Future.size() && StrStartsWithByMode(name, Future, 5))
        return find(name.substr(Future.size()));
    return nullptr;
}

TUserFunctionEntry TWorkbookUserFunctions::FindUserFunctionByDisplayName(std::u16string_view name) const {
    if (auto entry = AnalysisFunctionList().FindByDisplayName(name))
        return entry;
    if (auto entry = FOwn.FindByDisplayName(name))
        return entry;
    return TGlobalFormulaList::FindByDisplayName(name);
}

TFormulaValue TWorkbookUserFunctions::EvaluateUserFunction(std::u16string_view storedName,
                                                           const TUdfEventArgs &arguments,
                                                           const std::vector<TFormulaValue> &parameters) const {
    TUserFunctionEntry entry = FindUserFunctionByStoredName(storedName);
    if (!entry)
        entry = FindUserFunctionByDisplayName(storedName); // a name token holds the name as typed
    if (!entry)
        return TFormulaValue::FromError(ErrName);
    // No lock is held here, so the function may itself look up or register functions; entry keeps
    // it alive during the call.
    return entry->Function().Compute(arguments, parameters);
}

void TWorkbookUserFunctions::ClearUserFunctions(int scope) {
    if (scope == ufsGlobal)
        TGlobalFormulaList::Clear();
    else if (scope == ufsWorkbook)
        FOwn.ClearAll();
}

bool TWorkbookUserFunctions::RemoveUserFunction(int scope, std::u16string_view storedName) {
    if (scope == ufsGlobal)
        return TGlobalFormulaList::RemoveByStoredName(storedName);
    if (scope == ufsWorkbook)
        return FOwn.RemoveByStoredName(storedName);
    return false;
}

// Searches by stored name alone, through all lists and with the prefix rule. When nothing is
// found, kind is set to 0.
bool TWorkbookUserFunctions::IsUserFunction(std::u16string_view storedName, int &kind) const {
    TUserFunctionEntry entry = FindUserFunctionByStoredName(storedName);
    kind = entry ? entry->Kind() : 0;
    return entry != nullptr;
}

// Looks in the named scope only, under either name; the analysis list is not asked and the
// "_xlfn." prefix is not taken off.
bool TWorkbookUserFunctions::IsUserFunctionDefined(int scope, std::u16string_view name) const {
    if (scope == ufsGlobal)
        return TGlobalFormulaList::FindByStoredName(name) || TGlobalFormulaList::FindByDisplayName(name);
    if (scope == ufsWorkbook)
        return FOwn.FindByStoredName(name) || FOwn.FindByDisplayName(name);
    return false;
}

namespace {

bool IsReference(const TFormulaValue &v) {
    return v.IsCellAddress() || v.IsCellRange() || v.IsRange3D();
}

// The one area of a reference; false for a reference of several areas.
bool ReferenceArea(const TFormulaValue &v, TXls3DRange &range) {
    if (v.IsRange3D()) {
        range = v.AsRange3D();
        return true;
    }
    std::vector<TAddress> a = v.IsCellAddress() ? v.AsAddresses() : v.AsRangeAddresses();
    if (v.IsCellAddress() && a.size() == 1) {
        range = TXls3DRange::Create(a[0].Sheet, a[0].Sheet, a[0].Row, a[0].Col, a[0].Row, a[0].Col);
        return true;
    }
    if (v.IsCellRange() && a.size() == 2) {
        // The two addresses may be any opposite corners, so they are put in order: corners at row
        // 5, column 2 and row 2, column 1 give rows 2 to 5 and columns 1 to 2.
        range = TXls3DRange::Create(std::min(a[0].Sheet, a[1].Sheet), std::max(a[0].Sheet, a[1].Sheet),
                                    std::min(a[0].Row, a[1].Row), std::min(a[0].Col, a[1].Col),
                                    std::max(a[0].Row, a[1].Row), std::max(a[0].Col, a[1].Col));
        return true;
    }
    return false;
}

// The areas of a reference in the order they are written: a union gives those of each operand.
std::vector<TXls3DRange> ReferenceAreas(const TFormulaValue &v) {
    TXls3DRange one;
    if (ReferenceArea(v, one))
        return {one};
    std::vector<TXls3DRange> areas;
    if (!v.IsCellRange())
        return areas;
    std::vector<TAddress> a = v.AsRangeAddresses();
    // Addresses come in pairs, one pair of corners per area: four addresses make two areas. Areas
    // that overlap are kept as they are, so a shared cell is listed in both.
    for (std::size_t i = 0; i + 1 < a.size(); i += 2)
        areas.push_back(TXls3DRange::Create(std::min(a[i].Sheet, a[i + 1].Sheet), std::max(a[i].Sheet, a[i + 1].Sheet),
                                            std::min(a[i].Row, a[i + 1].Row), std::min(a[i].Col, a[i + 1].Col),
                                            std::max(a[i].Row, a[i + 1].Row), std::max(a[i].Col, a[i + 1].Col)));
    return areas;
}

// The workbook's current calculation state, or a fresh one for the time of the call.
class TCalcStateScope {
public:
    // State() may point into FOwn, so it must not be used after the scope object is gone.
    explicit TCalcStateScope(TExcelFile &workbook) : FState(workbook.TopCalcState()) {
        if (!FState) {
            FOwn = std::make_unique<TCalcState>();
            FState = FOwn.get();
        }
    }
    TCalcState *State() const { return FState; }

private:
    TCalcState *FState;
    std::unique_ptr<TCalcState> FOwn;
};

// An array of one element counts as that element, while a larger array is not an error here even
// if it holds some. The code is written only when the result is true.
bool IsErrorValue(const TFormulaValue &v, int &code) {
    if (v.IsArray() && v.DimLength(0) == 1 && v.DimLength(1) == 1) {
        TSingleFormulaValue only = v.GetElement(0, 0);
        if (only.IsError()) {
            code = only.AsErrorCode();
            return true;
        }
        return false;
    }
    if (v.IsError()) {
        code = static_cast<int>(v.Number);
        return true;
    }
    return false;
}

} // namespace

// A negative requiredCount turns the count test off. The first error in parameter order is
// reported, and references are not read, so an error inside a referenced cell passes this check.
bool CheckParameters(const std::vector<TFormulaValue> &parameters, int requiredCount, int &error) {
    if (requiredCount >= 0 && requiredCount != static_cast<int>(parameters.size())) {
        error = ErrValue;
        return false;
    }
    for (const TFormulaValue &p : parameters)
        if (IsErrorValue(p, error))
            return false;
    error = ErrNA;
    return true;
}

// Anything but a reference, arrays included, comes back unchanged. A reference must be one area of
// one cell; otherwise the result is the ErrValue error, which callers detect with IsErrorValue.
TFormulaValue ParamToValue(TExcelFile &workbook, const TFormulaValue &parameter) {
    if (!IsReference(parameter))
        return parameter;
    TXls3DRange range;
    if (!ReferenceArea(parameter, range) || !range.IsOneCell())
        return TFormulaValue::FromError(ErrValue);
    TCalcStateScope calc(workbook);
    TCellValue cell = workbook.ReadCellValueForCalc(range.Sheet1, range.Top, range.Left, 0, calc.State(), -1);
    TFormulaValue value;
    CellValueToFormulaValue(cell, value);
    return value;
}

bool ParamToNumber(TExcelFile &workbook, const TFormulaValue &parameter, double &number, int &error) {
    TFormulaValue value = ParamToValue(workbook, parameter);
    if (IsErrorValue(value, error)) {
        number = 0;
        return false;
    }
    error = ErrValue;
    return ValueToDouble(value, number, workbook.Dates1904());
}

bool ParamToDate(TExcelFile &workbook, const TFormulaValue &parameter, bool floorIt, int &error, double &dateTime) {
    error = ErrNA;
    dateTime = 0;
    double number = 0;
    if (!ParamToNumber(workbook, parameter, number, error))
        return false;
    // Rounding down comes before the sign test, so with floorIt set 1.75 becomes 1, and -0.25
    // becomes -1 and is refused.
    if (floorIt)
        number = FloorDouble(number);
    double converted = 0;
    if (number >= 0 && TrySerialToDateTime(workbook.Dates1904(), converted, number)) {
        dateTime = converted;
        return true;
    }
    error = ErrValue;
    return false;
}

bool ParamToText(TExcelFile &workbook, const TFormulaValue &parameter, std::u16string &text, int &error) {
    TFormulaValue value = ParamToValue(workbook, parameter);
    if (IsErrorValue(value, error)) {
        text.clear();
        return false;
    }
    text = value.ToString();
    error = ErrNA;
    return true;
}

// Gives the area without reading its cells. A union of several areas is refused, and the range is
// cleared then so that no earlier contents remain.
bool ParamToRange(const TFormulaValue &parameter, TXls3DRange &range, int &error) {
    if (IsReference(parameter) && ReferenceArea(parameter, range)) {
        error = ErrNA;
        return true;
    }
    range.Clear();
    error = ErrValue;
    return false;
}

bool ParamToArray(TExcelFile &, const TFormulaValue &parameter, TFormulaValueArray2 &array, int &error) {
    if (parameter.IsArray()) {
        array = parameter.AsArray();
        error = ErrNA;
        return true;
    }
    // The caller gets a one by one array even on failure, so the output does not keep its former
    // contents.
    array = NewValueArray(1, 1);
    error = ErrValue;
    return false;
}

bool ForEachNumber(TUserDefinedFunction &function, TExcelFile &workbook, const std::vector<TFormulaValue> &parameters,
                   int &error, const TNumberCallback &callback, int count, int firstIndex) {
    // The count is an end position, not a number of parameters to take: with count 3 and
    // firstIndex 1, the parameters at 1 and 2 are visited. A negative count means up to the last
    // one.
    int last = count < 0 ? static_cast<int>(parameters.size()) : std::min<int>(count, parameters.size());
    bool date1904 = workbook.Dates1904();
    for (int i = std::max(firstIndex, 0); i < last; ++i) {
        const TFormulaValue &p = parameters[i];
        if (IsReference(p)) {
            const std::vector<TXls3DRange> areas = ReferenceAreas(p);
            if (areas.empty()) {
                error = ErrValue;
                return false;
            }
            // Cells in overlapping areas reach the callback once for each area that holds them.
            for (const TXls3DRange &range : areas)
                if (!ForEachNumberInRange(function, workbook, range, error, callback))
                    return false;
        } else if (p.IsArray()) {
            TFormulaValueArray2 a = p.AsArray();
            for (const TSingleFormulaValueArray &row : *a)
                for (const TSingleFormulaValue &element : row) {
                    if (element.IsError()) {
                        error = element.AsErrorCode();
                        return false;
                    }
                    double x = 0;
                    if (!ValueToDouble(TFormulaValue::FromSingle(element), x, date1904)) {
                        error = ErrValue;
                        return false;
                    }
                    // A callback that returns false ends the whole walk, and error is left as the
                    // callback set it. Numbers passed on before a failure are not taken back, so
                    // the caller must discard partial totals.
                    if (!callback(error, x))
                        return false;
                }
        } else {
            double x = 0;
            if (!ParamToNumber(workbook, p, x, error) || !callback(error, x))
                return false;
        }
    }
    error = ErrNA;
    return true;
}

bool ForEachNumberInRange(TUserDefinedFunction &, TExcelFile &workbook, const TXls3DRange &range, int &error,
                          const TNumberCallback &callback) {
    TCalcStateScope calc(workbook);
    for (int sheet = range.Sheet1; sheet <= range.Sheet2; ++sheet) {
        // Rows beyond the sheet's row count are skipped, which keeps whole-column references
        // short: with Bottom 1000 and 20 rows, reading stops at row 20. Skipped cells do not reach
        // the callback, not even as zero, and columns are not cut this way.
        int lastRow = std::min(range.Bottom, workbook.RowCountOnSheet(sheet));
        for (int row = range.Top; row <= lastRow; ++row)
            for (int col = range.Left; col <= range.Right; ++col) {
                int code = 255, kind = 0;
                double x = workbook.ReadCellNumberForCalc(sheet, row, col, 0, calc.State(), -1, code, kind);
                if (kind == 5) {
                    error = code;
                    return false;
                }
                // Kind 0 is passed on as zero, so such cells still count in an average. Kind 1
                // passes x unchanged, and the kinds left over end the walk with ErrValue.
                if (kind == 0)
                    x = 0;
                else if (kind != 1) {
                    error = ErrValue;
                    return false;
                }
                if (!callback(error, x))
                    return false;
            }
    }
    error = ErrNA;
    return true;
}

} // namespace sheet
