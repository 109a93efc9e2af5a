// The chart-list document, and a full chart list of twelve items loaded from SQLite through
// ODBC and through the remote SQLite server: both roads give the same records and limits, and
// the limits agree with what the sqlite3 shell computes from the same rows.
#include "EngineFixture.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/SpcFactorTables.h"
#include "spc/controlchart/panel/tests/ChartTestSupport.h"
#include "spc/multichart/engine/ItemSettings.h"
#include "spc/multichart/engine/PPFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

class ChartList : public ::testing::Test {
protected:
    void SetUp() override { ClearRecordedMessages(); }
    TTempFolder Temp;
};

// Values per subgroup of item k.
int SizeOf(int k) {
    return 1 + 2 * (k % 3);
}

const char *const KColumns[] = {"A", "B", "C", "D", "E"};

std::string ItemQuery(int k, const char *table) {
    std::string columns;
    for (int c = 0; c < SizeOf(k); ++c)
        columns += std::string(", ") + KColumns[c];
    return "select PTIME" + columns + " from " + table + " where ITEM = " + std::to_string(k) +
           " and PTIME >= :tfrom and PTIME <= :tto order by PTIME\r\n---\r\n";
}

} // namespace

TEST_F(ChartList, SaveAndLoadKeepEntriesFlagsAndText) {
    TPPFormat out;
    out.ButtonsHidden = true;
    out.LatestVisible = true;
    out.Files[1] = "line1.xml";
    out.Names[1] = "ライン 1";
    out.Files[2] = "sub/line2.xml";
    out.Names[2] = "two\r\nlines";
    out.Files[4] = "never.xml"; // after the gap at 3
    out.Names[4] = "never";
    out.Save(Temp.File("list.xml"));
    const std::string bytes = Temp.Read("list.xml");
    EXPECT_NE(bytes.find("encoding=\"Shift_JIS\""), std::string::npos);
    EXPECT_NE(bytes.find("<KORSPCMCCHART>"), std::string::npos);
    EXPECT_NE(bytes.find("two#CRLF#lines"), std::string::npos);
    EXPECT_EQ(bytes.find("never"), std::string::npos);

    TPPFormat in;
    in.Load(Temp.File("list.xml"));
    EXPECT_TRUE(in.ButtonsHidden);
    EXPECT_TRUE(in.LatestVisible);
    EXPECT_EQ(in.Files[1], "line1.xml");
    EXPECT_EQ(in.Names[1], "ライン 1");
    EXPECT_EQ(in.Files[2], "sub/line2.xml");
    EXPECT_EQ(in.Names[2], "two\r\nlines");
    EXPECT_EQ(in.Files[3], "");
}

TEST_F(ChartList, ACharacterShiftJisCannotHoldIsRefusedAndTheOldListStays) {
    TPPFormat out;
    out.Files[1] = "ライン①.xml"; // the machine's code page holds ①
    out.Names[1] = "炉";
    out.Save(Temp.File("list.xml"));
    const std::string old = Temp.Read("list.xml");
    TPPFormat in;
    in.Load(Temp.File("list.xml"));
    EXPECT_EQ(in.Files[1], out.Files[1]);

    out.Names[1] = "Café";
    try {
        out.Save(Temp.File("list.xml"));
        FAIL() << "saved";
    } catch (const EChartListError &e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + Temp.File("list.xml") +
                                                  "\": the character U+00E9 cannot be written in Shift_JIS: ",
                                              0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(Temp.Read("list.xml"), old);
}

TEST_F(ChartList, ReadsFlagsAndEntriesAsWritten) {
    struct TCase {
        const char *Document;
        bool Fails;
        bool Hidden;
        const char *Name2;
    } cases[] = {
        // Another root name reads the same; entries land at their index, in any order.
        {"<OTHER><UnderField>1</UnderField><ParamListIdx>2<FileName>TPPFormat<ParamFileName>b.xml</ParamFileName>"
         "<ParamName>B</ParamName></FileName></ParamListIdx><ParamListIdx>1<FileName>TPPFormat<ParamFileName>a.xml"
         "</ParamFileName><ParamName>A</ParamName></FileName></ParamListIdx></OTHER>",
         false, false, "B"},
        {"<KORSPCMCCHART><UnderField>false</UnderField></KORSPCMCCHART>", false, true, ""},
        {"<KORSPCMCCHART><UnderField>TRUE</UnderField><LatestVisible>maybe</LatestVisible></KORSPCMCCHART>", false,
         false, ""},
        // An entry without a name takes the name read before it.
        {"<KORSPCMCCHART><UnderField>0</UnderField><ParamListIdx>1<FileName>TPPFormat<ParamFileName>a.xml"
         "</ParamFileName><ParamName>A</ParamName></FileName></ParamListIdx><ParamListIdx>2<FileName>TPPFormat"
         "<ParamFileName>b.xml</ParamFileName></FileName></ParamListIdx></KORSPCMCCHART>",
         false, true, "A"},
        {"<KORSPCMCCHART><UnderField>yes</UnderField></KORSPCMCCHART>", true, false, ""},
        {"<KORSPCMCCHART></KORSPCMCCHART>", true, false, ""},
        {"<KORSPCMCCHART><UnderField>1", true, false, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Document);
        ClearRecordedMessages();
        Temp.Write("doc.xml", c.Document);
        TPPFormat in;
        if (c.Fails) {
            EXPECT_ANY_THROW(in.Load(Temp.File("doc.xml")));
            // The box names the file and the cause.
            ASSERT_EQ(RecordedMessages().size(), 1u);
            const std::string head = "XML Read Error\r\n" + Temp.File("doc.xml") + "\r\n";
            EXPECT_EQ(RecordedMessages()[0].Text.rfind(head, 0), 0u) << RecordedMessages()[0].Text;
            EXPECT_GT(RecordedMessages()[0].Text.size(), head.size() + 5) << RecordedMessages()[0].Text;
            continue;
        }
        in.Load(Temp.File("doc.xml"));
        EXPECT_TRUE(RecordedMessages().empty());
        EXPECT_EQ(in.ButtonsHidden, c.Hidden);
        EXPECT_FALSE(in.LatestVisible);
        EXPECT_EQ(in.Names[2], c.Name2);
    }
}

TEST_F(ChartList, NamesThatAreNotShiftJisTextAreRefused) {
    // 0x86 0x8A is a lead and trail byte with no character: saved back it would read "?".
    Temp.Write("doc.xml", std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><KORSPCMCCHART><UnderField>1"
                                      "</UnderField><ParamListIdx>2<FileName>TPPFormat<ParamFileName>\x86\x8A.xml"
                                      "</ParamFileName></FileName></ParamListIdx></KORSPCMCCHART>"));
    TPPFormat in;
    try {
        in.Load(Temp.File("doc.xml"));
        FAIL() << "loaded";
    } catch (const EChartListError &e) {
        EXPECT_STREQ(e.what(), "ParamFileName of entry 2 holds bytes that are not Shift_JIS text");
    }
}

TEST_F(ChartList, MissingFilesAreReportedAndLeaveWhatStands) {
    TMControlChartCalc chart;
    chart.Init();
    chart.LoadPFile(Temp.File("none.xml"));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text,
              "Load Param Error 指定したファイルは見つかりませんでした\r\n" + Temp.File("none.xml"));
    EXPECT_EQ(RecordedMessages()[0].Caption, "エラーメッセージ");

    ClearRecordedMessages();
    const std::string good = WriteItemDoc(Temp, "good.xml", nullptr);
    chart.LoadPFile(WriteChartList(Temp, "list.xml", {{good, "good"}, {Temp.File("gone.xml"), "gone"}, {good, "x"}}));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find(Temp.File("gone.xml")), std::string::npos);
    EXPECT_EQ(chart.FParams.Count(), 1); // the item before the missing one stays
    EXPECT_TRUE(chart.FComboItems.empty());

    ClearRecordedMessages();
    Temp.Write("broken.xml", "<DIZODODAREVER><Props>");
    chart.LoadPFile(WriteChartList(Temp, "list2.xml", {{Temp.File("broken.xml"), "broken"}}));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "定義ファイル一覧の読み込みに失敗しました\r\n" + Temp.File("broken.xml"));
    EXPECT_EQ(chart.FParams.Count(), 0);

    // A chart list that does not read is said and leaves the open chart as it was.
    chart.LoadPFile(WriteChartList(Temp, "list3.xml", {{good, "good"}}));
    ASSERT_EQ(chart.FParams.Count(), 1);
    ClearRecordedMessages();
    Temp.Write("cut.kmc", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><KORSPCMCCHART><UnderField>TRUE</Under");
    chart.LoadPFile(Temp.File("cut.kmc"));
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_EQ(RecordedMessages()[0].Text.rfind("XML Read Error\r\n" + Temp.File("cut.kmc") + "\r\n", 0), 0u)
        << RecordedMessages()[0].Text;
    EXPECT_EQ(RecordedMessages()[1].Text, "定義ファイル一覧の読み込みに失敗しました\r\n" + Temp.File("cut.kmc"));
    EXPECT_EQ(chart.FParams.Count(), 1);
    EXPECT_EQ(chart.FComboItems, (std::vector<std::string>{"good"}));
}

TEST_F(ChartList, TwelveItemsFromOdbcAndFromTheRemoteServerGiveTheSameLimits) {
    TSqliteDataSource source(Temp);
    // 60 subgroups per item, five minutes apart, ending a minute ago; values with one decimal.
    source.Shell("create table M (PTIME timestamp, ITEM integer, A real, B real, C real, D real, E real);"
                 "with recursive n(i) as (select 1 union all select i + 1 from n where i < 60),"
                 " k(j) as (select 0 union all select j + 1 from k where j < 11)"
                 " insert into M select datetime('now', 'localtime', '-' || (i * 5 - 4) || ' minutes'), j,"
                 " 10 + j + ((i * 7 + j) % 13) / 10.0, 10 + j + ((i * 3 + j) % 11) / 10.0,"
                 " 10 + j + ((i * 5 + 2 * j) % 17) / 10.0, 10 + j + ((i * 11) % 7) / 10.0,"
                 " 10 + j + ((i * 13 + j) % 19) / 10.0 from n, k;"
                 "create table MN as select julianday(PTIME) - 2415018.5 as PTIME, ITEM, A, B, C, D, E from M;");

    TSqliteServer server(source.File());
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    std::vector<std::pair<std::string, std::string>> odbcItems, remoteItems;
    for (int k = 0; k < 12; ++k) {
        auto common = [&](TPFormat &pf) {
            pf.SetBool("DBConnect", true);
            // X-bar/R for small subgroups; X-bar/s (button 1) once.
            pf.SetInt("ButtonNo", k == 11 ? 1 : 2);
        };
        odbcItems.push_back({WriteItemDoc(Temp, "odbc" + std::to_string(k) + ".xml",
                                          [&](TPFormat &pf) {
                                              common(pf);
                                              pf.SetText("DBDataSource", source.Dsn());
                                              pf.SetText("DBSQL", ItemQuery(k, "M"));
                                          }),
                             "Line " + std::to_string(k + 1)});
        remoteItems.push_back({WriteItemDoc(Temp, "remote" + std::to_string(k) + ".xml",
                                            [&](TPFormat &pf) {
                                                common(pf);
                                                pf.SetText("DBDataSource", "*127.0.0.1");
                                                pf.SetText("DBSQL", ItemQuery(k, "MN"));
                                            }),
                               "Line " + std::to_string(k + 1)});
    }
    const std::string odbcList = WriteChartList(Temp, "odbc.xml", odbcItems);
    const std::string remoteList = WriteChartList(Temp, "remote.xml", remoteItems);
    EXPECT_EQ(Temp.Read("odbc.xml").find("Line 13"), std::string::npos);

    TMControlChartCalc odbc;
    odbc.Init();
    odbc.LoadPFile(odbcList);
    TMControlChartCalc remote;
    remote.Init();
    remote.FRemotePort = server.Port();
    remote.LoadPFile(remoteList);
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;

    ASSERT_EQ(odbc.FParams.Count(), 12);
    ASSERT_EQ(remote.FParams.Count(), 12);
    ASSERT_EQ(odbc.FChartDataArray.Count(), 12);
    EXPECT_TRUE(odbc.FXglaf);
    EXPECT_EQ(odbc.ComboText(), "Line 1");
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE("item " + std::to_string(k));
        const PParamRec &a = *odbc.FParams.Items(k);
        const PParamRec &b = *remote.FParams.Items(k);
        const int n = SizeOf(k);
        EXPECT_EQ(a.MaxRow, n);
        EXPECT_EQ(b.MaxRow, n);
        ASSERT_EQ(odbc.FChartDataArray.Items(k).Count(), 60);
        ASSERT_EQ(remote.FChartDataArray.Items(k).Count(), 60);
        for (int i = 0; i < 60; ++i) {
            const TDataRec &x = odbc.FChartDataArray.Items(k).Items(i), &y = remote.FChartDataArray.Items(k).Items(i);
            EXPECT_NEAR(x.pTime, y.pTime, 0.5 / 86400);
            EXPECT_DOUBLE_EQ(x.xave, y.xave);
            EXPECT_DOUBLE_EQ(x.xucl, y.xucl);
            EXPECT_DOUBLE_EQ(x.rucl, y.rucl);
            EXPECT_DOUBLE_EQ(x.sucl, y.sucl);
        }
        for (auto field : {&PParamRec::CalcXCL, &PParamRec::CalcXUCL, &PParamRec::CalcXLCL, &PParamRec::CalcRCL,
                           &PParamRec::CalcRUCL, &PParamRec::CalcRLCL, &PParamRec::CalcSCL, &PParamRec::CalcSUCL,
                           &PParamRec::CalcSLCL, &PParamRec::XHigh, &PParamRec::XLow})
            EXPECT_DOUBLE_EQ(a.*field, b.*field);

        // The grand mean, mean range and mean deviation from the shell over the same rows.
        const std::string size = std::to_string(n) + ".0";
        std::string sum = KColumns[0], list = KColumns[0], squares;
        for (int c = 1; c < n; ++c) {
            sum += std::string(" + ") + KColumns[c];
            list += std::string(", ") + KColumns[c];
        }
        for (int c = 0; c < n; ++c)
            squares += std::string(c ? " + " : "") + "(" + KColumns[c] + " - m) * (" + KColumns[c] + " - m)";
        const std::string range = n == 1 ? "0" : "max(" + list + ") - min(" + list + ")";
        const std::string deviation = n == 1 ? "0" : "sqrt((" + squares + ") / (" + size + " - 1))";
        const std::string out =
            source.Shell("select printf('%.12f %.12f %.12f', avg(m), avg(r), avg(s)) from (select m, " + range +
                         " as r, " + deviation + " as s from (select *, (" + sum + ") / " + size +
                         " as m from M where ITEM = " + std::to_string(k) + "));");
        double mean = 0, rbar = 0, sbar = 0;
        ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf", &mean, &rbar, &sbar), 3) << out;
        EXPECT_NEAR(a.CalcXCL, mean, 1e-9);
        if (n > 1) {
            // The R chart from the mean range; the X limits from the mean range with the R chart,
            // from the mean deviation with the s chart.
            EXPECT_NEAR(a.CalcRCL, rbar, 1e-9);
            EXPECT_NEAR(a.CalcRUCL, SPCTableA2D3D4[n - 1].D4 * rbar, 1e-9);
            EXPECT_NEAR(a.CalcSCL, sbar, 1e-9);
            const bool fromR = n <= 10 && a.DrowGrap == KGrapR;
            EXPECT_NEAR(a.CalcXUCL, mean + (fromR ? SPCTableA2D3D4[n - 1].A2 * rbar : SpcA3B3B4(n).A3 * sbar), 1e-9);
            EXPECT_NEAR(a.CalcSUCL, SpcA3B3B4(n).B4 * sbar, 1e-9);
        }
    }
    // Item 0 sets the view; one value per subgroup makes its own type X-bar/s.
    EXPECT_EQ(odbc.FButtonNo, KTypeXbarR);
    EXPECT_EQ(odbc.FParams.Items(0)->ChartType, KTypeXbarS);
    EXPECT_EQ(odbc.FVisibleGrap, odbc.FParams.Items(11)->DrowGrap);

    // Another second chart computes the X limits again: A3 x s-bar with s, A2 x R-bar with R.
    const PParamRec &three = *odbc.FParams.Items(1);
    ASSERT_EQ(three.MaxRow, 3);
    odbc.FComboIndex = 1; // the buttons act on the shown item
    odbc.GraphNum(KTypeXbarS);
    EXPECT_EQ(three.DrowGrap, KGrapS);
    EXPECT_NEAR(three.CalcXUCL, three.CalcXCL + SpcA3B3B4(3).A3 * three.CalcSCL, 1e-9);
    odbc.GraphNum(KTypeXbarR);
    EXPECT_EQ(three.DrowGrap, KGrapR);
    EXPECT_NEAR(three.CalcXUCL, three.CalcXCL + SPCTableA2D3D4[2].A2 * three.CalcRCL, 1e-9);
}

TEST_F(ChartList, RelativeItemPathsResolveAgainstTheListsFolder) {
    std::filesystem::create_directories(Temp.File("lists/items"));
    std::filesystem::create_directories(Temp.File("lists/data"));
    WriteItemDoc(Temp, "lists/items/one.xml", nullptr);
    // An item's relative CSV file is found from the list's folder too.
    Temp.Write("lists/data/two.csv", "2031/01/05 10:00:00,1,2\n2031/01/05 10:01:00,2,3\n");
    WriteItemDoc(Temp, "lists/items/two.xml", [](TPFormat &pf) {
        CsvItem(pf, "data/two.csv", 2);
        pf.DateNames[1] = {"1h", 3600};
    });
    const std::string before = std::filesystem::current_path().string();
    TMControlChartCalc chart;
    chart.Init();
    chart.LoadPFile(WriteChartList(Temp, "lists/list.xml", {{"items/one.xml", "one"}, {"items/two.xml", "two"}}));
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;
    ASSERT_EQ(chart.FParams.Count(), 2);
    ASSERT_GE(chart.FChartDataArray.Count(), 2);
    EXPECT_EQ(chart.FChartDataArray.Items(1).Count(), 2);
    EXPECT_EQ(std::filesystem::current_path().string(), before);
}

// A list holds twelve items, each with its record set, and no set past them; a list read again
// frees every set first.
TEST_F(ChartList, TwelveItemsGiveTwelveRecordSets) {
    Temp.Write("line.csv", "2031/01/05 10:00:00,1,2\n2031/01/05 10:01:00,2,3\n");
    const std::string item = WriteItemDoc(Temp, "item.xml", [&](TPFormat &pf) {
        CsvItem(pf, Temp.File("line.csv"), 2);
        pf.DateNames[1] = {"1h", 3600};
    });
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < KMaxItems; ++i)
        items.push_back({item, "item " + std::to_string(i)});
    TMControlChartCalc chart;
    chart.Init();
    chart.LoadPFile(WriteChartList(Temp, "list12.xml", items));
    ASSERT_EQ(chart.FParams.Count(), 12);
    EXPECT_NE(chart.ItemRecordSet(11), nullptr);
    EXPECT_EQ(chart.ItemRecordSet(12), nullptr);
    EXPECT_EQ(chart.ItemRecordSet(-1), nullptr);
    chart.LoadPFile(WriteChartList(Temp, "list1.xml", {{item, "one"}}));
    ASSERT_EQ(chart.FParams.Count(), 1);
    EXPECT_NE(chart.ItemRecordSet(0), nullptr);
    EXPECT_EQ(chart.ItemRecordSet(1), nullptr);
}

// An item's settings document as the item takes it: its chart type from the view button and the
// two drawing switches, the free-line pens, the value-row height and the defaults of documents
// of older versions.
TEST_F(ChartList, AnItemTakesItsDocumentByVersion) {
    auto item = [&](const std::function<void(TPFormat &)> &edit, bool withDbLogin = false) {
        TPFormat pf;
        LoadItemSettings(pf, WriteItemDoc(Temp, "item.xml", edit));
        PParamRec p;
        p.DBDataSource = "own";
        ApplyTo(pf, p, withDbLogin);
        return p;
    };
    const struct {
        int Button;
        bool X, RS;
        int Type;
    } types[] = {{1, true, true, KTypeXbarS}, {1, true, false, KTypeXbar}, {1, false, true, KTypeR},
                 {2, true, true, KTypeXbarR}, {2, true, false, KTypeXbar}, {2, false, true, KTypeS},
                 {2, false, false, KTypeXbarS}, {3, true, true, KTypeHistogram}};
    for (const auto &k : types) {
        const PParamRec p = item([&](TPFormat &pf) {
            pf.SetInt("ButtonNo", k.Button);
            pf.SetBool("XGrapDrow", k.X);
            pf.SetBool("RSGrapDrow", k.RS);
        });
        EXPECT_EQ(p.ChartType, k.Type) << k.Button << k.X << k.RS;
        EXPECT_EQ(p.ButtonNo, k.Button);
    }

    // Free-line pens; before 460 lines 6 and 7 are reset to a red solid one-pixel line.
    for (int version : {459, 460}) {
        const PParamRec p = item([&](TPFormat &pf) {
            pf.SetInt("VerNo", version);
            pf.SetInt("XSU3Style", 2);
            pf.SetInt("XSU3Width", 4);
            pf.SetInt("RMLStyle", 3);
            pf.SetInt("RMLWidth", 2);
        });
        const bool old = version < 460;
        EXPECT_EQ(p.XFreePens[6].st, old ? 1 : 2) << version;
        EXPECT_EQ(p.XFreePens[6].wi, old ? 1 : 4) << version;
        EXPECT_EQ(p.RFreePens[1].st, 3) << version;
        EXPECT_EQ(p.RFreePens[1].wi, 2) << version;
        if (old) {
            EXPECT_EQ(p.XVStyle.KikakuArrayLStyle[6], 0xFF0000);
        }
    }

    // The value row: from 464 on its height held to 0 .. 100, before that off.
    const struct {
        int Version, Height, Held;
    } rows[] = {{465, 250, 100}, {465, 101, 100}, {465, 100, 100}, {465, 1, 1}, {465, 0, 0}, {465, -5, 0},
                {464, 50, 50}, {463, 50, 0}};
    for (const auto &k : rows) {
        const PParamRec p = item([&](TPFormat &pf) {
            pf.SetInt("VerNo", k.Version);
            pf.SetInt("XValueHeight", k.Height);
        });
        EXPECT_EQ(p.XValueHeight, k.Held) << k.Version << " " << k.Height;
    }

    // Before 201 every named live tag is a data tag.
    PParamRec p = item([](TPFormat &pf) {
        pf.SetInt("VerNo", 150);
        for (int i = 1; i <= 3; ++i)
            pf.KvTags[i].Name = "T" + std::to_string(i);
    });
    EXPECT_EQ(p.TagType, "1,1,1");
    EXPECT_EQ(p.StatiTagUID, 3);

    // Switches by name, and the two that documents written here before kept as numbers: the rest
    // of such a document still reaches the item.
    for (const char *flag : {"True", "1", "0"}) {
        const PParamRec q = item([&](TPFormat &pf) {
            for (const char *name : {"DrowScaleSet", "bXValueVisible"}) {
                if (std::string(flag) == "True")
                    pf.SetBool(name, true);
                else
                    pf.SetInt(name, std::stoi(flag));
            }
            pf.SetText("TCLRule", "proc Func {i} {return 0}");
        });
        const bool on = std::string(flag) != "0";
        EXPECT_EQ(q.DrowScaleSet, on ? 1 : 0) << flag;
        EXPECT_EQ(q.bXValueVisible, on) << flag;
        EXPECT_EQ(q.RuleScript, "proc Func {i} {return 0}") << flag;
    }

    // Version 0 had no histogram line switches: the outlier lines follow the outlier box, the upper
    // and lower tolerance lines are on where the two limits differ and keep the item's otherwise.
    const struct {
        int Version;
        bool Out;
        double Su, Sl;
        bool Own, Hi, Tol;
    } histo[] = {{0, true, 12, 8, false, true, true},   {0, false, 12, 12, false, false, false},
                 {0, false, 9, 9, true, false, true},   {0, false, 12, 11.999, false, false, true},
                 {0, false, 8, 12, false, false, true},
                 {1, true, 12, 8, false, false, false}};
    for (const auto &k : histo) {
        TPFormat pf;
        LoadItemSettings(pf, WriteItemDoc(Temp, "item.xml", [&](TPFormat &f) {
                             f.SetInt("VerNo", k.Version);
                             f.SetBool("HistoOutLine", k.Out);
                             f.SetFloat("HistoSuVal", k.Su);
                             f.SetFloat("HistoSlVal", k.Sl);
                             for (const char *name : {"HiUse", "LoUse", "SUUse", "SLUse"})
                                 f.SetBool(name, false);
                         }));
        PParamRec q;
        q.Histo.bsu = q.Histo.bsl = k.Own;
        ApplyTo(pf, q, false);
        EXPECT_EQ(q.Histo.bHi, k.Hi) << k.Version << k.Out << k.Su;
        EXPECT_EQ(q.Histo.bLo, k.Hi) << k.Version << k.Out << k.Su;
        EXPECT_EQ(q.Histo.bsu, k.Tol) << k.Version << k.Out << k.Su;
        EXPECT_EQ(q.Histo.bsl, k.Tol) << k.Version << k.Out << k.Su;
    }

    // A web-database item keeps its own login unless asked to take the document's.
    auto web = [](TPFormat &pf) {
        pf.SetBool("DBWebUse", true);
        pf.SetText("DBDataSource", "document");
    };
    EXPECT_EQ(item(web).DBDataSource, "own");
    EXPECT_EQ(item(web, true).DBDataSource, "document");
}
