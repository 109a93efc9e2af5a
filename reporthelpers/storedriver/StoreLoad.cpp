#include "reporthelpers/storedriver/StoreLoad.h"

#include "sheet/report/core/DataManagerTarget.h"
#include "sheet/report/data/DbLoader.h"

#include <cctype>

namespace storedriver {

namespace {

std::string Trimmed(const std::string &s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string Upper(std::string s) {
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Day -693593 is 0001-01-01 and day 2958465 is 9999-12-31, both whole days taken.
bool InCalendar(double date) {
    return date > -693594 && date < 2958466;
}

} // namespace

std::string StreamOf(const sheet::TDataManager &data) {
    sheet::TMemoryStream out;
    data.SaveToStream(out);
    return std::string(reinterpret_cast<const char *>(out.Data().data()), out.Data().size());
}

bool IsSingleSelect(const std::string &sql) {
    const std::string head = Upper(Trimmed(sql).substr(0, 6));
    if (head.rfind("SELECT", 0) != 0 && head.rfind("WITH", 0) != 0)
        return false;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"')
            quote = c;
        else if (c == ';')
            return Trimmed(sql.substr(i + 1)).empty();
    }
    return quote == 0;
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
