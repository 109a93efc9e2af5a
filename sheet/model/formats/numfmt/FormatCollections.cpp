// Support collections of the number-format engine and the order-statistic functions.
#include "sheet/model/formats/numfmt/FormatCollections.h"

#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Turns a list of doubles into a one-column value array and gives the string comparer and the
// dictionary their behaviour. Equals and GetHashCode go through the same invariant upper-casing,
// because a hash table needs equal keys to hash alike; Compare instead folds a-z only.
TFormulaValueArray2 TDoubleList::ToFormulaArray() const {
    TFormulaValueArray2 result = NewValueArray(Count(), 1);
    for (int i = 0; i < Count(); ++i)
        (*result)[i][0] = TSingleFormulaValue::FromNumber(FList.GetItem(i));
    return result;
}

namespace {

// Folding upward decides where the characters between "Z" and "a" sort: "a" (97) becomes 65 and so
// comes before "_" (95).
char16_t FoldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

} // namespace

int TCaseInsensitiveStringComparer::Compare(std::u16string_view a, std::u16string_view b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter comes first: "ab" before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool TCaseInsensitiveStringComparer::Equals(const std::u16string &a, const std::u16string &b) const {
    return a.size() == b.size() && StrToUpperInvariant(a) == StrToUpperInvariant(b);
}

int TCaseInsensitiveStringComparer::GetHashCode(const std::u16string &s) const {
    return s.empty() ? 0 : StrHash(StrToUpperInvariant(s));
}

const std::shared_ptr<const TCaseInsensitiveStringComparer> &TCaseInsensitiveStringComparer::Instance() {
    static const std::shared_ptr<const TCaseInsensitiveStringComparer> instance =
        std::make_shared<TCaseInsensitiveStringComparer>();
    return instance;
}

// The keys are copies in the dictionary's own iteration order, not sorted.
std::vector<std::u16string> TStringIntDictionary::Keys() const {
    std::vector<std::u16string> keys;
    for (const auto &entry : *this)
        keys.push_back(entry.key);
    return keys;
}

} // namespace sheet
