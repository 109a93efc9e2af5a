// TEXT, VALUE, T, N, DOLLAR, FIXED, HYPERLINK, TRUE, FALSE and NOT.
#include "sheet/functions/ValueTextTokens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/TextRoutines.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// Converts between values and text and evaluates a few small logical functions. EvalPrevious
// yields the last argument first, so a return before the remaining operands are read has to step
// over them with StepOverArgs. An error in an operand becomes the result. DOLLAR and FIXED share
// FetchDecimalsAndNumber for reading and rounding and Digits for the decimal text; VALUE converts
// through ValueOf, element by element for arrays, and N through NumberForN.
TSingleFormulaValue ValueOf(const TFormulaValue &v, bool date1904) {
    if (v.IsString()) {
        const std::u16string &text = v.ToSingle().Text;
        double x = 0;
        if (text.empty())
            return TSingleFormulaValue::FromError(ErrValue);
        if (TryParseNumber(text, true, x))
            return TSingleFormulaValue::FromNumber(x);
        double dateTime = 0, serial = 0;
        // Text that is no number gets a second chance as a date or time, returned as a serial in
        // the workbook's date system.
        if (TryParseDateText(text, dateTime) && TryDateTimeToSerial(date1904, serial, dateTime))
            return TSingleFormulaValue::FromNumber(serial);
        return TSingleFormulaValue::FromError(ErrValue);
    }
    // Booleans are refused before ValueToDouble can see them. An empty cell or omitted argument
    // counts as 0 below, while empty text above is an error.
    if (v.IsBoolean())
        return TSingleFormulaValue::FromError(ErrValue);
    double x = 0;
    if (v.IsEmpty() || v.IsMissingArg())
        return TSingleFormulaValue::FromNumber(0);
    if (!ValueToDouble(v, x, date1904))
        return TSingleFormulaValue::FromError(ErrValue);
    return TSingleFormulaValue::FromNumber(x);
}

// After PrepareLookupValue a number or boolean gives its Number field and anything else, text
// included, gives 0. Errors have to be dealt with by the caller, since a plain number cannot carry
// them.
double NumberForN(const TFormulaValue &v, bool date1904) {
    TFormulaValue p;
    PrepareLookupValue(v, date1904, p);
    if (p.IsBoolean() || p.IsNumber())
        return p.ToSingle().Number;
    return 0;
}

// FIXED's text of a magnitude with precision 15: the places past the fifteenth significant digit
// read 0 instead of the binary expansion's digits (FIXED(1E+16+2,0) shows ...,000, not ...,002).
std::u16string Digits(double magnitude, int decimals, bool grouping, const TFormatSettingsRecord &settings) {
    char buf[32];
    // One digit, the point and 14 more digits make 15 significant ones; mantissa takes them
    // without the point. 1234.5678 prints as 1.23456780000000e+03, so mantissa is 123456780000000
    // and exponent is 3.
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    std::string mantissa(15, '0');
    mantissa[0] = buf[0];
    std::memcpy(&mantissa[1], buf + 2, 14);
    const int exponent = magnitude == 0 ? 0 : std::atoi(std::strchr(buf, 'e') + 1);
    // The decimal digits of the value with its point after position `point`.
    int point = exponent + 1;
    // A value below 1 needs zeros in front so that a digit before the point exists: 0.05 has
    // exponent -2 and point -1, gets two zeros and becomes 005..., and point is then raised to 1.
    std::string all(point <= 0 ? static_cast<std::size_t>(1 - point) : 0, '0');
    all += mantissa;
    point = std::max(point, 1);
    // The number of digits shown. 1234.5678 with 2 decimals has point 4 and keep 6; the digit at
    // index 6 is 7, so 123456 goes up to 123457 and reads 1234.57.
    const std::size_t keep = static_cast<std::size_t>(point + decimals);
    if (all.size() > keep) {
        // Half up on the decimal digits, carrying into a new leading digit when all are 9.
        const bool up = all[keep] >= '5';
        all.resize(keep);
        for (std::size_t i = keep; up && i-- > 0;) {
            if (all[i] != '9') {
                ++all[i];
                break;
            }
            all[i] = '0';
            if (i == 0) {
                // The carry ran off the front: 9.99 with 1 decimal is cut to 99, turns into 00 and
                // then into 100 with point 2, which reads 10.0.
                all[0] = '1';
                all += '0';
                ++point;
            }
        }
    }
    // Large values run out of significant digits before the last decimal; the added zeros also
    // keep the indexes into all below in range.
    if (all.size() < static_cast<std::size_t>(point + decimals))
        all.append(static_cast<std::size_t>(point + decimals) - all.size(), '0');
    std::u16string out;
    for (int i = 0; i < point; ++i) {
        // A separator goes wherever a multiple of three whole digits remains, but not in front of
        // the first digit. A ThousandSeparator of 0 turns grouping off.
        if (grouping && i > 0 && (point - i) % 3 == 0 && settings.ThousandSeparator != 0)
            out += settings.ThousandSeparator;
        out += static_cast<char16_t>(all[i]);
    }
    if (decimals > 0) {
        out += settings.DecimalSeparator;
        for (int i = point; i < point + decimals; ++i)
            out += static_cast<char16_t>(all[i]);
    }
    return out;
}

// Shared steps of DOLLAR and FIXED after their own first arguments: decimals, number, rounding.
bool FetchDecimalsAndNumber(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                            bool hasDecimals, int &decimals, double &rounded, TFormulaValue &result) {
    decimals = 2;
    if (hasDecimals) {
        TFormulaValue d;
        list.EvalPrevious(info, calcState, d, calcFlag);
        int err = NoError;
        // An omitted decimals argument skips the conversion and leaves the default of 2.
        if (d.IsError() || (!d.IsMissingArg() && !ValueToInt(d, decimals, err))) {
            // The number operand is still unread; if it stayed in the list, an enclosing call
            // would take it for its own operand.
            StepOverArgs(list, 1);
            result = d.IsError() ? d : TFormulaValue::FromError(err);
            return false;
        }
        // Only large counts are refused. A negative count goes on to RoundToDigits unchanged, and
        // the callers clamp it to 0 places just for the text.
        if (decimals >= 128) {
            StepOverArgs(list, 1);
            result = TFormulaValue::FromError(ErrValue);
            return false;
        }
    }
    TFormulaValue n;
    list.EvalPrevious(info, calcState, n, calcFlag);
    if (n.IsError()) {
        result = n;
        return false;
    }
    double x = 0;
    if (!ValueToDouble(n, x, Date1904(info))) {
        result = TFormulaValue::FromError(ErrValue);
        return false;
    }
    rounded = RoundToDigits(decimals, x);
    return true;
}

} // namespace

void TValueToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue v;
    list.EvalPrevious(info, calcState, v, calcFlag);
    if (v.IsError()) {
        result = v;
        return;
    }
    bool date1904 = Date1904(info);
    if (v.IsArray()) {
        TFormulaValueArray2 a = v.AsArray(), out = NewValueArray(RowsOf(a), ColsOf(a));
        for (int i = 0; i < RowsOf(a); ++i)
            for (int j = 0; j < ColsOf(a); ++j) {
                // An error element stays in its own place and does not affect the others.
                const TSingleFormulaValue &e = (*a)[i][j];
                (*out)[i][j] = e.IsError() ? e : ValueOf(TFormulaValue::FromSingle(e), date1904);
            }
        result = ArrayOrScalar(out);
        return;
    }
    result = TFormulaValue::FromSingle(ValueOf(v, date1904));
}

void TTToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                        TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue v;
    list.EvalPrevious(info, calcState, v, calcFlag);
    if (v.IsError() || v.IsString())
        result = v;
    else
        result = TFormulaValue::FromString(u"");
}

// Asks the operand, through AcceptRefArrays, for an array of references instead of values, and
// checks RefArrayReturned afterwards to see whether it got one. Such an array is resolved cell by
// cell into an array of the same size; any other operand gives one number.
void TNToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                        TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue v;
    bool savedAccept = calcState ? calcState->AcceptRefArrays : false;
    if (calcState) {
        calcState->AcceptRefArrays = true;
        // Cleared first, so that a flag left by an earlier evaluation is not mistaken for this
        // operand's.
        calcState->RefArrayReturned = false;
    }
    // Puts AcceptRefArrays back on every return path, so that later evaluations with the same
    // calcState do not inherit the setting made here. RefArrayReturned is not restored.
    struct TRestore {
        TCalcState *State;
        bool Saved;
        ~TRestore() {
            if (State)
                State->AcceptRefArrays = Saved;
        }
    } restore{calcState, savedAccept};
    list.EvalPrevious(info, calcState, v, calcFlag);
    if (v.IsError()) {
        result = v;
        return;
    }
    bool date1904 = Date1904(info);
    TFormulaValueArray2 a = v.AsArrayIfArray();
    bool refs = a && calcState && calcState->RefArrayReturned && !a->empty();
    // One plain value among the elements is enough to send the whole array down the single-number
    // path at the end.
    if (refs)
        for (const auto &row : *a)
            for (const auto &e : row)
                refs = refs && (e.IsError() || e.IsCellAddress() || e.IsCellRange());
    if (refs) {
        // An array of references (from INDIRECT): each element gives the value of its first cell.
        TFormulaValueArray2 out = NewValueArray(RowsOf(a), ColsOf(a));
        for (int i = 0; i < RowsOf(a); ++i)
            for (int j = 0; j < ColsOf(a); ++j) {
                const TSingleFormulaValue &e = (*a)[i][j];
                // A reference without addresses gives 0; the test also keeps Addresses[0] below
                // valid.
                if (e.IsError() || e.Addresses.empty()) {
                    (*out)[i][j] = e.IsError() ? e : TSingleFormulaValue::FromNumber(0);
                    continue;
                }
                const TAddress &at = e.Addresses[0];
                TCellValue cell = info->File->ReadCellValueForCalc(at.Sheet, at.Row, at.Col, calcFlag, calcState, -1);
                TFormulaValue cv;
                CellValueToFormulaValue(cell, cv);
                (*out)[i][j] = cv.IsError() ? cv.ToSingle() : TSingleFormulaValue::FromNumber(NumberForN(cv, date1904));
            }
        result = TFormulaValue::FromArray(out);
        return;
    }
    result = TFormulaValue::FromNumber(NumberForN(v, date1904));
}

std::u16string FormatMoney(double x, int decimals, const TFormatSettingsRecord &settings) {
    std::u16string n = Digits(std::fabs(x), decimals, true, settings), c = settings.CurrencyString;
    if (!(x < 0)) {
        switch (settings.CurrencyFormat) {
        case 1:
            return n + c;
        case 2:
            return c + u" " + n;
        case 3:
            return n + u" " + c;
        default:
            return c + n;
        }
    }
    switch (settings.NegCurrFormat) {
    case 1:
        return u"-" + c + n;
    case 2:
        return c + u"-" + n;
    case 3:
        return c + n + u"-";
    case 4:
        return u"(" + n + c + u")";
    case 5:
        return u"-" + n + c;
    case 6:
        return n + u"-" + c;
    case 7:
        return n + c + u"-";
    case 8:
        return u"-" + n + u" " + c;
    case 9:
        return u"-" + c + u" " + n;
    case 10:
        return n + u" " + c + u"-";
    case 11:
        return c + u" " + n + u"-";
    case 12:
        return c + u" -" + n;
    case 13:
        return n + u"- " + c;
    case 14:
        return u"(" + c + u" " + n + u")";
    case 15:
        return u"(" + n + u" " + c + u")";
    default:
        return u"(" + c + n + u")";
    }
}

// Reads the format before the value, so a format error wins when both are errors. The value is
// then sorted into a number, boolean or text cell, which FormatValueDetailed renders with the
// current settings.
void TTextToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue format;
    list.EvalPrevious(info, calcState, format, calcFlag);
    if (format.IsError()) {
        StepOverArgs(list, 1);
        result = format;
        return;
    }
    const std::u16string formatText = ValueToText(format);
    TFormulaValue value;
    list.EvalPrevious(info, calcState, value, calcFlag);
    if (value.IsError()) {
        result = value;
        return;
    }
    const bool date1904 = Date1904(info);
    TCellValue cell;
    double x = 0;
    // Numbers, numeric or date texts and empty values render as numbers; booleans stay booleans.
    if (!value.IsBoolean() && (value.IsNumber() || value.IsString() || value.IsEmpty()) &&
        ValueToDouble(value, x, date1904)) {
        // The early end applies only to values that became numbers; booleans and other text go on
        // to the formatter even with an empty format.
        if (formatText.empty()) {
            result = TFormulaValue::FromString(u"");
            return;
        }
        cell = TCellValue::FromNumber(x);
    } else if (value.IsBoolean()) {
        cell = TCellValue::FromBoolean(value.AsBoolean());
    } else {
        cell = TCellValue::FromString(ValueToText(value));
    }
    TFormatSettingsRecord settings;
    CopyCurrentSettings(settings);
    TNumberFormatOptions options;
    // options holds a pointer to the local record, which therefore has to outlive the
    // FormatValueDetailed call.
    options.Settings = &settings;
    options.Dates1904 = date1904;
    std::u16string text = FormatValueDetailed(cell, formatText, options).Text.Text;
    // The limit is tested on the rendered text, whatever the length of the input; a longer result
    // becomes #VALUE! and is not cut.
    if (text.size() > MaxTextResultLength) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    result = TFormulaValue::FromString(std::move(text));
}

void TDollarToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *) {
    int decimals = 2;
    double x = 0;
    if (!FetchDecimalsAndNumber(list, info, calcState, calcFlag, ArgCount >= 2, decimals, x, result))
        return;
    TFormatSettingsRecord settings;
    CopyCurrentSettings(settings);
    // The invariant culture's sign only marks that no currency is set; money is then dollars.
    if (settings.CurrencyString.empty() || settings.CurrencyString == u"\u00A4")
        settings.CurrencyString.assign(1, u'$');
    // Changes only this local record. -5 then reads $ -5.00 whichever negative pattern is
    // configured.
    if (OldLimits())
        settings.NegCurrFormat = 12;
    std::u16string text = FormatMoney(x, std::clamp(decimals, 0, 15), settings);
    if (decimals > 15)
        text += std::u16string(decimals - 15, u'0');
    result = TFormulaValue::FromString(std::move(text));
}

void TFixedToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    bool noCommas = false;
    if (ArgCount >= 3) {
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        // An omitted third argument leaves noCommas false, so grouping stays on.
        if (v.IsError() || (!v.IsMissingArg() && !ValueToBoolean(v, noCommas))) {
            // Both the decimals and the number are still unread at this point.
            StepOverArgs(list, 2);
            result = v.IsError() ? v : TFormulaValue::FromError(ErrValue);
            return;
        }
    }
    int decimals = 2;
    double x = 0;
    if (!FetchDecimalsAndNumber(list, info, calcState, calcFlag, ArgCount >= 2, decimals, x, result))
        return;
    TFormatSettingsRecord settings;
    CopyCurrentSettings(settings);
    // Digits expects a magnitude and a count of decimals that is not negative; the sign and any
    // places past 15 are added afterwards.
    std::u16string text = Digits(std::fabs(x), std::clamp(decimals, 0, 15), !noCommas, settings);
    // A text showing only zeros gets no minus. With 20 decimals -1E-20 can still be below zero
    // after rounding, yet the 15 places written here are all 0.
    if (x < 0 && text.find_first_not_of(u"0.,") != std::u16string::npos)
        text = u"-" + text;
    // For 17 decimals Digits has written 15, and two zeros follow here.
    if (decimals > 15)
        text += std::u16string(decimals - 15, u'0');
    result = TFormulaValue::FromString(std::move(text));
}

void THyperlinkToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue friendly, link;
    if (ArgCount >= 2) {
        list.EvalPrevious(info, calcState, friendly, calcFlag);
        if (friendly.IsError()) {
            StepOverArgs(list, 1);
            result = friendly;
            return;
        }
    }
    // The link is evaluated even when the friendly name will be the result: its operand has to be
    // consumed, and its error takes precedence over the name.
    list.EvalPrevious(info, calcState, link, calcFlag);
    result = link.IsError() || ArgCount < 2 ? link : friendly;
}

void TTrueToken::EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                           TBaseAggregate *) {
    result = TFormulaValue::FromBoolean(true);
}

void TFalseToken::EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                            TBaseAggregate *) {
    result = TFormulaValue::FromBoolean(false);
}

void TNotToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue v;
    list.EvalPrevious(info, calcState, v, calcFlag);
    if (v.IsError()) {
        result = v;
        return;
    }
    if (v.IsArray()) {
        TFormulaValueArray2 a = v.AsArray(), out = NewValueArray(RowsOf(a), ColsOf(a));
        for (int i = 0; i < RowsOf(a); ++i)
            for (int j = 0; j < ColsOf(a); ++j) {
                bool b = false;
                // Only an element that converts is negated; otherwise the output element stays as
                // ElementAsBoolean left it.
                if (ElementAsBoolean(out, a, i, j, b))
                    (*out)[i][j] = TSingleFormulaValue::FromBoolean(!b);
            }
        UnboxSingleArray(TFormulaValue::FromArray(out), result);
        return;
    }
    // An empty cell reads as FALSE, as IF's condition does.
    bool b = false;
    // IsEmpty ends the test with b still false, so NOT of an empty cell is TRUE. A value that does
    // not convert gives #VALUE!.
    result = v.IsEmpty() || ValueToBoolean(v, b) ? TFormulaValue::FromBoolean(!b) : TFormulaValue::FromError(ErrValue);
}

void RegisterValueTextTokens() {
    // The id ties a function in a formula to its class, so swapping two ids would make formulas
    // compute the wrong function.
    RegisterFunctionToken(48, MakeFunctionToken<TTextToken>);
    RegisterFunctionToken(33, MakeFunctionToken<TValueToken>);
    RegisterFunctionToken(130, MakeFunctionToken<TTToken>);
    RegisterFunctionToken(131, MakeFunctionToken<TNToken>);
    RegisterFunctionToken(13, MakeFunctionToken<TDollarToken>);
    RegisterFunctionToken(14, MakeFunctionToken<TFixedToken>);
    RegisterFunctionToken(359, MakeFunctionToken<THyperlinkToken>);
    RegisterFunctionToken(34, MakeFunctionToken<TTrueToken>);
    RegisterFunctionToken(35, MakeFunctionToken<TFalseToken>);
    RegisterFunctionToken(38, MakeFunctionToken<TNotToken>);
}

} // namespace sheet
