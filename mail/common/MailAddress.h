// The address of a recipient line as both mail programs read their TO and BCC lines: a display
// name before an address in angle brackets goes, the address stays.
#pragma once

#include <string>

// The text in the last angle brackets when the line ends with ">", else the trimmed line.
std::string ExtractAddress(const std::string &line);
