// The row and column sizes of one sheet being read, with the file's font and screen measures, for
// the anchors of its drawing objects.
#pragma once

#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/workbook/document/Sheet.h"

namespace sheet {

// Answers size questions asked with row and column numbers counted from 1, out of a sheet whose
// cells and columns count from 0, so row 1 asks for row 0. Font and screen measures go straight
// through to the file's own object. Both are held by reference and must outlive this one.
class TSheetRowColSize : public IRowColSize {
public:
    TSheetRowColSize(const TSheet &sheet, IRowColSize &file) : FSheet(sheet), FFile(file) {}
    int DefaultRowHeight(int) const override { return FSheet.Cells().DefaultRowHeight(); }
    bool IsRowDefault(int row) const override { return FSheet.Cells().GetRowHeight(row - 1, false) < 0; }
    int RowHeight(int row, bool hiddenIsZero) const override {
        // A negative height means the row has none of its own and takes the sheet's default; 0 is
        // a real height and is returned as it is.
        const int height = FSheet.Cells().GetRowHeight(row - 1, hiddenIsZero);
        return height < 0 ? FSheet.Cells().DefaultRowHeight() : height;
    }
    int ColWidth(int col, bool hiddenIsZero) const override { return FSheet.GetColWidth(col - 1, hiddenIsZero); }
    TCachedFontWidth GetCachedFontWidth() const override { return FFile.GetCachedFontWidth(); }
    // Stored in the file's object, so what is cached here outlives this adapter.
    void SetCachedFontWidth(const TCachedFontWidth &record) override { FFile.SetCachedFontWidth(record); }
    int DefaultColWidth() const override { return FSheet.Columns.DefaultWidth(); }
    bool ShowFormulas() const override { return false; }
    TZvFont DefaultFont() const override { return FFile.DefaultFont(); }
    double WidthCorrection() const override { return FFile.WidthCorrection(); }
    double HeightCorrection() const override { return FFile.HeightCorrection(); }
    int ScreenScale() const override { return FFile.ScreenScale(); }

private:
    const TSheet &FSheet;
    IRowColSize &FFile;
};

} // namespace sheet
