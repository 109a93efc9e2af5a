// TWEBSD: the small record of the SPC charts, one text and two numbers: a scatter point
// (label, X, Y) or a Pareto item (code, running sum).
#pragma once

#include <string>

struct TWEBSD {
    std::string Text;
    double Value1 = 0;
    double Value2 = 0;

    bool operator==(const TWEBSD &) const = default;
};
