// Splitting a four-part tag name A$B.C$D (with an optional ".suffix") for tag renaming.
#pragma once

#include <string>

// Longest name looked at; longer names are not split.
constexpr size_t MaxSplitTagName = 275;
// Longest suffix kept after the fourth part.
constexpr size_t MaxTagNameSuffix = 32;

// True when the name has the form A$B.C$D; the suffix is "." and what follows the first '.' after
// the second '$', when that is at most 32 characters. All outputs are emptied first.
bool SplitTagName(const std::string &name, std::string &part1, std::string &part2, std::string &part3,
                  std::string &part4, std::string &suffix);
