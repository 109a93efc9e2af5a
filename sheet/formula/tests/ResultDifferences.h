// The results of two recalculations compared line by line, for tests that expect them equal.
#pragma once

#include <string>
#include <vector>

namespace sheet {

// The lines that differ, as "got | expected".
inline std::vector<std::string> Differences(const std::vector<std::string> &got,
                                            const std::vector<std::string> &expected) {
    std::vector<std::string> out;
    if (got.size() != expected.size())
        out.push_back(std::to_string(got.size()) + " results | " + std::to_string(expected.size()));
    for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i)
        if (got[i] != expected[i])
            out.push_back(got[i] + " | " + expected[i]);
    return out;
}

} // namespace sheet
