// A workbook font table for tests: fonts numbered in the order first added.
#pragma once

#include <vector>

#include "sheet/model/values/FontRuns.h"

namespace sheet {

struct TTestFontTable : IWorkbookFonts {
    std::vector<TZvFont> Fonts;
    int AddFont(const TZvFont &font) override {
        for (std::size_t i = 0; i < Fonts.size(); ++i)
            if (Fonts[i] == font)
                return static_cast<int>(i);
        Fonts.push_back(font);
        return static_cast<int>(Fonts.size()) - 1;
    }
    TZvFont FontAt(int index) override { return Fonts.at(index); }
};

} // namespace sheet
