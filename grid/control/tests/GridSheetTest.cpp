// The grid's settings document read into columns, rows and sources; cells evaluated from
// constants, tags and formulas; row visibility, colour rules, events, live value blocks, CSV and
// the view state written back.
#include "grid/control/GridSheet.h"
#include "platform/system/CodePage.h"
#include "platform/ui/Color.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unistd.h>

using namespace kvgrid;

namespace {

const char *const Document = R"x(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Basic FontName="NoSuchFont" FontSize="10" RowHeight="20" Color="clWhite" GlidLines="0"/>
  <Color>
    <Item No="1" FontColor="clRed" Color="$00FFFF"/>
    <Item No="1" FontColor="clBlue"/>
    <Item No="2" FontColor="clWhite" Color="clBlack" Flash="1"/>
  </Color>
  <Columns>
    <Item Caption="Name" Width="80"/>
    <Item Caption="Value" Align="1" NumFormat="%.2f" Attribute="1.00=one;x;2.00=two"/>
    <Item Caption="温度" CSV="0"/>
  </Columns>
  <Data>
    <Item Group="B" Name_D="'pump, main" Value_D="[A]" _296EA65E5F004400="=[A]*2" Value_A="CL:=IIF([A]>1,2,1)|EV:'go&#10;now"/>
    <Item Group="A" Name_D="valve" Value_D="=[X]+1" Enable="2" _296EA65E5F004400="=IIF([T]='on','on','off')"/>
    <Item Group="B" Name_D="12" Value_D="=1/0" Enable="=[A]&gt;0" Color="2" Event="'row"/>
  </Data>
  <Group TabIndex="5"/>
</Root>)x";

void SetTag(TGridSheet &s, const std::string &ref, std::int32_t id, std::uint8_t type, double v, const char *text = "") {
    for (auto &[key, tag] : s.TagCache)
        if (key == ref) {
            tag.fId = id;
            tag.fType = type;
            tag.fDbl = v;
            tag.fStr = text;
        }
}

} // namespace

TEST(GridSheet, AnEmptyRootGivesTheDefaults) {
    TGridSheet s;
    s.Load("<Root/>");
    EXPECT_TRUE(s.Columns.empty());
    EXPECT_TRUE(s.Rows.empty());
    EXPECT_TRUE(s.Tabs().empty());
    EXPECT_EQ(s.Basic.RowHeight, 17);
    EXPECT_EQ(s.Basic.Font.Name, "Tahoma");
    EXPECT_EQ(s.Basic.Font.Size, 8);
    EXPECT_EQ(s.Basic.Color, clWindow);
    EXPECT_THROW(s.Load("<Root"), EGridDocumentError);
}

TEST(GridSheet, DocumentBuildsColumnsRowsAndTags) {
    TGridSheet s;
    s.Load(Document);
    EXPECT_EQ(s.Basic.RowHeight, 20);
    EXPECT_FALSE(s.Basic.GridLines);
    ASSERT_EQ(s.Columns.size(), 3u);
    EXPECT_EQ(s.Columns[0].Width, 80);
    EXPECT_EQ(s.Columns[1].Width, TGridSheet::DefaultColumnWidth);
    EXPECT_EQ(s.Columns[1].Def.ftypAlign, gaRight);
    EXPECT_EQ(s.Columns[1].Def.fLookup, (std::map<std::string, std::string>{{"1.00", "one"}, {"2.00", "two"}}));
    EXPECT_FALSE(s.Columns[2].Def.fbCSV);
    // The first rule of a number wins; a blinking rule swaps its colours by default.
    EXPECT_EQ(s.Colors.at("1").fFGColor, clRed);
    EXPECT_EQ(s.Colors.at("1").fBKColor, 0x00FFFF);
    EXPECT_EQ(s.Colors.at("2").fFGColor2, clBlack);
    EXPECT_EQ(s.Colors.at("2").fBKColor2, clWhite);
    EXPECT_TRUE(s.AnyFlash);
    EXPECT_EQ(s.Tabs(), (std::vector<std::string>{"ALL", "A", "B"}));
    EXPECT_EQ(s.TabIndex, 5);
    // [A] twice and [X], [T] once: three tags in the order of first appearance.
    ASSERT_EQ(s.TagCache.size(), 3u);
    EXPECT_EQ(s.TagCache[0].first, "[A]");
    EXPECT_EQ(s.TagCache[1].first, "[X]");
    EXPECT_EQ(s.TagCache[2].first, "[T]");
    std::vector<char> records = TagRequestRecords(s.TagCache);
    ASSERT_EQ(records.size(), 3u * 261);
    EXPECT_STREQ(records.data() + 261 + 5, "X");
    std::int32_t id;
    std::memcpy(&id, records.data(), 4);
    EXPECT_EQ(id, -1);

    // A Shift_JIS name past the 255 bytes of the field keeps whole characters only.
    std::string wide;
    for (int i = 0; i < 128; ++i)
        wide += "あ";
    const std::vector<char> cut = TagRequestRecords({{"[" + wide + "]", TTagCache()}});
    EXPECT_EQ(std::string(cut.data() + 5), Utf8ToAnsi(wide.substr(0, 127 * 3)));
}

TEST(GridSheet, CellsFollowTagsAndFormulas) {
    TGridSheet s;
    s.Load(Document);
    SetTag(s, "[A]", 10, 0, NoTagValue);
    SetTag(s, "[X]", 11, 0, NoTagValue);
    SetTag(s, "[T]", -1, 5, 0);
    s.PrepareSources();
    s.EvaluateAll(true);
    // No value yet: the tag cell and formulas passing it through are empty.
    EXPECT_EQ(s.CellText[0], (std::vector<std::string>{"pump, main", "", ""}));
    EXPECT_EQ(s.CellText[1], (std::vector<std::string>{"valve", "", "off"}));
    EXPECT_EQ(s.CellText[2][0], "12");
    EXPECT_EQ(s.CellText[2][1], "");
    // Nor does a comparison pick a branch or a colour for the value not read yet.
    EXPECT_EQ(s.CellColor(0, 1), nullptr);

    // A change block of the core API: A = 1 (a number record), X = 4.
    std::string block(24, '\0');
    std::uint32_t index = 0;
    double v = 1;
    std::memcpy(&block[0], &index, 4);
    std::memcpy(&block[4], &v, 8);
    index = 1;
    v = 4;
    std::memcpy(&block[12], &index, 4);
    std::memcpy(&block[16], &v, 8);
    EXPECT_TRUE(s.ApplyCoreBlock(2, block.data(), block.size()));
    s.EvaluateAll(false);
    EXPECT_EQ(s.CellText[0], (std::vector<std::string>{"pump, main", "one", "2"}));
    EXPECT_EQ(s.CellText[1][1], "5.00");
    // The unknown tag T became an empty source: the IIF gives off.
    EXPECT_EQ(s.CellText[1][2], "off");
    EXPECT_TRUE(s.RowVisible(2, 0));
    EXPECT_FALSE(s.RowVisible(1, 0)) << "Enable 2 is not exactly 1";
    EXPECT_TRUE(s.RowVisible(0, 2));
    EXPECT_FALSE(s.RowVisible(0, 1));

    // Colour rules: the cell's own source (IIF gives 1), then the row's (2).
    ASSERT_NE(s.CellColor(0, 1), nullptr);
    EXPECT_EQ(s.CellColor(0, 1)->fFGColor, clRed);
    EXPECT_EQ(s.CellColor(0, 0), nullptr);
    EXPECT_EQ(s.CellColor(2, 0)->fFGColor, clWhite);
    EXPECT_EQ(s.CellEvent(0, 1), "go\nnow");
    EXPECT_EQ(s.CellEvent(0, 0), "");
    EXPECT_EQ(s.CellEvent(2, 2), "row");

    // A = 2: the colour number changes; a damaged block stops at its bad record.
    v = 2;
    index = 0;
    std::memcpy(&block[0], &index, 4);
    std::memcpy(&block[4], &v, 8);
    EXPECT_FALSE(s.ApplyCoreBlock(3, block.data(), block.size()));
    s.EvaluateAll(false);
    EXPECT_EQ(s.CellColor(0, 1)->fFGColor, clWhite);
    EXPECT_EQ(s.CellText[0][1], "two");
}

// A reading that is no number shows nothing, in the tag's cell and through a formula.
TEST(GridSheet, ValuesThatAreNoNumberShowNothing) {
    const struct {
        double Value;
        const char *Shown;
    } cases[] = {{std::nan(""), ""}, {INFINITY, ""}, {-INFINITY, ""}, {NoTagValue, ""}, {-1e300, "-1E300"}, {2.5, "2.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value);
        TGridSheet s;
        s.Load(R"x(<Root><Columns><Item Caption="C"/><Item Caption="D"/></Columns><Data><Item C_D="[A]" D_D="=[A]"/></Data></Root>)x");
        SetTag(s, "[A]", 1, 0, c.Value);
        s.PrepareSources();
        s.EvaluateAll(true);
        EXPECT_EQ(s.CellText[0], (std::vector<std::string>{c.Shown, c.Shown}));
    }
}

TEST(GridSheet, WebBlocksMarkTheirTexts) {
    TGridSheet s;
    s.Load(R"x(<Root><Columns><Item Caption="C"/></Columns><Data><Item C_D="[S]"/><Item C_D="=LENGTH([S])"/></Data></Root>)x");
    SetTag(s, "[S]", 3, 0, NoTagValue);
    s.PrepareSources();
    std::string block(4 + 2 + 4, '\0');
    std::uint32_t index = 0x80000000u;
    std::int16_t length = 4;
    std::memcpy(&block[0], &index, 4);
    std::memcpy(&block[4], &length, 2);
    std::memcpy(&block[6], "abc", 4);
    EXPECT_TRUE(s.ApplyWebBlock(1, block.data(), block.size()));
    s.EvaluateAll(true);
    EXPECT_EQ(s.CellText[0][0], "abc");
    EXPECT_EQ(s.CellText[1][0], "3");
    // Length 1: an empty text. A length past the block's end is refused.
    length = 1;
    std::memcpy(&block[4], &length, 2);
    EXPECT_TRUE(s.ApplyWebBlock(1, block.data(), 7));
    s.EvaluateAll(false);
    EXPECT_EQ(s.CellText[0][0], "");
    length = 300;
    std::memcpy(&block[4], &length, 2);
    EXPECT_FALSE(s.ApplyWebBlock(1, block.data(), block.size()));
    // A tag the server does not know keeps no value it is sent.
    SetTag(s, "[S]", -1, 0, NoTagValue);
    std::string number(12, '\0');
    index = 0;
    const double seven = 7;
    std::memcpy(&number[0], &index, 4);
    std::memcpy(&number[4], &seven, 8);
    EXPECT_TRUE(s.ApplyWebBlock(1, number.data(), number.size()));
    EXPECT_EQ(s.TagCache[0].second.fDbl, NoTagValue);
}

TEST(GridSheet, CsvWritesEnabledRowsOfTheTab) {
    TGridSheet s;
    s.Load(Document);
    SetTag(s, "[A]", 10, 0, 3);
    SetTag(s, "[X]", 11, 0, 1);
    s.PrepareSources();
    s.EvaluateAll(true);
    // A column filter hides rows on screen, not in the file.
    s.Columns[0].Def.ftypFilter = tyFilter;
    s.Columns[0].Def.fsPattern1 = "zzz";
    EXPECT_FALSE(s.RowVisible(0, 0));
    const std::string csv = s.CsvBytes({2, 1, 0}, 0);
    EXPECT_EQ(csv, "Name,Value\r\n12,\r\n\"pump, main\",3.00\r\n");
    EXPECT_EQ(s.CsvBytes({0, 1, 2}, 1), "Name,Value\r\n");
    TGridSheet one;
    one.Load(R"x(<Root><Columns><Item Caption="C"/></Columns><Data><Item/><Item C_D="'日本"/></Data></Root>)x");
    one.PrepareSources();
    one.EvaluateAll(true);
    EXPECT_EQ(one.CsvBytes({0, 1}, 0), "C\r\n\"\"\r\n" + Utf8ToAnsi("日本") + "\r\n");
}

TEST(GridSheet, ViewStateGoesBackIntoTheDocument) {
    TGridSheet s;
    s.Load(Document);
    s.Columns[1].Sort = 2;
    TColumnDef1 &d = s.Columns[0].Def;
    d.ftypFilter = tySearch;
    d.fslFilterList = {"a b", "c", "q\"x"};
    d.ftypNull = tyNullUnCheck;
    s.StoreColumnWidth(2, 55);
    s.StoreViewState(1);
    TGridSheet again;
    again.Load(s.Document()->SaveToBytes(0));
    EXPECT_EQ(again.TabIndex, 1);
    EXPECT_EQ(again.Columns[1].Sort, 2);
    EXPECT_EQ(again.Columns[2].Width, 55);
    EXPECT_EQ(again.Columns[0].Def.ftypFilter, tySearch);
    EXPECT_EQ(again.Columns[0].Def.fslFilterList, (std::vector<std::string>{"a b", "c", "q\"x"}));
    EXPECT_EQ(again.Columns[0].Def.ftypNull, tyNullUnCheck);
}

// The written CSV file read back by Python's csv module in the Shift_JIS code page gives the
// cells as the grid shows them: commas, quotes, line breaks, blanks and Japanese texts.
TEST(GridSheet, CsvFileReadsBackInPython) {
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "python3 is not installed";
    TGridSheet s;
    s.Load(R"x(<Root><Columns><Item Caption="名前"/><Item Caption="a,b"/></Columns><Data>
      <Item 名前_D="'say &quot;hi&quot;, then go" _61002C0062005F004400="'two&#10;lines"/>
      <Item 名前_D="'  blank ends  " _61002C0062005F004400="'ソ表能～"/>
      <Item 名前_D="''" _61002C0062005F004400="=1/4"/>
    </Data></Root>)x");
    s.PrepareSources();
    s.EvaluateAll(true);
    TTempFolder temp;
    temp.Write("out.csv", s.CsvBytes({0, 1, 2}, 0));
    std::string expected;
    for (const std::vector<std::string> &fields :
         {std::vector<std::string>{s.Columns[0].Caption, s.Columns[1].Caption}, s.CellText[0], s.CellText[1],
          s.CellText[2]}) {
        for (const std::string &f : fields) {
            for (unsigned char c : f) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", c);
                expected += hex;
            }
            expected += ' ';
        }
        expected += '\n';
    }
    ASSERT_EQ(s.CellText[0][1], "two\nlines");
    ASSERT_EQ(s.CellText[1][1], "ソ表能～");
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import csv,sys\n"
                          "for row in csv.reader(open(sys.argv[1], encoding='cp932', newline='')):\n"
                          "    print(''.join(f.encode('utf-8').hex() + ' ' for f in row))\n",
                          temp.File("out.csv")},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, expected);
}
