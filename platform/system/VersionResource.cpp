/*
 * Keeps a pointer to the program's own version resource and answers queries on whichever resource
 * the caller passes. The pointer is null until SetOwnVersionResource runs; both queries take null,
 * answer false and then leave their output arguments as they were.
 */
#include "platform/system/VersionResource.h"

#include <algorithm>
#include <cctype>

namespace {

// Not owned: the registered resource has to outlive its use here.
const TVersionResource *gOwn = nullptr;

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

void SetOwnVersionResource(const TVersionResource *resource) {
    gOwn = resource;
}

const TVersionResource *OwnVersionResource() {
    return gOwn;
}

bool QueryVersionTranslation(const TVersionResource *resource, uint16_t &language, uint16_t &codePage) {
    if (!resource || resource->Translations.empty())
        return false;
    language = resource->Translations.front().first;
    codePage = resource->Translations.front().second;
    return true;
}

bool QueryVersionString(const TVersionResource *resource, std::string_view path, std::string &text) {
    constexpr std::string_view Root = "\\StringFileInfo\\";
    // Ten more characters are the least: eight digits, a backslash and one letter of a name. This
    // also keeps rest[8] in bounds.
    if (!resource || path.size() < Root.size() + 10 || Lower(path.substr(0, Root.size())) != Lower(Root))
        return false;
    std::string_view rest = path.substr(Root.size());
    if (rest[8] != '\\')
        return false;
    // Names compare as the platform compares them, ignoring case.
    std::string key = Lower(rest);
    for (const auto &[stored, value] : resource->Strings)
        if (Lower(stored) == key) {
            text = value;
            return true;
        }
    return false;
}
