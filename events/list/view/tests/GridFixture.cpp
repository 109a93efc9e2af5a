// The event grid's test fixture: log database, ODBC data source, host window, tag file.
#include "GridFixture.h"

#include "platform/ui/Align.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>

namespace {

// The core API stand-in and the user-security library load from the build's bin folder once
// per process; the tag table is this process's own.
class TGridEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this once, before the first test. The application object has to exist
    // before any widget, and the variables must be set before the libraries that read them are
    // loaded.
    void SetUp() override {
        TApplication::Ensure();
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        FTemp.Write("tags.csv", "name,type,value\nSYNC.TAG,double,0\nSOUND.TAG,double,0\nALARM.TAG,alarm,0\n");
        setenv("KORVANE_TAGFILE", FTemp.File("tags.csv").c_str(), 1);
        // A tag server set in the caller's environment would otherwise be passed on to this
        // process.
        unsetenv("KORVANE_TAGSERVER");
    }
    void TearDown() override { TApplication::Release(); }

private:
    TTempFolder FTemp;
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TGridEnvironment);

} // namespace

// The rows carry the edge cases the tests rely on: a null value and empty check text in 19, an
// empty name in 20, a "^" in the note of 17 and a quote in that of 18.
const char *const LogSchema = R"(
create table KvLOG (ID integer, NAME text, LEV integer, ACK integer, SACK text, DT timestamp, VAL real, NOTE text);
insert into KvLOG values
    (17, 'ABC', 1, 0, '0', '2021-12-01 10:00:00', 12.345, 'first^clip1'),
    (18, 'BAC', 2, 1, '1', '2021-12-01 11:30:00', 255.9, 'x''y'),
    (19, 'AB', 3, 0, '', '2021-12-02 08:15:30', null, ''),
    (20, '', 1, 0, '0', '2021-12-03 23:59:59', -1.05, 'last');
create table KvSOUND (C_KEY integer, C_CODE text, C_FILEPATH text, C_URL text);
)";

// ASSERT needs a void function and leaves only this one, so a calling test goes on after a failed
// script. -bail stops at the first bad statement and makes the exit code report it.
void Shell(const std::string &db, const std::string &script) {
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", "-batch", "-bail", db, script}, &out), 0) << out;
}

std::string ShellValue(const std::string &db, const std::string &query) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", "-batch", db, query}, &out), 0) << query;
    return out.substr(0, out.find('\n'));
}

// done() is asked once more after the loop, so a condition met in the last round still counts. It
// may be called again after it was true and must give the same answer then.
bool WaitFor(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
        // The events the condition waits for are handled here; the short sleep after it keeps the
        // loop from using a full processor.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

std::string WaveImage(unsigned char value, size_t count) {
    // Numbers go out low byte first, as RIFF asks: 8000 becomes 40 1F 00 00 in hex. The braces
    // build the string byte by byte, so zero bytes are kept.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // In order: PCM, one channel, 8000 samples and 8000 bytes a second, one byte per sample frame,
    // 8 bits. A count of 8000 is thus one second of sound.
    const std::string fmt = u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8);
    const std::string data(count, static_cast<char>(value));
    const std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(uint32_t(count)) + data;
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

// The database, the data source file and ODBCINI must all be in place before the first load
// connects.
void TGridFixture::SetUp() {
    Shell(Db, LogSchema);
    Temp.Write("odbc.ini", "[" + Dsn + "]\nDriver=SQLite3\nDatabase=" + Db + "\n");
    setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
    Host = std::make_unique<QWidget>();
    Host->resize(760, 300);
    // The host owns the grid as its Qt parent, so Grid is never deleted by hand.
    Grid = new TEvGrid(Host.get(), "EvGrid", Sound);
    SetAlign(Grid, alClient);
    Grid->fData.fDBDsn = Dsn;
}

void TGridFixture::TearDown() {
    // This deletes the grid as well, while its data source is still defined. Grid dangles
    // afterwards, so a derived TearDown must finish with it before calling this one.
    Host.reset();
    unsetenv("ODBCINI");
}

TColDef1 &TGridFixture::Column(const std::string &caption, TDataType type, int width) {
    auto d = std::make_unique<TColDef1>();
    d->fCaption = caption;
    // The position is the number of columns defined so far, so columns must be added in the order
    // of the select list.
    d->fDBPos = static_cast<int>(Grid->fDefList.size());
    d->fDataType = type;
    d->fWidth = width;
    Grid->fDefList.push_back(std::move(d));
    // The definition lives on the heap, so the reference stays good when the list grows.
    return *Grid->fDefList.back();
}

// The order matches the select lists of the tests. 値 gets no format here and so shows the default
// one.
void TGridFixture::LogColumns() {
    Column("ID", dtFloat, 40).fFloatFmt = "R%.0f";
    Column("名前", dtString, 80);
    Column("Level", dtFloat, 50).fFloatFmt = "C%.0f";
    Column("確認", dtFloat, 40).fbCheckBox = true;
    Column("S確認", dtString, 40).fbCheckBox = true;
    TColDef1 &date = Column("発生\\n日時", dtDate, 120);
    date.fDBCaption = "DT";
    date.fDateTimeFmt = "YYYY/MM/DD HH:NN:SS";
    Column("値", dtFloat, 60);
    Column("備考", dtString, 120).fbVideo = true;
}

void TGridFixture::Load(const std::string &sql) {
    // The query stays in the grid's settings, where later refreshes from the filter dialogs find
    // it.
    Grid->fData.fSQL = sql;
    Grid->LoadData(false);
    // LoadData reports a failed query in fErrorMsg, so without this check a test would go on with
    // an empty grid.
    ASSERT_TRUE(Grid->fErrorMsg.empty()) << Grid->fErrorMsg;
    ASSERT_TRUE(Grid->fDB);
}

std::unique_ptr<TEvGrid> TGridFixture::MakeGrid() {
    // The caller owns this grid although the host is its parent, so it must be gone before
    // TearDown deletes the host's children. A local in the test body is. It starts without
    // columns.
    auto grid = std::make_unique<TEvGrid>(Host.get(), "EvGrid2", Sound);
    grid->fData.fDBDsn = Dsn;
    return grid;
}

std::vector<std::string> TGridFixture::ColumnTexts(int c) {
    std::vector<std::string> texts;
    // The loop uses the filtered list because RowCount also counts the header, stays at 2 when
    // nothing matches and hides rows in one-line display.
    for (int r = 1; r <= static_cast<int>(Grid->fFilteredList.size()); ++r) {
        std::string text;
        int al = 0;
        Grid->GetCellData(c, r, text, al, false);
        texts.push_back(text);
    }
    return texts;
}
