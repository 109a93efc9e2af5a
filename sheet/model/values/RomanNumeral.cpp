// Roman numerals of the five forms.
#include "sheet/model/values/RomanNumeral.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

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

} // namespace sheet
