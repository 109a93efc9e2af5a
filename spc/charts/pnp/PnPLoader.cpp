// The p/np chart's loaders. CSV lines are split at every ","; rows whose numbers do not read
// are skipped. Queries run as the document gives them, the period bound as parameters (ODBC)
// or written as date literals (remote SQLite); the web road sends the whole query text.
#include "spc/charts/pnp/PnPLoader.h"

#include "platform/system/TextFile.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"
#include "spc/charts/common/ChartQuery.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

namespace {

constexpr const char *NoFile = "指定したファイルは見つかりませんでした";
// Half a millisecond: a time written to the second still equals the period's ends.
constexpr double Slack = 0.0005 / 86400;

// The whole field must be an integer. Surrounding blanks and a trailing CR are dropped, then
// from_chars has to consume all that is left: " 12 " reads, while "12.5", "+12" and a blank field
// do not. With "12x" the result is false although value already holds 12, so value counts only
// after true.
bool TryInt(const std::string &text, int &value) {
    std::string t = text;
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t\r") + 1);
    const char *end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, value);
    return ec == std::errc() && p == end && !t.empty();
}

// A number column rounded to an integer; false when it is no number.
bool TryRounded(const std::string &text, int &value) {
    double v = 0;
    // The 2e9 limit keeps the rounded result within a 32-bit int; infinities and NaN are refused
    // before the conversion.
    if (!TryTextToFloat(text, v) || !std::isfinite(v) || std::fabs(v) > 2e9)
        return false;
    value = static_cast<int>(std::lround(v));
    return true;
}

// Same tests as TryRounded, but the fraction is cut off towards zero: 2.7 gives 2 here and 3
// there. The web and ODBC roads use this one, the remote SQLite road the rounding one.
bool TryTruncated(const std::string &text, int &value) {
    double v = 0;
    if (!TryTextToFloat(text, v) || !std::isfinite(v) || std::fabs(v) > 2e9)
        return false;
    value = static_cast<int>(std::trunc(v));
    return true;
}

std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> fields;
    SplitText(line, fields, ',');
    return fields;
}

} // namespace

std::string CutPnPAddedKey(const std::string &key) {
    if (key.size() <= PnPAddedKeyBytes)
        return key;
    size_t end = PnPAddedKeyBytes;
    // key[end] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut
    // would split a character, so it moves back to that character's lead byte. With three-byte
    // characters a 66-byte key is cut at 63, which keeps 21 whole characters.
    while (end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80)
        --end;
    return key.substr(0, end);
}

TPnPSample PnPAddedSample(const std::string &text) {
    const std::vector<std::string> f = Fields(text);
    // The sample starts out invalid and gets its counts only when both have been read and n >= np,
    // so it never carries just one of them. Fields after the third are ignored.
    TPnPSample s{CutPnPAddedKey(f[0]), -1, -1};
    int n = 0, np = 0;
    if (f.size() >= 3 && TryInt(f[1], n) && TryInt(f[2], np) && n >= np) {
        s.SampleCnt = n;
        s.OutCnt = np;
    }
    return s;
}

std::optional<TPnPSamples> TPnPLoader::LoadCSV(TProps &props, const std::string &path, TDateTime from, TDateTime to) {
    TWaitCursor wait;
    // The source flags change before the file is looked at, so a missing file leaves CSVConnect
    // set, while a column out of range clears it again below.
    props.CSVConnect = true;
    props.DBConnect = false;
    std::error_code ec;
    std::string text;
    if (!std::filesystem::is_regular_file(path, ec) || !TryReadTextFile(path, text)) {
        ChartFileError(NoFile, path);
        return std::nullopt;
    }
    props.CSVFileName = path;
    TPnPSamples samples;
    bool first = true;
    for (const std::string &line : SplitTextLines(text)) {
        // The exchange stands first so that it runs for every line; only the file's first line can
        // be skipped as the heading.
        if (std::exchange(first, false) && props.CSVFieldsb)
            continue;
        const std::vector<std::string> f = Fields(line);
        // Columns count from 0 and c is the last index of this line: with three fields c is 2, and
        // a key column of 3 is out of range. The test comes before the period and filter tests, so
        // one short line stops the load even if it would have been skipped, and the samples
        // gathered so far are dropped.
        const int c = int(f.size()) - 1;
        const char *failed = c < props.CSVKeyCol                          ? PnPKeyColText
                             : !props.CSVSampleb && c < props.CSVSample   ? PnPSampleColText
                             : c < props.CSVDataCol                       ? PnPDataColText
                             : props.CSVFilterb && c < props.CSVFilterCol ? PnPFilterColText
                                                                          : nullptr;
        if (failed) {
            ChartDataError(failed, path);
            props.CSVConnect = false;
            return std::nullopt;
        }
        // The date is taken from the first field, whatever the key column is. A line whose first
        // field is no date is skipped without a message.
        if (props.CSVDateb) {
            TDateTime t = 0;
            if (!TryTextToDateTime(f[0], t) || t < from - Slack || t > to + Slack)
                continue;
        }
        // Negative columns pass the range test above, so they are caught here before they can
        // index the fields. They skip each line, which gives an empty list and no message.
        if (f.size() < 3 || props.CSVKeyCol < 0 || props.CSVDataCol < 0)
            continue;
        if (props.CSVFilterb && (props.CSVFilterCol < 0 || f[props.CSVFilterCol] != props.CSVFilter))
            continue;
        // CSVSample has two meanings. With CSVSampleb set it is the sample size of every line, so
        // 50 gives n = 50 throughout; otherwise it is the column that n is read from.
        int n = props.CSVSample, np = 0;
        if (!props.CSVSampleb && (props.CSVSample < 0 || !TryInt(f[props.CSVSample], n)))
            continue;
        if (!TryInt(f[props.CSVDataCol], np) || n < np)
            continue;
        samples.push_back({f[props.CSVKeyCol], n, np});
    }
    return samples;
}

// The web road comes first whenever one is given, whatever the data source says; after that a
// leading "*" selects the remote server. Only the web road fills webError, so an empty text does
// not by itself mean success.
std::optional<TPnPSamples> TPnPLoader::LoadDB(const TProps &props, TDateTime from, TDateTime to, const TPnPWebRoad *web,
                                              std::string &webError) {
    TWaitCursor wait;
    webError.clear();
    if (web)
        return LoadWeb(props, from, to, *web, webError);
    if (props.DBDataSource.starts_with("*"))
        return LoadRemote(props, from, to);
    return LoadOdbc(props, from, to);
}

std::optional<TPnPSamples> TPnPLoader::LoadWeb(const TProps &props, TDateTime from, TDateTime to,
                                               const TPnPWebRoad &web, std::string &error) {
    TWebDB db;
    db.fServiceName = "VuRIZIRIZ";
    db.fClientSite = web.Site;
    db.Connect(web.Server);
    try {
        db.ExecInWindow(props.DBSQL, from, to);
    } catch (const ESQLerror &e) {
        error = e.what();
        return std::nullopt;
    }
    TPnPSamples samples;
    while (db.FetchNext() == 0) {
        int n = 0, np = 0;
        if (TryTruncated(db.FieldString(1), n) && TryTruncated(db.FieldString(2), np))
            samples.push_back({db.FieldString(0), n, np});
    }
    return samples;
}

std::optional<TPnPSamples> TPnPLoader::LoadRemote(const TProps &props, TDateTime from, TDateTime to) {
    if (!FRemote)
        FRemote = std::make_unique<TRemoteSQLite3>();
    // The connection object outlives the load. The port is set again and the previous connection
    // closed each time, so a changed port or host takes effect at the next load.
    FRemote->fServerPort = FRemotePort;
    FRemote->DisConnect();
    TPnPSamples samples;
    // A source text whose port is no port fails at the connect: said like a failing statement.
    try {
        // The "*" only marks the road and is cut off: "*host" connects to "host".
        FRemote->Connect(props.DBDataSource.substr(1));
        // The rows of all statements go into one list in statement order. An error in a later
        // statement discards the rows of the earlier ones as well.
        for (const std::string &statement : SplitChartStatements(props.DBSQL)) {
            FRemote->Exec(RemoteChartStatement(statement, from, to), 0);
            while (FRemote->FetchNext() == 0) {
                const std::string key = FRemote->FieldString(0);
                int n = 0, np = 0;
                if (!key.empty() && TryRounded(FRemote->FieldString(1), n) && TryRounded(FRemote->FieldString(2), np))
                    samples.push_back({key, n, np});
            }
        }
    } catch (const ESQLerror &e) {
        FRemote->DisConnect();
        ChartDataError(std::string(PnPBadSqlText) + "\r\n" + e.what(), "data source \"" + props.DBDataSource + "\"");
        return std::nullopt;
    }
    return samples;
}

std::optional<TPnPSamples> TPnPLoader::LoadOdbc(const TProps &props, TDateTime from, TDateTime to) {
    TStringList names;
    TLocalODBC::GetDataSourceNames(names);
    // The name is matched without regard to ASCII case, and the connection string then uses the
    // spelling from the system's list.
    auto listed = std::find_if(names.begin(), names.end(),
                               [&](const std::string &name) { return SameTextAscii(name, props.DBDataSource); });
    if (listed == names.end()) {
        ChartDataError(PnPBadDataSourceText, props.DBDataSource);
        return std::nullopt;
    }
    TLocalODBC db;
    db.Connect("DSN=" + OdbcAttributeValue(*listed) + ";UID=" + OdbcAttributeValue(props.DBName) +
               ";PWD=" + OdbcAttributeValue(props.DBPW) + ";");
    if (!db.Connected())
        return std::nullopt;
    TPnPSamples samples;
    for (const std::string &statement : SplitChartStatements(props.DBSQL)) {
        // Cleared before each statement so that the test after the call speaks of this statement
        // alone.
        db.fbError = false;
        ExecOdbcChartStatement(db, statement, from, to);
        if (db.fbError) {
            db.Final();
            ChartDataError(PnPBadSqlText, "data source \"" + props.DBDataSource + "\": " + db.fErrorInfo.ErrorMsg);
            return std::nullopt;
        }
        // 0 and 1 correspond to ODBC's success and success with information, so a row that comes
        // with a warning is still taken; any other value ends the rows.
        for (int fetch = db.FetchNext(); fetch == 0 || fetch == 1; fetch = db.FetchNext()) {
            const std::string key = db.FieldString(0);
            int n = 0, np = 0;
            if (!key.empty() && TryTruncated(db.FieldString(1), n) && TryTruncated(db.FieldString(2), np) && n >= np)
                samples.push_back({key, n, np});
        }
        // Each statement is finished before the next one runs on the same connection.
        db.Final();
    }
    return samples;
}
