// Number-base conversions between binary, octal, decimal and hexadecimal: BIN2DEC ... HEX2OCT.
// Every base works with 10 digits, so its two's-complement width is 10 bits for base 2, 30 for
// base 8 and 40 for base 16.
#pragma once

#include "sheet/functions/AnalysisFramework.h"

namespace sheet {

// (value [, places]): places only where the result is a text of digits.
class TBaseBinHexImpl : public TUserDefinedFunction {
public:
    TBaseBinHexImpl(std::u16string name, bool textInput, bool acceptsPlaces)
        : TUserDefinedFunction(std::move(name)), AcceptsPlaces(acceptsPlaces), TextInput(textInput) {}
    TFormulaValue Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &parameters) override;
    // text is the input when TextInput is set, number otherwise; places is -1 when absent.
    virtual TFormulaValue ConvertValue(const std::u16string &text, int places, double number) = 0;
    const bool AcceptsPlaces;
    const bool TextInput;
};

// Bits per digit: 1 binary, 3 octal, 4 hexadecimal; 0 stands for decimal.
#define KV_BASE_CONVERSION(Class, Name, FromBits, ToBits)                                                              \
    class Class : public TBaseBinHexImpl {                                                                             \
    public:                                                                                                            \
        Class() : TBaseBinHexImpl(Name, FromBits != 0, ToBits != 0) {}                                                 \
        TFormulaValue ConvertValue(const std::u16string &text, int places, double number) override;                    \
    };

KV_BASE_CONVERSION(TBin2DecImpl, u"BIN2DEC", 1, 0)
KV_BASE_CONVERSION(TBin2HexImpl, u"BIN2HEX", 1, 4)
KV_BASE_CONVERSION(TBin2OctImpl, u"BIN2OCT", 1, 3)
KV_BASE_CONVERSION(TDec2BinImpl, u"DEC2BIN", 0, 1)
KV_BASE_CONVERSION(TDec2HexImpl, u"DEC2HEX", 0, 4)
KV_BASE_CONVERSION(TDec2OctImpl, u"DEC2OCT", 0, 3)
KV_BASE_CONVERSION(TOct2BinImpl, u"OCT2BIN", 3, 1)
KV_BASE_CONVERSION(TOct2DecImpl, u"OCT2DEC", 3, 0)
KV_BASE_CONVERSION(TOct2HexImpl, u"OCT2HEX", 3, 4)
KV_BASE_CONVERSION(THex2BinImpl, u"HEX2BIN", 4, 1)
KV_BASE_CONVERSION(THex2DecImpl, u"HEX2DEC", 4, 0)
KV_BASE_CONVERSION(THex2OctImpl, u"HEX2OCT", 4, 3)

#undef KV_BASE_CONVERSION

} // namespace sheet
