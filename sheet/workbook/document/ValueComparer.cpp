/*
 * Orders, matches and hashes cell values in one shared comparer that folds only the letters A to
 * Z. Compare and Equals look at the kind first and at the content only when the kinds agree.
 * GetHashCode lowers texts through the same AsciiLower, so texts that Equals calls equal also get
 * the same hash; a change to the folding has to reach both.
 */
#include "sheet/workbook/document/ValueComparer.h"

#include "sheet/model/core/Hash.h"

namespace sheet {

namespace {

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Code units are compared, not the letters of a language. "Ab" equals "aB", and "ab" comes before
// "abc" because the shorter text goes first when it starts the longer one.
int CompareIgnoringAsciiCase(const std::u16string &a, const std::u16string &b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = AsciiLower(a[i]), y = AsciiLower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int CompareNumbers(double a, double b) {
    return a == b ? 0 : a < b ? -1 : 1;
}

} // namespace

int TObjectCaseInsensitiveComparer::Compare(const TCellValue &x, const TCellValue &y) const {
    if (x.Kind != y.Kind)
        return x.Kind < y.Kind ? -1 : 1;
    switch (x.Kind) {
    case cvNumber:
    case cvDateTime:
    case cvBoolean:
    case cvError:
        return CompareNumbers(x.Number, y.Number);
    case cvString:
        return CompareIgnoringAsciiCase(x.RichText.Text, y.RichText.Text);
    default:
        return 0;
    }
}

bool TObjectCaseInsensitiveComparer::Equals(const TCellValue &x, const TCellValue &y) const {
    if (x.Kind != y.Kind)
        return false;
    switch (x.Kind) {
    case cvString:
        return CompareIgnoringAsciiCase(x.RichText.Text, y.RichText.Text) == 0;
    case cvFormula:
        return TCellValue::SameAs(x, y);
    case cvEmpty:
        return true;
    default:
        return x.Number == y.Number;
    }
}

int TObjectCaseInsensitiveComparer::GetHashCode(const TCellValue &x) const {
    if (x.Kind != cvString)
        return x.HashCode();
    std::u16string lower = x.RichText.Text;
    for (char16_t &c : lower)
        c = AsciiLower(c);
    return StrHash(lower);
}

const std::shared_ptr<const TObjectCaseInsensitiveComparer> &TObjectCaseInsensitiveComparer::Instance() {
    // Built once, on the first call, even when several threads meet here.
    static const auto instance = std::make_shared<const TObjectCaseInsensitiveComparer>();
    return instance;
}

} // namespace sheet
