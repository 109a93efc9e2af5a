// The event list control as a host drives it: created through the module's class factory
// after registration, SRC loading a .kgr whose query reads an SQLite event log through the
// SQLite3 ODBC driver, the placeholder for a missing file, the members and the events.
#include "events/list/activex/KvEvGrid.h"
#include "GateTestSupport.h"
#include "events/list/view/EvGrid.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ObjectLoader.h"
#include "platform/system/MessageBox.h"
#include "platform/system/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "shared/services/xml/Encoding.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

const std::string BoardModule = KV_BIN_DIR "/libKvAlarmBoard.so";
const std::string HostProgram = KV_BIN_DIR "/KvControlHost";

void Shell(const std::string &db, const std::string &script) {
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", "-batch", "-bail", db, script}, &out), 0) << out;
}

// Runs Qt's events until done() or ten seconds passed; answers done().
bool WaitFor(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

class EvGridControl : public testing::Test {
protected:
    void SetUp() override {
        TApplication::Ensure();
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1);
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        Temp.Write("tags.csv", "name,type,value\n");
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        Shell(Db, "create table KvLOG (ID integer, NAME text, LEV integer, DT timestamp);"
                  "insert into KvLOG values (1, 'PUMP1', 2, '2026-12-19 09:00:00'), (2, 'TANK,A', 1, "
                  "'2026-12-19 09:30:00'), (3, 'VALVE''3', 3, '2026-12-19 10:00:00');");
        Dsn = AddSqliteUserSource("KvEventLog", Db);
    }
    void TearDown() override {
        for (const char *name : {"KORVANE_REGISTRY_DIR", "XDG_DATA_HOME", "KORVANE_TAGFILE"})
            unsetenv(name);
        TApplication::Release();
    }

    // A settings document over the log: three columns, the query and update templates given.
    std::string WriteDocument(const std::string &name, const std::string &sql, const std::string &update = "",
                              const std::string &updateAll = "",
                              const std::function<void(TEvGridData &)> &adjust = nullptr) {
        TEvGridData data;
        data.fData.fDBDsn = Dsn;
        data.fData.fSQL = sql;
        data.fData.fSQLUp = update;
        data.fData.fSQLUpAll = updateAll;
        const char *captions[] = {"ID", "名前", "Level"};
        const TDataType types[] = {dtFloat, dtString, dtFloat};
        for (int k = 0; k < 3; ++k) {
            auto d = std::make_unique<TColDef1>();
            d->fCaption = captions[k];
            d->fDBPos = k;
            d->fDataType = types[k];
            d->fWidth = 60;
            data.fDefList.push_back(std::move(d));
        }
        if (adjust)
            adjust(data);
        const std::string path = Temp.File(name);
        data.SaveToFile(path);
        return path;
    }

    // Through the registration and the module's class factory, as a host creates it: only
    // the dispatch interface is shared with the module.
    TAutoPtr<TAutoObject> CreateFromModule() {
        std::string output;
        EXPECT_EQ(RunProgram({HostProgram, "--register", BoardModule}, &output), 0) << output;
        return CreateObject(KvEvGridProgId);
    }
    TAutoPtr<TKvEvGrid> Create() { return MakeAuto<TKvEvGrid>(); }

    TTempFolder Temp;
    const std::string Db = Temp.File("events.db");
    std::string Dsn;
};

TEST_F(EvGridControl, TheModuleRegistersAndServesTheClass) {
    TAutoPtr<TAutoObject> control = CreateFromModule();
    ASSERT_TRUE(control);
    std::string classId, mime, module;
    ASSERT_TRUE(TryClassIdOfProgId("KvAlarmBoard.KvEvGrid", classId));
    EXPECT_EQ(classId, "{3F0FB5A9-0A90-4112-9946-26C8D590EA7F}");
    ASSERT_TRUE(TryMimeTypeOfExtension(".kgr", mime));
    EXPECT_EQ(mime, "application/ryx-kgr");
    ASSERT_TRUE(TryClassIdOfMimeType("application/ryx-kgr", classId));
    EXPECT_EQ(classId, "{3F0FB5A9-0A90-4112-9946-26C8D590EA7F}");
    ASSERT_TRUE(TryModuleOfClassId(classId, module));
    EXPECT_NE(module.find("libKvAlarmBoard.so"), std::string::npos);
    EXPECT_NE(Temp.Read("registry/HKLM.txt").find("EnableFullPage\\.kgr"), std::string::npos);

    EXPECT_EQ(control->Call("GetRowCount"), TVariant(-1));
    control->Put("SRC", TVariant(WriteDocument("log.kgr", "select ID, NAME, LEV from KvLOG")));
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(3));
    EXPECT_EQ(control->GetIDOfName("SetTitleHeight"), 231);
    EXPECT_EQ(control->GetIDOfName("SRC"), 217);
}

TEST_F(EvGridControl, WithoutADocumentShowsThePlaceholder) {
    TAutoPtr<TKvEvGrid> control = Create();
    control->Widget();
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(-1));
    EXPECT_EQ(control->Call("GetRowPos"), TVariant(-1));
    EXPECT_ANY_THROW(control->Call("ReQuery"));
    EXPECT_ANY_THROW(control->Call("SetSQL", std::string("select 1")));
    EXPECT_EQ(control->Get("Caption").AsText(), "t");

    // A missing file: the placeholder again, no error.
    control->Put("SRC", TVariant(Temp.File("missing.kgr")));
    ASSERT_NE(control->Placeholder(), nullptr);
    EXPECT_EQ(control->Placeholder()->Caption(), "EvGrid");
    EXPECT_EQ(control->Grid(), nullptr);
    EXPECT_EQ(control->Get("SRC").AsText(), Temp.File("missing.kgr"));
}

TEST_F(EvGridControl, SrcLoadsTheLogAndTheMembersReachTheGrid) {
    TAutoPtr<TKvEvGrid> control = Create();
    control->SetSize(QSize(640, 300));
    control->PlaceWidget(nullptr);
    control->Put("SRC", TVariant(WriteDocument("log.kgr", "select ID, NAME, LEV from KvLOG order by ID")));
    ASSERT_NE(control->Grid(), nullptr);
    EXPECT_EQ(control->Placeholder(), nullptr);
    EXPECT_TRUE(control->Grid()->isVisible());
    EXPECT_TRUE(control->Grid()->fErrorMsg.empty()) << control->Grid()->fErrorMsg;
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(3));

    control->Call("SetRowPos", 2);
    EXPECT_EQ(control->Call("GetRowPos"), TVariant(2));
    // The header row and the row after the last are outside the list; the last row is in it.
    for (int outside : {0, 4, 9})
        EXPECT_ANY_THROW(control->Call("SetRowPos", outside)) << outside;
    EXPECT_EQ(control->Call("GetRowPos"), TVariant(2));
    control->Call("SetRowPos", 3);
    EXPECT_EQ(control->Call("GetRowPos"), TVariant(3));
    control->Call("SetRowPos", 2);

    // Members without effect succeed.
    EXPECT_EQ(control->Call("GetColData", 1).AsText(), "");
    EXPECT_NO_THROW(control->Call("Ack", 1));

    control->Call("SetColWidth", 2, 140);
    EXPECT_EQ(control->Grid()->ColWidths(2), 140);
    EXPECT_NO_THROW(control->Call("SetColWidth", 99, 10));
    control->Call("SetTitleHeight", 55);
    EXPECT_EQ(control->Grid()->RowHeights(0), 55);
    control->Call("SetRowHeight", 30);
    EXPECT_EQ(control->Grid()->DefaultRowHeight(), 30);
    EXPECT_EQ(control->Grid()->RowHeights(0), 55);
    control->Call("SetHeaderHeight", 40);
    EXPECT_EQ(control->Grid()->RowHeights(0), 40);

    // An empty list keeps one empty row. A refresh right after a load waits for the grid's
    // throttle.
    control->Call("SetSQL", std::string("select ID, NAME, LEV from KvLOG where ID > 100"));
    EXPECT_TRUE(WaitFor([&] { return control->Grid()->fFilteredList.empty(); }));
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(1));
    Shell(Db, "insert into KvLOG values (200, 'NEW', 1, '2026-12-19 10:05:00');");
    control->Call("ReQuery");
    auto firstName = [&] {
        std::string text;
        int al = 0;
        control->Grid()->GetCellData(2, 1, text, al, false);
        return text;
    };
    EXPECT_TRUE(WaitFor([&] { return firstName() == "NEW"; })) << firstName();
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(1));
}

// In a browser page SRC comes from the page's server, relative to the page, and the rows from
// that server's database service; a new httpserver loads them again from the server it names.
TEST_F(EvGridControl, InABrowserPageTheDocumentAndRowsComeFromTheWebServer) {
    const std::string document = ReadFileBytes(WriteDocument("log.kgr", "select ID, NAME, LEV from KvLOG"));
    auto rows = [](std::initializer_list<std::pair<double, std::string>> records) {
        auto word = [](int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
        std::string fields;
        for (const auto &[id, name] : records)
            fields += std::string(1, '\0') + std::string(reinterpret_cast<const char *>(&id), 8) +
                      std::string(1, static_cast<char>(16 + name.size())) + name + '\0' + std::string(1, '\0') +
                      std::string(8, '\0');
        return "DROP" + word(0) + word(0) + word(3) + word(static_cast<int32_t>(records.size())) + fields;
    };
    auto serve = [&](const std::string &answer) {
        return [&, answer](const THttpSeen &seen) {
            if (seen.Method == "GET" && seen.Path == "/app/lists/log.kgr")
                return TLoopbackHttp::Reply(200, document);
            if (seen.Method == "POST" && seen.Path == "/KvDATA000")
                return TLoopbackHttp::Reply(200, answer);
            return TLoopbackHttp::Reply(404, "");
        };
    };
    TLoopbackHttp page(serve(rows({{1, "PUMP1"}, {2, "TANK"}})));
    TLoopbackHttp other(serve(rows({{7, "FAN"}})));
    TAutoPtr<TKvEvGrid> control = Create();
    control->SetClientSite(std::make_shared<TFixedClientSite>(page.Base() + "/app/index.html"));
    control->Put("SRC", TVariant(std::string("lists/log.kgr")));
    ASSERT_NE(control->Grid(), nullptr);
    EXPECT_TRUE(control->Grid()->fbInWeb);
    EXPECT_TRUE(control->Grid()->fErrorMsg.empty()) << control->Grid()->fErrorMsg;
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(2));
    auto seen = [](TLoopbackHttp &server) {
        std::vector<std::string> paths;
        for (const THttpSeen &s : server.Seen())
            paths.push_back(s.Method + " " + s.Path);
        return paths;
    };
    const std::vector<std::string> first = seen(page);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "GET /app/lists/log.kgr");
    EXPECT_EQ(first[1], "POST /KvDATA000");

    control->Put("httpserver", TVariant(other.Base() + "/"));
    EXPECT_EQ(control->Get("httpserver").AsText(), other.Base() + "/");
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(1));
    const std::vector<std::string> second = seen(other);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0], "POST /KvDATA000");

    // A document the page's server does not have shows the placeholder.
    control->Put("SRC", TVariant(std::string("lists/missing.kgr")));
    EXPECT_EQ(control->Grid(), nullptr);
    EXPECT_NE(control->Placeholder(), nullptr);
}

// The same page against the suite's own web server: the document from its folder, the rows
// through its data service over the SQLite log.
TEST_F(EvGridControl, InABrowserPageTheSuitesWebServerServesTheDocumentAndTheRows) {
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=" + Dsn + ";UID=;PWD=;";
    gate.Config.DatabaseAllowed = true;
    gate.WriteFile("app/lists/log.kgr", ReadFileBytes(WriteDocument("log.kgr", "select ID, NAME, LEV from KvLOG")));
    ASSERT_TRUE(gate.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(gate.Port());
    TAutoPtr<TKvEvGrid> control = Create();
    control->SetClientSite(std::make_shared<TFixedClientSite>(base + "/app/index.html"));
    control->Put("SRC", TVariant(std::string("lists/log.kgr")));
    ASSERT_NE(control->Grid(), nullptr);
    EXPECT_TRUE(control->Grid()->fbInWeb);
    EXPECT_TRUE(control->Grid()->fErrorMsg.empty()) << control->Grid()->fErrorMsg;
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(3));
    // A row added to the log is there after a refresh.
    Shell(Db, "insert into KvLOG values (4, 'FAN', 1, '2026-12-19 11:00:00');");
    EXPECT_TRUE(WaitFor([&] {
        control->Call("ReQuery");
        return control->Call("GetRowCount") == TVariant(4);
    }));
    // A document the server does not have shows the placeholder.
    control->Put("SRC", TVariant(std::string("lists/missing.kgr")));
    EXPECT_EQ(control->Grid(), nullptr);
    EXPECT_NE(control->Placeholder(), nullptr);
    gate.Stop();
}

// An operator's acknowledgement in a browser page runs the list's update template through the
// suite's web server over the SQLite log; a template that would do more than set constants is
// refused there and the operator is told.
TEST_F(EvGridControl, InABrowserPageTheAcknowledgementIsWrittenThroughTheSuitesWebServer) {
    Shell(Db, "create table KvACK (ID integer, NAME text, ACK integer);"
              "insert into KvACK values (1, 'PUMP1', 0), (2, 'TANK''A', 0), (3, 'FAN', 0);");
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=" + Dsn + ";UID=;PWD=;";
    gate.Config.DatabaseAllowed = true;
    const std::string select = "select ID, NAME, ACK from KvACK order by ID";
    gate.WriteFile(
        "app/lists/ack.kgr",
        ReadFileBytes(WriteDocument("ack.kgr", select, "update KvACK set ACK = :T3 where ID = :1 and NAME = :2")));
    gate.WriteFile("app/lists/all.kgr",
                   ReadFileBytes(WriteDocument("all.kgr", select, "update KvACK set ACK = :T3 where ID = :1",
                                               "update KvACK set ACK = 1 where ACK = 0")));
    gate.WriteFile("app/lists/copy.kgr",
                   ReadFileBytes(WriteDocument("copy.kgr", select,
                                               "update KvACK set ACK = :T3, NAME = NAME || 'x' where ID = :1")));
    ASSERT_TRUE(gate.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(gate.Port());
    auto acks = [&] {
        std::string out;
        RunProgram({"/usr/bin/sqlite3", "-batch", Db,
                    "select group_concat(ACK, ',') from (select ACK from KvACK order by ID)"},
                   &out);
        return out;
    };
    ClearRecordedMessages();
    TAutoPtr<TKvEvGrid> control = Create();
    control->SetClientSite(std::make_shared<TFixedClientSite>(base + "/app/index.html"));
    control->Put("SRC", TVariant(std::string("lists/ack.kgr")));
    ASSERT_NE(control->Grid(), nullptr);
    ASSERT_EQ(control->Call("GetRowCount"), TVariant(3));
    control->Grid()->Timer()->SetEnabled(false);
    // Row 2's name has a quote: the template's value stays one literal.
    control->Grid()->AckByOperator(3, 2);
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages().front().Text;
    EXPECT_EQ(acks(), "0,1,0\n");
    EXPECT_EQ(control->Grid()->Row(1)[3].dbl, 1);

    control->Put("SRC", TVariant(std::string("lists/copy.kgr")));
    ASSERT_NE(control->Grid(), nullptr);
    control->Grid()->Timer()->SetEnabled(false);
    control->Grid()->AckByOperator(3, 1);
    const auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Text.starts_with("data source \"" + Dsn + "\": the acknowledgement was not written: "))
        << messages[0].Text;
    EXPECT_NE(messages[0].Text.find("403"), std::string::npos) << messages[0].Text;
    EXPECT_EQ(acks(), "0,1,0\n");
    EXPECT_EQ(control->Grid()->Row(0)[3].dbl, 0);

    // Acknowledging all rows by the list's own statement.
    ClearRecordedMessages();
    control->Put("SRC", TVariant(std::string("lists/all.kgr")));
    ASSERT_NE(control->Grid(), nullptr);
    control->Grid()->Timer()->SetEnabled(false);
    control->Grid()->AckByOperator(3, -1);
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages().front().Text;
    EXPECT_EQ(acks(), "1,1,1\n");
    gate.Stop();
}

// In a browser page the list's sync and sound tags are written through the suite's web server
// to the tag server: a refresh the list asks of the other stations bumps the sync tag, the
// alarm sound sets the sound tag and the silence button clears it.
TEST_F(EvGridControl, InABrowserPageTheSyncAndSoundTagsAreWrittenThroughTheSuitesWebServer) {
    TTempFolder tagFolder;
    TTagServerProcess tagger(tagFolder, "name,type,value\nSync,double,0\nSound,double,0\n");
    ASSERT_TRUE(tagger.Running());
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=" + Dsn + ";UID=;PWD=;";
    gate.Config.DatabaseAllowed = true;
    gate.WriteFile("app/lists/sync.kgr",
                   ReadFileBytes(WriteDocument("sync.kgr", "select ID, NAME, LEV from KvLOG", "", "",
                                               [](TEvGridData &data) {
                                                   data.fData.fiKvTag = 1;
                                                   data.fData.fKvTag = "Sync";
                                                   data.fData.fbASTable = true;
                                                   data.fData.fKvSTag = "Sound";
                                               })));
    ASSERT_TRUE(gate.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(gate.Port());
    ClearRecordedMessages();
    TAutoPtr<TKvEvGrid> control = Create();
    control->SetClientSite(std::make_shared<TFixedClientSite>(base + "/app/index.html"));
    control->Put("SRC", TVariant(std::string("lists/sync.kgr")));
    ASSERT_NE(control->Grid(), nullptr);
    TEvGrid *grid = control->Grid();
    ASSERT_TRUE(grid->fbInWeb);
    ASSERT_GE(grid->fiTagID, 0);
    ASSERT_GE(grid->fiSTagID, 0);
    // What the alarm sound writes when it starts.
    grid->WriteSoundTag(1);
    EXPECT_TRUE(WaitFor([&] { return tagger.Read("Sound") == "1"; })) << tagger.Read("Sound");
    grid->BumpSyncTag();
    EXPECT_TRUE(WaitFor([&] { return tagger.Read("Sync") == "1"; })) << tagger.Read("Sync");
    grid->DoLBCLick();
    EXPECT_TRUE(WaitFor([&] { return tagger.Read("Sound") == "0"; })) << tagger.Read("Sound");
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages().front().Text;
    gate.Stop();
}

// The alarm sound looks a row's level up by the level cell's display text, the same in a browser
// page, where the sound table and the rows come through the suite's web server, as over the
// local data source: a number column's text follows its number format, so a level shown as
// "2.0" is a text that only a sound code "2.0" matches, while one shown as "2" finds code "2".
TEST_F(EvGridControl, TheAlarmSoundFindsALevelByItsDisplayTextInABrowserPageAsLocally) {
    Shell(Db, "create table KvSOUND (C_KEY integer, C_CODE text, C_FILEPATH text, C_URL text);");
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=" + Dsn + ";UID=;PWD=;";
    gate.Config.DatabaseAllowed = true;
    ASSERT_TRUE(gate.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(gate.Port());
    const struct {
        const char *LevelFormat, *Code;
        int Sounding; // index of the sounding level, -1 for silence
    } Cases[] = {
        {"R%.1f", "2", -1},  // "2.0" is no canonical integer and differs from "2" as text
        {"R%.1f", "2.0", 0}, // equal texts
        {"R%.0f", "2", 0},   // "2" is compared by value
        {"R%.0f", "02", 0},  // by value: codes that are numbers match their value
        {"", "2", -1},       // a column without a format shows no text
    };
    for (const auto &c : Cases) {
        SCOPED_TRACE(std::string(c.LevelFormat) + " / " + c.Code);
        Shell(Db, std::string("delete from KvSOUND; insert into KvSOUND values (1, '") + c.Code +
                      "', '', 'sounds/none.wav');");
        const std::string document = ReadFileBytes(
            WriteDocument("sound.kgr", "select ID, NAME, LEV from KvLOG order by ID", "", "", [&](TEvGridData &data) {
                data.fData.fbASTable = true;
                data.fData.fASTable = "KvSOUND";
                data.fData.fiASPID = 1;
                data.fData.fiASLev = 3;
                data.fDefList[2]->fFloatFmt = c.LevelFormat;
            }));
        gate.WriteFile("app/lists/sound.kgr", document);
        TAutoPtr<TKvEvGrid> page = Create();
        page->SetClientSite(std::make_shared<TFixedClientSite>(base + "/app/index.html"));
        page->Put("SRC", TVariant(std::string("lists/sound.kgr")));
        ASSERT_NE(page->Grid(), nullptr);
        ASSERT_TRUE(page->Grid()->fbInWeb);
        EXPECT_TRUE(page->Grid()->fErrorMsg.empty()) << page->Grid()->fErrorMsg;
        EXPECT_EQ(page->Grid()->fslAsLev, std::vector<std::string>{c.Code});
        EXPECT_EQ(page->Grid()->fiAsLev, c.Sounding);

        TAutoPtr<TKvEvGrid> local = Create();
        local->Put("SRC", TVariant(Temp.File("sound.kgr")));
        ASSERT_NE(local->Grid(), nullptr);
        ASSERT_FALSE(local->Grid()->fbInWeb);
        EXPECT_EQ(local->Grid()->fslAsLev, std::vector<std::string>{c.Code});
        EXPECT_EQ(local->Grid()->fiAsLev, c.Sounding);
    }
    gate.Stop();
}

TEST_F(EvGridControl, ABadDocumentFailsAndKeepsTheShownGrid) {
    TAutoPtr<TKvEvGrid> control = Create();
    control->Put("SRC", TVariant(WriteDocument("log.kgr", "select ID, NAME, LEV from KvLOG")));
    TEvGrid *shown = control->Grid();
    ASSERT_NE(shown, nullptr);
    Temp.Write("bad.kgr", "<EvGridInfo");
    EXPECT_ANY_THROW(control->Put("SRC", TVariant(Temp.File("bad.kgr"))));
    EXPECT_EQ(control->Grid(), shown);
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(3));

    // A later good document replaces it.
    control->Put("SRC", TVariant(WriteDocument("one.kgr", "select ID, NAME, LEV from KvLOG where ID = 1")));
    EXPECT_EQ(control->Call("GetRowCount"), TVariant(1));
}

TEST_F(EvGridControl, GridEventsReachTheSink) {
    TAutoPtr<TKvEvGrid> control = Create();
    control->Put("SRC", TVariant(WriteDocument("log.kgr", "select ID, NAME, LEV from KvLOG")));
    std::vector<std::string> fired;
    std::vector<std::string> texts;
    control->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
        fired.push_back(name);
        for (const TVariant &a : args)
            texts.push_back(a.AsText());
    });
    ASSERT_NE(control->Grid(), nullptr);
    control->Grid()->fOnNewAlarm(control->Grid());
    control->Grid()->fDoEvent(control->Grid(), "ShowFile1 \"\",,,,,\"\"", "/screens/pump.kvs");
    EXPECT_EQ(fired, (std::vector<std::string>{"OnNewAlarm", "OnDoEvent"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"ShowFile1 \"\",,,,,\"\"", "/screens/pump.kvs"}));
}

} // namespace

TEST_F(EvGridControl, ADamagedDocumentFailsThePutAndKeepsTheList) {
    TAutoPtr<TKvEvGrid> control = Create();
    control->Widget();
    const std::string good = WriteDocument("log.kgr", "select ID, NAME, LEV from KvLOG order by ID");
    control->Put("SRC", TVariant(good));
    TEvGrid *shown = control->Grid();
    ASSERT_NE(shown, nullptr);

    const std::string damaged = Temp.File("damaged.kgr");
    Temp.Write("damaged.kgr", std::string("<?xml\x01\x02\xff\xfe", 10));
    try {
        control->Put("SRC", TVariant(damaged));
        FAIL() << "a damaged document was taken";
    } catch (const std::exception &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("File \"" + damaged + "\" is not an event list settings document"), std::string::npos)
            << message;
        EXPECT_EQ(message.find('\x01'), std::string::npos) << "raw bytes in the message";
    }
    EXPECT_EQ(control->Grid(), shown);
    EXPECT_EQ(control->Get("SRC").AsText(), good);
}
