// What the reference adjustment of formulas asks of one workbook: its reference table, read as
// sheets of this workbook or of other books, and its defined names.
#pragma once

#include "sheet/formula/adjust/AdjustContext.h"

namespace sheet {

class TWorkbookGlobals;

class TGlobalsAdjust : public IAdjustGlobals, public IExternSheetReferences {
public:
    explicit TGlobalsAdjust(TWorkbookGlobals &globals) : FGlobals(globals) {}
    TWorkbookGlobals &Globals() const { return FGlobals; }

    IExternSheetReferences *References() override { return this; }
    IAdjustNameList *Names() override;

    int GetLocalSheet(int externIndex) override;
    void GetSheetRange(int externIndex, int &first, int &last) override;
    int AddLocalSheet(int sheet) override;
    bool IsLocalBook(int externIndex) override;
    // Entries of another workbook map by its sheet names; -1 when this one lacks them.
    int TranslateExternSheet(int sourceIndex, const TTokenSheetInfo &info) override;
    int TranslateExternName(int sourceIndex, int &nameIndex, const TTokenSheetInfo &info) override;

private:
    // The globals of the workbook the formulas come from; this one when none is given.
    TWorkbookGlobals &SourceOf(const TTokenSheetInfo &info) const;

    TWorkbookGlobals &FGlobals;
};

} // namespace sheet
