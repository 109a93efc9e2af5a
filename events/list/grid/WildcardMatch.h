// The grid's wildcard patterns, for colour rules and column text filters: "*" any run of
// characters, "?" one character, every other character itself, case-sensitive.
#pragma once

#include <string_view>

bool WildcardMatch(std::string_view pattern, std::string_view text);
