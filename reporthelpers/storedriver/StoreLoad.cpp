/*
 * Turns a decoded request into a filled data table, and that table into reply bytes.
 * LoadStoreRequest splits the query section, checks both dates, picks the statement to judge and
 * hands it to IsSingleSelect, all before the report loader is set up. The loader then fills the
 * caller's table through a target object, and StreamOf serialises the table as a separate, later
 * step. No state is kept between calls.
 */
#include "reporthelpers/storedriver/StoreLoad.h"

#include "sheet/report/core/DataManagerTarget.h"
#include "sheet/report/data/DbLoader.h"

#include <cctype>

namespace storedriver {

namespace {

std::string Upper(std::string s) {
    // toupper is undefined for negative values, and the bytes of UTF-8 text can be negative as
    // plain char, hence the cast.
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Day -693593 is 0001-01-01 and day 2958465 is 9999-12-31, both whole days taken.
bool InCalendar(double date) {
    // The fraction of a negative date is its time of day, so -693593.5 is noon on the first day
    // and still passes, while -693594 does not. NaN fails both comparisons and is refused.
    return date > -693594 && date < 2958466;
}

} // namespace

std::string StreamOf(const sheet::TDataManager &data) {
    sheet::TMemoryStream out;
    data.SaveToStream(out);
    return std::string(reinterpret_cast<const char *>(out.Data().data()), out.Data().size());
}

bool IsSingleSelect(const std::string &sql) {
    // Words that make a statement write, change the schema or reach outside the query: a WITH
    // may lead into an INSERT, UPDATE or DELETE, and SELECT ... INTO creates a table.
    static const char *const Writing[] = {
        "INSERT", "UPDATE", "DELETE", "MERGE",  "CREATE", "DROP", "ALTER", "TRUNCATE", "GRANT",         "REVOKE",
        "INTO",   "ATTACH", "DETACH", "PRAGMA", "VACUUM", "COPY", "CALL",  "EXECUTE",  "LOAD_EXTENSION"};
    std::vector<std::string> words;
    size_t i = 0;
    bool ended = false;
    while (i < sql.size()) {
        const char c = sql[i];
        // A doubled quote needs no case of its own: 'it''s' is read as two literals side by side
        // and ends at the same place.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const size_t end = sql.find(close, i + 1);
            if (end == std::string::npos)
                return false;
            i = end + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            i = sql.find('\n', i);
            if (i == std::string::npos)
                i = sql.size();
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            if (end == std::string::npos)
                return false;
            i = end + 2;
        } else if (c == '$')
            return false; // PostgreSQL's dollar quoting and positional markers: not of a report query
        else if (c == ';') {
            if (ended)
                return false;
            ended = true;
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const size_t start = i;
            while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
                ++i;
            if (ended)
                return false;
            // Digits and underscores belong to the word, so UPDATE_TIME is one word and does not
            // match UPDATE below.
            words.push_back(Upper(sql.substr(start, i - start)));
        } else {
            if (ended && !std::isspace(static_cast<unsigned char>(c)))
                return false;
            ++i;
        }
    }
    if (words.empty() || (words[0] != "SELECT" && words[0] != "WITH"))
        return false;
    for (const std::string &w : words)
        for (const char *bad : Writing)
            if (w == bad)
                return false;
    return true;
}

std::string SectionStatement(const std::vector<std::string> &lines) {
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].compare(0, 4, "SQL:") == 0) {
            std::string text = lines[i].substr(4);
            for (size_t k = i + 1; k < lines.size(); ++k)
                text += "\r\n" + lines[k];
            return text;
        }
    return {};
}

void LoadStoreRequest(const TStoreRequest &request, const TStoreConnection &connection, sheet::TDataManager &data) {
    const std::vector<std::string> lines = SplitLines(request.Query);
    if (lines.empty() || lines[0] != "QUERY_SQL")
        return;
    for (double date : {request.Date1, request.Date2})
        if (!InCalendar(date))
            throw EStoreLoadError("the report date " + std::to_string(date) + " is outside the calendar");
    // The loader below gets the section and the request's text, not this string, so its choice
    // between them must stay the same as this one.
    const std::string statement = request.Sql.empty() ? SectionStatement(lines) : request.Sql;
    if (!IsSingleSelect(statement))
        throw EStoreLoadError("only a single SELECT statement is run");
    sheet::TDbLoader loader;
    loader.fbExternalDSN = true;
    loader.fExternalDSN = connection.Dsn;
    loader.fExternalUID = connection.Uid;
    loader.fExternalPWD = connection.Pwd;
    sheet::TDataManagerTarget target(data);
    loader.DoNotify(request.Table, RequestRepType(request.Type), request.Date1, request.Date2, request.Param, lines,
                    SplitLines(request.Columns), target, sheet::TReportQuery{request.Sql, request.Values});
}

} // namespace storedriver
