// XF records made from the API's cell formats and turned back into them: fonts, parent styles
// (created when missing), computed link flags, kept extension data and fill-part selectors.
#include <gtest/gtest.h>

#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/formats/StyleRecord.h"
#include "sheet/workbook/formats/XFRecordList.h"

using namespace sheet;

namespace {

// Gives each test a small workbook that already has the Normal style as style XF 0, because cell
// formats without a usable parent style fall back to that index.
class XFFormats : public ::testing::Test {
protected:
    void SetUp() override {
        Fills.EnsureDefaults();
        // The context holds plain pointers into the fixture's own lists, and they must be set
        // before the first XF is made, since making one stores its font, border, fill and number
        // format there.
        Context.Fonts = &Fonts;
        Context.Borders = &Borders;
        Context.Fills = &Fills;
        Context.Formats = &Formats;
        TZvFormat normal;
        normal.InitNormalStyle();
        normal.IsStyle = true;
        // The final true marks this as the default format, so its font becomes font 0. The XF goes
        // in before the style record that refers to it by index 0.
        StyleXFs.AddRecord(TXFRecord::CreateFromFormat(normal, Context, Styles, StyleXFs, false, true));
        Styles.AddRecord(TStyleRecord::CreateBuiltinStyle(0, 0, 0));
    }
    // FirstFlag asks for the link flags to be computed from the parent. Clearing it makes the XF
    // keep the flags the format carries.
    TZvFormat CellFormat() {
        TZvFormat f;
        f.InitNormalStyle();
        f.LinkedStyle.FirstFlag = false;
        return f;
    }
    std::unique_ptr<TXFRecord> Make(const TZvFormat &f, bool createMissing = false) {
        return TXFRecord::CreateFromFormat(f, Context, Styles, StyleXFs, createMissing, false);
    }

    TFontRecordList Fonts;
    TBorderList Borders;
    TPatternList Fills;
    TFormatRecordList Formats;
    TXFContext Context;
    TStyleRecordList Styles;
    TXFRecordList StyleXFs;
};

} // namespace

TEST_F(XFFormats, ParentStylesByNameAndMissingBuiltinsCreated) {
    struct Case {
        std::u16string Parent;
        bool CreateMissing;
        int ParentXF, StyleCount;
    } cases[] = {
        {u"", false, 0, 1},
        {u"Normal", false, 0, 1},
        {u"No such style", true, 0, 1},
        {u"Heading 1", false, 0, 1},
        {u"Heading 1", true, 1, 2},
        {u"Heading 1", true, 1, 2}, // found the second time
    };
    // The rows share the fixture's lists, so their order matters: Heading 1 is looked up without
    // creation first, then created as XF 1, then found again without a third style XF. An unknown
    // name that is not built in falls back to XF 0 even when creation is allowed.
    for (const Case &c : cases) {
        TZvFormat f = CellFormat();
        f.ParentStyle = c.Parent;
        auto xf = Make(f, c.CreateMissing);
        EXPECT_EQ(xf->ParentXF, c.ParentXF) << std::string(c.Parent.begin(), c.Parent.end());
        EXPECT_EQ(StyleXFs.Count(), c.StyleCount);
    }
    // Creating a missing parent makes both halves, a style record under the name and a style XF
    // whose own parent is the StyleParent marker.
    EXPECT_EQ(Styles.StyleXFOf(u"Heading 1"), 1);
    EXPECT_TRUE(StyleXFs.ItemAt(1)->IsStyle);
    EXPECT_EQ(StyleXFs.ItemAt(1)->ParentXF, StyleParent);
}

TEST_F(XFFormats, AutoLinkComparesEachGroupWithTheParent) {
    struct Case {
        std::function<void(TZvFormat &)> Change;
        // The expected flags are true where the group still equals the parent's. One changed
        // property unlinks just its group: Indent belongs to alignment, and Hidden to protection.
        bool Number, Font, Alignment, Border, Fill, Protection;
    } cases[] = {
        {[](TZvFormat &) {}, true, true, true, true, true, true},
        {[](TZvFormat &f) { f.Font.Size20 = 400; }, true, false, true, true, true, true},
        {[](TZvFormat &f) { f.Format = u"0.00"; }, false, true, true, true, true, true},
        {[](TZvFormat &f) { f.Indent = 2; }, true, true, false, true, true, true},
        {[](TZvFormat &f) { f.Borders.Left.Style = 1; }, true, true, true, false, true, true},
        {[](TZvFormat &f) { f.FillPattern.Pattern = 2; }, true, true, true, true, false, true},
        {[](TZvFormat &f) { f.Hidden = true; }, true, true, true, true, true, false},
    };
    for (const Case &c : cases) {
        TZvFormat f = CellFormat();
        // With the flags cleared and just the request left on, a true flag in the result can only
        // come from the comparison with Normal.
        f.LinkedStyle.Clear();
        f.LinkedStyle.FirstFlag = true;
        c.Change(f);
        auto xf = Make(f);
        const TLinkedStyle &l = xf->LinkedStyle;
        EXPECT_EQ(std::tuple(l.NumberFormat, l.Font, l.Alignment, l.Border, l.Fill, l.Protection),
                  std::tuple(c.Number, c.Font, c.Alignment, c.Border, c.Fill, c.Protection));
        // The request is used up while the XF is made and is not stored in it.
        EXPECT_FALSE(l.FirstFlag);
    }
    TZvFormat plain = CellFormat(); // without AutoLink the format's own flags stay
    plain.LinkedStyle.Clear();
    plain.LinkedStyle.Font = true;
    EXPECT_TRUE(Make(plain)->LinkedStyle.Font);
    EXPECT_FALSE(Make(plain)->LinkedStyle.Fill);
}

TEST_F(XFFormats, FormatsComeBackFromTheirXF) {
    TZvFormat f = CellFormat();
    f.Font.Name = u"Courier New";
    f.Font.Size20 = 280;
    f.Format = u"0.000";
    f.HAlignment = haRight;
    f.VAlignment = vaCenter;
    f.WrapText = true;
    f.Indent = 3;
    f.Rotation = 45;
    f.ReadingOrder = 2;
    f.Hidden = true;
    f.QuotePrefix = true;
    f.Borders.Top.Style = 2;
    f.FillPattern.Pattern = 2;
    f.FillPattern.FgColor = ExcelColorFromRgbBytes(0x33, 0x66, 0x99);
    auto xf = Make(f);
    TZvFormat back;
    // ToFormat resolves the XF's indexes through the context's lists and turns the parent index
    // back into a style name.
    xf->ToFormat(Styles, Context, back);
    EXPECT_EQ(back.Font.Name, u"Courier New");
    EXPECT_EQ(back.Format, u"0.000");
    EXPECT_EQ(back.ParentStyle, u"Normal");
    // A format read back asks for automatic links, so a caller who edits it and makes a new XF
    // gets flags that match the edit.
    EXPECT_TRUE(back.LinkedStyle.FirstFlag);
    EXPECT_TRUE(TZvBorders::Equal(back.Borders, f.Borders));
    EXPECT_TRUE(TZvFillPattern::Equal(back.FillPattern, f.FillPattern));
    back.LinkedStyle.FirstFlag = false; // keep the XF's own links rather than computing them
    auto again = Make(back);
    // Equality compares list indexes, so this also needs the font, number format, border and fill
    // to be found again and not stored a second time.
    EXPECT_TRUE(again->IsSameXF(*xf));

    TZvFormat style;
    // A style XF has no parent style, so its format comes back with an empty parent name.
    StyleXFs.ItemAt(0)->ToFormat(Styles, Context, style);
    EXPECT_TRUE(style.IsStyle);
    EXPECT_EQ(style.ParentStyle, u"");
}

TEST_F(XFFormats, TheDefaultFormatSetsFontZero) {
    TZvFormat f = CellFormat();
    f.Font.Name = u"Arial";
    // With the last argument true the font overwrites entry 0, which SetUp filled with Normal's
    // font, so the count stays 1. Make passes false and therefore does not replace it.
    auto xf = TXFRecord::CreateFromFormat(f, Context, Styles, StyleXFs, false, true);
    EXPECT_EQ(xf->FontIndex, 0);
    EXPECT_EQ(Fonts.Count(), 1);
    TZvFont font;
    Fonts.GetFont(0, font);
    EXPECT_EQ(font.Name, u"Arial");
}

TEST_F(XFFormats, KeptExtensionDataTakesPartInEquality) {
    auto xf = Make(CellFormat());
    // The copy is taken before any extension data exists, so it shares none of what is added to xf
    // later. Adding null leaves the record as it was.
    auto shallow = xf->ShallowCopy();
    auto *copy = static_cast<TXFRecord *>(shallow.get());
    xf->AddFutureData(nullptr);
    EXPECT_TRUE(copy->IsSameXF(*xf));
    xf->AddFutureData(std::make_unique<TFutureStorageRecord>(u"<ext uri=\"x\"/>"));
    EXPECT_FALSE(copy->IsSameXF(*xf));
    EXPECT_EQ(copy->FutureStorage(), nullptr);
    // This copy is taken after the data was added, so both records share one storage and compare
    // equal until one of them adds more.
    auto second = xf->ShallowCopy();
    auto *withData = static_cast<TXFRecord *>(second.get());
    EXPECT_TRUE(withData->IsSameXF(*xf));
    withData->AddFutureData(std::make_unique<TFutureStorageRecord>(u"<ext uri=\"y\"/>"));
    EXPECT_EQ(xf->FutureStorage()->Count(), 1); // the shared data is copied before it grows
    EXPECT_EQ(withData->FutureStorage()->Count(), 2);
}

TEST_F(XFFormats, ListDefaultsAndPocketMerge) {
    TXFRecordList cells;
    cells.EnsureDefaultXF(Context, Styles, StyleXFs);
    ASSERT_EQ(cells.Count(), 1);
    EXPECT_EQ(cells.ItemAt(0)->FontIndex, 0);
    EXPECT_FALSE(cells.ItemAt(0)->IsStyle);
    // The default XF is added to an empty list; a second call finds it and leaves the count at 1.
    cells.EnsureDefaultXF(Context, Styles, StyleXFs);
    EXPECT_EQ(cells.Count(), 1);

    TStyleRecordList noStyles;
    // The style XFs already have entry 0 while the style list is empty, so the missing part is the
    // Normal name, which is pointed at XF 0. Calling it again adds nothing.
    StyleXFs.EnsureNormalStyle(noStyles);
    EXPECT_EQ(noStyles.StyleXFOf(u"Normal"), 0);
    const int count = noStyles.Count();
    StyleXFs.EnsureNormalStyle(noStyles);
    EXPECT_EQ(noStyles.Count(), count);

    // A pocket file's lists: fonts 0 and 5 (its second font), a custom format, a border.
    TFontRecordList pocketFonts;
    TBorderList pocketBorders;
    TPatternList pocketFills;
    TFormatRecordList pocketFormats;
    pocketFills.EnsureDefaults();
    TXFContext pocket{&pocketFonts, &pocketBorders, &pocketFills, &pocketFormats};
    TZvBorders border;
    border.InitDefault();
    border.Bottom.Style = 2;
    TXFRecordList source;
    // The font indexes are bare numbers, as pocketFonts stays empty: the merge shifts font indexes
    // by an offset but looks up formats, borders and fills by value in the pocket lists.
    for (int font : {0, 1, 3}) {
        auto xf = std::make_unique<TXFRecord>();
        xf->FontIndex = font;
        xf->FormatIndex = pocketFormats.FormatIndexOf(u"0.0000");
        xf->BorderIndex = pocketBorders.AddOrFind(border);
        xf->FillIndex = 0;
        source.AddRecord(std::move(xf));
    }
    // A second font in the target makes the offset 1; with one font it would be 0 and the shift
    // could not be seen.
    TZvFont second = TZvFont::InitDefault();
    second.Name = u"Second";
    Fonts.AddOrFindFont(second);
    ASSERT_EQ(Fonts.Count(), 2); // offset 1: pocket font 1 -> 2, pocket font 3 -> 4, which files number 5
    const int before = cells.Count();
    // Number format and border indexes from the pocket lists mean nothing in the workbook's lists,
    // so the merge stores the values there and rewrites the indexes. Font 0 stays 0.
    cells.MergePocketXFs(source, Fonts.Count() - 1, pocket, Context);
    ASSERT_EQ(cells.Count(), before + 3);
    EXPECT_EQ(cells.ItemAt(before)->FontIndex, 0);
    EXPECT_EQ(cells.ItemAt(before + 1)->FontIndex, 2);
    EXPECT_EQ(cells.ItemAt(before + 2)->FontIndex, 5);
    EXPECT_EQ(Formats.FormatString(cells.ItemAt(before)->FormatIndex), u"0.0000");
    EXPECT_TRUE(TZvBorders::Equal(Borders.BorderAt(cells.ItemAt(before)->BorderIndex), border));
    // The merge takes ownership of the records and leaves null entries behind, so the source list
    // must not be read as XFs afterwards.
    EXPECT_EQ(source.ItemAt(0), nullptr);
}

TEST(StyleFutureData, CopiesShareUntilOneAdds) {
    auto style = TStyleRecord::CreateUserStyle(u"Mine", 0, false);
    style->AddFutureData(nullptr);
    EXPECT_EQ(style->FutureStorage, nullptr);
    style->AddFutureData(std::make_unique<TFutureStorageRecord>(u"<ext uri=\"a\"/>"));
    auto copy = style->ShallowCopy();
    auto *c = static_cast<TStyleRecord *>(copy.get());
    // The pointers are equal, so copying a style does not duplicate its extension data. The first
    // addition to the copy gives it a storage of its own, leaving one entry in the original and
    // two in the copy.
    EXPECT_EQ(c->FutureStorage, style->FutureStorage);
    c->AddFutureData(std::make_unique<TFutureStorageRecord>(u"<ext uri=\"b\"/>"));
    EXPECT_EQ(style->FutureStorage->Count(), 1);
    EXPECT_EQ(c->FutureStorage->Count(), 2);
}

TEST(FillParts, SelectorsAndTheirHash) {
    EXPECT_TRUE(TFillParts::AllParts(true).SameParts(TFillParts::MakeParts(true, true, true)));
    EXPECT_TRUE(TFillParts::NoParts().SameParts(TFillParts::AllParts(false)));
    EXPECT_TRUE(TFillParts::MakeParts(true, false, true).DifferentParts(TFillParts::MakeParts(true, true, false)));
    // Equal selectors must hash alike to work as keys. The next check wants different hashes for
    // one particular pair, not for selectors in general.
    EXPECT_EQ(TFillParts::MakeParts(false, true, false).PartsHash(), TFillParts::MakeParts(false, true, false).PartsHash());
    EXPECT_NE(TFillParts::MakeParts(false, true, false).PartsHash(), TFillParts::MakeParts(true, false, false).PartsHash());
}
