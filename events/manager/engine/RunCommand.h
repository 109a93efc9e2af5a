// Command lines of the programs the event engine starts, kept as argument vectors: the template
// is split into arguments first and placeholders are replaced inside each argument, so that a
// value (a tag text, a comment) always stays one argument and never reaches a shell.
#pragma once

#include "platform/system/ProgramLine.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TArgv = std::vector<std::string>;
using TKeyValues = std::vector<std::pair<std::string, std::string>>;

// The arguments as one line for logs: arguments that are empty or hold blanks or quotes in
// double quotes, a quote inside written \".
std::string JoinCommandLine(const TArgv &argv);

// Every occurrence of a key, letter case ignored, becomes its value, in one pass from left to
// right: a value is never searched again. Longer keys are tried first.
std::string ReplaceKeys(std::string_view text, const TKeyValues &keys);
TArgv ReplaceKeys(const TArgv &argv, const TKeyValues &keys);
