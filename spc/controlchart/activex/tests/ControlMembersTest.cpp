// The control's members called as a container calls them: the interface's shape, settings
// documents through SRC and SetSrc, subgroups with their rule codes in out parameters, values
// computed by the control, failures as failing results with error information, and the event
// interface that fires nothing.
#include "ChartControlFixture.h"
#include "platform/com/ClientSite.h"
#include "platform/system/MessageBox.h"
#include "platform/system/Process.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "spc/controlchart/activex/KSPCCChartXMembers.h"
#include "testing/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Exercises the chart control by member name with variant arguments, then checks the outcome both
// through the control and in the chart object behind it. The fixture's chart and folder are shared
// by the helpers: one invokes a method and keeps its out parameters, another writes a settings
// document to load. This probe tells whether something listens on a loopback port, so that the
// page test asks its server for a document only once it answers.
bool Accepts(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port and address go into the structure in network byte order, hence htons and htonl.
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

class ControlMembers : public TChartControlTest {
protected:
    // The arguments are passed by reference, so values written to out parameters can be read from
    // the caller's vector afterwards. A failure is examined in the returned result.
    TInvokeResult Invoke(const std::string &name, std::vector<TVariant> &args) {
        return chart->Invoke(name, DISPATCH_METHOD, args);
    }
    // Saves a document from a separate chart object, leaving the control under test untouched. The
    // title is also the file name, so different titles give different files, and finding the title
    // in the control later proves which document was loaded.
    std::string Settings(const std::string &title) {
        TCChart writer;
        writer.Chart().FScale.Titol = title;
        std::string path = folder.File(title + ".xml");
        writer.SaveParam(path);
        return path;
    }
};

TEST_F(ControlMembers, InterfaceHas158Slots) {
    int slotCount = 0;
    // A method takes one slot, a property one for each accessor: a read-write property counts 2, a
    // read-only one 1.
    for (const TMember &m : chart->Members().Members())
        slotCount += m.Kind == TMemberKind::Method ? 1 : int(m.CanGet) + int(m.CanPut);
    EXPECT_EQ(slotCount, 158);
    // Bound members keep the dispatch ids of the listing, in its order.
    const auto &members = chart->Members().Members();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(members.size(), KSPCCChartXListing().size());
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].Name, KSPCCChartXListing()[i].Name);
        EXPECT_EQ(members[i].Id, KSPCCChartXListing()[i].Id) << members[i].Name;
    }
    const TMember *enabled = chart->Members().Find(DISPID_ENABLED);
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->Name, "Enabled");
    EXPECT_EQ(chart->Members().Find(std::string_view("GetControlLineCSV"))->Id, 317);
    EXPECT_EQ(chart->EventInterface()->InterfaceName(), "IKSPCCChartXEvents");
    EXPECT_TRUE(chart->EventInterface()->Events().empty());
}

TEST_F(ControlMembers, SrcAndSetSrc) {
    std::string path = Settings("一番");
    chart->Put("SRC", TVariant(path));
    EXPECT_EQ(chart->Get("SRC").AsText(), path);
    EXPECT_EQ(Chart().FScale.Titol, "一番");
    EXPECT_EQ(chart->Get("RDate").AsText(), "") << "the window edges are never read back";
    EXPECT_EQ(chart->Get("LDate").AsText(), "");
    // An empty text is the edge case that separates the two ways in: the property ignores it,
    // while SetSrc below stores it.
    chart->Put("SRC", TVariant(std::string()));
    EXPECT_EQ(chart->Get("SRC").AsText(), path); // an empty SRC put changes nothing
    // Clears the stored source only; the settings already loaded stay, as the title shows.
    chart->Call("SetSrc", std::string());
    EXPECT_EQ(chart->Get("SRC").AsText(), "");
    EXPECT_EQ(Chart().FScale.Titol, "一番");

    // SetSrc does not hand the site over: a page site stored by no SRC put is not used.
    chart->SetClientSite(std::make_shared<TFixedClientSite>("http://127.0.0.1:1/page.html"));
    std::string second = Settings("二番");
    chart->Call("SetSrc", second);
    EXPECT_FALSE(Chart().FbInWeb);
    EXPECT_EQ(Chart().FScale.Titol, "二番");
}

TEST_F(ControlMembers, SrcPutInsideAPageFetchesThroughTheSite) {
    // The folder must exist before the rename, which moves the document from the temporary
    // folder's root to where the server will look for it.
    std::filesystem::create_directories(folder.File("www/spc"));
    std::filesystem::rename(Settings("ページ"), folder.File("www/spc/c.xml"));
    int port = FreeLoopbackPort();
    TProcess server;
    ASSERT_TRUE(server.Start({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                              "--directory", folder.File("www")}))
        << server.LastError();
    // The server needs time to start listening, so it is polled up to 400 times with 25 ms pauses,
    // about 10 seconds of waiting at most.
    for (int i = 0; i < 400 && !Accepts(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(Accepts(port));
    chart->SetClientSite(
        std::make_shared<TFixedClientSite>("http://127.0.0.1:" + std::to_string(port) + "/spc/index.html"));
    // A different port from the page's, so the load below can succeed only if the document address
    // comes from the page. It must also survive the load unchanged.
    chart->Put("httpserver", TVariant(std::string("http://127.0.0.1:9/")));
    // A relative name resolves against the page address: c.xml beside /spc/index.html becomes
    // /spc/c.xml, the file moved above.
    chart->Put("SRC", TVariant(std::string("c.xml")));
    EXPECT_TRUE(Chart().FbInWeb);
    EXPECT_EQ(Chart().FScale.Titol, "ページ");
    EXPECT_EQ(Chart().FDataHttpServer, "http://127.0.0.1:9/");
    server.Kill(SIGTERM);
    server.Wait(5000);
}

TEST_F(ControlMembers, FailuresBecomeFailingResults) {
    // 1 switches the panel's exception flag on and 2, further down, switches it off.
    std::vector<TVariant> one{TVariant(int32_t(1))};
    ASSERT_TRUE(Invoke("SetRaiseException", one).Ok());
    EXPECT_TRUE(chart->Panel().fbDoException);
    std::vector<TVariant> args{TVariant(folder.File("none.xml"))};
    TInvokeResult r = Invoke("LoadParam", args);
    EXPECT_FALSE(r.Ok());
    // The description holds the message, a line break and then the full path that was tried.
    EXPECT_EQ(r.Description, "Load Param Error : 指定したファイルは見つかりませんでした\r\n" + folder.File("none.xml"));
    std::vector<TVariant> two{TVariant(int32_t(2))};
    Invoke("SetRaiseException", two);
    EXPECT_FALSE(chart->Panel().fbDoException);

    // Every member is bound: none answers that it is not available.
    for (const char *name : {"GetControlLineCSV", "SetControlLine", "GetGraphType"}) {
        const TMember *m = chart->Members().Find(std::string_view(name));
        std::vector<TVariant> a;
        // Builds one argument per declared parameter, so the count fits: empty text for text
        // parameters, the integer 1 for the others.
        for (const TParam &p : m->Params)
            a.push_back(p.Type == TVarType::Text ? TVariant(std::string()) : TVariant(int32_t(1)));
        TInvokeResult bound = Invoke(name, a);
        EXPECT_TRUE(bound.Ok()) << name << ": " << bound.Description;
    }
    // With no subgroups added, the value reads as 0 and is not a failure.
    TInvokeResult cpVal = chart->Invoke("CpVal", DISPATCH_PROPERTYGET);
    EXPECT_TRUE(cpVal.Ok());
    EXPECT_EQ(cpVal.Value.AsDouble(), 0.0);
}

TEST_F(ControlMembers, SubgroupsAndComputedValues) {
    TDateTime t0 = EncodeDate(2026, 12, 19) + EncodeTime(8, 0, 0);
    // A TDateTime counts days, so i / 1440.0 puts the subgroups one minute apart. The first value
    // cycles through 10, 11 and 12 while 11 and 9 stay fixed. The two codes start at -7, so
    // reading 0 afterwards proves that the call wrote them.
    for (int i = 0; i < 12; ++i) {
        std::vector<TVariant> args{TVariant(TVarDate{t0 + i / 1440.0}), TVariant(std::to_string(10 + i % 3) + ",11,9"),
                                   TVariant(int32_t(-7)), TVariant(int32_t(-7))};
        TInvokeResult r = Invoke("AddData", args);
        ASSERT_TRUE(r.Ok()) << r.Description;
        EXPECT_EQ(args[2].AsInt32(), 0); // no rule hit
        EXPECT_EQ(args[3].AsInt32(), 0);
    }
    EXPECT_EQ(Chart().FChartData.Count(), 12);
    std::vector<TVariant> stats{TVariant(0.0), TVariant(0.0), TVariant(0.0), TVariant(0.0)};
    ASSERT_TRUE(Invoke("StatisticVal", stats).Ok());
    // The subgroup means are 30/3, 31/3 and 32/3, four times each, so the grand mean is about
    // 10.33 and lies within the tolerance of 0.5.
    EXPECT_NEAR(stats[0].AsDouble(), 10.0, 0.5);
    EXPECT_GE(stats[1].AsDouble(), stats[2].AsDouble());

    // The arguments are Cp and the off-centre ratio k, with the rule of CpCpkFunc: (1 - k) * Cp
    // below k = 1, otherwise 0. So k = 1 gives 0, k = 0 leaves 1.5 as it is, and (1 - 0.25) * 2 =
    // 1.5.
    std::vector<TVariant> cpk{TVariant(1.5), TVariant(1.0)};
    EXPECT_EQ(Invoke("CalcCpk", cpk).Value.AsDouble(), 0.0);
    cpk = {TVariant(1.5), TVariant(0.0)};
    EXPECT_EQ(Invoke("CalcCpk", cpk).Value.AsDouble(), 1.5);
    cpk = {TVariant(2.0), TVariant(0.25)};
    EXPECT_EQ(Invoke("CalcCpk", cpk).Value.AsDouble(), 1.5);

    ASSERT_TRUE(chart->Invoke("ClearData", DISPATCH_METHOD).Ok());
    EXPECT_EQ(Chart().FChartData.Count(), 0);
}

TEST_F(ControlMembers, PropertiesSetAndReadBack) {
    struct TCase {
        const char *Name;
        TVariant Value;
    };
    const TCase cases[] = {
        {"SQL_X", TVariant(std::string("select x"))},
        {"SQL_R", TVariant(std::string("select r"))},
        {"SQL_S", TVariant(std::string("select s"))},
        {"EventLogTable", TVariant(std::string("EvLog"))},
        {"EventColorTable", TVariant(std::string("EvCol"))},
        {"EventCmtTable", TVariant(std::string("EvCmt"))},
        {"EventLogPeriod", TVariant(int32_t(30))},
        {"AlarmVisible", TVariant(true)},
        {"httpserver", TVariant(std::string("http://h/"))},
        {"Enabled", TVariant(false)},
        {"ParentBackground", TVariant(true)},
        {"DoubleBuffered", TVariant(true)},
    };
    // Comparing as text lets one loop cover strings, integers and booleans.
    for (const TCase &k : cases) {
        chart->Put(k.Name, k.Value);
        EXPECT_EQ(chart->Get(k.Name).AsText(), k.Value.AsText()) << k.Name;
    }
    // Reading back alone could be satisfied by a copy in the control; these two show that the
    // values reach the chart's event database settings.
    EXPECT_EQ(Chart().mAlEvDB.elog_Table, "EvLog");
    EXPECT_EQ(Chart().mAlEvDB.eTime, 30);

    // The put moves the right edge though RDate itself reads back empty, so the edge is checked
    // through ValueFromTo. Its text starts with the left time in 19 characters, and the right time
    // begins at offset 20.
    chart->Put("RDate", TVariant(std::string("2026/12/19 10:00:00")));
    EXPECT_EQ(chart->Get("RDate").AsText(), "");
    EXPECT_EQ(chart->Get("ValueFromTo").AsText().substr(20), "2026/12/19 10:00:00");
    EXPECT_EQ(chart->Get("LDate").AsText(), "");
    // DateTimeSet puts the time at the window's right edge, or with Flg false at its left edge.
    const TDateTime ten = EncodeDate(2026, 12, 20) + EncodeTime(10, 0, 0);
    std::vector<TVariant> right{TVariant(double(ten)), TVariant(true)};
    ASSERT_TRUE(Invoke("DateTimeSet", right).Ok());
    EXPECT_EQ(chart->Get("ValueFromTo").AsText().substr(20), "2026/12/20 10:00:00");
    std::vector<TVariant> left{TVariant(double(ten)), TVariant(false)};
    ASSERT_TRUE(Invoke("DateTimeSet", left).Ok());
    EXPECT_EQ(chart->Get("ValueFromTo").AsText().substr(0, 19), "2026/12/20 10:00:00");

    // The lot count keeps its value of 10 because the window is measured in time here.
    chart->Put("LotCnt", TVariant(int32_t(40))); // time mode: dropped
    EXPECT_EQ(chart->Get("LotCnt").AsInt32(), 10);

    std::vector<TVariant> rule{TVariant(int32_t(3)), TVariant(false)};
    Invoke("SetRuleEnable", rule);
    std::vector<TVariant> get{TVariant(int32_t(3))};
    EXPECT_FALSE(Invoke("GetRuleEnable", get).Value.AsBoolean());
    // The rule table keeps the switch as text, so false is stored as "0".
    EXPECT_EQ(Chart().FRule[3].Ena, "0");

    chart->Put("SQL", TVariant(std::string("select * from t")));
    // The SQL property does not read back as written: the text returns with " ---" appended.
    EXPECT_EQ(chart->Get("SQL").AsText(), "select * from t ---");
    std::vector<TVariant> decode{TVariant(int32_t(1)), TVariant(std::string("x"))};
    EXPECT_TRUE(Invoke("DecodeXML", decode).Ok());
}

TEST_F(ControlMembers, ConnectedSinkReceivesNothing) {
    int calls = 0;
    // The counter is raised for any event whatever its name. The sink check that follows matters:
    // without a connected sink, a count of 0 would prove nothing.
    chart->Advise([&](const std::string &, TDispId, std::span<TVariant>) { ++calls; });
    EXPECT_TRUE(chart->HasEventSinks());
    std::vector<TVariant> args{TVariant(TVarDate{46000.5}), TVariant(std::string("1,2,3")), TVariant(int32_t(0)),
                               TVariant(int32_t(0))};
    // Adding a subgroup and loading a document both change the chart, yet neither may reach the
    // sink.
    Invoke("AddData", args);
    chart->Put("SRC", TVariant(Settings("sink")));
    EXPECT_EQ(calls, 0);
}

} // namespace
