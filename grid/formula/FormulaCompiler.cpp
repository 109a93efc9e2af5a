// The scanner and compiler of the formula engine: formula text to postfix instruction strings,
// with an operator stack of 16-bit characters (call markers carry their index and count).
#include "grid/formula/KvFormula.h"

#include "grid/formula/FormulaMessages.h"
#include "shared/services/expr/ExpressionParser.h"

#include <cstring>

namespace kvgrid {

namespace {

// Token codes beyond the single characters.
enum : std::uint16_t {
    // Single characters are their own token codes, so apart from 0 for an error these values lie
    // above the ASCII range. tkSub and tkGlobal each have two sources, the keyword and a declared
    // name; FTokenWord tells them apart.
    tkError = 0,
    tkEnd = 255,
    tkNumber = 254,
    tkText = 246,
    tkIncrement = 237,
    tkDecrement = 236,
    tkBOr = 227,
    tkBAnd = 226,
    tkBNot = 225,
    tkAssign = 240,
    tkLike = 223,
    tkGreaterEqual = 250,
    tkShiftRight = 229,
    tkLessEqual = 249,
    tkShiftLeft = 230,
    tkNotEqual = 252,
    tkGlobal = 222,
    tkConst = 221,
    tkSub = 220,
    tkXor = 247,
    tkBXor = 228,
    tkCondition = 244,
    tkLoop = 243,
    tkTill = 239,
    tkSeries = 238,
    tkReturn = 224,
    tkIdentifier = 235,
    tkBuiltin = 245,
    tkUserFunction = 248,
    tkParameter = 253,
    tkExtern = 231,
    tkMember = 234,
    // Not produced by the scanner: CompileExpression pushes it for a minus that stands before an
    // operand.
    tkNegate = 251,
};

// Instructions that are not tokens.
enum : std::uint16_t { opLine = 219, opDrop = 241, opJump = 242, opJumpZero = 244, opEnd = 224 };

// Folds ASCII letters only, so a name keeps its length and other letters are compared as written.
char16_t UpperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

std::u16string Upper(std::u16string_view s) {
    std::u16string r(s);
    for (auto &c : r)
        c = UpperAscii(c);
    return r;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Lower numbers bind tighter. A new operator first emits the stacked ones whose number is not
// higher, so equal operators group from the left: 2^3^2 is (2^3)^2 = 64. The bracket at 8 and the
// default 100, which covers the ',' barrier and an empty stack, lie above every binary operator
// and stop the emitting.
int Priority(std::uint16_t c) {
    switch (c) {
    case tkMember:
    case tkBuiltin:
    case tkUserFunction:
        return 1;
    case u'^':
        return 2;
    case u'!':
    case tkBNot:
    case tkNegate:
        return 3;
    case u'%':
    case u'&':
    case u'*':
    case u'/':
    case u'\\':
    case tkBAnd:
    case tkShiftRight:
    case tkShiftLeft:
        return 4;
    case u'+':
    case u'-':
    case u'@':
        return 5;
    case u'|':
    case tkBOr:
    case tkBXor:
    case tkXor:
        return 6;
    case u'<':
    case u'=':
    case u'>':
    case tkLike:
    case tkLessEqual:
    case tkGreaterEqual:
    case tkNotEqual:
        return 7;
    case u'(':
    case u')':
        return 8;
    default:
        return 100;
    }
}

// A token outside this list ends the expression and is handed back to the caller of
// CompileExpression.
bool IsBinary(std::uint16_t c) {
    switch (c) {
    case u'%':
    case u'&':
    case u'*':
    case u'+':
    case u'-':
    case u'/':
    case u'<':
    case u'=':
    case u'>':
    case u'@':
    case u'\\':
    case u'^':
    case u'|':
    case tkLike:
    case tkBAnd:
    case tkBOr:
    case tkBXor:
    case tkShiftRight:
    case tkShiftLeft:
    case tkXor:
    case tkLessEqual:
    case tkGreaterEqual:
    case tkNotEqual:
        return true;
    default:
        return false;
    }
}

struct TWord {
    const char16_t *name;
    std::uint16_t code;
};
// Looked up before constants and functions, so none of these names can be given another meaning.
// PI comes out as a finished number token.
constexpr TWord Words[] = {{u"GLOBAL", tkGlobal}, {u"CONST", tkConst},         {u"SUB", tkSub},
                           {u"XOR", tkXor},       {u"BXOR", tkBXor},           {u"LIKE", tkLike},
                           {u"PI", tkNumber},     {u"CONDITION", tkCondition}, {u"LOOP", tkLoop},
                           {u"TILL", tkTill},     {u"SERIES", tkSeries},       {u"RETURN", tkReturn}};

// A constant that expands into itself would never end.
constexpr int MaxSubstitutions = 1000;
// Counts recursive CompileExpression calls: brackets and arguments add a level, and so does each
// prefix minus or !.
constexpr int MaxNesting = 1000;

} // namespace

// The word syntax is plain text replacement. IF $a THEN $b ENDIF becomes CONDITION( $a ,BLOCK( $b
// ),0), while a form with ELSE closes with ENDD, whose two brackets end BLOCK and CONDITION.
// Single replacements hold unbalanced brackets, so the words work only in matching sets.
TKvFormula::TKvFormula() {
    static const char16_t *const Keywords[][2] = {
        {u"FALSE", u"0"},        {u"TRUE", u"1"},         {u"DIV", u"\\"},          {u"MOD", u"%"},
        {u"AND", u"&"},          {u"OR", u"|"},           {u"NOT", u"!"},           {u"BAND", u"&&"},
        {u"BOR", u"||"},         {u"BNOT", u"!!"},        {u"SHR", u"<<"},          {u"SHL", u">>"},
        {u"BEGIN", u"BLOCK("},   {u"END", u")"},          {u"ENDD", u"))"},         {u"VAR", u"DEFINES("},
        {u"IF", u"CONDITION("},  {u"THEN", u",BLOCK("},   {u"ELSE", u"),BLOCK("},   {u"ENDIF", u"),0)"},
        {u"WHILE", u"LOOP("},    {u"DO", u",BLOCK("},     {u"WEND", u"))"},         {u"FOR", u"SERIES("},
        {u"NEXT", u"))"},        {u"REPEAT", u"TILL(BLOCK("}, {u"UNTIL", u"),"},    {u"LN", u"LOG"},
        {u"PROCEDURE", u"SUB"},  {u"FUNCTION", u"SUB"}};
    // The names must be in capitals, because the scanner compares them with the upper-case form of
    // a word.
    for (const auto &k : Keywords)
        FConstants.push_back({k[0], k[1]});
}

// Keeps the first error; further calls while the recursion unwinds change nothing. The result is
// false in every case, so bool functions can return it directly and token functions write
// SetError(...), tkError.
bool TKvFormula::SetError(TFormulaError error) {
    if (FError == ER_Ok) {
        FError = error;
        // FPos refers to the text after constants were replaced, and FOffset converts it back:
        // replacing TRUE by 1 shortens the text by 3 and adds 3 here.
        FErrStrPos = int(FPos) + 1 + FOffset;
        FErrPos = FCol + FSOffset;
        FErrLine = FLine;
    }
    return false;
}

// Relies on the scanner's state at the failure: an illegal character is still unread at FPos, and
// FToken holds the offending name. Scanning again before this call would change the message.
std::u16string TKvFormula::ErrorText() const {
    std::u16string text = FormulaErrorMessage(FError);
    if (FError == ER_ILLEGAL)
        text += u" '" + std::u16string(1, FPos < FInput.size() ? FInput[FPos] : u' ') + u"'";
    else if (FError == ER_UNKNOWN || FError == ER_IDENT)
        text += u" '" + FToken + u"'";
    return text;
}

// For names declared in formula text. Built-in and user function names are compared in capitals
// whatever CaseSensitive says.
bool TKvFormula::SameName(const std::u16string &a, const std::u16string &b) const {
    if (CaseSensitive)
        return a == b;
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

void TKvFormula::StartInput(const std::u16string &text) {
    FInput = text;
    // The terminator lets the scanner read FInput[FPos] at the end of the text.
    FInput.push_back(u'\0');
    FPos = 0;
    FCol = FLine = 1;
    FOffset = FSOffset = 0;
    FError = ER_Ok;
}

// A 32-bit value takes two 16-bit units in the machine's byte order, so an instruction string is
// tied to that byte order.
void TKvFormula::EmitInt(std::int32_t value) {
    char16_t units[2];
    std::memcpy(units, &value, 4);
    FOut.append(units, 2);
}

// Takes an index, not a pointer, because FOut may have been reallocated since the gap was written.
// The two units must already exist.
void TKvFormula::PatchInt(size_t at, std::int32_t value) {
    std::memcpy(&FOut[at], &value, 4);
}

// Five units in all: the code and the eight bytes of the double, copied bit for bit.
void TKvFormula::EmitNumber(double value) {
    char16_t units[4];
    std::memcpy(units, &value, 8);
    FOut.push_back(tkNumber);
    FOut.append(units, 4);
}

// The length goes before the characters, so the text may contain any unit, zero included. For ab
// that makes 1 + 2 + 2 = 5 units.
void TKvFormula::EmitText(const std::u16string &text) {
    FOut.push_back(tkText);
    EmitInt(std::int32_t(text.size()));
    FOut += text;
}

void TKvFormula::EmitLineMarker() {
    if (!StoreLines)
        return;
    FOut.push_back(opLine);
    EmitInt(FLine);
}

// An operator takes one slot of FOps, but a call marker takes three (count, index, code) and a
// member marker four, with the code on top. The whole marker must leave at once, or a leftover
// count could be taken for an operator or a barrier. FOps must not be empty.
void TKvFormula::EmitPopped() {
    std::uint16_t c = FOps.back();
    FOps.pop_back();
    FOut.push_back(c);
    if (c == tkSub || c == tkBuiltin || c == tkUserFunction) {
        char16_t index = FOps.back();
        FOps.pop_back();
        char16_t count = FOps.back();
        FOps.pop_back();
        FOut.push_back(index);
        FOut.push_back(count);
    } else if (c == tkMember) {
        char16_t member = FOps.back();
        FOps.pop_back();
        char16_t extra = FOps.back();
        FOps.pop_back();
        char16_t count = FOps.back();
        FOps.pop_back();
        FOut.push_back(member);
        FOut.push_back(extra);
        FOut.push_back(count);
    }
}

// Emits what was stacked since the barrier and then drops the barrier without writing it. This
// keeps the operators of an argument from mixing with those around it.
void TKvFormula::PopEmitTo(std::uint16_t barrier) {
    while (!FOps.empty() && FOps.back() != barrier)
        EmitPopped();
    if (!FOps.empty())
        FOps.pop_back();
}

// A peek puts back only the position. FToken, FNumber, FTokenIndex and FTokenWord then describe
// the peeked token, and a constant replaced on the way stays replaced, so callers copy what they
// need first. After an error the position stays where the scan failed, for ErrorText.
std::uint16_t TKvFormula::NextToken(bool peek, bool allowUnknown, bool raw) {
    size_t pos = FPos;
    int col = FCol, line = FLine;
    std::uint16_t t = ScanToken(allowUnknown, raw);
    if (peek && t != tkError) {
        FPos = pos;
        FCol = col;
        FLine = line;
    }
    return t;
}

std::uint16_t TKvFormula::ScanToken(bool allowUnknown, bool raw) {
    // Cleared for each token, so it is true only when the token came from Words.
    FTokenWord = false;
    const size_t end = FInput.size() - 1;
    auto at = [&](size_t i) { return i < FInput.size() ? FInput[i] : u'\0'; };
    auto advance = [&] {
        if (FInput[FPos] == u'\n') {
            ++FLine;
            FCol = 1;
        } else
            ++FCol;
        ++FPos;
    };
    try {
        for (int substitutions = 0;; ++substitutions) {
            bool comment = false;
            for (;;) {
                while (FPos < end && (FInput[FPos] == u' ' || FInput[FPos] == u'\t' || FInput[FPos] == u'\n' ||
                                      FInput[FPos] == u'\r' || (comment && FInput[FPos] == u'}')))
                    advance();
                if (FPos + 1 < end && FInput[FPos] == u'/' && FInput[FPos + 1] == u'/') {
                    while (FPos < end && FInput[FPos] != u'\n')
                        advance();
                    continue;
                }
                if (FPos < end && FInput[FPos] == u'{' && !comment) {
                    while (FPos < end && FInput[FPos] != u'}')
                        advance();
                    // The loop above stops on the closing brace; the flag lets the blank-skipping
                    // loop swallow it on the next round.
                    comment = true;
                    continue;
                }
                break;
            }
            if (FPos >= end)
                return tkEnd;
            const char16_t c = FInput[FPos];
            FToken.clear();

            // NoLeadingZero admits .5, but only with a digit after the separator, so that a lone
            // point can still introduce a member.
            if (IsDigit(c) || (NoLeadingZero && c == FDecimalSeparator && IsDigit(at(FPos + 1)))) {
                size_t start = FPos;
                while (IsDigit(at(FPos)))
                    advance();
                if (at(FPos) == FDecimalSeparator) {
                    advance();
                    while (IsDigit(at(FPos)))
                        advance();
                }
                if (at(FPos) == u'E' || at(FPos) == u'e') {
                    advance();
                    if (at(FPos) == u'+' || at(FPos) == u'-')
                        advance();
                    while (IsDigit(at(FPos)))
                        advance();
                }
                FToken = FInput.substr(start, FPos - start);
                if (!FormulaTextToFloat(FToken, FDecimalSeparator, FNumber))
                    return SetError(ER_SYNTAX), tkError;
                return tkNumber;
            }
            if (c == u'$') {
                advance();
                // A digit after $ starts a hexadecimal number, anything else leaves $ as the mark
                // of a variable. $1F is 31, while a number that begins with a letter needs a
                // leading zero, as in $0FF.
                if (!IsDigit(at(FPos)))
                    return u'$';
                std::uint64_t value = 0;
                size_t start = FPos;
                while (IsHexDigit(at(FPos))) {
                    char16_t h = UpperAscii(at(FPos));
                    value = value * 16 + std::uint64_t(IsDigit(h) ? h - u'0' : h - u'A' + 10);
                    advance();
                    // Tested after each digit, while the 64-bit value still has room for the
                    // excess.
                    if (value > 0xFFFFFFFFu)
                        return SetError(ER_SYNTAX), tkError;
                }
                FToken = FInput.substr(start, FPos - start);
                // The 32 bits are read as a signed number, so $0FFFFFFFF is -1.
                FNumber = double(std::int32_t(std::uint32_t(value)));
                return tkNumber;
            }
            if (c == u'\'' || c == u'"') {
                // Pieces written without a gap join into one text, and #n adds a character by its
                // number: 'a'#9'b' is a, tab, b.
                while (at(FPos) == u'\'' || at(FPos) == u'"' || at(FPos) == u'#') {
                    if (at(FPos) == u'#') {
                        advance();
                        if (!IsDigit(at(FPos)))
                            return SetError(ER_SYNTAX), tkError;
                        std::uint32_t code = 0;
                        while (IsDigit(at(FPos))) {
                            code = code * 10 + (at(FPos) - u'0');
                            if (code > 0xFFFF)
                                return SetError(ER_SYNTAX), tkError;
                            advance();
                        }
                        FToken.push_back(char16_t(code));
                        continue;
                    }
                    const char16_t delimiter = at(FPos);
                    advance();
                    for (int count = 0;; ++count) {
                        if (FPos >= end)
                            return SetError(ER_SYNTAX), tkError;
                        if (FInput[FPos] == delimiter) {
                            advance();
                            // A doubled delimiter stands for one: 'it''s' gives it's. The test of
                            // count keeps the second quote of an empty '' from being read that
                            // way.
                            if (count > 0 && at(FPos) == delimiter && FPos < end) {
                                FToken.push_back(delimiter);
                                advance();
                                continue;
                            }
                            break;
                        }
                        FToken.push_back(FInput[FPos]);
                        advance();
                    }
                }
                return tkText;
            }
            if (VarNameLiterals.find(c) != std::u16string::npos) {
                size_t start = FPos;
                while (FPos < end && (VarNameLiterals.find(FInput[FPos]) != std::u16string::npos || IsDigit(FInput[FPos])))
                    advance();
                FToken = FInput.substr(start, FPos - start);
                const std::u16string upper = Upper(FToken);
                for (const auto &w : Words)
                    if (upper == w.name) {
                        FTokenWord = true;
                        if (w.code == tkNumber)
                            FNumber = 3.141592653589793;
                        return w.code;
                    }
                // Declarations and member names ask for the raw word, so that a name equal to a
                // constant is not replaced before it is read.
                if (raw)
                    return tkIdentifier;
                auto constant = std::find_if(FConstants.begin(), FConstants.end(),
                                             [&](const TConstItem &k) { return k.name == upper; });
                if (constant != FConstants.end()) {
                    if (substitutions >= MaxSubstitutions)
                        return SetError(ER_SYNTAX), tkError;
                    const int idLength = int(FToken.size()), valueLength = int(constant->value.size());
                    // The value is spliced in as text and scanned again from the same place, so it
                    // may hold several tokens or other constants. It gets no brackets: with CONST
                    // two=1+1, two*3 is 1+1*3 = 4.
                    FInput = FInput.substr(0, start) + constant->value + FInput.substr(FPos);
                    FPos = start;
                    FCol -= idLength;
                    FOffset += idLength - valueLength;
                    FSOffset += idLength - valueLength;
                    continue;
                }
                return ClassifyIdentifier(upper, allowUnknown);
            }
            const char16_t n = at(FPos + 1);
            static constexpr struct {
                char16_t a, b;
                std::uint16_t code;
            } Pairs[] = {{u'+', u'+', tkIncrement},     {u'-', u'-', tkDecrement}, {u'&', u'&', tkBAnd},
                         {u'|', u'|', tkBOr},           {u'!', u'!', tkBNot},      {u':', u'=', tkAssign},
                         {u'=', u'=', tkLike},          {u'>', u'=', tkGreaterEqual}, {u'>', u'>', tkShiftRight},
                         {u'<', u'=', tkLessEqual},     {u'<', u'<', tkShiftLeft}, {u'<', u'>', tkNotEqual}};
            // Tried before the single characters; otherwise >= would come out as > and =.
            for (const auto &p : Pairs)
                if (c == p.a && n == p.b) {
                    advance();
                    advance();
                    return p.code;
                }
            if (c == u':')
                return SetError(ER_SYNTAX), tkError;
            // A semicolon counts as a comma, except directly before a closing bracket, where it
            // vanishes: BLOCK($a;$b;) has two arguments.
            if (c == u';') {
                advance();
                if (at(FPos) == u')') {
                    advance();
                    return u')';
                }
                return u',';
            }
            if (std::u16string_view(u"!%&()*+,-./@[\\]^|<=>").find(c) != std::u16string_view::npos) {
                advance();
                return c;
            }
            return SetError(ER_ILLEGAL), tkError;
        }
    } catch (const std::exception &) {
        SetError(ER_SYNTAX);
        return tkError;
    }
}

// The order of the searches decides what a name means if several kinds share it. FTokenIndex
// points into the table that the returned code implies and holds only until the next scan.
std::uint16_t TKvFormula::ClassifyIdentifier(const std::u16string &upper, bool allowUnknown) {
    const auto &builtins = FormulaBuiltins();
    for (size_t i = 0; i < builtins.size(); ++i)
        if (builtins[i]->name == upper)
            return FTokenIndex = int(i), tkBuiltin;
    for (size_t i = 0; i < FUserFunctions.size(); ++i)
        if (FUserFunctions[i]->name == upper)
            return FTokenIndex = int(i), tkUserFunction;
    for (int i = 0; i < FCurrent->paramcount; ++i)
        if (SameName(FCurrent->varnames[size_t(i)], FToken)) {
            // Noted for the TestUsedVars check in CompileBody.
            if (size_t(i) < FUsed.size())
                FUsed[size_t(i)] = true;
            return FTokenIndex = i, tkParameter;
        }
    // When the global formula itself is compiled, its variables have already been found as
    // parameters above.
    if (FCurrent != &FGlobal)
        for (int i = 0; i < FGlobal.paramcount; ++i)
            if (SameName(FGlobal.varnames[size_t(i)], FToken))
                return FTokenIndex = i, tkGlobal;
    for (size_t i = 0; i < FSubs.size(); ++i)
        if (SameName(FSubs[i]->name, FToken))
            return FTokenIndex = int(i), tkSub;
    // With ExternGetVar set, an unknown name is passed on as a name in the instruction string, so
    // it causes no error while compiling.
    if (ExternGetVar)
        return tkExtern;
    if (UnQuotedString || allowUnknown)
        return tkText;
    SetError(ER_UNKNOWN);
    return tkError;
}

// Operands go straight to FOut and operators wait on FOps: for 1+2*3 the * binds tighter than the
// waiting +, and the output is 1 2 3 * +. Returns the token that ended the expression, already
// consumed, or tkError. Operators still waiting are left to the caller, who sets a barrier before
// the call and emits down to it afterwards.
std::uint16_t TKvFormula::CompileExpression() {
    // Operands nest by recursion; a text nested deeper than any formula would be is refused.
    struct TDepth {
        int &depth;
        explicit TDepth(int &d) : depth(++d) {}
        ~TDepth() { --depth; }
    } depth(FDepth);
    if (FDepth > MaxNesting)
        return SetError(ER_SYNTAX), tkError;
    std::uint16_t tok = NextToken();
    for (;;) {
        while (tok == u'+')
            tok = NextToken();
        switch (tok) {
        case tkNumber:
            EmitNumber(FNumber);
            tok = NextToken();
            break;
        case tkText:
            EmitText(FToken);
            tok = NextToken();
            break;
        case tkParameter:
        case tkGlobal:
            // The keyword GLOBAL stands where an operand is expected; a declared global has
            // FTokenWord false. No error is recorded here, so CompileBody supplies ER_SYNTAX.
            if (tok == tkGlobal && FTokenWord)
                return tkError;
            FOut.push_back(tok);
            FOut.push_back(char16_t(FTokenIndex));
            tok = NextToken();
            break;
        case tkExtern:
            FOut.push_back(tkExtern);
            EmitInt(std::int32_t(FToken.size()));
            FOut += FToken;
            tok = NextToken();
            break;
        case u'!':
        case tkBNot:
            FOps.push_back(tok);
            return CompileExpression();
        case u'-':
            // The sign waits on the stack while the recursion reads its operand, so priority
            // decides how far it reaches: -2^2 is -(2^2) = -4, because ^ binds tighter.
            FOps.push_back(tkNegate);
            return CompileExpression();
        case u'(': {
            FOps.push_back(u'(');
            std::uint16_t t = CompileExpression();
            if (t == tkError)
                return tkError;
            if (t != u')')
                return SetError(ER_RIGHT), tkError;
            PopEmitTo(u'(');
            tok = NextToken();
            break;
        }
        case tkBuiltin:
        case tkUserFunction:
        case tkSub: {
            if (tok == tkSub && FTokenWord)
                return tkError;
            // Copied now, since scanning the arguments overwrites FTokenIndex.
            const int index = FTokenIndex;
            // Stays null for a sub, which tells CompileArguments that no member can follow.
            const FTableItem *entry = nullptr;
            int paramcount;
            const TDefArray *defs;
            if (tok == tkSub) {
                paramcount = FSubs[size_t(index)]->paramcount;
                defs = FSubs[size_t(index)]->defvalues.get();
            } else {
                entry = tok == tkBuiltin ? FormulaBuiltins()[size_t(index)].get() : FUserFunctions[size_t(index)].get();
                paramcount = entry->paramcount;
                defs = entry->defvalues.get();
            }
            EmitLineMarker();
            // Pushed in the reverse of the order in which EmitPopped takes the marker off; 65535
            // stands for a variable count.
            FOps.push_back(paramcount < 0 ? char16_t(65535) : char16_t(paramcount));
            FOps.push_back(char16_t(index));
            FOps.push_back(tok);
            tok = CompileArguments(entry, tok, std::uint16_t(index), defs, paramcount, {});
            if (tok == tkError)
                return tkError;
            break;
        }
        case u'$':
            tok = CompileVariable();
            if (tok == tkError)
                return tkError;
            break;
        case tkCondition:
        case tkLoop:
        case tkTill:
        case tkSeries:
        case tkReturn:
            tok = CompileConstruct(tok);
            if (tok == tkError)
                return tkError;
            break;
        default:
            return tkError;
        }
        if (tok == tkEnd)
            return tkEnd;
        if (!IsBinary(tok))
            return tok;
        // An empty stack is passed as 0, whose priority of 100 ends the loop.
        while (Priority(FOps.empty() ? 0 : FOps.back()) <= Priority(tok))
            EmitPopped();
        FOps.push_back(tok);
        tok = NextToken();
    }
}

// Compiles the arguments of the call whose marker is on top of FOps, emits that marker and returns
// the token after the call. prefix is the path of modules that leads to a member and is written
// just before the member's call.
std::uint16_t TKvFormula::CompileArguments(const FTableItem *entry, std::uint16_t code, std::uint16_t index,
                                           const TDefArray *defs, int paramcount, std::u16string prefix) {
    std::uint16_t tok = NextToken();
    // Must equal the number of slots the caller pushed, because the marker is cut off by this
    // count when a member follows.
    const size_t markerSize = code == tkMember ? 4 : 3;
    if (entry && entry->module && tok == u'.') {
        FOps.resize(FOps.size() - markerSize);
        // The module is not called but becomes part of the path: 233 and its index for a top-level
        // entry, 232 and its index for a member. For A.B.C the output is 233, A, 232, B and then
        // the call of C.
        return CompileMember(entry, prefix + char16_t(code == tkMember ? 232 : 233) + char16_t(index), 0);
    }
    int extra = 0;
    if (paramcount == 0) {
        if (tok == u'(') {
            if (NextToken() != u')')
                return SetError(ER_RIGHT), tkError;
        } else {
            // The token after a bare name belongs to the enclosing expression.
            FOut += prefix;
            EmitPopped();
            return tok;
        }
    } else if (paramcount > 0) {
        if (tok != u'(')
            return SetError(ER_LEFT), tkError;
        FOps.push_back(u'(');
        // closed means that the list has ended and the remaining parameters take their defaults;
        // closeUnread means that the bracket was only peeked at and must still be read.
        bool closed = false, closeUnread = false;
        std::uint16_t term = 0;
        for (int i = 0; i < paramcount; ++i) {
            const bool pushed = !closed;
            bool empty = closed;
            if (pushed) {
                FOps.push_back(u',');
                std::uint16_t peek = NextToken(true);
                if (peek == tkError)
                    return tkError;
                if (peek == u',' || peek == u')') {
                    empty = true;
                    if (peek == u',') {
                        NextToken();
                        term = u',';
                    } else {
                        term = u')';
                        closed = closeUnread = true;
                    }
                } else {
                    term = CompileExpression();
                    if (term == tkError)
                        return tkError;
                    closed = term == u')';
                }
            }
            if (empty) {
                // ROUND(2.5) meets the bracket after its first argument, and the second is emitted
                // as its default 0. ROUND() stops here, because its first parameter has no
                // default.
                if (!defs || i >= 256 || (*defs)[size_t(i)].typ == fdtgetvar)
                    return SetError(ER_NOTENOUGH), tkError;
                const TCalcItem &d = (*defs)[size_t(i)];
                if (d.typ == fdtnumber)
                    EmitNumber(d.data);
                else
                    EmitText(d.str);
            }
            if (pushed)
                PopEmitTo(u',');
            if (i < paramcount - 1 && term != u',' && term != u')')
                return SetError(ER_NOTENOUGH), tkError;
        }
        // After a comma, or a bracket only peeked at, the closing bracket is still to be read. One
        // comma before it is therefore let through, as in ROUND(1,2,).
        tok = (term == u',' || closeUnread) ? NextToken() : term;
        if (tok != u')')
            return SetError(ER_RIGHT), tkError;
        PopEmitTo(u'(');
        // The number of values these arguments leave on the stack, handed on if a member follows.
        extra = paramcount;
    } else {
        if (tok != u'(')
            return SetError(ER_LEFT), tkError;
        FOps.push_back(u'(');
        int n = 0;
        std::uint16_t term = NextToken(true);
        if (term == tkError)
            return tkError;
        if (term == u')')
            NextToken();
        else
            for (;;) {
                FOps.push_back(u',');
                std::uint16_t peek = NextToken(true);
                if (peek == tkError)
                    return tkError;
                // Defaults do not apply to a variable list, so an empty place in it is an error.
                if (peek == u',' || peek == u')')
                    return SetError(ER_NOTENOUGH), tkError;
                term = CompileExpression();
                if (term == tkError)
                    return tkError;
                PopEmitTo(u',');
                ++n;
                if (term != u',')
                    break;
            }
        if (term != u')')
            return SetError(ER_RIGHT), tkError;
        // The count goes on top of the arguments, where the built-ins read it with TopN; extra
        // includes this additional value.
        EmitNumber(n);
        PopEmitTo(u'(');
        extra = n + 1;
    }
    // A module may take arguments of its own before the point, as in A(1).B.
    if (entry && entry->module && NextToken(true) == u'.') {
        NextToken();
        FOps.resize(FOps.size() - markerSize);
        return CompileMember(entry, prefix + char16_t(code == tkMember ? 232 : 233) + char16_t(index), extra);
    }
    FOut += prefix;
    EmitPopped();
    return NextToken();
}

std::uint16_t TKvFormula::CompileMember(const FTableItem *entry, std::u16string prefix, int extra) {
    // The point has already been read. The raw scan keeps a member name from being replaced by a
    // constant of the same name.
    if (NextToken(false, false, true) != tkIdentifier)
        return SetError(ER_SYNTAX), tkError;
    if (entry->funs.empty())
        return SetError(ER_UNKNOWN), tkError;
    // Taken before the peek, which overwrites FToken.
    std::u16string name = Upper(FToken);
    const std::uint16_t follow = NextToken(true);
    // An assignment to X is a call of the member SETX, which must take exactly one argument.
    if (follow == tkAssign)
        name = u"SET" + name;
    int member = -1;
    for (size_t i = 0; i < entry->funs.size(); ++i)
        if (entry->funs[i]->name == name)
            member = int(i);
    if (member < 0)
        return SetError(ER_UNKNOWN), tkError;
    const FTableItem *m = entry->funs[size_t(member)].get();
    // The same layout as EmitPopped expects, count first and code last. extra tells how many
    // values the module's arguments occupy below the member's own.
    FOps.push_back(m->paramcount < 0 ? char16_t(65535) : char16_t(m->paramcount));
    FOps.push_back(char16_t(extra));
    FOps.push_back(char16_t(member));
    FOps.push_back(tkMember);
    if (follow == u'(' || follow == u'.')
        return CompileArguments(m, tkMember, std::uint16_t(member), m->defvalues.get(), m->paramcount, prefix);
    if (follow == tkAssign) {
        if (m->paramcount != 1)
            return SetError(ER_SYNTAX), tkError;
        NextToken();
        FOps.push_back(u',');
        std::uint16_t term = CompileExpression();
        if (term == tkError)
            return tkError;
        PopEmitTo(u',');
        FOut += prefix;
        EmitPopped();
        return term;
    }
    if (m->paramcount == 0) {
        FOut += prefix;
        EmitPopped();
        return NextToken();
    }
    return SetError(ER_SYNTAX), tkError;
}

// Puts the variable's name on the stack and ends with one built-in call that reads or changes the
// variable. As the name is an ordinary text operand, $(...) can compute it at run time.
std::uint16_t TKvFormula::CompileVariable() {
    // An undeclared name comes back as text instead of an error, since a $ variable is looked up
    // only when the formula runs.
    std::uint16_t t = NextToken(false, true);
    switch (t) {
    case tkParameter:
        // The name is wanted here, not the parameter's value.
        EmitText(FCurrent->varnames[size_t(FTokenIndex)]);
        break;
    case tkGlobal:
        if (FTokenWord)
            return SetError(ER_SYNTAX), tkError;
        EmitText(FGlobal.varnames[size_t(FTokenIndex)]);
        break;
    case tkExtern:
    case tkText:
        EmitText(FToken);
        break;
    case u'(': {
        FOps.push_back(u'(');
        std::uint16_t term = CompileExpression();
        if (term == tkError)
            return tkError;
        if (term != u')')
            return SetError(ER_RIGHT), tkError;
        PopEmitTo(u'(');
        break;
    }
    case tkError:
        return tkError;
    default:
        return SetError(ER_SYNTAX), tkError;
    }
    t = NextToken();
    if (t == u'[') {
        // Each index is joined to the name, with _ between two indexes: $x[1,2] emits x 1 @ _ @ 2
        // @, which leaves a single operand, the full name.
        for (bool first = true;; first = false) {
            if (!first) {
                EmitText(u"_");
                FOut.push_back(u'@');
            }
            FOps.push_back(u',');
            std::uint16_t term = CompileExpression();
            if (term == tkError)
                return tkError;
            PopEmitTo(u',');
            FOut.push_back(u'@');
            if (term == u',')
                continue;
            if (term != u']')
                return SetError(ER_SYNTAX), tkError;
            break;
        }
        t = NextToken();
    }
    // index is a position in the FormulaBuiltins table: below, 6 is DEC, 5 is INC, 0 is SET and 1
    // is VAL.
    auto call = [&](char16_t index, char16_t count) {
        FOut.push_back(tkBuiltin);
        FOut.push_back(index);
        FOut.push_back(count);
    };
    switch (t) {
    case tkDecrement:
        call(6, 1);
        return NextToken();
    case tkIncrement:
        call(5, 1);
        return NextToken();
    case tkAssign: {
        // The name is already on the stack as argument 0. The barrier keeps the operators of the
        // right side apart from those waiting outside, and the right side takes in its own
        // operators, so $x := 1+2 stores 3.
        FOps.push_back(u',');
        std::uint16_t term = CompileExpression();
        if (term == tkError)
            return tkError;
        PopEmitTo(u',');
        call(0, 2);
        return term;
    }
    default:
        call(1, 1);
        return t;
    }
}

// One part of a construct, behind its own barrier; term is the token that ended it.
std::uint16_t TKvFormula::CompilePart(std::uint16_t &term) {
    FOps.push_back(u',');
    term = CompileExpression();
    if (term == tkError)
        return tkError;
    PopEmitTo(u',');
    return term;
}

// Constructs compile to jumps, so a part that is not chosen is not evaluated. Jump targets are
// absolute positions in FOut, so code already emitted must not be moved.
std::uint16_t TKvFormula::CompileConstruct(std::uint16_t word) {
    if (NextToken() != u'(')
        return SetError(ER_LEFT), tkError;
    FOps.push_back(u'(');
    std::uint16_t term = 0;
    // The last part also consumes the closing bracket, so after the switch only the barrier is
    // left to drop.
    auto part = [&](bool last) {
        if (CompilePart(term) == tkError)
            return false;
        if (!last && term != u',')
            return SetError(ER_NOTENOUGH);
        if (last && term != u')')
            return SetError(ER_RIGHT);
        return true;
    };
    // Writes a jump whose target is not known yet and returns where the target goes; PatchInt
    // fills it in later.
    auto placeholder = [&](std::uint16_t op) {
        FOut.push_back(op);
        size_t at = FOut.size();
        EmitInt(0);
        return at;
    };
    auto jump = [&](std::uint16_t op, size_t target) {
        FOut.push_back(op);
        EmitInt(std::int32_t(target));
    };
    auto here = [&] { return std::int32_t(FOut.size()); };
    // Puts a counter on the stack and returns the position of its increment, so that each jump
    // back there adds 1. The counter remains as the value of the loop.
    auto counter = [&](double start) {
        EmitNumber(start);
        size_t loop = FOut.size();
        EmitNumber(1);
        FOut.push_back(u'+');
        return loop;
    };
    switch (word) {
    case tkCondition: {
        if (!part(false))
            return tkError;
        // The output is condition, jump if zero to the third part, second part, jump to the end,
        // third part. Just one of the two parts runs and leaves its value.
        size_t x = placeholder(opJumpZero);
        if (!part(false))
            return tkError;
        size_t l = placeholder(opJump);
        PatchInt(x, here());
        if (!part(true))
            return tkError;
        PatchInt(l, here());
        break;
    }
    case tkLoop: {
        // Starts at -1 because the increment comes before the test: over two rounds the counter
        // goes 0, 1, 2, and the failing third test leaves 2.
        size_t loop = counter(-1);
        if (!part(false))
            return tkError;
        size_t x = placeholder(opJumpZero);
        if (!part(true))
            return tkError;
        // Without the drop the increment would hit the body's value instead of the counter, and
        // the stack would grow with each round.
        FOut.push_back(opDrop);
        jump(opJump, loop);
        PatchInt(x, here());
        break;
    }
    case tkTill: {
        // Starts at 0 because the body comes before the test, so the first round already counts.
        // The body runs at least once and repeats while the condition is zero.
        size_t loop = counter(0);
        if (!part(false))
            return tkError;
        FOut.push_back(opDrop);
        if (!part(true))
            return tkError;
        jump(opJumpZero, loop);
        break;
    }
    case tkSeries: {
        if (!part(false))
            return tkError;
        FOut.push_back(opDrop);
        size_t loop = counter(-1);
        if (!part(false))
            return tkError;
        size_t x = placeholder(opJumpZero);
        // The source gives the step before the body, but the body must run first. A true condition
        // therefore jumps over the step to the body, and the body jumps back to the step, which
        // leads on to the next test.
        size_t b = placeholder(opJump);
        size_t step = FOut.size();
        if (!part(false))
            return tkError;
        FOut.push_back(opDrop);
        jump(opJump, loop);
        PatchInt(b, here());
        if (!part(true))
            return tkError;
        FOut.push_back(opDrop);
        jump(opJump, step);
        PatchInt(x, here());
        break;
    }
    default:
        if (!part(true))
            return tkError;
        // The same code that closes every instruction string, so evaluation ends here with the
        // value just computed.
        FOut.push_back(opEnd);
        break;
    }
    PopEmitTo(u'(');
    return NextToken();
}

// Compiles one formula or sub body into FOut, which the caller has to clear beforehand along with
// FOps.
bool TKvFormula::CompileBody() {
    EmitLineMarker();
    std::uint16_t term = CompileExpression();
    FLastTerm = term;
    FLastTermWord = FTokenWord;
    if (term != tkEnd) {
        // In declarations a body ends at a separator or at the next SUB, CONST or GLOBAL keyword.
        // FTokenWord is needed because the name of a declared sub has the code tkSub too.
        const bool declEnd =
            term == u',' || ((term == tkSub || term == tkConst || term == tkGlobal) && FTokenWord);
        if (!(FDeclMode && declEnd))
            SetError(ER_SYNTAX);
    }
    if (FError != ER_Ok)
        return false;
    // Reached only without an error, when each barrier has been removed again, so just operators
    // are left.
    while (!FOps.empty())
        EmitPopped();
    // With TestUsedVars a formula has to mention each of its parameters; sub bodies are exempt.
    if (TestUsedVars && !FDeclMode)
        for (int i = 0; i < FCurrent->paramcount; ++i)
            if (size_t(i) >= FUsed.size() || !FUsed[size_t(i)])
                return SetError(ER_VARS);
    return !FOut.empty();
}

// Reports a syntax error by its result and leaves the code in FOut. The current formula's stored
// code is cleared first, so after a Test alone it has none.
bool TKvFormula::Test(const std::u16string &instr, int num, const std::vector<std::u16string> &vars) {
    const char16_t saved = FDecimalSeparator;
    // Formula text uses the point as decimal separator whatever the user's setting; the former
    // value is put back below.
    FDecimalSeparator = u'.';
    FCurrent->fcompiled.clear();
    if (!FDeclMode) {
        FCurrent->paramcount = num;
        FCurrent->varnames.assign(vars.begin(), vars.begin() + std::min<size_t>(size_t(num), vars.size()));
        // A list shorter than num leaves the remaining parameters with an empty name.
        FCurrent->varnames.resize(size_t(num));
        FCurrent->values.resize(size_t(num));
    }
    FUsed.assign(size_t(FCurrent->paramcount), false);
    StartInput(instr);
    FOut.clear();
    FOps.clear();
    bool ok = CompileBody();
    FDecimalSeparator = saved;
    return ok;
}

std::u16string TKvFormula::Compile(const std::u16string &instr, int num, const std::vector<std::u16string> &vars) {
    FCalc.Clear();
    FOps.clear();
    if (!Test(instr, num, vars)) {
        if (FError == ER_Ok)
            SetError(ER_SYNTAX);
        throw FormulaException(ErrorText());
    }
    // Jump targets are positions in FOut, so the end code may be appended but nothing put in
    // front.
    FCurrent->fcompiled = FOut + char16_t(opEnd);
    return FCurrent->fcompiled;
}

// Keeps declared names distinct, since ClassifyIdentifier would otherwise keep choosing the kind
// it searches first. Parameters are not covered; ReadSub compares those itself.
bool TKvFormula::IsKnownName(const std::u16string &name) const {
    const std::u16string upper = Upper(name);
    for (const auto &f : FormulaBuiltins())
        if (f->name == upper)
            return true;
    for (const auto &f : FUserFunctions)
        if (f->name == upper)
            return true;
    for (const auto &s : FSubs)
        if (SameName(s->name, name))
            return true;
    for (int i = 0; i < FGlobal.paramcount; ++i)
        if (SameName(FGlobal.varnames[size_t(i)], name))
            return true;
    return false;
}

// Accepts a single literal, with a minus for numbers only. Expressions are not evaluated here.
bool TKvFormula::ReadDefault(TCalcItem &item) {
    std::uint16_t t = NextToken(false, false, true);
    double sign = 1;
    if (t == u'-') {
        sign = -1;
        t = NextToken(false, false, true);
    }
    if (t == tkNumber) {
        item = TCalcItem::Number(sign * FNumber);
        return true;
    }
    if (t == tkText && sign > 0) {
        item = TCalcItem::Text(FToken);
        return true;
    }
    return SetError(ER_SYNTAX);
}

// Reads the name, parameters and body after the word SUB and returns the first token beyond them.
std::uint16_t TKvFormula::ReadSub() {
    if (NextToken(false, false, true) != tkIdentifier)
        return SetError(ER_SYNTAX), tkError;
    if (IsKnownName(FToken))
        return SetError(ER_IDENT), tkError;
    auto sub = std::make_unique<TArtSubFormula>();
    sub->name = FToken;
    sub->defvalues = std::make_shared<TDefArray>();
    for (auto &d : *sub->defvalues)
        d.typ = fdtgetvar;
    TArtSubFormula *s = sub.get();
    // Registered before its body is compiled, so the body can call the sub itself. s stays valid
    // when FSubs grows, because the vector moves only the owning pointers.
    FSubs.push_back(std::move(sub));
    if (NextToken(true, false, true) == u'(') {
        NextToken(false, false, true);
        std::uint16_t t = NextToken(false, false, true);
        while (t != u')') {
            if (t != tkIdentifier)
                return SetError(ER_SYNTAX), tkError;
            // The limit of 256 matches the bound CompileArguments uses for defaults. IsKnownName
            // already sees the new sub, so a parameter cannot share its name.
            if (IsKnownName(FToken) || s->paramcount >= 256 ||
                std::any_of(s->varnames.begin(), s->varnames.end(),
                            [&](const std::u16string &p) { return SameName(p, FToken); }))
                return SetError(ER_IDENT), tkError;
            s->varnames.push_back(FToken);
            ++s->paramcount;
            t = NextToken(false, false, true);
            if (t == u'=') {
                if (!ReadDefault((*s->defvalues)[size_t(s->paramcount - 1)]))
                    return tkError;
                t = NextToken(false, false, true);
            }
            if (t == u',')
                t = NextToken(false, false, true);
            else if (t != u')')
                return SetError(ER_RIGHT), tkError;
        }
    }
    s->values.resize(size_t(s->paramcount));
    // From here on names resolve against this sub's parameters, and CompileBody may stop at the
    // next declaration.
    FCurrent = s;
    FDeclMode = true;
    FOps.clear();
    FCalc.Clear();
    FOut.clear();
    FUsed.assign(size_t(s->paramcount), false);
    // Defaults in the header are read with the user's decimal separator, the body with the point.
    const char16_t saved = FDecimalSeparator;
    FDecimalSeparator = u'.';
    const bool ok = CompileBody();
    FDecimalSeparator = saved;
    FDeclMode = false;
    FCurrent = &FGlobal;
    if (!ok)
        return SetError(ER_SYNTAX), tkError;
    s->fcompiled = FOut + char16_t(opEnd);
    if (FLastTerm == u',')
        return NextToken(false, false, true);
    // The body ended on the next keyword, which has been read already. Its flag goes back with it,
    // because CompileProgram tests both.
    FTokenWord = FLastTermWord;
    return FLastTerm;
}

// One CONST may be followed by several lines of name = value; the first token that is not a name
// ends the list.
std::uint16_t TKvFormula::ReadConstants() {
    std::uint16_t t = NextToken(false, false, true);
    while (t == tkIdentifier) {
        const std::u16string name = FToken;
        if (NextToken(false, false, true) != u'=')
            return SetError(ER_SYNTAX), tkError;
        const size_t end = FInput.size() - 1;
        size_t start = FPos;
        // The value is raw text up to a line end or tab, so it can hold any piece of a formula.
        // The line break stays unread, and the scanner counts it when it skips it.
        while (FPos < end && FInput[FPos] != u'\n' && FInput[FPos] != u'\r' && FInput[FPos] != u'\t') {
            ++FPos;
            ++FCol;
        }
        std::u16string value = FInput.substr(start, FPos - start);
        while (!value.empty() && value.front() == u' ')
            value.erase(value.begin());
        while (!value.empty() && value.back() == u' ')
            value.pop_back();
        if (value.empty())
            return SetError(ER_SYNTAX), tkError;
        // In this mode AddUserConstant overwrites an existing constant. CompileProgram does not
        // clear constants, so without it compiling the same text again would throw.
        FDeclMode = true;
        AddUserConstant(name, value, false);
        FDeclMode = false;
        t = NextToken(false, false, true);
    }
    return t;
}

std::uint16_t TKvFormula::ReadGlobals() {
    std::uint16_t t = NextToken(false, false, true);
    for (;;) {
        if (t != tkIdentifier)
            return SetError(ER_SYNTAX), tkError;
        if (IsKnownName(FToken))
            return SetError(ER_IDENT), tkError;
        // Copied because the next scan overwrites FToken.
        const std::u16string name = FToken;
        TCalcItem value = TCalcItem::Number(0);
        t = NextToken(false, false, true);
        if (t == u'=') {
            if (!ReadDefault(value))
                return tkError;
            t = NextToken(false, false, true);
        }
        // varnames, values and paramcount must grow together, since one index serves them all.
        FGlobal.varnames.push_back(name);
        FGlobal.values.push_back(value);
        ++FGlobal.paramcount;
        // A comma followed by a name continues the list. Before anything else it is returned, and
        // CompileProgram skips it.
        if (t == u',' && NextToken(true, false, true) == tkIdentifier) {
            t = NextToken(false, false, true);
            continue;
        }
        return t;
    }
}

// Replaces the subs and globals of an earlier program with those declared in the text. Each reader
// returns the first token it did not use, and the loop dispatches on that token without scanning
// again.
void TKvFormula::CompileProgram(const std::u16string &instr) {
    StartInput(instr);
    // Defaults follow the user's setting: where the separator is a comma, GLOBAL x=1,5 is read as
    // one number.
    FDecimalSeparator = char16_t(UserDecimalSeparator());
    FSubs.clear();
    FGlobal.varnames.clear();
    FGlobal.values.clear();
    FGlobal.paramcount = 0;
    FGlobal.defvalues.reset();
    FCurrent = &FGlobal;
    std::uint16_t tok = NextToken(false, false, true);
    while (tok != tkEnd && tok != tkError) {
        if (tok == u',')
            tok = NextToken(false, false, true);
        else if (tok == tkSub && FTokenWord)
            tok = ReadSub();
        else if (tok == tkConst && FTokenWord)
            tok = ReadConstants();
        else if (tok == tkGlobal && FTokenWord)
            tok = ReadGlobals();
        else {
            SetError(ER_SYNTAX);
            tok = tkError;
        }
    }
    // Reset before the throw below, so that a failed text does not leave the object in declaration
    // mode or inside a sub.
    FDeclMode = false;
    FCurrent = &FGlobal;
    FDecimalSeparator = u'.';
    if (tok == tkError) {
        if (FError == ER_Ok)
            SetError(ER_SYNTAX);
        throw FormulaException(ErrorText());
    }
}

// With test set it only checks that the name is free and adds nothing. Overwriting is allowed only
// while declarations are being read; in other cases a second definition throws.
void TKvFormula::AddUserConstant(const std::u16string &name, const std::u16string &value, bool test) {
    const std::u16string upper = Upper(name);
    for (auto &k : FConstants)
        if (k.name == upper) {
            if (test || !FDeclMode)
                throw FormulaException(FormulaMessage(cConstant) + u" \"" + name + u"\" " +
                                       FormulaMessage(cAlreadyDefined));
            k.value = value;
            return;
        }
    if (!test)
        FConstants.push_back({upper, value});
}

FTableItem *TKvFormula::AddUserFunction(const std::u16string &name, int paramcount, TFormulaFunc fun,
                                        PDefArray defval, bool ismodule, bool replace) {
    // The shared registration does the checks and clears both function pointers; fun is then set,
    // so the entry has fun but no ofun.
    FTableItem *item = AddUserOFunction(name, paramcount, nullptr, std::move(defval), ismodule, replace);
    item->fun = fun;
    return item;
}

FTableItem *TKvFormula::AddUserOFunction(const std::u16string &name, int paramcount, TFormulaOFunc fun,
                                         PDefArray defval, bool ismodule, bool replace) {
    // The scanner replaces constants before it looks up functions, so a function with a constant's
    // name could never be reached.
    AddUserConstant(name, {}, true);
    const std::u16string upper = Upper(name);
    // Fills the entry in place. Its position, which compiled formulas refer to, and its members in
    // funs stay as they were.
    auto fill = [&](FTableItem &item) {
        item.name = upper;
        item.paramcount = paramcount;
        item.defvalues = defval;
        item.fun = nullptr;
        item.ofun = fun;
        item.module = ismodule;
        return &item;
    };
    // The built-in table is a single static object, so a replacement here applies to every
    // TKvFormula in the process.
    for (auto &b : FormulaBuiltins())
        if (b->name == upper) {
            if (!replace)
                throw FormulaException(FormulaMessage(cFunction) + u" \"" + name + u"\" " +
                                       FormulaMessage(cAlreadyDefined));
            return fill(*b);
        }
    for (auto &u : FUserFunctions)
        if (u->name == upper) {
            if (!replace)
                throw FormulaException(FormulaMessage(cUserFunction) + u" \"" + name + u"\" " +
                                       FormulaMessage(cAlreadyDefined));
            return fill(*u);
        }
    // The vector holds pointers, so the returned address stays valid when more functions are
    // added.
    FUserFunctions.push_back(std::make_unique<FTableItem>());
    return fill(*FUserFunctions.back());
}

// Member names need to be unique only within their module. The position in funs is the index
// CompileMember emits, so a replaced member keeps its place.
FTableItem *TKvFormula::AddModuleFunction(FTableItem *module, const std::u16string &name, int paramcount,
                                          TFormulaFunc fun, bool ismodule, bool replace) {
    const std::u16string upper = Upper(name);
    FTableItem *item = nullptr;
    for (auto &m : module->funs)
        if (m->name == upper) {
            if (!replace)
                throw FormulaException(FormulaMessage(cFunction) + u" \"" + name + u"\" " +
                                       FormulaMessage(cAlreadyDefined));
            item = m.get();
        }
    if (!item) {
        module->funs.push_back(std::make_unique<FTableItem>());
        item = module->funs.back().get();
    }
    item->name = upper;
    item->paramcount = paramcount;
    item->fun = fun;
    item->ofun = nullptr;
    item->module = ismodule;
    return item;
}

} // namespace kvgrid
