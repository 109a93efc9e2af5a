// Workbook and drawing colours: order and hash over random colours, the binary colour indexes both
// ways, resolution through a workbook's palette and theme, and the conversions between the two.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/ExcelColorOps.h"

using namespace sheet;

namespace {

// Entry n is 0xFF0000nn except where a test puts a colour of its own.
struct TBook : IFormatsWorkbook {
    // There are 57 slots so that palette numbers 1..56 index the array directly; slot 0 is never a
    // palette colour and stays zero.
    std::array<std::uint32_t, 57> Entries{};
    TThemePtr Theme;
    TBook() {
        for (int n = 1; n <= 56; ++n)
            Entries[n] = 0xFF000000u + static_cast<std::uint32_t>(n);
    }
    int PaletteSize() const override { return 56; }
    // at() throws std::out_of_range above 56, so a lookup that leaves the palette ends the test
    // instead of reading stray memory. Number 0 passes and returns 0.
    std::uint32_t PaletteColor(int n) const override { return Entries.at(n); }
    // Tests may edit Entries without touching Version, or raise Version without touching Entries,
    // so the two ways of noticing a palette change can be checked apart.
    int PaletteVersion() const override { return Version; }
    TThemePtr GetTheme() const override { return Theme; }
    // Theme number 4 alone gives a concrete colour. The others come back as a theme colour again,
    // which leaves a resolver with nothing to turn into RGB; the resolve test relies on this with
    // number 5.
    TDrawingColor ThemeSchemeColor(int theme) const override {
        return theme == 4 ? TDrawingColor::FromRgb(0xFF4472C4) : TDrawingColor::FromTheme(theme);
    }
    int Version = 0;
};

// The seed is fixed so that a failure can be repeated. Values are drawn from small sets on
// purpose: the equality branches of the order check are reached only when the list holds equal
// colours.
std::vector<TExcelColor> RandomExcelColors(int count) {
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> type(0, 3), small(0, 3), theme(0, 11), index(1, 56);
    const double tints[] = {0, 0.5, -0.25, 0.1 + 1e-10, 0.1, 1};
    std::vector<TExcelColor> out;
    for (int i = 0; i < count; ++i) {
        // Even i picks from tints 0..3 and odd i from tints 2..5, so the subscript stays within
        // the six entries. Both 0.1 and 0.1 + 1e-10 can occur, which puts nearly equal tints into
        // the list.
        const double tint = tints[small(random) + (i % 2) * 2];
        switch (type(random)) {
        case ctAutomatic:
            out.push_back(TExcelColor::FromAutomatic(small(random)));
            break;
        case ctRGB:
            out.push_back(ExcelColorFromRgbBytes(small(random) * 80, 0, small(random), tint));
            break;
        case ctTheme:
            out.push_back(ExcelColorFromTheme(theme(random) % 4, tint));
            break;
        default:
            // The remainder plus one narrows the index to 1..5, so repeats are frequent and the
            // number stays a valid palette index.
            out.push_back(ExcelColorFromIndex(index(random) % 5 + 1, tint));
        }
    }
    return out;
}

// Same idea as the generator above: one of six kinds, each with about three possible values, so
// that 90 draws hold many equal pairs as well as unequal ones.
std::vector<TDrawingColor> RandomDrawingColors(int count) {
    std::mt19937 random(77);
    std::uniform_int_distribution<int> type(0, 5), small(1, 3);
    std::vector<TDrawingColor> out;
    for (int i = 0; i < count; ++i) {
        TDrawingColor c;
        switch (type(random)) {
        case dcHSL:
            c = TDrawingColor::FromHsl(THSLColor::Create(small(random) * 90, 0.5, 0.5));
            break;
        case dcPreset:
            c = TDrawingColor::FromPreset(small(random));
            break;
        case dcRGB:
            c = TDrawingColor::FromRgb(0xFF000000u + small(random));
            break;
        case dcScRGB:
            c = TDrawingColor::FromScRgb(TScRGBColor::Create(small(random) / 4.0, 0, 0));
            break;
        case dcSystem:
            c = TDrawingColor::FromSystem(small(random));
            break;
        default:
            // Gives theme numbers -1, 0 and 1, so a negative number takes part in the ordering
            // too.
            c = TDrawingColor::FromTheme(small(random) - 2);
        }
        // About a third of the colours get an alpha transform of 0.25, 0.5 or 0.75, so colours
        // alike in all but their transforms meet in the comparison.
        if (small(random) == 1)
            c = TDrawingColor::WithTransforms(c, {TColorTransform::Create(ctAlpha, small(random) / 4.0)});
        out.push_back(c);
    }
    return out;
}

// Irreflexive, antisymmetric, transitive, with equivalence transitive; equal items hash alike.
template <class T, class Compare, class Hash>
void ExpectStrictWeakOrder(const std::vector<T> &items, Compare compare, Hash hash) {
    // The loops visit all triples, so the cost is cubic: 90 items make 729,000 passes through the
    // innermost body. Keep that in mind when raising the counts.
    for (const T &a : items) {
        EXPECT_EQ(compare(a, a), 0);
        for (const T &b : items) {
            const int ab = compare(a, b);
            // This asks for exact negation, not just opposite signs: a compare that returned 2 one
            // way and -1 the other would fail.
            ASSERT_EQ(ab, -compare(b, a));
            if (ab == 0) {
                // A hash that differs for items comparing equal would make hashed lookups miss
                // them. The reverse is not asked for, as unequal items may share a hash.
                ASSERT_EQ(hash(a), hash(b));
            }
            for (const T &c : items) {
                const int bc = compare(b, c);
                if (ab < 0 && bc < 0) {
                    ASSERT_LT(compare(a, c), 0);
                }
                if (ab == 0 && bc == 0) {
                    ASSERT_EQ(compare(a, c), 0);
                }
            }
        }
    }
    std::vector<T> sorted = items;
    // std::sort has undefined behaviour when its predicate is not a strict weak order. The ASSERT
    // checks above return from this function on failure, so the sort runs only after they have
    // passed for these items.
    std::sort(sorted.begin(), sorted.end(), [&](const T &a, const T &b) { return compare(a, b) < 0; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(compare(sorted[i - 1], sorted[i]), 0);
}

} // namespace

TEST(ExcelColorOrder, CompareAndHashAgreeOverRandomColours) {
    const std::vector<TExcelColor> colors = RandomExcelColors(90);
    ExpectStrictWeakOrder(colors, ExcelColorCompare, ExcelColorHash);
    for (const TExcelColor &a : colors)
        for (const TExcelColor &b : colors) {
            // Ties operator== to the three-way compare, so that code using either one sees the
            // same colours as equal.
            EXPECT_EQ(a == b, ExcelColorCompare(a, b) == 0);
            // The loose pair has its own contract: whatever the loose equality accepts must share
            // the loose hash, even where the strict hash differs.
            if (ExcelColorSameOrBothAutomatic(a, b)) {
                EXPECT_EQ(ExcelColorLooseHash(a), ExcelColorLooseHash(b));
            }
        }
    // Tints equal to 8 decimals are one colour; the type decides before the tint.
    EXPECT_EQ(ExcelColorFromTheme(3, 0.1), ExcelColorFromTheme(3, 0.1 + 1e-10));
    EXPECT_LT(ExcelColorCompare(TExcelColor::FromAutomatic(9), ExcelColorFromRgb(0, -1)), 0);
    // Kinds 1 and 0 are one colour to the loose equality but two to the strict one on the next
    // line.
    EXPECT_TRUE(ExcelColorSameOrBothAutomatic(TExcelColor::FromAutomatic(1), TExcelColor::Automatic()));
    EXPECT_FALSE(ExcelColorSameAs(TExcelColor::FromAutomatic(1), TExcelColor::Automatic()));
    // As automatic colours are loosely equal whatever their kind, their loose hash cannot depend
    // on the kind; the constant fixes its value.
    EXPECT_EQ(ExcelColorLooseHash(TExcelColor::FromAutomatic(3)), 6473);
}

TEST(DrawingColorOrder, CompareAndHashAgreeOverRandomColours) {
    ExpectStrictWeakOrder(RandomDrawingColors(90), TDrawingColor::CompareTo,
                          [](const TDrawingColor &c) { return c.GetHashCode(); });
    // An empty transform list sorts before any list; a field of another type takes no part.
    TDrawingColor plain = TDrawingColor::FromRgb(0xFFFF0000);
    TDrawingColor faded = TDrawingColor::WithTransforms(plain, {TColorTransform::Create(ctAlpha, 0.5)});
    EXPECT_LT(TDrawingColor::CompareTo(plain, faded), 0);
    TDrawingColor marked = plain;
    // The record holds a field for each kind, but only those of its own kind count. Writing Theme
    // into an RGB colour must leave it equal to the untouched one.
    marked.Theme = 7;
    EXPECT_EQ(marked, plain);
}

TEST(ExcelColorBiff, IndexesAndAutomaticKindsBothWays) {
    struct TCase {
        int Index, Kind; // Kind -1: an indexed colour of palette index Index - 7
    };
    const TCase table[] = {
        {64, 1},    {65, 2},  {77, 3},  {78, 4},  {79, 5},  {81, 6},  {127, 7}, {32767, 8}, {66, 9},  {67, 10},
        {68, 11},   {69, 12}, {70, 13}, {71, 14}, {72, 15}, {73, 16}, {74, 17}, {75, 18},    {76, 19}, {80, 20},
        {82, 0},    {200, 0}, {0, -1},  {7, -1},  {8, -1},  {63, -1},
    };
    const TBook book;
    for (const TCase &c : table) {
        const TExcelColor color = ExcelColorFromBiffIndex(static_cast<std::uint16_t>(c.Index));
        if (c.Kind < 0) {
            ASSERT_EQ(color.ColorType, ctIndexed) << c.Index;
            // Binary index 0 gives -7, which the unsigned Value holds wrapped around, hence the
            // cast back to signed. Index 63 gives 56, the last palette entry.
            EXPECT_EQ(static_cast<std::int32_t>(color.Value), c.Index - 7);
            EXPECT_EQ(ExcelColorToBiffIndex(color, &book, ackFont), c.Index);
            continue;
        }
        // Kind 0 is checked in this direction only: both 82 and 200 read as kind 0, so there is no
        // single index to go back to.
        EXPECT_EQ(ExcelColorAutomaticKind(color), c.Kind) << c.Index;
        if (c.Kind > 0) {
            EXPECT_EQ(BiffIndexOfAutomaticKind(c.Kind), c.Index);
            // The default kind passed here is one that would give 65. A colour with a kind of its
            // own must ignore it.
            EXPECT_EQ(ExcelColorToBiffIndex(color, &book, ackDefaultBackground), c.Index);
        }
    }
    // The top bit is ignored; kind 0 takes the default kind's index, or 32767 without one.
    EXPECT_EQ(ExcelColorFromBiffIndex(0x8040), ExcelColorFromBiffIndex(64));
    EXPECT_EQ(ExcelColorToBiffIndex(TExcelColor::Automatic(), &book, ackNone), 32767);
    EXPECT_EQ(ExcelColorToBiffIndex(TExcelColor::Automatic(), &book, ackDefaultBackground), 65);
    // Palette indexes outside 1..56 read as the automatic colour of binary index + 7.
    EXPECT_EQ(ExcelColorAutomaticKind(ExcelColorFromIndex(60)), 10);
    // 57 + 7 is 64, the binary index of kind 1; in the same way 60 + 7 above is 67, kind 10.
    EXPECT_EQ(ExcelColorAutomaticKind(ExcelColorFromIndex(57)), 1);
    EXPECT_EQ(ExcelColorIndex(ExcelColorFromBiffIndex(8)), 1);
    // RGB and theme colours take the nearest palette entry.
    EXPECT_EQ(ExcelColorToBiffIndex(ExcelColorFromRgb(0x000005), &book, ackFont), 12);
    // Blue 5 matches entry 5 exactly. The binary index counts from 7, giving 12, while the palette
    // index counts from 0, giving 4.
    EXPECT_EQ(ExcelColorToPaletteIndex(ExcelColorFromRgb(0x000005), &book), 4);
    // 255 is the answer for an automatic colour, which has no palette entry.
    EXPECT_EQ(ExcelColorToPaletteIndex(TExcelColor::Automatic(), &book), 255);
    EXPECT_EQ(ExcelColorToPaletteIndex(ExcelColorFromIndex(9), &book), 8);
}

TEST(ExcelColorBiff, CachedIndexFollowsThePalette) {
    TBook book;
    TBiffIndexCache cache;
    const TExcelColor color = ExcelColorFromRgb(0x000030);
    // Entry 48 is 0xFF000030, an exact match, so the first call fills the cache with 55.
    EXPECT_EQ(ExcelColorToBiffIndexCached(color, &book, ackFont, cache), 48 + 7);
    // The cached entry stops matching and entry 20 becomes the exact match, while Version stays 0.
    // The cache must therefore look at the entry itself and not trust the version alone.
    book.Entries[48] = 0xFFFFFFFF;
    book.Entries[20] = 0xFF000030;
    EXPECT_EQ(ExcelColorToBiffIndexCached(color, &book, ackFont, cache), 20 + 7); // the entry changed
    // 40 is not what a search would find, since entry 20 still matches and gives 27. Getting 40
    // back shows that the answer came from the cache.
    PrimeBiffIndexCache(cache, color, &book, 40);
    EXPECT_EQ(ExcelColorToBiffIndexCached(color, &book, ackFont, cache), 40);
    // Raising the version alone must discard the primed answer, so the search runs again and finds
    // entry 20.
    book.Version = 1;
    EXPECT_EQ(ExcelColorToBiffIndexCached(color, &book, ackFont, cache), 20 + 7);
}

TEST(ExcelColorBytes, FullColourStructures) {
    struct TCase {
        std::vector<std::uint8_t> Bytes;
        TExcelColor Expected;
    };
    // Byte 0 is the type, bytes 2 and 3 a signed little-endian tint, and the value starts at byte
    // 4. 0xFF 0x3F reads as 16383, about half of 32767. 0x00 0x80 reads as -32768, which must give
    // -1 although dividing by 32767 would fall slightly below it. An indexed value of 10 is
    // palette entry 10 - 7 = 3. An unknown type or too few bytes give the automatic colour.
    const TCase cases[] = {
        {{2, 0, 0, 0, 0x12, 0x34, 0x56, 0}, ExcelColorFromRgbBytes(0x12, 0x34, 0x56)},
        {{3, 0, 0xFF, 0x3F, 5, 0, 0, 0}, ExcelColorFromTheme(5, 16383 / 32767.0)},
        {{1, 0, 0, 0, 10, 0, 0, 0}, ExcelColorFromIndex(3)},
        {{0, 0, 0, 0, 64, 0, 0, 0}, TExcelColor::FromAutomatic(1)},
        {{4, 0, 0, 0, 1, 0, 0, 0}, TExcelColor::Automatic()},
        {{3, 0, 0, 0x80, 5, 0, 0, 0}, ExcelColorFromTheme(5, -1)},
        {{2, 0}, TExcelColor::Automatic()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ExcelColorFromFullColorBytes(c.Bytes), c.Expected) << int(c.Bytes[0]);
}

// The other full-colour layouts: a type given by the caller, a tint stored as a double (clamped at -1).
TEST(ExcelColorBytes, GivenTypeAndDoubleTint) {
    // Appends the eight raw bytes of the double in the machine's own byte order, so with a
    // one-byte head the tint starts at offset 1.
    auto withDouble = [](std::vector<std::uint8_t> head, double tint) {
        std::uint8_t raw[8];
        std::memcpy(raw, &tint, 8);
        head.insert(head.end(), raw, raw + 8);
        return head;
    };
    EXPECT_EQ(ExcelColorFromColorBytes(withDouble({7}, -0.25), 0, 3, 1, true, 0), ExcelColorFromTheme(7, -0.25));
    EXPECT_EQ(ExcelColorFromColorBytes(withDouble({10}, -4), 0, 1, 1, true, 0), ExcelColorFromIndex(3, -1));
    // The third argument is the type. With type 0 the value 10 still reads as palette entry 3 and
    // keeps its tint, while the unknown type 5 below gives the automatic colour.
    EXPECT_EQ(ExcelColorFromColorBytes(withDouble({10}, 0.5), 0, 0, 1, true, 0), ExcelColorFromIndex(3, 0.5));
    EXPECT_EQ(ExcelColorFromColorBytes(withDouble({10}, 0.5), 0, 5, 1, true, 0), TExcelColor::Automatic());
    // Two bytes after the value cannot hold an eight-byte tint, so the whole colour falls back to
    // automatic instead of being read without a tint.
    const std::vector<std::uint8_t> short3{10, 0, 0};
    EXPECT_EQ(ExcelColorFromColorBytes(short3, 0, 1, 1, true, 0), TExcelColor::Automatic());
}

// Theme numbers normalised to 0..12: negatives give 0, 256 and above lose 256, above 12 gives 0.
TEST(ExcelColorTheme, IndexNormalizedAtItsLimits) {
    // Value is written directly so that the raw number reaches the function under test; -1 is
    // stored as 0xFFFFFFFF.
    auto themeValue = [](int value) {
        TExcelColor c = ExcelColorFromTheme(1);
        c.Value = static_cast<std::uint32_t>(value);
        return c;
    };
    // 268 - 256 is 12 and stays, while 269 - 256 is 13 and becomes 0. 255 is too small to lose 256
    // and too large to be a theme number, so it gives 0 as well.
    const int cases[][2] = {{-1, 0}, {0, 0}, {1, 1}, {12, 12}, {13, 0}, {255, 0},
                            {256, 0}, {257, 1}, {268, 12}, {269, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ExcelColorThemeIndexNormalized(themeValue(c[0])), c[1]) << c[0];
}

TEST(ExcelColorResolve, ThroughPaletteThemeAndDefaults) {
    TBook book;
    EXPECT_EQ(ExcelColorToRgb(ExcelColorFromIndex(5), &book), TUIColor::FromArgb(0xFF000005));
    // Indexed and theme colours need a workbook; without one the result is the empty colour, not
    // an exception.
    EXPECT_TRUE(ExcelColorToRgb(ExcelColorFromIndex(5), nullptr).IsEmpty());
    EXPECT_TRUE(ExcelColorToRgb(ExcelColorFromTheme(4), nullptr).IsEmpty());
    // Without a theme the built-in one resolves; with one, its definitions do.
    EXPECT_EQ(ExcelColorToRgb(ExcelColorFromTheme(4), &book), TUIColor::FromRgb(0x4F, 0x81, 0xBD));
    EXPECT_EQ(ExcelColorToRgb(ExcelColorFromTheme(257), &book), TUIColor::FromRgb(0, 0, 0)); // dark 1
    // From here on the book has a theme, so number 4 goes through ThemeSchemeColor and gives
    // 4472C4 in place of the built-in 4F81BD.
    book.Theme = CreateTheme();
    EXPECT_EQ(ExcelColorToRgb(ExcelColorFromTheme(4), &book), TUIColor::FromRgb(0x44, 0x72, 0xC4));
    // ThemeSchemeColor answers number 5 with another theme colour, which cannot be resolved, so an
    // exception is due. FAIL catches the case where none is thrown.
    try {
        ExcelColorToRgb(ExcelColorFromTheme(5), &book);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 0);
    }
    // A default colour stands in for automatic colours only, tinted.
    EXPECT_EQ(ExcelColorToRgb(TExcelColor::FromAutomatic(2), nullptr, TUIColor::FromRgb(0, 0, 0)),
              TUIColor::FromRgb(0, 0, 0));
    // An RGB colour ignores the default of 9, 9, 9. Tinting black by 0.5 goes halfway to white:
    // 127.5, rounded to 128.
    EXPECT_EQ(ExcelColorToRgb(ExcelColorFromRgb(0x000000, 0.5), nullptr, TUIColor::FromRgb(9, 9, 9)),
              TUIColor::FromRgb(128, 128, 128));
    EXPECT_EQ(ExcelColorToHexText(&book, ExcelColorFromRgb(0xAB0CFF)), u"#AB0CFF");
    // Localizing turns an indexed colour into RGB only when the palettes differ there.
    TBook other;
    EXPECT_EQ(ExcelColorLocalizeIndexed(ExcelColorFromIndex(7), &book, &other), ExcelColorFromIndex(7));
    // The colour must keep the look it has in the first book, so the result is that book's entry
    // 7, blue 7, and not the green of the second.
    other.Entries[7] = 0xFF00FF00;
    EXPECT_EQ(ExcelColorLocalizeIndexed(ExcelColorFromIndex(7), &book, &other), ExcelColorFromRgb(0x000007));
}

// Every automatic kind becomes the system colour that stands in for it, black where none does;
// kinds outside 1..20 are black too.
TEST(DrawingColorConvert, AutomaticKindsBecomeTheirSystemColours) {
    constexpr int infoText = 22, windowFrame = 29, windowText = 30, window = 28, black = 0;
    // The position is the kind and the value the system colour, with 0 marking black. Kind 6, for
    // instance, gives 22. The array must keep 22 entries because the loop below runs from 0 to 21.
    const int want[22] = {black,       windowText, window, windowText,  window, black, infoText, windowFrame,
                          windowText,  windowFrame, 7,     10,          8,      9,     15,       windowText,
                          27,          windowFrame, window, windowFrame, 21,    black};
    for (int kind = 0; kind <= 21; ++kind) {
        SCOPED_TRACE(kind);
        // No workbook is passed, so this conversion must manage without a palette or theme for
        // automatic colours.
        const TDrawingColor got = ExcelColorToDrawingColor(TExcelColor::FromAutomatic(kind), nullptr);
        EXPECT_EQ(got, want[kind] ? TDrawingColor::FromSystem(want[kind]) : TDrawingColor::FromRgb(0xFF000000));
    }
}

TEST(DrawingColorConvert, BetweenTheTwoRecords) {
    TBook book;
    book.Theme = CreateTheme();
    EXPECT_EQ(ExcelColorToDrawingColor(ExcelColorFromRgb(0x102030), &book), TDrawingColor::FromRgb(0xFF102030));
    // This direction resolves the theme number to RGB, whereas the way back, further down, keeps
    // theme 4 as a theme colour.
    EXPECT_EQ(ExcelColorToDrawingColor(ExcelColorFromTheme(4), &book), TDrawingColor::FromRgb(0xFF4472C4));
    EXPECT_EQ(ExcelColorToDrawingColor(TExcelColor::FromAutomatic(1), &book), TDrawingColor::FromSystem(30));
    EXPECT_EQ(ExcelColorToDrawingColor(TExcelColor::FromAutomatic(5), &book), TDrawingColor::FromRgb(0xFF000000));
    EXPECT_EQ(ExcelColorToDrawingColor(ExcelColorFromIndex(3, 0.5), &book),
              TDrawingColor::FromUIColor(ExcelColorToRgb(ExcelColorFromIndex(3, 0.5), &book)));
    EXPECT_EQ(DrawingColorToExcelColor(TDrawingColor::FromTheme(4), &book), ExcelColorFromTheme(4));
    // Kinds 2, 4 and 18 all become system colour 28, so the way back has to settle on one of them,
    // and that is kind 2.
    EXPECT_EQ(DrawingColorToExcelColor(TDrawingColor::FromSystem(28), &book), TExcelColor::FromAutomatic(2));
    EXPECT_EQ(DrawingColorToExcelColor(TDrawingColor::FromPreset(114), &book), ExcelColorFromRgb(0xFF0000));
    // System colours and their binary indexes.
    for (int index : {64, 65, 66, 67, 68, 69, 70, 71, 73, 80}) {
        const TDrawingColor c = TDrawingColor::FromBiffSystemIndex(index);
        // Stops here if the kind is wrong, as System means nothing for a colour of another kind.
        ASSERT_EQ(c.Kind, dcSystem) << index;
        EXPECT_EQ(TDrawingColor::SystemToBiffIndex(c.System), index);
    }
    EXPECT_EQ(TDrawingColor::FromBiffSystemIndex(77).System, 30);
    EXPECT_EQ(TDrawingColor::FromBiffSystemIndex(81), TDrawingColor::EmptyColor());
    // -1 reports a system colour that has no binary index.
    EXPECT_EQ(TDrawingColor::SystemToBiffIndex(1), -1);
}

TEST(DrawingColorRecord, TablesAndTypedReads) {
    struct TLegacy {
        int Index;
        std::uint32_t Argb;
    };
    // The first element names its type so that the compiler can deduce the list; the rest are
    // built from it.
    for (const TLegacy &c : {TLegacy{0, 0xFF000000}, {1, 0xFFFFFFFF}, {2, 0xFFFF0000}, {3, 0xFF00FF00},
                             {4, 0xFF0000FF}, {5, 0xFFFFFF00}, {6, 0xFFFF00FF}, {7, 0xFF00FFFF}})
        EXPECT_EQ(ResolveDrawingColor(LegacyColorToDrawingColor(c.Index), nullptr), TUIColor::FromArgb(c.Argb));
    EXPECT_EQ(LegacyColorToDrawingColor(8), TDrawingColor::EmptyColor());
    EXPECT_EQ(PresetColorToRgb(1), TUIColor::FromArgb(0xFFF0F8FF));
    EXPECT_EQ(PresetColorToRgb(140), TUIColor::FromArgb(0xFF9ACD32));
    // Looking up preset 0 gives the empty colour, while building a colour from it throws, as the
    // checks below show. Valid presets run from 1 to 140.
    EXPECT_TRUE(PresetColorToRgb(0).IsEmpty());
    EXPECT_EQ(SystemColorCssName(1), u"threeDDarkShadow");
    EXPECT_EQ(SystemColorCssName(30), u"windowText");
    EXPECT_EQ(SystemColorCssName(12), u"");
    EXPECT_THROW(TDrawingColor::FromPreset(0), EZoduVerCoreException);
    EXPECT_THROW(TDrawingColor::FromPreset(141), EZoduVerCoreException);
    try {
        // A typed read checks the kind first: asking an RGB colour for its preset throws, and the
        // message names the field that was asked for.
        DrawingColorPreset(TDrawingColor::FromRgb(0xFF000000));
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 164);
        EXPECT_NE(e.Message().find(u"TDrawingColor.Preset"), std::u16string::npos);
    }
    // -1 is a legitimate theme number here, so callers cannot take it as a sign of failure.
    EXPECT_EQ(DrawingColorTheme(TDrawingColor::FromTheme(-1)), -1);
    // Replacing an empty list by an empty one keeps the colour as it is.
    const TDrawingColor c = TDrawingColor::FromSystem(3);
    EXPECT_EQ(TDrawingColor::WithTransforms(c, {}), c);
}
