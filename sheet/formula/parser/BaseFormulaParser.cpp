// Recursive-descent formula parser over the formula symbol table.
#include "sheet/formula/parser/BaseFormulaParser.h"

#include <cmath>

#include "sheet/formula/core/ReferenceText.h"
#include "sheet/formula/core/StackGuard.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Reads a formula from left to right and emits its tokens in postfix order, operands before their
// operator. ParseFormula checks the frame, then ParseExpression descends through binary operators,
// percent, signs, range and union, and intersection to ParsePrimary, binding tighter at each step.
// The methods share FPosition and a stack of whitespace records: RecordWhitespace pushes one per
// element and the emitted token takes it off, so pushes and pops must balance. A parse method that
// returns false found no operand and leaves the decision to its caller; errors are raised.
char16_t Sym(int index) {
    return GetFormulaSymbolChar(index);
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// ASCII letters are settled first, so the general letter test runs for codes from 0x80 up alone.
bool IsLetter(char16_t c) {
    return IsAsciiLetter(c) || (c >= 0x80 && CharIsLetter(c));
}

// Wider than what a name may hold: "$" and "." are included so that $A$1 or Rate.2024 is scanned
// as one run. The ":" is not, and ParseIdentifier admits it by itself.
bool IsIdentifierChar(char16_t c) {
    return c >= 0x80 || IsAsciiLetter(c) || IsDigit(c) || c == u'_' || c == u'\\' || c == u'$' || c == u'.' ||
           c == u'?' || c == 0x061F;
}

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// Up to nine digits read exactly as the general number reader would, without its conversions.
bool ReadSmallInteger(std::u16string_view text, double &x) {
    // Nine digits give at most 999999999, which fits a 32-bit int; a tenth could overflow. Text
    // with a sign, a point or an exponent is refused and goes to the general reader.
    if (text.empty() || text.size() > 9)
        return false;
    int value = 0;
    for (char16_t c : text) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - u'0');
    }
    x = value;
    return true;
}

// The errors ParseErrorLiteral can recognise; a code that is not in this list cannot be written as
// an operand.
const int ErrorCodes[] = {ErrNull, ErrDiv0, ErrValue, ErrRef, ErrName, ErrNum, ErrNA, ErrGettingData};

// Raises the nesting error once a formula nests deeper than the parser allows.
class TNestingGuard {
public:
    // A constructor that throws gets no matching destructor call, so the increment is taken back
    // by hand before raising. The stack test stops deep formulas whose frames run out before the
    // count reaches its limit.
    TNestingGuard(int &depth, const std::u16string &formula) : FDepth(depth) {
        if (++FDepth > MaxParseNesting || StackNearlyExhausted()) {
            --FDepth;
            RaiseCoreError(22, {formula});
        }
    }
    ~TNestingGuard() { --FDepth; }

private:
    int &FDepth;
};

} // namespace

// Code 0 means that the text is no built-in name, and it is then returned unchanged. Otherwise the
// result is the one-character form under which the name is looked up.
std::u16string TranslateBuiltInName(const std::u16string &text, bool &isBuiltIn) {
    int code = ControlCharNameCode(text);
    isBuiltIn = code != 0;
    return isBuiltIn ? std::u16string(1, ControlCharOfCode(code)) : text;
}

// Decides whether AddDefinedNameOrRaise may create a name. The one-character built-in codes are
// accepted first, because the loop below refuses everything under code 32.
bool IsValidNewName(const std::u16string &text, bool &isBuiltIn) {
    isBuiltIn = false;
    if (text.size() == 1 && text[0] <= 13) {
        isBuiltIn = true;
        return true;
    }
    if (text.empty() || text.size() > 254)
        return false;
    static const std::u16string forbidden = u" !\"#$%&'()*+,-/:;<=>@[]^`{|}~";
    for (char16_t c : text)
        if (c < 32 || forbidden.find(c) != std::u16string::npos)
            return false;
    char16_t first = text[0];
    // Refuses a leading "." or "?" as well, both being below "A", although the loop lets them
    // stand later in the name.
    if (first < u'A' || first == 0x061F || IsDigit(first))
        return false;
    return !IsCellReferenceText(text);
}

TBaseFormulaParser::TBaseFormulaParser(TExcelFile *workbook, int sheet, bool storedFormulaMode, int requestedClass,
                                       std::u16string formulaText)
    : FWorkbook(workbook), FSheet(sheet), FStoredFormulaMode(storedFormulaMode), FRequestedClass(requestedClass),
      FOwnedText(std::move(formulaText)), FFormulaText(FOwnedText) {
    FFormulaLength = static_cast<int>(FFormulaText.size());
    FMaxFormulaLength = ActiveMaxFormulaLength();
    // Without a workbook the parser reads A1 notation. The length limit above is taken once, so a
    // later change of the active limit does not reach this parser.
    FR1C1Mode = workbook && workbook->R1C1ReferenceMode() == rsR1C1;
}

// Nothing is put into FOwnedText here: the caller's string should stay alive and unchanged for as
// long as the parser is used.
TBaseFormulaParser::TBaseFormulaParser(TExcelFile *workbook, int sheet, bool storedFormulaMode, int requestedClass,
                                       const std::u16string *borrowedText)
    : FWorkbook(workbook), FSheet(sheet), FStoredFormulaMode(storedFormulaMode), FRequestedClass(requestedClass),
      FFormulaText(*borrowedText) {
    FFormulaLength = static_cast<int>(FFormulaText.size());
    FMaxFormulaLength = ActiveMaxFormulaLength();
    FR1C1Mode = workbook && workbook->R1C1ReferenceMode() == rsR1C1;
}

// Accepts no extra character, so ParsePrimary goes on to raise its unexpected-character error.
bool TBaseFormulaParser::HandleExtraChar(char16_t) {
    return false;
}

// Looks past blanks and line breaks without moving, so that RecordWhitespace can still count them.
// Returns 0 at the end of the text, which callers test before they compare with a symbol.
char16_t TBaseFormulaParser::PeekSignificant() const {
    for (int p = FPosition; p < FFormulaLength; ++p) {
        char16_t c = FFormulaText[p];
        if (c != u' ' && !IsLineBreak(c))
            return c;
    }
    return 0;
}

// Moves one character and raises once the position reaches the limit: with a limit of 10 the tenth
// step fails. Code that skips several characters loops over this method so that the limit is
// checked on the way.
void TBaseFormulaParser::Advance() {
    ++FPosition;
    if (FPosition >= FMaxFormulaLength)
        RaiseCoreError(10, {FFormulaText});
}

// Unlike Advance, does nothing at the end of the text.
void TBaseFormulaParser::SkipChar() {
    if (!AtEnd())
        Advance();
}

std::u16string TBaseFormulaParser::RemainingText() const {
    return AtEnd() ? std::u16string() : FFormulaText.substr(FPosition);
}

void TBaseFormulaParser::RaiseUnexpected(char16_t ch, int position) {
    RaiseCoreError(14, {std::u16string(1, ch), position, FFormulaText});
}

// Pushes one record for the element that starts after the whitespace and leaves the position on
// that element. At the end of the text nothing is pushed, so a caller must test AtEnd before it
// pops.
void TBaseFormulaParser::RecordWhitespace() {
    // Most elements follow the previous one directly.
    if (!AtEnd()) {
        const char16_t first = FFormulaText[FPosition];
        if (first != u' ' && first != u'\r' && first != u'\n') {
            FWhiteSpace.PushRecord(PlainWhiteSpace());
            return;
        }
    }
    int lineBreaks = 0, blanks = 0;
    while (!AtEnd()) {
        char16_t c = Peek();
        // A CR LF pair counts once, on its CR; an LF on its own counts too. A break resets the
        // blanks, so only those after the last break are kept: two blanks, CR LF, three blanks
        // give one break and three blanks. Both counts stop at 255.
        if (c == u'\r' || (c == u'\n' && !(FPosition > 0 && FFormulaText[FPosition - 1] == u'\r'))) {
            lineBreaks = std::min(lineBreaks + 1, 255);
            blanks = 0;
        } else if (c == u'\n') {
            // the LF of a CR LF pair
        } else if (c == u' ')
            blanks = std::min(blanks + 1, 255);
        else
            break;
        Advance();
    }
    if (AtEnd())
        return;
    char16_t next = Peek();
    // The kind tells which element the whitespace stands before: 3 for an opening parenthesis, 5
    // for a closing one, 1 for the rest. Blanks use the number one lower, so 2, 4 and 0.
    // ParseFunctionCall relies on 1 and 0 being the general kinds.
    int k = next == Sym(ftkOpenParen) ? 3 : (next == Sym(ftkCloseParen) ? 5 : 1);
    if (lineBreaks == 0 && blanks == 0)
        FWhiteSpace.PushRecord(PlainWhiteSpace());
    else
        FWhiteSpace.PushRecord(TWhiteSpace::Create(lineBreaks, k, blanks, k - 1));
}

// Takes off the top record and emits its breaks before its blanks, the order in which they were
// read. A plain record emits nothing.
void TBaseFormulaParser::EmitPendingWhitespace() {
    TWhiteSpace record;
    FWhiteSpace.PopRecord(record);
    if (record.LineBreakCount != 0)
        AddWhitespace(record.LineBreakCount, record.LineBreakKind);
    if (record.BlankCount != 0)
        AddWhitespace(record.BlankCount, record.BlankKind);
}

// Reads the whole text once. An opening brace before the "=" marks an array formula, such as
// {=A1:A3*2}, and puts its expression into array context.
void TBaseFormulaParser::ParseFormula() {
    FPosition = 0;
    if (FFormulaLength > 0 && FFormulaText[0] == Sym(ftkOpenArray)) {
        FArrayFormula = true;
        Advance();
    }
    if (AtEnd() || Peek() != Sym(ftkFormulaStart))
        RaiseCoreError(21, {FFormulaText});
    Advance();
    TParseContext top{FArrayFormula, 0, false};
    ParseExpression(top);
    // The last operand is the result of the formula, so it takes the class the caller asked for;
    // the inner operands got theirs from the operators and functions around them.
    SetOperandClass(FRequestedClass, TParseContext{false, 0, false}, false);
    if (FArrayFormula) {
        if (Peek() != Sym(ftkCloseArray))
            RaiseCoreError(20, {FFormulaText});
        SkipChar();
    }
    // The expression stops at the first character it cannot use, such as the second ")" in =(1)),
    // and that character is reported here.
    if (!AtEnd())
        RaiseUnexpected(Peek(), FPosition);
    // Each record should have been taken off by a token. One left over means that a push and a pop
    // did not match during the parse.
    if (FWhiteSpace.Count() != 0)
        RaiseCoreError(0);
}

// Parentheses and function arguments come back in through here, so the guard counts how deep they
// are nested. Its destructor lowers the count on return and on an error.
bool TBaseFormulaParser::ParseExpression(const TParseContext &context) {
    TNestingGuard guard(FNesting, FFormulaText);
    return ParseBinary(0, context);
}

namespace {

// Binary operator levels, loosest first.
constexpr int ComparisonLevel = 0, ConcatLevel = 1, AdditiveLevel = 2, MultiplicativeLevel = 3, PowerLevel = 4;

// The level of the binary operator that c starts, -1 for none.
int BinaryLevelOf(char16_t c) {
    // Tested first so that the end of the text cannot match a symbol.
    if (c == 0)
        return -1;
    if (c == u'=' || c == u'<' || c == u'>')
        return ComparisonLevel;
    if (c == Sym(ftkConcat))
        return ConcatLevel;
    if (c == Sym(ftkPlus) || c == Sym(ftkMinus))
        return AdditiveLevel;
    if (c == Sym(ftkMul) || c == Sym(ftkDiv))
        return MultiplicativeLevel;
    if (c == Sym(ftkPower))
        return PowerLevel;
    return -1;
}

// Expects a character to which BinaryLevelOf gave a level above comparison; what matches none of
// the tests is therefore the power sign.
int OperatorCode(char16_t c) {
    if (c == Sym(ftkConcat))
        return 8;
    if (c == Sym(ftkPlus))
        return 3;
    if (c == Sym(ftkMinus))
        return 4;
    if (c == Sym(ftkMul))
        return 5;
    if (c == Sym(ftkDiv))
        return 6;
    return 7; // "^"
}

} // namespace

// Operators of one level associate to the left; the right operand of an operator holds only
// operators that bind tighter. Operands are set to value class before and after each operator
// (a second call on the same token changes nothing).
bool TBaseFormulaParser::ParseBinary(int minLevel, const TParseContext &context) {
    if (!ParsePercent(context))
        return false;
    for (;;) {
        char16_t c = PeekSignificant();
        int level = BinaryLevelOf(c);
        // The level is -1 at the end or before a character that is no operator, which is below any
        // minLevel and ends the loop.
        if (level < minLevel)
            return true;
        SetOperandClass(0, context, false);
        // The operator's record goes on the stack before the right operand is read. The operand
        // pushes and pops its own records above it, so the operator's is on top again when
        // AddOperator runs.
        RecordWhitespace();
        Advance();
        int code;
        if (level == ComparisonLevel) {
            // The one-character meaning is the default: in A1<=B1 the "<" gives 9 first and the
            // "=" after it changes that to 10. A pair that is no operator, such as "=>", keeps the
            // first code and leaves the second character for the right operand.
            code = c == u'=' ? 11 : (c == u'<' ? 9 : 13);
            char16_t next = Peek();
            if (next == u'=' || next == u'>') {
                std::u16string pair{c, next};
                if (pair == GetFormulaSymbolText(ftkGreaterOrEqual)) {
                    code = 12;
                    Advance();
                } else if (pair == GetFormulaSymbolText(ftkLessOrEqual)) {
                    code = 10;
                    Advance();
                } else if (pair == GetFormulaSymbolText(ftkNotEqual)) {
                    code = 14;
                    Advance();
                }
            }
        } else
            code = OperatorCode(c);
        // Reading the right side one level tighter makes operators of a level group to the left.
        // In 1-2-3 it takes 2 alone, which emits 1 2 - 3 -; in 1+2*3 it takes 2*3, so the product
        // is emitted before the sum.
        if (!ParseBinary(level + 1, context))
            RaiseUnexpected(AtEnd() ? u' ' : Peek(), FPosition);
        SetOperandClass(0, context, false);
        AddOperator(code);
    }
}

// Percent signs follow their operand and may repeat: 5%% emits 5 and then the operator twice. The
// operand's class is set before the first sign only, as after that the last token is an operator.
bool TBaseFormulaParser::ParsePercent(const TParseContext &context) {
    if (!ParseUnary(context))
        return false;
    bool first = true;
    while (PeekSignificant() != 0 && PeekSignificant() == Sym(ftkPercent)) {
        if (first)
            SetOperandClass(0, context, false);
        first = false;
        RecordWhitespace();
        Advance();
        AddOperator(20);
    }
    return true;
}

// Signs bind tighter than the power sign: -2^2 is emitted as 2, minus, 2, power, and so means
// (-2)^2, which is 4.
bool TBaseFormulaParser::ParseUnary(const TParseContext &context) {
    std::vector<int> signs;
    for (;;) {
        char16_t c = PeekSignificant();
        if (c == 0 || (c != Sym(ftkMinus) && c != Sym(ftkPlus)))
            break;
        RecordWhitespace();
        Advance();
        signs.push_back(c == Sym(ftkMinus) ? 19 : 18);
    }
    if (!ParseRangeUnion(context)) {
        // Without a sign a missing operand is the caller's matter, as it may be an empty argument.
        // After a sign it is an error.
        if (signs.empty())
            return false;
        RaiseUnexpected(AtEnd() ? u' ' : Peek(), FPosition);
    }
    if (!signs.empty()) {
        SetOperandClass(0, context, false);
        // Emitted in reverse because the sign nearest the operand applies first: -+2 gives 2, 18,
        // 19. The whitespace records of the signs come off the stack in this same order.
        for (auto it = signs.rbegin(); it != signs.rend(); ++it)
            AddOperator(*it);
    }
    return true;
}

bool TBaseFormulaParser::ParseRangeUnion(const TParseContext &context) {
    if (!ParseIntersection(context))
        return false;
    bool first = true;
    for (;;) {
        char16_t c = PeekSignificant();
        bool range = c != 0 && c == Sym(ftkRangeSep);
        // Inside function arguments the separator ends the argument, so SUM(A1,B1) has two. In
        // SUM((A1,B1)) the inner parentheses clear InFunctionArgs and the same sign joins the
        // references into one argument.
        bool unionOp = c != 0 && c == Sym(ftkFunctionSep) && !context.InFunctionArgs;
        if (!range && !unionOp)
            return true;
        if (first)
            SetOperandClass(1, context, false);
        first = false;
        RecordWhitespace();
        int opPos = FPosition;
        Advance();
        // Both sides of a range or union must be references. The left one is checked before the
        // right one is read, so that the error points at the operator.
        if (!LastOperandIsReference())
            RaiseUnexpected(c, opPos);
        MakeLastOperandReference();
        if (!ParseIntersection(context))
            RaiseUnexpected(c, opPos);
        SetOperandClass(1, context, false);
        if (!LastOperandIsReference())
            RaiseUnexpected(c, FPosition);
        MakeLastOperandReference();
        AddReferenceOperator(range ? 17 : 16);
    }
}

// A blank is an operator only between two references. In "A1 B1" it intersects; in "A1 + B1" the
// next character is "+", so the blank is left to be recorded as whitespace before that operator.
bool TBaseFormulaParser::ParseIntersection(const TParseContext &context) {
    if (!ParsePrimary(context))
        return false;
    bool first = true;
    for (;;) {
        if (AtEnd() || Peek() != Sym(ftkIntersect) || !LastOperandIsReference())
            return true;
        char16_t next = PeekSignificant();
        if (next == 0)
            return true;
        // The characters with which a reference, a name, a quoted sheet or a parenthesis can
        // begin. Digits are among them for whole rows such as 2:2.
        bool startsReference = IsLetter(next) || next == u'_' || next == u'\\' || IsDigit(next) || next == u'#' ||
                               next == u'\'' || next == u'(' || next == u'[' || next == u'$';
        if (!startsReference)
            return true;
        MakeLastOperandReference();
        if (first)
            SetOperandClass(1, context, false);
        first = false;
        // One blank is used up as the operator. Further ones go into the record, so "A1  B1" keeps
        // one blank as whitespace.
        Advance();
        RecordWhitespace();
        // The blank was the operator: the element's record stays for the operator token.
        if (!ParsePrimary(context))
            RaiseUnexpected(AtEnd() ? u' ' : Peek(), FPosition);
        SetOperandClass(1, context, false);
        AddReferenceOperator(15);
    }
}

// Chooses the kind of operand by its first character. A branch that returns true has emitted
// tokens and used up the whitespace record; a branch that returns false takes the record off and
// puts the position back, so that the caller sees the text untouched.
bool TBaseFormulaParser::ParsePrimary(const TParseContext &context) {
    char16_t c = PeekSignificant();
    // The text ends where an operand is due, as in "=1+".
    if (c == 0)
        RaiseCoreError(20, {FFormulaText});
    int remembered = FPosition;
    RecordWhitespace();
    c = Peek();
    if (c == Sym(ftkOpenParen)) {
        ParseParenthesised(context);
        return true;
    }
    if (c == u'"') {
        ParseStringLiteral();
        return true;
    }
    if (c == Sym(ftkOpenArray)) {
        ParseArrayConstant();
        return true;
    }
    if (c == Sym(ftkErrorStart)) {
        ParseErrorLiteral();
        return true;
    }
    if (IsLetter(c) || c == u'_' || c == u'\\' || IsDigit(c) || c == u'.' || c >= 0x80 ||
        (c == u'!' && FStoredFormulaMode && FBookNamesInFileMode)) {
        ParseIdentifier(context);
        return true;
    }
    if (c == Sym(ftkAbsoluteRef)) {
        // A leading "$" can only begin a reference, such as $A$1 or $1:$3. Anything else is
        // reported with the whole run of name characters, not just the "$".
        TRefRead ref;
        if (!ReadReference(FPosition, ref) || !IsRefEnd(ref.End)) {
            int end = FPosition;
            while (end < FFormulaLength && IsIdentifierChar(FFormulaText[end]))
                ++end;
            RaiseCoreError(13, {StrToUpperInvariant(FFormulaText.substr(FPosition, end - FPosition)), FFormulaText});
        }
        while (FPosition < ref.End)
            Advance();
        EmitReference(ref, nullptr);
        return true;
    }
    if (c == Sym(ftkQuote)) {
        ParseQuotedQualifier(context);
        return true;
    }
    if (c == Sym(ftkOpenBracket)) {
        ParseBracketedPrefix(context);
        return true;
    }
    // Codes up to 13 stand for built-in names and are looked up as names of one character. CR and
    // LF fall in this range too, but RecordWhitespace has already passed them.
    if (c <= 13) {
        if (FWorkbook) {
            int index = FWorkbook->FindNameIndexForSheet(std::u16string(1, c), NameSheet());
            if (index >= 0) {
                Advance();
                AddName(index);
                return true;
            }
        }
        // Left for the stray-character error of the caller.
        TWhiteSpace dropped;
        FWhiteSpace.PopRecord(dropped);
        FPosition = remembered;
        return false;
    }
    // Detects an omitted argument, as in F(1,,2) or F(). The character before the whitespace is
    // examined, so "F( ,1)" counts as well. After a complete operand the test does not hold, and
    // the character is reported as unexpected.
    if (context.InFunctionArgs && (c == Sym(ftkCloseParen) || c == Sym(ftkFunctionSep)) && remembered > 1) {
        char16_t before = FFormulaText[remembered - 1];
        if (before == Sym(ftkOpenParen) || before == Sym(ftkFunctionSep)) {
            TWhiteSpace dropped;
            FWhiteSpace.PopRecord(dropped);
            FPosition = remembered;
            return false;
        }
    }
    if (!HandleExtraChar(c))
        RaiseUnexpected(c, FPosition + 1);
    return true;
}

void TBaseFormulaParser::ParseParenthesised(const TParseContext &context) {
    Advance();
    // InFunctionArgs is cleared, so a separator in here is the union operator even when the
    // parentheses stand inside a function call.
    ParseExpression(TParseContext{context.InArrayContext, context.FunctionDepth, false});
    if (PeekSignificant() != Sym(ftkCloseParen))
        RaiseCoreError(17, {FFormulaText});
    // Whitespace before the ")" is recorded and emitted at once. The record of the "(" was pushed
    // by ParsePrimary and lies below it, still there for AddParentheses.
    RecordWhitespace();
    Advance();
    EmitPendingWhitespace();
    AddParentheses();
}

void TBaseFormulaParser::ParseStringLiteral() {
    if (Peek() != u'"')
        RaiseCoreError(11, {FFormulaText});
    Advance();
    std::u16string text;
    for (;;) {
        if (AtEnd())
            RaiseCoreError(12, {FFormulaText});
        char16_t c = Peek();
        // Two quotes in a row are one quote of the text: "a""b" reads as a"b. A single quote ends
        // the literal.
        if (c == u'"') {
            if (PeekNext() == u'"') {
                text += u'"';
                Advance();
                Advance();
                continue;
            }
            SkipChar();
            break;
        }
        text += c;
        Advance();
    }
    AddStringConstant(text);
}

// Adds one character at a time and stops at the first exact match, or as soon as no known error
// begins with the text so far. "#N" may still become #N/A or #NUM!, while "#X" fails at once.
// Comparing in upper case lets #n/a be read too.
void TBaseFormulaParser::ParseErrorLiteral() {
    std::u16string text;
    for (;;) {
        if (AtEnd())
            RaiseCoreError(13, {StrToUpperInvariant(text), FFormulaText});
        text += Peek();
        Advance();
        std::u16string upper = StrToUpperInvariant(text);
        bool prefix = false;
        for (int code : ErrorCodes) {
            std::u16string errorText = FormulaErrorToText(code);
            if (upper == errorText) {
                // #REF! stands for a lost reference and gets its own token; the other errors are
                // plain constants.
                if (code == ErrRef)
                    AddRefError();
                else
                    AddErrorConstant(code);
                return;
            }
            if (errorText.compare(0, upper.size(), upper) == 0)
                prefix = true;
        }
        if (!prefix)
            RaiseCoreError(13, {upper, FFormulaText});
    }
}

// Works in two passes. The first marks where each element lies and where the rows end; the second
// converts the elements, once the size of the array is known.
void TBaseFormulaParser::ParseArrayConstant() {
    Advance(); // "{"
    // Each element as its span of the text, row after row; rowEnds[r] is one past row r's last one.
    struct TSpan {
        int Start, End;
    };
    std::vector<TSpan> elements;
    std::vector<std::size_t> rowEnds;
    elements.reserve(8);
    rowEnds.reserve(4);
    int elementStart = FPosition;
    bool closed = false;
    while (!AtEnd()) {
        char16_t c = Peek();
        if (c == Sym(ftkCloseArray)) {
            closed = true;
            // The last element has no separator after it, so the closing brace adds it. For "{}"
            // this is one empty element, which the second pass refuses.
            elements.push_back({elementStart, FPosition});
            SkipChar();
            break;
        }
        if (c == Sym(14)) {
            elements.push_back({elementStart, FPosition});
            elementStart = FPosition + 1;
        } else if (c == Sym(ftkArrayRowSep)) {
            elements.push_back({elementStart, FPosition});
            elementStart = FPosition + 1;
            // The first row starts at 0, so its end is also its width, and later rows must match
            // it. For {1,2;3,4} the ends are 2 and 4, both rows holding two elements.
            std::size_t begin = rowEnds.empty() ? 0 : rowEnds.back();
            if (!rowEnds.empty() && elements.size() - begin != rowEnds.front())
                RaiseCoreError(102, {FFormulaText});
            rowEnds.push_back(elements.size());
        }
        Advance();
    }
    if (!closed)
        RaiseCoreError(17, {FFormulaText});
    rowEnds.push_back(elements.size());
    const std::size_t cols = rowEnds.front();
    // Checks the last row too, which has no row separator to trigger the test in the loop above.
    for (std::size_t r = 1; r < rowEnds.size(); ++r)
        if (rowEnds[r] - rowEnds[r - 1] != cols)
            RaiseCoreError(102, {FFormulaText});
    const std::size_t rowCount = rowEnds.size();
    TFormulaValueArray2 items = NewValueArray(static_cast<int>(rowCount), static_cast<int>(cols));
    for (std::size_t r = 0; r < rowCount; ++r)
        for (std::size_t k = 0; k < cols; ++k) {
            // Equal row widths make this index valid: with two columns, row 1 and column 0 is
            // element 2.
            const TSpan span = elements[r * cols + k];
            std::u16string e = StrTrim(std::u16string_view(FFormulaText).substr(span.Start, span.End - span.Start));
            TSingleFormulaValue &out = (*items)[r][k];
            if (e.empty())
                RaiseCoreError(207, {FFormulaText});
            if (e[0] == u'"') {
                if (e.size() < 2 || e.back() != u'"')
                    RaiseCoreError(12, {e});
                std::u16string inner = e.substr(1, e.size() - 2), text;
                // The outer quotes are already off. Inside, a quote has to be doubled and stands
                // for one; a lone quote is an error.
                for (std::size_t i = 0; i < inner.size(); ++i) {
                    if (inner[i] == u'"') {
                        if (i + 1 < inner.size() && inner[i + 1] == u'"') {
                            text += u'"';
                            ++i;
                            continue;
                        }
                        RaiseCoreError(12, {inner});
                    }
                    text += inner[i];
                }
                out = TSingleFormulaValue::FromString(text);
            } else if (StrEqualsByMode(e, GetFormulaSymbolText(ftkTrue), 5))
                out = TSingleFormulaValue::FromBoolean(true);
            else if (StrEqualsByMode(e, GetFormulaSymbolText(ftkFalse), 5))
                out = TSingleFormulaValue::FromBoolean(false);
            else if (e[0] == Sym(ftkErrorStart))
                out = TSingleFormulaValue::FromError(TextToFormulaError(e, true));
            else {
                double x = 0;
                // Plain digits take the short way, other forms the general reader. Invariant
                // settings keep the result independent of the user's locale, and an infinite value
                // is refused.
                if (!ReadSmallInteger(e, x) &&
                    (!TryTextToFloat(e, x, InvariantFormatSettings().Settings()) || !std::isfinite(x)))
                    RaiseCoreError(208, {e});
                out = TSingleFormulaValue::FromNumber(x);
            }
        }
    AddArrayConstant(items);
}

bool TBaseFormulaParser::IsRefEnd(int pos) const {
    // A reference followed by a character that goes on as a name is the start of that name: A1:A1.x
    // is the cell A1 and the name A1.x, as A1:A1x is.
    return pos >= FFormulaLength || !IsIdentifierChar(FFormulaText[pos]);
}

// Reads an optional "$" and letters, then an optional "$" and digits, without moving the parser.
// Either half may be missing, which allows B:D and 3:5: "$B7" gives an absolute column 2 and a
// relative row 7. On success end is one past the last character read.
bool TBaseFormulaParser::ReadRefPart(int pos, TRefPart &part, int &end) const {
    part = TRefPart();
    int p = pos;
    bool colDollar = false;
    if (p < FFormulaLength && FFormulaText[p] == Sym(ftkAbsoluteRef)) {
        colDollar = true;
        ++p;
    }
    long long col = 0;
    int letters = 0;
    while (p < FFormulaLength && IsAsciiLetter(FFormulaText[p])) {
        // Letters count in base 26 with A as 1, so AB is 1 * 26 + 2 = 28. Reading stops before a
        // letter that would pass the column limit, which also keeps a long word from overflowing.
        long long next = col * 26 + ((FFormulaText[p] & ~0x20) - u'A' + 1); // an ASCII letter's upper case
        if (next > ActiveMaxColCount())
            break;
        col = next;
        ++letters;
        ++p;
    }
    bool rowDollar = false;
    // With no letters after it, the "$" read first belongs to the row, as in $5.
    if (letters == 0 && colDollar) {
        rowDollar = true;
        colDollar = false;
    } else if (p < FFormulaLength && FFormulaText[p] == Sym(ftkAbsoluteRef)) {
        rowDollar = true;
        ++p;
    }
    long long row = 0;
    int digits = 0;
    while (p < FFormulaLength && IsDigit(FFormulaText[p])) {
        long long next = row * 10 + (FFormulaText[p] - u'0');
        if (next > ActiveMaxRowCount())
            break;
        row = next;
        ++digits;
        ++p;
    }
    if (letters == 0 && digits == 0)
        return false;
    // A "$" for the row must be followed by digits, so "$A$" is refused.
    if (rowDollar && digits == 0)
        return false;
    part.HasCol = letters > 0;
    part.HasRow = digits > 0;
    part.Col = static_cast<int>(col);
    part.Row = static_cast<int>(row);
    // A missing half counts as absolute: 3:5 spans all columns and must not shift sideways.
    part.ColAbs = FForceAbsolute || !part.HasCol || colDollar;
    part.RowAbs = FForceAbsolute || !part.HasRow || rowDollar;
    // Row 0 gets this far, because its digit was read, and is refused here; "A0" is therefore no
    // cell.
    if (part.HasRow && (part.Row < 1 || part.Row > ActiveMaxRowCount()))
        return false;
    if (part.HasCol && (part.Col < 1 || part.Col > ActiveMaxColCount()))
        return false;
    end = p;
    return true;
}

// Reads R and C parts against the formula's own cell, whose row and column are 0-based while the
// results are 1-based. In B5, where these are 4 and 1, R[-1]C[2] gives row 4 and column 4, which
// is D4.
bool TBaseFormulaParser::ReadR1C1Part(int pos, TRefPart &part, int &end) const {
    part = TRefPart();
    int p = pos;
    // Moves p only when a whole part was read. On failure the part stays absent and the text is
    // left where it was.
    auto readOne = [&](char16_t letter, int base, int count, bool &present, int &value, bool &absolute) {
        if (p >= FFormulaLength || CharToUpper(FFormulaText[p]) != letter)
            return;
        int q = p + 1;
        if (q < FFormulaLength && FFormulaText[q] == Sym(ftkR1C1Open)) {
            int r = q + 1;
            bool negative = false;
            if (r < FFormulaLength && FFormulaText[r] == u'-') {
                negative = true;
                ++r;
            }
            long long offset = 0;
            int digits = 0;
            // Stopping once the offset has passed count keeps a long run of digits from
            // overflowing.
            while (r < FFormulaLength && IsDigit(FFormulaText[r]) && offset <= count) {
                offset = offset * 10 + (FFormulaText[r] - u'0');
                ++digits;
                ++r;
            }
            if (digits == 0 || r >= FFormulaLength || FFormulaText[r] != Sym(ftkR1C1Close))
                return;
            long long v = base + 1 + (negative ? -offset : offset);
            // Offsets wrap around the sheet: one row above row 1 makes v 0 and the result count,
            // the last row. Adding count before the second remainder is needed because the first
            // can be negative.
            v = ((v - 1) % count + count) % count + 1;
            value = static_cast<int>(v);
            absolute = false;
            present = true;
            p = r + 1;
            return;
        }
        long long v = 0;
        int digits = 0;
        while (q < FFormulaLength && IsDigit(FFormulaText[q]) && v <= count) {
            v = v * 10 + (FFormulaText[q] - u'0');
            ++digits;
            ++q;
        }
        if (digits > 0) {
            // A number without brackets is an absolute position and does not wrap; outside 1 to
            // count it makes the part invalid.
            if (v < 1 || v > count)
                return;
            value = static_cast<int>(v);
            absolute = true;
        } else {
            // A letter alone means the formula's own row or column, relative to it.
            value = base + 1;
            absolute = false;
        }
        present = true;
        p = q;
    };
    // The row is tried first, so R1C1 is read in this order and C3 alone gives just a column.
    readOne(CharToUpper(Sym(ftkR1C1Row)), FFormulaRow, ActiveMaxRowCount(), part.HasRow, part.Row, part.RowAbs);
    readOne(CharToUpper(Sym(ftkR1C1Col)), FFormulaCol, ActiveMaxColCount(), part.HasCol, part.Col, part.ColAbs);
    if (!part.HasRow && !part.HasCol)
        return false;
    if (FForceAbsolute)
        part.RowAbs = part.ColAbs = true;
    if (!part.HasRow)
        part.RowAbs = true;
    if (!part.HasCol)
        part.ColAbs = true;
    end = p;
    return true;
}

// Tries an area first and falls back to the first part. The fallback leaves the ":" unread, so in
// A1:OFFSET(B1,1,1) the cell A1 is read here and ParseRangeUnion handles the rest. A lone "3" in
// A1 notation gives false, which lets it be read as a number.
bool TBaseFormulaParser::ReadReference(int pos, TRefRead &ref) const {
    ref = TRefRead();
    int end = pos;
    auto readPart = [&](int at, TRefPart &part, int &e) {
        return FR1C1Mode ? ReadR1C1Part(at, part, e) : ReadRefPart(at, part, e);
    };
    if (!readPart(pos, ref.First, end))
        return false;
    if (end < FFormulaLength && FFormulaText[end] == Sym(ftkRangeSep)) {
        int end2 = end;
        TRefPart second;
        if (readPart(end + 1, second, end2) && IsRefEnd(end2)) {
            // Both ends must have the same form: two rows as in 3:5, two columns as in B:D, or two
            // cells. A mixture such as A1:B is not an area.
            bool rows = !ref.First.HasCol && !second.HasCol && ref.First.HasRow && second.HasRow;
            bool cols = !ref.First.HasRow && !second.HasRow && ref.First.HasCol && second.HasCol;
            bool cells = ref.First.HasRow && ref.First.HasCol && second.HasRow && second.HasCol;
            bool r1c1Mixed = FR1C1Mode && (rows || cols);
            if (rows || cols || cells || r1c1Mixed) {
                ref.IsArea = true;
                ref.Last = second;
                ref.End = end2;
                return true;
            }
        }
    }
    if (ref.First.HasRow && ref.First.HasCol) {
        ref.Last = ref.First;
        ref.End = end;
        return true;
    }
    if (FR1C1Mode) {
        // R2 is the whole row, C3 the whole column.
        ref.IsArea = true;
        ref.Last = ref.First;
        ref.End = end;
        return true;
    }
    return false;
}

// Turns 1-based parts into the 0-based numbers the tokens hold. A null qualifier means that no
// sheet was written; a pointer to an empty text is still a qualified reference and is what "!A1"
// passes.
void TBaseFormulaParser::EmitReference(const TRefRead &ref, const std::u16string *qualifier) {
    if (!ref.IsArea) {
        if (qualifier)
            AddQualifiedCellRef(*qualifier, ref.First.Row - 1, ref.First.Col - 1, ref.First.RowAbs, ref.First.ColAbs);
        else
            AddCellRef(ref.First.Row - 1, ref.First.Col - 1, ref.First.RowAbs, ref.First.ColAbs);
        return;
    }
    TRefPart a = ref.First, b = ref.Last;
    // Whole rows are stored as an area across all columns: 3:5 becomes rows 2 to 4 and columns 0
    // to the last, the columns absolute.
    if (!a.HasCol && !b.HasCol) {
        a.Col = 1;
        b.Col = ActiveMaxColCount();
        a.ColAbs = b.ColAbs = true;
    }
    if (!a.HasRow && !b.HasRow) {
        a.Row = 1;
        b.Row = ActiveMaxRowCount();
        a.RowAbs = b.RowAbs = true;
    }
    if (qualifier)
        AddQualifiedAreaRef(*qualifier, a.Row - 1, b.Row - 1, a.Col - 1, b.Col - 1, a.RowAbs, b.RowAbs, a.ColAbs,
                            b.ColAbs);
    else
        AddAreaRef(a.Row - 1, b.Row - 1, a.Col - 1, b.Col - 1, a.RowAbs, b.RowAbs, a.ColAbs, b.ColAbs);
}

// Scans the longest run that could be one word, then tries its meanings in a fixed order. The
// order matters because one text can fit several: LOG10 has the form of a cell, but before "(" it
// is a function.
void TBaseFormulaParser::ParseIdentifier(const TParseContext &context) {
    int start = FPosition;
    int end = start;
    bool colonSeen = false;
    TNumberScanState number;
    number.Reset();
    bool previousExponent = false;
    while (end < FFormulaLength) {
        char16_t c = FFormulaText[end];
        // One ":" is let in, for A1:B2 or Sheet1:Sheet3!A1. A sign is part of the run only right
        // after the exponent mark of a number, so 1E+5 is one token while 2+3 stops at the "+".
        bool take = IsIdentifierChar(c) || (c == Sym(ftkRangeSep) && !colonSeen) ||
                    ((c == u'+' || c == u'-') && number.StillNumber && previousExponent);
        if (!take)
            break;
        if (c == Sym(ftkRangeSep))
            colonSeen = true;
        // Worked out before Feed sees the character, since the test depends on whether an exponent
        // mark came earlier.
        bool wasExponent = number.StillNumber && (c == u'E' || c == u'e') && !number.SeenExponent;
        number.Feed(c, previousExponent);
        previousExponent = wasExponent && number.StillNumber;
        ++end;
    }
    if (start == end && FFormulaText[start] == u'!') { // the current-sheet form of stored text
        ParseQualifiedReference(u"", context);
        return;
    }
    const std::u16string_view token(FFormulaText.data() + start, static_cast<std::size_t>(end - start));
    char16_t next = end < FFormulaLength ? FFormulaText[end] : char16_t(0);
    auto moveTo = [&](int p) {
        while (FPosition < p)
            Advance();
    };
    // 1. A function call.
    if (!colonSeen && next == Sym(ftkOpenParen)) {
        moveTo(end);
        ParseFunctionCall(StrToUpperInvariant(token), u"", context, std::u16string(token));
        return;
    }
    // 2. A qualified reference.
    if (next == Sym(ftkExternalRef)) {
        moveTo(end);
        ParseQualifiedReference(StrToUpperInvariant(token), context);
        return;
    }
    // 3. A cell or area reference.
    TRefRead ref;
    if (ReadReference(start, ref)) {
        // The reference must fill the run or stop at its ":", so A1B stays a name. In R1C1 mode it
        // may go past the run, because the brackets of R[1]C are not name characters.
        bool endsInToken = ref.End == end || (ref.End < end && FFormulaText[ref.End] == Sym(ftkRangeSep));
        bool endsBeyond = FR1C1Mode && ref.End > end && IsRefEnd(ref.End);
        if ((endsInToken && (ref.End < end || IsRefEnd(ref.End))) || endsBeyond) {
            moveTo(ref.End);
            EmitReference(ref, nullptr);
            return;
        }
    }
    // 4. A structured reference inside or to a table.
    if (next == Sym(ftkOpenBracket) && !IsCellReferenceText(token)) {
        moveTo(end);
        ParseStructuredReference(u"", std::u16string(token));
        return;
    }
    // 5. A number.
    if (number.StillNumber && (IsDigit(token[0]) || token[0] == u'.')) {
        double x = 0;
        if (ReadSmallInteger(token, x) ||
            (TryTextToFloat(token, x, InvariantFormatSettings().Settings()) && std::isfinite(x))) {
            moveTo(end);
            AddNumberConstant(x);
            return;
        }
    }
    // 6. A Boolean.
    if (StrEqualsByMode(token, GetFormulaSymbolText(ftkTrue), 5) ||
        StrEqualsByMode(token, GetFormulaSymbolText(ftkFalse), 5)) {
        // A Boolean followed by "(" does not get here: TRUE() was taken as a function call above.
        moveTo(end);
        AddBooleanConstant(StrEqualsByMode(token, GetFormulaSymbolText(ftkTrue), 5));
        return;
    }
    // 7 and 8. A defined name; the text before a ":" only, the ":" then being the range operator.
    std::u16string nameText(token);
    // In rate:A5 the run is no reference, so the name ends before the ":" and the position stops
    // there for ParseRangeUnion.
    std::size_t colon = token.find(Sym(ftkRangeSep));
    if (colon != std::u16string_view::npos) {
        nameText = token.substr(0, colon);
        end = start + static_cast<int>(colon);
    }
    moveTo(end);
    AddDefinedNameOrRaise(nameText);
}

// Uses an existing name if there is one, and otherwise creates it where undefined names are
// accepted. Built-in names are not created this way, and without a workbook any name is an error.
void TBaseFormulaParser::AddDefinedNameOrRaise(const std::u16string &text) {
    bool builtIn = false;
    std::u16string translated = TranslateBuiltInName(text, builtIn);
    std::u16string upper = StrToUpperInvariant(text);
    if (FWorkbook) {
        int index = FWorkbook->FindNameIndexForSheet(translated, NameSheet());
        if (index >= 0) {
            AddName(index);
            return;
        }
        bool accept = FStoredFormulaMode || FWorkbook->AcceptUnrecognisedIdentifiers || FAcceptUndefinedNames;
        bool validBuiltIn = false;
        if (accept && IsValidNewName(upper, validBuiltIn) && !validBuiltIn && !builtIn) {
            // The name was checked in upper case but is added with the letters as written, since
            // translated equals the text here.
            AddName(FWorkbook->AddDefinedName(translated));
            return;
        }
    }
    RaiseCoreError(13, {upper, FFormulaText});
}

// Expects the position on the "!". The text after it is scanned ahead without moving and then
// tried as a quoted name, a call, #REF!, a reference, a table and, failing all these, a name.
void TBaseFormulaParser::ParseQualifiedReference(const std::u16string &qualifier, const TParseContext &context) {
    if (Peek() != Sym(ftkExternalRef))
        RaiseUnexpected(Peek(), FPosition);
    Advance();
    int start = FPosition, end = start;
    while (end < FFormulaLength) {
        char16_t c = FFormulaText[end];
        // In R1C1 mode brackets and the minus sign belong to references such as R[-1]C.
        bool r1c1Char = FR1C1Mode && (c == Sym(ftkR1C1Open) || c == Sym(ftkR1C1Close) || c == u'-');
        if (!(IsLetter(c) || IsDigit(c) || c == u'_' || c == u'\\' || c == u'.' || c == Sym(ftkRangeSep) ||
              c == Sym(ftkAbsoluteRef) || c >= 0x80 || r1c1Char))
            break;
        ++end;
    }
    std::u16string text = FFormulaText.substr(start, end - start);
    auto moveTo = [&](int p) {
        while (FPosition < p)
            Advance();
    };
    if (text.empty() && end < FFormulaLength && FFormulaText[end] == Sym(ftkQuote)) {
        // A quoted name after the qualifier.
        Advance();
        std::u16string quoted;
        for (;;) {
            if (AtEnd())
                RaiseCoreError(12, {FFormulaText});
            char16_t c = Peek();
            Advance();
            if (c == Sym(ftkQuote)) {
                // The first quote is already passed, so a second one here is the other half of a
                // doubled quote and adds one to the name.
                if (Peek() == Sym(ftkQuote)) {
                    quoted += c;
                    Advance();
                    continue;
                }
                break;
            }
            quoted += c;
        }
        AddQualifiedName(qualifier, quoted);
        return;
    }
    char16_t next = end < FFormulaLength ? FFormulaText[end] : char16_t(0);
    if (next == Sym(ftkOpenParen)) {
        moveTo(end);
        ParseFunctionCall(StrToUpperInvariant(text), qualifier, context, text);
        return;
    }
    // "#" is not among the characters scanned above, so the text is compared in place at start.
    std::u16string refText = FormulaErrorToText(ErrRef);
    if (FFormulaText.compare(start, refText.size(), refText) == 0) {
        moveTo(start + static_cast<int>(refText.size()));
        AddQualifiedRefError(qualifier);
        return;
    }
    TRefRead ref;
    if (ReadReference(start, ref) && IsRefEnd(ref.End)) {
        moveTo(ref.End);
        EmitReference(ref, &qualifier);
        return;
    }
    if (next == Sym(ftkOpenBracket) && !IsCellReferenceText(text)) {
        moveTo(end);
        ParseStructuredReference(qualifier, text);
        return;
    }
    moveTo(end);
    AddQualifiedName(qualifier, text);
}

// Reads a quoted sheet such as 'It''s'!A1, where the doubled quote stands for one and the
// qualifier is It's. Without a "!" after it the text is a quoted name.
void TBaseFormulaParser::ParseQuotedQualifier(const TParseContext &context) {
    const int start = FPosition;
    Advance();
    std::u16string text;
    for (;;) {
        if (AtEnd())
            RaiseCoreError(12, {FFormulaText});
        char16_t c = Peek();
        if (c == Sym(ftkQuote)) {
            if (PeekNext() == Sym(ftkQuote)) {
                text += c;
                Advance();
                Advance();
                continue;
            }
            SkipChar();
            break;
        }
        text += c;
        Advance();
    }
    if (Peek() == Sym(ftkExternalRef)) {
        ParseQualifiedReference(text, context);
        return;
    }
    // A name is written back bare, so it must read back bare.
    for (char16_t c : text)
        if (!IsIdentifierChar(c))
            RaiseUnexpected(Sym(ftkQuote), start);
    AddQualifiedName(u"", text);
}

// A leading bracket starts either a table reference without a table name, as in [Amount]*2, or a
// workbook prefix, as in [1]Sheet1!A1. Nested brackets are counted, and the character after the
// closing one decides.
void TBaseFormulaParser::ParseBracketedPrefix(const TParseContext &context) {
    int depth = 0;
    std::u16string text;
    for (;;) {
        if (AtEnd())
            RaiseCoreError(12, {FFormulaText});
        char16_t c = Peek();
        text += c;
        Advance();
        if (c == Sym(ftkOpenBracket))
            ++depth;
        else if (c == Sym(ftkCloseBracket) && --depth == 0)
            break;
    }
    char16_t next = Peek();
    bool ends = AtEnd() || !(IsLetter(next) || next == u'_' || next == u'\\' || next == Sym(ftkExternalRef));
    if (ends && FWorkbook) {
        // A file's formulas are read before its tables: the cell's table is found once they are known.
        if (FStoredFormulaMode) {
            // Drops the outer brackets, so "[Amount]" is passed on as "Amount". The empty table
            // name leaves the table open.
            AddStructuredRef(-1, u"", text.substr(1, text.size() - 2));
            return;
        }
        // Outside stored text the table must be the one the formula's cell lies in. If there is
        // none, the text is read on as a workbook prefix, which fails unless a "!" follows.
        std::u16string table = FWorkbook->TableNameAtCell(FSheet, FFormulaRow + 1, FFormulaCol + 1);
        if (!table.empty() && FWorkbook->TableExists(table)) {
            AddStructuredRef(-1, table, text.substr(1, text.size() - 2));
            return;
        }
    }
    while (!AtEnd() && Peek() != Sym(ftkExternalRef)) {
        text += Peek();
        Advance();
    }
    if (AtEnd())
        RaiseCoreError(12, {FFormulaText});
    ParseQualifiedReference(text, context);
}

void TBaseFormulaParser::ParseStructuredReference(const std::u16string &qualifier, const std::u16string &table) {
    // Checked before anything is consumed. Stored text is exempt, as its tables may not be known
    // yet, and so is a table with a qualifier.
    if (!FStoredFormulaMode && qualifier.empty() && (!FWorkbook || !FWorkbook->TableExists(table)))
        RaiseCoreError(15, {table, FPosition, FFormulaText});
    Advance(); // "["
    int depth = 1;
    std::u16string text;
    char16_t last = u'[';
    for (;;) {
        if (AtEnd()) {
            if (last == Sym(ftkQuote))
                RaiseCoreError(20, {FFormulaText});
            RaiseUnexpected(last, FPosition);
        }
        char16_t c = Peek();
        Advance();
        last = c;
        // The quote escapes the character after it, and both are kept. In Table1[a']b] the first
        // "]" is text and the second one closes the reference.
        if (c == Sym(ftkQuote)) {
            text += c;
            if (AtEnd())
                RaiseCoreError(20, {FFormulaText});
            text += Peek();
            last = Peek();
            Advance();
            continue;
        }
        if (c == Sym(ftkOpenBracket))
            ++depth;
        else if (c == Sym(ftkCloseBracket) && --depth == 0)
            break;
        text += c;
    }
    // Stays -1 when no qualifier was written.
    int referenceIndex = -1;
    if (!qualifier.empty() && FWorkbook)
        referenceIndex = FWorkbook->ResolveQualifier(qualifier);
    AddStructuredRef(referenceIndex, table, text);
}

// Expects the position on the "(" and the name in upper case; asRead keeps the spelling of the
// text. A function that is not built in is called through a name token emitted before its
// arguments. Arguments are then read until the ")" and the call is emitted last.
void TBaseFormulaParser::ParseFunctionCall(std::u16string name, const std::u16string &qualifier,
                                           const TParseContext &context, const std::u16string &asRead) {
    // A newer function the engine does not know is called by its text as the file has it, prefix
    // and all, so that another program still finds it.
    std::u16string prefixed;
    // The prefix has six characters: _XLFN.CONCAT is looked up as CONCAT, and the original
    // spelling is kept in case that lookup finds nothing.
    if (FStoredFormulaMode && StrStartsWithByMode(name, u"_XLFN.", 5)) {
        prefixed = asRead;
        name = name.substr(6);
    }
    const TCellFunctionData *data = qualifier.empty() ? LookupFunction(name) : nullptr;
    // A built-in function belongs to no sheet, so a qualified one names no user function either.
    const bool qualifiedBuiltIn = !qualifier.empty() && LookupFunction(name);
    int extra = 0;
    if (!data && FWorkbook && !name.empty() && !qualifiedBuiltIn) {
        std::u16string registered;
        int location = FStoredFormulaMode ? udfAddIn : udfInternal;
        bool known = FWorkbook->FindUserFunctionByStoredName(name, registered, location);
        // An unknown function is accepted in stored text or when the workbook allows it. Otherwise
        // data stays null and the name is reported below.
        if (known || FStoredFormulaMode || FWorkbook->AcceptUnrecognisedIdentifiers) {
            data = &FunctionById(FnUserDefined);
            std::u16string shown = known && !registered.empty() ? registered
                                   : known || prefixed.empty()  ? name
                                                                : prefixed;
            if (location == udfInternal && FMayRegisterNames)
                AddName(FWorkbook->FindOrAddFunctionName(shown, 0));
            else if (!qualifier.empty() && FMayRegisterNames)
                AddQualifiedName(qualifier, shown);
            else if (FMayRegisterNames && StrStartsWithByMode(shown, u"_xlfn.", 5))
                // The binary form calls a newer function through a workbook name, as it calls those
                // the engine knows.
                AddName(FWorkbook->FindOrAddFunctionName(shown, 1));
            else if (FMayRegisterNames) {
                const auto [reference, nameIndex] = FWorkbook->AddInFunctionReference(shown);
                AddExternName(reference, nameIndex);
            } else
                RaiseCoreError(24, {name, FFormulaText});
            // The name token counts as an argument of the call: a user function written with two
            // arguments is emitted with three.
            extra = 1;
            // The name token used up the whitespace record pushed by ParsePrimary, so the call
            // token needs one of its own.
            RecordWhitespace();
        }
    }
    if (!data)
        RaiseCoreError(24, {name, FFormulaText});
    if (data->FutureInXls && FMayRegisterNames && FWorkbook)
        FWorkbook->FindOrAddFunctionName(FutureFunctionName(*data), 1);
    TParseContext args{context.InArrayContext, context.FunctionDepth, true};
    SkipChar(); // "("
    int count = 0;
    for (;;) {
        // Set for the whole call: once an argument of array kind is met, the later arguments are
        // read in array context as well.
        if (!args.InArrayContext && ArgKindAt(*data, count) == frArray)
            args.InArrayContext = true;
        int before = FPosition;
        bool parsed = ParseExpression(TParseContext{args.InArrayContext, args.FunctionDepth + 1, true});
        if (!parsed) {
            // No expression means an omitted argument or an empty list. F() has no arguments,
            // while F(,1) and F(1,) have two each, one of them missing.
            FPosition = before;
            RecordWhitespace();
            if (count > 0 || Peek() == Sym(ftkFunctionSep)) {
                FWhiteSpace.MakeTopPlain();
                AddMissingArgument();
                ++count;
            } else
                EmitPendingWhitespace();
        } else {
            SetOperandClass(ArgKindAt(*data, count), args, data->ValueParamsKeepArrays);
            ++count;
            RecordWhitespace();
            // Whitespace after an argument is emitted before the ")" but dropped before a
            // separator, where it has the general kinds 1 and 0. In "SUM(1 ,2 )" the second blank
            // is the one kept.
            TWhiteSpace record;
            if (!AtEnd()) {
                FWhiteSpace.PopRecord(record);
                if (record.LineBreakCount != 0 && record.LineBreakKind != 1)
                    AddWhitespace(record.LineBreakCount, record.LineBreakKind);
                if (record.BlankCount != 0 && record.BlankKind != 0)
                    AddWhitespace(record.BlankCount, record.BlankKind);
            }
        }
        if (AtEnd())
            RaiseCoreError(20, {FFormulaText});
        char16_t c = Peek();
        if (c == Sym(ftkFunctionSep)) {
            Advance();
            if (AtEnd())
                RaiseCoreError(20, {FFormulaText});
            continue;
        }
        if (c == Sym(ftkCloseParen))
            break;
        RaiseUnexpected(c, FPosition);
    }
    SkipChar(); // ")"
    // The limits apply to the arguments as written; the name token of a user function is added
    // afterwards.
    if (count < data->MinArgs || count > EffectiveMaxArgs(*data))
        RaiseCoreError(19, {data->FunctionName, data->MinArgs, EffectiveMaxArgs(*data), count});
    AddFunctionCall(*data, count + extra);
}

} // namespace sheet
