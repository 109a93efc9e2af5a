// Test support of the event engine: a .kev2 document written as XML and read through the
// document reader, tags of the core API stand-in from a tag file of the test, an SQLite event
// database created with the sqlite3 shell and reached through the SQLite3 ODBC driver or the
// remote SQLite stand-in, and an engine whose clock the test moves.
#pragma once

#include "events/manager/engine/FormSumm.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using TAttributes = std::vector<std::pair<std::string, std::string>>;

// The parts of a .kev2 document; the text goes through TDataObject::LoadFromStream.
struct TKevDocument {
    TAttributes Root;
    TAttributes DB;
    std::vector<TAttributes> Rules;  // each with its ID
    std::vector<TAttributes> Points; // each with its ID
    std::map<int, TAttributes> Levels;
    std::string Xml() const;
};

// Rows as the sqlite3 shell prints them: columns joined by "|", NULL as nothing.
std::vector<std::string> ShellRows(const std::string &db, const std::string &query);
void Shell(const std::string &db, const std::string &script);

// Event log and summary tables of both layouts.
extern const char *const EvLogSchema;
extern const char *const KvLogSchema;
extern const char *const SummarySchema;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Tag file lines "name,type,value" after the header.
    void Tags(const std::string &lines);
    // An ODBC data source "KvEvents" over the test's database file, with the schema.
    void OdbcDatabase(const std::string &schema);
    // The remote SQLite stand-in over the test's database file, with the schema; its DSN text.
    std::string RemoteDatabase(const std::string &schema);
    void StopRemote();
    void RestartRemote();

    // Starts the engine on the document; the document object lives in the fixture.
    bool Start(const TKevDocument &doc, std::string *message = nullptr, int *page = nullptr, int *line = nullptr);
    // Moves the clock to the tick and scans once.
    void ScanAt(uint32_t tick);

    // The stand-in's tags, through the test's own connection.
    int32_t Id(const std::string &name);
    void Write(const std::string &name, double value);
    double Read(const std::string &name);
    // Waits until the engine's table holds the value (deliveries arrive on the owning thread).
    void WaitSeen(const std::string &name, double value);
    void WaitSeenText(const std::string &name, const std::string &text);
    const TStatus1 &State(int point, int rule) const;

    std::vector<std::string> Rows(const std::string &query) { return ShellRows(DbFile, query); }

    TTempFolder Temp;
    std::string DbFile;
    uint32_t Tick = 1000;
    std::unique_ptr<TDataObject> Doc;
    std::unique_ptr<TFormSumm> Engine;
    std::unique_ptr<TSqliteServer> Remote;
    int RemotePort = 0;
};
