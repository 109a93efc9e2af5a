// The parser's dictionary, its numbered and cached expressions, and the evaluation operations.
#include "shared/services/expr/ExpressionParser.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>

// A program that has not called setlocale runs in the "C" locale and gets '.'. Only the first byte
// of the locale's separator is used.
char UserDecimalSeparator() {
    const std::lconv *conv = std::localeconv();
    return conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
}

// Orders the cache keys with ASCII case ignored, so "A+b" and "a+B" are one key. On a common start
// the shorter text comes first, which keeps the ordering strict as std::map requires.
bool TExpressionParser::TNoCaseLess::operator()(const std::string &a, const std::string &b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// With a decimal comma the arguments are separated by ';', since "1,5" could otherwise be one
// number or two arguments.
TExpressionParser::TExpressionParser(char DecimalSeparator)
    : FArgSeparator(DecimalSeparator == ',' ? ';' : ','), FDecimalSeparator(DecimalSeparator) {
    FillExpressList();
}

TExpressionParser::~TExpressionParser() {
    ClearExpressions();
}

// Takes ownership in either case: a word refused because its name exists is deleted, so callers
// must not use the pointer afterwards.
void TExpressionParser::AddWord(TExprWord *Word) {
    if (!WordsList.Add(Word))
        delete Word;
}

void TExpressionParser::DefineVariable(const std::string &AVarName, double *AValue) {
    AddWord(new TDoubleVariable(AVarName, AValue));
}

void TExpressionParser::DefineStringVariable(const std::string &AVarName, std::string *AValue) {
    AddWord(new TStringVariable(AVarName, AValue));
}

void TExpressionParser::DefineFunction(const std::string &AFunctName, TDoubleFunc AFuncAddress, int NArguments,
                                       bool bVarying) {
    // The two classes differ only in CanVary(). If NArguments is out of range the constructor
    // throws, and the dictionary stays as it was.
    if (bVarying)
        AddWord(new TVaryingFunction(AFunctName, AFuncAddress, NArguments));
    else
        AddWord(new TFunction(AFunctName, AFuncAddress, NArguments));
}

void TExpressionParser::DefineFunctionOfObject(const std::string &AFunctName, TDoubleFuncOfObject AFuncAddress,
                                               int NArguments, bool bVarying) {
    if (bVarying)
        AddWord(new TVaryingFunction(AFunctName, std::move(AFuncAddress), NArguments, false, 0));
    else
        AddWord(new TFunction(AFunctName, std::move(AFuncAddress), NArguments, false, 0));
}

void TExpressionParser::ReplaceFunction(const std::string &OldName, TExprWord *AFunction) {
    int index;
    std::string lower = OldName;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // The old word has to go first, because AddWord would refuse and delete a new one of the same
    // name. An unknown OldName is no error.
    if (WordsList.Search(lower, index))
        WordsList.AtFree(index);
    if (AFunction)
        AddWord(AFunction);
}

int TExpressionParser::AddExpression(const std::string &AnExpression) {
    size_t first = 0, last = AnExpression.size();
    // The cast to unsigned matters: where char is signed, bytes above 127 would be negative and be
    // trimmed as blanks.
    while (first < last && static_cast<unsigned char>(AnExpression[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(AnExpression[last - 1]) <= ' ')
        --last;
    if (first == last)
        return -1;
    std::string text = AnExpression.substr(first, last - first);
    // The trimmed text is the key, so " a+b " and "a+b" share one index and compile once.
    auto cached = fEl2.find(text);
    if (cached != fEl2.end()) {
        SetCurrentIndex(cached->second);
        return cached->second;
    }
    // A compile error leaves from here, before the list, the cache or the current expression has
    // changed.
    std::unique_ptr<TCompiled> compiled = CompileExpression(text);
    FExpressions.push_back(std::move(compiled));
    // Expressions are only appended, so an index stays valid until ClearExpressions.
    int index = static_cast<int>(FExpressions.size()) - 1;
    SetCurrentIndex(index);
    fEl2.emplace(std::move(text), index);
    return index;
}

void TExpressionParser::SetCurrentIndex(int Value) {
    FCurrentIndex = Value;
    if (Value >= 0 && Value < ExpressionCount()) {
        CurrentRec = FExpressions[static_cast<size_t>(Value)]->Chain;
        LastRec = FExpressions[static_cast<size_t>(Value)]->Last;
    } else {
        // A null CurrentRec makes EvaluateCurrent return NoValue for an index outside the list.
        CurrentRec = LastRec = nullptr;
    }
}

void TExpressionParser::ClearExpressions() {
    FExpressions.clear();
    fEl2.clear();
    FCurrentIndex = -1;
    // The records died with FExpressions, so both pointers into them must be reset too.
    CurrentRec = LastRec = nullptr;
}

// The list is filled in dictionary order, by name. The words still belong to WordsList and must
// not be freed by the caller.
void TExpressionParser::GetGeneratedVars(std::vector<TGeneratedVariable *> &AList) const {
    AList.clear();
    for (int i = 0; i < WordsList.Count(); ++i)
        if (auto *generated = dynamic_cast<TGeneratedVariable *>(WordsList.At(i)))
            AList.push_back(generated);
}

std::string TExpressionParser::GetExpression(int AIndex) const {
    return FExpressions.at(static_cast<size_t>(AIndex))->Text;
}

// Counts the records that compute something; those that merely copy a constant or variable are
// left out. An index past the end throws std::out_of_range.
int TExpressionParser::GetExprSize(int AIndex) const {
    if (AIndex < 0)
        return 0;
    int size = 0;
    for (const TExpressionRec *rec = FExpressions.at(static_cast<size_t>(AIndex))->Chain; rec; rec = rec->Next)
        if (!rec->ExprWord->isVariable())
            ++size;
    return size;
}

double TExpressionParser::Evaluate(const std::string &AnExpression) {
    if (AddExpression(AnExpression) < 0)
        return NoValue;
    return EvaluateCurrent();
}

double TExpressionParser::GetResults(int AIndex) {
    if (AIndex < 0)
        return NoValue;
    // Stands outside the try block, so an index past the end throws std::out_of_range instead of
    // giving NoValue.
    const TCompiled &compiled = *FExpressions.at(static_cast<size_t>(AIndex));
    CurrentRec = compiled.Chain;
    LastRec = compiled.Last;
    try {
        return EvaluateRec(compiled.Chain);
    } catch (...) {
        // Swallows whatever the run throws, including errors from caller functions, so a result of
        // 1e300 can also mean failure.
        return NoValue;
    }
}

bool TExpressionParser::GetAsBoolean(int AIndex) {
    double result = GetResults(AIndex);
    // No expression (an empty text added) has no chain to check: its no-value number reads as
    // any result beyond the 0.1 band does.
    if (AIndex >= 0 && FExpressions.at(static_cast<size_t>(AIndex))->Last->ExprWord->VarType() != vtBoolean)
        throw EParserException("Expression is not boolean");
    return result >= 0.1 || result <= -0.1;
}

std::string TExpressionParser::GetAsString(int AIndex) {
    double result = GetResults(AIndex);
    // The last record yields the result, so its word decides the type. A boolean result near
    // neither 0 nor 1, such as the 1e300 of a failed run, is written as a number below.
    if (AIndex >= 0 && FExpressions.at(static_cast<size_t>(AIndex))->Last->ExprWord->VarType() == vtBoolean) {
        if (result > -0.1 && result < 0.1)
            return "False";
        if (result > 0.9 && result < 1.1)
            return "True";
    }
    char buffer[64];
    // Ten significant digits hide binary rounding: 0.1+0.2 gives "0.3". to_chars writes a point in
    // any locale, hence the replacement that follows.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, result, std::chars_format::general, 10);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    for (char &c : text)
        if (c == '.')
            c = FDecimalSeparator;
    return text;
}

std::string TExpressionParser::GetAsHexadecimal(int AIndex) {
    double result = GetResults(AIndex);
    // The bound is 2^63, beyond which the cast to int64 is undefined. Written as a negation so
    // that NaN fails too; the 1e300 of a failed run also raises here.
    if (!(std::fabs(result) < 9.2233720368547758e18))
        throw EInvalidOp();
    // Rounds to an integer first, to the even one on a tie in the default mode (2.5 gives 2).
    // Going through int64 turns negatives into two's complement: -1 becomes sixteen F digits,
    // while 255 gives "$FF" with the default prefix.
    auto value = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::nearbyint(result)));
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string text(buffer, end);
    for (char &c : text)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, FHexChar) + text;
}
