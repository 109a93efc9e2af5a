// Rich strings to and from HTML fragments: the cell HTML that the workbook reads and writes, and
// the text of legacy drawing text boxes (sizes in twips). Colours resolve through the workbook's
// palette and theme; without a workbook indexed and theme colours show as black.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/html/HtmlEntities.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

// Runs are added where the font in force changes; the base font itself is never stored.
TRichString RichStringFromHtml(std::u16string_view html, const TZvFont &baseFont, const IFormatsWorkbook *workbook,
                               bool sizesInTwips = false);

// 0: font tags; any other value: CSS spans.
enum THtmlStyle : int { hsFontTags = 0, hsCss = 1 };

struct THtmlFontEventArgs {
    const IFormatsWorkbook *Workbook;
    std::u16string FontName; // the handler may change the name written
    TZvFont Font;
};
using THtmlFontEvent = std::function<void(THtmlFontEventArgs &)>;

struct THtmlWriteOptions {
    int HtmlVersion = hvHtml4;
    int Style = hsFontTags;
    int TextEncoding = 0;
    THtmlFontEvent OnFont;
    bool SizesInTwips = false;
    int EncoderMode = 0;
    double SizeScale = 1;
    std::u16string InitialClose; // closing tags of what the caller opened
};

std::u16string RichStringToHtml(const TRichString &text, const IFormatsWorkbook *workbook, const TZvFont &baseFont,
                                const THtmlWriteOptions &options = {});

// The tags that give a whole cell its colour.
std::u16string HtmlColorOpenTag(TUIColor color, int style);
std::u16string HtmlColorCloseTag(int style);

} // namespace sheet
