// What the conditional-format records need of the workbook they are read into or written from:
// its palette (colours become palette indexes; theme colours through the built-in theme), its number formats (user formats of
// differential-format blocks are registered there) and its names, function tokens and external
// sheets (formulas).
#pragma once

#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/workbook/formats/PaletteRecord.h"

namespace sheet {

class TFunctionCache;

struct TCondFmtContext {
    const TPaletteRecord *Palette = nullptr; // the default palette when null
    TFormatRecordList *Formats = nullptr;
    const IFormulaNameList *Names = nullptr;
    TFunctionCache *FunctionCache = nullptr;
    const IExternSheetTable *ExternalRefs = nullptr;

    // The 7-bit-or-more BIFF colour index; automatic colours give the code of automaticKind.
    int Icv(const TExcelColor &color, int automaticKind) const {
        const TPaletteColors colors(Palette ? *Palette : DefaultPalette());
        return ExcelColorToBiffIndex(color, &colors, automaticKind);
    }
};

// An Icv read from a record: 64 and above the automatic colour of that system index, below 64 the
// palette entry (index - 7).
TExcelColor ColorFromIcv(int icv);

} // namespace sheet
