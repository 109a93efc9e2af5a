// Fill and border elements: what each reads into and how it is written back.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/ExcelColor.h"
#include "platform/system/CodePage.h"
#include "sheet/workbook/xlsxstyles/XlsxColors.h"
#include "sheet/workbook/xlsxstyles/tests/StylesTestSupport.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {
namespace {

// Reads single fill, border and colour elements, checks the model values they give, and writes
// them back to compare the XML text. The helpers return the value together with its given parts,
// and those parts go back into the writer, because they decide which attributes and child elements
// appear again. Many cases turn on whether the element belongs to a cell format or a differential
// one, since the two differ in their defaults and in what is written for an absent part.
TEST(XlsxFill, PatternTypesByName) {
    struct Case {
        const char *Xml;
        bool Differential;
        int Pattern;
        const char *Written;
    } cases[] = {
        {"<fill><patternFill /></fill>", true, psSolid, "<fill><patternFill /></fill>"},
        {"<fill><patternFill /></fill>", false, psNone, "<fill><patternFill /></fill>"},
        {"<fill><patternFill patternType=\"gray0625\" /></fill>", false, 19,
         "<fill><patternFill patternType=\"gray0625\" /></fill>"},
        {"<fill><patternFill patternType=\"fancy\" /></fill>", false, psNone,
         "<fill><patternFill patternType=\"none\" /></fill>"},
        {"<fill><gradientFill /></fill>", false, psNone, "<fill><patternFill patternType=\"none\" /></fill>"},
        {"<fill><other><patternFill patternType=\"solid\" /></other></fill>", false, psNone,
         "<fill><patternFill /></fill>"},
    };
    // An empty patternFill reads as solid in a differential format and as none in a cell format,
    // yet both are written back without a type because none was given. An unknown type counts as
    // given and comes back as "none". A patternFill nested in a foreign element is not picked up.
    for (const auto &c : cases) {
        TReadFill read = ReadFillXml(c.Xml, c.Differential);
        EXPECT_EQ(read.Fill.Pattern, c.Pattern) << c.Xml;
        EXPECT_EQ(FillXml(read.Fill, read.Given, c.Differential), c.Written) << c.Xml;
    }
}

// Names match exactly, including case: "thin" is 1 but "Thin" is 0. Unknown and empty names also
// give 0, the style without a line.
TEST(XlsxBorder, StylesByName) {
    const struct {
        const char16_t *Name;
        int Style;
    } cases[] = {
        {u"dashDot", 9},        {u"dashDotDot", 11},       {u"dashed", 3},        {u"dotted", 4},
        {u"double", 6},         {u"hair", 7},              {u"medium", 2},        {u"mediumDashDot", 10},
        {u"mediumDashDotDot", 12}, {u"mediumDashed", 8},   {u"slantDashDot", 13}, {u"thick", 5},
        {u"thin", 1},           {u"Thin", 0},              {u"none", 0},          {u"", 0},
        {u"stored", 0}, // held by another table only
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BorderStyleFromName(c.Name), c.Style) << Utf16ToUtf8(c.Name);
        // The way back is checked only for styles other than 0, since several names lead to 0 and
        // it cannot return each of them.
        if (c.Style)
            EXPECT_EQ(BorderStyleName(c.Style), c.Name);
    }
}

// Colours must survive in the form they were written in: a theme index with its tint or a palette
// index is not turned into RGB, so the XML written for the grid fill equals the XML read.
TEST(XlsxFill, ColoursFollowThePatternsAutomaticKinds) {
    TReadFill solid = ReadFillXml("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\" />"
                                  "<bgColor auto=\"1\" /></patternFill></fill>",
                                  false);
    EXPECT_EQ(DescribeFill(solid.Fill, solid.Given), "solid fg=rgb:FFFF0000 bg=auto");
    TReadFill grid = ReadFillXml("<fill><patternFill patternType=\"darkGrid\"><fgColor theme=\"4\" tint=\"-0.25\" />"
                                 "<bgColor indexed=\"10\" /></patternFill></fill>",
                                 false);
    EXPECT_EQ(DescribeFill(grid.Fill, grid.Given), "darkGrid fg=theme:4~-0.25 bg=indexed:10");
    EXPECT_EQ(FillXml(grid.Fill, grid.Given, false),
              "<fill><patternFill patternType=\"darkGrid\"><fgColor theme=\"4\" tint=\"-0.25\" />"
              "<bgColor indexed=\"10\" /></patternFill></fill>");
    // A differential fill writes only what it gives.
    TReadFill dxf = ReadFillXml("<fill><patternFill><bgColor rgb=\"FF00FF00\" /></patternFill></fill>", true);
    // The parts stand in the order pattern, foreground, background. Only bgColor was present, so
    // the solid pattern assumed on reading does not appear in the output.
    EXPECT_EQ(dxf.Given, (TFillGivenParts{false, false, true}));
    EXPECT_EQ(FillXml(dxf.Fill, dxf.Given, true), "<fill><patternFill><bgColor rgb=\"FF00FF00\" /></patternFill></fill>");
}

// The colour attributes at the edges of what each one takes; what is not taken is the automatic
// colour of the kind the caller gives.
TEST(XlsxColor, AttributeEdges) {
    struct Case {
        const char *Attributes;
        // A value outside its range gives ctAutomatic with the caller's kind, here 3. Theme 11 is
        // accepted and theme 12 is not. With auto="1" the rgb beside it is ignored.
        int Type;
        // The meaning depends on the type. Palette numbers lose 7, so 8 becomes 1 and 63 becomes
        // 56, while 64 and 32767 give the automatic kinds 1 and 8. Up to six RGB digits get an
        // opaque alpha, so F0000 becomes FF0F0000. Seven digits are taken as they are, so 1FF0000
        // becomes 01FF0000.
        std::uint32_t Value;
        // A tint is limited to the range from -1 to 1, so 1.5 reads as 1 and the colour itself is
        // kept.
        double Tint;
    } cases[] = {
        {"theme=\"0\"", ctTheme, 0, 0},
        {"theme=\"11\"", ctTheme, 11, 0},
        {"theme=\"12\"", ctAutomatic, 3, 0},
        {"theme=\"-1\"", ctAutomatic, 3, 0},
        {"rgb=\"12345678\"", ctRGB, 0x12345678u, 0},
        {"rgb=\"123456789\"", ctAutomatic, 3, 0},
        {"rgb=\"FF0000\"", ctRGB, 0xFFFF0000u, 0},
        {"rgb=\"F0000\"", ctRGB, 0xFF0F0000u, 0},
        {"rgb=\"1FF0000\"", ctRGB, 0x01FF0000u, 0},
        {"rgb=\"FF00FF0G\"", ctAutomatic, 3, 0},
        {"rgb=\"FF000000\" tint=\"1.5\"", ctRGB, 0xFF000000u, 1},
        {"rgb=\"FF000000\" tint=\"-1.5\"", ctRGB, 0xFF000000u, -1},
        {"rgb=\"FF000000\" tint=\"0.75\"", ctRGB, 0xFF000000u, 0.75},
        {"indexed=\"8\"", ctIndexed, 1, 0},
        {"indexed=\"63\"", ctIndexed, 56, 0},
        {"indexed=\"64\"", ctAutomatic, 1, 0},
        {"indexed=\"32767\"", ctAutomatic, 8, 0},
        {"indexed=\"32768\"", ctAutomatic, 3, 0},
        {"indexed=\"-1\"", ctAutomatic, 3, 0},
        {"auto=\"1\" rgb=\"FF000000\"", ctAutomatic, 3, 0},
        {"", ctAutomatic, 3, 0},
    };
    for (const Case &c : cases) {
        const std::string xml = std::string("<color ") + c.Attributes + " />";
        TMemoryStream stream(TBytes(xml.begin(), xml.end()));
        TXmlReader reader(stream);
        reader.NextTag();
        // The 3 is the automatic kind to fall back on. It differs from the kinds 1 and 8 that
        // palette numbers give in the table, so a fallback cannot be mistaken for a value that was
        // read.
        const TExcelColor color = ReadXlsxColor(reader, 3);
        EXPECT_EQ(color.ColorType, c.Type) << c.Attributes;
        EXPECT_EQ(color.Value, c.Value) << c.Attributes;
        EXPECT_EQ(color.Tint, c.Tint) << c.Attributes;
    }
}

// An automatic or missing colour of a solid fill means the window text in front and the window behind;
// of any other pattern the other way round.
TEST(XlsxFill, AutomaticColoursTakeTheKindOfThePattern) {
    struct Case {
        // Null leaves the attribute out. The differential flag then decides: solid for a
        // differential format, hence kinds 2 and 1, and no pattern for a cell format, hence 1 and
        // 2.
        const char *PatternType;
        bool Differential;
        int Foreground, Background;
    } cases[] = {
        {"solid", false, 2, 1},
        {"darkGrid", false, 1, 2},
        {nullptr, false, 1, 2},
        {nullptr, true, 2, 1},
    };
    for (const Case &c : cases) {
        const std::string type = c.PatternType ? std::string(" patternType=\"") + c.PatternType + "\"" : "";
        const TReadFill read = ReadFillXml("<fill><patternFill" + type +
                                               "><fgColor auto=\"1\" /><bgColor auto=\"1\" /></patternFill></fill>",
                                           c.Differential);
        EXPECT_EQ(ExcelColorAutomaticKind(read.Fill.FgColor), c.Foreground) << type << c.Differential;
        EXPECT_EQ(ExcelColorAutomaticKind(read.Fill.BgColor), c.Background) << type << c.Differential;
    }
}

TEST(XlsxFill, GradientsAndTheirStops) {
    const char *linear = "<fill><gradientFill degree=\"90\"><stop position=\"0\"><color theme=\"0\" /></stop>"
                         "<stop position=\"1\"><color rgb=\"FF4F81BD\" /></stop></gradientFill></fill>";
    TReadFill read = ReadFillXml(linear, false);
    EXPECT_EQ(read.Fill.Pattern, psGradient);
    // A gradient counts as a given pattern although the element has no patternType.
    EXPECT_TRUE(read.Given.Pattern);
    EXPECT_EQ(DescribeFill(read.Fill, read.Given), "linear 90 0:theme:0 1:rgb:FF4F81BD");
    // The source names no type, which reads as linear. A cell format is written with the type
    // spelled out, a differential one without it.
    EXPECT_EQ(FillXml(read.Fill, read.Given, false),
              "<fill><gradientFill type=\"linear\" degree=\"90\"><stop position=\"0\"><color theme=\"0\" /></stop>"
              "<stop position=\"1\"><color rgb=\"FF4F81BD\" /></stop></gradientFill></fill>");
    EXPECT_EQ(FillXml(read.Fill, read.Given, true).find("type="), std::string::npos);
    TReadFill path = ReadFillXml("<fill><gradientFill type=\"path\" left=\"0.5\" right=\"0.5\" top=\"0.25\" "
                                 "bottom=\"0.75\"><stop position=\"0.5\"><color indexed=\"64\" /></stop>"
                                 "</gradientFill></fill>",
                                 false);
    // The description lists top, left, bottom, right, while the element above has left, right,
    // top, bottom. The differing top 0.25 and bottom 0.75 show that the edges are not mixed up.
    EXPECT_EQ(DescribeFill(path.Fill, path.Given), "path 0.25,0.5,0.75,0.5 0.5:auto");
    // The path gradient is compared by description after a second reading, so the test does not
    // depend on the order of its attributes.
    EXPECT_EQ(DescribeFill(ReadFillXml(FillXml(path.Fill, path.Given, false), false).Fill, path.Given),
              DescribeFill(path.Fill, path.Given));
    // A stop position of 2 is refused with an exception, unlike a tint beyond its range, which is
    // cut back.
    EXPECT_THROW(ReadFillXml("<fill><gradientFill><stop position=\"2\" /></gradientFill></fill>", false),
                 EZoduVerException);
}

// Both "1" and "true" switch a diagonal on, and the two flags together become dbBoth. The writer
// puts diagonalDown before diagonalUp and writes each as "1".
TEST(XlsxBorder, DiagonalsAndSideNames) {
    TReadBorder both = ReadBorderXml("<border diagonalUp=\"1\" diagonalDown=\"true\"><diagonal style=\"thin\" />"
                                     "</border>",
                                     false);
    EXPECT_EQ(both.Borders.DiagonalStyle, dbBoth);
    std::string written = BorderXml(both.Borders, false, nullptr, nullptr);
    EXPECT_NE(written.find("diagonalDown=\"1\" diagonalUp=\"1\""), std::string::npos) << written;

    // The names start and end fill the left and right sides. A style name that is not known leaves
    // its side without a line.
    TReadBorder startEnd = ReadBorderXml("<border><start style=\"thick\"><color rgb=\"FF112233\" /></start>"
                                         "<end style=\"dashDot\" /><top style=\"unknown\" /></border>",
                                         false);
    EXPECT_EQ(DescribeBorders(startEnd.Borders),
              "thick:rgb:FF112233 dashDot:none none none none up=0 down=0");
    // The flag picks the names of the two sides: true writes start and end, false left and right.
    // The end side was read without a colour and is written with an automatic one, while sides
    // without a line become empty elements.
    EXPECT_EQ(BorderXml(startEnd.Borders, true, nullptr, nullptr),
              "<border><start style=\"thick\"><color rgb=\"FF112233\" /></start>"
              "<end style=\"dashDot\"><color auto=\"1\" /></end><top /><bottom /><diagonal /></border>");
    // These 22 characters reach just into the style's value, enough to show that the side is now
    // called left and still has its style.
    EXPECT_EQ(BorderXml(startEnd.Borders, false, nullptr, nullptr).substr(0, 22), "<border><left style=\"t");
}

TEST(XlsxBorder, EmptySidesOfCellAndDifferentialFormats) {
    TZvBorders none;
    none.InitDefault();
    EXPECT_EQ(BorderXml(none, false, nullptr, nullptr), "<border><left /><right /><top /><bottom /><diagonal /></border>");
    // With the given parts marked differential and no side set, not even empty side elements are
    // written. A cell format writes all five.
    TBorderGivenParts given;
    given.Differential = true;
    EXPECT_EQ(BorderXml(none, false, nullptr, &given), "<border />");
    TReadBorder dxf = ReadBorderXml("<border diagonalUp=\"0\"><top style=\"medium\" /><vertical style=\"hair\" />"
                                    "<bottom /></border>",
                                    true);
    EXPECT_TRUE(dxf.Given.Top);
    // An empty bottom element still counts as given and is written back as one. The left side was
    // absent and stays absent.
    EXPECT_TRUE(dxf.Given.Bottom);
    EXPECT_FALSE(dxf.Given.Left);
    // diagonalUp="0" alone sets this flag, and it covers both attributes, so the output has
    // diagonalDown="0" as well.
    EXPECT_TRUE(dxf.Given.DiagonalAttributes);
    EXPECT_TRUE(dxf.Inner.VerticalGiven);
    EXPECT_EQ(dxf.Inner.Vertical.Style, bsHair);
    // Passing the inner sides adds the vertical one after the outer sides. The horizontal side was
    // not read, so it does not appear.
    EXPECT_EQ(BorderXml(dxf.Borders, false, &dxf.Inner, &dxf.Given),
              "<border diagonalDown=\"0\" diagonalUp=\"0\"><top style=\"medium\"><color auto=\"1\" /></top>"
              "<bottom /><vertical style=\"hair\"><color auto=\"1\" /></vertical></border>");
}

// The reader must already stand on a border element. A wrong element raises an exception and is
// not read as an empty border.
TEST(XlsxBorder, ReadingMustStartOnABorder) {
    EXPECT_THROW(ReadBorderXml("<fill />", false), Exception);
}

} // namespace
} // namespace sheet
