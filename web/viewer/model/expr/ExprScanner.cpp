// Longest-match scanning of screen expressions. Each rule reports how many bytes it matches at
// the current position; the longest match wins and, of equal lengths, the earlier rule.
#include "web/viewer/model/expr/ExprScanner.h"

#include <cstdlib>
#include <locale.h>

#include "web/viewer/model/expr/ExprCodes.h"

namespace {

// The compiled form keeps token texts as UTF-16, so their limit counts UTF-16 units, not bytes.
size_t Utf16Length(std::string_view utf8) {
    // Continuation bytes add nothing, and a lead byte from 0xF0 up starts a character that UTF-16
    // writes as a surrogate pair: a two-byte character counts 1, a four-byte one 2.
    size_t units = 0;
    for (const unsigned char b : utf8)
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    return units;
}

// Matching checks no word boundary, so only the longest match separates keywords that begin alike:
// TIME_HMS_WO beats TIME_HMS and TIME_HM. A new keyword can therefore claim text that used to scan
// as a shorter one.
struct TKeyword {
    const char *FText;
    int FCode;
    int FRule;
};

// Keywords with their rule numbers, which settle equal-length matches.
constexpr TKeyword kKeywords[] = {
    {"AND", ecAnd, 1},
    {"OR", ecOr, 2},
    {"XOR", ecXor, 3},
    {"NOT", ecNot, 4},
    {"BAND", ecBand, 5},
    {"BOR", ecBor, 6},
    {"BXOR", ecBxor, 7},
    {"BNOT", ecBnot, 8},
    {"CNT1", ecCnt1, 16},
    {"CNT2", ecCnt2, 17},
    {"CNT3", ecCnt3, 18},
    {"BEAT", ecBeat, 19},
    {"FCNT1", ecFcnt1, 20},
    {"FCNT2", ecFcnt2, 21},
    {"YEAR", ecYear, 22},
    {"MON", ecMon, 23},
    {"DAY", ecDay, 24},
    {"HOUR", ecHour, 25},
    {"MIN", ecMin, 26},
    {"SEC", ecSec, 27},
    {"Rq_IP", ecRqIp, 28},
    {"Rq_WRITESEC", ecRqWriteSec, 29},
    {"FILENAME", ecFileName, 30},
    {"FILEPATH", ecFilePath, 31},
    {"WDAY", ecWday, 32},
    {"TIME_HM", ecTimeHm, 33},
    {"TIME_HMS", ecTimeHms, 34},
    {"DATE_MD", ecDateMd, 35},
    {"DATE_Y2MD", ecDateY2md, 36},
    {"DATE_Y4MD", ecDateY4md, 37},
    {"TIME_HM_WO", ecTimeHmWo, 38},
    {"TIME_HMS_WO", ecTimeHmsWo, 39},
    {"DATE_MD_WO", ecDateMdWo, 40},
    {"DATE_Y2MD_WO", ecDateY2mdWo, 41},
    {"DATE_Y4MD_WO", ecDateY4mdWo, 42},
    {"NAN", ecNan, 43},
    {"TC1", ecTc1, 44},
    {"TS1", ecTs1, 45},
    {"TC2", ecTc2, 46},
    {"TS2", ecTs2, 47},
    {"TC3", ecTc3, 48},
    {"TS3", ecTs3, 49},
    {"TC4", ecTc4, 50},
    {"TS4", ecTs4, 51},
    {"IIF", ecIif, 52},
    {"ISNULL", ecIsNull, 53},
    {"ISNULL2", ecIsNull2, 54},
    {"ISWEB", ecIsWeb, 55},
    {"PC_USER", ecPcUser, 56},
    {"PC_NAME", ecPcName, 57},
    {"UPPERCASE", ecUppercase, 58},
    {"SUBSTRING", ecSubstring, 59},
    {"ABS", ecAbs, 60},
    {"SQRT", ecSqrt, 61},
    {"FAND", ecFand, 62},
    {"FOR", ecFor, 63},
    {"FANDALL", ecFandAll, 64},
    {"FORALL", ecForAll, 65},
    {"BITTEST", ecBitTest, 66},
    {"TRUNC", ecTrunc, 67},
    {"ROUND", ecRound, 68},
    {"FORMAT", ecFormat, 69},
    {"POW", ecPow, 70},
    {"USER", ecUser, 71},
    {"AUTH", ecAuth, 72},
};

// The lower number wins a tie, so the relative order of these values and those in kKeywords
// matters. In {$a} the rules 13 and 14 both match 4 bytes, and 13 makes it an ecStrVarRef.
constexpr int kRuleNotEqual = 9, kRuleChar = 10, kRuleGreaterEqual = 11, kRuleLessEqual = 12;
constexpr int kRuleStrVar = 13, kRuleNumVar = 14, kRuleTag = 15;
constexpr int kRuleString = 73, kRuleNumber = 74, kRuleHex = 75, kRuleBinary = 76;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Both sides are folded to upper case, ASCII letters only, because some table entries contain
// lower-case letters. A text that ends inside the keyword is no match.
size_t MatchKeyword(std::string_view rest, const char *keyword) {
    size_t i = 0;
    for (; keyword[i] != 0; ++i) {
        if (i >= rest.size() || Upper(rest[i]) != Upper(keyword[i]))
            return 0;
    }
    return i;
}

// A quote cannot be escaped: the first one after the opening ends the literal, and an empty
// literal matches with length 2. Without a closing quote before a NUL, a line feed or the end,
// nothing matches.
size_t MatchString(std::string_view rest) {
    if (rest.empty() || rest[0] != '"')
        return 0;
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '"')
            return i + 1;
        if (rest[i] == '\0' || rest[i] == '\n')
            return 0;
    }
    return 0;
}

size_t MatchDigits(std::string_view rest, size_t from) {
    size_t i = from;
    while (i < rest.size() && IsDigit(rest[i]))
        ++i;
    return i - from;
}

// A point or an exponent counts only with a digit after it: "12." matches 12, ".5" matches whole
// and "2E+" matches just the 2. A leading sign is not part of the number; the parser treats it as
// an operator.
size_t MatchNumber(std::string_view rest) {
    size_t i = MatchDigits(rest, 0);
    if (i > 0) {
        if (i < rest.size() && rest[i] == '.') {
            const size_t fraction = MatchDigits(rest, i + 1);
            if (fraction > 0)
                i += 1 + fraction;
        }
    } else if (!rest.empty() && rest[0] == '.') {
        const size_t fraction = MatchDigits(rest, 1);
        if (fraction == 0)
            return 0;
        i = 1 + fraction;
    } else {
        return 0;
    }
    if (i < rest.size() && (rest[i] == 'E' || rest[i] == 'e')) {
        size_t j = i + 1;
        if (j < rest.size() && (rest[j] == '+' || rest[j] == '-'))
            ++j;
        const size_t exponent = MatchDigits(rest, j);
        if (exponent > 0)
            i = j + exponent;
    }
    return i;
}

// At least one digit must follow the prefix, so a lone $ or B is no number. "B12" matches B1, and
// the 2 becomes a token of its own.
size_t MatchRadix(std::string_view rest, bool binary) {
    if (rest.empty())
        return 0;
    if (binary ? (rest[0] != 'B' && rest[0] != 'b') : rest[0] != '$')
        return 0;
    size_t i = 1;
    while (i < rest.size() && (binary ? (rest[i] == '0' || rest[i] == '1') : IsHexDigit(rest[i])))
        ++i;
    return i > 1 ? i : 0;
}

// Digits as an unsigned 32-bit number; too many digits give the largest one, as strtoul does.
double RadixValue(std::string_view digits, unsigned base) {
    // 64 bits hold each step, as the value is at most 0xFFFFFFFF before it is multiplied. "1F" in
    // base 16 gives 1 * 16 + 15 = 31.
    uint64_t value = 0;
    for (char c : digits) {
        const unsigned digit = IsDigit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(Upper(c) - 'A' + 10);
        value = value * base + digit;
        if (value > 0xFFFFFFFFu)
            return 4294967295.0;
    }
    return static_cast<double>(value);
}

double DecimalValue(std::string_view text) {
    // The C locale keeps the point as decimal separator whatever locale the process has set. The
    // text is copied below because strtod_l needs a terminating NUL, which a view does not
    // promise.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

bool IsOneCharToken(char c) {
    switch (c) {
    case '%':
    case '(':
    case ')':
    case '*':
    case ',':
    case '/':
    case '\\':
    case '+':
    case '-':
    case '<':
    case '=':
    case '>':
    case '\n':
        return true;
    default:
        return false;
    }
}

} // namespace

void YY_CKvExpLex::SetInput(std::string_view text) {
    FText = text;
    FPos = 0;
    FFault.clear();
    // The remembered ranges are positions in the previous text and could suppress valid matches in
    // the new one.
    FUnclosed[0] = FUnclosed[1] = {};
}

size_t YY_CKvExpLex::MatchDelimited(size_t from, char close, bool spaceAllowed) {
    // A scan that found no closing byte up to a stop byte or the end fails the same way from any
    // later start before that point: without this, a run of opening bytes would be scanned again
    // for each of them.
    TUnclosed &unclosed = FUnclosed[spaceAllowed ? 1 : 0];
    // For "[[[[" the first scan starts at 1 and records [1, 4); the next two openings start at 2
    // and 3, inside that range, and fail without a loop. Scans that allow blanks need their own
    // range, because a blank stops only the other kind.
    const size_t start = FPos + from;
    if (start >= unclosed.FFrom && start < unclosed.FTo)
        return 0;
    for (size_t i = start; i < FText.size(); ++i) {
        const char c = FText[i];
        if (c == close)
            return i + 1 - FPos;
        if (c == '\0' || c == '\t' || c == '\n' || (!spaceAllowed && c == ' ')) {
            unclosed = {start, i};
            return 0;
        }
    }
    unclosed = {start, FText.size()};
    return 0;
}

int YY_CKvExpLex::NextToken(ExprTokenValue &value) {
    for (;;) {
        // A NUL ends the text, as it ends the scanner's buffer.
        if (FPos >= FText.size() || FText[FPos] == '\0')
            return ecEnd;
        const std::string_view rest = FText.substr(FPos);
        size_t bestLength = 0;
        int bestRule = 0;
        int bestCode = 0;
        auto offer = [&](size_t length, int rule, int code) {
            // A length of 0 never wins, and ties go by rule number, so the order of the offers
            // below does not matter.
            if (length > bestLength || (length == bestLength && length > 0 && rule < bestRule)) {
                bestLength = length;
                bestRule = rule;
                bestCode = code;
            }
        };
        for (const TKeyword &keyword : kKeywords)
            offer(MatchKeyword(rest, keyword.FText), keyword.FRule, keyword.FCode);
        if (rest.starts_with("<>"))
            offer(2, kRuleNotEqual, ecNotEqual);
        // The byte's own value is the token code. For ">=" this one-byte match is offered as well,
        // but loses to the two-byte rule.
        if (IsOneCharToken(rest[0]))
            offer(1, kRuleChar, static_cast<unsigned char>(rest[0]));
        if (rest.starts_with(">="))
            offer(2, kRuleGreaterEqual, ecGreaterEqual);
        if (rest.starts_with("<="))
            offer(2, kRuleLessEqual, ecLessEqual);
        if (rest.starts_with("{$"))
            offer(MatchDelimited(2, '}', false), kRuleStrVar, ecStrVarRef);
        if (rest[0] == '{')
            offer(MatchDelimited(1, '}', false), kRuleNumVar, ecNumVarRef);
        if (rest[0] == '[')
            offer(MatchDelimited(1, ']', true), kRuleTag, ecTagRef);
        offer(MatchString(rest), kRuleString, ecString);
        offer(MatchNumber(rest), kRuleNumber, ecNumber);
        offer(MatchRadix(rest, false), kRuleHex, ecNumber);
        offer(MatchRadix(rest, true), kRuleBinary, ecNumber);

        if (bestLength == 0) {
            // This passes over blanks, and also over an opening quote, '[' or '{' that does not
            // close; the bytes after it are then scanned as ordinary tokens.
            ++FPos; // a byte no rule uses
            continue;
        }
        // This comes before the text limit, so a literal over 16384 bytes reports this fault and a
        // shorter one over 271 UTF-16 units the other.
        if (bestLength > kInputBuffer) {
            FFault = "token longer than the input buffer";
            return kScanFault;
        }
        const std::string_view matched = rest.substr(0, bestLength);
        FPos += bestLength;
        // Cleared for each token, since only some rules fill them and the caller reuses the same
        // value.
        value.FText.clear();
        value.FNumber = 0;
        switch (bestRule) {
        case kRuleStrVar:
        case kRuleNumVar:
        case kRuleTag:
        case kRuleString:
            if (Utf16Length(matched) > kExprTokenTextMax) {
                FFault = "token text too long";
                return kScanFault;
            }
            value.FText.assign(matched);
            break;
        case kRuleNumber:
            value.FNumber = DecimalValue(matched);
            break;
        case kRuleHex:
            value.FNumber = RadixValue(matched.substr(1), 16);
            break;
        case kRuleBinary:
            value.FNumber = RadixValue(matched.substr(1), 2);
            break;
        default:
            break;
        }
        return bestCode;
    }
}
