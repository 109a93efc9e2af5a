// The process-wide messages of the formula engine: 13 texts of its own operations and the 9
// texts of the compile errors, each replaceable by key (localisation).
#pragma once

#include "grid/formula/FormulaTypes.h"

#include <string>
#include <string_view>

namespace kvgrid {

enum TFormulaMessage {
    cGetVarValueNotSet,
    cGetVarsCountorGetVarValuenotset,
    cReturnsZeroVars,
    cDoesNotExists,
    cVariable,
    cAlreadyExists,
    cFunction,
    cAlreadyDefined,
    cTooManyFunctionsDefined,
    cUserFunction,
    cTooManyUserFunctionsDefined,
    cConstant,
    cWrongbytecode,
    FormulaMessageCount
};

const std::u16string &FormulaMessage(TFormulaMessage message);
// The text of a compile error kind ("Ok" for ER_Ok; the two "expected" kinds with their bracket).
std::u16string FormulaErrorMessage(TFormulaError error);

// Sets the message of a key (case-insensitive); "cExpected" sets both bracket messages. False
// for a key that names no message.
bool SetFormulaMessage(std::u16string_view key, const std::u16string &value);
// The keys in table order, for reading a language file.
const std::vector<std::u16string> &FormulaMessageKeys();
// Restores every default text.
void ResetFormulaMessages();

} // namespace kvgrid
