/*
 * Decides whether one cell text passes a column's filter. A condition filter tries its first
 * condition and goes on to the second when the join leaves the answer open; the pattern is
 * compared as a number for the order operators and otherwise searched as a regular expression
 * through PCRE2. A value-list filter is a binary search, so the list must first have been ordered
 * by SortFilterList, which shares its comparison with InFilterList. No state is kept between
 * calls.
 */
#include "grid/control/ColumnFilter.h"

#include "platform/system/NumberText.h"

// Has to stand before pcre2.h, which takes from it the code unit size of the unsuffixed names; 8
// fits the bytes of a std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <memory>

namespace kvgrid {

namespace {

// Compares byte by byte and gives -1, 0 or 1. When one text is the start of the other the shorter
// comes first: "ab" goes before "ABC". The cast to unsigned char is needed because toupper is
// undefined for negative values.
int CompareNoCase(const std::string &a, const std::string &b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = std::toupper(static_cast<unsigned char>(a[i])), y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The search goes on behind the inserted text, so a replacement is not replaced again. An empty
// from would match at each step and never end.
void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A search ignoring case; a pattern full of wildcards stops at the match limit instead of
// backtracking without end, and counts as no match.
bool Matches(const std::string &regex, const std::string &text) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<pcre2_code, void (*)(pcre2_code *)> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(regex.data()), regex.size(), PCRE2_CASELESS | PCRE2_UTF, &error,
                      &offset, nullptr),
        pcre2_code_free);
    // A pattern that does not compile, for example one that is not valid UTF-8, counts as not
    // found.
    if (!code)
        return false;
    std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data *)> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), pcre2_match_data_free);
    std::unique_ptr<pcre2_match_context, void (*)(pcre2_match_context *)> context(pcre2_match_context_create(nullptr),
                                                                                  pcre2_match_context_free);
    pcre2_set_match_limit(context.get(), 1000000);
    // PCRE2 gives a negative number both for no match and for errors, so a text with broken UTF-8
    // is a non-match as well.
    return pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, match.get(),
                       context.get()) >= 0;
}

bool Condition(TOpeType ope, const std::string &pattern, const std::string &text) {
    if (ope == tyOpeNon)
        return true;
    // With an empty pattern the negated operators ask for a text that is not empty, start, end and
    // contain pass any text, and the rest pass an empty text.
    if (pattern.empty()) {
        switch (ope) {
        case tyNotEqual:
        case tyNotStart:
        case tyNotLast:
        case tyNotContain:
            return !text.empty();
        case tyStart:
        case tyLast:
        case tyContain:
            return true;
        default:
            return text.empty();
        }
    }
    // Relies on the four order operators standing next to each other in TOpeType. Both sides must
    // read as numbers or the cell fails: "10" passes tyLarger with pattern "9", "abc" does not.
    if (ope >= tyLarger && ope <= tyFollowing) {
        double a = 0, b = 0;
        const bool ok = TryTextToFloat(text, a) && TryTextToFloat(pattern, b);
        if (!ok)
            return false;
        switch (ope) {
        case tyLarger:
            return a > b;
        case tyMore:
            return a >= b;
        case tySmaller:
            return a < b;
        default:
            return a <= b;
        }
    }
    // The operator differs just in the anchors: "a*" becomes "a(.*)", which tyEqual wraps as
    // "^a(.*)$", so "abc" passes and "xabc" does not.
    const std::string regex = WildcardToRegex(pattern);
    bool found;
    switch (ope) {
    case tyEqual:
    case tyNotEqual:
        found = Matches("^" + regex + "$", text);
        break;
    case tyStart:
    case tyNotStart:
        found = Matches("^" + regex, text);
        break;
    case tyLast:
    case tyNotLast:
        found = Matches(regex + "$", text);
        break;
    default:
        found = Matches(regex, text);
        break;
    }
    const bool negated = ope == tyNotEqual || ope == tyNotStart || ope == tyNotLast || ope == tyNotContain;
    return negated ? !found : found;
}

} // namespace

std::string WildcardToRegex(const std::string &pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\r' && i + 1 < pattern.size() && pattern[i + 1] == '\n') {
            out += "\\r\\n";
            ++i;
        } else if (c == '*')
            out += "(.*)";
        else if (c == '?')
            out += "(.)";
        else if (std::string_view("\\^$.|+()[]{}/-").find(c) != std::string_view::npos) {
            out += '\\';
            out += c;
        } else
            out += c;
    }
    // Doubled wildcards are found after the translation. Brackets typed by the user are already
    // escaped, so this sequence can come just from two stars: "a**b" turns from "a(.*)(.*)b" into
    // "a\*b". Of three stars the first two give the literal star and the third stays a wildcard.
    ReplaceAll(out, "(.*)(.*)", "\\*");
    ReplaceAll(out, "(.)(.)", "\\?");
    return out;
}

bool InFilterList(const std::vector<std::string> &list, const std::string &text) {
    auto it = std::lower_bound(list.begin(), list.end(), text,
                               [](const std::string &a, const std::string &b) { return CompareNoCase(a, b) < 0; });
    // lower_bound gives the first entry not below the text, which may be a larger one, so equality
    // is tested separately.
    return it != list.end() && CompareNoCase(*it, text) == 0;
}

void SortFilterList(std::vector<std::string> &list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string &a, const std::string &b) { return CompareNoCase(a, b) < 0; });
}

bool CellPassesFilter(const TColumnDef1 &column, const std::string &text) {
    switch (column.ftypFilter) {
    case tyFilter: {
        bool result = Condition(column.ftypOpe1, column.fsPattern1, text);
        // The second condition is tried when the first passed under AND or failed under OR, and
        // its result is then the final one.
        if (column.ftypOpe2 != tyOpeNon && (column.fbAnd ? result : !result))
            result = Condition(column.ftypOpe2, column.fsPattern2, text);
        return result;
    }
    // Blank cells are let in by their own flag, so the list itself need not hold an empty entry.
    case tySearch:
        if (text.empty() && column.ftypNull == tyNullCheck)
            return true;
        return InFilterList(column.fslFilterList, text);
    default:
        return true;
    }
}

} // namespace kvgrid
