// Settings of the workbook globals kept in single records: the defaults of a workbook without the
// records, setters that create and remove them, code-name checks, the palette and the window.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/document/WorkbookGlobals.h"

namespace sheet {
namespace {

// Each test gets fresh globals that are completed as after a load but had no records read. The
// tests count on what that step supplies, such as a first cell XF and one window record.
class Globals : public ::testing::Test {
protected:
    void SetUp() override { G.CompleteAfterLoad(true); }
    TWorkbookGlobals G;
};

TEST_F(Globals, SettingsWithoutTheirRecordsAnswerTheDefaults) {
    EXPECT_FALSE(G.HasMacros());
    EXPECT_EQ(G.CodeName(), u"");
    EXPECT_TRUE(G.SaveExternalLinkValues());
    EXPECT_FALSE(G.HideUnselectedTableBorders());
    EXPECT_EQ(G.UpdateLinksMode(), 0);
    EXPECT_EQ(G.CalcThreadCount(), -1);
    EXPECT_FALSE(G.ForceFullCalculation());
    EXPECT_FALSE(G.AutoCompressPictures());
    EXPECT_TRUE(G.CheckCompatibility());
    // A workbook without XFs gets the default format, whose font is font 0.
    ASSERT_GE(G.CellXFs.Count(), 1);
    TZvFont first;
    G.Fonts.GetFont(0, first);
    EXPECT_EQ(G.DefaultFont().Name, first.Name);
    // Two empty names would match as well, so the name of font 0 must also have content.
    EXPECT_FALSE(first.Name.empty());
    EXPECT_EQ(G.Slot(gsWindow1).Count(), 1);
}

TEST_F(Globals, SettersCreateTheirRecordsAndRemoveThemForTheDefault) {
    // Each row gives the value set, the value read back and whether the record remains. 2000 is
    // cut to 1024, 0 is a real setting, and negative values mean no record, so -5 reads as -1. The
    // order matters: the row with 0 leaves a record for -1 to remove.
    const struct {
        int Set, Read;
        bool Kept;
    } threads[] = {{4, 4, true}, {2000, 1024, true}, {0, 0, true}, {-1, -1, false}, {-5, -1, false}};
    for (const auto &t : threads) {
        G.SetCalcThreadCount(t.Set);
        EXPECT_EQ(G.CalcThreadCount(), t.Read) << t.Set;
        EXPECT_EQ(G.SingleRecord(gsMtrSettings) != nullptr, t.Kept) << t.Set;
    }
    G.SetForceFullCalculation(true);
    EXPECT_TRUE(G.ForceFullCalculation());
    G.SetForceFullCalculation(false);
    EXPECT_EQ(G.SingleRecord(gsForceFullCalc), nullptr);
    G.SetAutoCompressPictures(true);
    EXPECT_TRUE(G.AutoCompressPictures());
    G.SetCheckCompatibility(false);
    EXPECT_FALSE(G.CheckCompatibility());
    // Here true is the default, so it is true that removes the record, after false has created it.
    G.SetCheckCompatibility(true);
    EXPECT_EQ(G.SingleRecord(gsCompat12), nullptr);

    G.SetSaveExternalLinkValues(false);
    // The setter says show and the getter says hide, so false here reads as true below.
    G.SetShowUnselectedTableBorders(false);
    G.SetUpdateLinksMode(2);
    // A mode out of range is ignored, not cut to the nearest one: the 2 set before stays.
    G.SetUpdateLinksMode(7);
    EXPECT_FALSE(G.SaveExternalLinkValues());
    EXPECT_TRUE(G.HideUnselectedTableBorders());
    EXPECT_EQ(G.UpdateLinksMode(), 2);

    G.SetHasMacros(true);
    // This record is placed by hand to show that it does not hide the macros and that
    // SetHasMacros(false) removes it too.
    G.Place(gsObNoMacros, std::make_unique<TxBaseRecord>(0x01BD, TBytes{}));
    EXPECT_TRUE(G.HasMacros());
    G.SetHasMacros(false);
    EXPECT_FALSE(G.HasMacros());
    EXPECT_EQ(G.SingleRecord(gsObNoMacros), nullptr);
}

TEST_F(Globals, CodeNamesAreChecked) {
    G.SetCodeName(u"ThisWorkbook_2", true);
    EXPECT_EQ(G.CodeName(), u"ThisWorkbook_2");
    // Code 107 is for a first character that is not a letter, 108 for a later one that is not
    // allowed, including letters beyond ASCII, and 109 for more than 31 characters.
    const struct {
        std::u16string Name;
        int Code;
    } bad[] = {{u"2nd", 107}, {u"_x", 107}, {u"a b", 108}, {u"caf\u00e9", 108}, {std::u16string(32, u'a'), 109}};
    for (const auto &b : bad) {
        try {
            G.SetCodeName(b.Name, true);
            ADD_FAILURE() << b.Code;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), b.Code);
        }
        // A refused name must leave the earlier one in place, so the check has to come before the
        // change.
        EXPECT_EQ(G.CodeName(), u"ThisWorkbook_2");
    }
    EXPECT_TRUE(ValidateCodeName(std::u16string(31, u'a'), false));
    EXPECT_TRUE(ValidateCodeName(u"", false));
    EXPECT_TRUE(ValidateCodeName(u"Sheet_1", false));
    // The length is checked before the later characters; the position counts from 0.
    const struct {
        std::u16string Name;
        int Code;
        std::u16string Text;
    } raised[] = {{std::u16string(31, u'a') + u"-", 109, u"too long"}, {u"ab-c", 108, u"at position 2 in"}};
    for (const auto &r : raised) {
        try {
            ValidateCodeName(r.Name, true);
            ADD_FAILURE() << r.Code;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), r.Code);
            EXPECT_NE(e.Message().find(r.Text), std::u16string::npos) << Utf16ToUtf8(e.Message());
        }
    }
    // An empty name is valid and means no record.
    G.SetCodeName(u"", true);
    EXPECT_EQ(G.SingleRecord(gsCodeName), nullptr);
}

// Only the first 25 characters of the text count. Those before the first ASCII letter are dropped,
// later ones that a name can't hold become underscores, and Sheet is the answer when nothing is
// left. So a 1 followed by 25 x gives 24 x: the cut comes first and the digit uses up one place.
TEST(CodeNames, AreMadeOfTexts) {
    const struct {
        std::u16string Text;
        std::u16string Name;
    } cases[] = {
        {u"  2024 Sales-Q1", u"Sales_Q1"},
        {u"123", u"Sheet"},
        {u"", u"Sheet"},
        {u"\u30c7\u30fc\u30bf", u"Sheet"},
        {std::u16string(40, u'x'), std::u16string(25, u'x')},
        {std::u16string(24, u'x'), std::u16string(24, u'x')},
        {u"1" + std::u16string(25, u'x'), std::u16string(24, u'x')},
        {u"a\u00e9b c", u"a_b_c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Text));
        EXPECT_EQ(MakeValidCodeName(c.Text), c.Name);
        EXPECT_TRUE(ValidateCodeName(MakeValidCodeName(c.Text), false));
    }
}

TEST_F(Globals, XFsPointingAtEqualBordersBecomeEqual) {
    // Two loaded border definitions that are equal, each used by one XF.
    const int first = G.Borders.AppendLoaded(TZvBorders());
    const int second = G.Borders.AppendLoaded(TZvBorders());
    ASSERT_NE(first, second);
    for (int border : {first, second}) {
        // The copy comes back under a base type, so release and the cast hand its ownership to a
        // pointer of the XF type that AddRecord takes.
        auto xf = std::unique_ptr<TXFRecord>(static_cast<TXFRecord *>(G.CellXFs[0]->ShallowCopy().release()));
        xf->BorderIndex = border;
        G.CellXFs.AddRecord(std::move(xf));
    }
    const int count = G.CellXFs.Count();
    // The copies differ only in their border index, which is enough to make them different until
    // the equal borders are merged.
    EXPECT_FALSE(G.CellXFs[count - 2]->IsSameXF(*G.CellXFs[count - 1]));
    G.MakeAllXFsUnique();
    EXPECT_EQ(G.CellXFs[count - 2]->BorderIndex, G.CellXFs[count - 1]->BorderIndex);
    EXPECT_TRUE(G.CellXFs[count - 2]->IsSameXF(*G.CellXFs[count - 1]));
    int found = -1;
    // The list's own lookup must still work after the merge has changed border indexes.
    EXPECT_TRUE(G.CellXFs.FindXF(*G.CellXFs[count - 2], found));
}

TEST_F(Globals, PaletteAndWindow) {
    EXPECT_EQ(G.Palette(), nullptr);
    // Colors can be read without a palette record. Indexes run from 0 to 55, so 56 throws, while
    // PaletteRgbOrDefault answers the given default.
    const std::uint32_t red = G.PaletteColor(2);
    EXPECT_THROW(G.PaletteColor(56), EZoduVerXlsAdapterException);
    EXPECT_EQ(G.PaletteRgbOrDefault(56, 7), 7u);
    // The first color set creates the record, which must start from the default colors: color 2
    // stays as it was.
    G.SetPaletteColor(8, 0x123456);
    ASSERT_NE(G.Palette(), nullptr);
    EXPECT_EQ(G.PaletteColor(8), 0x123456u);
    EXPECT_EQ(G.PaletteColor(2), red);
    EXPECT_TRUE(G.PaletteHasColor(0x123456));

    G.SetFirstVisibleTab(3);
    // Activating a sheet puts the first visible tab back to 0, so a caller that wants both must
    // set the tab afterwards.
    G.SetActiveSheet(2);
    EXPECT_EQ(G.ActiveSheet(), 2);
    EXPECT_EQ(G.FirstVisibleTab(), 0);
    G.SetWindowOptions(0xFF);
    // Only the bits of 0x3B are kept: from 0xFF the bits 0x80, 0x40 and 0x04 are dropped.
    EXPECT_EQ(G.WindowOptions(), 0x3B);
    G.SetWindowOptions(0);
    EXPECT_EQ(G.WindowOptions(), 0);
}

} // namespace
} // namespace sheet
