// Helpers of the number-format and record tests: UTF-8 literals to UTF-16 and readable failures.
#pragma once

#include <string>

#include "platform/system/CodePage.h"

inline std::u16string U16(const char *utf8) {
    return Utf8ToUtf16(utf8);
}
