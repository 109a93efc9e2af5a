// The workbook's table styles as the styles part holds them, and the built-in styles read from
// their compressed document with its structure checked.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/escher/Compressor.h"
#include "sheet/workbook/tables/BuiltinTableStyles.h"
#include "sheet/workbook/tables/XlsxTableStyles.h"

namespace sheet {
namespace {

void ReadStyles(const std::string &xml, TXlsxTableStyleRecordList &styles, int dxfOffset) {
    TMemoryStream stream(TBytes(xml.begin(), xml.end()));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
    ASSERT_TRUE(reader->ReadNextElement());
    ReadXlsxTableStyles(*reader, styles, dxfOffset);
    EXPECT_TRUE(reader->AtEndOfPart());
}

TBytes Compressed(const std::string &xml) {
    TMemoryStream out;
    TCompressor::CompressAll(TBytes(xml.begin(), xml.end()), 0, out);
    return out.Data();
}

TEST(XlsxTableStyles, ElementsTakeTheOffsetAndTheFirstOfEachType) {
    TXlsxTableStyleRecordList styles;
    ReadStyles("<tableStyles xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"2\" "
               "defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\">"
               "<tableStyle name=\"Mine\" pivot=\"0\" count=\"6\">"
               "<tableStyleElement type=\"wholeTable\" dxfId=\"0\"/>"
               "<tableStyleElement type=\"firstRowStripe\" size=\"3\" dxfId=\"2\"/>"
               "<tableStyleElement type=\"firstRowStripe\" dxfId=\"1\"/>"
               "<tableStyleElement type=\"headerRow\"/>"
               "<tableStyleElement type=\"sideways\" dxfId=\"1\"/>"
               "<tableStyleElement type=\"pageFieldValues\" dxfId=\"4\"/>"
               "</tableStyle><tableStyle name=\"Other\" table=\"0\"/></tableStyles>",
               styles, 5);
    EXPECT_EQ(styles.DefaultTableStyle, u"TableStyleMedium2");
    EXPECT_EQ(styles.DefaultPivotStyle, u"PivotStyleLight16");
    ASSERT_EQ(styles.Count(), 2);
    const TXlsxTableStyleRecord &mine = styles.ItemAt(0);
    EXPECT_EQ(mine.Name, u"Mine");
    EXPECT_TRUE(mine.IsTableStyle);
    EXPECT_FALSE(mine.IsPivotStyle);
    EXPECT_EQ(mine.ElementCount(), 3);
    struct Slot {
        int Type, DxfId, Size;
    } filled[] = {{tsWholeTable, 5, 1}, {tsFirstRowStripe, 7, 3}, {27, 9, 1}};
    for (const Slot &s : filled) {
        const TXlsxTableStyleElementRecord *e = mine.Element(s.Type);
        ASSERT_TRUE(e) << s.Type;
        EXPECT_EQ(e->ElementType, s.Type);
        EXPECT_EQ(e->DxfId, s.DxfId) << s.Type;
        EXPECT_EQ(e->StripeSize, s.Size) << s.Type;
    }
    // an element without dxfId is none, whatever the offset
    EXPECT_FALSE(mine.Element(tsHeaderRow));
    EXPECT_FALSE(mine.Element(TableStyleSlotCount));
    EXPECT_FALSE(styles.ItemAt(1).IsTableStyle);
    EXPECT_TRUE(styles.ItemAt(1).IsPivotStyle);
    EXPECT_EQ(styles.ItemAt(1).ElementCount(), 0);
    EXPECT_THROW(styles.ItemAt(2), Exception);
}

TEST(XlsxTableStyles, NamesAreFoundIgnoringCase) {
    TXlsxTableStyleRecordList styles;
    styles.Add(std::make_unique<TXlsxTableStyleRecord>(u"Blue Bands", true, false));
    styles.Add(std::make_unique<TXlsxTableStyleRecord>(u"Green", true, true));
    const TXlsxTableStyleRecord *found = nullptr;
    ASSERT_TRUE(styles.TryGetByName(u"BLUE bands", found));
    EXPECT_EQ(found, &styles.ItemAt(0));
    EXPECT_TRUE(styles.ContainsName(u"green"));
    EXPECT_FALSE(styles.TryGetByName(u"Blue", found));
    EXPECT_EQ(found, nullptr);
    // a later style of an equal name takes the name
    styles.Add(std::make_unique<TXlsxTableStyleRecord>(u"GREEN", false, true));
    ASSERT_TRUE(styles.TryGetByName(u"Green", found));
    EXPECT_EQ(found, &styles.ItemAt(2));
}

// A public style: a bold red header with a bottom border and an inner vertical line, and two
// row stripes of one fill.
ICustomTableStyle PlantStyle(const std::u16string &name) {
    ICustomTableStyle style = NewCustomTableStyle();
    style->SetName(name);
    style->SetTable(true);
    TTableFormat &header = *style->CreateSection(tsHeaderRow)->Format;
    header.FontUsage = TTableFontUsage::Create(true, true, false, false);
    header.FontColor = TExcelColor::FromArgb(0xFF0000);
    header.FontStyle = 1;
    header.BorderUsage = TTableBorderUsage::Create(false, false, false, true, true, false);
    header.Borders[tbBottom] = TZvOneBorder::Create(bsThin, TExcelColor::FromArgb(0x0000FF));
    header.Borders[tbVertical] = TZvOneBorder::Create(bsDotted, TExcelColor::FromArgb(0x00FF00));
    for (int stripe : {tsFirstRowStripe, tsSecondRowStripe}) {
        TCustomTableStyleSection &section = *style->CreateSection(stripe);
        section.Size = 2;
        section.Format->FillUsage = TTableFillUsage::Create(true, true, false);
        section.Format->Fill.Pattern = psSolid;
        section.Format->Fill.FgColor = TExcelColor::FromArgb(0xDDEBF7);
    }
    return style;
}

TEST(XlsxTableStyles, PublicStylesAreSetReadRenamedAndDeleted) {
    TXlsxTableStyleRecordList styles;
    TDXFRecordList dxfs;
    styles.SetStyle(*PlantStyle(u"Plant"), dxfs);
    ASSERT_EQ(styles.Count(), 1);
    // Equal stripe formats share one differential format.
    EXPECT_EQ(dxfs.Count(), 2);
    const TXlsxTableStyleRecord &record = styles.ItemAt(0);
    EXPECT_EQ(record.ElementCount(), 3);
    EXPECT_EQ(record.Element(tsFirstRowStripe)->DxfId, record.Element(tsSecondRowStripe)->DxfId);
    EXPECT_EQ(record.Element(tsFirstRowStripe)->StripeSize, 2);

    // The public form reads back as it was set, under any letter case.
    ICustomTableStyle again = styles.GetStyleByName(u"PLANT", dxfs);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Equals(PlantStyle(u"Plant").get()));
    EXPECT_TRUE(styles.GetStyleByIndex(0, dxfs)->Equals(again.get()));
    EXPECT_EQ(styles.GetStyleByName(u"Other", dxfs), nullptr);
    EXPECT_THROW(styles.GetStyleByIndex(1, dxfs), Exception);

    // A style of an equal name replaces it where it stands.
    styles.Add(std::make_unique<TXlsxTableStyleRecord>(u"Second", true, true));
    ICustomTableStyle plain = NewCustomTableStyle();
    plain->SetName(u"pLANT");
    styles.SetStyle(*plain, dxfs);
    ASSERT_EQ(styles.Count(), 2);
    EXPECT_EQ(styles.ItemAt(0).Name, u"pLANT");
    EXPECT_EQ(styles.ItemAt(0).ElementCount(), 0);

    auto coreError = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const EZoduVerCoreException &e) {
            return e.ErrorCode();
        }
        return -1;
    };
    const struct {
        const char *Name;
        std::function<void()> Call;
        int Error;
    } refused[] = {
        {"empty name", [&] { styles.SetStyle(*NewCustomTableStyle(), dxfs); }, 201},
        {"256 characters", [&] { styles.RenameStyle(u"Second", std::u16string(256, u'x')); }, 157},
        {"empty new name", [&] { styles.RenameStyle(u"Second", u""); }, 201},
        {"unknown old name", [&] { styles.RenameStyle(u"Third", u"Fourth"); }, 202},
        {"own name in other case", [&] { styles.RenameStyle(u"Second", u"SECOND"); }, 203},
        {"name of another", [&] { styles.RenameStyle(u"Second", u"plant"); }, 203},
        {"delete unknown", [&] { styles.DeleteByName(u"Third"); }, 202},
    };
    for (const auto &r : refused)
        EXPECT_EQ(coreError(r.Call), r.Error) << r.Name;
    styles.RenameStyle(u"second", std::u16string(255, u'y'));
    EXPECT_EQ(styles.ItemAt(1).Name, std::u16string(255, u'y'));
    EXPECT_FALSE(styles.ContainsName(u"Second"));
    EXPECT_TRUE(styles.ContainsName(std::u16string(255, u'Y')));

    styles.DefaultTableStyle = u"TableStyleMedium2";
    styles.DeleteByName(u"Plant");
    ASSERT_EQ(styles.Count(), 1);
    EXPECT_FALSE(styles.ContainsName(u"Plant"));
    EXPECT_THROW(styles.DeleteAt(1), Exception);
    styles.Clear();
    EXPECT_EQ(styles.Count(), 0);
    EXPECT_EQ(styles.DefaultTableStyle, u"TableStyleMedium2");
}

// Another writer may leave two styles whose names differ only in case; removing either keeps the
// other reachable by its name.
TEST(TableStyleRecords, NamesEqualButForCaseSurviveTheRemovalOfOne) {
    for (const bool byName : {false, true}) {
        for (const int removed : {0, 1}) {
            TXlsxTableStyleRecordList styles;
            styles.Add(std::make_unique<TXlsxTableStyleRecord>(u"Blue", true, true));
            styles.Add(std::make_unique<TXlsxTableStyleRecord>(u"BLUE", true, false));
            if (byName && removed == 1)
                styles.DeleteByName(u"blue"); // the later style holds the name
            else if (byName)
                continue;
            else
                styles.DeleteAt(removed);
            ASSERT_EQ(styles.Count(), 1);
            const TXlsxTableStyleRecord *left = nullptr;
            ASSERT_TRUE(styles.TryGetByName(u"bLue", left)) << byName << removed;
            EXPECT_EQ(left, &styles.ItemAt(0));
            styles.DeleteByName(u"Blue");
            EXPECT_EQ(styles.Count(), 0);
            EXPECT_FALSE(styles.ContainsName(u"BLUE"));
        }
    }
    TXlsxTableStyleRecordList renamed;
    renamed.Add(std::make_unique<TXlsxTableStyleRecord>(u"Blue", true, true));
    renamed.Add(std::make_unique<TXlsxTableStyleRecord>(u"BLUE", true, true));
    renamed.RenameStyle(u"blue", u"Green");
    EXPECT_TRUE(renamed.ContainsName(u"Green"));
    const TXlsxTableStyleRecord *left = nullptr;
    ASSERT_TRUE(renamed.TryGetByName(u"BLUE", left)) << "the other style of the old name stays";
    EXPECT_EQ(left->Name, u"Blue");
}

constexpr const char *TwoStyles =
    "<presetTableStyles>"
    "<BandsOne><dxfs count=\"2\"><dxf><font><b/></font></dxf>"
    "<dxf><fill><patternFill><bgColor rgb=\"FFDDEBF7\"/></patternFill></fill></dxf></dxfs>"
    "<tableStyles count=\"1\"><tableStyle name=\"BandsOne\" pivot=\"0\" count=\"2\">"
    "<tableStyleElement type=\"headerRow\" dxfId=\"1\"/><tableStyleElement type=\"firstRowStripe\" dxfId=\"2\"/>"
    "</tableStyle></tableStyles></BandsOne>"
    "<PivotBands><dxfs count=\"0\"/><tableStyles count=\"1\"><tableStyle name=\"PivotBands\" table=\"0\"/>"
    "</tableStyles></PivotBands>"
    "</presetTableStyles>";

TEST(BuiltinTableStyles, EachStyleComesWithItsOwnFormatsCountedFromOne) {
    auto styles = LoadBuiltinTableStyles(Compressed(TwoStyles));
    ASSERT_EQ(styles->size(), 2u);
    const TBuiltinTableStyle *bands = FindBuiltinTableStyle(*styles, u"bandsone");
    ASSERT_TRUE(bands);
    EXPECT_EQ(bands->Style().Name, u"BandsOne");
    ASSERT_EQ(bands->Dxfs.Count(), 2);
    ASSERT_TRUE(bands->Style().Element(tsHeaderRow));
    EXPECT_EQ(bands->Style().Element(tsHeaderRow)->DxfId, 0);
    EXPECT_TRUE(bands->Dxfs[0]->ApplyFont.FirstFlag);
    EXPECT_EQ(bands->Style().Element(tsFirstRowStripe)->DxfId, 1);
    EXPECT_TRUE(bands->Dxfs[1]->HasFill());
    ASSERT_TRUE(FindBuiltinTableStyle(*styles, u"PIVOTBANDS"));
    EXPECT_FALSE(FindBuiltinTableStyle(*styles, u"Bands"));
    EXPECT_TRUE(LoadBuiltinTableStyles(Compressed("<presetTableStyles/>"))->empty());
}

TEST(BuiltinTableStyles, TheProgramHoldsEveryPredefinedTableAndPivotStyle) {
    // Light, medium and dark variants: 21, 28 and 11 table styles, 28 of each for pivot tables.
    std::set<std::u16string> expected;
    for (const auto &[prefix, count] : std::vector<std::pair<std::u16string, int>>{
             {u"TableStyleLight", 21}, {u"TableStyleMedium", 28}, {u"TableStyleDark", 11},
             {u"PivotStyleLight", 28}, {u"PivotStyleMedium", 28}, {u"PivotStyleDark", 28}})
        for (int i = 1; i <= count; ++i)
            expected.insert(prefix + IntToString(i));
    std::set<std::u16string> names;
    for (const auto &entry : BuiltinTableStyles::Styles())
        names.insert(entry.second->Style().Name);
    EXPECT_EQ(names, expected);

    const TXlsxTableStyleRecord *style = nullptr;
    const TDXFRecordList *dxfs = nullptr;
    ASSERT_TRUE(TryGetBuiltinTableStyle(u"tablestylemedium2", style, dxfs));
    EXPECT_TRUE(style->IsTableStyle);
    EXPECT_FALSE(style->IsPivotStyle);
    // Its header row is bold on a solid fill; the first stripe a solid fill.
    const TDXFRecord &header = *(*dxfs)[style->Element(tsHeaderRow)->DxfId];
    EXPECT_TRUE(header.HasFill());
    EXPECT_NE(header.Font.Style & 1, 0);
    EXPECT_TRUE((*dxfs)[style->Element(tsFirstRowStripe)->DxfId]->HasFill());
    EXPECT_FALSE(style->Element(tsSecondRowStripe));
}

TEST(BuiltinTableStyles, ADocumentOfAnotherShapeIsRefused) {
    struct Case {
        const char *Xml;
        const char *Cause;
    } cases[] = {
        {"<tableStyles/>", "the root element is not presetTableStyles"},
        {"<presetTableStyles><A/></presetTableStyles>", "the style \"A\" is empty"},
        {"<presetTableStyles><A><tableStyles/></A></presetTableStyles>", "the style \"A\" has no dxfs"},
        {"<presetTableStyles><A><dxfs/></A></presetTableStyles>", "the style \"A\" has no tableStyles"},
        {"<presetTableStyles><A><dxfs/><cellStyles/></A></presetTableStyles>", "the style \"A\" has no tableStyles"},
        {"<presetTableStyles><A><dxfs/><tableStyles/></A></presetTableStyles>", "holds 0 table styles, not one"},
        {"<presetTableStyles><A><dxfs/><tableStyles><tableStyle name=\"A\"/><tableStyle name=\"B\"/></tableStyles>"
         "</A></presetTableStyles>",
         "holds 2 table styles, not one"},
        {"<presetTableStyles><A><dxfs/><tableStyles><tableStyle name=\"A\"/></tableStyles><dxfs/></A>"
         "</presetTableStyles>",
         "holds more than dxfs and tableStyles"},
    };
    for (const Case &c : cases) {
        try {
            LoadBuiltinTableStyles(Compressed(c.Xml));
            ADD_FAILURE() << c.Xml;
        } catch (const Exception &e) {
            const std::u16string message = e.Message();
            EXPECT_NE(message.find(u"_UXlsxTables.BuiltinTableStyles"), std::u16string::npos) << c.Xml;
            const std::string cause = c.Cause;
            EXPECT_NE(message.find(std::u16string(cause.begin(), cause.end())), std::u16string::npos) << c.Xml;
        }
    }
    TBytes damaged = Compressed(TwoStyles);
    damaged.resize(damaged.size() / 2);
    EXPECT_THROW(LoadBuiltinTableStyles(damaged), Exception);
}

TEST(BuiltinTableStyles, TheProgramFindsThemIgnoringCase) {
    const TXlsxTableStyleRecord *style = nullptr;
    const TDXFRecordList *dxfs = nullptr;
    EXPECT_FALSE(TryGetBuiltinTableStyle(u"TableStyleMedium99", style, dxfs));
    EXPECT_EQ(style, nullptr);
    EXPECT_EQ(dxfs, nullptr);
    ASSERT_TRUE(TryGetBuiltinTableStyle(u"tablestylemedium9", style, dxfs));
    EXPECT_EQ(style->Name, u"TableStyleMedium9");
    EXPECT_EQ(BuiltinTableStyles::Styles().size(), 144u);
}

} // namespace
} // namespace sheet
