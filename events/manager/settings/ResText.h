// The default texts of the settings objects (column captions, status texts) as resource texts:
// Japanese in the source, replaced by the program's English module when that is active.
#pragma once

#include <string>

// The text of the active language for a Japanese source text.
std::string ResText(const char *japanese);
