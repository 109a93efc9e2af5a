// A workbook's FONT records as the font table that the runs of drawing texts refer to.
#pragma once

#include "sheet/model/values/FontRuns.h"
#include "sheet/workbook/formats/FontRecord.h"

namespace sheet {

class TFontListFonts : public IWorkbookFonts {
public:
    explicit TFontListFonts(TFontRecordList &fonts) : FFonts(fonts) {}
    int AddFont(const TZvFont &font) override { return FFonts.AddOrFindFont(font); }
    // An index the list does not hold reads as its first font.
    TZvFont FontAt(int index) override {
        TZvFont font;
        FFonts.GetFont(index, font);
        return font;
    }

private:
    TFontRecordList &FFonts;
};

} // namespace sheet
