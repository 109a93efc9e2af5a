// Text inside shapes, text boxes and chart labels (paragraphs of DrawingML runs) and its conversion
// to and from cell rich text (one string with font runs), resolving text properties to fonts
// through the workbook and its theme.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/drawingml/Theme.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

// What the conversions need of a workbook: its default font, its theme and its colour conversions.
class IRichTextWorkbook : public IWorkbookThemeFonts {
public:
    virtual TZvFont GetDefaultFont() const = 0;
    virtual TThemePtr GetTheme() const = 0;
    virtual TExcelColor DrawingColorToExcelColor(const TDrawingColor &color) const = 0;
    virtual TDrawingColor ExcelColorToDrawingColor(const TExcelColor &color) const = 0;
    const TThemeFont *ThemeFont(int kind) const override;
};

struct TDrawingRichString {
    std::vector<TDrawingTextParagraph> Paragraphs; // empty: the null value
    mutable std::u16string TextCache;

    static TDrawingRichString Empty() { return FromText(u""); }
    void Clear() { *this = TDrawingRichString(); }
    static TDrawingRichString FromText(std::u16string_view text);
    static TDrawingRichString FromTextAligned(std::u16string_view text, int alignment);
    static TDrawingRichString SetParagraphs(std::vector<TDrawingTextParagraph> paragraphs);
    TDrawingTextParagraph GetParagraph(int index) const; // ERangeError for a bad index
    int ParagraphCount() const { return static_cast<int>(Paragraphs.size()); }
    bool IsNull() const { return Paragraphs.empty(); }
    bool HasValue() const { return !Paragraphs.empty(); }
    const std::u16string &Text() const;
    std::u16string ToString() const { return Text(); }
    std::u16string TextOf() const { return IsNull() ? std::u16string() : Text(); }
    static int Compare(const TDrawingRichString &a, const TDrawingRichString &b);
    bool Equals(const TDrawingRichString &o) const { return Compare(*this, o) == 0; }
    bool NotEquals(const TDrawingRichString &o) const { return !Equals(o); }
    bool AnyParagraphHasPreservedXml() const;
    TDrawingRichString ReplaceParagraph(int index, const TDrawingTextParagraph &paragraph) const;
};

int HAlignToDrawingAlignment(int hAlignment);

// The workbook may be null unless a shape font reference is given.
TRichString ToRichString(const TDrawingRichString &value, const IRichTextWorkbook *workbook,
                         const TShapeFont *shapeFont, const TZvFont &baseFont = TZvFont::Unset());
TRTFRun FirstRunFont(const TDrawingRichString &value, const IRichTextWorkbook *workbook, const TShapeFont *shapeFont,
                     const TZvChartFont &chartFont);
TDrawingRichString FromRichString(const TRichString &rich, const IRichTextWorkbook *workbook,
                                  const TDrawingRichString &templ, int alignment);
inline TDrawingRichString FromRichString(const TRichString &rich, const IRichTextWorkbook *workbook, int alignment) {
    return FromRichString(rich, workbook, TDrawingRichString(), alignment);
}
inline TDrawingRichString FromRichString(const TRichString &rich, const IRichTextWorkbook *workbook,
                                         const TDrawingRichString &templ) {
    return FromRichString(rich, workbook, templ, 0);
}
TDrawingTextProperties FontToTextProperties(const TZvFont &font, const TDrawingTextProperties &templ,
                                            const IRichTextWorkbook *workbook);
TZvFont MakeFont(const TDrawingTextProperties &paragraphDefaults, const TDrawingTextProperties &run,
                 const IRichTextWorkbook *workbook, const TZvFont &baseFont, const TShapeFont *shapeFont);
void ApplyTextProperties(const TDrawingTextProperties &properties, const IRichTextWorkbook *workbook, TZvFont &font);

} // namespace sheet
