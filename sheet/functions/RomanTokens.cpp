// ROMAN and ARABIC.
#include "sheet/functions/RomanTokens.h"

#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/RomanNumeral.h"

namespace sheet {

namespace {

// Evaluates the two Roman numeral functions. ROMAN pulls its arguments from the token list last
// one first, checks them and passes form and number to RomanNumeral. ARABIC receives its argument
// as text, trims it, takes off a leading minus and adds up the letter values found here. Upper and
// lower case letters count alike, and -1 marks any other character, which ARABIC turns into an
// error.
int RomanDigit(char16_t c) {
    switch (c) {
    case u'I':
    case u'i':
        return 1;
    case u'V':
    case u'v':
        return 5;
    case u'X':
    case u'x':
        return 10;
    case u'L':
    case u'l':
        return 50;
    case u'C':
    case u'c':
        return 100;
    case u'D':
    case u'd':
        return 500;
    case u'M':
    case u'm':
        return 1000;
    default:
        return -1;
    }
}

// Covers the space and every control character below it, such as tab and line feed. A no-break
// space is above this range, so it stays and makes ARABIC fail.
bool IsTrimmed(char16_t c) {
    return c <= u' ';
}

} // namespace

void TRomanToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                            std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    int form = 0, err = NoError;
    // The optional form is the last argument, so it has to be read before the number.
    if (ArgCount > 1) {
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        TFormulaValue u;
        UnboxSingleArray(v, u);
        bool failed = false;
        // TRUE selects form 0 and FALSE form 4. A missing argument keeps the initial 0, and a
        // count above 4 is an error.
        if (u.IsError()) {
            result = u;
            failed = true;
        } else if (u.IsBoolean())
            form = u.ToSingle().Number != 0 ? 0 : 4;
        else if (!u.IsMissingArg() && !ValueToCount(u, form, err)) {
            result = TFormulaValue::FromError(err);
            failed = true;
        } else if (form > 4) {
            result = TFormulaValue::FromError(ErrValue);
            failed = true;
        }
        if (failed) {
            // The number argument is still unread. It must be stepped over so that the list
            // position ends up before all arguments of this call, as it does on success.
            list.SkipPrevious();
            return;
        }
    }
    TFormulaValue v, u;
    list.EvalPrevious(info, calcState, v, calcFlag);
    UnboxSingleArray(v, u);
    int number = 0;
    // 3999 is the largest number converted.
    if (u.IsError())
        result = u;
    else if (!ValueToCount(u, number, err))
        result = TFormulaValue::FromError(err);
    else if (number >= 4000)
        result = TFormulaValue::FromError(ErrValue);
    else
        result = TFormulaValue::FromString(RomanNumeral(form, number));
}

void TArabicToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    if (begin == end) {
        result = TFormulaValue::FromNumber(0);
        return;
    }
    bool negative = text[begin] == u'-';
    // The increment runs only when a minus was found. A lone "-" has no letters left and gives
    // ErrNum, whereas blank text gave 0 above.
    if (negative && ++begin == end) {
        result = TFormulaValue::FromError(ErrNum);
        return;
    }
    double sum = 0;
    int previous = 0;
    for (std::size_t i = begin; i < end; ++i) {
        int d = RomanDigit(text[i]);
        if (d < 0) {
            result = TFormulaValue::FromError(ErrValue);
            return;
        }
        if (previous)
            sum += previous < d ? -previous : previous;
        previous = d;
    }
    sum += previous;
    result = TFormulaValue::FromNumber(negative ? -sum : sum);
}

void RegisterRomanTokens() {
    RegisterFunctionToken(354, MakeFunctionToken<TRomanToken>);
    RegisterFunctionToken(575, MakeFunctionToken<TArabicToken>);
}

} // namespace sheet
