// Drawing rich text values and their conversion to and from cell rich text.
#include "sheet/model/shapes/DrawingRichString.h"

#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Without a workbook the drawing colour is resolved with no theme behind it, and the result is a
// fixed ARGB value.
TExcelColor ToExcelColor(const IRichTextWorkbook *workbook, const TDrawingColor &color) {
    if (workbook)
        return workbook->DrawingColorToExcelColor(color);
    return TExcelColor::FromArgb(ResolveDrawingColor(color, nullptr).Argb);
}

TDrawingColor ToDrawingColor(const IRichTextWorkbook *workbook, const TExcelColor &color) {
    if (workbook)
        return workbook->ExcelColorToDrawingColor(color);
    // With no workbook only a colour of ColorType 1 carries a usable RGB Value; every other kind
    // becomes opaque black.
    return TDrawingColor::FromRgb(color.ColorType == 1 ? color.Value : 0xFF000000);
}

// The family sits in the high four bits and the pitch in the low four. 34 (0x22) splits into
// family 2, pitch 2 and gives 2; 35 has pitch 3, which is out of range, so the whole value counts
// as unknown and gives 0.
int FamilyOfPitch(int pitchFamily) {
    int family = pitchFamily >> 4, pitch = pitchFamily & 15;
    return family >= 1 && family <= 5 && pitch <= 2 ? family : 0;
}

void SetBit(std::uint16_t &style, int bit, bool on) {
    style = static_cast<std::uint16_t>(on ? style | (1 << bit) : style & ~(1 << bit));
}

// A run holds until the next one starts, so a run whose font equals the last one adds nothing and
// is dropped; the earlier run simply reaches further.
void AddMerged(std::vector<TRTFRun> &runs, TRTFRun run) {
    if (runs.empty() || !(runs.back().Font == run.Font))
        runs.push_back(std::move(run));
}

} // namespace

// Null means no theme, or a kind that is neither major nor minor. Otherwise the pointer refers to
// the theme's own data, so the theme must outlive its use.
const TThemeFont *IRichTextWorkbook::ThemeFont(int kind) const {
    TThemePtr theme = GetTheme();
    if (!theme)
        return nullptr;
    const TThemeFontScheme &fonts = *theme->Elements()->FontScheme();
    return kind == fsMajor ? &fonts.MajorFont() : (kind == fsMinor ? &fonts.MinorFont() : nullptr);
}

TDrawingRichString TDrawingRichString::FromText(std::u16string_view text) {
    return FromTextAligned(text, -1);
}

// A negative alignment stands for "none given" and selects the default paragraph properties; 0 and
// above are passed on as a real alignment.
TDrawingRichString TDrawingRichString::FromTextAligned(std::u16string_view text, int alignment) {
    TDrawingParagraphProperties p = alignment < 0
                                        ? TDrawingParagraphProperties::DefaultParagraphProperties()
                                        : TDrawingParagraphProperties::DefaultParagraphPropertiesAligned(alignment);
    TDrawingRichString value;
    value.Paragraphs.push_back(TDrawingTextParagraph::CreateSingleRun(std::u16string(text), p,
                                                                      TDrawingTextProperties::DefaultTextProperties()));
    return value;
}

TDrawingRichString TDrawingRichString::SetParagraphs(std::vector<TDrawingTextParagraph> paragraphs) {
    TDrawingRichString value;
    value.Paragraphs = std::move(paragraphs);
    return value;
}

TDrawingTextParagraph TDrawingRichString::GetParagraph(int index) const {
    if (index < 0 || index >= ParagraphCount())
        throw ERangeError();
    return Paragraphs[index];
}

// The text is built on first use and kept in TextCache. An empty cache counts as not built, so a
// value without text goes through the loop on each call. Code that changes Paragraphs after a call
// must clear TextCache as well, or the old text is returned.
const std::u16string &TDrawingRichString::Text() const {
    if (TextCache.empty())
        for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
            if (i > 0)
                TextCache += u'\n';
            TextCache += Paragraphs[i].PlainText();
        }
    return TextCache;
}

// The number of paragraphs decides before any content, so this order is not alphabetical.
// TextCache takes no part, so a value whose text was already built still equals one whose text was
// not.
int TDrawingRichString::Compare(const TDrawingRichString &a, const TDrawingRichString &b) {
    if (int c = CompareInt(a.ParagraphCount(), b.ParagraphCount()))
        return c;
    for (int i = 0; i < a.ParagraphCount(); ++i)
        if (int c = a.Paragraphs[i].CompareTo(b.Paragraphs[i]))
            return c;
    return 0;
}

bool TDrawingRichString::AnyParagraphHasPreservedXml() const {
    for (const TDrawingTextParagraph &p : Paragraphs)
        if (!p.PreservedXml.empty())
            return true;
    return false;
}

// The result is a new value with an empty TextCache, and this one stays as it is. A bad index
// gives an unchanged copy here, whereas GetParagraph throws for it.
TDrawingRichString TDrawingRichString::ReplaceParagraph(int index, const TDrawingTextParagraph &paragraph) const {
    std::vector<TDrawingTextParagraph> paragraphs = Paragraphs;
    if (index >= 0 && index < ParagraphCount())
        paragraphs[index] = paragraph;
    return SetParagraphs(std::move(paragraphs));
}

// Several cell codes share one drawing alignment, so the mapping cannot be reversed. Codes not
// listed, 0 and 1 among them, fall back to left.
int HAlignToDrawingAlignment(int hAlignment) {
    switch (hAlignment) {
    case 2:
    case 6:
        return daCenter;
    case 3:
        return daRight;
    case 4:
    case 7:
        return daDistributed;
    case 5:
        return daJustified;
    default:
        return daLeft;
    }
}

// Only properties that are set touch the font; the rest keep what it already holds. This lets
// MakeFont call it twice, with the paragraph defaults first and the run's own properties over
// them.
void ApplyTextProperties(const TDrawingTextProperties &p, const IRichTextWorkbook *workbook, TZvFont &font) {
    const TDrawingTextAttributes &a = p.Attributes;
    // Drawing sizes are hundredths of a point and Size20 is twentieths, so 1200 becomes 240, both
    // 12 points. A size of zero or less keeps the font's present size.
    if (a.Size.HasValue() && a.Size.Value() > 0)
        font.Size20 = static_cast<std::int32_t>(RoundDigits0(a.Size.Value() * 0.2));
    if (a.Bold.HasValue())
        SetBit(font.Style, 0, a.Bold.Value());
    if (a.Italic.HasValue())
        SetBit(font.Style, 1, a.Italic.Value());
    if (a.Strike.HasValue())
        SetBit(font.Style, 2, a.Strike.Value() != 0);
    if (a.Underline.HasValue())
        font.Underline = a.Underline.Value() == 0 ? 0 : (a.Underline.Value() == 3 ? 2 : 1);
    // Style bit 3 is superscript and bit 4 subscript. Offsets within 0.05 of the line count as
    // normal text and clear both bits.
    if (a.Baseline.HasValue()) {
        double b = a.Baseline.Value();
        if (std::isnan(b) || b < -0.05) {
            SetBit(font.Style, 4, true);
        } else if (b > 0.05) {
            SetBit(font.Style, 3, true);
        } else {
            SetBit(font.Style, 3, false);
            SetBit(font.Style, 4, false);
        }
    }
    // Each face that is set overwrites the one before, so the order is a ranking: Latin wins, and
    // Symbol counts only when the other three are unset.
    for (const NullableTThemeTextFont *f : {&p.Symbol, &p.ComplexScript, &p.EastAsian, &p.Latin}) {
        if (!f->HasValue())
            continue;
        const TThemeTextFont &t = f->Value();
        font.Name = ResolveFontName(t.Typeface, workbook);
        font.Scheme = ThemeFontReferenceKind(t.Typeface);
        font.Family = static_cast<std::uint8_t>(FamilyOfPitch(t.PitchFamily));
        font.CharSet = static_cast<std::uint8_t>(t.CharSet);
    }
    // Gradients, patterns and other fills have no single colour to give, so the font keeps the
    // colour it had.
    if (auto *solid = dynamic_cast<const TSolidFill *>(p.Fill.get()))
        font.Color = ToExcelColor(workbook, solid->Color);
}

// Layers the font from weakest to strongest: base font, shape font reference, paragraph defaults,
// run properties. A base font with an empty name counts as not given and is replaced by the
// workbook's default, or by a fixed font when there is no workbook.
TZvFont MakeFont(const TDrawingTextProperties &d, const TDrawingTextProperties &r, const IRichTextWorkbook *workbook,
                 const TZvFont &baseFont, const TShapeFont *shapeFont) {
    TZvFont font;
    if (!baseFont.Name.empty())
        font = baseFont;
    else if (workbook)
        font = workbook->GetDefaultFont();
    else
        font = TZvFont::Create(u"Tahoma", 160, TExcelColor::FromArgb(0xFF000000), 0, 0, 0, 0, 0);
    // The shape's reference supplies just the typeface and colour; size and style still come from
    // the base font.
    if (shapeFont && workbook) {
        const TThemeFont *themeFont = workbook->ThemeFont(shapeFont->FontScheme());
        if (themeFont && (shapeFont->FontScheme() == fsMinor || shapeFont->FontScheme() == fsMajor)) {
            font.Name = ResolveFontName(themeFont->Latin.Typeface, workbook);
            font.Color = ToExcelColor(workbook, shapeFont->GetColor());
        }
    }
    if (!d.IsDefault())
        ApplyTextProperties(d, workbook, font);
    if (!r.IsDefault())
        ApplyTextProperties(r, workbook, font);
    return font;
}

TRichString ToRichString(const TDrawingRichString &value, const IRichTextWorkbook *workbook,
                         const TShapeFont *shapeFont, const TZvFont &baseFont) {
    TRichString rich;
    for (std::size_t i = 0; i < value.Paragraphs.size(); ++i) {
        const TDrawingTextParagraph &p = value.Paragraphs[i];
        if (i > 0)
            rich.Text += u'\n';
        const TDrawingTextProperties &defaults = p.Properties.DefaultRunProperties;
        for (int k = 0; k < p.RunCount(); ++k) {
            TDrawingTextRun run = p.GetRun(k);
            // The run must be added before its text, because rich.Length() is then the index of
            // its first character.
            if (shapeFont || !run.Properties.IsDefault())
                AddMerged(rich.Runs,
                          {rich.Length(), MakeFont(defaults, run.Properties, workbook, baseFont, shapeFont)});
            rich.Text += run.Text;
        }
        // An empty paragraph has no character to carry a font, so its end properties are recorded
        // at the position of the line. For "a" followed by an empty paragraph that is index 2, the
        // full text length; FromRichString reads such a run back as the line's end properties.
        if (!p.EndProperties.IsDefault() && p.PlainText().empty())
            AddMerged(rich.Runs, {rich.Length(), MakeFont(defaults, p.EndProperties, workbook, baseFont, shapeFont)});
    }
    return rich;
}

// Looks at the first run of the first paragraph only. A FirstChar of -1 in the result tells the
// caller that the text sets no font of its own.
TRTFRun FirstRunFont(const TDrawingRichString &value, const IRichTextWorkbook *workbook, const TShapeFont *shapeFont,
                     const TZvChartFont &chartFont) {
    if (value.HasValue()) {
        const TDrawingTextParagraph &p = value.Paragraphs[0];
        const TDrawingTextProperties &d = p.Properties.DefaultRunProperties;
        TDrawingTextProperties r = p.RunCount() > 0 ? p.GetRun(0).Properties : TDrawingTextProperties();
        if (!d.IsDefault() || !r.IsDefault()) {
            TZvFont base = ChartFontIsEmpty(chartFont) ? TZvFont::Unset() : chartFont.Font;
            return {0, MakeFont(d, r, workbook, base, shapeFont)};
        }
    }
    return {-1, TZvFont::Unset()};
}

// The fill, Latin face and attributes are replaced as a whole; whatever else the template holds is
// carried over.
TDrawingTextProperties FontToTextProperties(const TZvFont &font, const TDrawingTextProperties &templ,
                                            const IRichTextWorkbook *workbook) {
    TDrawingTextProperties p = templ;
    p.Fill = CreateSolidFill(ToDrawingColor(workbook, font.Color));
    // A theme font is written as a theme reference instead of its name, so the text keeps
    // following the theme.
    std::u16string typeface = font.Scheme == fsMinor ? u"+mn-lt" : (font.Scheme == fsMajor ? u"+mj-lt" : font.Name);
    // Places the family in the high four bits with pitch 0, the form FamilyOfPitch reads: family 2
    // is written as 32 and read back as 2.
    int pitch = font.Family >= 1 && font.Family <= 5 ? font.Family * 16 : 0;
    p.Latin = TThemeTextFont::Create(typeface, u"", pitch, font.CharSet);
    TDrawingTextAttributes a = TDrawingTextAttributes::DefaultTextAttributes();
    a.Size = font.Size20 * 5;
    a.Bold = (font.Style & 1) != 0;
    a.Italic = (font.Style & 2) != 0;
    // Font codes 1 and 3 both become 2, and 2 and 4 both become 3. ApplyTextProperties reads these
    // back as 1 and 2, so codes 3 and 4 do not survive a round trip.
    a.Underline = font.Underline == 1 || font.Underline == 3 ? 2 : (font.Underline == 2 || font.Underline == 4 ? 3 : 0);
    a.Strike = (font.Style & 4) ? 1 : 0;
    a.Baseline = (font.Style & 8) ? 0.3 : ((font.Style & 16) ? -0.25 : 0.0);
    p.Attributes = a;
    return p;
}

TDrawingRichString FromRichString(const TRichString &rich, const IRichTextWorkbook *workbook,
                                  const TDrawingRichString &templ, int alignment) {
    if (rich.Text.empty() && alignment == 0)
        return TDrawingRichString::Empty();
    std::vector<std::u16string> lines = StrSplit(rich.Text, u"\n");
    TDrawingParagraphProperties paragraphProps =
        TDrawingParagraphProperties::DefaultParagraphPropertiesAligned(alignment);
    TDrawingTextProperties endProps, runDefault;
    // The template's paragraph properties replace the aligned ones built above, so the alignment
    // argument shapes the paragraphs only when there is no template.
    if (templ.HasValue()) {
        const TDrawingTextParagraph &p0 = templ.Paragraphs[0];
        paragraphProps = p0.Properties;
        endProps = p0.EndProperties;
        if (p0.RunCount() > 0)
            runDefault = p0.GetRun(0).Properties;
        else if (!p0.EndProperties.IsDefault())
            runDefault = p0.EndProperties;
    }
    // Pads the list so that a run starts at 0 and, unless one already starts at or past the end,
    // another closes the text. Each piece can then be read as the span from one run's FirstChar to
    // the next one's.
    std::vector<TRTFRun> runs = rich.Runs;
    if (runs.empty() || runs[0].FirstChar != 0)
        runs.insert(runs.begin(), {0, TZvFont::Unset()});
    if (runs.back().FirstChar < rich.Length())
        runs.push_back({rich.Length(), TZvFont::Unset()});
    auto pieceProps = [&](const TRTFRun &run) {
        return run.Font.Name.empty() ? runDefault : FontToTextProperties(run.Font, runDefault, workbook);
    };
    const int n = static_cast<int>(runs.size());
    int c = 1, s = 0;
    std::vector<TDrawingTextParagraph> paragraphs;
    for (const std::u16string &line : lines) {
        const int length = static_cast<int>(line.size()), e = s + length;
        // Steps back one run for each line, since the last run used may continue past the line
        // break. With "ab\ncd" and a run starting at 1, that run yields "b" on the first line and,
        // after the step back, "cd" on the second. Starting c at 1 makes the first line begin at
        // run 0.
        c = std::max(c - 1, 0);
        TDrawingTextProperties lineEnd = endProps;
        TFList<TDrawingTextRun> pieces;
        for (;;) {
            // The last run has no successor to end it, so it yields no piece; it can only supply
            // the end properties of a line that stops exactly where it starts.
            if (c >= n - 1) {
                if (c < n && runs[c].FirstChar == e) {
                    lineEnd = pieceProps(runs[c]);
                    ++c;
                }
                break;
            }
            const TRTFRun &cur = runs[c], &next = runs[c + 1];
            if (cur.FirstChar >= e) {
                if (cur.FirstChar == e) {
                    lineEnd = pieceProps(cur);
                    ++c;
                }
                break;
            }
            if (next.FirstChar >= s) {
                // Clips the run to the line, in positions relative to the line's start. A run that
                // ends exactly at s gives a "to" of -1 and adds no piece.
                int from = std::max(cur.FirstChar - s, 0), to = std::min(next.FirstChar - s - 1, length - 1);
                if (to >= from)
                    pieces.Add(TDrawingTextRun::Create(StrSubstring(line, from, to - from + 1), pieceProps(cur)));
            }
            ++c;
        }
        paragraphs.emplace_back(TDrawingTextParagraph::RunsFromList(pieces), paragraphProps, lineEnd);
        // The extra 1 skips the line break that StrSplit removed, keeping s an index into the full
        // text.
        s += length + 1;
    }
    return TDrawingRichString::SetParagraphs(std::move(paragraphs));
}

} // namespace sheet
