// ROMAN and ARABIC.
#include "sheet/functions/RomanTokens.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

struct TRomanSymbol {
    int Value;
    const char16_t *Text;
};

// Each form's table in ascending order of value.
const std::vector<TRomanSymbol> &RomanTable(int form) {
    static const std::array<std::vector<TRomanSymbol>, 5> tables = [] {
        std::array<std::vector<TRomanSymbol>, 5> t;
        t[0] = {{1, u"I"},    {4, u"IV"},  {5, u"V"},   {9, u"IX"},   {10, u"X"},  {40, u"XL"}, {50, u"L"},
                {90, u"XC"},  {100, u"C"}, {400, u"CD"}, {500, u"D"}, {900, u"CM"}, {1000, u"M"}};
        std::vector<std::vector<TRomanSymbol>> added = {
            {{45, u"VL"}, {95, u"VC"}, {450, u"LD"}, {950, u"LM"}},
            {{49, u"IL"}, {99, u"IC"}, {490, u"XD"}, {990, u"XM"}},
            {{495, u"VD"}, {995, u"VM"}},
            {{499, u"ID"}, {999, u"IM"}},
        };
        for (int form = 1; form <= 4; ++form) {
            t[form] = t[form - 1];
            t[form].insert(t[form].end(), added[form - 1].begin(), added[form - 1].end());
            std::sort(t[form].begin(), t[form].end(),
                      [](const TRomanSymbol &a, const TRomanSymbol &b) { return a.Value < b.Value; });
        }
        return t;
    }();
    return tables[form >= 1 && form <= 4 ? form : 0];
}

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

bool IsTrimmed(char16_t c) {
    return c <= u' ';
}

} // namespace

std::u16string RomanNumeral(int form, int number) {
    const std::vector<TRomanSymbol> &table = RomanTable(form);
    std::u16string text;
    while (number >= 1) {
        auto it = std::upper_bound(table.begin(), table.end(), number,
                                   [](int n, const TRomanSymbol &s) { return n < s.Value; });
        if (it == table.begin())
            throw std::logic_error("Roman numeral table does not cover the number");
        --it;
        text += it->Text;
        number -= it->Value;
    }
    return text;
}

void TRomanToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                            std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    int form = 0, err = NoError;
    if (ArgCount > 1) {
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        TFormulaValue u;
        UnboxSingleArray(v, u);
        bool failed = false;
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
            list.SkipPrevious();
            return;
        }
    }
    TFormulaValue v, u;
    list.EvalPrevious(info, calcState, v, calcFlag);
    UnboxSingleArray(v, u);
    int number = 0;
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
