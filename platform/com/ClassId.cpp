// GUID text checks for class ids.
#include "platform/com/ClassId.h"

namespace {

// Class ids are judged by shape alone: 36 characters, dashes at positions 8, 13, 18 and 23, hex
// digits elsewhere. The braced check and the normaliser both rest on that bare check, and the
// throwing form wraps the normaliser.
bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsBareGuid(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !IsHex(text[i]))
            return false;
    }
    return true;
}

} // namespace

bool IsClassIdText(std::string_view text) {
    return text.size() == 38 && text.front() == '{' && text.back() == '}' && IsBareGuid(text.substr(1, 36));
}

// On false, result is left untouched. The text must not be a view of result itself, because result
// is overwritten while text is still being read.
bool TryNormaliseClassId(std::string_view text, std::string &result) {
    std::string_view bare = text;
    if (IsClassIdText(text))
        bare = text.substr(1, 36);
    else if (!IsBareGuid(text))
        return false;
    result = "{";
    for (char c : bare)
        result += (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    result += "}";
    return true;
}

std::string NormaliseClassId(std::string_view text) {
    std::string result;
    if (!TryNormaliseClassId(text, result))
        throw EClassIdError("\"" + std::string(text) + "\" is not a class id");
    return result;
}
