// The trend definition document: every setting and pen entry round-trips, the two document
// generations take their own roads, and missing or bad content keeps the defaults.
#include "trend/control/document/KvTrendDef.h"
#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/document/KvDefValues.h"
#include "trend/control/document/KvXmlDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// A value of the same kind that differs from the one written.
std::string Changed(const std::string &name, const std::string &v, int salt) {
    if (v == "TRUE")
        return "FALSE";
    if (v == "FALSE")
        return "TRUE";
    int i;
    if (!v.empty() && v[0] == '$')
        return name == "Style" ? "$" + std::to_string((salt % 5) + 1) : PenColorText(0x10203 * (salt + 1));
    if (TryWholeDefInt(v, i))
        return std::to_string(i + 3 + salt % 4);
    double d;
    if (TryWholeFloat(v, d))
        return FloatText(d + 0.25 + salt);
    return "t" + std::to_string(salt) + "<&>" + name;
}

// Elements that are not plain settings of the chart's fields.
const std::set<std::string> &Special() {
    static const std::set<std::string> s = {"connected",      "connectkv", "SelectSeries", "ConnectCSV", "MarkerType",
                                            "ControllerMode", "Tbdefault", "Tbvisible",    "Tbcaption",  "Tbrange"};
    return s;
}

void Mutate(TKvXmlDoc &doc, TDomNode *parent, int &salt) {
    for (TDomNode *c = parent->FirstChild(); c; c = c->NextSibling()) {
        if (c->NodeType() != ELEMENT_NODE)
            continue;
        bool font = c->NodeName() == "TitleFont" || c->NodeName() == "DynamicCaptionFont";
        if (c->NodeName() == "Line" || font) {
            Mutate(doc, c, salt);
            if (font) {
                // The height follows from the point size, which is applied last.
                TFont font;
                int size = 0;
                TryWholeDefInt(TKvXmlDoc::Value(doc.Child(c, "Size")), size);
                font.SetSize(size);
                TDomElement *height = doc.Child(c, "Height");
                height->RemoveChild(height->FirstChild())->Free();
                height->AppendChild(doc.Document().CreateTextNode(std::to_string(font.Height)));
            }
            continue;
        }
        // A font's Size decides its Height, and the pitch is the face's own.
        if (Special().count(c->NodeName()) || c->NodeName() == "Height" || c->NodeName() == "Pitch")
            continue;
        std::string old = TKvXmlDoc::Value(c);
        std::string now = Changed(c->NodeName(), old, salt++);
        while (c->FirstChild())
            c->RemoveChild(c->FirstChild())->Free();
        c->AppendChild(doc.Document().CreateTextNode(now));
    }
}

class TrendDefTest : public ::testing::Test {
protected:
    TKvChart chart;
    TKvDefLinks links;
    TTempFolder Temp;
};

} // namespace

TEST(DefValues, Readers) {
    int i = 0;
    EXPECT_TRUE(TryLeadingInt(" $ff0000", i));
    EXPECT_EQ(i, 0xff0000);
    EXPECT_TRUE(TryLeadingInt("12abc", i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(TryLeadingInt("-16777201", i));
    EXPECT_EQ(i, -16777201);
    EXPECT_FALSE(TryWholeDefInt("12abc", i));
    EXPECT_TRUE(TryWholeDefInt(" 0x1F ", i));
    EXPECT_EQ(i, 31);
    EXPECT_EQ(PenColorText(0xff), "$ff");
    EXPECT_EQ(PenStyleText(3), "$3");
    EXPECT_EQ(FloatText(0.1), "0.1");
}

TEST_F(TrendDefTest, EverySettingRoundTrips) {
    chart.fFontTitle = std::make_unique<TFont>();
    chart.fFontDynamicCaption = std::make_unique<TFont>();
    std::string base = SaveToText(chart, links);
    ASSERT_EQ(base.rfind("<?xml1 version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    TKvXmlDoc doc;
    std::string error;
    ASSERT_TRUE(doc.LoadFromText(base, error)) << error;
    TDomElement *root = doc.Child(nullptr, "KorvaneTrendDef");
    ASSERT_NE(root, nullptr);
    int count = 0, lines = 0;
    for (TDomNode *c = root->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == ELEMENT_NODE) {
            ++count;
            if (c->NodeName() == "Line") {
                ++lines;
                int children = 0;
                for (TDomNode *k = c->FirstChild(); k; k = k->NextSibling())
                    children += k->NodeType() == ELEMENT_NODE;
                EXPECT_EQ(children, 38);
            }
        }
    EXPECT_EQ(lines, 16);
    EXPECT_EQ(count, 92 - 1 + 16) << base; // 92 settings, the pens' entry counted once

    int salt = 1;
    Mutate(doc, root, salt);
    std::string mutated = doc.SaveToText("xml1");
    TKvChart other;
    TKvDefLoadResult r = LoadFromText(other, links, mutated);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_FALSE(r.OwnRoad);
    std::string again = SaveToText(other, links);
    EXPECT_EQ(again, mutated);
    EXPECT_NE(other.SeriesAttribute[16].XCol.find("<&>"), std::string::npos);
    EXPECT_TRUE(other.fFilename.empty());

    // The same through a file.
    ASSERT_TRUE(SaveToFile(other, links, Temp.File("a.kdt")));
    EXPECT_EQ(Temp.Read("a.kdt"), mutated);
    TKvChart third;
    r = LoadFromFile(third, links, Temp.File("a.kdt"));
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(SaveDefinitionText(third, links), mutated);
    EXPECT_EQ(third.fFilename, Temp.File("a.kdt"));
}

TEST_F(TrendDefTest, MissingElementsKeepDefaults) {
    chart.FDInterval = 7;
    std::string doc = "<?xml1 version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef>\r\n"
                      "<GrapTitle>T</GrapTitle><RTScantime>abc</RTScantime>"
                      "<Line>2<MinValue>10</MinValue><MaxValue>50</MaxValue></Line>"
                      "<Line>17<Caption>x</Caption></Line><Line>0<Caption>y</Caption></Line>"
                      "<LegendWidth>0</LegendWidth><PrintEnable>true</PrintEnable></KorvaneTrendDef>";
    TKvDefLoadResult r = LoadFromText(chart, links, doc);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(chart.fbPrint); // this road reads booleans in any case
    EXPECT_EQ(chart.FstrCaption, "T");
    EXPECT_EQ(chart.FDInterval, 1); // Init's value; absent or unreadable never gives 0
    EXPECT_EQ(chart.FLegendWidth, 1);
    const TKvSeriresAttibutes &p2 = chart.SeriesAttribute[2];
    EXPECT_EQ(p2.MinValueC, 10);
    EXPECT_EQ(p2.MaxValueC, 50);
    EXPECT_FALSE(p2.IsTextPen());
    for (int n = 0; n <= KvPenCount; ++n) {
        EXPECT_NE(chart.SeriesAttribute[n].Caption, "x");
        EXPECT_NE(chart.SeriesAttribute[n].Caption, "y");
    }
}

TEST_F(TrendDefTest, OlderShiftJisDocumentsTakeTheOwnRoad) {
    std::string doc = "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<KorvaneTrendDef>\r\n"
                      "<GrapTitle>a&amp;gt;b</GrapTitle><RTScantime>5s</RTScantime>"
                      "<GrapTitle>second</GrapTitle><PrintEnable>true</PrintEnable>"
                      "<Line>0<Caption>y</Caption></Line><Line>3<Color>$ff</Color><Style>$2</Style><MinValue>-5</MinValue><MaxValue>5</MaxValue>"
                      "</Line></KorvaneTrendDef>";
    chart.FbConnectCSV = true; // an earlier document's CSV folder
    TKvDefLoadResult r = LoadFromText(chart, links, doc);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(r.OwnRoad);
    EXPECT_FALSE(chart.FbConnectCSV);
    EXPECT_EQ(chart.FstrCaption, "second");
    EXPECT_FALSE(chart.fbPrint); // only "TRUE" is true on this road
    EXPECT_NE(chart.SeriesAttribute[0].Caption, "y");
    EXPECT_EQ(chart.FDInterval, 5);
    EXPECT_EQ(chart.SeriesAttribute[3].LineColor, 0xff);
    EXPECT_EQ(chart.SeriesAttribute[3].LineStyle, 2);
    EXPECT_EQ(chart.SeriesAttribute[3].MinValueC, -5);
    EXPECT_EQ(chart.SeriesAttribute[3].MaxValueC, 5);
}

TEST_F(TrendDefTest, LoadErrorsAreReported) {
    TKvDefLoadResult r = LoadFromText(chart, links, "<KorvaneTrendDef><a></KorvaneTrendDef>");
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.empty());
    r = LoadFromText(chart, links, "<?xml version=\"1.0\"?><Other/>");
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("KorvaneTrendDef"), std::string::npos);
    r = LoadFromFile(chart, links, Temp.File("none.kdt"));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "File \"" + Temp.File("none.kdt") + "\" not found.");
    EXPECT_FALSE(SaveToFile(chart, links, Temp.File("no/such/dir/a.kdt")));

    // A save that fails keeps the old file and leaves nothing beside it.
    Temp.Write("old.kdt", "old");
    {
        TFileSizeLimit full(16);
        EXPECT_FALSE(SaveToFile(chart, links, Temp.File("old.kdt")));
    }
    EXPECT_EQ(Temp.Read("old.kdt"), "old");
    EXPECT_FALSE(std::filesystem::exists(Temp.File("old.kdt.tmp")));
}

TEST_F(TrendDefTest, ADocumentThatDoesNotLoadLeavesTheChartAsItWas) {
    chart.FstrCaption = "good";
    ASSERT_TRUE(SaveToFile(chart, links, Temp.File("good.kdt")));
    chart.FstrCaption = "changed";
    ASSERT_TRUE(LoadFromFile(chart, links, Temp.File("good.kdt")).Ok);
    ASSERT_EQ(chart.FstrCaption, "good");
    const std::string loaded = chart.fFilename;

    Temp.Write("damaged.kdt", std::string("\x00\x01\x02\xff<KorvaneTrendDef", 20));
    Temp.Write("other.kdt", "<?xml version=\"1.0\"?>\r\n<KorvaneWebServer/>\r\n");
    struct TCase {
        std::string Path;
        std::string Message;
    };
    const TCase cases[] = {
        {Temp.File("damaged.kdt"), "File \"" + Temp.File("damaged.kdt") + "\" is not a trend definition: "},
        {Temp.File("other.kdt"),
         "File \"" + Temp.File("other.kdt") + "\" is not a trend definition: the root element is not KorvaneTrendDef"},
        {Temp.File("gone.kdt"), "File \"" + Temp.File("gone.kdt") + "\" not found."},
        {Temp.Path(), "File \"" + Temp.Path() + "\" cannot be read: it is a folder"},
    };
    for (const TCase &c : cases) {
        TKvDefLoadResult r = LoadFromFile(chart, links, c.Path);
        EXPECT_FALSE(r.Ok) << c.Path;
        EXPECT_EQ(r.Error.rfind(c.Message, 0), 0u) << r.Error;
        for (char ch : r.Error)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << r.Error;
        EXPECT_EQ(chart.FstrCaption, "good") << c.Path;
        EXPECT_EQ(chart.fFilename, loaded) << c.Path;
    }
}

TEST_F(TrendDefTest, TheLegendSelectionComesBackWithTheDocument) {
    chart.resize(800, 500);
    chart.BuildControls();
    for (int n = 1; n <= KvPenCount; ++n)
        chart.SeriesAttribute[n].Visible = n <= 3;
    std::string text = SaveToText(chart, links);
    const std::string saved = "<SelectSeries>0</SelectSeries>";
    ASSERT_NE(text.find(saved), std::string::npos);
    struct TCase {
        const char *Stored;
        int Row; // grid row selected after loading: pens on rows 1 to 3, "all axes" on row 4
        const char *Written;
    };
    const TCase cases[] = {{"2", 2, "2"}, {"3", 3, "3"}, {"9", 4, "0"}, {"0", 4, "0"}};
    for (const TCase &c : cases) {
        std::string doc = text;
        doc.replace(doc.find(saved), saved.size(), std::string("<SelectSeries>") + c.Stored + "</SelectSeries>");
        ASSERT_TRUE(LoadFromText(chart, links, doc).Ok);
        ASSERT_TRUE(chart.FGrid);
        EXPECT_EQ(chart.FGrid->RowCount(), 5);
        EXPECT_EQ(chart.FGrid->Row(), c.Row) << c.Stored;
        EXPECT_EQ(chart.FSelRow, c.Stored[0] == '0' ? 0 : -1) << c.Stored;
        // The next save writes what the grid shows.
        EXPECT_NE(SaveToText(chart, links).find(std::string("<SelectSeries>") + c.Written + "</SelectSeries>"),
                  std::string::npos)
            << c.Stored;
    }
}

TEST(DefValues, IntegersFillThirtyTwoBits) {
    const struct {
        const char *Text;
        bool Read;
        int Value;
    } cases[] = {
        {"$FFFFFFFF", true, -1},         {"0xffffffff", true, -1},         {"$100000000", false, 0},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
        {"-2147483649", false, 0},       {"4294967295", false, 0},         {"-$1", true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        int v = 7;
        EXPECT_EQ(TryWholeDefInt(c.Text, v), c.Read);
        EXPECT_EQ(v, c.Read ? c.Value : 7);
    }
}

TEST_F(TrendDefTest, AnOlderShiftJisDocumentKeepsItsTextsAsPythonReadsThem) {
    // Python writes an older document in the Windows code page: characters whose second byte is
    // a backslash or a bar, the code page's own ones, half-width kana, and the escapes the own
    // road undoes after the XML's. Then it reads our save and compares every text.
    const std::string script =
        "import sys, xml.etree.ElementTree as ET\n"
        "texts = ['表ソ能予十\\\\|', '～－∥￢①髙ｱｶﾞ', 'a&amp;gt;b&lt;c&amp;amp;', '―ー〜・', 'x' * 60 + '漢']\n"
        "body = ''.join('<Line>%d<Caption>%s</Caption><szUnit>単位%s</szUnit></Line>' % (i + 1, t, t)\n"
        "               for i, t in enumerate(texts))\n"
        "doc = ('<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\\r\\n<KorvaneTrendDef><GrapTitle>' + texts[1] +\n"
        "       '</GrapTitle>' + body + '</KorvaneTrendDef>')\n"
        "if sys.argv[1] == 'write':\n"
        "    open(sys.argv[2], 'wb').write(doc.encode('cp932'))\n"
        "    sys.exit(0)\n"
        "def own(t):\n"
        "    return (t or '').replace('&gt;', '>').replace('&lt;', '<').replace('&amp;', '&')\n"
        "def texts_of(root):\n"
        "    out = [root.findtext('GrapTitle')]\n"
        "    for line in root.findall('Line')[:len(texts)]:\n"
        "        out += [line.findtext('Caption'), line.findtext('szUnit')]\n"
        "    return out\n"
        "read = doc.encode('cp932').decode('cp932')  # as the file holds it: 〜 is stored as ～\n"
        "want = [own(t) for t in texts_of(ET.fromstring(read[read.index('?>') + 2:]))]\n"
        "saved = open(sys.argv[2], encoding='utf-8').read()\n"
        "got = texts_of(ET.fromstring(saved[saved.index('?>') + 2:]))\n"
        "for w, g in zip(want, got):\n"
        "    print('same' if w == g else 'want %r got %r' % (w, g))\n";
    const std::string old = Temp.File("old.kdt"), saved = Temp.File("saved.kdt");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, "write", old}), 0);
    TKvDefLoadResult r = LoadFromFile(chart, links, old);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(r.OwnRoad);
    ASSERT_TRUE(SaveToFile(chart, links, saved));
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, "read", saved}, &out), 0) << out;
    EXPECT_EQ(out, "same\nsame\nsame\nsame\nsame\nsame\nsame\nsame\nsame\nsame\nsame\n");
}
