// Which encoding a trend definition document is in, from its byte-order mark or its XML
// declaration: 0 Shift_JIS (the older "xml0" documents), 1 UTF-8, 2 UTF-16 LE, 3 UTF-16 BE.
#pragma once

#include <string>

int DetectTrendDefEncodingFile(const std::string &path);
int DetectTrendDefEncodingText(const std::string &text);
