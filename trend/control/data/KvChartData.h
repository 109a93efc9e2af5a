// The history, CSV and live-binding state that a trend chart carries beside its drawing: the
// database holder, the loaded CSV table, the query table and the live value tables. One
// TKvChartData is attached to one chart and plugs its loader and live tick into the chart.
#pragma once

#include "platform/system/DateTime.h"
#include "shared/services/net/UrlUtil.h"
#include "trend/control/data/KvChartDB.h"
#include "trend/control/data/KvQueries.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKvChart;
class TKvFileCommands;
class TKvLiveBinding;

// One row of an imported CSV file: the X value and the values of pens 1..16 (two spare
// columns); 1e100 or more is no value.
struct TKvCsvRow {
    std::int64_t X = 0;
    std::array<double, 18> V{};
};
using TKvCsvTable = std::vector<TKvCsvRow>;

constexpr double KvTableNoValue = 1e100;
// Rows taken per query from the remote SQLite server.
constexpr int KvRemoteRowCap = 12000;

class TKvChartData {
public:
    explicit TKvChartData(TKvChart &chart);
    ~TKvChartData();
    TKvChartData(const TKvChartData &) = delete;
    TKvChartData &operator=(const TKvChartData &) = delete;

    TKvChart &Chart;
    // The hosting browser page, when the chart runs in one.
    TSiteLocation FSite;
    std::unique_ptr<TKvChartDB> FmDB;
    std::unique_ptr<TKvCsvTable> FbDB;
    TKvQueries m_Que;
    // The definition came from a web page: its direct SQL statement is not run.
    bool fbDocFromWeb = false;
    // What went wrong or was cut in the last load (unknown names, row cap); the notice handler
    // hears each as it happens.
    std::string FLoadNotes;
    // Rows aimed at per statement of a database load: a long range is read in slices of about
    // this many rows, so drivers that hold a whole result stay small. 0 reads it in one.
    int FSliceRows = 20000;
    std::function<void(const std::string &note)> OnNotice;
    // Hears the notes of each load as it ends, empty when there were none, so that a status line
    // can show them and clear them again.
    std::function<void(const std::string &notes)> OnLoadNotes;
    // The current time: a CSV-folder file whose span it has passed is written to its end.
    std::function<TDateTime()> Clock = Now;
    // Shows the read-password dialog for the code; the dialog answers ReadPasswordEntered.
    std::function<void(int code)> AskReadPassword;
    // The CSV, picture and print commands of the chart's buttons and menus.
    std::unique_ptr<TKvFileCommands> FFiles;
    // What the last loads of each mode (0, and 1 and 2 of the comparison windows) could not
    // read, and what the load running now could not.
    std::array<std::string, 3> FLoadFailures;
    std::string FLoadFailure;
    bool FLoading = false;
    std::string FLiveFailure;
    // The plot's message (FErrMsg) is the failures' text.
    bool FShowsFailures = false;
    // Says the failures over the plot, or takes their text away.
    void ShowFailures();
    // The live binding of this chart: the one that was attached, else one made now.
    TKvLiveBinding &Live();
    // A binding attaches itself while it lives.
    TKvLiveBinding *FLiveBinding = nullptr;

    bool IsConnectDB() const;
    bool IsCSVReady() const { return FbDB != nullptr; }
    // Opens the holder with the chart's DbDSN, DbUID, DbPWD (made when missing).
    bool OpenDB();
    // Drops a loaded CSV table (and begins a load on all pens), then disconnects the database.
    void DisconnectDB();
    // Drops a loaded CSV table: clears the limits and begins a load on all pens.
    void DropCsvTable();
    void BuildQueries();
    void LoadHistory(int mode);
    // The live binding's failure to reach the runtime ("" once it does, or no longer tries).
    void SetLiveFailure(const std::string &text);
    void Reload(); // modes 1 and 2 in comparison mode, else mode 0

    void Note(const std::string &text);
    // A note of data that could not be read: it also reaches the program holding the chart, and
    // when it comes from a load the plot says it until a load of that window reads again.
    void NoteFailure(const std::string &text);
    // A history reply carried the read-password code: without the matching password entered
    // the chart is disabled and the user asked.
    void CheckReadPassword(int code);
    // The outcome of the dialog: the code entered (0 after a cancel) for all charts.
    void ReadPasswordEntered(int code);

private:
    // The roads of LoadHistory; answers whether a source was asked for the window.
    bool LoadWindow(int mode);
    // A window that a source was asked for and that holds no point of any loaded pen.
    void NoteIfNoData(int mode, std::int64_t E, std::int64_t R);
    void LoadTable(int mode, std::int64_t E, std::int64_t R, std::int64_t F1);
    void LoadQuery(const TKvQuery &query, int mode, std::int64_t E, std::int64_t R, std::int64_t F1, std::int64_t F2);
    bool RunQuery(const std::string &text, bool remote, const TSqlArgs &args);
    // "data source "DSN": " before a database failure.
    std::string SourceText() const;
    int FLastResult = 0;
    std::unique_ptr<TKvLiveBinding> FOwnLive;
};
