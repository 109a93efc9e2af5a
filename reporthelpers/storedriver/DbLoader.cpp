/*
 * Runs the query of a QUERY_SQL report section and fills a TDataManager with its rows. The
 * section's lines give the connection, the time column and the statement; the report type and
 * dates give the period, which is put into the statement as timestamp literals. The finished
 * statement is checked before a connection is opened, and problems found on the way are thrown as
 * EDbLoaderError. Column values arrive as text and are sorted into null, number, string or record
 * time.
 */
#include "reporthelpers/storedriver/DbLoader.h"

#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlConnection.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace storedriver {

namespace {

std::string Upper(std::string s) {
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trimmed(const std::string &s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty.
void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The whole text has to be a finite number: "12.5" is one, while "2015/03/02" stops at the slash
// and stays a string, as do "inf" and "nan". The value may be overwritten even when the answer is
// false.
bool Number(const std::string &text, double &value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == 0 && std::isfinite(value);
}

// The settings of a QUERY_SQL section: "NAME:value" lines; the statement runs from "SQL:" to
// the end of the section.
struct TSqlSection {
    std::string Dsn, Uid, Pwd, TimeField, Sql;
};

TSqlSection ReadSection(const std::vector<std::string> &query) {
    TSqlSection s;
    for (size_t i = 1; i < query.size(); ++i) {
        const std::string &line = query[i];
        const size_t colon = line.find(':');
        const std::string name = Upper(Trimmed(line.substr(0, colon == std::string::npos ? 0 : colon)));
        const std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        if (name == "SQL") {
            s.Sql = value;
            // Lines after "SQL:" belong to the statement even if they look like settings, so DSN,
            // UID, PWD and TIME_FIELD have to stand before it.
            for (size_t j = i + 1; j < query.size(); ++j)
                s.Sql += "\r\n" + query[j];
            break;
        }
        if (name == "DSN")
            s.Dsn = Trimmed(value);
        else if (name == "UID")
            s.Uid = Trimmed(value);
        else if (name == "PWD")
            s.Pwd = Trimmed(value);
        else if (name == "TIME_FIELD")
            s.TimeField = Trimmed(value);
    }
    return s;
}

// The mode is one step finer than the period: a day by hours, a month by days, a year by months.
// Other types are raw.
TRepMode ModeOf(TRepType type) {
    return type == repDaily ? rmHour : type == repMonthly ? rmDay : type == repAnnual ? rmMonth : rmRaw;
}

} // namespace

// For day, month and year reports the end is the first moment after the period: any date in
// December 2015 gives 2015-12-01 to 2016-01-01 for a monthly report. date2 matters just for the
// other types, but is range-checked for all. The negated comparison also turns NaN away.
void ReportPeriod(TRepType type, TDateTime date1, TDateTime date2, TDateTime &start, TDateTime &end) {
    // Days from 0001-01-01 to 9999-12-31, as the calendar reaches.
    for (TDateTime d : {date1, date2})
        if (!(d >= -693593 && d < 2958465))
            throw EDbLoaderError("the report date " + std::to_string(d) + " is outside the calendar");
    const TCalendarTime t = DecodeDateTime(date1);
    switch (type) {
    case repDaily:
        start = std::floor(date1);
        end = start + 1;
        break;
    case repMonthly:
        start = EncodeDate(t.Year, t.Month, 1);
        if (!TryEncodeDate(t.Month == 12 ? t.Year + 1 : t.Year, t.Month == 12 ? 1 : t.Month + 1, 1, end))
            throw EDbLoaderError("the report period ends outside the calendar");
        break;
    case repAnnual:
        start = EncodeDate(t.Year, 1, 1);
        if (!TryEncodeDate(t.Year + 1, 1, 1, end))
            throw EDbLoaderError("the report period ends outside the calendar");
        break;
    default:
        start = date1;
        end = date2;
    }
}

// The ODBC escape form, such as {ts '2015-03-01 00:00:00'}, which the driver translates for its
// database. It brings its own quotes, so the placeholders stand bare in the statement.
std::string TimestampLiteral(TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    char text[40];
    std::snprintf(text, sizeof text, "{ts '%04d-%02d-%02d %02d:%02d:%02d'}", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second);
    return text;
}

// The first semicolon outside quotes decides, and just blanks may follow it: "SELECT ';' FROM T;"
// passes, "SELECT 1; SELECT 2" does not. A doubled quote closes and reopens the text, so it needs
// no case of its own. A quote left open fails.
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

// Leaves data untouched when the section is not a QUERY_SQL one. Rows are appended to
// data.Records, which is not cleared here.
void TDbLoader::DoNotify(const std::string &, TRepType type, TDateTime date1, TDateTime date2, const std::string &,
                         const std::vector<std::string> &query, const std::vector<std::string> &, TDataManager &data,
                         const std::string &sql, const std::vector<TSqlValue> &values) {
    if (query.empty() || Upper(Trimmed(query[0])) != "QUERY_SQL")
        return;
    const TSqlSection section = ReadSection(query);
    TDateTime start, end;
    ReportPeriod(type, date1, date2, start, end);
    // A statement passed in replaces the section's, but the time field, and the connection unless
    // an external one is set, still come from the section.
    std::string statement = sql.empty() ? section.Sql : sql;
    ReplaceAll(statement, "{DATE1}", TimestampLiteral(start));
    ReplaceAll(statement, "{DATE2}", TimestampLiteral(end));
    // Checked after the dates are filled in, so the text examined is the text that is run.
    if (!IsSingleSelect(statement))
        throw EDbLoaderError("only a single SELECT statement is run");
    std::unique_ptr<TAbstractSQL> db = fbExternalDSN ? CreateSQLConnection(fExternalDSN, fExternalUID, fExternalPWD)
                                                     : CreateSQLConnection(section.Dsn, section.Uid, section.Pwd);
    if (!db || !db->Connected())
        throw EDbLoaderError("the database cannot be reached");
    data.fdt1 = start;
    data.fdt2 = end;
    // Keeps the date as asked for: a monthly report for March 15 has fdt1 at March 1, fdt2 at
    // April 1 and fdt0 at March 15.
    data.fdt0 = date1;
    data.fRepMode = ModeOf(type);
    if (!sql.empty() && !values.empty()) {
        ExecSqlStatement(*db, TSqlStatement(statement, values));
    } else {
        db->fbNoColonConvert = true;
        db->Exec(statement, 0);
        // TLocalODBC records a failed statement in a flag, so without this test the failure would
        // go on as a result to be read.
        if (auto *odbc = dynamic_cast<TLocalODBC *>(db.get()); odbc && odbc->fbError)
            throw EDbLoaderError(odbc->fErrorInfo.ErrorMsg);
    }
    data.fnc = db->FieldCount();
    // Compared without regard to case; if two columns match, the last one counts. Without a match
    // the indexes keep their default of -1 and no column is treated as the time.
    for (int i = 0; i < data.fnc && !section.TimeField.empty(); ++i)
        if (Upper(db->Colname(i)) == Upper(section.TimeField))
            data.fTimeIndex = data.fRTimeIndex = i;
    for (int rc = db->FetchNext(); rc == 0 || rc == 1; rc = db->FetchNext()) {
        TDataRecord record;
        for (int i = 0; i < db->FieldCount(); ++i) {
            TDataItem item;
            const std::string text = db->FieldString(i);
            // The item holds just its type, as the value goes into the record's two times. Testing
            // this first keeps the time column from being sorted by its text.
            if (i == data.fTimeIndex) {
                item.Type = tyRecTime;
                record.fDt1 = record.fDt2 = db->FieldDateTime(i);
            } else if (text.empty())
                item.Type = tyNull;
            else if (Number(text, item.Number))
                item.Type = tyDouble;
            else {
                item.Type = tyString;
                item.Bytes = text;
            }
            record.Items.push_back(std::move(item));
        }
        data.Records.push_back(std::move(record));
    }
    db->Final();
}

} // namespace storedriver
