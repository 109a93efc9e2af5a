// The ID lists of the point and control-group dialogs.
#pragma once

#include <string>
#include <vector>

// The entries of an ID list: split at commas, blanks and control characters, with optional
// double quotes; a comma at the very end gives a last, empty entry.
std::vector<std::string> SplitIdList(const std::string &text);
