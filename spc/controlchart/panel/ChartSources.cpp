// The chart's file and database sources: a CSV file (from disk, or over HTTP relative to the
// hosting page) and an SQL query (ODBC, the remote SQLite server, or the web server's database
// service in a browser page), each turned into an input table for VozoFeeder. Loading one makes
// it the chart's source and lets go of the others.
#include "spc/controlchart/panel/ControlChart.h"

#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "shared/services/net/InternetRequest.h"
#include "spc/charts/common/ChartQuery.h"
#include "spc/controlchart/calc/SpcCsvRows.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr const char *KNotFound = "指定したファイルは見つかりませんでした";
// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty.
std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The page's folder: up to the last '/' before the URL's last character, or the URL and a '/'
// when no '/' follows the scheme's "//".
std::string PageBase(const std::string &url) {
    const size_t scheme = url.find("//");
    const size_t from = scheme == std::string::npos ? 0 : scheme + 2;
    const size_t slash = url.size() < 2 ? std::string::npos : url.rfind('/', url.size() - 2);
    if (slash == std::string::npos || slash < from)
        return url + "/";
    return url.substr(0, slash + 1);
}

} // namespace

// In a browser page a relative path is replaced in the caller's variable by the full URL, so the
// error message of LoadCSV shows the address that was asked for. On disk the caller's path stays
// as it was. Any HTTP status but 200 counts as not found.
bool TControlChart::ReadCSVText(std::string &path, std::string &text) {
    if (FbInWeb) {
        if (!path.starts_with("http://") && !path.starts_with("https://"))
            path = PageBase(FHtmlURL) + path;
        return HttpGetToStream(path, text) == 200;
    }
    // With an error_code the file checks answer false for a path that cannot be examined instead
    // of throwing.
    std::error_code ec;
    std::filesystem::path file(path);
    // A relative path is found next to the settings document.
    if (!std::filesystem::is_regular_file(file, ec) && file.is_relative() && !Fsrc.empty())
        file = std::filesystem::path(Fsrc).parent_path() / file;
    return std::filesystem::is_regular_file(file, ec) && TryReadTextFile(file.string(), text);
}

// The source flags change only once the text has been read, so after a failed read the chart still
// belongs to its former source. After a good read the rows go through ReadSpcCsvRows into a table
// and from there to VozoFeeder.
void TControlChart::LoadCSV(const std::string &pathIn) {
    FCSVLotList.clear();
    std::string path = pathIn, text;
    if (!ReadCSVText(path, text)) {
        KvMessageBox("Load CSV Error : " + std::string(KNotFound) + "\r\n" + path, "Error", MB_OK | MB_ICONERROR);
        ReportProblem("Load CSV Error : " + std::string(KNotFound) + ": " + path);
        FStyle();
        return;
    }
    FCSVConnect = true;
    FDBConnect = false;
    if (FbConnectKv)
        ConnectKorvane(false);
    // The path is kept as the caller gave it, not as resolved, so a reload by NowTimeSet resolves
    // it anew.
    FCSVFileName = pathIn;
    // At least one data column has to remain for measurements: columns 3 to 7 make n = 5, so a
    // FaccCnt of 5 or more is cut to 4. A range whose end lies before its start gives 0.
    const int n = FCSVForm.DataFiCol - FCSVForm.DataStCol + 1;
    if (FaccCnt >= n)
        FaccCnt = std::max(n - 1, 0);
    const TSpcCsvLayout layout{FLotType,           FCSVForm.titolCheck, FCSVForm.DateCheck,
                               FCSVForm.KeyCheck,  FCSVForm.KeyCol,     FCSVForm.Key,
                               FCSVForm.DataStCol, FCSVForm.DataFiCol,  FaccCnt};
    TSpcCsvRows rows = ReadSpcCsvRows(text, layout);
    FCSVLotList = std::move(rows.Lots);
    // A time chart ends its window at the file's latest row. This also replaces the present time
    // that NowTimeSet sets before it calls here. An empty table leaves FMaxTime alone.
    if (!FLotType && rows.Table.Count() > 0)
        FMaxTime = rows.Latest;
    const TSpcRowTable &table = rows.Table;
    VozoFeeder(table);
    XRangeChange();
    FStyle();
}

// The dialog works on the copies in FDBP, and the chart's own fields take them over only when it
// is accepted. LoadDB then makes the database the source, which lets NowTimeSet query again for a
// window that ends now.
void TControlChart::DBConnect() {
    FDBP.colum = FList1;
    FDBP.filter = FList2;
    FDBP.acc = FList3;
    FDBP.bLot = FLotType;
    FDBP.accCount = FaccCnt;
    if (!RunSettingsDialog(TChartDialog::DBConnect))
        return;
    FList1 = FDBP.colum;
    FList2 = FDBP.filter;
    FList3 = FDBP.acc;
    FLotType = FDBP.bLot;
    FaccCnt = FDBP.accCount;
    LoadDB();
    NowTimeSet();
}

// Returns null after telling the user and the problem report, so a caller has only to stop.
// Without a data server of its own the chart turns to the address of its settings document.
std::unique_ptr<TAbstractSQL> TControlChart::OpenWebConnection() {
    auto web = std::make_unique<TWebDB>();
    web->fClientSite = FClientSite;
    web->fServiceName = "VuRIZIRIZ";
    web->Connect(FDataHttpServer.empty() ? Fsrc : FDataHttpServer);
    if (!web->Connected()) {
        KvMessageBox("Not DBConnect", "Error", MB_OK | MB_ICONERROR);
        ReportProblem("Not DBConnect: " + (FDataHttpServer.empty() ? Fsrc : FDataHttpServer));
        return nullptr;
    }
    return web;
}

std::unique_ptr<TAbstractSQL> TControlChart::OpenDataConnection() {
    if (FbInWeb)
        return OpenWebConnection();
    // An exception while opening becomes a message and a null result, the same answer that
    // OpenWebConnection gives.
    try {
        return OpenSqlConnection(FDBP.DataSource, FDBP.Name, FDBP.Pass, FRemotePort);
    } catch (const std::exception &e) {
        KvMessageBox("Not DBConnect\r\n" + std::string(e.what()), "Error", MB_OK | MB_ICONERROR);
        ReportProblem("Not DBConnect: data source \"" + FDBP.DataSource + "\": " + e.what());
        return nullptr;
    }
}

// The flags are set before anything is opened, so the database stays the chart's source when the
// connection fails, and the next paging or time change tries the query again.
void TControlChart::LoadDB() {
    FDBConnect = true;
    FCSVConnect = false;
    if (FbConnectKv)
        ConnectKorvane(false);
    // No statement of its own: a chart the SPC tools fill item by item (the limits and intake
    // documents) reads nothing here; a missing data source is said below.
    if (FDBP.sql.empty()) {
        FStyle();
        return;
    }
    // Only the text before the first "---" is sent. Without that mark the subgroups are cleared
    // and the page redrawn before the exception leaves.
    const size_t end = FDBP.sql.find("---");
    if (end == std::string::npos) {
        FChartData.Clear();
        FStyle();
        throw std::runtime_error("LoadDB: the SQL text has no \"---\" after its statement");
    }
    TWaitCursor wait;
    std::unique_ptr<TAbstractSQL> db = OpenDataConnection();
    // With no data source named, the report gains a line that says so.
    if (!db && !FbInWeb && FDBP.DataSource.empty())
        ReportProblem("Not DBConnect: the chart names no data source (DBDataSource is empty)");
    if (!db || !db->Connected()) {
        FStyle(); // the document's page, with nothing read
        return;
    }
    // TDateTime counts days and FTimeWidth seconds: a width of 3600 makes tfrom 1/24 day before
    // tto.
    const TDateTime tto = FMaxTime, tfrom = FMaxTime - FTimeWidth / 86400.0;
    const std::string statement = FDBP.sql.substr(0, end);
    try {
        // The window reaches the statement in three ways: through ExecOdbcChartStatement for ODBC,
        // as named parameters in a browser page, and as #...# literals written into the text for
        // the remaining connections.
        if (auto *odbc = dynamic_cast<TLocalODBC *>(db.get())) {
            ExecOdbcChartStatement(*odbc, statement, tfrom, tto);
            // ODBC reports failure by a flag. Throwing here sends it through the same catch as the
            // other errors, which disconnects and shows the message.
            if (odbc->fbError)
                throw ESQLerror(odbc->fErrorInfo.ErrorMsg.empty() ? "ODBC Exec error" : odbc->fErrorInfo.ErrorMsg);
        } else if (FbInWeb) {
            db->ExecWP(statement, {std::string("tfrom"), tfrom, std::string("tto"), tto});
        } else {
            // Neither ":tto" nor ":tfrom" is contained in the other, so the order of the two
            // replacements does not matter.
            std::string text = ReplaceAll(statement, ":tto", "#" + FormatSlashDateTime(tto) + "#");
            text = ReplaceAll(text, ":tfrom", "#" + FormatSlashDateTime(tfrom) + "#");
            if (db->Exec(text, 0) == -1) {
                FStyle();
                return;
            }
        }
    } catch (const std::exception &e) {
        db->DisConnect();
        KvMessageBox(std::string("SQL文が不正です") + " " + e.what(), "Error", MB_OK | MB_ICONERROR);
        ReportProblem("data source " + DataSourceLabel(FDBP.DataSource) + ": SQL文が不正です " + e.what());
        FStyle();
        return;
    }
    const int columns = db->FieldCount();
    // Column 0 is the key and at least one column has to be a measurement. With 4 columns a
    // FaccCnt of 2 stays, leaving one measurement, while 3 is dropped to 0.
    if (FaccCnt >= columns - 1)
        FaccCnt = 0;
    // The columns are the key, then the measurements, then the FaccCnt last ones: with 6 columns
    // and FaccCnt 2, columns 1 to 3 are measurements and 4 and 5 go to SetAcc.
    TSpcRowTable table(FLotType, std::max(columns - FaccCnt - 1, 0), FaccCnt);
    bool unsorted = false;
    TDateTime latest = 0;
    // Fetch results 0 and 1 both stand for a row to read; any other value ends the loop.
    for (int fetch = db->FetchNext(); fetch == 0 || fetch == 1; fetch = db->FetchNext()) {
        TDateTime t = 0;
        const std::string key = db->FieldString(0);
        // A key that is no time ends the reading, but the rows before it are still fed to the
        // chart.
        if (!FLotType && !TryQueryKeyTime(key, t)) {
            KvMessageBox("'" + key + "' is not a valid date and time", "Error", MB_OK | MB_ICONERROR);
            break;
        }
        TSpcRow &row = table.Append(KMissingValue);
        if (FLotType) {
            table.SetLot(row, key);
        } else {
            row.PTime = t;
            // A time equal to the latest one also asks for the sort. The first row has no
            // predecessor and is exempt.
            if (t <= latest && table.Count() > 1)
                unsorted = true;
            latest = std::max(latest, t);
        }
        for (int c = 1; c < columns - FaccCnt; ++c)
            row.Dat[static_cast<size_t>(c - 1)] = CellValue(db->FieldString(c));
        for (int a = 0; a < FaccCnt; ++a)
            table.SetAcc(row, a, db->FieldString(columns - FaccCnt + a));
    }
    db->DisConnect();
    // The sort comes before VozoFeeder, so the chart receives the rows in time order whatever
    // order the query returned.
    if (unsorted)
        table.SortByTime();
    VozoFeeder(table);
    XRangeChange();
    FStyle();
}

// A text without "---" makes LoadDB throw, and the exception passes on to the caller with the new
// text already stored.
void TControlChart::SQLSet(const std::string &sql) {
    FDBP.sql = sql;
    LoadDB();
    FStyle();
}

// The time is set before the reload because LoadDB builds its query window from FMaxTime. On a lot
// axis, clearing FXShift brings the view back to the last lots.
void TControlChart::NowTimeSet() {
    FMaxTime = Now();
    if (FLotType)
        FXShift = 0;
    if (FDBConnect)
        LoadDB();
    else if (FCSVConnect)
        LoadCSV(FCSVFileName);
    XRangeChange();
    FStyle();
}
