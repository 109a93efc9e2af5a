// Rendering a cell value through a number format: the text a cell, a chart label, an exported page
// or the TEXT worksheet function shows, the colour the format names, the fill and padding positions
// for the drawing layer, and whether the format went through date or time codes.
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/formats/numfmt/AdaptativeFormats.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/model/values/RichString.h"
#include "sheet/model/values/UIColor.h"

namespace sheet {

struct TNumberFormatOptions {
    const TFormatSettingsRecord *Settings = nullptr; // the settings in force; null: CurrentFormatSettings
    const IFormatsWorkbook *Workbook = nullptr;      // palette for [ColorN]; its date system wins
    bool Dates1904 = false;                          // the date system without a workbook
    bool HideZeros = false;
};

struct TNumberFormatResult {
    TRichString Text;
    TUIColor Color = TUIColor::Empty(); // empty unless a colour tag chose one
    TAdaptativeFormats Adaptive;
    int PercentCount = 0;
    bool IsTime = false;
    bool IsDate = false;
};

// The one entry point every other form calls: a formula value is shown through TCellValue::ToString.
TNumberFormatResult FormatValueDetailed(const TCellValue &value, std::u16string_view format,
                                        const TNumberFormatOptions &options);

// The worksheet-function form (TEXT, DOLLAR, FIXED): a number, a format, the culture's settings and
// the calculation's date system give the text; colour receives a colour tag when not null.
std::u16string FormatNumberText(double x, std::u16string_view format, const TFormatSettingsRecord &settings,
                                bool dates1904, TUIColor *color = nullptr);

// The workbook forms: hide zeros from the workbook's active sheet, formulas by their last value.
std::u16string FormatValueToText(const TCellValue &value, std::u16string_view format,
                                 const IFormatsWorkbook *workbook = nullptr);
TRichString FormatValueToRichText(const TCellValue &value, std::u16string_view format, const IFormatsWorkbook *workbook,
                                  TUIColor &color);
TRichString FormatValueWithKind(const TCellValue &value, std::u16string_view format, const IFormatsWorkbook *workbook,
                                TUIColor &color, bool &isTime, bool &isDate);
TNumberFormatResult FormatValueForRender(const TCellValue &value, std::u16string_view format,
                                         const IFormatsWorkbook *workbook);
TRichString FormatValueWithZeroOption(const TCellValue &value, std::u16string_view format,
                                      const IFormatsWorkbook *workbook, bool hideZeros, TUIColor &color);

// True when rendering the number 0 goes through time or date codes.
bool IsDateTimeFormat(std::u16string_view format);

// The General text of a value (10, 11 or 6 significant digits by magnitude).
std::u16string GeneralText(const TCellValue &value, const TFormatSettingsRecord &settings);

} // namespace sheet
