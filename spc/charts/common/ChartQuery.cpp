// Query texts and period texts of the SPC charts.
#include "spc/charts/common/ChartQuery.h"

#include "platform/system/DateTimeLabel.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"

#include <algorithm>
#include <cctype>

namespace {

std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool IsMarkerChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// Every ":tfrom" marker outside quotes, in any case, replaced by the text.
std::string ReplaceFromMarkers(const std::string &sql, const std::string &with) {
    std::string out;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ':' && i + 6 <= sql.size() && SameTextAscii(sql.substr(i + 1, 5), "tfrom") &&
                   (i + 6 == sql.size() || !IsMarkerChar(static_cast<unsigned char>(sql[i + 6]))) &&
                   (i == 0 || sql[i - 1] != ':')) {
            out += with;
            i += 5;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

void ExecOdbcChartStatement(TLocalODBC &db, const std::string &statement, TDateTime start, TDateTime end) {
    // The SQLite driver binds a time stamp as "... 00:00:00.000", which sorts above a text time
    // "... 00:00:00" kept without a fraction: bound, the period's start would leave out the
    // row lying on it. The escape names the start to the second on every driver.
    const std::string from = "{ts '" + FormatDateTimeLabel("yyyy-mm-dd hh:nn:ss", start) + "'}";
    db.ExecWP(ReplaceFromMarkers(statement, from), {std::string("tto"), end});
}

std::vector<std::string> SplitChartStatements(const std::string &sql) {
    std::vector<std::string> statements;
    size_t start = 0;
    for (size_t at = sql.find("---", start); at != std::string::npos; at = sql.find("---", start)) {
        statements.push_back(sql.substr(start, at - start) + "\r\n");
        start = std::min(sql.size(), at + 5);
    }
    return statements;
}

std::string RemoteChartStatement(const std::string &statement, TDateTime start, TDateTime end) {
    std::string s = ReplaceAll(statement, ":tto", "#" + FormatSlashDateTime(end) + "#");
    return ReplaceAll(s, ":tfrom", "#" + FormatSlashDateTime(start) + "#");
}

bool ParseChartPeriod(const std::string &text, TDateTime &start, TDateTime &end) {
    std::vector<std::string> fields;
    SplitText(text, fields, ',');
    const std::string &endText = fields.back();
    const std::string startText = fields.size() >= 2 ? fields[fields.size() - 2] : std::string();
    if (endText.find('/') != std::string::npos)
        return TryTextToDateTime(startText, start) && TryTextToDateTime(endText, end);
    double days = 0;
    if (!TryTextToDateTime(startText, start) || !TryTextToFloat(endText, days))
        return false;
    end = start + days;
    return true;
}

std::string ClosedChartQuery(std::string sql) {
    std::string_view body = sql;
    while (body.ends_with("\r\n"))
        body.remove_suffix(2);
    if (sql.empty() || body.ends_with("---"))
        return sql;
    if (!sql.ends_with("\n"))
        sql += "\r\n";
    return sql + "---";
}

void ChartError(const std::string &text) {
    KvMessageBox(text, "エラーメッセージ", MB_OK | MB_ICONERROR);
}

void ChartDataError(const std::string &text, const std::string &detail) {
    ChartError(text);
    ReportProblem(detail.empty() ? text : text + ": " + detail);
}

void ChartFileError(const std::string &text, const std::string &path) {
    ChartError(text + "\r\n" + path);
    ReportProblem(text + ": " + path);
}
