// Time ranges, the SQL load (one statement, or one per 6-hour window for the remote SQLite
// server; a query text, which has no dates to cut, runs once) and the record-service load with its
// workflow filter.
#include "sheet/report/data/DbLoader.h"

#include "platform/system/DateTime.h"
#include "platform/system/DateTimeLabel.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/StampParameter.h"
#include "sheet/report/data/DefinitionLines.h"
#include "sheet/report/data/StatementNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <strings.h>

namespace sheet {

namespace {

// Six hours as a fraction of a day. A range from day 45000 to day 45001 is therefore read in four
// windows, the last one ending exactly at 45001.
constexpr double WindowDays = 0.25;

// The search goes on behind the inserted text, so a replacement that contains the searched text
// cannot loop forever. The searched text must not be empty: find would match it at every position.
void ReplaceAll(std::string &text, const std::string &what, const std::string &with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// A text that converts completely to a number.
bool WholeNumber(const std::string &text, double &value) {
    // The whole text must be used up: "12.5" and "1e3" pass, "12 " and "12a" do not. After a false
    // result value may already hold the leading number, so callers use it only when the answer is
    // true.
    if (text.empty())
        return false;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool IsPeriodTable(const std::string &repType) {
    return repType == "REPORT_HOUR" || repType == "REPORT_DAY" || repType == "REPORT_MONTH";
}

// The field of the result named so, its own case first; -1 when it has none.
int FieldByName(TAbstractSQL &db, const std::string &name) {
    // Two passes, so that with the columns "Time" and "TIME" the exact spelling wins even when the
    // other one stands first.
    if (name.empty())
        return -1;
    for (int f = 0; f < db.FieldCount(); ++f)
        if (db.Colname(f) == name)
            return f;
    for (int f = 0; f < db.FieldCount(); ++f)
        if (strcasecmp(db.Colname(f).c_str(), name.c_str()) == 0)
            return f;
    return -1;
}

// A time stamp as the driver gives it: a number of days, or a text that reads as a date-time.
bool ReadStamp(TAbstractSQL &db, int field, bool odbc, TDateTime &stamp) {
    const int type = db.FieldType(field);
    // Kinds 1 to 4 are read as numbers and 0 as text. Kind -1 means a NULL from ODBC, which gives
    // no stamp, while from the other source the text itself must tell. When the result is false
    // the stamp is not to be used.
    if (type >= 1 && type <= 4) {
        stamp = db.FieldDouble(field);
        return true;
    }
    if (type != 0 && (type != -1 || odbc))
        return false;
    const std::string text = db.FieldString(field);
    double days;
    if (WholeNumber(text, days)) {
        stamp = days;
        return true;
    }
    return TryTextToDateTime(text, stamp);
}

// The values of a "QUERY_SQL" definition. A key the definition lacks leaves its text empty, and
// loadSQL relies on that to notice a missing data source.
struct TSqlDefinition {
    std::string dsn, uid, pwd, repType, extStart, extEnd, timeField, sql;
    TStringList fixRows;
};

// The values of a record-service definition. It has separate extensions for the report range and
// the query range, where the SQL definition uses one pair for both.
struct TRecordDefinition {
    std::string server, user, pwd, repType, repStart, repEnd, queryStart, queryEnd, timeField, wfCode, table;
    TStringList fixRows;
};

using TKeyFields = std::vector<std::pair<const char *, std::string *>>;

// Each line goes to the first key it starts with; later lines of a key replace earlier ones.
// "FIXROW:" lines are all kept; "SQL:" (when sql is given) takes the rest of the definition.
void ReadDefinition(const TStringList &sl, const TKeyFields &keys, TStringList &fixRows, std::string *sql) {
    std::string v;
    for (size_t i = 1; i < sl.size(); ++i) {
        const std::string &line = sl[i];
        auto key = std::find_if(keys.begin(), keys.end(), [&](const auto &k) { return GetKeyValue(line, k.first, v); });
        if (key != keys.end()) {
            *key->second = v;
        } else if (GetKeyValue(line, "FIXROW:", v)) {
            // The tag changes from a colon to a comma: "FIXROW: a,b" is kept as "FIXROW,a,b".
            fixRows.push_back("FIXROW," + v);
        } else if (sql && line.compare(0, 4, "SQL:") == 0) {
            // From here on no line is looked at as a key, so a statement line that happens to
            // start with "UID:" stays part of the statement. It also means that keys must stand
            // before "SQL:" to have an effect.
            std::string text = line.substr(4);
            for (size_t k = i + 1; k < sl.size(); ++k)
                text += "\r\n" + sl[k];
            *sql = TrimBlanks(text);
            return;
        }
    }
}

TSqlDefinition ReadSqlDefinition(const TStringList &sl) {
    TSqlDefinition d;
    // The key texts include the colon, which keeps a key from matching a longer name that begins
    // with the same letters.
    ReadDefinition(sl,
                   {{"DSN:", &d.dsn},
                    {"UID:", &d.uid},
                    {"PWD:", &d.pwd},
                    {"REPORT_TYPE:", &d.repType},
                    {"REPORT_EXT_START:", &d.extStart},
                    {"REPORT_EXT_END:", &d.extEnd},
                    {"TIME_FIELD:", &d.timeField}},
                   d.fixRows, &d.sql);
    return d;
}

TRecordDefinition ReadRecordDefinition(const TStringList &sl) {
    TRecordDefinition d;
    // "WFCODE:" and "WF_CODE:" fill the same field, so the later line wins whichever spelling it
    // has. Without a place for a statement, a "SQL:" line is passed over and reading goes on
    // behind it.
    ReadDefinition(sl,
                   {{"SERVER:", &d.server},
                    {"USR:", &d.user},
                    {"PWD:", &d.pwd},
                    {"REPORT_TYPE:", &d.repType},
                    {"REPORT_EXT_START:", &d.repStart},
                    {"REPORT_EXT_END:", &d.repEnd},
                    {"QUERY_EXT_START:", &d.queryStart},
                    {"QUERY_EXT_END:", &d.queryEnd},
                    {"TIME_FIELD:", &d.timeField},
                    {"WFCODE:", &d.wfCode},
                    {"WF_CODE:", &d.wfCode},
                    {"TABLE:", &d.table}},
                   d.fixRows, nullptr);
    return d;
}

TLoadedRow NewRow(size_t columns, int rTimeIndex) {
    TLoadedRow row;
    // Every column gets an item, also those no source fills. The item at rTimeIndex is only marked
    // as RecTime and both loads then skip it; a negative index means there is no such column.
    row.fItem.resize(columns);
    if (rTimeIndex >= 0 && static_cast<size_t>(rTimeIndex) < columns)
        row.fItem[static_cast<size_t>(rTimeIndex)].fType = TLoadedItem::RecTime;
    return row;
}

void SetDouble(TLoadedItem &item, double v) {
    item.fType = TLoadedItem::Double;
    item.fDouble = v;
}

void SetString(TLoadedItem &item, std::string v) {
    item.fType = TLoadedItem::String;
    item.fString = std::move(v);
}

bool SameText(const std::string &a, const std::string &b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The source's reason when an ODBC statement failed (ODBC answers with a flag, the others raise).
void CheckStatement(TAbstractSQL &db, const std::string &dsn) {
    try {
        ThrowOnOdbcError(db);
    } catch (const ESQLerror &e) {
        throw ESQLerror("The data source \"" + dsn + "\" could not run the statement: " + e.what());
    }
}

// The form of the times column holds in the rows of source (a table, or a statement in
// parentheses), from its first time: false when source has no such column or no time in it.
bool ProbeStampForm(TAbstractSQL &db, const std::string &source, const std::string &column, TStampForm &form) {
    // The query returns the type and the value of the first row that holds a number or a text
    // starting with four digits and "-" or "/". NULLs and other texts, such as a heading, are
    // passed over and do not decide the form.
    const std::string c = QuotedName(column);
    try {
        db.Exec("select typeof(" + c + "), " + c + " from " + source + " where typeof(" + c +
                    ") in ('integer', 'real') or " + c + " glob '[0-9][0-9][0-9][0-9][-/]*' limit 1",
                0);
        const bool found = db.FetchNext() == 0;
        if (found) {
            const std::string stamp = db.FieldString(1);
            // The pattern guarantees a fifth character in a text, so index 4 can be read:
            // "2024/03/05" gives SlashText and "2024-03-05" DashText. form is written only when a
            // row was found, so the caller's default survives a miss.
            form = db.FieldString(0) != "text" ? TStampForm::DayNumber
                   : stamp[4] == '/'           ? TStampForm::SlashText
                                               : TStampForm::DashText;
        }
        db.Final();
        return found;
    } catch (const std::exception &) {
        // Not a column of that source: the next one is asked.
        return false;
    }
}

// The form of the times the remote server's statement compares its dates with: from the time
// column in the statement's rows, else from the column the dates are compared with, in the rows
// and then in the tables the statement reads; day numbers when none tells.
TStampForm RemoteStampForm(TAbstractSQL &db, std::string sql, const std::string &timeField) {
    // The names are read from the statement as the definition wrote it, before the date markers
    // below become literals.
    const TStatementNames names = ReadStatementNames(sql);
    // The statement is about to be put in parentheses as a source of rows, where a closing ";"
    // would be a syntax error.
    while (!sql.empty() && (sql.back() == ';' || std::isspace(static_cast<unsigned char>(sql.back()))))
        sql.pop_back();
    // Every text stamp lies between these two, and no number does.
    ReplaceAll(sql, "{DATE1}", "'0'");
    // SQLite sorts numbers before texts, so a column of day numbers passes no "greater than '0'"
    // test and gives no rows here. Its form is then found through the tables, which are probed
    // without the date condition.
    ReplaceAll(sql, "{DATE2}", "'9'");
    const std::string rows = "(" + sql + ")";
    TStampForm form = TStampForm::DayNumber;
    if (!timeField.empty() && ProbeStampForm(db, rows, timeField, form))
        return form;
    if (names.DateColumn.empty())
        return form;
    if (ProbeStampForm(db, rows, names.DateColumn, form))
        return form;
    for (const std::string &table : names.Tables)
        if (ProbeStampForm(db, table, names.DateColumn, form))
            return form;
    return form;
}

// The fields of the current row as the remote server sent them.
std::vector<std::string> RowTexts(TAbstractSQL &db) {
    // Two rows count as the same when these lists are equal, which is how loadSQL recognises a row
    // that comes again in a later window.
    std::vector<std::string> texts;
    for (int f = 0; f < db.FieldCount(); ++f)
        texts.push_back(db.FieldString(f));
    return texts;
}

std::string PeriodText(TDateTime from, TDateTime to) {
    return FormatDateTimeLabel("yyyy/mm/dd hh:nn", from) + " to " + FormatDateTimeLabel("yyyy/mm/dd hh:nn", to);
}

} // namespace

// loadSQL uses this form for ODBC only and binds the values under the names DATE1 and DATE2, so
// the names here and there must agree.
std::string MarkReportDates(const std::string &sql) {
    std::string text = sql;
    ReplaceAll(text, "{DATE1}", ":DATE1");
    ReplaceAll(text, "{DATE2}", ":DATE2");
    return text;
}

std::string ReplaceReportDates(const std::string &sql, TDateTime w1, TDateTime w2, TStampForm form) {
    // Day numbers need no side: each marker becomes an escape with whole seconds, such as {ts
    // '2024-03-05 06:00:00'}, wherever it stands.
    if (form == TStampForm::DayNumber) {
        std::string text = sql;
        ReplaceAll(text, "{DATE1}", "{ts '" + FormatDateTimeLabel("yyyy-mm-dd hh:nn:ss", w1) + "'}");
        ReplaceAll(text, "{DATE2}", "{ts '" + FormatDateTimeLabel("yyyy-mm-dd hh:nn:ss", w2) + "'}");
        return text;
    }
    // The sides come from the statement with a "?" in each date's place.
    std::string marked;
    // bounds and places run in parallel, one entry per marker in the order of the text, so a
    // marker may occur several times or in any order. For "t>={DATE1} and t<{DATE2}" marked
    // becomes "t>=? and t<?", places is 3 and 11, and bounds is w1 and w2.
    std::vector<TDateTime> bounds;
    std::vector<size_t> places;
    for (size_t at = 0;;) {
        const size_t one = sql.find("{DATE1}", at), two = sql.find("{DATE2}", at);
        // The nearer marker comes next. A marker that is not found gives npos, the largest value,
        // so the minimum still picks the other one, and is npos itself only when neither is left.
        const size_t next = std::min(one, two);
        marked += sql.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (next == std::string::npos)
            break;
        places.push_back(marked.size());
        marked += "?";
        bounds.push_back(next == one ? w1 : w2);
        // Both markers are seven characters long.
        at = next + 7;
    }
    const std::vector<TStampSide> sides = PlaceholderStampSides(marked, bounds.size());
    std::string text;
    size_t at = 0;
    // The stamps go in by recorded position, not by searching for "?", so a question mark the
    // statement has of its own is left alone here.
    for (size_t i = 0; i < places.size(); ++i) {
        std::string stamp = StampParameterText(bounds[i], sides[i]);
        if (form == TStampForm::SlashText)
            std::replace(stamp.begin(), stamp.begin() + 10, '-', '/');
        // The text between the last place and this one is copied, then the quoted stamp takes the
        // place of the single "?"; at moves one character past it.
        text += marked.substr(at, places[i] - at) + "'" + stamp + "'";
        at = places[i] + 1;
    }
    text += marked.substr(at);
    return text;
}

void TDbLoader::DoNotify(const std::string &tableName, TRepType ARep, TDateTime dt1, TDateTime dt2, const std::string &,
                         const TStringList &sl, const TStringList &colList, TReportDataTarget &AData,
                         const TReportQuery &aSQL) {
    // The first line decides which load runs. An empty definition or any other first line does
    // nothing, and the target is not even initialised.
    if (sl.empty())
        return;
    if (sl[0] == "QUERY_SQL")
        loadSQL(tableName, ARep, dt1, dt2, sl, colList, AData, aSQL);
    else if (sl[0] == "QUERY_ZAVOZEDEDA")
        loadMevraRe(ARep, dt1, dt2, sl, colList, AData);
}

void TDbLoader::MakeTimeRange(TRepType ARepType, TDateTime aDt1, TDateTime aDt2, const std::string &sRepStart,
                              const std::string &sRepEnd, const std::string &sQueryStart,
                              const std::string &sQueryEnd) {
    // A zero end date means a single day. Only the daily report uses the end date at all; the
    // month and the year come from the start date.
    if (aDt2 == 0)
        aDt2 = aDt1;
    const TCalendarTime c = DecodeDateTime(std::floor(aDt1));
    switch (ARepType) {
    case repDaily:
        fdtQ1 = aDt1;
        // The ranges are half-open, so one day is added to keep the last day in: days 45000 to
        // 45002 give [45000, 45003).
        fdtQ2 = aDt2 + 1;
        break;
    case repMonthly:
        fdtQ1 = EncodeDate(c.Year, c.Month, 1);
        fdtQ2 = c.Month == 12 ? EncodeDate(c.Year + 1, 1, 1) : EncodeDate(c.Year, c.Month + 1, 1);
        break;
    case repAnnual:
        fdtQ1 = EncodeDate(c.Year, 1, 1);
        fdtQ2 = EncodeDate(c.Year + 1, 1, 1);
        break;
    case repQuery:
    // These kinds calculate no range: they start from what fdtQ1 and fdtQ2 already hold, so those
    // must be set before the load.
    case repNone:
        break;
    }
    // The report range is copied before the query extensions are applied; otherwise both sets of
    // extensions would add up in it. A start extension of "6" means six hours and moves a start of
    // 45000 to 44999.75, and a negative one narrows the range.
    fdtR1 = fdtQ1;
    fdtR2 = fdtQ2;
    fdtQ1 -= ParseExtension(sQueryStart);
    fdtQ2 += ParseExtension(sQueryEnd);
    // An annual report keeps exactly its calendar year as report range, while the query range may
    // still reach beyond it.
    if (ARepType != repAnnual) {
        fdtR1 -= ParseExtension(sRepStart);
        fdtR2 += ParseExtension(sRepEnd);
    }
}

void TDbLoader::loadSQL(const std::string &tableName, TRepType aRep, TDateTime aDt1, TDateTime adt2,
                        const TStringList &sl, const TStringList &colList, TReportDataTarget &AData,
                        const TReportQuery &aSQL) {
    TSqlDefinition d = ReadSqlDefinition(sl);
    // All three values are replaced together, blank ones too, so a login from the definition is
    // never sent to the external source.
    if (fbExternalDSN) {
        d.dsn = fExternalDSN;
        d.uid = fExternalUID;
        d.pwd = fExternalPWD;
    }
    // This check also protects the look at the first character of the name further down.
    if (d.dsn.empty()) {
        // Nothing is asked and the table stays as it is: a blank report says why.
        AData.NoRows("table " + tableName + ": no rows: " +
                     (fbExternalDSN ? std::string("the database driver names no data source")
                                    : std::string("the definition names no data source (its \"DSN:\" line is "
                                                  "missing or empty)")));
        return;
    }
    std::unique_ptr<TAbstractSQL> db;
    try {
        // A source can fail in two ways: by raising here, or by coming back without a connection,
        // which the next check handles. Both end in an ESQLerror that names the source.
        db = OpenSqlConnection(d.dsn, d.uid, d.pwd, fRemotePort);
    } catch (const std::exception &e) {
        throw ESQLerror("The data source \"" + d.dsn + "\" does not answer: " + e.what());
    }
    if (!db || !db->Connected()) {
        // The driver's reason: a refused login or a missing database file is no silent source.
        const auto *odbc = dynamic_cast<const TLocalODBC *>(db.get());
        // A cast of a null pointer gives null, so when there is no connection object both casts
        // fail and the message goes out without a reason.
        auto *server = dynamic_cast<TRemoteSQLite3 *>(db.get());
        const std::string reason = odbc     ? odbc->fErrorInfo.ErrorMsg
                                   : server ? "the remote SQLite server " + server->Client().RemoteHost + ":" +
                                                  std::to_string(server->Client().RemotePort) + " does not answer"
                                            : "";
        throw ESQLerror("The data source \"" + d.dsn + "\" does not answer" + (reason.empty() ? "" : ": " + reason));
    }
    if (fTimeOutSec > 0)
        db->fTimeOutSec = fTimeOutSec;
    // The definition has one pair of extensions, passed for both ranges. They are therefore equal,
    // except in an annual report, where only the query range is extended.
    MakeTimeRange(aRep, aDt1, adt2, d.extStart, d.extEnd, d.extStart, d.extEnd);
    AData.Init(d.repType, colList, fdtR1, fdtR2, d.timeField, d.fixRows);

    // The leading "*" marks the remote SQLite server. It decides on the windows, on the form of
    // the dates and on how a broken row stream is treated.
    const bool remote = d.dsn[0] == '*';
    TDateTime w1 = fdtQ1, w2 = fdtQ2;
    // A query text brings its own values and no dates: each window would give all its rows again.
    const bool windowed = remote && aSQL.fText.empty() && fdtQ2 - fdtQ1 > WindowDays;
    // The first window. Without windows w2 stays at the end of the range and the loop below runs
    // once.
    if (windowed)
        w2 = fdtQ1 + WindowDays;
    // Both indexes are asked for after Init, which was given the columns and the time field. rTime
    // is the column this load leaves unfilled; timeIndex is the one whose value becomes the row's
    // time.
    const int rTime = AData.RTimeIndex();
    const int timeIndex = AData.TimeIndex();
    const bool odbc = dynamic_cast<const TLocalODBC *>(db.get()) != nullptr;
    const TStampForm form =
        remote && aSQL.fText.empty() ? RemoteStampForm(*db, d.sql, d.timeField) : TStampForm::DayNumber;
    // Rows the statement gives whatever the window (a heading made by UNION, a statement without
    // dates) come once, as from one statement over the whole range.
    std::vector<std::vector<std::string>> windowFree, repeated;
    // The statement runs once with a start in 9999 and an end in 1900. No time lies after the
    // first and before the second, so rows that still come do not depend on the dates and would
    // come again in each window.
    if (windowed) {
        db->fbNoParam = true;
        try {
            db->Exec(ReplaceReportDates(d.sql, EncodeDate(9999, 12, 31), EncodeDate(1900, 1, 1), form), 0);
            for (int rc = db->FetchNext(); rc == 0 || rc == 1; rc = db->FetchNext())
                windowFree.push_back(RowTexts(*db));
            db->Final();
        } catch (const std::exception &) {
            // The statement says what is wrong with it when it runs.
        }
    }
    // Per column: 1 while every text the driver gave is a number (its first kept), -1 once one is not.
    std::vector<int> numberTexts(colList.size(), 0);
    std::vector<std::string> firstNumberText(colList.size());
    size_t rows = 0;
    // One turn per window, or a single turn. The connection stays open throughout, and the row
    // count and the notes on number texts run on over all windows.
    for (;;) {
        // The list is used up while rows are compared, so each later window gets a fresh copy. In
        // the first window it is empty and nothing is dropped, which is how the window-free rows
        // get in once.
        if (w1 != fdtQ1)
            repeated = windowFree;
        try {
            if (!aSQL.fText.empty() && !aSQL.fValues.empty()) {
                // The flag is set in every branch, because the probe above or an earlier turn may
                // have left it in the other state.
                db->fbNoParam = false;
                ExecSqlStatement(*db, TSqlStatement(aSQL.fText, aSQL.fValues));
            } else if (!aSQL.fText.empty()) {
                db->fbNoParam = true;
                db->Exec(aSQL.fText, 0);
            } else if (odbc) {
                // Bound: the driver layer writes each time in the form that keeps its side.
                db->fbNoParam = false;
                db->ExecWP(MarkReportDates(d.sql), {std::string("DATE1"), w1, std::string("DATE2"), w2});
            } else {
                db->fbNoParam = true;
                db->Exec(ReplaceReportDates(d.sql, w1, w2, form), 0);
            }
        } catch (const std::logic_error &e) {
            // This handler must stand before the general one, since logic_error is itself a
            // std::exception and would otherwise be reported as a failure of the source.
            throw ESQLerror("The query text does not fit its values: " + std::string(e.what()));
        } catch (const std::exception &e) {
            throw ESQLerror("The data source \"" + d.dsn + "\" could not run the statement: " + e.what());
        }
        CheckStatement(*db, d.dsn);
        // For each report column the index of its result field; -1 means not found and -2 a column
        // that is not looked for. Any negative value leaves the item Null, but only -1 is reported
        // as missing.
        std::vector<int> fields(colList.size(), -1);
        for (size_t i = 0; i < colList.size(); ++i) {
            if (colList[i] == "ROW_DATETIME") {
                fields[i] = -2;
                continue;
            }
            for (int f = 0; f < db->FieldCount(); ++f)
                if (db->Colname(f) == colList[i]) {
                    fields[i] = f;
                    break;
                }
            // Names the statement did not quote come in the database's own case: PostgreSQL
            // gives them in lower case.
            for (int f = 0; fields[i] == -1 && f < db->FieldCount(); ++f)
                if (strcasecmp(db->Colname(f).c_str(), colList[i].c_str()) == 0)
                    fields[i] = f;
            // Comparing w1 with the start of the range limits the report to the first window; a
            // full day would otherwise give the same message four times.
            if (fields[i] == -1 && w1 == fdtQ1)
                AData.ColumnMissing(static_cast<int>(i), "data source \"" + d.dsn + "\": column not in table " +
                                                             tableName + ": " + colList[i]);
        }
        // A table of hours, days or months places its rows by its time field, shown in a cell or not.
        int stampField = -1;
        // Needed only when the time field is not among the report's columns. If it is, the row
        // gets its time from that column while the items are filled.
        if (timeIndex < 0 && IsPeriodTable(d.repType)) {
            stampField = FieldByName(*db, d.timeField);
            if (stampField < 0 && w1 == fdtQ1)
                AData.ColumnMissing(-1, "data source \"" + d.dsn + "\", table " + tableName + ": the time field \"" +
                                            d.timeField + "\" is not in the result, so no row has a place");
        }
        for (;;) {
            int rc;
            try {
                rc = db->FetchNext();
            } catch (const std::exception &e) {
                throw ESQLerror("The data source \"" + d.dsn + "\" failed while reading rows: " + e.what());
            }
            // 0 and 1 both deliver a row. Anything else ends the rows, but -1 from the remote
            // server means a lost answer and must not pass for a normal end, or the report would
            // silently miss rows.
            if (rc != 0 && rc != 1) {
                if (rc == -1 && remote)
                    throw ESQLerror("The data source \"" + d.dsn + "\" stopped answering while sending rows");
                break;
            }
            if (!repeated.empty()) {
                // Each match strikes out one entry, so the number of copies counts: if the
                // window-free rows hold a heading twice, two are skipped and a third equal row is
                // kept.
                const auto again = std::find(repeated.begin(), repeated.end(), RowTexts(*db));
                if (again != repeated.end()) {
                    repeated.erase(again);
                    continue;
                }
            }
            TLoadedRow row = NewRow(colList.size(), rTime);
            for (size_t i = 0; i < colList.size(); ++i) {
                TLoadedItem &item = row.fItem[i];
                if (static_cast<int>(i) == rTime)
                    continue;
                // Null is the starting value; it stays for a column without a field and for field
                // kinds the switch does not handle.
                item.fType = TLoadedItem::Null;
                const int f = fields[i];
                // A column the result does not have stays empty.
                if (f < 0)
                    continue;
                switch (db->FieldType(f)) {
                case -1: {
                    // ODBC names every field's kind but a NULL's: it stays null, not an empty text.
                    if (odbc)
                        break;
                    // Here the driver named no kind, so the text decides: "12.5" is stored as a
                    // number, "12a" as a string.
                    std::string text = db->FieldString(f);
                    double v;
                    if (WholeNumber(text, v))
                        SetDouble(item, v);
                    else
                        SetString(item, std::move(text));
                    break;
                }
                case 0: {
                    SetString(item, db->FieldString(f));
                    double v;
                    // The value stays a string even if it reads as a number; this only gathers
                    // evidence for the note after the load. The texts "5" and "7" leave the state
                    // at 1 with "5" kept, and a following "n/a" sets it to -1 for good. The time
                    // column is left out, as its texts are converted below.
                    if (numberTexts[i] >= 0 && static_cast<int>(i) != timeIndex) {
                        const bool number = WholeNumber(item.fString, v);
                        if (number && numberTexts[i] == 0)
                            firstNumberText[i] = item.fString;
                        numberTexts[i] = number ? 1 : -1;
                    }
                    break;
                }
                case 1:
                case 2:
                case 3:
                case 4:
                    SetDouble(item, db->FieldDouble(f));
                    break;
                case 5:
                    item.fType = TLoadedItem::Blob;
                    db->FieldBlob(f, item.fBlob);
                    break;
                default:
                    break;
                }
                // A time stamp kept as text (SQLite) is read as the date-time it writes.
                TDateTime stamp;
                // This must come before the next test, which takes the row's time from a number
                // only. A text that does not read as a date-time stays a string and gives the row
                // no time.
                if (static_cast<int>(i) == timeIndex && item.fType == TLoadedItem::String &&
                    TryTextToDateTime(item.fString, stamp))
                    SetDouble(item, stamp);
                if (static_cast<int>(i) == timeIndex && item.fType == TLoadedItem::Double)
                    row.fDt1 = row.fDt2 = item.fDouble;
            }
            if (stampField >= 0) {
                TDateTime stamp;
                // When the field holds no readable stamp the row is still inserted, with its times
                // as NewRow left them.
                if (ReadStamp(*db, stampField, odbc, stamp))
                    row.fDt1 = row.fDt2 = stamp;
            }
            AData.Insert(row);
            ++rows;
        }
        db->Final();
        // The last window is cut to the end of the range: for 0.6 of a day the windows end at
        // 0.25, 0.5 and 0.6, and the loop stops there.
        if (!windowed || fdtQ2 <= w2)
            break;
        // The new window starts where the last one ended, so no time between them is left out.
        w1 += WindowDays;
        w2 = std::min(w2 + WindowDays, fdtQ2);
    }
    db->DisConnect();
    // A column whose state is still 0 gave no texts to judge, and one at -1 had a real text;
    // neither is reported.
    for (size_t i = 0; i < colList.size(); ++i)
        if (numberTexts[i] == 1)
            AData.NumbersAsTexts(static_cast<int>(i), "data source \"" + d.dsn + "\", table " + tableName +
                                                          ": column " + colList[i] +
                                                          " comes as text from the driver though it holds only "
                                                          "numbers (\"" +
                                                          firstNumberText[i] + "\"): it counts as no number");
    // Counts the rows handed to the target over all windows, so an empty window alone raises no
    // note.
    if (rows == 0)
        AData.NoRows("data source \"" + d.dsn + "\", table " + tableName + ": no rows for the period " +
                     PeriodText(fdtQ1, fdtQ2));
}

void TDbLoader::loadMevraRe(TRepType aRep, TDateTime aDt1, TDateTime adt2, const TStringList &sl,
                            const TStringList &colList, TReportDataTarget &AData) {
    // Without columns the service is not asked and the target is not initialised.
    if (colList.empty())
        return;
    const TRecordDefinition d = ReadRecordDefinition(sl);
    // 0 stands for the record number and 1 for its time; from 2 on the number less two is the
    // index into the record's texts. KX9_WFCODE, with 4, is texts[2], the same text the workflow
    // filter compares.
    static const std::map<std::string, int> fixed = {{"KX9_ID", 0},     {"KX9_DATETIME", 1}, {"KX9_WRITER", 2},
                                                     {"KX9_TABLE", 3},  {"KX9_WFCODE", 4},   {"KX9_WFNAME", 5},
                                                     {"KX9_AUTHOR", 6}, {"KX9_CREATOR", 7}};
    MakeTimeRange(aRep, aDt1, adt2, d.repStart, d.repEnd, d.queryStart, d.queryEnd);
    AData.Init(d.repType, colList, fdtR1, fdtR2, d.timeField, d.fixRows);

    std::vector<std::string> filter;
    // Splits the codes at commas and drops blank parts: "A1, ,B2" gives "A1" and "B2". At the last
    // part comma is the text's length, so at ends up beyond it and the loop stops. If no code
    // remains, the filter lets every record through.
    for (size_t at = 0; at <= d.wfCode.size() && !d.wfCode.empty();) {
        const size_t comma = std::min(d.wfCode.find(',', at), d.wfCode.size());
        std::string item = TrimBlanks(d.wfCode.substr(at, comma - at));
        if (!item.empty())
            filter.push_back(std::move(item));
        at = comma + 1;
    }
    const int rTime = AData.RTimeIndex();
    // Kept outside the callback but refilled for each record. Its pointers lead into the fields of
    // the current call and must not be used after it.
    std::map<std::string, const TRecItem *> fieldsByName;
    auto store = [&](int32_t number, TDateTime dateTime, const TRecordTexts &texts,
                     const std::vector<TRecItem> &fields) {
        if (!filter.empty() &&
            std::none_of(filter.begin(), filter.end(), [&](const std::string &f) { return SameText(f, texts[2]); }))
            return;
        TLoadedRow row = NewRow(colList.size(), rTime);
        row.fDt0 = row.fDt2 = dateTime;
        fieldsByName.clear();
        for (const TRecItem &f : fields)
            fieldsByName[f.fAttr] = &f;
        TDateTime t = dateTime;
        if (!d.timeField.empty()) {
            // With a time field named, the record's own time no longer counts. If the field is
            // missing or is not of kind D or H, t stays 0, and a report range that begins after
            // day 0 leaves the record out.
            t = 0;
            auto it = fieldsByName.find(d.timeField);
            if (it != fieldsByName.end() && (it->second->fch == 'D' || it->second->fch == 'H'))
                t = it->second->fdbl;
        }
        for (size_t i = 0; i < colList.size(); ++i) {
            TLoadedItem &item = row.fItem[i];
            if (static_cast<int>(i) == rTime)
                continue;
            // The fixed names are tried first, so a record field with the same name is not
            // reached.
            auto fx = fixed.find(colList[i]);
            if (fx != fixed.end()) {
                if (fx->second == 0)
                    SetDouble(item, number);
                else if (fx->second == 1)
                    SetDouble(item, t);
                else
                    SetString(item, texts[static_cast<size_t>(fx->second - 2)]);
                continue;
            }
            auto it = fieldsByName.find(colList[i]);
            if (it == fieldsByName.end())
                continue;
            const TRecItem &f = *it->second;
            if (IsTextLetter(f.fch)) {
                SetString(item, f.fstr);
            } else if (IsNumberLetter(f.fch)) {
                SetDouble(item, f.fdbl);
            } else if (f.fch == 'I' || f.fch == 'S') {
                // The item becomes a Blob even when the field carries no bytes; it is then an
                // empty one, not a missing value.
                item.fType = TLoadedItem::Blob;
                if (f.fBlob)
                    item.fBlob = *f.fBlob;
            }
        }
        row.fDt1 = row.fDt2 = t;
        // The service is asked with the query range, while the row must lie in the report range by
        // t, which may come from a field. The query extensions can thus fetch records whose own
        // time is outside the report.
        if (fdtR1 <= t && t < fdtR2)
            AData.Insert(row);
    };
    std::string message;
    const std::string host = d.server.empty() ? RecordServiceHost : d.server;
    int rc;
    try {
        // The time-out is set in seconds and passed in milliseconds, so 30 becomes 30000; zero or
        // less takes the service's default.
        rc = CommQueryRecords(host, std::string(), d.user, d.pwd, d.table, 1, fdtQ1, fdtQ2, store, message, fRecordPort,
                              fTimeOutSec > 0 ? fTimeOutSec * 1000 : RecordServiceTimeoutMs);
    } catch (const ERecordReplyError &e) {
        throw ESQLerror("The record service at " + host + " sent a damaged reply: " + e.what());
    } catch (const ERecordCredentialsRefused &e) {
        throw ESQLerror("The record service at " + host + " is not asked: " + e.what());
    }
    // A failure that does not raise comes back as a non-zero code, with its reason in message.
    if (rc != 0)
        throw ESQLerror("The record service at " + host + " does not answer: " + message);
}

} // namespace sheet
