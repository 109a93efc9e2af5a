// The formula symbol and error-value tables, filled once at start and only read afterwards.
#include "sheet/model/core/FormulaSymbols.h"

#include <array>

#include "sheet/model/core/CoreMessages.h"

namespace sheet {

namespace {

// Translates between formula symbol indexes, error codes and their spellings. One constant table
// object copies the header's spellings into strings and places the error texts in slots numbered
// by their codes. Both directions of the error lookup read those same slots, so they agree.
struct TSymbols {
    std::array<std::u16string, FormulaSymbolCount> Texts;
    std::array<std::u16string, 44> ErrorTexts;
    TSymbols() {
        for (int i = 0; i < FormulaSymbolCount; ++i) {
            Texts[i] = FormulaSymbolSource[i];
            if (Texts[i].empty())
                Texts[i] = u" "; // the intersection operator is written as a blank
        }
        ErrorTexts[ErrNull] = u"#NULL!";
        ErrorTexts[ErrDiv0] = u"#DIV/0!";
        ErrorTexts[ErrValue] = u"#VALUE!";
        ErrorTexts[ErrRef] = u"#REF!";
        ErrorTexts[ErrName] = u"#NAME?";
        ErrorTexts[ErrNum] = u"#NUM!";
        ErrorTexts[ErrNA] = u"#N/A";
        ErrorTexts[ErrGettingData] = u"#GETTING_DATA";
    }
};

const TSymbols &Symbols() {
    // Built on the first call, and thread-safe by the language's rule for local statics, so
    // callers do not depend on initialisation order across translation units.
    static const TSymbols symbols;
    return symbols;
}

} // namespace

const std::u16string &GetFormulaSymbolText(int index) {
    if (index < 0 || index >= FormulaSymbolCount)
        throw ERangeError();
    return Symbols().Texts[index];
}

void ThrowFormulaSymbolIndexError() {
    throw ERangeError();
}

std::u16string BooleanToText(bool flag) {
    return GetFormulaSymbolText(flag ? ftkTrue : ftkFalse);
}

bool IsFormulaErrorCode(int code) {
    switch (code) {
    case ErrNull:
    case ErrDiv0:
    case ErrValue:
    case ErrRef:
    case ErrName:
    case ErrNum:
    case ErrNA:
    case ErrGettingData:
        return true;
    default:
        return false;
    }
}

std::u16string FormulaErrorToText(int code) {
    // A code outside the array falls back to #N/A, as 99 does; an in-range code without a text,
    // such as 5, gives an empty string.
    if (code < 0 || code > 43)
        code = ErrNA;
    return Symbols().ErrorTexts[code];
}

int TextToFormulaError(std::u16string_view text, bool raiseIfInvalid) {
    static constexpr int order[] = {ErrDiv0, ErrNA, ErrName, ErrNull, ErrNum, ErrRef, ErrValue, ErrGettingData};
    // The match is exact, including case. Only codes that have a text are listed, so an empty
    // input does not match an unused slot.
    for (int code : order)
        if (Symbols().ErrorTexts[code] == text)
            return code;
    if (raiseIfInvalid)
        RaiseCoreError(105, {text});
    return ErrNA;
}

} // namespace sheet
