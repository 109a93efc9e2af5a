// A template's query dialog: its script, caption and input lines, and the query text that the
// dialog's DO_OK gives the loader.
#pragma once

#include "sheet/report/data/DbLoader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sheet {

// Scoped: the live sheet has input kinds of the same names.
enum class TQueryLineType : uint8_t { tyNone, tyText, tyDate, tyNum, tyDateTime, tyTime, tySkip };

inline constexpr int MaxQueryLines = 30;

struct TQueryLine {
    TQueryLineType fType = TQueryLineType::tyNone;
    std::string fCaption;
    // Texts 1 to 5 (index 0 unused): label, first variable and its expression, second variable
    // and its expression.
    std::array<std::string, 6> fStr;
};

struct TQueryDefinition {
    bool fDialog = false;
    std::string fScript; // Lua, UTF-8
    std::string fCaption;
    std::vector<TQueryLine> fLines;
    TReportQuery fQuery; // written by the dialog
};

} // namespace sheet
