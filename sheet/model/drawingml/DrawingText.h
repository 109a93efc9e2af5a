// Value records of DrawingML text in shapes, text boxes and charts: coordinates in EMU, run
// attributes and properties, runs, paragraph properties and paragraphs, drawing hyperlinks and their
// conversion to cell hyperlinks, and the display names of drawing object kinds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Lists.h"
#include "sheet/model/drawingml/Effects.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/FontScheme.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/model/values/HyperLink.h"

namespace sheet {

// FromUnit takes the unit as a plain int, so a value outside this enumeration can reach it at run
// time and has to be rejected there, not by the compiler.
enum TDrawingUnit : int { duEmu = 0, duCentimeter, duMillimeter, duInch, duPoint, duPica, duPicaAlternative };

// A length held as a whole number of EMU, whatever unit it came from. Equality and ordering work
// on that integer, so two lengths entered in different units are equal as soon as their EMU values
// match.
struct TDrawingCoordinate {
    std::int64_t Emu = 0;

    static TDrawingCoordinate Create(std::int64_t emu) { return {emu}; }
    static TDrawingCoordinate FromUnit(int unit, double value); // core error 0 for an unknown unit
    static TDrawingCoordinate FromCentimeters(double v) { return FromUnit(duCentimeter, v); }
    static TDrawingCoordinate FromMillimeters(double v) { return FromUnit(duMillimeter, v); }
    static TDrawingCoordinate FromInches(double v) { return FromUnit(duInch, v); }
    static TDrawingCoordinate FromPoints(double v) { return FromUnit(duPoint, v); }
    static TDrawingCoordinate FromPicas(double v) { return FromUnit(duPica, v); }
    static TDrawingCoordinate FromPicasAlternative(double v) { return FromUnit(duPicaAlternative, v); }
    // Pixels are counted at 96 per inch and points at 72, hence the factor 4/3: 96 pixels give 72
    // points, which FromPoints then converts.
    static TDrawingCoordinate FromPixels(double v) { return FromPoints(v / 1.3333333333333333334); }
    void Clear() { Emu = 0; }
    // 12700 EMU make one point, and one point is 4/3 pixels: 914400 EMU / 12700 = 72 points, times
    // 4/3 = 96 pixels. The division is done in double, so fractions of a pixel are kept.
    double ToPixels() const { return Emu / 12700.0 * 1.3333333333333333334; }
    bool operator==(const TDrawingCoordinate &) const = default;
    bool operator<(const TDrawingCoordinate &o) const { return Emu < o.Emu; }
    int CompareTo(const TDrawingCoordinate &o) const;
    int GetHashCode() const;
};

// The ordinals index DrawingUnderlineStyleNames, so a new style must go to the same position in
// both; dulWavyDouble is 17 and matches the eighteenth and last name, "wavyDbl".
enum TDrawingUnderlineStyle : int {
    dulNone = 0, dulWords, dulSingle, dulDouble, dulHeavy, dulDotted, dulDottedHeavy, dulDash, dulDashHeavy,
    dulDashLong, dulDashLongHeavy, dulDotDash, dulDotDashHeavy, dulDotDotDash, dulDotDotDashHeavy, dulWavy,
    dulWavyHeavy, dulWavyDouble
};
// Ordinals index DrawingTextStrikeNames: dtsDouble is 2 and is written "dblStrike".
enum TDrawingTextStrike : int { dtsNoStrike = 0, dtsSingle, dtsDouble };
// Ordinals index DrawingTextCapitalizationNames in the same order.
enum TDrawingTextCapitalization : int { dtcNone = 0, dtcSmall, dtcAll };

// The DrawingML value of each ordinal of the run and paragraph enumerations.
inline constexpr std::u16string_view DrawingUnderlineStyleNames[] = {
    u"none", u"words", u"sng", u"dbl", u"heavy", u"dotted", u"dottedHeavy", u"dash", u"dashHeavy",
    u"dashLong", u"dashLongHeavy", u"dotDash", u"dotDashHeavy", u"dotDotDash", u"dotDotDashHeavy", u"wavy",
    u"wavyHeavy", u"wavyDbl"};
inline constexpr std::u16string_view DrawingTextStrikeNames[] = {u"noStrike", u"sngStrike", u"dblStrike"};
inline constexpr std::u16string_view DrawingTextCapitalizationNames[] = {u"none", u"small", u"all"};
// Indexed by TDrawingAlignment, declared further down: "just" stands at position 3, the value of
// daJustified. Reordering either one alone would map alignments to the wrong text.
inline constexpr std::u16string_view DrawingAlignmentNames[] = {u"l",    u"ctr",  u"r",       u"just",
                                                                u"justLow", u"dist", u"thaiDist"};
// Indexed by TDrawingFontAlign: "base" stands at position 3, the value of dfBaseline, and "b" at
// 4, the value of dfBottom.
inline constexpr std::u16string_view DrawingFontAlignNames[] = {u"auto", u"t", u"ctr", u"base", u"b"};

// The value of an ordinal (empty when out of range) and the ordinal of a value (-1 when unknown).
std::u16string_view DrawingValueName(std::span<const std::u16string_view> names, int ordinal);
// The enumerations start at 0, so -1 can't be mistaken for a member. Check for it before storing
// the result, because the nullable types below hold a plain int and accept any number.
int DrawingValueOrdinal(std::span<const std::u16string_view> names, std::u16string_view value);

// These arrays serve as template arguments of TNullable. Four of the five types below wrap the
// same int, and the distinct array is what makes each a type of its own, so an underline style
// can't be assigned where a strike is expected. They must stay namespace-scope objects, since a
// string literal can't be a template argument.
inline constexpr char16_t NullableTDrawingCoordinateName[] = u"NullableTDrawingCoordinate";
inline constexpr char16_t NullableTDrawingUnderlineStyleName[] = u"NullableTDrawingUnderlineStyle";
inline constexpr char16_t NullableTDrawingTextStrikeName[] = u"NullableTDrawingTextStrike";
inline constexpr char16_t NullableTDrawingTextCapitalizationName[] = u"NullableTDrawingTextCapitalization";
inline constexpr char16_t NullableTDrawingAlignmentName[] = u"NullableTDrawingAlignment";
using NullableTDrawingCoordinate = TNullable<TDrawingCoordinate, NullableTDrawingCoordinateName>;
using NullableTDrawingUnderlineStyle = TNullable<int, NullableTDrawingUnderlineStyleName>;
using NullableTDrawingTextStrike = TNullable<int, NullableTDrawingTextStrikeName>;
using NullableTDrawingTextCapitalization = TNullable<int, NullableTDrawingTextCapitalizationName>;
using NullableTDrawingAlignment = TNullable<int, NullableTDrawingAlignmentName>;

// The attributes of a run-properties element ("rPr", "defRPr", "endParaRPr").
struct TDrawingTextAttributes {
    // The nullable members can tell "not given" from an explicit value: an unset Bold differs from
    // Bold set to false. The plain bool and integer members further down have no such third state
    // and start at false or 0.
    NullableBoolean Kumimoji;
    std::u16string Language, AlternativeLanguage;
    NullableInt32 Size; // hundredths of a point
    NullableBoolean Bold, Italic;
    NullableTDrawingUnderlineStyle Underline;
    NullableTDrawingTextStrike Strike;
    NullableInt32 Kerning;
    NullableTDrawingTextCapitalization Capitalization;
    // Held in EMU, unlike Size: one point is 12700 here but 100 in Size.
    NullableTDrawingCoordinate Spacing;
    NullableBoolean NormalizeHeight;
    NullableRealNumber Baseline;
    NullableBoolean NoProof;
    bool Dirty = false, SpellingError = false, SmartTagClean = false;
    std::int32_t SmartTagId = 0;
    std::u16string Bookmark;

    static TDrawingTextAttributes DefaultTextAttributes() { return {}; }
    // Assigning a fresh value resets every member, so a field added later is covered without
    // touching this method.
    void Clear() { *this = TDrawingTextAttributes(); }
    int CompareTo(const TDrawingTextAttributes &o) const;
    // Equality is defined through CompareTo, so a member that CompareTo leaves out would not count
    // as a difference here either.
    bool operator==(const TDrawingTextAttributes &o) const { return CompareTo(o) == 0; }
};

// Raw XML of the underline line and fill elements; both empty means no override.
struct TDrawingUnderline {
    std::u16string LineXml, FillXml;
    bool IsEmpty() const { return LineXml.empty() && FillXml.empty(); }
    bool IsSet() const { return !IsEmpty(); }
    void Clear() { *this = TDrawingUnderline(); }
};

// A link counts as present only through its Target. The other members have no effect on IsEmpty or
// HasTarget, even when they are filled.
struct TDrawingHyperlink {
    std::u16string Target; // the address, relationship already resolved
    std::u16string TargetFrame;
    bool History = false, HighlightClick = false, EndSound = false;
    std::u16string Tooltip, Action;

    static TDrawingHyperlink Create(std::u16string target, std::u16string targetFrame, std::u16string tooltip,
                                    std::u16string action, bool highlightClick, bool history, bool endSound);
    void Clear() { *this = TDrawingHyperlink(); }
    bool IsEmpty() const { return Target.empty(); }
    bool HasTarget() const { return !Target.empty(); }
    int CompareTo(const TDrawingHyperlink &o) const;
    bool operator==(const TDrawingHyperlink &o) const { return CompareTo(o) == 0; }
    // Normalizes a link without a target: one that has only a Tooltip or an Action comes back with
    // every member reset, while a link with a target is returned whole.
    TDrawingHyperlink CopyOrClear() const { return IsEmpty() ? TDrawingHyperlink() : *this; }
    static TDrawingHyperlink FromHyperLink(const THyperLink &link);
    static THyperLink ToHyperLink(const TDrawingHyperlink &link);
};

std::u16string JoinAddress(std::u16string_view address, std::u16string_view location);
void SplitAddress(std::u16string_view text, std::u16string &address, std::u16string &location);
int LinkKindOf(const TDrawingHyperlink &link);

// The formatting of a run, also used for the end of a paragraph and for a paragraph's default run.
// Copying the record copies the Effects pointer and not the object behind it, so a change made
// through one copy shows in the others. Clone the effects first when only one copy should change.
struct TDrawingTextProperties {
    TFillStylePtr Fill;
    TLineStylePtr Line;
    TEffectPropertiesPtr Effects;
    NullableTDrawingColor Highlight;
    TDrawingUnderline UnderlineXml;
    NullableTThemeTextFont Latin, EastAsian, ComplexScript, Symbol;
    TDrawingHyperlink HyperlinkClick, HyperlinkMouseOver;
    bool RightToLeft = false;
    TDrawingTextAttributes Attributes;

    static TDrawingTextProperties DefaultTextProperties() { return {}; }
    void Clear() { *this = TDrawingTextProperties(); }
    // CompareTo below returns 0 for any pair, so it can't tell formatted text from unformatted;
    // this is the test for that.
    bool IsDefault() const;
    int CompareTo(const TDrawingTextProperties &) const { return 0; } // run properties never decide an order
};

struct TDrawingTextRun {
    std::u16string Text;
    TDrawingTextProperties Properties;

    // Takes both arguments by value and moves them on, so a caller that passes temporaries pays
    // for no extra string copy.
    static TDrawingTextRun Create(std::u16string text, TDrawingTextProperties properties) {
        return {std::move(text), std::move(properties)};
    }
    void Clear() { *this = TDrawingTextRun(); }
    int CompareTo(const TDrawingTextRun &o) const;
    // A break is a run whose whole text is one line feed. A run such as "a\n" is not a break, so
    // text has to be split around line feeds for this test to find them.
    bool IsLineBreak() const { return Text == u"\n"; }
};

// Ordinals index DrawingAlignmentNames; paragraphs store them as a nullable int, so an unset
// alignment differs from daLeft.
enum TDrawingAlignment : int { daLeft = 0, daCenter, daRight, daJustified, daJustLow, daDistributed, daThaiDist };
// Ordinals index DrawingFontAlignNames. The paragraph field is a plain int that starts at dfAuto,
// so "auto" also stands for a value that was not given.
enum TDrawingFontAlign : int { dfAuto = 0, dfTop, dfCenter, dfBaseline, dfBottom };

struct TDrawingParagraphProperties {
    std::int32_t MarginLeft = 0, MarginRight = 0, Level = 0;
    TDrawingCoordinate Indent;
    NullableTDrawingAlignment Alignment;
    TDrawingCoordinate DefaultTabSize;
    NullableBoolean RightToLeft;
    bool EastAsianLineBreak = false;
    int FontAlignment = dfAuto;
    bool LatinLineBreak = false, HangingPunctuation = false;
    TDrawingTextProperties DefaultRunProperties;
    // Tells a paragraph without default run properties from one whose default run properties are
    // present but hold nothing. DefaultRunProperties alone looks the same in both cases, so set
    // the flag whenever that member is filled.
    bool HasDefaultRunProperties = false;

    void Clear() { *this = TDrawingParagraphProperties(); }
    static TDrawingParagraphProperties DefaultParagraphProperties();
    static TDrawingParagraphProperties DefaultParagraphPropertiesAligned(int alignment);
    // Neither argument is changed; the combined properties come back as a new value.
    static TDrawingParagraphProperties WithDefaultRunProperties(const TDrawingParagraphProperties &p,
                                                                const TDrawingTextProperties &r);
    int CompareTo(const TDrawingParagraphProperties &o) const;
};

// A paragraph whose run list is fixed once built: no method adds, removes or edits a run, and
// Clear or an assignment replaces the whole object. To change the runs, take CopyRuns, edit the
// copy and construct a new paragraph. Properties, EndProperties and PreservedXml stay open to
// direct change.
class TDrawingTextParagraph {
public:
    TDrawingTextParagraph() = default;
    TDrawingTextParagraph(std::vector<TDrawingTextRun> runs, TDrawingParagraphProperties properties,
                          TDrawingTextProperties endProperties, std::u16string preservedXml = u"")
        : FRuns(std::move(runs)), Properties(std::move(properties)), EndProperties(std::move(endProperties)),
          PreservedXml(std::move(preservedXml)) {}
    static TDrawingTextParagraph CreateSingleRun(std::u16string text, TDrawingParagraphProperties properties,
                                                 TDrawingTextProperties endProperties);
    static std::vector<TDrawingTextRun> RunsFromList(const TFList<TDrawingTextRun> &list);

    void Clear() { *this = TDrawingTextParagraph(); }
    int RunCount() const { return static_cast<int>(FRuns.size()); }
    TDrawingTextRun GetRun(int index) const; // ERangeError for a bad index
    // Returns a separate vector, so edits to it don't reach this paragraph.
    std::vector<TDrawingTextRun> CopyRuns() const { return FRuns; }
    const std::u16string &PlainText() const;
    int CompareTo(const TDrawingTextParagraph &o) const;

private:
    std::vector<TDrawingTextRun> FRuns;

public:
    TDrawingParagraphProperties Properties;
    TDrawingTextProperties EndProperties;
    std::u16string PreservedXml; // the last child element the model does not represent

private:
    // Mutable so that a const method can fill it. It depends on FRuns alone staying unchanged;
    // Clear and assignment replace it together with the runs, so it can't outlive the text it was
    // built from. A method that edits FRuns in place would have to empty it.
    mutable std::u16string FPlainTextCache;
};

std::u16string ObjectTypeName(int objectType);

} // namespace sheet
