// Paper size numbers of the page setup (1 Letter, 9 A4, ...) with their names and dimensions.
#pragma once

#include <string>

#include "sheet/model/values/DrawingColor.h"

namespace sheet {

using TPaperSize = int;

struct TPaperDimensions {
    std::u16string PaperName;
    double Width = 0;  // hundredths of an inch
    double Height = 0; // hundredths of an inch

    static TPaperDimensions Create(std::u16string name, double width, double height) {
        return {std::move(name), width, height};
    }
    void Clear() { *this = {}; }
    bool IsEmpty() const { return PaperName.empty() && Width == 0 && Height == 0; }
    TUISize SizeInPoints() const { return {Width * 72 / 100, Height * 72 / 100}; }

    bool operator==(const TPaperDimensions &) const = default;
    int HashCode() const;
};

inline double MillimetersToHundredthsOfInch(double mm) {
    return mm * 100 / 25.4;
}

// Empty for a number without a row.
std::u16string PaperSizeName(TPaperSize number);
// "Undefined" with 0 x 0 for a number without a row.
TPaperDimensions PaperDimensionsOf(TPaperSize number);

} // namespace sheet
