// What the number-format engine, the cell-format records and the drawing records ask of a workbook.
// The workbook API implements it; each question has a neutral answer so that callers without a
// workbook (the TEXT function, tests) pass a partial one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/drawingml/Theme.h"
#include "sheet/model/values/DrawingColor.h"
#include "sheet/model/values/RichString.h"
#include "sheet/model/values/UIColor.h"

namespace sheet {

class IFormatsWorkbook {
public:
    virtual ~IFormatsWorkbook() = default;
    virtual bool Dates1904() const { return false; }
    // The active sheet hides zero values; false without an active sheet.
    virtual bool HideZeroValues() const { return false; }
    virtual int PaletteSize() const { return 0; }
    virtual std::uint32_t PaletteColor(int /*n 1-based*/) const { return 0xFF000000; }
    // The 1-based palette entry nearest to the colour (the first on ties); 0 without a palette.
    virtual int NearestPaletteIndex(TUIColor color) const;
    // Changes whenever a palette entry changes.
    virtual int PaletteVersion() const { return 0; }
    virtual TThemePtr GetTheme() const { return nullptr; }
    virtual TDrawingColor ThemeSchemeColor(int themeColorIndex) const {
        return TDrawingColor::FromTheme(themeColorIndex);
    }
    // The cell's text as displayed through its number format; false when the cell is outside the workbook.
    virtual bool FormattedCellText(int /*sheet*/, int /*row*/, int /*column*/, TRichString & /*text*/) const {
        return false;
    }
    // Picture index of the drawing picture store into the bytes; false when there is none.
    virtual bool GetStoredPicture(int /*index*/, std::u16string_view /*name*/,
                                  std::vector<std::uint8_t> & /*data*/) const {
        return false;
    }
    // The picture data of an embedded picture record of the given kind (0 WMF ... 4 DIB).
    virtual void BlipToStream(std::span<const std::uint8_t> /*record*/, int /*kind*/,
                              std::vector<std::uint8_t> & /*data*/) const {}
    virtual bool HasWorkbookPassword() const { return false; }
    virtual bool ReadOnlyRecommended() const { return false; }
    virtual bool HasSharedWorkbookPassword() const { return false; }
    virtual bool GetStandardProperty(int /*propertyId*/, std::u16string &text) const {
        text.clear();
        return false;
    }
    virtual int SheetCount() const { return 0; }
    virtual std::u16string SheetName(int /*index 1-based*/) const { return {}; }
};

} // namespace sheet
