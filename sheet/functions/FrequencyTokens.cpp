// FREQUENCY, PERCENTRANK and BAHTTEXT.
#include "sheet/functions/FrequencyTokens.h"

#include <algorithm>
#include <cmath>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/StatTokens.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// The numbers of the bins argument in reading order; false (#N/A) on an error element.
bool FrequencyBins(const TFormulaValue &value, std::vector<TDoubleInt> &bins) {
    // An array may hold text, blanks or logicals among the bins, and these are passed over. A lone
    // value follows the same rules: an error fails, a number is the only bin, and anything else
    // leaves the list empty.
    if (value.IsArray()) {
        for (const auto &row : *value.AsArray())
            for (const auto &e : row) {
                if (e.IsError())
                    return false;
                // The position counts only the numbers taken so far, so a skipped element uses up
                // no output row: 10, "a", 20 gives positions 0 and 1.
                if (e.IsNumber())
                    bins.push_back(TDoubleInt::Create(static_cast<std::int32_t>(bins.size()), e.Number));
            }
    } else if (value.IsError())
        return false;
    else if (value.IsNumber())
        bins.push_back(TDoubleInt::Create(0, value.ToSingle().Number));
    // Without any number the data is still counted, against a single bin at 0. The list is
    // therefore never empty when true is returned.
    if (bins.empty())
        bins.push_back(TDoubleInt::Create(0, 0));
    // Sorting allows the binary search in TFrequencyToken::EvalValue. Position travels with each
    // value, so the counts can still be written out in the order the bins were given.
    std::sort(bins.begin(), bins.end(),
              [](const TDoubleInt &a, const TDoubleInt &b) { return CompareDoubleIntValues(a, b) < 0; });
    return true;
}

// The data of FREQUENCY: an array's first error element is the result, as an error cell of a
// reference is.
class TFrequencyDataAggregate : public TValueCollectAggregate {
public:
    TFrequencyDataAggregate() : TValueCollectAggregate(false) {}
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override {
        if (array)
            for (const auto &row : *array)
                for (const auto &e : row)
                    if (e.IsError()) {
                        // The scan runs in reading order and stops here, before the base class has
                        // collected anything from this array.
                        result = TFormulaValue::FromSingle(e);
                        return;
                    }
        TValueCollectAggregate::ReduceArray(array, result);
    }
};

// Running totals for PERCENTRANK, gathered in one pass without storing the data. Count is the
// number of values seen and Below the number strictly less than x. NearestBelow is the largest
// value not above x and NearestAbove the smallest not below it; each means something only once its
// Has flag is set.
struct TPercentRankState {
    std::int64_t Count = 0, Below = 0;
    double NearestBelow = 0, NearestAbove = 0;
    bool HasBelow = false, HasAbove = false;

    void Add(double v, double x) {
        if (v > x) {
            if (!HasAbove || v < NearestAbove)
                NearestAbove = v;
            HasAbove = true;
        } else if (v == x) {
            // A match pins both neighbours to x. Later values cannot move them, since none above x
            // is less than x and none below x is greater, so the order of the data does not
            // matter.
            NearestBelow = NearestAbove = x;
            HasBelow = HasAbove = true;
        } else {
            if (!HasBelow || v > NearestBelow)
                NearestBelow = v;
            ++Below;
            HasBelow = true;
        }
        ++Count;
    }

    // Takes the share of values below x, interpolates when x lies between two data values, then
    // cuts the result to the asked number of decimals. Must run after every value has gone through
    // Add with the same x.
    TFormulaValue Result(double x, int significance) const {
        // With x outside the range of the data, or no data at all, one neighbour is absent and the
        // result is #N/A.
        if (!HasBelow || !HasAbove)
            return ErrorValue(ErrNA);
        // A single value that passed the test above equals x. It is answered here because n - 1
        // would be 0 in the division below.
        if (Count == 1)
            return TFormulaValue::FromNumber(1);
        auto n = static_cast<double>(Count), b = static_cast<double>(Below);
        double rank = b / (n - 1);
        // Here rank is that of the upper neighbour, and it is pulled back towards that of the
        // lower one. For data 1, 2, 4 and x = 3, b is 2 and rank starts at 1; the lower neighbour
        // ranks 0.5, so rank becomes 1 - (4 - 3) / (4 - 2) * 0.5 = 0.75.
        if (x > NearestBelow && x < NearestAbove)
            rank -= (NearestAbove - x) / (NearestAbove - NearestBelow) * (rank - (b - 1) / (n - 1));
        double p = std::pow(10.0, std::floor(static_cast<double>(significance)));
        // A significance above 308 takes the power of ten past the range of a double, and that
        // gives #DIV/0!.
        if (p == 0 || !std::isfinite(p))
            return ErrorValue(ErrDiv0);
        // Digits are cut off, not rounded: a rank of 2/3 with significance 3 gives 0.666.
        return TFormulaValue::FromNumber(std::floor(rank * p) / p);
    }
};

// One value of an argument: an error is the result, a number its number.
bool FetchScalar(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                 TFormulaValue &value, TFormulaValue &result) {
    // Reads just one argument from the list. When it returns false the caller still has to step
    // over the arguments it has not read yet.
    TFormulaValue err;
    TFormulaValueArray2 array;
    FetchValue(list, info, calcState, err, array, value, calcFlag);
    if (err.IsEmpty() && array)
        UnboxFirst(TFormulaValue::FromArray(array), value);
    if (!err.IsEmpty() || value.IsError()) {
        // An error reported by the fetch itself wins over one found in the value.
        result = err.IsEmpty() ? value : err;
        return false;
    }
    return true;
}

// Indexed by the digit. Entry 0 is empty because BahtGroupWords skips zeros before looking here.
const char16_t *const BahtDigits[] = {u"",  u"หนึ่ง", u"สอง", u"สาม", u"สี่",
                                      u"ห้า", u"หก",   u"เจ็ด", u"แปด", u"เก้า"};
// Indexed by the power of ten within a group of six digits, so it ends at the hundred thousands.
// Millions are added between groups by BahtNumberWords.
const char16_t *const BahtPlaces[] = {u"", u"สิบ", u"ร้อย", u"พัน", u"หมื่น", u"แสน"};

// Spells one group of one to six digits. A group that is exactly "0" is the word for zero, while
// "000000" gives no words, so the empty lower groups of a round million stay silent.
std::u16string BahtGroupWords(const std::u16string &group) {
    if (group == u"0")
        return u"ศูนย์";
    std::u16string out;
    int size = static_cast<int>(group.size());
    for (int i = 0; i < size; ++i) {
        int d = group[i] - u'0', place = size - 1 - i;
        if (d == 0)
            continue;
        // Three digits read differently by place: a final 1 after other digits has its own word, a
        // 1 in the tens is left out before the word for ten, and a 2 in the tens has a special
        // form. So "11" is สิบเอ็ด, "21" is ยี่สิบเอ็ด, and "1" alone is หนึ่ง.
        if (place == 0 && d == 1 && size > 1)
            out += u"เอ็ด";
        else if (place == 1 && d == 1)
            ;
        else if (place == 1 && d == 2)
            out += u"ยี่";
        else
            out += BahtDigits[d];
        out += BahtPlaces[place];
    }
    return out;
}

// Splits the digits into groups of six from the right and puts the word for million between them.
// The word is added even when the next group is all zeros, so 1 followed by twelve zeros reads
// "one million million".
std::u16string BahtNumberWords(const std::u16string &digits) {
    std::u16string out;
    // The first group takes the leftover digits, or a full six when the length divides evenly.
    // "1234567" splits into "1" and "234567".
    std::size_t first = digits.size() % 6 == 0 ? 6 : digits.size() % 6;
    for (std::size_t at = 0; at < digits.size(); at += (at == 0 ? first : 6)) {
        if (at > 0)
            out += u"ล้าน";
        out += BahtGroupWords(digits.substr(at, at == 0 ? first : 6));
    }
    return out;
}

// "1.5E+20" as "150000000000000000000.00"; a negative exponent as "0.00".
std::u16string ExpandExponent(const std::u16string &text) {
    std::size_t e = text.find(u'E');
    int exponent = 0, sign = 1;
    for (std::size_t i = e + 1; i < text.size(); ++i)
        if (text[i] == u'-')
            sign = -1;
        else if (text[i] >= u'0' && text[i] <= u'9')
            exponent = exponent * 10 + (text[i] - u'0');
    exponent *= sign;
    if (exponent < 0)
        return u"0.00";
    std::u16string mantissa = text.substr(0, e);
    std::size_t point = mantissa.find(u'.');
    int after = 0;
    if (point != std::u16string::npos) {
        after = static_cast<int>(mantissa.size() - point - 1);
        mantissa.erase(point, 1);
    }
    // Removing the point has already used up as many powers of ten as there were decimals, so only
    // the rest is added as zeros. "1.5E+20" becomes "15" and 19 zeros.
    if (exponent > after)
        mantissa.append(exponent - after, u'0');
    return mantissa + u".00";
}

} // namespace

int CompareDoubleIntValues(const TDoubleInt &a, const TDoubleInt &b) {
    // The operands are swapped and the sign flipped, so a negative result still means that a comes
    // first.
    return -CompareDouble(b.Value, a.Value);
}

// Arguments are read from the last to the first, so the bins come before the data.
void TFrequencyToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue binsValue;
    list.EvalPreviousWithAgg(info, ArrayValueAggregate, binsValue, calcFlag, calcState);
    std::vector<TDoubleInt> bins;
    if (!FrequencyBins(binsValue, bins)) {
        // The data argument has not been read yet and must be stepped over, or the list position
        // would be wrong for the token that follows. Any error in the bins becomes #N/A, whichever
        // it was.
        StepOverArgs(list, 1);
        result = ErrorValue(ErrNA);
        return;
    }
    std::vector<double> data;
    TFrequencyDataAggregate collector;
    // On false nothing is assigned here; the result is left as CollectStatValues passed it back.
    if (!CollectStatValues(list, info, calcState, calcFlag, 1, collector, TStatArgRule::Variance, data, result))
        return;
    // The extra last slot counts the values above every bin.
    std::vector<std::int64_t> counts(bins.size() + 1, 0);
    for (double x : data) {
        // Finds the first bin that is not below x, so a value equal to a bin counts in that bin.
        // For bins 20, 10 the sorted order is 10 (position 1), 20 (position 0): 15 goes to
        // counts[0], 10 to counts[1] and 25 to counts[2]. Of several equal bins only the first in
        // sorted order receives counts; the others stay 0.
        auto at = std::partition_point(bins.begin(), bins.end(),
                                       [x](const TDoubleInt &bin) { return CompareDouble(bin.Value, x) < 0; });
        ++counts[at == bins.end() ? bins.size() : static_cast<std::size_t>(at->Position)];
    }
    TFormulaValueArray2 out = NewValueArray(static_cast<int>(counts.size()), 1);
    for (std::size_t k = 0; k < counts.size(); ++k)
        (*out)[k][0] = TSingleFormulaValue::FromNumber(static_cast<double>(counts[k]));
    // There is at least one bin and so at least two rows, which means this result stays an array.
    result = ArrayOrScalar(out);
}

// Reads significance, then x, then the data, as the list runs backwards. Each early exit steps
// over exactly the arguments still unread: two after significance, one after x.
void TPercentRankToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                  std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    int significance = 3;
    TFormulaValue v;
    if (ArgCount > 2) {
        int code = NoError;
        if (!FetchScalar(list, info, calcState, calcFlag, v, result)) {
            StepOverArgs(list, 2);
            return;
        }
        // An argument left blank between the commas keeps the default of 3.
        if (!v.IsMissingArg() && !ValueToInt(v, significance, code)) {
            StepOverArgs(list, 2);
            result = ErrorValue(code);
            return;
        }
        if (significance <= 0) {
            StepOverArgs(list, 2);
            result = ErrorValue(ErrNum);
            return;
        }
    }
    bool date1904 = Date1904(info);
    double x = 0;
    if (!FetchScalar(list, info, calcState, calcFlag, v, result)) {
        StepOverArgs(list, 1);
        return;
    }
    if (!ValueToDouble(v, x, date1904)) {
        StepOverArgs(list, 1);
        result = ErrorValue(ErrValue);
        return;
    }
    std::vector<TAddress> areas;
    // A reference is walked cell by cell below, while areas stays empty for an array or a plain
    // value.
    FetchAreasOrValue(list, info, calcState, calcFlag, areas, v);
    if (v.IsError()) {
        result = v;
        return;
    }
    TPercentRankState state;
    // A single value is wrapped in an array so that one loop serves both forms. Only numbers
    // count; other elements are ignored.
    if (areas.empty()) {
        TFormulaValueArray2 array;
        if (v.IsArray())
            array = v.AsArray();
        else
            EnsureArray(array, v);
        for (const auto &row : *array)
            for (const auto &e : row)
                if (e.IsNumber())
                    state.Add(e.Number, x);
    }
    // Areas come as pairs of corners, and all pairs feed the same state, so a union is ranked as
    // one set of data. The corners may come in any order, hence the min and max.
    for (std::size_t k = 0; k + 1 < areas.size(); k += 2) {
        const TAddress &a = areas[k], &b = areas[k + 1];
        TExcelFile *file = BookOf(a, info);
        WalkStoredNumbers(file, std::min(a.Sheet, b.Sheet), std::max(a.Sheet, b.Sheet), std::min(a.Row, b.Row),
                          std::max(a.Row, b.Row), std::min(a.Col, b.Col), std::max(a.Col, b.Col), calcFlag, calcState,
                          [&](double u, int, int kind) {
                              if (kind == 1)
                                  state.Add(u, x);
                              return true;
                          });
    }
    result = state.Result(x, significance);
}

bool BahtText(double x, std::u16string &text) {
    text.clear();
    if (x < 0)
        text += u"ลบ";
    // The sign has been written as a word, so the digits are taken from the absolute value.
    // Rounding to two decimals happens here, before the split into baht and satang.
    std::u16string number = FormatFloatWith(u"0.00", true, std::fabs(x));
    if (number.find(u'E') != std::u16string::npos)
        number = ExpandExponent(number);
    std::size_t point = number.find(u'.');
    std::u16string whole = number.substr(0, point);
    std::u16string fraction = point == std::u16string::npos ? u"00" : number.substr(point + 1);
    auto digitsOnly = [](const std::u16string &s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    // Text that is not plain digits, such as that of an infinite number, is refused. By then text
    // may already hold the minus word, so callers must not use it after false.
    if (!digitsOnly(whole) || !digitsOnly(fraction))
        return false;
    // A zero whole part is spoken only when there are no satang either: 0 reads as zero baht, but
    // 0.25 has only the satang part.
    if (whole != u"0" || fraction == u"00") {
        text += BahtNumberWords(whole);
        if (!text.empty())
            text += u"บาท";
    }
    if (fraction == u"00")
        text += u"ถ้วน";
    else {
        // Drops the leading zero so that "01" is spelled as the single digit "1" and gets the
        // plain word for one, not the form used after other digits.
        if (fraction[0] == u'0')
            fraction.erase(0, 1);
        text += BahtNumberWords(fraction) + u"สตางค์";
    }
    return true;
}

void TBahtTextToken::CalcFromNumber(bool, TFormulaValue &result, double value) {
    std::u16string text;
    result = BahtText(value, text) ? TFormulaValue::FromString(text) : ErrorValue(ErrNum);
}

void RegisterFrequencyTokens() {
    RegisterFunctionToken(252, MakeFunctionToken<TFrequencyToken>);
    RegisterFunctionToken(329, MakeFunctionToken<TPercentRankToken>);
    RegisterFunctionToken(368, MakeFunctionToken<TBahtTextToken>);
    // The same class serves two ids, so a change to it affects both functions.
    RegisterFunctionToken(544, MakeFunctionToken<TPercentRankToken>);
}

} // namespace sheet
