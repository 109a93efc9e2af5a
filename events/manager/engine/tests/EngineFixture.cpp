// The engine fixture: documents, tags, databases and the stepped clock.
#include "events/manager/engine/tests/EngineFixture.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "testing/OdbcFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace KorCoreApiD;

namespace {

// Works byte by byte in one pass, so the ampersands it writes are not escaped again: a<b& becomes
// a&lt;b&amp;. Apostrophes can stay because Element puts values in double quotes.
std::string Escape(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Only values are escaped; the element name and the attribute keys must already be valid XML
// names. Xml relies on the exact three-character ending.
std::string Element(const std::string &name, const TAttributes &attributes) {
    std::string text = "<" + name;
    for (const auto &[key, value] : attributes)
        text += " " + key + "=\"" + Escape(value) + "\"";
    return text + "/>\n";
}

// Polls until done() holds and gives up after ten seconds. The condition is tested before the
// clock, so one that already holds returns true without running any events.
template <class F> bool WaitUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Work queued for this thread's Qt event loop runs only here while the test waits;
        // sleeping alone would hold it back.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

const char *const EvLogSchema = R"(
create table EVLOG (EV_SID integer, EV_ID integer, EV_POINT text, EV_STATUS text, EV_ACK text, EV_EDATE timestamp,
    EV_RDATE timestamp, EV_LEVEL text, EV_CODE text, EV_CAPTION text, EV_EVALUE text, EV_RVALUE text,
    EV_INTCMT integer, EV_STRCMT text);
)";

const char *const KvLogSchema = R"(
create table KvLOG (Kv_LOGTYPE text, Kv_SID integer, Kv_ID integer, Kv_TARGET text, Kv_STATUS text, Kv_ACK text,
    Kv_DATE timestamp, Kv_DATE2 timestamp, Kv_LEVEL text, Kv_CODE text, Kv_Description text, Kv_VALUE text,
    Kv_VALUE2 text, Kv_INT_CMT integer, Kv_STR_CMT text);
)";

const char *const SummarySchema = R"(
create table EVSUM (ev_sid integer, ev_id integer, ev_rev integer, ev_point text, EV_STATUS1 text, EV_STATUS2 text,
    EV_LEVEL integer, ev_edate timestamp, ev_rdate timestamp, EV_EVAL real, EV_RVAL real, EV_ACKID integer);
)";

std::string TKevDocument::Xml() const {
    std::string xml = "<?xml version=\"1.0\"?>\n" + Element("root", Root);
    // With one attribute, <root a="b"/> and its newline shrink to <root a="b", and the next line
    // closes the opening tag.
    xml.erase(xml.size() - 3); // "/>\n": the root has children
    xml += ">\n" + Element("DB", DB) + "<Rules>\n";
    for (const TAttributes &rule : Rules)
        xml += Element("Item", rule);
    xml += "</Rules>\n<CheckList>\n";
    for (const TAttributes &point : Points)
        xml += Element("Item", point);
    xml += "</CheckList>\n<LevelDef>\n";
    for (const auto &[level, attributes] : Levels)
        xml += Element("LEVEL" + std::to_string(level), attributes);
    return xml + "</LevelDef>\n</root>\n";
}

// Returns one string per output line, so a stored value with a line break takes several entries,
// and a query without output gives an empty vector. A failing program marks the test failed but
// still returns what was read.
std::vector<std::string> ShellRows(const std::string &db, const std::string &query) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", "-batch", db, query}, &out), 0) << query;
    std::vector<std::string> rows;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        // Without a final newline end is npos, and substr cuts the oversized length down to the
        // rest. For "1\n2\n" at goes 0, 2, 4 and stops at the size, so no empty last row appears.
        rows.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return rows;
}

// With -bail sqlite3 stops at the first failing statement. The assertion leaves only this
// function; the calling helper carries on.
void Shell(const std::string &db, const std::string &script) {
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", "-batch", "-bail", db, script}, &out), 0) << out;
}

void EngineTest::SetUp() {
    TApplication::Ensure();
    ClearRecordedMessages();
    // The documents name the data source "KvEvents": one database file for the whole run behind
    // that name (the driver manager keeps where a name it has read leads), made anew for each test.
    DbFile = OdbcSystemFolder().File("events.db");
    std::filesystem::remove(DbFile);
    std::filesystem::create_directories(Temp.File("common/RyxLOG"));
    setenv("KORVANE_COMMON_APPDATA", Temp.File("common").c_str(), 1);
    unsetenv("KORVANE_TAGSERVER");
    Doc = std::make_unique<TDataObject>();
    Engine = std::make_unique<TFormSumm>();
    // The engine reads the fixture's Tick at each call, so changing that member moves its clock.
    // The lambda holds this, so the engine must not outlive the fixture.
    Engine->fTickCount = [this] { return Tick; };
    Engine->fFilename = Temp.File("events.kev2");
}

// The engine goes first, while the core API connection and the remote server it may be using still
// exist. The message handler and the environment belong to the whole process and would otherwise
// carry over into the next test.
void EngineTest::TearDown() {
    Engine.reset();
    CoreApiDisconnect();
    Remote.reset();
    SetMessageBoxHandler({});
    unsetenv("KORVANE_TAGFILE");
    unsetenv("KORVANE_COMMON_APPDATA");
}

// Takes complete CSV rows in the order name, type, value; the heading is added here. The file and
// the variable naming it are in place before the connection is opened.
void EngineTest::Tags(const std::string &lines) {
    Temp.Write("tags.csv", "name,type,value\n" + lines);
    setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
    // The test's own connection keeps the embedded tag table for the whole test.
    ASSERT_TRUE(CoreApiConnect()) << "core API stand-in not found";
}

// Creates the tables in DbFile and points the data source name at it. Since the schemas use plain
// "create table", the same one cannot be applied twice within a test.
void EngineTest::OdbcDatabase(const std::string &schema) {
    Shell(DbFile, schema);
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvEvents", DbFile));
}

std::string EngineTest::RemoteDatabase(const std::string &schema) {
    Shell(DbFile, schema);
    Remote = std::make_unique<TSqliteServer>(DbFile);
    // Tests stop the server and start it again on its port: an ephemeral port could be taken by
    // another program's connection in between, and the engine would then ask to retry for ever.
    EXPECT_TRUE(Remote->Start("127.0.0.1", FreeLoopbackPort()));
    // Kept in the fixture because StopRemote destroys the server, and RestartRemote needs the
    // number afterwards.
    RemotePort = Remote->Port();
    Engine->fRemotePort = RemotePort;
    return "*127.0.0.1";
}

// Only the server object goes; DbFile keeps its rows, so a restarted server serves the same data.
void EngineTest::StopRemote() {
    Remote.reset();
}

void EngineTest::RestartRemote() {
    Remote = std::make_unique<TSqliteServer>(DbFile);
    ASSERT_TRUE(Remote->Start("127.0.0.1", RemotePort));
}

// Sends the document through its XML text and the loader before starting the engine. The caller's
// document is left unchanged, and message, page and line may each be null.
bool EngineTest::Start(const TKevDocument &doc, std::string *message, int *page, int *line) {
    // The test scans when it moves the clock; the timer stays out of the way unless asked for.
    TKevDocument stepped = doc;
    bool interval = false;
    // The attribute name is compared with its exact letter case. An interval given by the test is
    // kept, and then the timer may scan by itself.
    for (const auto &attribute : doc.DB)
        interval = interval || attribute.first == "ScanInterval";
    if (!interval)
        stepped.DB.emplace_back("ScanInterval", "3600000");
    Doc->LoadFromStream(stepped.Xml(), nullptr);
    std::string m;
    int p = 0, l = 0;
    bool started = Engine->DoStart(Doc.get(), m, p, l);
    if (message)
        *message = m;
    if (page)
        *page = p;
    if (line)
        *line = l;
    return started;
}

void EngineTest::ScanAt(uint32_t tick) {
    // Tick must be set before the handler runs, because the engine's clock hook returns this
    // member. The handler is called directly, without waiting for a timer event.
    Tick = tick;
    Engine->Timer1Timer();
}

int32_t EngineTest::Id(const std::string &name) {
    char buffer[256] = {};
    // Copies at most 255 characters, so the zero-filled buffer always stays terminated; longer
    // names are cut.
    std::strncpy(buffer, name.c_str(), sizeof buffer - 1);
    // Stays -1 if the lookup writes no id, which Write catches with its check for negative ids.
    int32_t id = -1;
    KvGetTagIDS2(1, buffer, 256, 0, &id, 4, 0, -1, -1);
    return id;
}

void EngineTest::Write(const std::string &name, double value) {
    int32_t id = Id(name);
    ASSERT_GE(id, 0) << name;
    // The value is passed by address as the eight bytes of a double, in line with the size
    // argument before it.
    ASSERT_EQ(KvWrite(0, "", 0, 1, 8, &id, &value), 0) << name;
}

double EngineTest::Read(const std::string &name) {
    TCoreTagValue record{};
    record.Id = Id(name);
    KvRead(0, "", 1, &record);
    // A byte tag holds its number in the first byte of Value; for the others all eight bytes are
    // taken as a double. Reading a byte tag that way would mix in the seven bytes behind it.
    if (record.Type == CoreTypeByte)
        return record.Value[0];
    double value;
    std::memcpy(&value, record.Value, 8);
    return value;
}

void EngineTest::WaitSeen(const std::string &name, double value) {
    // The position in fTagList is also the index into fpTagValues, so the engine must already list
    // the tag; an unknown name fails at once instead of after the full wait.
    const int i = Engine->fTagList->IndexOf(name);
    ASSERT_GE(i, 0) << name;
    // The element is looked up afresh on each poll and compared exactly, without a tolerance.
    EXPECT_TRUE(WaitUntil([&] { return Engine->fpTagValues[static_cast<size_t>(i)].val0 == value; })) << name;
}

// The text counterpart of WaitSeen: fsTagList shares the same index.
void EngineTest::WaitSeenText(const std::string &name, const std::string &text) {
    const int i = Engine->fTagList->IndexOf(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_TRUE(WaitUntil([&] { return Engine->fsTagList[static_cast<size_t>(i)] == text; })) << name;
}

// The states of a point's rules lie one after another in faStatus, starting at fStatus1: with
// fStatus1 = 6, rule 2 is element 8. Rules count from zero. at() rejects an index outside the
// whole array, but a rule number too large for its point can still land on another entry.
const TStatus1 &EngineTest::State(int point, int rule) const {
    const TPointItem1 &p = (*Engine->fPointList)[point];
    return Engine->faStatus.at(static_cast<size_t>(p.fStatus1 + rule));
}
