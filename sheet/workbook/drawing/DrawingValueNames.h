// DrawingML names of numbered values: empty for a number without a name.
#pragma once

#include <string>

namespace sheet {

std::u16string PresetColorName(int preset);       // 1..140
std::u16string SystemColorName(int systemColor);  // 1..30
std::u16string PresetPatternName(int pattern);    // 0..53
std::u16string ColorTransformName(int kind);      // 0 "tint" ... 27 "invGamma"
// The twelve scheme slots (0..11), "bg1", "tx1", "bg2", "tx2" (256..259) and "phClr" (-1).
std::u16string SchemeColorName(int theme);
// "t" 1 ... "br" 8, "tl" otherwise; null for the bottom (7) where it is the default.
const char16_t *RectAlignName(int alignment, bool bottomIsDefault);

} // namespace sheet
