// Small text helpers of the spreadsheet model tests.
#pragma once

#include <ostream>
#include <string>

#include "platform/system/CodePage.h"

inline std::u16string U16(const char *utf8) {
    return Utf8ToUtf16(utf8);
}
