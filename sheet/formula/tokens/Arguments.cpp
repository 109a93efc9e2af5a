// Argument fetching, coercion, lifting, range arguments and lookup comparison.
#include "sheet/formula/tokens/Arguments.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

bool IsEmptyText(const TFormulaValue &v) {
    return v.IsString() && v.AsString().empty();
}

// Fetch protocol common to every fetcher: errors and arrays first, missing keeps the default.
template <class Coerce>
void FetchWith(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
               TFormulaValueArray2 &outArray, std::uint8_t calcFlag, Coerce coerce) {
    // Both outputs are cleared first because callers read the outcome from them: a filled
    // errResult means failure, a non-null outArray means the argument must be lifted element by
    // element, and neither means the caller's own variable holds the scalar.
    errResult = TFormulaValue();
    outArray = nullptr;
    TFormulaValue v;
    list.EvalPrevious(info, calcState, v, calcFlag);
    if (v.IsError()) {
        errResult = v;
        return;
    }
    if (v.IsArray()) {
        outArray = v.AsArray();
        return;
    }
    // Returning here leaves the caller's variable untouched, so it must hold the default before
    // the fetch. A failed coercion is different: ValueToCount, ValueToInt and ValueToInt64InRange
    // zero it first, so the default is lost along with the error.
    if (v.IsMissingArg())
        return;
    int code = coerce(v);
    if (code != NoError)
        errResult = TFormulaValue::FromError(code);
}

// Without a workbook info, dates are counted in the 1900 system.
bool Date1904Of(TWorkbookInfo *info) {
    return info && info->Date1904;
}

} // namespace

// The value takes a detour through a cell value, so text arguments read the same as the text
// CellValueToText gives for a cell with that content.
std::u16string ValueToText(const TFormulaValue &value) {
    TCellValue cell;
    FormulaValueToCellValue(value, cell);
    return CellValueToText(cell);
}

// On a false return, out is not written, which leaves a caller's default in place. Text counts
// only when it matches the TRUE or FALSE symbol text, so "1" or "yes" is refused, although the
// number 1 is accepted. NaN counts as true.
bool ValueToBoolean(const TFormulaValue &value, bool &out) {
    switch (value.ValueKind()) {
    case fvNumber: {
        double x = value.ToSingle().Number;
        out = std::isnan(x) || x != 0;
        return true;
    }
    case fvBoolean:
        out = value.ToSingle().Number != 0;
        return true;
    case fvMissingArg:
        out = false;
        return true;
    case fvStringValue: {
        std::u16string text = value.AsString();
        if (StrEqualsByMode(text, GetFormulaSymbolText(ftkTrue), 3)) {
            out = true;
            return true;
        }
        if (StrEqualsByMode(text, GetFormulaSymbolText(ftkFalse), 3)) {
            out = false;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Booleans are settled here as exactly 1 or 0, before ValueToDouble could send them to the looser
// conversion.
bool ValueToDoubleOrBool(const TFormulaValue &value, double &out, bool date1904) {
    if (value.IsBoolean()) {
        out = value.ToSingle().Number != 0 ? 1 : 0;
        return true;
    }
    return ValueToDouble(value, out, date1904);
}

bool ValueToDouble(const TFormulaValue &value, double &out, bool date1904) {
    if (value.IsError())
        return false;
    if (value.IsNumber()) {
        out = value.ToSingle().Number;
        return true;
    }
    return ValueToDoubleLoose(value, out, date1904);
}

// Text is tried as a number first and as a date only if that fails, so text readable both ways
// stays a number. Empty text fails instead of counting as 0. A date becomes a serial in the
// workbook's date system, so the same text gives different numbers with and without date1904.
bool ValueToDoubleLoose(const TFormulaValue &value, double &out, bool date1904) {
    try {
        if (value.IsError())
            return false;
        if (value.IsString()) {
            std::u16string text = value.AsString();
            if (text.empty())
                return false;
            if (TryParseNumber(text, true, out))
                return true;
            double dateTime = 0;
            return TryParseDateText(text, dateTime) && TryDateTimeToSerial(date1904, out, dateTime);
        }
        return value.TryGetNumber(out, false);
    } catch (const std::exception &) {
        // A conversion that throws is reported like any other unusable value, so the exception
        // does not end the calculation.
        return false;
    }
}

namespace {

// The shared start of the integer coercions: a number, or the failure code set.
bool NumberForInteger(const TFormulaValue &value, double &x, int &outErr) {
    // The failure code is set up front so that each early return below carries #VALUE!, and it is
    // cleared only once a number has been read. Unlike ValueToDoubleLoose, this path does not try
    // text as a date.
    outErr = ErrValue;
    if (IsEmptyText(value))
        return false;
    try {
        if (value.IsString()) {
            if (!TryParseNumber(value.AsString(), true, x))
                return false;
        } else if (!value.TryGetNumber(x, false))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    outErr = NoError;
    return true;
}

} // namespace

// Accepts 0 up to 2147483647 and drops the fraction: 3.9 gives 3. The sign is tested before
// truncation, so -0.5 is refused with #VALUE! and does not become 0. Numbers that are too large,
// and NaN, give #NUM!.
bool ValueToCount(const TFormulaValue &value, int &out, int &outErr) {
    out = 0;
    double x = 0;
    if (!NumberForInteger(value, x, outErr))
        return false;
    // The range has to be tested on the double, because converting a double that does not fit into
    // an int is undefined behaviour in C++. 2147483647.5 still passes, since truncation brings it
    // back into range.
    if (std::isnan(x) || x >= 2147483648.0) {
        outErr = ErrNum;
        return false;
    }
    if (x < 0) {
        outErr = ErrValue;
        return false;
    }
    out = static_cast<int>(std::trunc(x));
    return true;
}

// Rounds down where ValueToCount cuts toward zero: -2.5 becomes -3 and 2.9 becomes 2. The lower
// bound itself is allowed, and rounding down cannot leave the range because the bound is a whole
// number.
bool ValueToInt(const TFormulaValue &value, int &out, int &outErr) {
    out = 0;
    double x = 0;
    if (!NumberForInteger(value, x, outErr))
        return false;
    if (std::isnan(x) || x >= 2147483648.0 || x < -2147483648.0) {
        outErr = ErrNum;
        return false;
    }
    out = static_cast<int>(std::floor(x));
    return true;
}

// The upper bound comes before the lower one in the parameter list. The bounds are applied before
// the fraction is dropped, so with max 10 a value of 10.5 gives #NUM! even when fractions are
// allowed. Within the bounds, 2.7 gives 2 with allowFraction and #NUM! without it.
bool ValueToInt64InRange(const TFormulaValue &value, bool allowFraction, std::int64_t &out, int &outErr,
                         std::int64_t max, std::int64_t min) {
    out = 0;
    double x = 0;
    if (!NumberForInteger(value, x, outErr))
        return false;
    if (std::isnan(x) || x > static_cast<double>(max) || x < static_cast<double>(min)) {
        outErr = ErrNum;
        return false;
    }
    double t = std::trunc(x);
    if (!allowFraction && t != x) {
        outErr = ErrNum;
        return false;
    }
    out = static_cast<std::int64_t>(t);
    return min <= out && out <= max;
}

// Only a 1x1 array collapses to its element. A larger, empty or null array passes through
// unchanged, so a caller must still be ready for an array in result.
void UnboxSingleArray(const TFormulaValue &value, TFormulaValue &result) {
    if (value.IsArray() && value.DimLength(0) == 1 && value.DimLength(1) == 1 && value.AsArray() &&
        !value.AsArray()->empty() && !(*value.AsArray())[0].empty()) {
        result = TFormulaValue::FromSingle((*value.AsArray())[0][0]);
        return;
    }
    result = value;
}

// Takes the top-left element of an array of any size: {7,8;9,10} gives 7. An array with no element
// to take stays an array in result.
void UnboxFirst(const TFormulaValue &value, TFormulaValue &result) {
    TFormulaValueArray2 a = value.IsArray() ? value.AsArray() : nullptr;
    if (a && !a->empty() && !(*a)[0].empty()) {
        result = TFormulaValue::FromSingle((*a)[0][0]);
        return;
    }
    result = value;
}

void FetchIndex(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                TFormulaValueArray2 &outArray, int &outInt, std::uint8_t calcFlag) {
    // outInt is both the default going in and the result coming out. Because the conversion is
    // ValueToCount, a negative argument gives #VALUE! and one of 2^31 or more gives #NUM!.
    FetchWith(list, info, calcState, errResult, outArray, calcFlag, [&](const TFormulaValue &v) {
        int code = NoError;
        return ValueToCount(v, outInt, code) ? NoError : code;
    });
}

void FetchInt(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
              TFormulaValueArray2 &outArray, int &outInt, std::uint8_t calcFlag) {
    FetchWith(list, info, calcState, errResult, outArray, calcFlag, [&](const TFormulaValue &v) {
        int code = NoError;
        return ValueToInt(v, outInt, code) ? NoError : code;
    });
}

void FetchInt64InRange(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                       TFormulaValueArray2 &outArray, std::int64_t &outInt64, std::int64_t max, std::int64_t min,
                       bool allowFraction, std::uint8_t calcFlag) {
    FetchWith(list, info, calcState, errResult, outArray, calcFlag, [&](const TFormulaValue &v) {
        int code = NoError;
        return ValueToInt64InRange(v, allowFraction, outInt64, code, max, min) ? NoError : code;
    });
}

void FetchBoolean(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                  TFormulaValueArray2 &outArray, bool &outBool, std::uint8_t calcFlag) {
    FetchWith(list, info, calcState, errResult, outArray, calcFlag,
              [&](const TFormulaValue &v) { return ValueToBoolean(v, outBool) ? NoError : ErrValue; });
}

void FetchDouble(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                 TFormulaValueArray2 &outArray, double &outDouble, std::uint8_t calcFlag) {
    FetchWith(list, info, calcState, errResult, outArray, calcFlag, [&](const TFormulaValue &v) {
        return ValueToDouble(v, outDouble, Date1904Of(info)) ? NoError : ErrValue;
    });
}

void FetchString(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                 TFormulaValueArray2 &outArray, std::u16string &outText, std::uint8_t calcFlag) {
    // Turning a scalar into text reports no failure of its own, so errResult can be set here only
    // by an argument that evaluated to an error.
    FetchWith(list, info, calcState, errResult, outArray, calcFlag, [&](const TFormulaValue &v) {
        outText = ValueToText(v);
        return NoError;
    });
}

void FetchValue(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                TFormulaValueArray2 &outArray, TFormulaValue &outValue, std::uint8_t calcFlag) {
    FetchWith(list, info, calcState, errResult, outArray, calcFlag, [&](const TFormulaValue &v) {
        outValue = v;
        return NoError;
    });
}

int RowsOf(const TFormulaValueArray2 &a) {
    return a ? static_cast<int>(a->size()) : 0;
}

// The width is taken from the first row alone, so arrays are expected to be rectangular. A null
// array or one without rows has width 0.
int ColsOf(const TFormulaValueArray2 &a) {
    return a && !a->empty() ? static_cast<int>((*a)[0].size()) : 0;
}

// A single row repeats downwards, a single column repeats sideways, and a single cell fills the
// whole result. A 1x3 array read at (4, 2) gives its element (0, 2), while a 2x3 array read at (2,
// 0) gives #N/A, because two rows do not repeat. A null array or one without rows gives a default
// element, not an error.
TSingleFormulaValue BroadcastElement(const TFormulaValueArray2 &value, int i, int j) {
    if (!value || value->empty())
        return TSingleFormulaValue();
    int rows = RowsOf(value), cols = ColsOf(value);
    if (rows == 1)
        i = 0;
    if (cols == 1)
        j = 0;
    if (i < 0 || i >= rows || j < 0 || j >= cols)
        return TSingleFormulaValue::FromError(ErrNA);
    return (*value)[i][j];
}

// rows and cols accumulate over several calls, so starting from 1x1 and passing each argument in
// turn yields the result shape. A 1x3 row and a 2x1 column together give 2x3. The lower limit of 1
// keeps the result from having no cells.
void GrowToShape(const TFormulaValueArray2 &value, int &rows, int &cols) {
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    if (value) {
        rows = std::max(rows, RowsOf(value));
        cols = std::max(cols, ColsOf(value));
    }
}

// Wraps a scalar as a 1x1 array so that BroadcastElement can repeat it over the whole result. An
// array that is already present is left alone, and a value that claims to be an array although
// none was passed becomes a default element, since it has no single value to store.
void EnsureArray(TFormulaValueArray2 &array, const TFormulaValue &value) {
    if (!array) {
        array = NewValueArray(1, 1);
        (*array)[0][0] = value.IsArray() ? TSingleFormulaValue() : value.ToSingle();
    }
}

// The three fallback values are passed in reverse order, C before B before A, while the arrays run
// a, b, c. Null arrays are replaced in place, so afterwards all three can be read with
// BroadcastElement over the shape of outResult.
void PrepareLifting3(TFormulaValueArray2 &a, TFormulaValueArray2 &b, TFormulaValueArray2 &c,
                     TFormulaValueArray2 &outResult, const TFormulaValue &valueC, const TFormulaValue &valueB,
                     const TFormulaValue &valueA) {
    EnsureArray(a, valueA);
    EnsureArray(b, valueB);
    EnsureArray(c, valueC);
    int rows = 1, cols = 1;
    GrowToShape(a, rows, cols);
    GrowToShape(b, rows, cols);
    GrowToShape(c, rows, cols);
    outResult = NewValueArray(rows, cols);
}

bool SameShape(const TFormulaValueArray2 &a, const TFormulaValueArray2 &b) {
    return RowsOf(a) == RowsOf(b) && ColsOf(a) == ColsOf(b);
}

bool IsSingleCell(const TFormulaValueArray2 &a) {
    return RowsOf(a) == 1 && ColsOf(a) == 1;
}

// Stricter than BroadcastElement: only a single cell may stretch. A 1x3 and a 2x3 array are not
// compatible here, although the row could be repeated.
bool ShapesCompatible(const TFormulaValueArray2 &a, const TFormulaValueArray2 &b) {
    return SameShape(a, b) || IsSingleCell(a) || IsSingleCell(b);
}

// The answer depends only on the kind of the value, and out is not checked for null.
bool ArrayOf(const TFormulaValue &value, TFormulaValueArray2 &out) {
    if (!value.IsArray())
        return false;
    out = value.AsArray();
    return true;
}

// For functions with one argument to lift: the result gets the argument's shape, so the same (i,
// j) addresses both arrays. On false, neither output is touched and the caller goes on with the
// scalar.
bool PrepareLifting1(const TFormulaValue &value, TFormulaValueArray2 &outResult, TFormulaValueArray2 &outArg) {
    if (!value.IsArray())
        return false;
    outArg = value.AsArray();
    outResult = NewValueArray(RowsOf(outArg), ColsOf(outArg));
    return true;
}

namespace {

// Reads the element and stores its error (or the failure code) at (i, j) of the result.
template <class Coerce>
bool ElementWith(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j, Coerce coerce) {
    // The element is read through broadcasting, so a position outside the argument's shape arrives
    // as #N/A and is stored like any other error. A false return means the result cell is already
    // final, and the caller should go on to the next cell without calculating.
    TSingleFormulaValue e = BroadcastElement(argArray, i, j);
    if (e.IsError()) {
        (*resultArray)[i][j] = e;
        return false;
    }
    int code = coerce(TFormulaValue::FromSingle(e));
    if (code == NoError)
        return true;
    (*resultArray)[i][j] = TSingleFormulaValue::FromError(code);
    return false;
}

} // namespace

bool ElementAsIndex(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j, int &out) {
    return ElementWith(resultArray, argArray, i, j, [&](const TFormulaValue &v) {
        int code = NoError;
        return ValueToCount(v, out, code) ? NoError : code;
    });
}

bool ElementAsInt64(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j,
                    bool allowFraction, std::int64_t max, std::int64_t min, std::int64_t &out) {
    return ElementWith(resultArray, argArray, i, j, [&](const TFormulaValue &v) {
        int code = NoError;
        return ValueToInt64InRange(v, allowFraction, out, code, max, min) ? NoError : code;
    });
}

bool ElementAsBoolean(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j, bool &out) {
    return ElementWith(resultArray, argArray, i, j,
                       [&](const TFormulaValue &v) { return ValueToBoolean(v, out) ? NoError : ErrValue; });
}

bool ElementAsDoubleOrBool(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j,
                           bool date1904, double &out) {
    return ElementWith(resultArray, argArray, i, j, [&](const TFormulaValue &v) {
        return ValueToDoubleOrBool(v, out, date1904) ? NoError : ErrValue;
    });
}

bool ElementAsString(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, int j,
                     std::u16string &out) {
    return ElementWith(resultArray, argArray, i, j, [&](const TFormulaValue &v) {
        out = ValueToText(v);
        return NoError;
    });
}

bool ElementAsKind(TFormulaValueArray2 &resultArray, const TFormulaValueArray2 &argArray, int i, bool date1904,
                   TArgType kind, TFormulaValue &outValue, const TFormulaValue &defaultValue, int j) {
    TSingleFormulaValue e = BroadcastElement(argArray, i, j);
    // Missing elements have to be caught before ElementWith, which would convert them:
    // ValueToBoolean, for one, turns a missing argument into FALSE. The default is handed over as
    // it is, without conversion to kind.
    if (e.IsMissingArg()) {
        outValue = defaultValue;
        return true;
    }
    return ElementWith(resultArray, argArray, i, j, [&](const TFormulaValue &v) {
        int code = NoError;
        switch (kind) {
        case TArgType::Int: {
            int n = 0;
            if (!ValueToInt(v, n, code))
                return code;
            // Whole numbers travel on as ordinary number values, so after this step the
            // calculating code sees the same value kind for Int, UInt and Double arguments.
            outValue = TFormulaValue::FromNumber(n);
            return NoError;
        }
        case TArgType::UInt: {
            int n = 0;
            if (!ValueToCount(v, n, code))
                return code;
            outValue = TFormulaValue::FromNumber(n);
            return NoError;
        }
        case TArgType::Double: {
            double x = 0;
            if (!ValueToDoubleOrBool(v, x, date1904))
                return static_cast<int>(ErrValue);
            outValue = TFormulaValue::FromNumber(x);
            return NoError;
        }
        case TArgType::String:
            outValue = TFormulaValue::FromString(ValueToText(v));
            return NoError;
        case TArgType::Boolean: {
            bool b = false;
            if (!ValueToBoolean(v, b))
                return static_cast<int>(ErrValue);
            outValue = TFormulaValue::FromBoolean(b);
            return NoError;
        }
        default:
            outValue = v;
            return NoError;
        }
    });
}

// On entry values holds one default per entry of kinds, and on return it holds the converted
// arguments. If argument n was an array, outArrays[n] carries it and values[n] holds only the
// converted default. Arguments are read from the last to the first because the token list is
// walked backwards.
void FetchArgsByKind(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &errResult,
                     bool keepErrors, const std::vector<TArgType> &kinds, std::vector<TFormulaValueArray2> &outArrays,
                     std::vector<TFormulaValue> &values, std::uint8_t calcFlag) {
    int count = static_cast<int>(kinds.size());
    outArrays.assign(count, nullptr);
    errResult = TFormulaValue();
    for (int n = count - 1; n >= 0; --n) {
        TFormulaValue err;
        const TFormulaValue defaultValue = values[n];
        switch (kinds[n]) {
        case TArgType::Int:
        case TArgType::UInt: {
            double d = 0;
            // A fraction in the default is cut off, and a default that is not a number starts from
            // 0. The fetch overwrites k only if a scalar argument is present.
            int k = defaultValue.TryGetNumber(d, false) ? static_cast<int>(std::trunc(d)) : 0;
            if (kinds[n] == TArgType::Int)
                FetchInt(list, info, calcState, err, outArrays[n], k, calcFlag);
            else
                FetchIndex(list, info, calcState, err, outArrays[n], k, calcFlag);
            values[n] = TFormulaValue::FromNumber(k);
            break;
        }
        case TArgType::Double: {
            double d = 0;
            defaultValue.TryGetNumber(d, false);
            FetchDouble(list, info, calcState, err, outArrays[n], d, calcFlag);
            values[n] = TFormulaValue::FromNumber(d);
            break;
        }
        case TArgType::String: {
            std::u16string text = ValueToText(defaultValue);
            FetchString(list, info, calcState, err, outArrays[n], text, calcFlag);
            values[n] = TFormulaValue::FromString(text);
            break;
        }
        case TArgType::Boolean: {
            bool b = false;
            ValueToBoolean(defaultValue, b);
            FetchBoolean(list, info, calcState, err, outArrays[n], b, calcFlag);
            values[n] = TFormulaValue::FromBoolean(b);
            break;
        }
        default: {
            TFormulaValue v = defaultValue;
            FetchValue(list, info, calcState, err, outArrays[n], v, calcFlag);
            values[n] = v;
            break;
        }
        }
        // With keepErrors off, the error met first wins, which is that of the rightmost failing
        // argument, since reading runs from right to left.
        if (!err.IsEmpty()) {
            if (!keepErrors) {
                errResult = err;
                // The arguments not yet read must still be passed over, or the caller would go on
                // evaluating in the middle of this call's tokens. With three arguments and an
                // error in the second (n is 1), one skip remains. With an error in the third, two
                // remain.
                for (int rest = n - 1; rest >= 0; --rest)
                    list.SkipPrevious();
                return;
            }
            values[n] = err;
        }
    }
}

// Runs a function once for scalar arguments, or once per cell when at least one argument is an
// array. The token supplies only CalcFromArgs, which receives values already converted to kinds.
// values must have as many entries as kinds.
void EvalWithArgKinds(TBaseParsedToken &token, TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                      bool keepErrors, const std::vector<TArgType> &kinds, std::vector<TFormulaValue> &values,
                      std::uint8_t calcFlag, TCalcState *calcState) {
    // The defaults are copied because values is overwritten twice: by the fetch and then for each
    // cell of a lifted calculation. Without the copy, a missing array element would pick up the
    // value left over from the previous cell.
    const std::vector<TFormulaValue> defaults = values;
    std::vector<TFormulaValueArray2> arrays;
    TFormulaValue err;
    FetchArgsByKind(list, info, calcState, err, keepErrors, kinds, arrays, values, calcFlag);
    if (!err.IsEmpty()) {
        result = err;
        return;
    }
    bool anyArray = std::any_of(arrays.begin(), arrays.end(), [](const auto &a) { return a != nullptr; });
    if (!anyArray) {
        token.CalcFromArgs(info, values, result);
        return;
    }
    int rows = 1, cols = 1;
    for (std::size_t l = 0; l < arrays.size(); ++l) {
        // Scalars join the arrays as 1x1, so the loop below treats all arguments alike. With
        // {1,2,3}, {10;20} and the scalar 5, the result is 2x3 and the 5 is used in each of its
        // cells.
        EnsureArray(arrays[l], values[l]);
        GrowToShape(arrays[l], rows, cols);
    }
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    bool date1904 = Date1904Of(info);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            bool ok = true;
            // values serves as scratch space for the current cell. The loop stops at the first
            // argument that fails, so the leftmost error is the one stored in the result.
            for (std::size_t l = 0; l < arrays.size() && ok; ++l)
                ok = ElementAsKind(out, arrays[l], i, date1904, kinds[l], values[l], defaults[l], j);
            if (!ok)
                continue;
            TFormulaValue cell;
            token.CalcFromArgs(info, values, cell);
            // An overflow or NaN in one cell becomes #NUM! for that cell only. An array returned
            // for one cell cannot be nested in the result, so it is stored as #VALUE!.
            if (cell.Kind == fvNumber && !std::isfinite(cell.Number))
                cell = TFormulaValue::FromError(ErrNum);
            (*out)[i][j] = cell.IsArray() ? TSingleFormulaValue::FromError(ErrValue) : cell.ToSingle();
        }
    // A 1x1 result goes back as a scalar, so a one-element array argument does not make the
    // outcome an array.
    if (rows == 1 && cols == 1)
        result = TFormulaValue::FromSingle((*out)[0][0]);
    else
        result = TFormulaValue::FromArray(out);
}

// Sheet, row and column are 1-based, so 0 is invalid for each of them. The row and column limits
// are asked for at each call.
bool IsValidSheetCell(int sheet, int row, int col) {
    return sheet >= 1 && sheet <= 0xFFFB && row >= 1 && row <= ActiveMaxRowCount() && col >= 1 &&
           col <= ActiveMaxColCount();
}

// Address lists hold areas as pairs of first and last corner, so six addresses make three areas.
int RefAreaCount(const std::vector<TAddress> &addresses) {
    return static_cast<int>(addresses.size() / 2);
}

// Compares the two corners inside each pair, never one pair with the next. A union of an area on
// one sheet and an area on another gives false. Only an area that itself runs from one sheet to
// another gives true.
bool RefListSpansSheets(const std::vector<TAddress> &addresses) {
    for (std::size_t i = 0; i + 1 < addresses.size(); i += 2)
        if (addresses[i].Workbook != addresses[i + 1].Workbook || addresses[i].Sheet != addresses[i + 1].Sheet)
            return true;
    return false;
}

namespace {

bool IsRefElement(const TSingleFormulaValue &e) {
    return e.Kind == fvCellAddress || e.Kind == fvCellRange || e.Kind == fvRange3D;
}

// Passing errorsOnly makes references count as a mismatch. An array with no elements gives true,
// because nothing in it contradicts the test, while a null array gives false.
bool AllErrorsOrRefs(const TFormulaValue &v, bool errorsOnly) {
    TFormulaValueArray2 a = v.AsArray();
    if (!a)
        return false;
    for (const auto &row : *a)
        for (const auto &e : row)
            if (!(e.IsError() || (!errorsOnly && IsRefElement(e))))
                return false;
    return true;
}

} // namespace

// An error value returns its own code, and anything else that is not a reference returns errCode.
// The list is cleared first, so no addresses from an earlier call survive a failure. On success it
// holds corner pairs, the form RefAreaCount and RefListSpansSheets expect.
int ValueToRefList(const TFormulaValue &value, std::vector<TAddress> &outAddresses, int errCode) {
    outAddresses.clear();
    if (value.IsError())
        return value.ToSingle().AsErrorCode();
    if (value.IsArray() && !(value.DimLength(0) == 1 && value.DimLength(1) == 1))
        return errCode;
    int kind = value.ValueKind();
    if (kind == fvCellAddress) {
        // A single cell or a list of cells: each is an area of its own.
        for (const TAddress &a : value.AsAddresses()) {
            outAddresses.push_back(a);
            outAddresses.push_back(a);
        }
        return NoError;
    }
    if (kind == fvCellRange) {
        outAddresses = value.AsRangeAddresses();
        return NoError;
    }
    if (kind == fvRange3D) {
        TSingleFormulaValue s = value.ToSingle();
        outAddresses = s.Addresses;
        return NoError;
    }
    return errCode;
}

// Accepts exactly one area. A union such as A1:A3 with C1:C3 has four addresses and gives errCode.
// The two outputs are written only on success.
int ValueToSingleArea(const TFormulaValue &value, TAddress &outFirst, TAddress &outLast, int errCode) {
    std::vector<TAddress> addresses;
    int code = ValueToRefList(value, addresses, errCode);
    if (code != NoError)
        return code;
    if (addresses.size() != 2)
        return errCode;
    outFirst = addresses[0];
    outLast = addresses[1];
    return NoError;
}

// Reads one operand as a reference and, where that yields only errors or an array of references,
// reads it again as values. On success the caller looks at outArray first: non-null means values
// or an array of references, null means the areas are in outAddresses. Either way the list ends up
// past the operand.
int FetchRefList(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, bool allowNumber, bool allowScalar,
                 bool acceptRefArrays, int errCode, TFormulaValueArray2 &outArray, std::vector<TAddress> &outAddresses,
                 std::uint8_t calcFlag) {
    outArray = nullptr;
    outAddresses.clear();
    int start = list.GetPosition();
    // The flag is cleared beforehand so that its state after the evaluation says something about
    // this operand and not about an earlier one.
    if (calcState)
        calcState->RefArrayReturned = false;
    TFormulaValue value;
    list.EvalPreviousRef(info, calcState, value, calcFlag);
    // An operand that fails as a reference may stop short of its first token: go past all of it.
    const int reached = list.GetPosition();
    list.SetPosition(start);
    if (!list.SkipPrevious())
        list.SetPosition(reached);
    bool returned = calcState && calcState->RefArrayReturned;
    // An array whose elements are references or errors is handed over as it is, without reading
    // the cells, but only to callers that asked for such arrays and only if the evaluation raised
    // the flag.
    if (acceptRefArrays && value.IsArray() && returned && AllErrorsOrRefs(value, false)) {
        outArray = value.AsArray();
        return NoError;
    }
    // An error may only mean that the operand is not a reference, for instance a calculated value,
    // so callers accepting reference arrays get a second try with values. For the others a plain
    // error is final, and only an array made up of errors and references is evaluated again.
    bool reevaluate = (acceptRefArrays && (value.IsError() || (value.IsArray() && AllErrorsOrRefs(value, true)))) ||
                      (value.IsArray() && AllErrorsOrRefs(value, false));
    if (reevaluate) {
        // The operand is evaluated twice from the same start, so the position behind it is kept
        // and put back afterwards. Leaving the list where the second pass stops could make the
        // caller's next read start at the wrong token.
        int end = list.GetPosition();
        list.SetPosition(start);
        // During the second pass the formula counts as an array formula and ArrayValueAggregate
        // turns references into the array of their cells. The previous setting is restored because
        // the rest of the formula shares the same info. From here on, info must not be null.
        bool saved = info->IsArrayFormula;
        info->IsArrayFormula = true;
        TFormulaValue v;
        list.EvalPreviousWithAgg(info, ArrayValueAggregate, v, calcFlag, calcState);
        info->IsArrayFormula = saved;
        list.SetPosition(end);
        if (v.IsError())
            return v.ToSingle().AsErrorCode();
        if (!v.IsArray()) {
            // With both allowances set, TRUE arrives as a 1x1 array holding 1, and text that reads
            // as a number arrives as that number. Text that does not is kept unchanged. A number
            // is answered with #N/A if numbers are allowed but scalars are not.
            double x = 0;
            if (allowNumber && ValueToDoubleOrBool(v, x, Date1904Of(info))) {
                if (!allowScalar)
                    return ErrNA;
                outArray = NewValueArray(1, 1);
                (*outArray)[0][0] = TSingleFormulaValue::FromNumber(x);
                return NoError;
            }
            if (allowScalar) {
                outArray = NewValueArray(1, 1);
                (*outArray)[0][0] = v.ToSingle();
                return NoError;
            }
            return errCode;
        }
        outArray = v.AsArray();
        return NoError;
    }
    if (value.IsError())
        return value.ToSingle().AsErrorCode();
    return ValueToRefList(value, outAddresses, errCode);
}

int FetchRefListDefault(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, bool acceptRefArrays,
                        TFormulaValueArray2 &outArray, std::vector<TAddress> &outAddresses, std::uint8_t calcFlag) {
    return FetchRefList(list, info, calcState, true, true, acceptRefArrays, ErrRef, outArray, outAddresses, calcFlag);
}

// Narrows FetchRefList to two outcomes: an array in outArray or a single area in outFirst and
// outLast. The corners are written only when outArray is null, so the array has to be tested
// first. An empty list gives #N/A, and several areas give errCode.
int EvaluateRangeOrArray(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, bool allowNumber,
                         bool allowScalar, bool acceptRefArrays, int errCode, TFormulaValueArray2 &outArray,
                         TAddress &outFirst, TAddress &outLast, std::uint8_t calcFlag) {
    std::vector<TAddress> addresses;
    int code = FetchRefList(list, info, calcState, allowNumber, allowScalar, acceptRefArrays, errCode, outArray,
                            addresses, calcFlag);
    if (code != NoError)
        return code;
    if (outArray)
        return NoError;
    if (addresses.empty())
        return ErrNA;
    if (addresses.size() != 2)
        return errCode;
    outFirst = addresses[0];
    outLast = addresses[1];
    return NoError;
}

// Keeps lookups over whole columns from walking through blank rows. With 100 rows reported on the
// sheet, A1:A1048576 ends at row 101, one row past the data. Only last.Row can change, and it
// never grows.
void ClipRangeToUsedRows(TAddress &first, TAddress &last) {
    if (first.IsNull() || last.IsNull())
        return;
    auto usedRows = [](const TAddress &a) {
        auto *book = dynamic_cast<TExcelFile *>(a.Workbook);
        return book ? book->RowCountOnSheet(a.Sheet) : 0;
    };
    int limit = usedRows(first) + 1;
    // If the corners lie on different sheets, the one with more rows sets the limit, so data at
    // either end is not cut off.
    if (last.Sheet != first.Sheet || last.Workbook != first.Workbook)
        limit = std::max(limit, usedRows(last) + 1);
    // A range that starts below the data must not end above its own start: with 100 rows in use
    // and a start at row 500, the limit becomes 500 and one row remains.
    limit = std::max(limit, first.Row);
    if (limit < last.Row)
        last.Row = limit;
}

namespace {

TFormulaValue ZeroOfKind(int kind) {
    switch (kind) {
    case fvStringValue:
        return TFormulaValue::FromString(u"");
    case fvBoolean:
        return TFormulaValue::FromBoolean(false);
    default:
        return TFormulaValue::FromNumber(0);
    }
}

} // namespace

// The tolerance grows with the larger operand, so 0.1 + 0.2 equals 0.3 despite the binary
// remainder. Compared with 0, only 0 itself matches, since any other number exceeds its own
// tolerance. The direct comparison covers equal infinities, whose difference is NaN.
bool SameValue(double a, double b) {
    double tolerance = std::max(std::fabs(a), std::fabs(b)) * 1e-12;
    return a == b || std::fabs(a - b) <= tolerance;
}

// Gives -1, 0 or 1 as a number, or an error. Across kinds, numbers and dates sort below text, and
// text below booleans, whatever the content, so 999 is less than "1". If both sides are errors,
// the left one is returned. Dates are compared by their raw number, so they should have gone
// through PrepareLookupValue first.
void CompareLookupValues(const TFormulaValue &a0, const TFormulaValue &b0, TFormulaValue &result) {
    if (a0.IsError()) {
        result = a0;
        return;
    }
    if (b0.IsError()) {
        result = b0;
        return;
    }
    TFormulaValue a = a0, b = b0;
    if (a.IsEmpty()) {
        if (b.IsEmpty()) {
            result = TFormulaValue::FromNumber(0);
            return;
        }
        // An empty value adapts to the other side: against "abc" it acts as "" and gives -1,
        // against -5 it acts as 0 and gives 1, and against FALSE it is equal.
        a = ZeroOfKind(b.ValueKind());
    }
    if (b.IsEmpty())
        b = ZeroOfKind(a.ValueKind());
    int ka = a.ValueKind(), kb = b.ValueKind();
    if (ka == fvNumber || ka == fvDateTime) {
        if (kb == fvNumber || kb == fvDateTime) {
            double x = a.ToSingle().Number, y = b.ToSingle().Number;
            result = TFormulaValue::FromNumber(SameValue(x, y) ? 0 : (x < y ? -1 : 1));
        } else
            result = TFormulaValue::FromNumber(-1);
        return;
    }
    if (ka == fvStringValue) {
        if (kb == fvStringValue) {
            int c = StrCompareByMode(a.AsString(), b.AsString(), 3);
            result = TFormulaValue::FromNumber(c < 0 ? -1 : (c > 0 ? 1 : 0));
        } else
            result = TFormulaValue::FromNumber(kb == fvNumber || kb == fvDateTime ? 1 : -1);
        return;
    }
    if (ka == fvBoolean) {
        if (kb == fvBoolean) {
            double x = a.ToSingle().Number, y = b.ToSingle().Number;
            result = TFormulaValue::FromNumber(x == y ? 0 : (x < y ? -1 : 1));
        } else if (kb == fvNumber || kb == fvDateTime || kb == fvStringValue)
            result = TFormulaValue::FromNumber(1);
        else
            result = TFormulaValue::FromError(ErrNA);
        return;
    }
    result = TFormulaValue::FromError(ErrNA);
}

// The same order as CompareLookupValues, worked out on cell views without building formula values.
// Errors and pairs that cannot be compared give 2, so a caller must test for 2 before reading a
// positive result as greater. Views holding dates need PrepareCellView first, because a date on
// the left falls through to 2.
int CompareLookupViews(const TCellView &a0, const TCellView &b0) {
    static const std::u16string emptyText;
    if (a0.Kind == cvError || b0.Kind == cvError)
        return 2;
    if (a0.Kind == cvEmpty && b0.Kind == cvEmpty)
        return 0;
    // An empty side takes the zero of the other side's kind.
    auto zeroOf = [](int kind) {
        TCellView zero;
        zero.Kind = kind == cvString || kind == cvBoolean ? kind : cvNumber;
        zero.Text = &emptyText;
        return zero;
    };
    const TCellView &a = a0.Kind == cvEmpty ? zeroOf(b0.Kind) : a0;
    const TCellView &b = b0.Kind == cvEmpty ? zeroOf(a0.Kind) : b0;
    switch (a.Kind) {
    case cvNumber:
        if (b.Kind == cvNumber)
            return SameValue(a.Number, b.Number) ? 0 : (a.Number < b.Number ? -1 : 1);
        return -1;
    case cvString:
        if (b.Kind == cvString) {
            int c = StrCompareByMode(*a.Text, *b.Text, 3);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return b.Kind == cvNumber ? 1 : -1;
    case cvBoolean:
        if (b.Kind == cvBoolean)
            return a.Number == b.Number ? 0 : (a.Number < b.Number ? -1 : 1);
        return b.Kind == cvNumber || b.Kind == cvString ? 1 : 2;
    default:
        return 2;
    }
}

void CompareOrWildcardMatch(const TFormulaValue &a, const TFormulaValue &b, bool useWildcards, TFormulaValue &result,
                            bool wildcardStyle) {
    if (useWildcards && a.IsString() && b.IsString()) {
        // A wildcard comparison knows only match (0) and no match (-1). The -1 says nothing about
        // order, so it cannot steer a binary search.
        result = TFormulaValue::FromNumber(WildcardMatch(b.AsString(), a.AsString(), 3, wildcardStyle) ? 0 : -1);
        return;
    }
    CompareLookupValues(a, b, result);
}

// Not symmetric: an empty left side matches nothing, while an empty right side counts as a number.
// A number on the left therefore has the same kind as a blank on the right, but text does not.
bool SameLookupKind(const TFormulaValue &a, const TFormulaValue &b) {
    if (a.IsEmpty())
        return false;
    int kb = b.IsEmpty() ? fvNumber : b.ValueKind();
    return a.ValueKind() == kb;
}

// Brings a value into the form the comparisons expect: a date becomes its serial number, or #NUM!
// if the date system cannot express it, and a missing argument becomes 0.
TSingleFormulaValue PrepareLookupSingle(const TSingleFormulaValue &value, bool date1904) {
    if (value.Kind == fvDateTime) {
        double serial = 0;
        if (TryDateTimeToSerial(date1904, serial, value.Number))
            return TSingleFormulaValue::FromNumber(serial);
        return TSingleFormulaValue::FromError(ErrNum);
    }
    if (value.Kind == fvMissingArg)
        return TSingleFormulaValue::FromNumber(0);
    return value;
}

void PrepareLookupValue(const TFormulaValue &value, bool date1904, TFormulaValue &result) {
    if (value.IsArray()) {
        TFormulaValueArray2 a = value.AsArray();
        // An array is represented by its top-left element, and one with nothing in it becomes an
        // empty value, which the comparison then adapts to the other side.
        if (!a || a->empty() || (*a)[0].empty()) {
            result = TFormulaValue();
            return;
        }
        result = TFormulaValue::FromSingle(PrepareLookupSingle((*a)[0][0], date1904));
        return;
    }
    if (value.Kind == fvDateTime || value.Kind == fvMissingArg) {
        result = TFormulaValue::FromSingle(PrepareLookupSingle(value.ToSingle(), date1904));
        return;
    }
    result = value;
}

// The counterpart of PrepareLookupSingle for cell views, changing the view in place. After it the
// kind is no longer cvDateTime: a date without a serial turns into an error whose code is kept in
// Number.
void PrepareCellView(TCellView &cell, bool date1904) {
    if (cell.Kind != cvDateTime)
        return;
    double serial = 0;
    if (TryDateTimeToSerial(date1904, serial, cell.Number)) {
        cell.Kind = cvNumber;
        cell.Number = serial;
    } else {
        cell.Kind = cvError;
        cell.Number = ErrNum;
    }
}

// Keeps the whole array where PrepareLookupValue would reduce it to one element. Missing arguments
// become empty here, not 0, so the comparison can still treat them as "" or FALSE depending on the
// other side.
void PrepareValueDeep(const TFormulaValue &value, bool date1904, TFormulaValue &result) {
    if (value.IsMissingArg()) {
        result = TFormulaValue();
        return;
    }
    if (!value.IsArray() || (value.DimLength(0) == 1 && value.DimLength(1) == 1 && value.ValueKind() == fvRange3D)) {
        PrepareLookupValue(value, date1904, result);
        return;
    }
    // The conversion works on a copy, because value is an input and its own array must keep its
    // dates.
    TFormulaValueArray2 a = CopyValueArray(value.AsArray());
    for (auto &row : *a)
        for (auto &e : row)
            e = e.Kind == fvMissingArg ? TSingleFormulaValue() : PrepareLookupSingle(e, date1904);
    result = TFormulaValue::FromArray(a);
}

void CellValueForCalc(const TCellValue &cell, bool date1904, TFormulaValue &out) {
    TSingleFormulaValue single;
    CellValueToSingleFormulaValue(cell, single);
    out = TFormulaValue::FromSingle(SingleDateToSerial(single, date1904));
}

// Touches dates only. A missing argument stays missing, where PrepareLookupSingle would turn it
// into 0.
TSingleFormulaValue SingleDateToSerial(const TSingleFormulaValue &value, bool date1904) {
    return value.Kind == fvDateTime ? PrepareLookupSingle(value, date1904) : value;
}

// Text is not parsed: any non-empty text gives 1 and empty text gives 0, so "25" counts as 1. The
// caller must look at kind to tell such a 1 from a real number, and at errCode because an error
// also returns 0.
double CellValueToNumber(const TCellValue &cell, bool date1904, int &kind, int &errCode) {
    TFormulaValue v;
    CellValueForCalc(cell, date1904, v);
    errCode = NoError;
    kind = v.ValueKind();
    switch (kind) {
    case fvNumber:
        return v.ToSingle().Number;
    case fvError:
        errCode = v.ToSingle().AsErrorCode();
        return 0;
    case fvBoolean:
        return v.ToSingle().Number != 0 ? 1 : 0;
    case fvStringValue:
        return v.AsString().empty() ? 0 : 1;
    default:
        return 0;
    }
}

// Returns 0, not 1, when the exponent is 0 after truncation. That marks "no scaling", so a caller
// has to test for it before multiplying or dividing. Exponents are cut toward zero and held within
// -15 to 15: 2.9 gives 100 and -0.5 gives the marker.
double PowerOfTen(double x) {
    double t = std::trunc(x);
    int n = t > 15 ? 15 : (t < -15 ? -15 : static_cast<int>(t));
    if (n == 0)
        return 0;
    return std::pow(10.0, n);
}

// Rounds the magnitude and puts the sign back afterwards, so halves move away from zero: -2.5 with
// 0 digits gives -3.
double RoundToDigits(double digits, double value) {
    double magnitude = std::fabs(value);
    double sign = value < 0 ? -1 : 1;
    double p = PowerOfTen(digits);
    // From 2^52 on at the rounding scale a double holds no digit below the rounding position.
    if ((p != 0 ? magnitude * p : magnitude) >= 0x1p52)
        return value;
    double correction = 0;
    // Makes up for decimal halves that are stored slightly too low. 1.005 times 100 comes out just
    // under 100.5 and would round to 1; lifted by 2^-49 first, it reaches 1.01. The magnitude
    // limits also keep out 0, for which ilogb returns no usable exponent.
    if (digits <= 14 && magnitude > 1e-20 && magnitude < 1e20) {
        int e = std::ilogb(magnitude);
        // The lift for a value just under a half stays a small part of the rounding step, so that
        // large values are not carried up a whole step.
        correction = std::min(std::ldexp(1.0, e - 49), 0.0625 / (p != 0 ? p : 1));
    }
    // Negative digits work through the same formula with p below 1: 1234 with -2 digits is scaled
    // to 12.34, rounded to 12 and scaled back to 1200.
    if (p != 0)
        return sign * std::floor(p * (magnitude + correction) + 0.5) / p;
    return sign * std::floor(magnitude + correction + 0.5);
}

} // namespace sheet
