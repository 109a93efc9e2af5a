// Fraction formats ("# ?/?", "?/8", "# ??/16 \"in\""): the positions of the integer part, numerator
// and denominator in a section, and the integer part, numerator and denominator of a value.
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TFraction : public TZoduVerObject {
public:
    TFraction(std::u16string_view sectionText, int numericPartStart)
        : SectionText(sectionText), NumericPartStart(numericPartStart) {}
    std::u16string ClassName() const override { return u"TFraction"; }

    // Bookkeeping of the number scan; positions are indexes in the section text.
    void OnPlaceholder(int p);
    void OnSlash(int p) {
        if (SlashPosition < 0)
            SlashPosition = p;
    }
    bool ExpectsFixedDenominator() const { return SlashPosition >= 0 && DenominatorStart < 0; }
    // Reads the digits of a fixed denominator from p; returns the index after them.
    int ReadFixedDenominator(int p);
    bool IsFraction() const { return SlashPosition >= 0 && NumeratorStart >= 0; }

    // v is the absolute value, already scaled by percent signs.
    void Compute(double v);

    std::u16string_view IntegerFormat() const;
    std::u16string_view NumeratorFormat() const;
    std::u16string DenominatorFormat() const;
    std::u16string_view RestFormat() const;

    int SlashPosition = -1;
    int DenominatorStart = -1;
    int DenominatorEnd = -1;
    int NumeratorStart = -1;
    int LastNumeratorPlaceholder = -1;
    double FixedDenominator = -1.0;
    std::u16string_view SectionText;
    int NumericPartStart;
    bool HasIntegerPart = false;
    double IntegerPart = 0, Numerator = 0, Denominator = 1;
};

// Best rational approximation of w with a denominator of at most maxDenominator (continued fraction).
void ConvergentFraction(double w, double maxDenominator, double &numerator, double &denominator);

} // namespace sheet
