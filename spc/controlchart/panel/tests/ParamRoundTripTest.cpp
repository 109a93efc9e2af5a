// The settings document written by the chart and read back: every property of the table and
// every list section comes back, except what the reader adapts on purpose.
#include "platform/system/MessageBox.h"
#include "spc/controlchart/panel/ControlChart.h"
#include "spc/controlchart/panel/PFormat.h"
#include "spc/controlchart/panel/ParamFields.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Distinct values per property; a few take values that keep the chart quiet (no data source
// to open, no live connection, a valid time scale).
void Scramble(TControlChart &c) {
    // Looked up only for integer properties, as the set below is only for switches. A name entered
    // in the wrong one of the two has no effect.
    const std::map<std::string, int32_t> ints{{"TimeWidth", 3},     {"DrowGrap", 1},         {"ButtonNo", 1},
                                              {"XValueHeight", 50}, {"HistoSectionCnt", 20}};
    const std::set<std::string> offs{"DBWebUse", "CSVConnect", "DBConnect", "bConnectKv",  "bXStati",
                                     "bRStati",  "bSStati",    "AutoScale", "DrowScaleSet"};
    // Counts the properties from 1 in table order, so neighbours get different values and a mix-up
    // between them shows. Property 7 as a text becomes 名7 with a line break and markup characters,
    // property 8 just 名8.
    int i = 0;
    for (TParamField &f : ParamFields(c)) {
        ++i;
        // The visitor is compiled once for each pointer type the table can hold, and the type
        // picks the branch. Switches are inverted rather than set, so that they differ from the
        // Init state of the chart that reads them. Quarter fractions are exact in binary. Whatever
        // is no switch, double, text or pen style lands in the last branch, where property 95 gets
        // 95 % 90 + 2 = 7.
        std::visit(
            [&](auto *p) {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, bool>)
                    *p = offs.count(f.Name) ? false : !*p;
                else if constexpr (std::is_same_v<T, double>)
                    *p = i + 0.25;
                else if constexpr (std::is_same_v<T, std::string>)
                    *p = f.Name == "TCLRule" ? "proc Func {} {}\r\nproc Func2 {} {}"
                                             : "名" + std::to_string(i) + (i % 2 ? "\r\n次 <&>" : "");
                else if constexpr (std::is_same_v<T, TPenStyle>)
                    *p = static_cast<TPenStyle>(i % 5);
                else
                    *p = ints.count(f.Name) ? ints.at(f.Name) : i % 90 + 2;
            },
            f.Ref);
    }
    // Set after the loop so that the version is right whatever the loop did. With a lower one the
    // reader would replace newer settings by defaults and the round trip would fail.
    c.FVerNo = KParamVersion;
}

std::map<std::string, std::string> Snapshot(TControlChart &c) {
    // Maps each property name to its value as text, so two charts can be compared without knowing
    // the types. Numbers pass through double and print with six significant digits, which is
    // enough for values such as 91 or 120.25.
    std::map<std::string, std::string> m;
    for (TParamField &f : ParamFields(c))
        std::visit(
            [&](auto *p) {
                std::ostringstream s;
                if constexpr (std::is_same_v<std::remove_pointer_t<decltype(p)>, std::string>)
                    s << *p;
                else
                    s << static_cast<double>(*p);
                m[f.Name] = s.str();
            },
            f.Ref);
    return m;
}

// Fixture for writing a chart with WriteParam and reading it into a second chart with ReadParam.
// Being in the unnamed namespace it is still visible to the last test of this file, which stands
// outside.
class ParamDoc : public testing::Test {
protected:
    void SetUp() override { ClearRecordedMessages(); }
    TTempFolder folder;
};

TEST_F(ParamDoc, AutomaticScaleOnStaysOnWithItsButtonDown) {
    TControlChart a;
    a.Init();
    // Scramble keeps this switch off, so the state "on" needs a test of its own.
    a.FAutoScale = true;
    const std::string path = folder.File("auto.xml");
    a.WriteParam(path);
    TControlChart b;
    b.Init();
    b.ReadParam(path);
    EXPECT_TRUE(b.FAutoScale);
    // The button is checked besides the field, since reading has to bring both into step.
    EXPECT_TRUE(b.AutoScaleButtonDown());
}

TEST_F(ParamDoc, EveryPropertyAndListComesBack) {
    TControlChart a;
    a.Init();
    Scramble(a);
    // From here on come the values that are filled by hand, mostly lists, next to what Scramble
    // did through the property table.
    a.FDBP.DataSource = "dsn1";
    a.FDBP.Name = "user1";
    a.FDBP.Pass = "pw1";
    a.FScale.Titol = "タイトル";
    a.FScale.Uni = "mm";
    a.FList1 = {"T1", "表2"};
    for (int i = 1; i <= KDataNameCount; ++i)
        a.FDataName[i] = "D" + std::to_string(i);
    for (int i = 1; i <= KTimeScaleCount; ++i)
        a.FSCType[i] = {"S" + std::to_string(i), i * 60};
    // Scramble sets 20 histogram sections, which need 21 borders, 0 to 20; the last one is 30.
    for (int i = 0; i <= 20; ++i)
        a.FHGP.bv[static_cast<size_t>(i)] = i * 1.5;
    // The number 33 differs from the position 3, so the test can tell whether the stored number or
    // merely the position comes back.
    a.FRule[3] = {33, "0", "FF00", "コメント", "sub"};
    // The three histories get different lengths, two, none and one, so that swapped sections would
    // be noticed.
    a.FXrec = {{1, 2, 0.5, 46000.5}, {1.5, 2.5, 0.25, 46001}};
    a.FSrec = {{0.1, 0.2, 0.0, 46002}};
    a.FKvTags[1] = "TAG.A";
    a.FKvTags[2] = "TAG.Z";
    a.mAlarmOutPut.sound[1] = {7, 3, 500, "/snd/a.wav"};
    // The column names written are those of the subgroup size and the accessory texts.
    a.FMaxRow = 100;
    a.FaccCnt = 10;
    // Taken after the last assignment, so that it describes exactly the state that is written.
    auto before = Snapshot(a);
    std::string path = folder.File("all.xml");
    a.WriteParam(path);

    TControlChart b;
    b.Init();
    b.ReadParam(path);
    // The text after << is evaluated only if the check fails, and then there is at least one
    // message to index.
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;
    auto after = Snapshot(b);
    // Goes through the written properties. One that is absent after reading yields an empty text
    // here and so fails against any value that is not empty.
    for (auto &[name, value] : before)
        EXPECT_EQ(after[name], value) << name;
    EXPECT_EQ(b.FDBP.DataSource, "dsn1");
    EXPECT_EQ(b.FDBP.Pass, "pw1");
    EXPECT_EQ(b.FScale.Titol, "タイトル");
    EXPECT_EQ(b.FList1, a.FList1);
    EXPECT_EQ(b.FDataName, a.FDataName);
    EXPECT_EQ(b.FSCType[4].PName, "S4");
    // Entry 4 was given 4 * 60 seconds.
    EXPECT_EQ(b.FSCType[4].STime, 240);
    EXPECT_EQ(b.FHGP.bv, a.FHGP.bv);
    EXPECT_EQ(b.FRule[3].No, 33);
    EXPECT_EQ(b.FRule[3].Ena, "0");
    EXPECT_EQ(b.FRule[3].Cm, "コメント");
    EXPECT_EQ(b.FRule[3].SubCm, "sub");
    ASSERT_EQ(b.FXrec.size(), 2u);
    EXPECT_DOUBLE_EQ(b.FXrec[1].time, 46001);
    EXPECT_EQ(b.FSrec.size(), 1u);
    // A history without entries must come back empty, not with a blank entry.
    EXPECT_TRUE(b.FRrec.empty());
    EXPECT_EQ(b.FKvTags[2], "TAG.Z");
    EXPECT_EQ(b.mAlarmOutPut.sound[1].path, "/snd/a.wav");
    EXPECT_EQ(b.mAlarmOutPut.sound[1].delay, 500);
}

TEST_F(ParamDoc, DocumentIsShiftJisWithTheRootAndTheWrittenOnlyCount) {
    TControlChart a;
    a.Init();
    a.FScale.Titol = "管理図";
    // Three names, which is where the TableCount of 3 expected below comes from.
    a.FList1 = {"A", "B", "C"};
    a.FKvTags[1] = "T1";
    std::string path = folder.File("doc.xml");
    a.WriteParam(path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("encoding=\"Shift_JIS\""), std::string::npos);
    EXPECT_NE(bytes.find("<DIZODODAREVER>"), std::string::npos);
    EXPECT_NE(bytes.find("<VerNo>465</VerNo>"), std::string::npos);
    EXPECT_NE(bytes.find("<TableCount>3</TableCount>"), std::string::npos);
    EXPECT_NE(bytes.find("\x8a\xc7\x97\x9d\x90\x7d"), std::string::npos); // 管理図 in Shift_JIS
    EXPECT_EQ(bytes.find("<HistobCpCpk>"), std::string::npos);
    // Switches are written by name, the two kept as numbers in the chart too.
    EXPECT_NE(bytes.find("<DrowScaleSet>False</DrowScaleSet>"), std::string::npos);
    EXPECT_NE(bytes.find("<bXValueVisible>False</bXValueVisible>"), std::string::npos);
    // Tag ids are resolved at connection time: written as 0.
    EXPECT_NE(bytes.find("<Name>T1</Name>"), std::string::npos);
    EXPECT_NE(bytes.find("<ID>0</ID>"), std::string::npos);
}

TEST_F(ParamDoc, WebDatabaseLeavesTheConnectionTextsOut) {
    TControlChart a;
    a.Init();
    // Starts from an empty set, so that nothing Init may have put there gets into the document.
    a.FDBP = TDBSet{};
    a.FDBP.DataSource = "dsn";
    a.FDBP.Name = "user";
    a.FDBP.Pass = "secret";
    a.FDBP.sql = "select 1";
    a.FDBP.bWebUse = true;
    std::string path = folder.File("web.xml");
    a.WriteParam(path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Searches the whole document, so the password may not turn up under another element either.
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    // Both spellings of an empty element mean the same in XML, so the test accepts either.
    EXPECT_TRUE(bytes.find("<DBPW></DBPW>") != std::string::npos || bytes.find("<DBPW/>") != std::string::npos);

    // Opened outside a browser the reader asks for the connection; cancelling resets the chart.
    TControlChart b;
    b.Init();
    b.FTCLRule = "kept?";
    int asked = 0;
    // The comma operator counts the call and then returns false, which stands for cancelling.
    b.DBParams = [&](std::string &, std::string &, std::string &) { return ++asked, false; };
    b.ReadParam(path);
    EXPECT_EQ(asked, 1);
    // After cancelling, the settings of the document are not kept: the web switch is off again and
    // the rule text set above is gone.
    EXPECT_FALSE(b.FDBP.bWebUse);
    EXPECT_EQ(b.FTCLRule, "");
    EXPECT_TRUE(RecordedMessages().empty());

    // The second handler fills in the three texts through its references and returns true, so the
    // same document now loads.
    b.DBParams = [&](std::string &d, std::string &u, std::string &p) {
        d = "asked";
        u = "u";
        p = "p";
        return true;
    };
    b.ReadParam(path);
    EXPECT_TRUE(b.FDBP.bWebUse);
    EXPECT_EQ(b.FDBP.DataSource, "asked");
    // The answers replace only the connection texts. The statement comes from the document, which
    // carries it even for a web database.
    EXPECT_EQ(b.FDBP.sql, "select 1");
}

TEST_F(ParamDoc, FailuresReportAndResetTheChart) {
    TControlChart c;
    c.Init();
    c.FTCLRule = "before";
    // A missing file is the one failure here that throws; the damaged documents further down are
    // reported by a message and ReadParam returns normally.
    try {
        c.ReadParam(folder.File("missing.xml"));
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Load Param Error : 指定したファイルは見つかりませんでした\r\n" + folder.File("missing.xml"));
    }
    EXPECT_EQ(c.FTCLRule, "before"); // untouched

    struct TCase {
        std::string Text;
        std::vector<std::string> Messages;
    };
    // A valid document written by a fresh chart; most bad cases below are made from it by changing
    // one spot.
    std::string good;
    {
        TControlChart w;
        w.Init();
        w.WriteParam(folder.File("good.xml"));
        std::ifstream in(folder.File("good.xml"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the first occurrence only. If the text is not there, find gives npos and replace
    // throws, so a case can never run on an unchanged document unnoticed.
    auto replacedIn = [](std::string s, const std::string &from, const std::string &to) {
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    auto replaced = [&](const std::string &from, const std::string &to) { return replacedIn(good, from, to); };
    // The stage numbers follow the order of the sections: Props is 1, DateName 2, RuleProp 6; -1
    // means that the text is no XML at all. RuleProp is renamed in both of its tags, since tags
    // that do not match would end at -1 like the document cut short, and not at 6.
    const TCase cases[] = {
        // A document that does not read: one message naming the file and the stage; the chart
        // keeps its state. One that reads but does not apply: the Part's message and the Init state.
        {"", {"XML Read Error = -1"}},
        {"<DIZODODAREVER><Props>", {"XML Read Error = -1"}},
        {"<other/>", {"XML Read Error = 1"}},
        {replacedIn(replaced("<RuleProp>", "<RulesProp>"), "</RuleProp>", "</RulesProp>"), {"XML Read Error = 6"}},
        {replaced("<Index>1", "<Index>one"), {"XML Read Error = 2"}},
        {replaced("<XScalVal>1</XScalVal>", "<XScalVal>abc</XScalVal>"), {"Error ReadParam"}},
        {replaced("<AlarmVisible>False</AlarmVisible>", "<AlarmVisible>Maybe</AlarmVisible>"), {"Error ReadParam"}},
    };
    const std::string bad = folder.File("bad.xml");
    for (const TCase &k : cases) {
        ClearRecordedMessages();
        folder.Write("bad.xml", k.Text);
        // Set anew for each case, because a document that fails while being applied clears it.
        c.FTCLRule = "before";
        c.ReadParam(bad);
        auto seen = RecordedMessages();
        ASSERT_EQ(seen.size(), k.Messages.size()) << k.Text.substr(0, 60);
        // Every case lists at least one message, so index 0 exists. The first one decides which of
        // the two kinds of failure is expected.
        const bool unread = k.Messages[0] != "Error ReadParam";
        for (size_t i = 0; i < seen.size(); ++i) {
            if (unread) {
                // A result of 0 means that the message begins with this text; anything may follow.
                EXPECT_EQ(seen[i].Text.find("File \"" + bad +
                                            "\" is not a control chart settings document: " + k.Messages[i]),
                          0u)
                    << seen[i].Text;
                // The file exists, so the message must not claim that it was not found.
                EXPECT_EQ(seen[i].Text.find("見つかりません"), std::string::npos) << seen[i].Text;
            } else {
                EXPECT_EQ(seen[i].Text, k.Messages[i]);
            }
            // The mask cuts out the icon bits; the buttons and other flags of the message do not
            // matter here.
            EXPECT_EQ(seen[i].Flags & MB_ICONMASK, MB_ICONERROR);
        }
        EXPECT_EQ(c.FTCLRule, unread ? "before" : "");
    }
}

} // namespace

// A document of another writer names the switches; documents written here before kept two of them
// as 0 and 1. Both read.
TEST_F(ParamDoc, SwitchesReadByNameAndAsTheNumbersOfEarlierDocuments) {
    TControlChart a;
    a.Init();
    const std::string path = folder.File("flags.xml");
    a.WriteParam(path);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    for (const char *text : {"True", "1", "False", "0"}) {
        // Each round starts from the untouched document. Once False has been replaced, the search
        // for it in the next round would find nothing.
        std::string doc = written;
        for (const std::string name : {"DrowScaleSet", "bXValueVisible"}) {
            const std::string from = "<" + name + ">False</" + name + ">";
            // Stops the test before replace is called with a position that does not exist.
            ASSERT_NE(doc.find(from), std::string::npos) << name;
            doc.replace(doc.find(from), from.size(), "<" + name + ">" + text + "</" + name + ">");
        }
        folder.Write("flags.xml", doc);
        ClearRecordedMessages();
        // A fresh chart for each round, so that a switch left on by the round before cannot pass
        // for a value read.
        TControlChart b;
        b.Init();
        b.ReadParam(path);
        EXPECT_TRUE(RecordedMessages().empty()) << text;
        // The word and the number must give the same result: True and 1 switch on, False and 0
        // switch off.
        const bool on = std::string(text) == "True" || std::string(text) == "1";
        EXPECT_EQ(b.FScale.bDS, on) << text;
        EXPECT_EQ(b.FScale.bXValueVisible, on) << text;
    }
}
