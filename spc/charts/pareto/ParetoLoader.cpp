// The Pareto chart's loaders. Database rows with an empty code are not counted; codes are cut
// to 64 characters; a value that does not read skips its row. The document's query is run as
// given, its period bound as parameters (ODBC) or written as date literals (remote SQLite).
#include "spc/charts/pareto/ParetoLoader.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr const char *BadSql = "SQL文が不正です";
constexpr const char *BadDataSource = "データソース名が不正です";
constexpr const char *NoFile = "指定したファイルは見つかりませんでした";

// A value as a number; "nan" and "inf" do not read either: one of them would make the total and
// every percentage of the chart no number.
bool ReadValue(const std::string &text, double &value) {
    return TryTextToFloat(text, value) && std::isfinite(value);
}

void AddRow(TParetoItems &items, const std::string &code, double value) {
    if (!code.empty() && std::isfinite(value))
        AddParetoItem(items, Utf8Prefix(code, ParetoCodeLength), value);
}

// A text column's value is read as a number; NaN (a skipped row) when it is none.
double OdbcNumber(TLocalODBC &db, int column) {
    const int kind = db.FieldType(column);
    if (kind < 0)
        return std::nan("");
    if (kind != fdtString)
        return db.FieldDouble(column);
    double value = 0;
    return ReadValue(db.FieldString(column), value) ? value : std::nan("");
}

std::vector<std::string> SplitFields(const std::string &line) {
    std::vector<std::string> fields;
    SplitText(line, fields, ',');
    return fields;
}

} // namespace

std::optional<TParetoItems> TParetoLoader::QueryDatabase(const TParetoQuery &query, const TParetoWebRoad *web,
                                                         std::string &webError) {
    TWaitCursor wait;
    webError.clear();
    if (web)
        return QueryWeb(query, *web, webError);
    if (query.DataSource.starts_with("*"))
        return QueryRemote(query);
    return QueryOdbc(query);
}

std::optional<TParetoItems> TParetoLoader::QueryWeb(const TParetoQuery &query, const TParetoWebRoad &web,
                                                    std::string &error) {
    TWebDB db;
    db.fServiceName = "VuRIZIRIZ";
    db.fClientSite = web.Site;
    db.Connect(web.Server);
    try {
        db.ExecInWindow(query.SQL, query.Start, query.End);
    } catch (const ESQLerror &e) {
        error = e.what();
        return std::nullopt;
    }
    TParetoItems items;
    // The web road counts rows under an empty code as well.
    while (db.FetchNext() == 0) {
        double value = 0;
        if (ReadValue(db.FieldString(1), value))
            AddParetoItem(items, db.FieldString(0), value);
    }
    return items;
}

std::optional<TParetoItems> TParetoLoader::QueryRemote(const TParetoQuery &query) {
    if (!FRemote)
        FRemote = std::make_unique<TRemoteSQLite3>();
    FRemote->fServerPort = FRemotePort;
    FRemote->DisConnect();
    TParetoItems items;
    // A source text whose port is no port fails at the connect: said like a failing statement.
    try {
        FRemote->Connect(query.DataSource.substr(1));
        for (const std::string &statement : SplitChartStatements(query.SQL)) {
            FRemote->Exec(RemoteChartStatement(statement, query.Start, query.End), 0);
            while (FRemote->FetchNext() == 0) {
                double value = 0;
                if (ReadValue(FRemote->FieldString(1), value))
                    AddRow(items, FRemote->FieldString(0), value);
            }
        }
    } catch (const ESQLerror &e) {
        FRemote->DisConnect();
        ChartDataError(BadSql, "data source \"" + query.DataSource + "\": " + e.what());
        return std::nullopt;
    }
    return items;
}

std::optional<TParetoItems> TParetoLoader::QueryOdbc(const TParetoQuery &query) {
    TStringList names;
    TLocalODBC::GetDataSourceNames(names);
    if (std::find(names.begin(), names.end(), query.DataSource) == names.end()) {
        ChartDataError(BadDataSource, query.DataSource);
        return std::nullopt;
    }
    TLocalODBC db;
    db.Connect("DSN=" + OdbcAttributeValue(query.DataSource) + ";UID=" + OdbcAttributeValue(query.Login) +
               ";PWD=" + OdbcAttributeValue(query.Password) + ";");
    if (!db.Connected())
        return std::nullopt;
    TParetoItems items;
    for (const std::string &statement : SplitChartStatements(query.SQL)) {
        db.fbError = false;
        ExecOdbcChartStatement(db, statement, query.Start, query.End);
        if (db.fbError) {
            db.Final();
            ChartDataError(BadSql, "data source \"" + query.DataSource + "\": " + db.fErrorInfo.ErrorMsg);
            return std::nullopt;
        }
        for (int fetch = db.FetchNext(); fetch == 0 || fetch == 1; fetch = db.FetchNext())
            AddRow(items, db.FieldString(0), OdbcNumber(db, 1));
        db.Final();
    }
    return items;
}

std::optional<TParetoItems> TParetoLoader::ReadCSVFile(const std::string &path, TDateTime start, TDateTime end) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ChartFileError(NoFile, path);
        return std::nullopt;
    }
    std::string text;
    if (!TryReadTextFile(path, text)) {
        ChartFileError(NoFile, path);
        return std::nullopt;
    }
    // Half a millisecond: a time written to the second still equals the period's ends.
    constexpr double Slack = 0.0005 / 86400;
    TParetoItems items;
    const std::vector<std::string> lines = SplitTextLines(text);
    for (size_t i = 1; i < lines.size(); ++i) { // the first line is the header
        const std::string &line = lines[i];
        const std::vector<std::string> fields = SplitFields(line);
        TDateTime time = 0;
        if (fields.size() < 2 || !TryTextToDateTime(fields[0], time) || time < start - Slack || time > end + Slack)
            continue;
        double value = 1;
        if (fields.size() >= 3 && !ReadValue(fields[2], value))
            value = 0;
        AddParetoItem(items, fields[1], value);
    }
    return items;
}
