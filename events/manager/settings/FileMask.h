// File-name wildcard masks as the row-colour rules use them: "*" any run of characters, "?" one
// character, "[...]" one character of a set (ranges "a-z", "!" first negates), without regard to
// letter case. Characters are Unicode code points of UTF-8 text.
#pragma once

#include <string_view>

bool MatchesMask(std::string_view text, std::string_view mask);
