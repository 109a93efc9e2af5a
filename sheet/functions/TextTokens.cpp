// IF and the text functions.
#include "sheet/functions/TextTokens.h"

#include <algorithm>
#include <cmath>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/functions/TextRoutines.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Text results longer than a cell can hold are #VALUE!.
TFormulaValue TextResult(std::u16string text) {
    if (text.size() > MaxTextResultLength)
        return TFormulaValue::FromError(ErrValue);
    return TFormulaValue::FromString(std::move(text));
}

std::u16string TextOfArg(const TFormulaValue &v) {
    TFormulaValue first;
    UnboxFirst(v, first);
    return ValueToText(first);
}

} // namespace

// ---- IF ----

void TIFToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                         TCalcState *calcState, TBaseAggregate *aggregate) {
    Evaluate(list, info, result, calcFlag, calcState, aggregate, false);
}

void TIFToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                       TCalcState *calcState) {
    Evaluate(list, info, result, calcFlag, calcState, nullptr, true);
}

void TIFToken::Evaluate(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                        TCalcState *calcState, TBaseAggregate *aggregate, bool asRef) {
    int falsePos = -1, truePos = -1;
    if (ArgCount >= 3) {
        falsePos = list.GetPosition();
        if (!list.SkipPrevious()) {
            result = TFormulaValue::FromError(ErrNA);
            return;
        }
    }
    if (ArgCount >= 2) {
        truePos = list.GetPosition();
        if (!list.SkipPrevious()) {
            result = TFormulaValue::FromError(ErrNA);
            return;
        }
    }
    TFormulaValue condition;
    list.EvalPrevious(info, calcState, condition, calcFlag);
    if (condition.IsError()) {
        result = condition;
        return;
    }
    const int endPos = list.GetPosition();
    auto branch = [&](int pos, TFormulaValue &value, bool useAggregate) {
        if (pos < 0) {
            value = TFormulaValue::FromBoolean(false);
            return;
        }
        list.SetPosition(pos);
        if (asRef)
            list.EvalPreviousRef(info, calcState, value, calcFlag);
        else if (useAggregate && aggregate)
            list.EvalPreviousWithAgg(info, aggregate, value, calcFlag, calcState);
        else
            list.EvalPrevious(info, calcState, value, calcFlag);
        list.SetPosition(endPos);
    };
    if (condition.IsArray()) {
        TFormulaValue whenTrue, whenFalse;
        branch(truePos, whenTrue, false);
        branch(falsePos, whenFalse, false);
        TFormulaValueArray2 c = condition.AsArray(), t = whenTrue.AsArrayIfArray(), f = whenFalse.AsArrayIfArray();
        TFormulaValueArray2 out;
        PrepareLifting3(c, t, f, out, whenFalse, whenTrue, condition);
        const int rows = RowsOf(out), cols = ColsOf(out);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                TSingleFormulaValue e = BroadcastElement(c, i, j);
                if (e.IsError()) {
                    (*out)[i][j] = e;
                    continue;
                }
                bool b = false;
                if (!ValueToBoolean(TFormulaValue::FromSingle(e), b)) {
                    (*out)[i][j] = TSingleFormulaValue::FromError(ErrValue);
                    continue;
                }
                (*out)[i][j] = BroadcastElement(b ? t : f, i, j);
            }
        result = ArrayOrScalar(out);
        return;
    }
    bool b = false;
    if (!condition.IsEmpty() && !ValueToBoolean(condition, b)) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    branch(b ? truePos : falsePos, result, true);
}

// ---- one text argument ----

void TOneStringArgToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                   std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue err;
    TFormulaValueArray2 array;
    std::u16string text;
    FetchString(list, info, calcState, err, array, text, calcFlag);
    if (!err.IsEmpty()) {
        result = err;
        return;
    }
    bool date1904 = Date1904(info);
    if (!array) {
        ApplyToText(text, date1904, result);
        return;
    }
    int rows = RowsOf(array), cols = ColsOf(array);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            std::u16string e;
            if (!ElementAsString(out, array, i, j, e))
                continue;
            (*out)[i][j] = ComputeElement([&] {
                TFormulaValue r;
                ApplyToText(e, date1904, r);
                return r;
            });
        }
    result = TFormulaValue::FromArray(out);
}

void TLengthToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    result = TFormulaValue::FromNumber(static_cast<double>(text.size()));
}

void TLowerToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    result = TFormulaValue::FromString(StrToLowerByMode(text, 1));
}

void TUpperToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    result = TFormulaValue::FromString(StrToUpperByMode(text, 1));
}

void TTrimToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    std::size_t a = 0, b = text.size();
    while (a < b && text[a] <= 32)
        ++a;
    while (b > a && text[b - 1] <= 32)
        --b;
    result = TFormulaValue::FromString(text.substr(a, b - a));
}

void TCleanToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c >= 32)
            out += c;
    result = TFormulaValue::FromString(std::move(out));
}

void TProperToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    std::u16string out(text);
    bool afterLetter = false;
    for (char16_t &c : out) {
        char16_t lower = CharToLower(c), upper = CharToUpper(c);
        c = afterLetter ? lower : upper;
        // A letter without case (ß, the kana and ideographs) is still a letter.
        afterLetter = lower != upper || CharIsLetter(c) || (c >= 0x3040 && c <= 0x9FFF);
    }
    result = TFormulaValue::FromString(std::move(out));
}

void TAscToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    result = TFormulaValue::FromString(FullWidthToHalfWidth(text));
}

void TCodeToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    if (text.empty()) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    // The byte the Windows-1252 conversion gives: the ASCII range and the five bytes that code page
    // leaves undefined stay as they are (CODE(CHAR(129)) is 129), a character it cannot hold becomes
    // its default character '?'.
    const char16_t first = text[0];
    if (first < 128 || (first >= 0x80 && first <= 0x9F && FromWindows1252Byte(first) == first))
        result = TFormulaValue::FromNumber(first);
    else if (IsWindows1252Char(first))
        result = TFormulaValue::FromNumber(ToWindows1252Byte(first));
    else
        result = TFormulaValue::FromNumber(u'?');
}

// ---- LEFT, RIGHT ----

void TLeftRightToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<TArgType> kinds{TArgType::String, TArgType::UInt};
    std::vector<TFormulaValue> values{TFormulaValue::FromString(u""), TFormulaValue::FromNumber(1)};
    kinds.resize(ArgCount);
    values.resize(ArgCount);
    EvalWithArgKinds(*this, list, info, result, false, kinds, values, calcFlag, calcState);
}

void TLeftRightToken::CalcFromArgs(TWorkbookInfo *, std::vector<TFormulaValue> &argValues, TFormulaValue &result) {
    std::u16string text = argValues[0].IsString() ? argValues[0].ToSingle().Text : ValueToText(argValues[0]);
    int count = 1;
    if (argValues.size() > 1) {
        int err = NoError;
        if (!ValueToCount(argValues[1], count, err)) {
            result = TFormulaValue::FromError(err);
            return;
        }
    }
    result = TFormulaValue::FromString(CutText(text, count));
}

std::u16string TLeftToken::CutText(const std::u16string &text, int count) {
    return text.substr(0, std::min<std::size_t>(count, text.size()));
}

std::u16string TRightToken::CutText(const std::u16string &text, int count) {
    std::size_t n = std::min<std::size_t>(count, text.size());
    return text.substr(text.size() - n);
}

// ---- MID ----

void TMidToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue err;
    TFormulaValueArray2 countArr, startArr, textArr;
    int count = 0, start = 0;
    std::u16string text;
    FetchIndex(list, info, calcState, err, countArr, count, calcFlag);
    if (!err.IsEmpty()) {
        StepOverArgs(list, 2);
        result = err;
        return;
    }
    FetchIndex(list, info, calcState, err, startArr, start, calcFlag);
    if (!err.IsEmpty()) {
        StepOverArgs(list, 1);
        result = err;
        return;
    }
    FetchString(list, info, calcState, err, textArr, text, calcFlag);
    if (!err.IsEmpty()) {
        result = err;
        return;
    }
    auto mid = [](const std::u16string &t, int s, int c) {
        if (s <= 0)
            return TFormulaValue::FromError(ErrValue);
        if (static_cast<std::size_t>(s - 1) >= t.size())
            return TFormulaValue::FromString(u"");
        return TFormulaValue::FromString(t.substr(s - 1, c));
    };
    if (!countArr && !startArr && !textArr) {
        result = mid(text, start, count);
        return;
    }
    int rows = 1, cols = 1;
    GrowToShape(countArr, rows, cols);
    GrowToShape(startArr, rows, cols);
    GrowToShape(textArr, rows, cols);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            int c = count, s = start;
            std::u16string t = text;
            if (countArr && !ElementAsIndex(out, countArr, i, j, c))
                continue;
            if (startArr && !ElementAsIndex(out, startArr, i, j, s))
                continue;
            if (textArr && !ElementAsString(out, textArr, i, j, t))
                continue;
            (*out)[i][j] = mid(t, s, c).ToSingle();
        }
    result = ArrayOrScalar(out);
}

// ---- REPLACE ----

void TReplaceToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    std::vector<TArgType> kinds{TArgType::String, TArgType::UInt, TArgType::UInt, TArgType::String};
    std::vector<TFormulaValue> values{TFormulaValue::FromString(u""), TFormulaValue::FromNumber(0),
                                      TFormulaValue::FromNumber(0), TFormulaValue::FromString(u"")};
    EvalWithArgKinds(*this, list, info, result, false, kinds, values, calcFlag, calcState);
}

void TReplaceToken::CalcFromArgs(TWorkbookInfo *, std::vector<TFormulaValue> &argValues, TFormulaValue &result) {
    std::u16string text = ValueToText(argValues[0]), added = ValueToText(argValues[3]);
    int start = 0, count = 0, err = NoError;
    if (!ValueToCount(argValues[1], start, err) || !ValueToCount(argValues[2], count, err)) {
        result = TFormulaValue::FromError(err);
        return;
    }
    if (start <= 0) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    std::size_t head = std::min<std::size_t>(start - 1, text.size());
    std::size_t tail = static_cast<std::size_t>(start - 1) + static_cast<std::size_t>(count);
    std::u16string out = text.substr(0, head) + added;
    if (tail < text.size())
        out += text.substr(tail);
    result = TextResult(std::move(out));
}

// ---- FIND, SEARCH ----

void TFindToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    int start = 1;
    if (ArgCount == 3) {
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        int err = NoError;
        if (v.IsError() || !ValueToCount(v, start, err)) {
            StepOverArgs(list, 2);
            result = v.IsError() ? v : TFormulaValue::FromError(err);
            return;
        }
    }
    TFormulaValue within, find;
    list.EvalPrevious(info, calcState, within, calcFlag);
    if (within.IsError()) {
        StepOverArgs(list, 1);
        result = within;
        return;
    }
    list.EvalPrevious(info, calcState, find, calcFlag);
    if (find.IsError()) {
        result = find;
        return;
    }
    std::u16string w = TextOfArg(within), f = TextOfArg(find);
    if (start - 1 < 0 || w.size() < static_cast<std::size_t>(start - 1)) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    if (f.empty()) {
        result = TFormulaValue::FromNumber(start);
        return;
    }
    std::size_t p = w.find(f, start - 1);
    result = p == std::u16string::npos ? TFormulaValue::FromError(ErrValue) : TFormulaValue::FromNumber(p + 1.0);
}

void TSearchToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue err;
    TFormulaValueArray2 startArr, withinArr, findArr;
    int start = 1;
    std::u16string within, find;
    if (ArgCount == 3) {
        FetchIndex(list, info, calcState, err, startArr, start, calcFlag);
        if (!err.IsEmpty()) {
            StepOverArgs(list, 2);
            result = err;
            return;
        }
    }
    FetchString(list, info, calcState, err, withinArr, within, calcFlag);
    if (!err.IsEmpty()) {
        StepOverArgs(list, 1);
        result = err;
        return;
    }
    FetchString(list, info, calcState, err, findArr, find, calcFlag);
    if (!err.IsEmpty()) {
        result = err;
        return;
    }
    auto search = [](const std::u16string &f, const std::u16string &w, int s) {
        if (s - 1 < 0 || w.size() < static_cast<std::size_t>(s - 1))
            return TFormulaValue::FromError(ErrValue);
        if (f.empty())
            return TFormulaValue::FromNumber(s);
        int p = WildcardFind(f, w, s - 1, 3);
        return p < 0 ? TFormulaValue::FromError(ErrValue) : TFormulaValue::FromNumber(p + 1.0);
    };
    if (!startArr && !withinArr && !findArr) {
        result = search(find, within, start);
        return;
    }
    int rows = 1, cols = 1;
    GrowToShape(startArr, rows, cols);
    GrowToShape(withinArr, rows, cols);
    GrowToShape(findArr, rows, cols);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            int s = start;
            std::u16string w = within, f = find;
            if (startArr && !ElementAsIndex(out, startArr, i, j, s))
                continue;
            if (withinArr && !ElementAsString(out, withinArr, i, j, w))
                continue;
            if (findArr && !ElementAsString(out, findArr, i, j, f))
                continue;
            (*out)[i][j] = search(f, w, s).ToSingle();
        }
    result = ArrayOrScalar(out);
}

// ---- CONCATENATE ----

void TConcatenateToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                  std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<TArgType> kinds(ArgCount, TArgType::String);
    std::vector<TFormulaValue> values(ArgCount, TFormulaValue::FromString(u""));
    EvalWithArgKinds(*this, list, info, result, false, kinds, values, calcFlag, calcState);
}

void TConcatenateToken::CalcFromArgs(TWorkbookInfo *, std::vector<TFormulaValue> &argValues, TFormulaValue &result) {
    std::u16string out;
    for (const TFormulaValue &v : argValues) {
        out += ValueToText(v);
        if (out.size() > MaxTextResultLength)
            break;
    }
    result = TextResult(std::move(out));
}

// ---- EXACT, REPT, SUBSTITUTE ----

void TExactToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue b, a;
    list.EvalPrevious(info, calcState, b, calcFlag);
    if (b.IsError()) {
        StepOverArgs(list, 1);
        result = b;
        return;
    }
    list.EvalPrevious(info, calcState, a, calcFlag);
    if (a.IsError()) {
        result = a;
        return;
    }
    result = TFormulaValue::FromBoolean(TextOfArg(a) == TextOfArg(b));
}

void TReptToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue countValue, textValue;
    list.EvalPrevious(info, calcState, countValue, calcFlag);
    int count = 0, err = NoError;
    if (countValue.IsError() || !ValueToCount(countValue, count, err)) {
        StepOverArgs(list, 1);
        result = countValue.IsError() ? countValue : TFormulaValue::FromError(err);
        return;
    }
    list.EvalPrevious(info, calcState, textValue, calcFlag);
    if (textValue.IsError()) {
        result = textValue;
        return;
    }
    std::u16string text = TextOfArg(textValue);
    // Checked before building the text, so a huge count costs nothing.
    if (!text.empty() && static_cast<std::size_t>(count) > MaxTextResultLength / text.size()) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    std::u16string out;
    if (!text.empty()) {
        out.reserve(text.size() * count);
        for (int k = 0; k < count; ++k)
            out += text;
    }
    result = TFormulaValue::FromString(std::move(out));
}

void TSubstituteToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                 std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    int instance = 0;
    int remaining = ArgCount;
    if (ArgCount == 4) {
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        --remaining;
        int err = NoError;
        if (v.IsError() || !ValueToCount(v, instance, err) || instance == 0) {
            StepOverArgs(list, remaining);
            result = v.IsError() ? v : TFormulaValue::FromError(err != NoError ? err : ErrValue);
            return;
        }
    }
    std::u16string texts[3]; // new, old, text
    for (int k = 0; k < 3; ++k) {
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        --remaining;
        if (v.IsError()) {
            StepOverArgs(list, remaining);
            result = v;
            return;
        }
        texts[k] = TextOfArg(v);
    }
    const std::u16string &added = texts[0], &old = texts[1], &text = texts[2];
    if (old.empty()) {
        result = TFormulaValue::FromString(text);
        return;
    }
    if (instance == 0) {
        std::u16string out;
        std::size_t p = 0;
        for (;;) {
            std::size_t q = text.find(old, p);
            if (q == std::u16string::npos)
                break;
            out.append(text, p, q - p);
            out += added;
            p = q + old.size();
            if (out.size() > MaxTextResultLength)
                break;
        }
        out.append(text, std::min(p, text.size()));
        result = TextResult(std::move(out));
        return;
    }
    std::size_t q = std::u16string::npos, from = 0;
    for (int k = 0; k < instance; ++k) {
        q = text.find(old, from);
        if (q == std::u16string::npos) {
            result = TFormulaValue::FromString(text);
            return;
        }
        from = q + 1;
    }
    result = TextResult(text.substr(0, q) + added + text.substr(q + old.size()));
}

// ---- CHAR ----

void TCharToken::CalcFromNumber(bool, TFormulaValue &result, double value) {
    int code = 0, err = NoError;
    if (!ValueToCount(TFormulaValue::FromNumber(value), code, err)) {
        result = TFormulaValue::FromError(err);
        return;
    }
    if (code >= 256) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    result = TFormulaValue::FromString(std::u16string(1, static_cast<char16_t>(FromWindows1252Byte(code))));
}

void RegisterTextTokens() {
    RegisterFunctionToken(1, MakeFunctionToken<TIFToken>);
    RegisterFunctionToken(31, MakeFunctionToken<TMidToken>);
    RegisterFunctionToken(32, MakeFunctionToken<TLengthToken>);
    RegisterFunctionToken(30, MakeFunctionToken<TReptToken>);
    RegisterFunctionToken(111, MakeFunctionToken<TCharToken>);
    RegisterFunctionToken(112, MakeFunctionToken<TLowerToken>);
    RegisterFunctionToken(113, MakeFunctionToken<TUpperToken>);
    RegisterFunctionToken(114, MakeFunctionToken<TProperToken>);
    RegisterFunctionToken(115, MakeFunctionToken<TLeftToken>);
    RegisterFunctionToken(116, MakeFunctionToken<TRightToken>);
    RegisterFunctionToken(117, MakeFunctionToken<TExactToken>);
    RegisterFunctionToken(118, MakeFunctionToken<TTrimToken>);
    RegisterFunctionToken(119, MakeFunctionToken<TReplaceToken>);
    RegisterFunctionToken(120, MakeFunctionToken<TSubstituteToken>);
    RegisterFunctionToken(121, MakeFunctionToken<TCodeToken>);
    RegisterFunctionToken(124, MakeFunctionToken<TFindToken>);
    RegisterFunctionToken(82, MakeFunctionToken<TSearchToken>);
    RegisterFunctionToken(162, MakeFunctionToken<TCleanToken>);
    RegisterFunctionToken(214, MakeFunctionToken<TAscToken>);
    RegisterFunctionToken(336, MakeFunctionToken<TConcatenateToken>);
}

} // namespace sheet
