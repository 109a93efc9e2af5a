// Text runs, fonts and colours as shared strings, inline strings, comments and styles write them:
// a colour element's attributes, a font or run-properties element, and a string item of <t> and
// <r> runs, read through the OpenXML reader and written through the OpenXML writer.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

class IFormatsWorkbook;
class IWorkbookFonts;
struct TExcelString;
class TOpenXmlReader;
class TOpenXmlWriter;

// One string item while it is read.
struct TxSSTRecord {
    std::u16string Text;
    std::vector<TRTFRun> Runs;
};

// The colour element the reader stands on (the reader is not moved); what gives no usable colour
// is the automatic colour of automaticIndex.
void ReadXlsxColor(const TOpenXmlReader &reader, int automaticIndex, TExcelColor &color);
// The attributes of the colour into the element the writer has open; with indexedAsRgb palette
// colours are written as their RGB value from the workbook's palette (workbook may be null).
void WriteXlsxColor(const IFormatsWorkbook *workbook, TOpenXmlWriter &writer, const TExcelColor &color,
                    bool indexedAsRgb);

// The reader stands on a font or run-properties element and ends after it. A partial mask
// records every property read.
void ReadXlsxFontProperties(TOpenXmlReader &reader, TZvFont &font, TZvApplyFont &mask);
// The property elements into the element the writer has open; nameElement is "name" in the
// styles part and "rFont" in runs. A font without a size (the model's unset size, zero or less)
// is written without one.
void WriteXlsxFontProperties(const IFormatsWorkbook *workbook, TOpenXmlWriter &writer, const TZvFont &font,
                             bool indexedAsRgb, const TZvApplyFont &mask, const std::u16string &nameElement);

// What a font of the styles part that names no size has: the size the format's readers show.
inline constexpr std::int32_t XlsxUnsizedFontSize20 = 220;
// The font a run's properties lie over: the name and size of the workbook's default font (that of
// its Normal style), so that a run naming no font or size shows in the one of the cells.
TZvFont XlsxRunBaseFont(const TZvFont &workbookDefault);

// The reader stands on "si", "is" or a similar element and ends after it; runBase gives what a
// run's properties leave out.
TxSSTRecord ReadXlsxStringItem(TOpenXmlReader &reader, const TZvFont &runBase);
TRichString ReadXlsxRichString(TOpenXmlReader &reader, const TZvFont &runBase);
// <t> alone without runs; else one <r> per stretch of text, with its run properties.
void WriteXlsxRichText(TOpenXmlWriter &writer, const TRichString &text, const IFormatsWorkbook *workbook,
                       bool indexedAsRgb);
// A BIFF8 string as a string item: its runs name fonts by their index in fonts. A value whose runs
// block was not kept is written as plain text.
void WriteXlsxRichString(TOpenXmlWriter &writer, const TExcelString &text, IWorkbookFonts &fonts,
                         const IFormatsWorkbook *workbook, bool indexedAsRgb);

} // namespace sheet
