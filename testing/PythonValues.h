// Python as the peer of the suite's formula languages: evaluates expressions written in Python
// (math imported) and answers each value as the tests print theirs.
#pragma once

#include <string>
#include <vector>

// One line per expression: a number as "%.17g", a text as "S:" and the text, "error" for an
// arithmetic or domain error and for an infinite or NaN result. Empty when /usr/bin/python3 is
// missing, so that the caller skips.
std::vector<std::string> PythonValues(const std::vector<std::string> &expressions);

// A number of ours in the same form.
std::string PeerNumber(double value);
