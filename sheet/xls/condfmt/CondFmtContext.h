// What the conditional-format records need of the workbook they are read into or written from:
// its palette and theme (colours become palette indexes), its number formats (user formats of
// differential-format blocks are registered there) and its names, function tokens and external
// sheets (formulas).
#pragma once

#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/xls/formats/BiffColors.h"
#include "sheet/xls/formats/FormatRecord.h"

namespace sheet {

class TFunctionCache;

struct TCondFmtContext {
    const TPaletteRecord *Palette = nullptr; // the default palette when null
    TThemeColorResolver Theme;
    TFormatRecordList *Formats = nullptr;
    const IFormulaNameList *Names = nullptr;
    TFunctionCache *FunctionCache = nullptr;
    const IExternSheetTable *ExternalRefs = nullptr;

    // The 7-bit-or-more BIFF colour index; automatic colours give the code of automaticKind.
    int Icv(const TExcelColor &color, int automaticKind) const {
        return ColorToBiffIndex(color, Palette ? *Palette : DefaultPalette(), automaticKind, nullptr, Theme);
    }
};

// An Icv read from a record: 64 and above the automatic colour of that system index, below 64 the
// palette entry (index - 7).
TExcelColor ColorFromIcv(int icv);

} // namespace sheet
