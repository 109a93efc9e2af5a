// TPPFormat: the chart-list document of the multi chart (root "KORSPCMCCHART", Shift_JIS): the
// two view flags and, per item, its settings file and display name.
#pragma once

#include "spc/controlchart/calc/KSPCData.h"

#include <stdexcept>
#include <string>

constexpr int KMaxItems = 12;

class EChartListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPPFormat {
public:
    // Scratch values through which one entry passes to and from the document.
    std::string ParamFileName;
    std::string ParamName;

    bool ButtonsHidden = false;
    bool LatestVisible = false;
    TOneBased<std::string, KMaxItems> Files{}; // a list ends at its first empty entry
    TOneBased<std::string, KMaxItems> Names{};

    // Raises with the reason when the file cannot be written.
    void Save(const std::string &path);
    // A document that does not read up to its first entry shows "XML Read Error" and raises;
    // a bad entry raises without the message. The root's name is not checked.
    void Load(const std::string &path);
};
