// Differential formats of the styles part: what each child of a dxf gives, and that the list keeps
// every dxf at its position.
#include <gtest/gtest.h>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxDifferentialFormats.h"
#include "sheet/workbook/xlsxstyles/tests/StylesTestSupport.h"

namespace sheet {
namespace {

// Runs small dxf snippets through ReadXlsxDifferentialFormats and checks both the values a record
// receives and the apply flags that tell a given value from a default. ReadDxfs wraps a snippet in
// a dxfs root that declares this default namespace, and ReadOne narrows the result to a single
// detached record. The tests of single formats go through ReadOne. The test of positions calls
// ReadDxfs itself, because it compares records within one list.
constexpr const char *Main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// The reader has to stand on the dxfs root before the list is read, hence the first
// ReadNextElement. The function returns void because ASSERT_TRUE needs that. A failed assertion
// leaves only this helper, so the caller goes on with whatever the list holds.
void ReadDxfs(const std::string &inner, TDXFRecordList &list) {
    const std::string xml = std::string("<dxfs ") + Main + ">" + inner + "</dxfs>";
    TMemoryStream stream(TBytes(xml.begin(), xml.end()));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
    ASSERT_TRUE(reader->ReadNextElement());
    ReadXlsxDifferentialFormats(*reader, list);
    // Reading must consume the closing dxfs tag as well, with nothing left in the part.
    EXPECT_TRUE(reader->AtEndOfPart());
}

// A count other than one is reported with the snippet, and an empty record is returned instead of
// null, so the tests can dereference the result without a check.
std::unique_ptr<TDXFRecord> ReadOne(const std::string &dxf) {
    TDXFRecordList list;
    ReadDxfs(dxf, list);
    EXPECT_EQ(list.Count(), 1) << dxf;
    return list.Count() == 1 ? list.DetachRecord(0) : std::make_unique<TDXFRecord>();
}

TEST(XlsxDifferentialFormats, FontGivesOnlyWhatItNames) {
    struct Case {
        const char *Xml;
        bool Font;
        // The cases use bit 1 for bold, 2 for italic and 4 for strikeout. The mask holds what was
        // named, the style what was switched on.
        std::uint16_t StyleMask, Style;
        bool Color, Underline;
        int UnderlineKind;
    } cases[] = {
        {"<dxf><font><b val=\"1\"/><color rgb=\"FFFFFFFF\"/></font></dxf>", true, 1, 1, true, false, 0},
        {"<dxf><font><i/><strike val=\"0\"/></font></dxf>", true, 2 | 4, 2, false, false, 0},
        {"<dxf><font><u val=\"double\"/></font></dxf>", true, 0, 0, false, true, 2},
        {"<dxf><font/></dxf>", true, 0, 0, false, false, 0},
        {"<dxf><fill><patternFill><bgColor rgb=\"FF00FF00\"/></patternFill></fill></dxf>", false, 0, 0, false, false,
         0},
    };
    for (const Case &c : cases) {
        auto dxf = ReadOne(c.Xml);
        EXPECT_EQ(dxf->ApplyFont.FirstFlag, c.Font) << c.Xml;
        EXPECT_EQ(dxf->ApplyFont.StyleMask, c.StyleMask) << c.Xml;
        // Only named bits are compared. For italic with strike val="0" the mask is 2 | 4 = 6 and
        // the style 2: strikeout is given, but as off.
        EXPECT_EQ(dxf->Font.Style & c.StyleMask, c.Style) << c.Xml;
        EXPECT_EQ(dxf->ApplyFont.Color, c.Color) << c.Xml;
        EXPECT_EQ(dxf->ApplyFont.Underline, c.Underline) << c.Xml;
        // The kind of underline has a meaning only when the font names one.
        if (c.Underline) {
            EXPECT_EQ(dxf->Font.Underline, c.UnderlineKind) << c.Xml;
        }
    }
}

TEST(XlsxDifferentialFormats, FillsAreSolidUnlessTheyNameTheirPattern) {
    struct Case {
        const char *Xml;
        const char *Fill; // as the fill tests describe it
        bool PatternGiven, HasFill;
    } cases[] = {
        // table styles write a solid fill as its background colour alone
        {"<fill><patternFill><bgColor rgb=\"FFDDEBF7\"/></patternFill></fill>", "solid fg=none bg=rgb:FFDDEBF7", false,
         true},
        // LibreOffice names the pattern and gives the foreground
        {"<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF000000\"/><bgColor rgb=\"FFFFFFFF\"/>"
         "</patternFill></fill>",
         "solid fg=rgb:FF000000 bg=rgb:FFFFFFFF", true, true},
        {"<fill><patternFill patternType=\"none\"/></fill>", "none fg=none bg=none", true, true},
        {"<fill><patternFill/></fill>", "solid fg=none bg=none", false, false},
    };
    for (const Case &c : cases) {
        auto dxf = ReadOne(std::string("<dxf>") + c.Xml + "</dxf>");
        // The description takes the apply flags along with the fill, so a colour that the dxf
        // leaves out shows as none whatever the record holds for it.
        const TFillGivenParts given{dxf->ApplyFill.Pattern, dxf->ApplyFill.FgColor, dxf->ApplyFill.BgColor};
        EXPECT_EQ(DescribeFill(dxf->Fill, given), c.Fill) << c.Xml;
        // The pattern's value and its flag are separate: a lone bgColor reads as solid with the
        // flag off. An empty patternFill is also solid, yet counts as no fill at all.
        EXPECT_EQ(dxf->ApplyFill.Pattern, c.PatternGiven) << c.Xml;
        EXPECT_EQ(dxf->HasFill(), c.HasFill) << c.Xml;
    }
}

// The four outer sides land in Borders with a flag each, while the vertical and horizontal sides
// land in OutsideBorders with flags of their own.
TEST(XlsxDifferentialFormats, BordersKeepTheirInnerSides) {
    auto dxf = ReadOne("<dxf><border><left style=\"thin\"><color rgb=\"FF000000\"/></left>"
                       "<vertical style=\"dotted\"><color rgb=\"FF00B050\"/></vertical>"
                       "<horizontal style=\"thin\"><color indexed=\"22\"/></horizontal></border></dxf>");
    ASSERT_TRUE(dxf->ApplyBorders.FirstFlag);
    EXPECT_TRUE(dxf->ApplyBorders.Left);
    EXPECT_FALSE(dxf->ApplyBorders.Right || dxf->ApplyBorders.Top || dxf->ApplyBorders.Bottom);
    // The left side comes first in the description, and "thin:rgb:FF000000" is 17 characters long,
    // so this compares that side alone.
    EXPECT_EQ(DescribeBorders(dxf->Borders).substr(0, 17), "thin:rgb:FF000000");
    ASSERT_TRUE(dxf->OutsideBorders);
    EXPECT_TRUE(dxf->OutsideBorders->HasVertical);
    EXPECT_EQ(dxf->OutsideBorders->Vertical.Style, bsDotted);
    EXPECT_EQ(DescribeColor(dxf->OutsideBorders->Vertical.Color), "rgb:FF00B050");
    EXPECT_TRUE(dxf->OutsideBorders->HasHorizontal);
    EXPECT_EQ(DescribeColor(dxf->OutsideBorders->Horizontal.Color), "indexed:22");
    // A border without inner sides still has an OutsideBorders record, with both flags off.
    auto plain = ReadOne("<dxf><border><bottom style=\"medium\"/></border></dxf>");
    EXPECT_TRUE(plain->ApplyBorders.Bottom);
    EXPECT_FALSE(plain->OutsideBorders->HasVertical || plain->OutsideBorders->HasHorizontal);
}

TEST(XlsxDifferentialFormats, NumberFormatAlignmentProtectionAndKeptXml) {
    auto dxf = ReadOne("<dxf><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/>"
                       "<alignment horizontal=\"centerContinuous\" vertical=\"top\" wrapText=\"1\" indent=\"2\"/>"
                       "<protection locked=\"0\"/><extLst><ext uri=\"{X}\"/></extLst></dxf>");
    ASSERT_TRUE(dxf->NumberFormat);
    EXPECT_EQ(dxf->NumberFormat->FormatString, u"0.00%");
    EXPECT_EQ(dxf->NumberFormat->FormatId, 164);
    EXPECT_EQ(dxf->Alignment.Horizontal, haCenterContinuous);
    EXPECT_EQ(dxf->Alignment.Vertical, vaTop);
    EXPECT_TRUE(dxf->Alignment.Wrap);
    EXPECT_EQ(dxf->Alignment.Indent, 2);
    EXPECT_TRUE(dxf->ApplyAlignment.Horizontal && dxf->ApplyAlignment.Vertical && dxf->ApplyAlignment.Wrap &&
                dxf->ApplyAlignment.Indent);
    EXPECT_FALSE(dxf->ApplyAlignment.Rotation || dxf->ApplyAlignment.Shrink);
    // locked="0" has to be told from a missing attribute: the flag says it was given, the value
    // says it is off.
    EXPECT_TRUE(dxf->ApplyLocked);
    EXPECT_FALSE(dxf->Protection.Locked);
    EXPECT_FALSE(dxf->ApplyHidden);
    ASSERT_TRUE(dxf->FutureStorage);
    ASSERT_EQ(dxf->FutureStorage->Count(), 1);
    EXPECT_NE(dxf->FutureStorage->Item(0).Xml().find(u"ext uri"), std::u16string::npos);
}

// An empty dxf takes a position, the unknown element takes none, and the two equal bold formats
// are not merged. Cell rules refer to a dxf by its index, so a merged or dropped entry would shift
// the ones after it.
TEST(XlsxDifferentialFormats, EqualFormatsKeepTheirOwnPositions) {
    TDXFRecordList list;
    ReadDxfs("<dxf><font><b/></font></dxf><dxf/><dxf><font><b/></font></dxf><other/><dxf><font><i/></font></dxf>",
             list);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_TRUE(list[0]->Equals(list[2]));
    EXPECT_FALSE(list[1]->ApplyFont.FirstFlag);
    EXPECT_EQ(list[3]->ApplyFont.StyleMask, 2);
}

} // namespace
} // namespace sheet
