// The settings document: every field written and read back, the range and text fallbacks of
// the reader, the group rules, and documents that do not read. xmllint checks the writer.
#include "schedule/gantt/GanttChart.h"
#include "schedule/gantt/GanttColors.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// range and view are lists of attributes, items is a run of whole elements; all are pasted in
// unescaped. An argument left empty gives an element without attributes, so the reader's defaults
// show.
std::string Document(const std::string &range, const std::string &items = "", const std::string &view = "") {
    return "<?xml version=\"1.0\"?><KorvaneGanttChart><DB DSN=\"d\"/><View " + view + "/><Items>" + items +
           "</Items><Range " + range + "/></KorvaneGanttChart>";
}

// A failed save is recorded but does not stop the test. The text also serves to compare two charts
// as a whole.
std::string Saved(const TGanttChart &c) {
    std::string text;
    EXPECT_TRUE(c.SaveToText(text));
    return text;
}

// Uses values away from the defaults, such as a header height of 30 against 24 or an interval of
// 1440 against 1, so that a field lost in writing or reading shows up. The refusal test uses it
// too, to start from a chart full of settings that must vanish.
void FillEveryField(TGanttChart &c) {
    c.fstrHost = "*PLANT1";
    c.fstrUID = "op";
    // Ampersand, quote and angle bracket have to be escaped in an XML attribute and must come back
    // unchanged.
    c.fstrPwd = "p&w\"d<";
    c.fHeaderFont = {"DejaVu Sans", 12, true, false, true, clNavy};
    c.fHeaderHeight = 30;
    c.fFormatDay = "hh:nn";
    c.fFormatWeek = "dd (ddd)";
    c.fFormatMonth = "m/d";
    c.fGroupFont = {"DejaVu Serif", 9, false, true, false, RGB(1, 2, 3)};
    c.fItemFont = {"Tahoma", 14, true, true, true, clBtnText};
    c.fTitleWidth = 150;
    c.fTitleColor = clSkyBlue;
    c.fGanttHeight = 20;
    c.fLineHeight = 80;
    c.fBarHeight = 70;
    c.fChartColor = RGB(0x12, 0x34, 0x56);
    auto item = std::make_unique<TItemInfo>();
    *item = {"ライン1", "運転", "T1", "DT", "RUN", "LINE = 2", ctOverlay, clLime, 2.5, -0.25};
    c.AddItem(std::move(item));
    // The second item holds the awkward cases: a space, a quote and a comma in the names, an empty
    // filter, a negative lower limit and a large upper one.
    item = std::make_unique<TItemInfo>();
    *item = {"g2", "温度", "T 2", "D\"T", "V,1", "", ctLine, clBlue, -10, 1e6};
    c.AddItem(std::move(item));
    c.fDefaultMode = mdMonth;
    c.fOffsetDay = -3;
    c.fOffsetMonth = 2;
    c.fDayRange = 10;
    c.fDayStart = 8;
    // Index 0 is Sunday, so this switches off Sunday and Saturday.
    c.fbWeek = {false, true, true, true, true, true, false};
    c.fbWeekFix = false;
    c.fWeekStart = 1;
    c.fbMonthFix = false;
    c.fMonthStart = 21;
    c.fbMonthWeek = true;
    c.fbAuto = true;
    c.fInterval = 1440;
}

} // namespace

TEST(GanttDocument, WritesAndReadsBackEveryField) {
    TGanttChart a;
    FillEveryField(a);
    std::string text = Saved(a);
    TGanttChart b;
    ASSERT_TRUE(b.LoadFromText(text));
    EXPECT_EQ(b.fstrHost, a.fstrHost);
    EXPECT_EQ(b.fstrUID, a.fstrUID);
    EXPECT_EQ(b.fstrPwd, a.fstrPwd);
    EXPECT_EQ(b.fHeaderFont, a.fHeaderFont);
    EXPECT_EQ(b.fGroupFont, a.fGroupFont);
    EXPECT_EQ(b.fItemFont, a.fItemFont);
    EXPECT_EQ(b.fHeaderHeight, 30);
    EXPECT_EQ(b.fFormatDay, "hh:nn");
    EXPECT_EQ(b.fFormatWeek, "dd (ddd)");
    EXPECT_EQ(b.fFormatMonth, "m/d");
    EXPECT_EQ(b.fTitleWidth, 150);
    EXPECT_EQ(b.fTitleColor, clSkyBlue);
    EXPECT_EQ(b.fGanttHeight, 20);
    EXPECT_EQ(b.fLineHeight, 80);
    EXPECT_EQ(b.fBarHeight, 70);
    EXPECT_EQ(b.fChartColor, a.fChartColor);
    ASSERT_EQ(b.fItemList.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TItemInfo &x = *a.fItemList[i], &y = *b.fItemList[i];
        EXPECT_EQ(y.fGroup, x.fGroup);
        EXPECT_EQ(y.fName, x.fName);
        EXPECT_EQ(y.fTable, x.fTable);
        EXPECT_EQ(y.fDateTime, x.fDateTime);
        EXPECT_EQ(y.fColumn, x.fColumn);
        EXPECT_EQ(y.fFilter, x.fFilter);
        EXPECT_EQ(y.fChartType, x.fChartType);
        EXPECT_EQ(y.fColor, x.fColor);
        EXPECT_EQ(y.fLow, x.fLow);
        EXPECT_EQ(y.fHigh, x.fHigh);
        // The two items have different groups, so the group index equals the item's position.
        EXPECT_EQ(y.fGroupIdx, static_cast<int>(i));
        // Loading alone leaves this at -1, although both items name a table.
        EXPECT_EQ(y.fTableIdx, -1);
    }
    EXPECT_EQ(b.fDefaultMode, mdMonth);
    // Only fDefaultMode was set in the source chart; loading makes it the current mode as well.
    EXPECT_EQ(b.fMode, mdMonth);
    EXPECT_EQ(b.fOffsetDay, -3);
    EXPECT_EQ(b.fOffsetMonth, 2);
    EXPECT_EQ(b.fDayRange, 10);
    EXPECT_EQ(b.fDayStart, 8);
    EXPECT_EQ(b.fbWeek, a.fbWeek);
    EXPECT_FALSE(b.fbWeekFix);
    EXPECT_EQ(b.fWeekStart, 1);
    EXPECT_FALSE(b.fbMonthFix);
    EXPECT_EQ(b.fMonthStart, 21);
    EXPECT_TRUE(b.fbMonthWeek);
    EXPECT_TRUE(b.fbAuto);
    EXPECT_EQ(b.fInterval, 1440);
    // Writing again what was read must give the same text, which also covers fields not compared
    // one by one above.
    EXPECT_EQ(Saved(b), text);
    // Flags are written -1, style booleans 1; attributes in the document's order.
    EXPECT_NE(text.find("Sun=\"0\" Mon=\"-1\""), std::string::npos) << text;
    EXPECT_NE(text.find("HeaderFontStyleBold=\"1\""), std::string::npos);
    EXPECT_NE(text.find("TitleColor=\"clSkyBlue\""), std::string::npos);
    // A colour without a name is written in hex with blue first and red in the lowest byte:
    // RGB(0x12, 0x34, 0x56) becomes $00563412.
    EXPECT_NE(text.find("ChartColor=\"$00563412\""), std::string::npos);

    TTempFolder temp;
    temp.Write("g.xml", text);
    // A parser other than the chart's own reads the text, so a mistake shared by writer and reader
    // does not go unseen.
    EXPECT_EQ(RunProgram({"xmllint", "--noout", temp.File("g.xml")}), 0);
}

TEST(GanttDocument, FallsBackToDefaultsForBadValues) {
    // A number out of range gives the default and is not moved to the nearest limit: an interval
    // of 1441 becomes 1, not 1440, and a month start of 32 becomes 1. A leading $ marks hex, so $A
    // is 10, $1F is 31 and $5A0 is 1440. Text that is no whole number, such as 1.5, or a 3 after a
    // space, also gives the default.
    struct {
        const char *range;
        int dayRange, dayStart, weekStart, monthStart, interval;
    } cases[] = {
        {"DayRange=\"0\" DayStart=\"24\" WeekStart=\"7\" MonthStart=\"0\" Interval=\"0\"", 24, 0, 0, 1, 1},
        {"DayRange=\"25\" DayStart=\"-1\" WeekStart=\"-1\" MonthStart=\"32\" Interval=\"1441\"", 24, 0, 0, 1, 1},
        {"DayRange=\"$A\" DayStart=\"23\" WeekStart=\"6\" MonthStart=\"31\" Interval=\"x\"", 10, 23, 6, 31, 1},
        {"DayRange=\"\" DayStart=\"1.5\" WeekStart=\" 3\" MonthStart=\"$1F\" Interval=\"$5A0\"", 24, 0, 0, 31, 1440},
        {"DayRange=\"1\" DayStart=\"0\" WeekStart=\"0\" MonthStart=\"1\" Interval=\"1\"", 1, 0, 0, 1, 1},
    };
    for (const auto &c : cases) {
        TGanttChart g;
        ASSERT_TRUE(g.LoadFromText(Document(c.range))) << c.range;
        EXPECT_EQ(g.fDayRange, c.dayRange) << c.range;
        EXPECT_EQ(g.fDayStart, c.dayStart) << c.range;
        EXPECT_EQ(g.fWeekStart, c.weekStart) << c.range;
        EXPECT_EQ(g.fMonthStart, c.monthStart) << c.range;
        EXPECT_EQ(g.fInterval, c.interval) << c.range;
    }

    // The same text goes to two flags with opposite defaults: Sun is on, MonthWeek is off. Text
    // that is no number leaves the default, so even "false" keeps Sunday on; 0 is off and any
    // other number listed is on.
    struct {
        const char *text;
        bool value;
    } flags[] = {{"true", true}, {"false", true}, {"0", false}, {"2", true}, {"-1", true}, {"", true}, {"yes", true}};
    for (const auto &f : flags) {
        TGanttChart g;
        ASSERT_TRUE(g.LoadFromText(Document(std::string("Sun=\"") + f.text + "\" MonthWeek=\"" + f.text + "\"")));
        EXPECT_EQ(g.fbWeek[0], f.value) << f.text;
        // One side is made a std::string because comparing two char pointers would compare
        // addresses and not text.
        EXPECT_EQ(g.fbMonthWeek, f.text == std::string("2") || f.text == std::string("-1")) << f.text;
    }

    TGanttChart g;
    // Chart types 4, x and -1 lie past the last type, are no number, or lie below the first, and
    // all three must give ctGantt.
    ASSERT_TRUE(g.LoadFromText(Document(
        "DefaultMode=\"5\"",
        "<Item Name=\"a\" ChartType=\"4\" Color=\"skyblue\" Low=\"x\"/><Item Name=\"b\" ChartType=\"x\" "
        "Color=\"clSkyBlue\"/><Item Name=\"c\" ChartType=\"1\" Color=\"$0000FF00\"/><Item Name=\"d\" ChartType=\"2\" "
        "Color=\"16711680\" High=\"\"/><Item Name=\"e\" ChartType=\"3\"/><Item Name=\"f\" ChartType=\"-1\"/>",
        "HeaderFontName=\"NoSuchFontAnywhere\" FormatDay=\"\" HeaderHeight=\"abc\" TitleColor=\"nonsense\"")));
    EXPECT_EQ(g.fDefaultMode, mdDay);
    ASSERT_EQ(g.fItemList.size(), 6u);
    EXPECT_EQ(g.fItemList[0]->fChartType, ctGantt);
    EXPECT_EQ(g.fItemList[0]->fColor, clRed); // "skyblue" is no name: the default stays
    // The default limits depend on the chart type: 1 and -1 for a state bar, 0 and 100 for types 1
    // and 2. An unreadable Low or an empty High gets the default of its type too.
    EXPECT_EQ(g.fItemList[0]->fLow, 1);
    EXPECT_EQ(g.fItemList[0]->fHigh, -1);
    EXPECT_EQ(g.fItemList[1]->fChartType, ctGantt);
    EXPECT_EQ(g.fItemList[1]->fColor, clSkyBlue);
    EXPECT_EQ(g.fItemList[2]->fColor, clLime);
    EXPECT_EQ(g.fItemList[2]->fLow, 0);
    EXPECT_EQ(g.fItemList[2]->fHigh, 100);
    // 16711680 is 0xFF0000, and blue is the highest of the three colour bytes.
    EXPECT_EQ(g.fItemList[3]->fColor, clBlue);
    EXPECT_EQ(g.fItemList[3]->fHigh, 100);
    EXPECT_EQ(g.fItemList[4]->fChartType, ctOverlay); // the last type, beside the 4 that is none
    EXPECT_EQ(g.fItemList[5]->fChartType, ctGantt);
    EXPECT_EQ(g.fHeaderFont.Name, "Tahoma");
    EXPECT_EQ(g.fFormatDay, "hh");
    EXPECT_EQ(g.fHeaderHeight, 24);
    EXPECT_EQ(g.fTitleColor, clWhite);
}

// Six elements give four items: the one whose group, name and table are all empty is dropped, and
// so is the element not called Item. Groups stand in order of first appearance and keep their
// first spelling, so "a" joins "A" as its second item, with sub index 1. An item without a Group
// attribute falls into a group with an empty name.
TEST(GanttDocument, GroupsItemsByNameWithoutCase) {
    TGanttChart g;
    ASSERT_TRUE(g.LoadFromText(Document("", "<Item Group=\"A\" Name=\"1\" Table=\"T\"/><Item Group=\"B\" Name=\"2\"/>"
                                            "<Item Group=\"\" Name=\"\" Table=\"\"/><Item Group=\"a\" Table=\"T\"/>"
                                            "<Other Name=\"x\"/><Item Name=\"only\"/>")));
    ASSERT_EQ(g.fItemList.size(), 4u);
    ASSERT_EQ(g.fGroupList.size(), 3u);
    EXPECT_EQ(g.fGroupList[0].fName, "A");
    EXPECT_EQ(g.fGroupList[1].fName, "B");
    EXPECT_EQ(g.fGroupList[2].fName, "");
    EXPECT_EQ(g.fItemList[2]->fGroupIdx, 0);
    EXPECT_EQ(g.fItemList[2]->fSubIdx, 1);
    EXPECT_EQ(g.fItemList[3]->fName, "only");
    EXPECT_EQ(g.fItemList[3]->fTable, "");
}

TEST(GanttDocument, ReadsAnEmptyRootAndRefusesWhatIsNoSettingsDocument) {
    TGanttChart g;
    ASSERT_TRUE(g.LoadFromText("<KorvaneGanttChart/>"));
    EXPECT_TRUE(g.fItemList.empty());
    EXPECT_EQ(g.fMode, mdDay);
    EXPECT_EQ(g.fCol.size(), 24u);
    EXPECT_EQ(g.fDate, Date());

    // Cause is looked for as a part of the error text, so the message may say more.
    const struct {
        const char *Bytes, *Cause;
    } damaged[] = {{"", "the document is empty"},
                   {"not xml", "not well-formed XML"},
                   {"<Other><DB DSN=\"x\"/></Other>", "the root element is Other, not KorvaneGanttChart"},
                   {"<KorvaneGanttChart><DB DSN=\"x\">", "not well-formed XML"},
                   {"\xff\xfe<", "the root element is missing"}};
    for (const auto &[bad, cause] : damaged) {
        TGanttChart h;
        FillEveryField(h);
        std::string error;
        EXPECT_FALSE(h.LoadFromText(bad, &error)) << bad;
        EXPECT_NE(error.find(cause), std::string::npos) << bad << ": " << error;
        // The defaults are in force: an empty day chart of today, no data source.
        EXPECT_EQ(Saved(h), Saved(TGanttChart())) << bad;
        // These look at the state built from the settings, such as groups, mode, date and columns,
        // since equal saved text alone would not prove that it was rebuilt.
        EXPECT_TRUE(h.fItemList.empty()) << bad;
        EXPECT_TRUE(h.fGroupList.empty()) << bad;
        EXPECT_EQ(h.fMode, mdDay) << bad;
        EXPECT_EQ(h.fDate, Date()) << bad;
        EXPECT_EQ(h.fCol.size(), 24u) << bad;
    }
}

TEST(GanttColors, NamesHexAndIntegers) {
    EXPECT_EQ(GanttColorToText(clWindowText), "clWindowText");
    EXPECT_EQ(GanttColorToText(clNone), "clNone");
    // RGB puts red in the lowest byte, so the hex digits come out in reverse order of the
    // arguments.
    EXPECT_EQ(GanttColorToText(RGB(0xAB, 0xCD, 0xEF)), "$00EFCDAB");
    EXPECT_EQ(GanttColorToText(static_cast<TColor>(0xFF000019)), "$FF000019");
    TColor c = 0;
    EXPECT_TRUE(TryGanttTextToColor("CLBTNFACE", c));
    EXPECT_EQ(c, clBtnFace);
    EXPECT_TRUE(TryGanttTextToColor("$FF000019", c));
    EXPECT_EQ(c, static_cast<TColor>(0xFF000019));
    // Read as a signed 32-bit number, -16777201 is 0xFF00000F, the value of clBtnFace.
    EXPECT_TRUE(TryGanttTextToColor("-16777201", c));
    EXPECT_EQ(c, clBtnFace);
    // Needs 37 bits: a value too wide for a colour is refused and not cut off. In the next line, a
    // letter after the digits spoils the whole number, so no leading part is taken.
    EXPECT_FALSE(TryGanttTextToColor("$1000000000", c));
    EXPECT_FALSE(TryGanttTextToColor("12a", c));
}
