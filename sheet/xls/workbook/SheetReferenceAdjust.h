// What formula references are adjusted against when cells move: the workbook's reference table as
// the token layer asks for it, and the token view of a record copy's sheet information.
#pragma once

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/xls/records/SupBookRecord.h"

namespace sheet {

class TReferences;
class TSheetInfo;
class TWorkbookGlobals;

class TGlobalsAdjust : public IAdjustGlobals, public IExternSheetReferences {
public:
    explicit TGlobalsAdjust(TWorkbookGlobals &globals) : FGlobals(globals) {}

    IExternSheetReferences *References() override { return this; }
    // Defined names are not renumbered by range edits.
    IAdjustNameList *Names() override { return nullptr; }

    int GetLocalSheet(int externIndex) override;
    void GetSheetRange(int externIndex, int &first, int &last) override;
    int AddLocalSheet(int sheet) override;
    bool IsLocalBook(int externIndex) override;
    int TranslateExternSheet(int sourceIndex, const TTokenSheetInfo &info) override;
    int TranslateExternName(int sourceIndex, int &nameIndex, const TTokenSheetInfo &info) override;

    TLocalSheets Sheets() const;

private:
    TReferences &Table() const;
    TWorkbookGlobals &FGlobals;
};

// The token layer's view of a range edit or copy: InsSheet is the changed (or new) sheet, the
// formula sheet the one whose formulas are adjusted. Holds the adapters it points at.
class TRangeEditTokens {
public:
    explicit TRangeEditTokens(const TSheetInfo *sheetInfo);
    TRangeEditTokens(const TRangeEditTokens &) = delete;
    TRangeEditTokens &operator=(const TRangeEditTokens &) = delete;
    const TTokenSheetInfo &Info() const { return FInfo; }

private:
    std::unique_ptr<TGlobalsAdjust> FSource, FDest;
    TTokenSheetInfo FInfo;
};

} // namespace sheet
