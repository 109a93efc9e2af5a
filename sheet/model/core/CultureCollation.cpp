// Culture-aware text order over ICU's collators, one per culture, opened on first use and kept for
// the life of the process (comparisons on a shared collator are safe from any thread).
#include "sheet/model/core/CultureCollation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

constexpr char16_t FirstPrintable = 0x20, LastPrintable = 0x7E;

struct TCollation {
    TCollation() = default;
    TCollation(const TCollation &) = delete;
    TCollation &operator=(const TCollation &) = delete;
    ~TCollation() { ucol_close(Collator); }
    UCollator *Collator = nullptr;
    // Rank of each printable ASCII character after lower-casing in the collator's order, so that
    // texts of printable ASCII (most formula and cell texts) compare without calling the collator.
    // Empty when the culture ties two of them or orders letters by more than one character.
    std::array<unsigned char, 128> Rank{};
    bool HasRank = false;
};

void BuildRank(TCollation &c) {
    std::u16string chars;
    for (char16_t ch = FirstPrintable; ch <= LastPrintable; ++ch)
        if (!(ch >= u'A' && ch <= u'Z'))
            chars += ch;
    std::sort(chars.begin(), chars.end(),
              [&](char16_t x, char16_t y) { return ucol_strcoll(c.Collator, &x, 1, &y, 1) == UCOL_LESS; });
    for (std::size_t i = 0; i + 1 < chars.size(); ++i)
        if (ucol_strcoll(c.Collator, &chars[i], 1, &chars[i + 1], 1) != UCOL_LESS)
            return;
    // Character-by-character ranks give the collator's order only when no two characters sort as a
    // unit (a contraction); such a pair would break the order against its neighbours.
    for (char16_t x : chars)
        for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
            const char16_t lower[] = {x, chars[i]}, higher[] = {x, chars[i + 1]};
            if (ucol_strcoll(c.Collator, lower, 2, higher, 2) != UCOL_LESS)
                return;
        }
    for (std::size_t i = 0; i < chars.size(); ++i)
        c.Rank[chars[i]] = static_cast<unsigned char>(i + 1);
    for (char16_t ch = u'A'; ch <= u'Z'; ++ch)
        c.Rank[ch] = c.Rank[ch + 32];
    c.HasRank = true;
}

std::string IcuLocaleName(std::u16string_view name) {
    std::string out;
    for (char16_t ch : name)
        out += ch == u'-' ? '_' : static_cast<char>(ch < 0x80 ? ch : '_');
    return out.empty() ? "root" : out;
}

const TCollation &CollationFor(std::u16string_view localeName) {
    static std::mutex lock;
    static std::map<std::u16string, std::unique_ptr<TCollation>, std::less<>> collations;
    // Most calls ask for the culture the thread asked for last.
    thread_local std::u16string lastName;
    thread_local const TCollation *last = nullptr;
    if (last && lastName == localeName)
        return *last;
    std::lock_guard guard(lock);
    auto found = collations.find(localeName);
    if (found == collations.end()) {
        auto c = std::make_unique<TCollation>();
        UErrorCode status = U_ZERO_ERROR;
        c->Collator = ucol_open(IcuLocaleName(localeName).c_str(), &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            c->Collator = ucol_open("root", &status);
        }
        if (c->Collator) {
            ucol_setStrength(c->Collator, UCOL_TERTIARY);
            BuildRank(*c);
        }
        found = collations.emplace(std::u16string(localeName), std::move(c)).first;
    }
    lastName = std::u16string(localeName);
    last = found->second.get();
    return *last;
}

bool PrintableAscii(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t ch) { return ch >= FirstPrintable && ch <= LastPrintable; });
}

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int RankCompare(const TCollation &c, std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (c.Rank[a[i]] != c.Rank[b[i]])
            return c.Rank[a[i]] < c.Rank[b[i]] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

int CultureCompare(std::u16string_view a, std::u16string_view b, std::u16string_view localeName, bool ignoreCase) {
    const TCollation &c = CollationFor(localeName);
    if (ignoreCase && c.HasRank && PrintableAscii(a) && PrintableAscii(b))
        return RankCompare(c, a, b);
    std::u16string foldedA, foldedB;
    if (ignoreCase) {
        foldedA = StrToLowerInvariant(a);
        foldedB = StrToLowerInvariant(b);
        a = foldedA;
        b = foldedB;
    }
    if (c.Collator) {
        const UCollationResult r = ucol_strcoll(c.Collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                static_cast<int32_t>(b.size()));
        if (r != UCOL_EQUAL)
            return r == UCOL_LESS ? -1 : 1;
    }
    return Sign(a.compare(b));
}

} // namespace sheet
