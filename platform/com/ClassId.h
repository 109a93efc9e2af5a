// Class ids as the registry and the modules write them: a GUID in braces, upper-case hex,
// "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class EClassIdError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// True for "{8-4-4-4-12 hex digits}" in any case.
bool IsClassIdText(std::string_view text);
// Accepts the braced or bare form in any case; answers the braced upper-case form.
bool TryNormaliseClassId(std::string_view text, std::string &result);
std::string NormaliseClassId(std::string_view text); // EClassIdError naming the text
