// Presentation tokens and their checks.
#include "sheet/formula/expressions/Expressions.h"

#include "sheet/formula/functions/FunctionTable.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Builds the presentation tokens whose values need checking. The constructors hand such values to
// the setters, so the same rules hold at construction and on later changes. A setter raises its
// core error before it assigns, so a rejected value leaves the token as it was.
TTokenCellAddress::TTokenCellAddress(std::u16string text, TCellAddress address)
    : TToken(ttCellAddress), Text(std::move(text)) {
    SetAddress(std::move(address));
}

void TTokenCellAddress::SetAddress(TCellAddress address) {
    if (address.IsNull())
        RaiseCoreError(170, {u"Address"});
    FAddress = std::move(address);
}

TTokenFunction::TTokenFunction(std::u16string functionName, int argumentCount) : TToken(ttFunction) {
    // Skips the setter for an empty name, which it would reject; this is how a user function call
    // gets its empty name.
    if (!functionName.empty())
        SetFunctionName(std::move(functionName));
    SetArgumentCount(argumentCount);
}

void TTokenFunction::SetFunctionName(std::u16string name) {
    if (name.empty())
        RaiseCoreError(170, {u"FunctionName"});
    // The lookup uses upper case but the name is stored as given, so "sum" is accepted and stays
    // "sum".
    if (!FindFunctionByName(StrToUpperInvariant(name)))
        RaiseCoreError(24, {name, u""});
    FFunctionName = std::move(name);
}

void TTokenFunction::SetArgumentCount(int count) {
    if (count < 0 || count > 255)
        RaiseCoreError(5, {u"ArgumentCount", count, 0, 255});
    FArgumentCount = count;
}

TTokenWhitespace::TTokenWhitespace(int count, int lineBreak, int position)
    : TToken(ttWhitespace), LineBreak(lineBreak), Position(position) {
    SetWhitespaceCount(count);
}

void TTokenWhitespace::SetWhitespaceCount(int count) {
    // Zero is refused too: a whitespace token stands for at least one character.
    if (count <= 0)
        RaiseCoreError(5, {u"WhitespaceCount", count, 1, 2147483647});
    FCount = count;
}

TTokenName::TTokenName(std::u16string name, std::u16string sheet, std::u16string book)
    : TToken(ttName), Sheet(std::move(sheet)), Book(std::move(book)) {
    SetName(std::move(name));
}

void TTokenName::SetName(std::u16string name) {
    if (name.empty())
        RaiseCoreError(170, {u"Name"});
    bool builtIn = false;
    // IsValidName also reports through builtIn, which is ignored here; validity alone decides.
    if (!IsValidName(name, builtIn))
        RaiseCoreError(173, {name});
    FName = std::move(name);
}

TTokenData::TTokenData(const TFormulaValue &value) : TToken(ttData) {
    SetData(value);
}

void TTokenData::SetData(const TFormulaValue &value) {
    if (value.IsEmpty())
        RaiseCoreError(170, {u"Data"});
    FData = value;
}

TTokenDataArray::TTokenDataArray(TFormulaValueArray2 data) : TToken(ttDataArray) {
    SetData(std::move(data));
}

void TTokenDataArray::SetData(TFormulaValueArray2 data) {
    // Tests for a null array pointer and does not look at the elements.
    if (!data)
        RaiseCoreError(170, {u"Data"});
    FData = std::move(data);
}

} // namespace sheet
