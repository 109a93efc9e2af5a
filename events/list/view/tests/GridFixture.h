// Test support of the event grid window: an SQLite event log reached through the SQLite3 ODBC
// driver, a host window with the grid in it, column definitions made in one line, the core API
// stand-in's tag file and small WAV images.
#pragma once

#include "events/list/view/EvGrid.h"
#include "shared/remote/sound/WaveOut.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

void Shell(const std::string &db, const std::string &script);
// The first column of the first row the shell prints.
std::string ShellValue(const std::string &db, const std::string &query);
// Runs Qt's events until done() or about five seconds passed; answers done().
bool WaitFor(const std::function<bool()> &done);
// A RIFF WAVE image: 8-bit mono PCM of count bytes of one value.
std::string WaveImage(unsigned char value, size_t count);

// The event log of the tests:
//   ID integer, NAME text, LEV integer, ACK integer, SACK text, DT timestamp, VAL real, NOTE text
extern const char *const LogSchema;

class TGridFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A definition appended to the grid's list at the next result position.
    TColDef1 &Column(const std::string &caption, TDataType type, int width = 60);
    // The eight columns of the log in order, ACK and SACK as check boxes.
    void LogColumns();
    // Full load of the query over the log through ODBC.
    void Load(const std::string &sql);
    // A second grid in the same host, as another station would have.
    std::unique_ptr<TEvGrid> MakeGrid();

    // The texts of grid column c for the displayed rows.
    std::vector<std::string> ColumnTexts(int c);

    TTempFolder Temp;
    const std::string Db = Temp.File("events.db");
    // The driver manager keeps what it read of a data source for the process: a name used once.
    const std::string Dsn = UniqueDataSourceName("KvEventLog");
    std::shared_ptr<TSilentWaveOut> Sound = std::make_shared<TSilentWaveOut>();
    std::unique_ptr<QWidget> Host;
    TEvGrid *Grid = nullptr;
};
