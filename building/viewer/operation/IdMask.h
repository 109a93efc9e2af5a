// The ID mask of the point filters: "*" any run of characters, "?" one character, "[...]" one
// character of a set or range ("[!...]" one outside it); ASCII letters match in either case.
#pragma once

#include <string_view>

bool MatchesIdMask(std::string_view mask, std::string_view id);
