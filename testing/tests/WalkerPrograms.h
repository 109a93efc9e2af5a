// The walker programs (walkers/), each over the forms of one family of the suite, and the lines
// they print.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline const char *const Walkers[] = {"SpcControlChartForms", "SpcChartForms",  "SpcToolForms",      "TrendForms",
                                      "PrintForms",           "EventListForms", "EventManagerForms", "SuiteForms",
                                      "MailForms",            "CollectForms",   "BaOperationForms",  "SampleForms",
                                      "PanelForms"};

inline std::string Walker(const char *name) {
    return std::string(KV_WALKER_DIR) + "/" + name;
}

inline std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
