// Field readers of the history roads.
#include "trend/control/data/KvHistoryRows.h"

#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/db/LocalODBC.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

// A view: every row passes through here, so nothing is copied.
std::string_view Trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    // The cast to unsigned matters: bytes of 0x80 and above, as in UTF-8 text, would be negative
    // where char is signed and would be cut as blanks. Tabs, line ends and zero bytes count as
    // blanks too.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// Reads decimal digits from position i and leaves i on the first character not taken; false means
// there was no digit. The digit limit also keeps v from overflowing: the callers pass 4 or 2.
bool ReadInt(std::string_view s, size_t &i, int digits, int &v) {
    v = 0;
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && (digits == 0 || n < digits)) {
        v = v * 10 + (s[i++] - '0');
        ++n;
    }
    return n > 0;
}

} // namespace

bool IsBlankText(const std::string &s) {
    return Trimmed(s).empty();
}

bool TryRowValue(const std::string &s, bool withSpecials, double &value) {
    const std::string_view t = Trimmed(s);
    if (t.empty())
        return false;
    // Only this branch lets a word through, in either case of letters. Without it "nan" fails at
    // the character test below.
    if (withSpecials) {
        std::string u;
        for (char ch : t)
            u += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (u == "NAN") {
            value = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (u == "INF" || u == "-INF") {
            value = u[0] == '-' ? -HUGE_VAL : HUGE_VAL;
            return true;
        }
    }
    // strtod by itself would also take "inf", "nan" and hexadecimal such as "0x10", so their
    // letters are refused first.
    for (char ch : t)
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E'))
            return false;
    // strtod reads up to a terminator: the trimmed text ends where the blanks began.
    const std::string text(t);
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used: "1-2" passes the character test, but strtod stops at the '-'
    // and the answer is false, with value already overwritten by 1.
    return end && *end == 0;
}

bool TryParseRowDateTime(const std::string &text, TDateTime &value) {
    const std::string_view s = Trimmed(text);
    size_t i = 0;
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (!ReadInt(s, i, 4, y) || i >= s.size() || (s[i] != '/' && s[i] != '-'))
        return false;
    // The first separator sets the second: "2024/05/01" is read, "2024/05-01" is refused.
    char sep = s[i++];
    if (!ReadInt(s, i, 2, mo) || i >= s.size() || s[i++] != sep || !ReadInt(s, i, 2, d))
        return false;
    double frac = 0;
    if (i < s.size()) {
        if (s[i] != ' ' && s[i] != 'T')
            return false;
        ++i;
        if (!ReadInt(s, i, 2, h) || i >= s.size() || s[i++] != ':' || !ReadInt(s, i, 2, mi))
            return false;
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!ReadInt(s, i, 2, se))
                return false;
        }
        if (i < s.size() && s[i] == '.') {
            size_t start = i;
            ++i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                ++i;
            // The point is part of the substring, so ".25" becomes 0.25 seconds.
            frac = std::strtod(std::string(s.substr(start, i - start)).c_str(), nullptr);
        }
        if (i != s.size())
            return false;
    }
    // A two-digit year belongs to this century: 24 becomes 2024 and 99 becomes 2099.
    if (y < 100)
        y += 2000;
    TDateTime date, time;
    if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, se, 0, time))
        return false;
    // Days are the unit, so a fraction of a second is divided by the 86400 seconds of a day.
    value = date + time + frac / 86400;
    return true;
}

bool TryRowTime(TAbstractSQL &db, bool remote, TDateTime &value) {
    // A number of days no calendar holds is no time (it would not become milliseconds).
    if (!remote && db.FieldType(0) == fdtDate) {
        value = db.FieldDateTime(0);
        return IsDateTimeInRange(value);
    }
    std::string s = db.FieldString(0);
    // The number is tried before the date. "2024-05-01" has only characters a number may have, but
    // strtod stops at the first '-', so it still reaches the date parser.
    if (TryRowValue(s, false, value))
        return IsDateTimeInRange(value);
    return TryParseRowDateTime(s, value);
}
