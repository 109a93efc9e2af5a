// Cell rich text as the workbook model keeps it: one text and font runs in ascending order of their
// first character.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/values/ZvFont.h"

namespace sheet {

struct TRTFRun {
    int FirstChar = 0; // 0-based index of the first character the font applies to
    TZvFont Font;
    bool operator==(const TRTFRun &) const = default;
};

struct TRichString {
    std::u16string Text;
    std::vector<TRTFRun> Runs;
    int RunCount() const { return static_cast<int>(Runs.size()); }
    int Length() const { return static_cast<int>(Text.size()); }
    bool operator==(const TRichString &) const = default;
};

} // namespace sheet
