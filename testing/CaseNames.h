// The names of the rows of a parameterized test: the row's number and the letters and digits of
// a text that says what it checks. The test tools name a row by its parameter's printout when it
// has no name of its own, and the printout of a row holding pointers changes from run to run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline std::string CaseName(std::size_t index, std::string_view text) {
    constexpr std::size_t MaxText = 40;
    std::string name = "r" + std::to_string(index);
    bool gap = true;
    for (const char c : text) {
        if (name.size() >= MaxText)
            break;
        const bool word = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (word) {
            if (gap)
                name += '_';
            name += c;
        }
        gap = !word;
    }
    return name;
}
