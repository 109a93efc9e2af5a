// A program's version resource. A Windows program carries it in its own file; here the build
// links it into the program (kv_version_resource in cmake/Korvane.cmake), which registers it before
// main runs. A program without one has none, and every query of it answers nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TVersionResource {
    std::vector<std::pair<uint16_t, uint16_t>> Translations; // language, code page
    // Keyed by language and code page as eight hexadecimal digits, a backslash and the name.
    std::map<std::string, std::string> Strings;
};

void SetOwnVersionResource(const TVersionResource *resource);
const TVersionResource *OwnVersionResource(); // null without one

// The platform's queries: "\VarFileInfo\Translation" answers the first language and code page;
// "\StringFileInfo\LLLLCCCC\Name" a text (the digits in either case). False when missing.
bool QueryVersionTranslation(const TVersionResource *resource, uint16_t &language, uint16_t &codePage);
bool QueryVersionString(const TVersionResource *resource, std::string_view path, std::string &text);
