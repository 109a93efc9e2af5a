// Query texts and period texts of the SPC charts.
#include "spc/charts/common/ChartQuery.h"

#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"

#include <algorithm>

namespace {

std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
    // The search resumes behind the inserted text, so a replacement that itself holds the searched
    // text is not replaced again and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

void ExecOdbcChartStatement(TLocalODBC &db, const std::string &statement, TDateTime start, TDateTime end) {
    db.ExecWP(statement, {std::string("tto"), end, std::string("tfrom"), start});
}

std::vector<std::string> SplitChartStatements(const std::string &sql) {
    std::vector<std::string> statements;
    size_t start = 0;
    for (size_t at = sql.find("---", start); at != std::string::npos; at = sql.find("---", start)) {
        statements.push_back(sql.substr(start, at - start) + "\r\n");
        // The 5 covers the three dashes and their CR LF. The limit serves a text that ends right
        // at the dashes, as substr throws for a start beyond the size: in "A\r\n---" the dashes
        // are at 3 and the size is 6, so start becomes 6, not 8.
        start = std::min(sql.size(), at + 5);
    }
    return statements;
}

std::string RemoteChartStatement(const std::string &statement, TDateTime start, TDateTime end) {
    std::string s = ReplaceAll(statement, ":tto", "#" + FormatSlashDateTime(end) + "#");
    return ReplaceAll(s, ":tfrom", "#" + FormatSlashDateTime(start) + "#");
}

// The start is parsed straight into the caller's variable, so after false it may already have
// changed while the end has not.
bool ParseChartPeriod(const std::string &text, TDateTime &start, TDateTime &end) {
    std::vector<std::string> fields;
    SplitText(text, fields, ',');
    const std::string &endText = fields.back();
    const std::string startText = fields.size() >= 2 ? fields[fields.size() - 2] : std::string();
    // A slash marks the last part as a date; without one it is read as a number of days.
    if (endText.find('/') != std::string::npos)
        return TryTextToDateTime(startText, start) && TryTextToDateTime(endText, end);
    double days = 0;
    if (!TryTextToDateTime(startText, start) || !TryTextToFloat(endText, days))
        return false;
    // Fractions count: 1.5 days from 2024/03/01 00:00:00 end at 2024/03/02 12:00:00.
    end = start + days;
    return true;
}

std::string ClosedChartQuery(std::string sql) {
    // The view points into sql's own characters, so its last use must come before sql is appended
    // to.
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
    // The detail goes into the report alone; the box above shows just the text.
    ReportProblem(detail.empty() ? text : text + ": " + detail);
}
