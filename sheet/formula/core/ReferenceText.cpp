// Cell-reference text test and formula number text.
#include "sheet/formula/core/ReferenceText.h"

#include <cmath>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

// Tells whether a text reads as a cell reference, and writes doubles as formula text.
// DoubleToExactText builds on DoubleToText and spends two more digits when the shorter text reads
// back as another double.
bool IsCellReferenceText(std::u16string_view text) {
    std::u16string upper = StrToUpperInvariant(text);
    if (upper == u"R" || upper == u"C" || upper == u"TRUE" || upper == u"FALSE")
        return true;
    TCellAddress a1;
    if (a1.TryParse(text) && a1.Sheet.empty())
        return true;
    TCellAddress r1c1;
    bool restEmpty = false, rowMissing = false, colMissing = false;
    // A parse that found neither a row nor a column does not count as a cell.
    return r1c1.TryParse(text, 1, false, 1, 1, restEmpty, rowMissing, colMissing) && r1c1.Sheet.empty() &&
           !(rowMissing && colMissing);
}

std::u16string DoubleToText(int mode, double value) {
    const TFormatSettingsRecord &settings = SettingsForMode(mode);
    double magnitude = std::fabs(value);
    // Zero is tested apart because it fails the lower bound; 0.001 and 1e14 themselves take the
    // exponent pattern.
    if (magnitude == 0 || (magnitude > 0.001 && magnitude < 1e14))
        return FloatToTextGeneral(15, 0, settings, value);
    return FormatFloatPattern(u"#.##############E+00", settings, value);
}

std::u16string DoubleToExactText(double value) {
    std::u16string text = DoubleToText(0, value);
    double back = 0;
    const TFormatSettingsRecord &settings = SettingsForMode(0);
    // 0.1 + 0.2 gives "0.3" with 15 digits, which reads back as a different double, so 17 digits
    // follow.
    if (!std::isfinite(value) || (TryTextToFloat(text, back, settings) && back == value))
        return text;
    const double magnitude = std::fabs(value);
    if (magnitude > 0.001 && magnitude < 1e14)
        return FloatToTextGeneral(17, 0, settings, value);
    return FormatFloatPattern(u"#.################E+00", settings, value);
}

} // namespace sheet
