// Runs /usr/bin/python3 once over all expressions of a test table.
#include "testing/PythonValues.h"

#include "testing/TempFolder.h"

#include <cstdio>
#include <sstream>
#include <unistd.h>

// Python runs once for the whole table. An exception other than an arithmetic or value error, a
// NameError from a mistyped expression for instance, ends the script with a non-zero code and so
// empties the result for all expressions, not just its own.
std::vector<std::string> PythonValues(const std::vector<std::string> &expressions) {
    if (access("/usr/bin/python3", X_OK) != 0)
        return {};
    // With -c, sys.argv[0] is "-c" itself, so the expressions appended below start at index 1. For
    // example 1/4 prints 0.25 and 1/0 prints error.
    std::vector<std::string> argv{"/usr/bin/python3", "-c",
                                  "import math, statistics, sys\n"
                                  "for e in sys.argv[1:]:\n"
                                  "    try:\n"
                                  "        v = eval(e)\n"
                                  "        if isinstance(v, str):\n"
                                  "            print('S:' + v)\n"
                                  "            continue\n"
                                  "        v = float(v)\n"
                                  "        print('error' if math.isinf(v) or math.isnan(v) else '%.17g' % v)\n"
                                  "    except (ArithmeticError, ValueError):\n"
                                  "        print('error')\n"};
    argv.insert(argv.end(), expressions.begin(), expressions.end());
    std::string output;
    if (RunProgram(argv, &output) != 0)
        return {};
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Seventeen digits let a double survive the round trip through text. An infinite value comes out
// as inf here, not as error.
std::string PeerNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
