// A program's command line as one text (a setting, a panel command) split into the argument
// vector the program is started with: no shell ever sees it, so ";", "|", "$(...)" and the
// like stay plain characters of an argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Blanks separate arguments; double quotes group, and inside them "" or \" is a quote.
std::vector<std::string> SplitCommandLine(std::string_view line);
