// Colours as HTML writes them: "#rrggbb", "#rgb" or one of the sixteen HTML colour names.
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/values/UIColor.h"

namespace sheet {

// Text that does not parse gives the empty colour; parsed colours are opaque.
TUIColor HtmlColorToRgb(std::u16string_view text);
// One of the sixteen names when the colour is one of them, else "#" and lowercase hexadecimal.
std::u16string RgbToHtmlColor(TUIColor color);

} // namespace sheet
