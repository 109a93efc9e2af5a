// The scatter chart's loaders. A row whose numbers do not read is skipped; labels are cut to
// 64 characters; rows of two columns are labelled by their running number in the statement.
#include "spc/charts/scatter/ScatterLoader.h"

#include "platform/system/CodePage.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"
#include "spc/charts/common/ChartQuery.h"

#include <algorithm>
#include <cmath>

namespace {

// Infinity and NaN are refused although they may parse: a single one among the points would spoil
// the sums and means in CalcScatterStats. When the result is false, value must not be used.
bool Number(const std::string &text, double &value) {
    return TryTextToFloat(text, value) && std::isfinite(value);
}

// One result row of n columns read through field(i) as text.
template <class F> void AddRow(TScatterPoints &points, int columns, int running, F field) {
    TWEBSD p;
    // Fewer than three columns means X, Y with the running number as label; otherwise the order is
    // label, X, Y and further columns are ignored. A row is added only after both numbers have
    // been read, so no half-filled point gets into the list.
    if (columns < 3) {
        p.Text = std::to_string(running);
        if (!Number(field(0), p.Value1) || !Number(field(1), p.Value2))
            return;
    } else {
        p.Text = Utf8Prefix(field(0), ScatterLabelLength);
        if (!Number(field(1), p.Value1) || !Number(field(2), p.Value2))
            return;
    }
    points.push_back(p);
}

} // namespace

// Unlike a database row, a line with a bad number ends the whole load with an exception. After the
// header, the lines "5,6", "A,1,2" and "7,8" give the labels "1", "A" and "2", because only
// two-field lines advance the counter.
TScatterPoints ScatterCsvPoints(const std::string &text) {
    const std::vector<std::string> lines = SplitTextLines(text);
    TScatterPoints points;
    int running = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        std::vector<std::string> f;
        SplitText(line, f, ',');
        if (f.size() != 2 && f.size() != 3)
            continue;
        TWEBSD p;
        // Index of the X field: 0 in a two-field line, 1 behind a label. Y is the field after it.
        const size_t x = f.size() - 2;
        p.Text = f.size() == 2 ? std::to_string(++running) : f[0];
        // X is tried again to find the field to name in the message; if both are bad, X is named.
        // The line number counts from 1 and includes the header.
        if (!Number(f[x], p.Value1) || !Number(f[x + 1], p.Value2))
            throw EScatterConvert("'" + (Number(f[x], p.Value1) ? f[x + 1] : f[x]) + "' is not a number (line " +
                                  std::to_string(i + 1) + ")");
        points.push_back(p);
    }
    return points;
}

// Takes one of three roads: the web service when web is given, the remote server when the data
// source starts with "*", and ODBC otherwise. They report failures differently: the web road fills
// webError, the remote road calls ChartDataError, and ODBC uses ChartDataError for an unknown
// source but ReportProblem for a failed statement.
TScatterPoints TScatterLoader::LoadDB(const TFormat &f, TDateTime start, TDateTime end, const TScatterWebRoad *web,
                                      std::string &webError) {
    TWaitCursor wait;
    // Cleared on every road, so an error of an earlier web load is not shown again.
    webError.clear();
    TScatterPoints points;
    if (web) {
        TWebDB db;
        db.fServiceName = "VuRIZIRIZ";
        db.fClientSite = web->Site;
        db.Connect(web->Server);
        try {
            // The SQL text goes over whole here, while the two other roads split it into
            // statements first.
            db.ExecInWindow(f.DBSQL, start, end);
        } catch (const ESQLerror &e) {
            webError = e.what();
            return points;
        }
        const int columns = db.FieldCount();
        while (db.FetchNext() == 0) {
            TWEBSD p;
            // As in AddRow, the numbers start at column 0 without a label column and at column 1
            // with one.
            const int x = columns < 3 ? 0 : 1;
            if (columns >= 3)
                p.Text = Utf8Prefix(db.FieldString(0), ScatterLabelLength);
            if (Number(db.FieldString(x), p.Value1) && Number(db.FieldString(x + 1), p.Value2))
                points.push_back(p);
        }
        return points;
    }
    if (f.DBDSN.starts_with("*")) {
        // Created at the first remote load and kept for later ones. The port is set again each
        // time because FRemotePort is public and may have changed, and the old connection is
        // closed before a new one is made.
        if (!FRemote)
            FRemote = std::make_unique<TRemoteSQLite3>();
        FRemote->fServerPort = FRemotePort;
        FRemote->DisConnect();
        // A source text whose port is no port fails at the connect: said like a failing statement.
        try {
            FRemote->Connect(f.DBDSN.substr(1));
            for (const std::string &statement : SplitChartStatements(f.DBSQL)) {
                FRemote->Exec(RemoteChartStatement(statement, start, end), 0);
                // The number restarts at 1 for each statement and also counts rows that AddRow
                // skips: if the second of three rows does not read, the others are labelled 1 and
                // 3.
                for (int running = 1; FRemote->FetchNext() == 0; ++running)
                    AddRow(points, FRemote->FieldCount(), running, [this](int i) { return FRemote->FieldString(i); });
            }
        } catch (const ESQLerror &e) {
            FRemote->DisConnect();
            ChartDataError(std::string("SQLError:") + e.what(), "data source \"" + f.DBDSN + "\"");
            return points;
        }
        FRemote->DisConnect();
        return points;
    }
    // The name is looked up first, so an unknown source gets the chart's own message and no
    // connection is tried.
    TStringList names;
    TLocalODBC::GetDataSourceNames(names);
    if (std::find(names.begin(), names.end(), f.DBDSN) == names.end()) {
        ChartDataError(ScatterBadDataSourceText, f.DBDSN);
        return points;
    }
    TLocalODBC db;
    db.Connect("DSN=" + OdbcAttributeValue(f.DBDSN) + ";UID=" + OdbcAttributeValue(f.DBUID) +
               ";PWD=" + OdbcAttributeValue(f.DBPWD) + ";");
    if (!db.Connected())
        return points;
    for (const std::string &statement : SplitChartStatements(f.DBSQL)) {
        // Reset for each statement, so one that fails does not keep the rows of the following ones
        // out of the chart.
        db.fbError = false;
        ExecOdbcChartStatement(db, statement, start, end);
        if (!db.fbError) {
            int running = 1;
            // Both 0 and 1 count as a fetched row, in line with ODBC's success and success with
            // information; any other result ends the loop.
            for (int fetch = db.FetchNext(); fetch == 0 || fetch == 1; fetch = db.FetchNext(), ++running)
                AddRow(points, db.FieldCount(), running, [&db](int i) { return db.FieldString(i); });
        } else {
            // The chart shows no box for a statement that fails; the holder still learns why.
            ReportProblem("data source \"" + f.DBDSN + "\": " + db.fErrorInfo.ErrorMsg);
        }
        // Called after success and failure alike, before the next statement runs.
        db.Final();
    }
    return points;
}
