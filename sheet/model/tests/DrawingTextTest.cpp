// Drawing text records: EMU conversions, hyperlinks to and from cell links, runs and paragraphs.
#include <gtest/gtest.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/drawingml/DrawingText.h"

using namespace sheet;

// The expected values rest on 914400 EMU to the inch: 2.54 cm is one inch, a point is 12700 EMU,
// so half a point gives 6350, and a pica is 12 points, 12 * 12700 = 152400.
TEST(DrawingText, Coordinates) {
    EXPECT_EQ(TDrawingCoordinate::FromCentimeters(2.54).Emu, 914400);
    EXPECT_EQ(TDrawingCoordinate::FromMillimeters(1).Emu, 36000);
    EXPECT_EQ(TDrawingCoordinate::FromPoints(0.5).Emu, 6350);
    // 12.5 lies exactly between two whole numbers; rounding halves away from zero would give 13,
    // so this value tells the two modes apart.
    EXPECT_EQ(TDrawingCoordinate::FromUnit(duEmu, 12.5).Emu, 12); // halves to even
    EXPECT_EQ(TDrawingCoordinate::FromPicas(1).Emu, 152400);
    EXPECT_EQ(TDrawingCoordinate::FromPicasAlternative(1).Emu, 152400);
    EXPECT_EQ(TDrawingCoordinate::FromInches(1).Emu, 914400);
    EXPECT_EQ(TDrawingCoordinate::FromUnit(duPicaAlternative, 2).Emu, 304800);
    // A unit number outside the known ones must raise the core exception with code 0 and the
    // general message, not fall back to some unit. FAIL() returns from the test at once, so a
    // missing exception also skips the checks further down.
    for (const int unit : {7, -1}) {
        try {
            TDrawingCoordinate::FromUnit(unit, 1);
            FAIL() << unit;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 0);
            EXPECT_EQ(e.Message(), u"ZoduVer: Internal Error.");
        }
    }
    // Pixels are counted at 96 to the inch, which makes one pixel 914400 / 96 = 9525 EMU.
    EXPECT_EQ(TDrawingCoordinate::FromPixels(96).Emu, 914400);
    EXPECT_DOUBLE_EQ(TDrawingCoordinate::Create(914400).ToPixels(), 96);
    // An absent coordinate sorts after a present one, and asking it for its value raises instead
    // of giving zero.
    EXPECT_EQ(NullableTDrawingCoordinate::Compare(NullableTDrawingCoordinate(), TDrawingCoordinate::Create(1)), 1);
    EXPECT_THROW(NullableTDrawingCoordinate().Value(), Exception);
    EXPECT_EQ(TDrawingCoordinate::Create(-1).CompareTo(TDrawingCoordinate::Create(0)), -1);
    EXPECT_EQ(TDrawingCoordinate::Create(5).CompareTo(TDrawingCoordinate::Create(5)), 0);
}

TEST(DrawingText, HyperlinksAndCellLinks) {
    // The '#' is written only when there is a location. An empty address still gets it, which
    // marks the target as a place inside the workbook.
    EXPECT_EQ(JoinAddress(u"http://x/a", u"part"), u"http://x/a#part");
    EXPECT_EQ(JoinAddress(u"", u"Sheet1!A1"), u"#Sheet1!A1");
    EXPECT_EQ(JoinAddress(u"a.xlsx", u""), u"a.xlsx");
    std::u16string address, location;
    // The split is at the first '#', so any later one stays in the location.
    SplitAddress(u"a#b#c", address, location);
    EXPECT_EQ(address, u"a");
    EXPECT_EQ(location, u"b#c");
    // The target text alone separates the cases here: a leading '#' or an empty target gives 3, a
    // file target with a double backslash gives 2, one with a drive letter gives 1 and a web
    // address gives 0.
    EXPECT_EQ(LinkKindOf(TDrawingHyperlink::Create(u"#Sheet2!B3", u"", u"", u"", false, false, false)), 3);
    EXPECT_EQ(LinkKindOf(TDrawingHyperlink()), 3);
    EXPECT_EQ(LinkKindOf(TDrawingHyperlink::Create(u"file:///\\\\srv\\x", u"", u"", u"", false, false, false)), 2);
    EXPECT_EQ(LinkKindOf(TDrawingHyperlink::Create(u"file:///c:/x", u"", u"", u"", false, false, false)), 1);
    EXPECT_EQ(LinkKindOf(TDrawingHyperlink::Create(u"http://x", u"", u"", u"", false, false, false)), 0);
    // The cell link keeps address and mark in two fields, the drawing link in one Target joined by
    // '#'. The way back has to split them again for Text and TextMark to match. The description
    // has no counterpart there and comes back empty.
    THyperLink cell{hlURL, u"described", u"_blank", u"top", u"http://example.com/page", u"tip"};
    TDrawingHyperlink drawing = TDrawingHyperlink::FromHyperLink(cell);
    EXPECT_EQ(drawing.Target, u"http://example.com/page#top");
    EXPECT_TRUE(drawing.History);
    THyperLink back = TDrawingHyperlink::ToHyperLink(drawing);
    EXPECT_EQ(back.Text, cell.Text);
    EXPECT_EQ(back.TextMark, cell.TextMark);
    EXPECT_EQ(back.TargetFrame, cell.TargetFrame);
    EXPECT_EQ(back.Hint, cell.Hint);
    EXPECT_EQ(back.Description, u"");
    // An empty link stays empty in both directions, so converting cannot turn a cell without a
    // link into one with a link.
    EXPECT_TRUE(TDrawingHyperlink::FromHyperLink(THyperLink()).IsEmpty());
    EXPECT_EQ(TDrawingHyperlink::ToHyperLink(TDrawingHyperlink()), THyperLink());
    // A link that has content passes through CopyOrClear unchanged.
    EXPECT_TRUE(drawing.CopyOrClear() == drawing);
    // Only a plain address link with nothing in it is cleared; any other kind keeps its history flag.
    EXPECT_TRUE(TDrawingHyperlink::FromHyperLink(THyperLink{hlLocalFile, u"", u"", u"", u"", u""}).History);
    // Texts decide before the flags, and a flag set sorts after a flag clear.
    TDrawingHyperlink plain = TDrawingHyperlink::Create(u"b", u"", u"", u"", false, false, false);
    EXPECT_EQ(plain.CompareTo(TDrawingHyperlink::Create(u"b", u"", u"", u"", true, false, false)), -1);
    EXPECT_EQ(plain.CompareTo(TDrawingHyperlink::Create(u"b", u"", u"", u"", false, false, true)), -1);
    // The flag alone would give -1 here, because only the other link has one set; the result is 1
    // since "b" against "a" is settled first.
    EXPECT_EQ(plain.CompareTo(TDrawingHyperlink::Create(u"a", u"", u"", u"", false, true, false)), 1);
}

TEST(DrawingText, RunsAndParagraphs) {
    // One attribute that is set is enough to make the properties differ from the default.
    TDrawingTextProperties bold;
    bold.Attributes.Bold = true;
    EXPECT_FALSE(bold.IsDefault());
    EXPECT_TRUE(TDrawingTextProperties::DefaultTextProperties().IsDefault());
    // Both paragraphs have the same texts, with bold moved from one run to the other, so an order
    // that looked at run properties would not return 0.
    TDrawingTextParagraph a({TDrawingTextRun::Create(u"Hello ", {}), TDrawingTextRun::Create(u"world", bold)},
                            TDrawingParagraphProperties::DefaultParagraphProperties(), {});
    TDrawingTextParagraph b({TDrawingTextRun::Create(u"Hello ", bold), TDrawingTextRun::Create(u"world", {})},
                            TDrawingParagraphProperties::DefaultParagraphProperties(), bold);
    EXPECT_EQ(a.CompareTo(b), 0); // run and end properties never decide
    EXPECT_EQ(a.PlainText(), u"Hello world");
    // The paragraph has two runs, so 2 is the first index past the end; both ends are checked.
    EXPECT_THROW(a.GetRun(2), ERangeError);
    EXPECT_THROW(a.GetRun(-1), ERangeError);
    EXPECT_EQ(a.GetRun(1).Text, u"world");
    // The paragraph with kept XML has no runs at all and still sorts after one with text, so the
    // presence of XML decides before the runs are compared.
    TDrawingTextParagraph preserved({}, {}, {}, u"<a:fld/>");
    EXPECT_EQ(preserved.CompareTo(a), 1);
    EXPECT_EQ(a.CompareTo(preserved), -1);
    // Two paragraphs that both keep XML are ordered by that XML alone, whatever their runs.
    TDrawingTextParagraph preservedWithRuns(a.CopyRuns(), {}, {}, u"<a:fld/>");
    EXPECT_EQ(preserved.CompareTo(preservedWithRuns), 0);
    // A line break is a run whose whole text is one line feed; a carriage return in front makes it
    // ordinary text.
    EXPECT_TRUE(TDrawingTextRun::Create(u"\n", {}).IsLineBreak());
    EXPECT_FALSE(TDrawingTextRun::Create(u"\r\n", {}).IsLineBreak());
    EXPECT_EQ(TDrawingTextRun().CompareTo(TDrawingTextRun::Create(u"x", {})), -1);
    TDrawingParagraphProperties p = TDrawingParagraphProperties::DefaultParagraphProperties();
    // The negative indent pulls the first line back from the margin: 347663 - 342900 leaves it
    // 4763 EMU from the edge. MarginLeft is compared as a plain number, while the indent is a
    // coordinate read through Emu.
    EXPECT_EQ(p.MarginLeft, 347663);
    EXPECT_EQ(p.Indent.Emu, -342900);
    EXPECT_EQ(p.FontAlignment, dfBaseline);
    TDrawingParagraphProperties centered = TDrawingParagraphProperties::DefaultParagraphPropertiesAligned(daCenter);
    EXPECT_EQ(centered.CompareTo(p), -1); // a set alignment sorts before none
    EXPECT_TRUE(TDrawingParagraphProperties::WithDefaultRunProperties(p, bold).HasDefaultRunProperties);
    TDrawingTextParagraph single = TDrawingTextParagraph::CreateSingleRun(u"x", p, {});
    EXPECT_EQ(single.RunCount(), 1);
    TFList<TDrawingTextRun> list;
    list.Add(TDrawingTextRun::Create(u"y", {}));
    EXPECT_EQ(TDrawingTextParagraph::RunsFromList(list).size(), 1u);
    // A number without a name gives an empty text, but -1 has a name of its own, so a caller
    // cannot treat every negative number as unnamed.
    EXPECT_EQ(ObjectTypeName(10), u"");
    EXPECT_EQ(ObjectTypeName(25), u"Comment");
    EXPECT_EQ(ObjectTypeName(-1), u"Undefined");
    TDrawingTextAttributes attrs;
    attrs.Language = u"ja-JP";
    EXPECT_FALSE(attrs == TDrawingTextAttributes::DefaultTextAttributes());
    // At first the two differ only in SmartTagClean, and false sorts before true. After both flags
    // are true the tag id decides: the default id of the first sorts before 1, although its
    // bookmark "a" against an empty text would point the other way.
    TDrawingTextAttributes clean, unset;
    clean.SmartTagClean = true;
    EXPECT_EQ(unset.CompareTo(clean), -1);
    clean.Bookmark = u"a";
    unset.SmartTagClean = true;
    unset.SmartTagId = 1; // the tag id decides before the bookmark
    EXPECT_EQ(clean.CompareTo(unset), -1);
}

TEST(DrawingValueNames, OrdinalsAndDrawingMlValuesMatchBothWays) {
    // Spans let lists of different lengths share one table. Each row is looked up from ordinal to
    // value and back, so a name put in the wrong place in its list fails in both directions.
    struct {
        std::span<const std::u16string_view> Names;
        int Ordinal;
        std::u16string_view Value;
    } cases[] = {
        {DrawingUnderlineStyleNames, dulSingle, u"sng"},   {DrawingUnderlineStyleNames, dulWavyDouble, u"wavyDbl"},
        {DrawingTextStrikeNames, dtsSingle, u"sngStrike"}, {DrawingTextCapitalizationNames, dtcAll, u"all"},
        {DrawingAlignmentNames, daThaiDist, u"thaiDist"},  {DrawingFontAlignNames, dfBaseline, u"base"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DrawingValueName(c.Names, c.Ordinal), c.Value);
        EXPECT_EQ(DrawingValueOrdinal(c.Names, c.Value), c.Ordinal);
    }
    // The ordinal is the position in the list, so a name inserted or dropped would shift those
    // behind it; the fixed length makes such a change visible.
    EXPECT_EQ(std::size(DrawingUnderlineStyleNames), 18u);
    // A failed lookup does not raise: an unknown ordinal, negative ones included, gives an empty
    // text, and an unknown value gives -1. Callers have to check for these results themselves.
    EXPECT_EQ(DrawingValueName(DrawingTextStrikeNames, 3), u"");
    EXPECT_EQ(DrawingValueName(DrawingTextStrikeNames, -1), u"");
    EXPECT_EQ(DrawingValueOrdinal(DrawingAlignmentNames, u"center"), -1);
    // "none" names an underline and a capitalisation, each in its own list.
    EXPECT_EQ(DrawingValueOrdinal(DrawingTextCapitalizationNames, u"none"), dtcNone);
}
