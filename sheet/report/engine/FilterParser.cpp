// The filter compiler is a recursive descent over one token of lookahead; its output is postfix,
// so that a record is checked by one pass over a value stack.
#include "sheet/report/engine/FilterParser.h"

#include <charconv>

#include "platform/system/DateTime.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Deeper nesting than any hand-written filter needs; it keeps a hostile text off the stack's end.
constexpr int MaxNesting = 200;

struct TFilterWord {
    const char16_t *Name;
    int Operation;
};

// Function names, date words and comparison modes, upper case.
constexpr TFilterWord Functions[] = {
    {u"YEAR", foYear}, {u"MONTH", foMonth}, {u"DAY", foDay}, {u"ISEMPTY", foIsEmpty}, {u"COMPARE", foTextEqual},
};
// The third argument of COMPARE; the mode found here becomes the operation that is emitted.
constexpr TFilterWord CompareModes[] = {{u"EXACT", foTextEqual}, {u"IGNORECASE", foTextEqualIgnoreCase}};

struct TDateWord {
    const char16_t *Brace; // the word of the "{d '...'}" form
    const char16_t *Name;  // the word of the "DATE '...'" form
    const char16_t *Format;
};
constexpr TDateWord DateWords[] = {
    {u"D", u"DATE", u"yyyy-MM-dd"},
    {u"T", u"TIME", u"HH:mm:ss"},
    {u"TS", u"TIMESTAMP", u"yyyy-MM-dd HH:mm:ss"},
};

// The tables are in upper case and the comparison is exact, so the caller has to convert the word
// first. Returns null for an unknown word.
const TFilterWord *FindWord(const auto &table, const std::u16string &upper) {
    for (const TFilterWord &word : table)
        if (upper == word.Name)
            return &word;
    return nullptr;
}

// The dot counts as part of a word, so "Orders.City" and "1.5" are each read as one token.
bool IsIdentifierChar(char16_t c) {
    return CharIsLetterOrDigit(c) || c == u'_' || c == u'.';
}

// Reads the digits at text[at .. at+count) into value.
bool ReadDigits(const std::u16string &text, std::size_t at, std::size_t count, int &value) {
    // On failure the value may hold the digits read so far, so it counts only when the result is
    // true.
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
            return false;
        value = value * 10 + (text[i] - u'0');
    }
    return true;
}

// The exact forms "yyyy-MM-dd", "HH:mm:ss" and the two joined by one blank.
bool TryReadExactDateTime(const std::u16string &text, const std::u16string &format, TDateTime &value) {
    if (text.size() != format.size())
        return false;
    // Letters of the format are places for digits and are checked later; here only the separators
    // must agree. With the equal length, this rejects "2024/01/31" and "2024-1-31".
    for (std::size_t i = 0; i < format.size(); ++i)
        if (!CharIsLetter(format[i]) && text[i] != format[i])
            return false;
    // Parts the format lacks keep these defaults: a bare time falls on 1899-12-30, a bare date at
    // midnight.
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    std::size_t at = 0;
    if (format[0] == u'y') {
        if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day))
            return false;
        // The time starts after the ten characters of the date and a blank. For the date-only
        // format 11 lies past its end, so the time is skipped below.
        at = 11;
    }
    if (at < format.size() && (!ReadDigits(text, at, 2, hour) || !ReadDigits(text, at + 3, 2, minute) ||
                               !ReadDigits(text, at + 6, 2, second)))
        return false;
    TDateTime datePart = 0, timePart = 0;
    // Digits in the right places are not enough: month 13 gets this far and is refused here.
    if (!TryEncodeDate(year, month, day, datePart) || !TryEncodeTime(hour, minute, second, 0, timePart))
        return false;
    value = datePart + timePart;
    return true;
}

bool TryReadNumber(const std::u16string &token, double &value) {
    // Demanding a digit or dot first keeps words such as "inf" and "nan" away from from_chars,
    // which would accept them as numbers.
    if (token.empty() || !(CharIsDigit(token[0]) || token[0] == u'.'))
        return false;
    std::int64_t whole = 0;
    if (TryTextToInt64(token, whole)) {
        value = static_cast<double>(whole);
        return true;
    }
    std::string narrow;
    for (char16_t c : token) {
        if (c > 0x7F)
            return false;
        narrow += static_cast<char>(c);
    }
    auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // The whole token has to be consumed, so "12abc" is not read as 12.
    return error == std::errc() && end == narrow.data() + narrow.size();
}

// Equality of two operands of whatever kind: value, image and array must all agree, arrays element
// by element. An absent array differs from an empty one.
bool SameReportValue(const TReportValue &a, const TReportValue &b) {
    if (!TCellValue::SameAs(a.Value, b.Value) || a.Array.has_value() != b.Array.has_value() || a.Image != b.Image)
        return false;
    if (!a.Array)
        return true;
    if (a.Array->size() != b.Array->size())
        return false;
    for (std::size_t i = 0; i < a.Array->size(); ++i)
        if (!TCellValue::SameAs((*a.Array)[i], (*b.Array)[i]))
            return false;
    return true;
}

} // namespace

TArrayLinqFieldDefinitions::TArrayLinqFieldDefinitions(const std::vector<std::u16string> &names) {
    // For a repeated name the first index stays, as emplace does not overwrite.
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        FIndexes.emplace(names[i], i);
}

bool TArrayLinqFieldDefinitions::TryGetFieldIndex(const std::u16string &name, int &index) const {
    auto it = FIndexes.find(name);
    if (it == FIndexes.end())
        return false;
    index = it->second;
    return true;
}

bool TDelegatedLinqFieldDefinitions::TryGetFieldIndex(const std::u16string &name, int &index) const {
    // The index is written even when the lookup fails, so the returned flag decides whether it may
    // be used.
    index = FGetColumn(name);
    return index >= 0;
}

TSimpleFilterParser::TSimpleFilterParser(std::u16string filter, std::u16string tableName,
                                         std::unique_ptr<TLinqFieldDefinitions> fieldDefinitions)
    : FFilter(std::move(filter)), FFieldDefinitions(std::move(fieldDefinitions)), FTableName(std::move(tableName)) {
    // The whole filter is compiled here, one token ahead, so syntax errors and unknown columns
    // appear at construction and not at the first record. An empty filter raises in ParsePrimary.
    NextToken();
    ParseExpression();
    // A filter is read whole: "[A] = 1 ANDD [B] = 2" must not quietly filter on [A] = 1 alone.
    if (!FToken.empty())
        RaiseCoreError(14, {FToken, FPosition, FFilter});
}

// Leaves the next token in FToken and FPosition just behind it; an empty token means the end of
// the text. Quotes, brackets and braces come as single characters, and ParsePrimary or
// ReadQuotedText reads quoted texts and bracketed names directly from FPosition.
void TSimpleFilterParser::NextToken() {
    const int size = static_cast<int>(FFilter.size());
    while (FPosition < size && CharIsWhiteSpace(FFilter[FPosition]))
        ++FPosition;
    if (FPosition >= size) {
        FToken.clear();
        return;
    }
    const int start = FPosition;
    const char16_t c = FFilter[FPosition++];
    if (IsIdentifierChar(c)) {
        // Words run as long as they can; of the rest, only "<=", "<>" and ">=" take two
        // characters.
        while (FPosition < size && IsIdentifierChar(FFilter[FPosition]))
            ++FPosition;
    } else if (FPosition < size && ((c == u'<' && (FFilter[FPosition] == u'=' || FFilter[FPosition] == u'>')) ||
                                    (c == u'>' && FFilter[FPosition] == u'='))) {
        ++FPosition;
    }
    FToken = FFilter.substr(start, FPosition - start);
}

// Looks behind the current token without moving, which lets a word be judged by what follows it.
// Returns 0 at the end.
char16_t TSimpleFilterParser::PeekChar() const {
    for (std::size_t i = FPosition; i < FFilter.size(); ++i)
        if (!CharIsWhiteSpace(FFilter[i]))
            return FFilter[i];
    return 0;
}

void TSimpleFilterParser::Emit(int operation, TReportValue value) {
    FExpressions.push_back({operation, std::move(value)});
}

// Message 14 also reports the token and its position; the other messages take the filter text
// alone.
void TSimpleFilterParser::ExpectToken(const std::u16string &token, int messageIfMissing) {
    if (FToken != token) {
        if (messageIfMissing == 14)
            RaiseCoreError(14, {FToken, FPosition, FFilter});
        RaiseCoreError(messageIfMissing, {FFilter});
    }
    NextToken();
}

void TSimpleFilterParser::ParseExpression() {
    // Each parenthesis or function argument passes here, so the depth bounds the recursion. When
    // the limit raises, the count is not restored, but the parser is then abandoned as its
    // constructor fails.
    if (++FDepth > MaxNesting)
        RaiseCoreError(14, {FToken, FPosition, FFilter});
    ParseLogical();
    --FDepth;
}

// AND and OR have the same rank and are applied from left to right: "a OR b AND c" is emitted as
// a, b, OR, c, AND. Parentheses are needed for another grouping.
void TSimpleFilterParser::ParseLogical() {
    ParseNegation();
    for (;;) {
        const std::u16string word = StrToUpperInvariant(FToken);
        const int operation = word == u"AND" ? foAnd : word == u"OR" ? foOr : -1;
        if (operation < 0)
            return;
        NextToken();
        ParseNegation();
        Emit(operation);
    }
}

void TSimpleFilterParser::ParseNegation() {
    // NOT covers one whole comparison but stops before AND and OR: "NOT [A] = 1 AND [B] = 2"
    // negates only the first comparison.
    if (StrToUpperInvariant(FToken) == u"NOT") {
        NextToken();
        ParseComparison();
        Emit(foNot);
        return;
    }
    ParseComparison();
}

// At most one comparison operator is taken. In "1 < 2 < 3" the second "<" is left over, and the
// constructor raises on it unless the text stands in parentheses, where the missing ")" is
// reported.
void TSimpleFilterParser::ParseComparison() {
    ParseAdditive();
    static const std::pair<const char16_t *, int> operators[] = {
        {u"=", foEqual},        {u"<>", foNotEqual}, {u"<", foLess},
        {u"<=", foLessOrEqual}, {u">", foGreater},   {u">=", foGreaterOrEqual},
    };
    for (const auto &[text, operation] : operators)
        if (FToken == text) {
            NextToken();
            ParseAdditive();
            Emit(operation);
            return;
        }
}

void TSimpleFilterParser::ParseAdditive() {
    ParseMultiplicative();
    // The loop emits after each right operand, which makes the operators group to the left: 5 - 2
    // - 1 becomes 5, 2, -, 1, - and gives 2.
    while (FToken == u"+" || FToken == u"-") {
        const int operation = FToken == u"+" ? foAdd : foSubtract;
        NextToken();
        ParseMultiplicative();
        Emit(operation);
    }
}

void TSimpleFilterParser::ParseMultiplicative() {
    ParseSigned();
    // Products are complete before ParseAdditive emits its operator, so 2 + 3 * 4 becomes 2, 3, 4,
    // *, + and gives 14.
    while (FToken == u"*" || FToken == u"/") {
        const int operation = FToken == u"*" ? foMultiply : foDivide;
        NextToken();
        ParseSigned();
        Emit(operation);
    }
}

void TSimpleFilterParser::ParseSigned() {
    // A sign must touch its operand: "-5" is a signed number, while "- 5" at the start of an
    // operand falls to ParsePrimary and raises. In "3 -2" the minus is a subtraction, because
    // ParseAdditive sees it first.
    const bool sign = (FToken == u"+" || FToken == u"-") && FPosition < static_cast<int>(FFilter.size()) &&
                      !CharIsWhiteSpace(FFilter[FPosition]);
    if (!sign) {
        ParsePrimary();
        return;
    }
    const bool negate = FToken == u"-";
    // Repeated signs such as "---5" recurse here without passing through ParseExpression, so they
    // have to be counted separately.
    if (++FDepth > MaxNesting)
        RaiseCoreError(14, {FToken, FPosition, FFilter});
    NextToken();
    ParseSigned();
    --FDepth;
    // The negation comes after its operand, as postfix needs; a plus sign emits nothing.
    if (negate)
        Emit(foNegate);
}

// Expects FPosition right behind the opening quote and reads raw characters, so blanks and
// operators inside the text are kept. On return FToken is the token after the closing quote.
std::u16string TSimpleFilterParser::ReadQuotedText() {
    std::u16string text;
    for (;;) {
        if (FPosition >= static_cast<int>(FFilter.size()))
            RaiseCoreError(12, {FFilter});
        const char16_t c = FFilter[FPosition++];
        if (c == u'\'') {
            // A doubled quote stands for one quote and does not end the text: 'it''s' gives it's.
            if (FPosition < static_cast<int>(FFilter.size()) && FFilter[FPosition] == u'\'') {
                ++FPosition;
                text += c;
                continue;
            }
            break;
        }
        text += c;
    }
    NextToken();
    return text;
}

void TSimpleFilterParser::ParseDateConstant(const std::u16string &format, const std::u16string &text) {
    TDateTime value = 0;
    // The date is converted once while compiling, so a malformed one raises here and records are
    // compared with a ready value.
    if (!TryReadExactDateTime(text, format, value))
        RaiseCoreError(181, {text, FFilter, format});
    Emit(foConstant, TReportValue::FromCellValue(TCellValue::FromDateTime(value)));
}

// Expects the word in upper case. When it returns false nothing has been consumed, so the caller
// can still try the word as something else; a column named Year works as long as no parenthesis
// follows.
bool TSimpleFilterParser::ParseFunction(const std::u16string &word) {
    const TFilterWord *function = FindWord(Functions, word);
    if (!function || PeekChar() != u'(')
        return false;
    NextToken(); // the "("
    NextToken();
    ParseExpression();
    int operation = function->Operation;
    // In the function table foTextEqual marks COMPARE, the one function with more arguments: two
    // expressions and a bare mode word, as in COMPARE([City], 'Rome', IGNORECASE).
    if (operation == foTextEqual) {
        ExpectToken(u",", 14);
        ParseExpression();
        ExpectToken(u",", 14);
        const TFilterWord *mode = FindWord(CompareModes, StrToUpperInvariant(FToken));
        if (!mode)
            RaiseCoreError(13, {FToken, FFilter});
        operation = mode->Operation;
        NextToken();
    }
    ExpectToken(u")", 17);
    Emit(operation);
    return true;
}

void TSimpleFilterParser::ParseConstant(const std::u16string &identifier) {
    const std::u16string word = StrToUpperInvariant(identifier);
    double number = 0;
    if (TryReadNumber(identifier, number))
        Emit(foConstant, TReportValue::FromCellValue(TCellValue::FromNumber(number)));
    else if (word == u"TRUE" || word == u"FALSE")
        Emit(foConstant, TReportValue::FromCellValue(TCellValue::FromBoolean(word == u"TRUE")));
    else if (word == u"NULL")
        Emit(foConstant);
    else
        RaiseCoreError(13, {identifier, FFilter});
    NextToken();
}

// Starts on the first token of an operand and leaves FToken on the one after it, which the callers
// rely on to find their operators.
void TSimpleFilterParser::ParsePrimary() {
    if (FToken.empty())
        RaiseCoreError(20, {FFilter});
    if (FToken == u"(") {
        NextToken();
        ParseExpression();
        ExpectToken(u")", 17);
        return;
    }
    if (FToken == u"'") {
        const std::u16string text = ReadQuotedText();
        Emit(foConstant, TReportValue::FromCellValue(TCellValue::FromText(text)));
        return;
    }
    if (FToken == u"[") {
        // The name is taken raw up to the next "]", so it may contain blanks, quotes or operators,
        // but no closing bracket.
        const std::size_t close = FFilter.find(u']', FPosition);
        if (close == std::u16string::npos)
            RaiseCoreError(17, {FFilter});
        const std::u16string name = FFilter.substr(FPosition, close - FPosition);
        int index = -1;
        if (!FFieldDefinitions->TryGetFieldIndex(name, index))
            RaiseCoreError(43, {name, FTableName});
        // The tokenizer has not seen the name, so the position is moved behind the bracket by hand
        // before the next token is read.
        FPosition = static_cast<int>(close) + 1;
        // The column is stored as its index in a number value; Evaluate casts it back, so records
        // are read without name lookups.
        Emit(foField, TReportValue::FromCellValue(TCellValue::FromNumber(index)));
        NextToken();
        return;
    }
    if (FToken == u"{") {
        NextToken();
        const std::u16string word = StrToUpperInvariant(FToken);
        const TDateWord *kind = nullptr;
        for (const TDateWord &d : DateWords)
            if (word == d.Brace)
                kind = &d;
        if (!kind)
            RaiseCoreError(13, {FToken, FFilter});
        NextToken();
        // ReadQuotedText has to start on the quote itself, so anything else is refused first.
        if (FToken != u"'")
            RaiseCoreError(13, {FToken, FFilter});
        const std::u16string text = ReadQuotedText();
        if (FToken != u"}")
            RaiseCoreError(17, {FFilter});
        ParseDateConstant(kind->Format, text);
        NextToken();
        return;
    }
    if (!IsIdentifierChar(FToken[0]))
        RaiseCoreError(13, {FToken, FFilter});
    const std::u16string identifier = FToken;
    const std::u16string word = StrToUpperInvariant(identifier);
    // The order of the tries from here decides what a word means: function, date constant, column,
    // and last number or keyword.
    if (ParseFunction(word))
        return;
    // DATE, TIME and TIMESTAMP are special only before a quote; otherwise they can still be column
    // names.
    if (PeekChar() == u'\'')
        for (const TDateWord &d : DateWords)
            if (word == d.Name) {
                NextToken();
                const std::u16string text = ReadQuotedText();
                ParseDateConstant(d.Format, text);
                return;
            }
    int index = -1;
    // Columns come before constants, so a column named "True" or "2024" hides the constant of the
    // same spelling.
    if (FFieldDefinitions->TryGetFieldIndex(identifier, index)) {
        Emit(foField, TReportValue::FromCellValue(TCellValue::FromNumber(index)));
        NextToken();
        return;
    }
    ParseConstant(identifier);
}

// Runs the postfix list once for a record. With 5 in [A], "[A] + 1 > 3" puts 5 and 1 on the stack,
// replaces them by 6, adds 3 and leaves true. The stack is local, so a call changes nothing in the
// parser.
bool TSimpleFilterParser::Evaluate(const TFilterRecordReader &record) const {
    std::vector<TReportValue> stack;
    auto fail = [this](const std::u16string &reason) { RaiseCoreError(23, {FFilter, reason}); };
    auto pop = [&]() {
        // Guards against an operator that finds too few operands.
        if (stack.empty())
            fail(u"");
        TReportValue value = std::move(stack.back());
        stack.pop_back();
        return value;
    };
    auto needs = [&](bool ok, const std::u16string &operation, const char16_t *kind) {
        if (!ok)
            fail(u". Reason: " + operation + u" needs a " + kind + u" argument");
    };
    auto push = [&](TCellValue value) { stack.push_back(TReportValue::FromCellValue(std::move(value))); };
    // Indexed by the operation minus foLess, so the names must stay in the order of the operation
    // constants from foLess to foDivide.
    static const char16_t *const numberOperators[] = {u"<", u"<=", u">", u">=", u"AND", u"OR", u"+", u"-", u"*", u"/"};
    for (const TFilterExpression &e : FExpressions) {
        switch (e.Operation) {
        case foConstant:
            stack.push_back(e.Value);
            break;
        case foField: {
            TReportValue value;
            record(static_cast<int>(e.Value.Value.Number), value);
            stack.push_back(std::move(value));
            break;
        }
        case foNot: {
            TReportValue v = pop();
            needs(v.Value.IsBoolean(), u"NOT", u"boolean");
            push(TCellValue::FromBoolean(!v.Value.AsBoolean()));
            break;
        }
        case foEqual:
        case foNotEqual: {
            // The right operand was pushed last and comes off first; swapping the two would turn a
            // - b into b - a. The separate declarators fix the order of the pops.
            TReportValue right = pop(), left = pop();
            // Equality accepts operands of different kinds and has no type check, unlike the
            // ordering operators, which raise on anything but numbers.
            push(TCellValue::FromBoolean(SameReportValue(left, right) == (e.Operation == foEqual)));
            break;
        }
        case foAnd:
        case foOr: {
            // Both sides have been computed by now, so there is no short circuit: "FALSE AND 1"
            // raises because of the number, although the left side already decides the result.
            TReportValue right = pop(), left = pop();
            const std::u16string name = numberOperators[e.Operation - foLess];
            needs(left.Value.IsBoolean() && right.Value.IsBoolean(), name, u"boolean");
            const bool a = left.Value.AsBoolean(), b = right.Value.AsBoolean();
            push(TCellValue::FromBoolean(e.Operation == foAnd ? a && b : a || b));
            break;
        }
        case foLess:
        case foLessOrEqual:
        case foGreater:
        case foGreaterOrEqual:
        case foAdd:
        case foSubtract:
        case foMultiply:
        case foDivide: {
            TReportValue right = pop(), left = pop();
            needs(left.Value.IsNumber() && right.Value.IsNumber(), numberOperators[e.Operation - foLess], u"number");
            const double a = left.Value.Number, b = right.Value.Number;
            switch (e.Operation) {
            case foLess:
                push(TCellValue::FromBoolean(a < b));
                break;
            case foLessOrEqual:
                push(TCellValue::FromBoolean(a <= b));
                break;
            case foGreater:
                push(TCellValue::FromBoolean(a > b));
                break;
            case foGreaterOrEqual:
                push(TCellValue::FromBoolean(a >= b));
                break;
            case foAdd:
                push(TCellValue::FromNumber(a + b));
                break;
            case foSubtract:
                push(TCellValue::FromNumber(a - b));
                break;
            case foMultiply:
                push(TCellValue::FromNumber(a * b));
                break;
            default:
                push(TCellValue::FromNumber(a / b));
            }
            break;
        }
        case foNegate: {
            TReportValue v = pop();
            needs(v.Value.IsNumber(), u"-", u"number");
            push(TCellValue::FromNumber(-v.Value.Number));
            break;
        }
        case foIsEmpty:
            // Accepts a value of whatever kind, so it can test a field before its type is known.
            push(TCellValue::FromBoolean(pop().IsEmpty()));
            break;
        case foYear:
        case foMonth:
        case foDay: {
            TReportValue v = pop();
            needs(v.Value.IsDateTime(), u"YEAR", u"datetime");
            const TCalendarTime t = DecodeDateTime(v.Value.Number);
            push(TCellValue::FromNumber(e.Operation == foYear ? t.Year : e.Operation == foMonth ? t.Month : t.Day));
            break;
        }
        default: {
            // The two text comparisons end here. EXACT compares the rich texts as a whole,
            // IGNORECASE only their characters in upper case. If either side is not a string the
            // result is false, not an error.
            TReportValue right = pop(), left = pop();
            bool equal = false;
            if (left.Value.IsString() && right.Value.IsString())
                equal = e.Operation == foTextEqual ? left.Value.RichText == right.Value.RichText
                                                   : StrToUpperInvariant(left.Value.RichText.Text) ==
                                                         StrToUpperInvariant(right.Value.RichText.Text);
            push(TCellValue::FromBoolean(equal));
        }
        }
    }
    // A complete expression leaves exactly one value.
    if (stack.size() != 1)
        fail(u"");
    // The type of the result is known only now: "[A] + 1" compiles without complaint and raises
    // when the first record is checked.
    if (!stack.back().Value.IsBoolean())
        RaiseCoreError(150, {FFilter});
    return stack.back().Value.AsBoolean();
}

} // namespace sheet
