// The message table of the formula engine.
#include "grid/formula/FormulaMessages.h"

#include "platform/system/CodePage.h"

#include <array>

namespace kvgrid {

namespace {

// Keeps the engine's texts in one process-wide table that is filled with defaults on first use.
// Readers index the table by enum, while replacements arrive under a text key that is matched
// against Defaults. The order of Defaults ties the two together: entries 0 to 12 line up with
// TFormulaMessage and 13 to 19 with the compile errors. Moving or inserting an entry therefore
// also means changing the enum and the fixed indexes in FillDefaults and SetFormulaMessage.
struct TMessageEntry {
    const char16_t *key;
    const char16_t *text;
};

// The 13 operation messages, then the error texts from ER_ILLEGAL on ("cExpected" once for both).
constexpr std::array<TMessageEntry, 20> Defaults{{
    {u"cGetVarValueNotSet", u"GetVarValue not set!"},
    {u"cGetVarsCountorGetVarValuenotset", u"GetVarsCount or GetVarValue not set!"},
    {u"cReturnsZeroVars", u"returns zero vars!"},
    {u"cDoesNotExists", u"does not exists"},
    {u"cVariable", u"Variable"},
    {u"cAlreadyExists", u"already exists"},
    {u"cFunction", u"Function"},
    {u"cAlreadyDefined", u"already defined"},
    {u"cTooManyFunctionsDefined", u"Too many functions defined"},
    {u"cUserFunction", u"User Function"},
    {u"cTooManyUserFunctionsDefined", u"Too many user functions defined"},
    {u"cConstant", u"Constant"},
    {u"cWrongbytecode", u"Wrong bytecode!"},
    {u"cIllegalCharacter", u"Illegal character"},
    {u"cUnknownIdentifier", u"Unknown identifier"},
    {u"cExpected", u"expected"},
    {u"cSyntaxError", u"Syntax error"},
    {u"cVariableNotUsed", u"Variable not used"},
    {u"cNotEnoughParameters", u"Not enough parameters"},
    {u"cIdentifierAlreadyDefined", u"Identifier already defined"},
}};

struct TTable {
    std::array<std::u16string, FormulaMessageCount> messages;
    // Index = TFormulaError.
    std::array<std::u16string, 9> errors;
};

// Overwrites every slot of both arrays, so it serves the first creation as well as a later reset.
void FillDefaults(TTable &t) {
    for (int i = 0; i < FormulaMessageCount; ++i)
        t.messages[size_t(i)] = Defaults[size_t(i)].text;
    t.errors[ER_Ok] = u"Ok";
    t.errors[ER_ILLEGAL] = Defaults[13].text;
    t.errors[ER_UNKNOWN] = Defaults[14].text;
    t.errors[ER_RIGHT] = u"\")\" " + std::u16string(Defaults[15].text);
    t.errors[ER_LEFT] = u"\"(\" " + std::u16string(Defaults[15].text);
    t.errors[ER_SYNTAX] = Defaults[16].text;
    t.errors[ER_VARS] = Defaults[17].text;
    t.errors[ER_NOTENOUGH] = Defaults[18].text;
    t.errors[ER_IDENT] = Defaults[19].text;
}

// The function-local static is built during the first call, so initialisers of other statics can
// already ask for messages.
TTable &Table() {
    static TTable table = [] {
        TTable t;
        FillDefaults(t);
        return t;
    }();
    return table;
}

// Folds only a to z, by subtracting 32; any other character has to match exactly.
bool SameKey(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// The reference points into the table, so a later SetFormulaMessage or ResetFormulaMessages
// changes the text seen through it. The index is not checked: message must be below
// FormulaMessageCount.
const std::u16string &FormulaMessage(TFormulaMessage message) {
    return Table().messages[size_t(message)];
}

std::u16string FormulaErrorMessage(TFormulaError error) {
    return Table().errors[size_t(error)];
}

bool SetFormulaMessage(std::u16string_view key, const std::u16string &value) {
    TTable &t = Table();
    for (size_t i = 0; i < Defaults.size(); ++i) {
        if (!SameKey(key, Defaults[i].key))
            continue;
        if (i < size_t(FormulaMessageCount))
            t.messages[i] = value;
        else if (i == 15) {
            t.errors[ER_RIGHT] = u"\")\" " + value;
            t.errors[ER_LEFT] = u"\"(\" " + value;
        } else {
            // ER_RIGHT only holds the place of entry 15, which the branch above has handled, so
            // that i - 13 stays aligned: "cSyntaxError" is entry 16 and gives Kinds[3], ER_SYNTAX.
            static constexpr TFormulaError Kinds[] = {ER_ILLEGAL, ER_UNKNOWN, ER_RIGHT, ER_SYNTAX,
                                                      ER_VARS,    ER_NOTENOUGH, ER_IDENT};
            t.errors[Kinds[i - 13]] = value;
        }
        return true;
    }
    return false;
}

const std::vector<std::u16string> &FormulaMessageKeys() {
    static const std::vector<std::u16string> keys = [] {
        std::vector<std::u16string> k;
        for (const auto &e : Defaults)
            k.emplace_back(e.key);
        return k;
    }();
    return keys;
}

void ResetFormulaMessages() {
    FillDefaults(Table());
}

// The base class receives UTF-8 for what(), while FText keeps the UTF-16 text unconverted.
FormulaException::FormulaException(const std::u16string &text)
    : std::runtime_error(Utf16ToUtf8(text)), FText(text) {}

} // namespace kvgrid
