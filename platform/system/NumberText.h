// Numbers in the suite's own text formats (settings documents, SQL texts, CSV fields): '.' is
// the decimal separator whatever the locale of the process.
#pragma once

#include <string_view>

// A decimal number with '.' as separator and nothing else around it but blanks.
bool TryTextToFloat(std::string_view text, double &value);
