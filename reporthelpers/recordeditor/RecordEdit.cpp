/*
 * Loads the records of one report period into a grid of texts and writes the edited cells back,
 * either straight to the database or through a host callback. LoadTableData works out the period
 * and columns, fills fslData with the loaded values and derives Grid from it. SaveData then
 * compares the two row by row, so it needs a load before it, and the rows of Grid must stay at the
 * index of their fslData row. Local saves put the row changes, the history rows and the purge of
 * old history into one transaction. Numbers are compared and rounded as decimal texts, so that a
 * value that was merely shown rounded is not taken for an edit.
 */
#include "reporthelpers/recordeditor/RecordEdit.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTimeLabel.h"
#include "reporthelpers/editrequest/EditRequest.h"

#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlConnection.h"
#include "shared/services/db/SqlStatement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace recordeditor {

namespace {

// The sizes are compared first because std::equal takes its length from a alone and would read
// past a shorter b. The casts matter too: std::tolower is undefined for a negative char, which
// bytes of non-ASCII names can be.
bool SameNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// An identifier of the setting in the catalog's spelling, double-quoted, so that a name from the
// document can only name a table or column that exists.
std::string Quoted(const std::string &name) {
    // A quote inside the name is doubled, so a"b comes out as "a""b" and cannot end the identifier
    // early.
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A decimal text as digits × 10^exponent, the digits without leading or trailing zeros (none for
// zero), so that equal numbers compare equal and no digit is lost to a double.
struct TDecimal {
    // "1.50" is held as digits "15" with exponent -1, and "1500" as "15" with exponent 2. Zero has
    // no digits, exponent 0 and no sign.
    bool negative = false;
    std::string digits;
    long exponent = 0;
    // Memberwise equality means numeric equality only for values in the form ParseDecimal leaves.
    // One put together by hand, such as "150" with exponent -2, has to go through ParseDecimal
    // first.
    bool operator==(const TDecimal &) const = default;
};

// Reads the whole text as one number or returns false. Leading blanks are skipped, but anything
// after the number, a trailing blank included, makes it fail. After a failure d may hold part of
// the number and must not be used.
bool ParseDecimal(const std::string &text, TDecimal &d) {
    d = TDecimal();
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return false;
    if (text[i] == '+' || text[i] == '-')
        d.negative = text[i++] == '-';
    // any records that a digit was seen even if it was a dropped zero. That keeps "0" a valid
    // number while "-", "." and "+." are refused.
    bool any = false, point = false;
    long scale = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros are not stored, but those after the point still lower the scale:
            // "0.05" gives digits "5" and scale -2.
            if (!(d.digits.empty() && c == '0'))
                d.digits += c;
            if (point)
                --scale;
        } else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (!any)
        return false;
    // The written exponent is added to the scale: "1.5e3" has digits "15" and scale -1, which
    // becomes 2, so the value is 1500.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t at = i + 1;
        bool minus = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            minus = text[at++] == '-';
        long e = 0;
        const size_t first = at;
        // The bound on e keeps it from overflowing. Digits left over when it stops the loop make
        // the check below refuse the text.
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && e < 100000; ++at)
            e = e * 10 + (text[at] - '0');
        if (at == first || at != text.size())
            return false;
        scale += minus ? -e : e;
        i = at;
    }
    if (i != text.size())
        return false;
    // Leading zeros of the fraction were dropped with the others: the scale counts every digit.
    const size_t trailing = d.digits.size() - std::min(d.digits.size(), d.digits.find_last_not_of('0') + 1);
    // Each zero cut from the end raises the exponent by one, so "1500" and "1.5e3" end up
    // identical.
    d.digits.resize(d.digits.size() - trailing);
    d.exponent = d.digits.empty() ? 0 : scale + long(trailing);
    // "-0.00" becomes plain zero, so it compares equal to "0".
    if (d.digits.empty())
        d.negative = false;
    return true;
}

// The plain decimal form of d: no exponent, no needless zeros.
std::string DecimalText(const TDecimal &d) {
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    // The sum of digit count and exponent gives the place of the point. "12345" with exponent -2
    // has 3 whole digits and gives "123.45"; "5" with exponent -2 gives whole = -1, hence one zero
    // after the point: "0.05".
    const long count = long(d.digits.size());
    // The text grows with the exponent, so a caller has to bound it first, as RoundNumberText
    // does.
    if (d.exponent >= 0)
        return out + d.digits + std::string(size_t(d.exponent), '0');
    const long whole = count + d.exponent;
    if (whole > 0)
        return out + d.digits.substr(0, size_t(whole)) + "." + d.digits.substr(size_t(whole));
    return out + "0." + std::string(size_t(-whole), '0') + d.digits;
}
// The statement with each ":pN " marker of the pairs replaced by its value as a literal: the
// remote server's client writes only numbers into a statement, and a text left as a marker
// would be stored as NULL.
std::string WithLiterals(const std::string &sql, const TSqlArgs &args) {
    // The keys include the colon and the closing blank of the marker, so ":p1 " cannot match the
    // start of ":p10 ".
    std::map<std::string, TSqlValue> values;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const TSqlArg &value = args[i + 1];
        // A double is taken as a date-time, so an ordinary number must be passed as text or as an
        // integer. A value of none of the three kinds below goes out as NULL.
        TSqlValue literal = TSqlNull{};
        if (const std::string *text = std::get_if<std::string>(&value))
            literal = *text;
        else if (const double *time = std::get_if<double>(&value))
            literal = TSqlDateTime{*time};
        else if (const long long *number = std::get_if<long long>(&value))
            literal = *number;
        values[":" + std::get<std::string>(args[i]) + " "] = literal;
    }
    std::string text;
    // The search runs over the original statement, not over the text being built, so a value that
    // itself contains something like ":p2 " is not replaced again.
    for (size_t at = 0; at < sql.size();) {
        const size_t mark = sql.find(":p", at);
        const size_t end = mark == std::string::npos ? std::string::npos : sql.find(' ', mark);
        const auto value = end == std::string::npos ? values.end() : values.find(sql.substr(mark, end + 1 - mark));
        if (value == values.end()) {
            // A ":p" that is no known marker is copied as it stands and the search goes on right
            // behind it. Without any further ":p" the rest of the statement is copied and the loop
            // ends.
            const size_t upto = mark == std::string::npos ? sql.size() : mark + 2;
            text += sql.substr(at, upto - at);
            at = upto;
            continue;
        }
        text += sql.substr(at, mark - at) + SqlLiteral(value->second) + " ";
        at = end + 1;
    }
    return text;
}

// A statement of the save: failures of the ODBC connection, which it only records, raise here.
void Run(TAbstractSQL &db, const std::string &sql, const TSqlArgs &args) {
    // An ODBC connection gets the markers and their values separately; any other kind gets
    // finished text from WithLiterals.
    auto *odbc = dynamic_cast<TLocalODBC *>(&db);
    if (!odbc) {
        db.Exec(WithLiterals(sql, args), 0);
        return;
    }
    odbc->ExecWP(sql, args);
    if (odbc->fbError)
        throw ESQLerror(odbc->fErrorInfo.ErrorMsg);
}

// A record time as an escape without a fraction: SQLite compares its text stamps as texts, where
// a bound time stamp ("... 00:00:00.000") sorts above "... 00:00:00".
std::string Stamp(TDateTime t) {
    // The format writes minutes as nn, since mm is the month.
    return "{ts '" + FormatDateTimeLabel("yyyy-mm-dd hh:nn:ss", t) + "'}";
}

// The records of one record time: the second it names, however the back end keeps its fraction.
std::string KeyCondition(const std::string &key, TDateTime t) {
    // Times count in days, so 1.0 / 86400 is one second. The upper limit is exclusive: for
    // 08:00:00 a record at 08:00:00.500 matches, one at 08:00:01 does not.
    return key + " >= " + Stamp(t) + " AND " + key + " < " + Stamp(t + 1.0 / 86400);
}

// The setting's filter as one condition: an OR in it must not widen a statement beyond its
// window or its record.
std::string FilterCondition(const std::string &filter) {
    // The text starts with AND, so it can only be appended after a condition.
    return " AND (" + filter + ")";
}

constexpr const char *NoServerAnswer = "サーバーから応答がありません";
// A LOAD without rows text: the server did not answer, or its database could not search.
constexpr const char *NoSearchResult = "サーバーから検索結果が返りませんでした";

// Both codes mean that a row was fetched; any other ends the reading.
bool IsRow(int rc) {
    return rc == 0 || rc == 1;
}

// Marker and value of the k-th bound parameter.
std::string Param(TSqlArgs &args, TSqlArg value) {
    // args holds name and value in turn, so half its size is the number of parameters so far: with
    // four entries the next name is p3. The blank after the marker belongs to it, as WithLiterals
    // looks for it. Calls must follow the order in which the markers appear in the statement.
    const std::string name = "p" + std::to_string(args.size() / 2 + 1);
    args.emplace_back(name);
    args.push_back(std::move(value));
    return ":" + name + " ";
}

// Begins a transaction when constructed and rolls it back when destroyed, unless Commit came
// through. It keeps only a reference, so the connection has to outlive it.
struct TTransaction {
    TAbstractSQL &db;
    bool done = false;
    explicit TTransaction(TAbstractSQL &d) : db(d) {
        if (auto *odbc = dynamic_cast<TLocalODBC *>(&db))
            odbc->StartTransaction();
        else
            db.Exec("BEGIN", 1);
    }
    void Commit() {
        if (auto *odbc = dynamic_cast<TLocalODBC *>(&db))
            odbc->Commit();
        else
            db.Exec("COMMIT", 1);
        // Set after the commit has returned, so a commit that throws is still followed by a
        // rollback.
        done = true;
    }
    ~TTransaction() {
        if (done)
            return;
        // The destructor may run while another exception unwinds the stack; a second one leaving
        // it would end the program. The first error is the one SaveData reports.
        try {
            if (auto *odbc = dynamic_cast<TLocalODBC *>(&db))
                odbc->Rollback();
            else
                db.Exec("ROLLBACK", 1);
        } catch (...) {
        }
    }
};

} // namespace

// Slot length in minutes for a save type: 5 gives 30, 9 a whole day, 10 gives 2. The position in
// the table is the stored setting, so entries must not be reordered. An unknown type gives 0,
// which LoadTableData takes as "no fixed slots".
int SaveTypeStep(int saveType) {
    static const int Steps[] = {1, 5, 10, 30, 60, 180, 360, 720, 1440, 2, 3, 4, 6, 15, 20, 120, 240};
    return saveType >= 1 && saveType <= 17 ? Steps[saveType - 1] : 0;
}

// Months are counted from zero, so December 2023 plus one is 2023 * 12 + 11 + 1 = 24288, which
// divides back into January 2024. The day is cut to the length of the new month and the time of
// day is kept: 31 January plus one month is the last day of February. Repeated steps do not return
// to the 31st.
TDateTime AddMonths(TDateTime value, int months) {
    TCalendarTime t = DecodeDateTime(value);
    int total = t.Year * 12 + (t.Month - 1) + months;
    t.Year = total / 12;
    t.Month = total % 12 + 1;
    t.Day = std::min(t.Day, DaysInMonth(t.Year, t.Month));
    return EncodeDateTime(t);
}

// The period runs from start up to but not including end. The time of day in date is dropped
// first, and a report type other than daily or monthly is treated as yearly.
void ReportWindow(const TRepSetting &rep, TDateTime date, TDateTime &start, TDateTime &end) {
    const double base = std::floor(date);
    const bool copy = rep.CollectType == ckCopy;
    const double hour = 1.0 / 24, minute = 1.0 / 1440;
    if (rep.ReportType == rpDay) {
        // With ReportHourOffs 8, DailyAddHour 0 and QueryLength 1 the period runs from 08:00 to
        // 08:00 of the next day. QueryLength counts days; the minute offset applies to copy
        // reports alone.
        start = base + rep.ReportHourOffs * hour + (copy ? rep.ReportMiniOffs * minute : 0);
        end = start + rep.DailyAddHour * hour + rep.QueryLength;
    } else if (rep.ReportType == rpMonth) {
        TCalendarTime t = DecodeDateTime(base);
        const TDateTime first = EncodeDate(t.Year, t.Month, 1);
        const int days = DaysInMonth(t.Year, t.Month);
        // ReportDayOffs is a day of the month counted from 1. Beyond the month's end it means the
        // last day: 31 in April gives the first plus 29, the 30th.
        start = first + (rep.ReportDayOffs > days ? days - 1 : rep.ReportDayOffs - 1);
        if (copy)
            start += rep.ReportMiniOffs * minute + rep.ReportHourOffs * hour;
        // MonthAddLength is in days and is added before the step of one month.
        end = AddMonths(start + rep.MonthAddLength, 1);
    } else {
        TCalendarTime t = DecodeDateTime(base);
        // A start month outside 1 to 12 means January. YearAddLength below counts months, not
        // years.
        start = EncodeDate(t.Year, rep.YearReportMonth >= 1 && rep.YearReportMonth <= 12 ? rep.YearReportMonth : 1, 1);
        end = AddMonths(AddMonths(start, rep.YearAddLength), 12);
    }
}

// Rounds to the given number of decimals on the digits themselves, a tie going to the even
// neighbour: with 2 decimals "2.345" gives "2.34" and "2.355" gives "2.36". A text that is no
// number comes back unchanged. A number that needs no rounding still loses needless zeros, so
// "1.50" gives "1.5".
std::string RoundNumberText(const std::string &text, int digits) {
    TDecimal d;
    // A number whose plain form would run to hundreds of digits is left as written.
    if (!ParseDecimal(text, d) || std::labs(d.exponent) > 400)
        return text;
    const long keep = long(d.digits.size()) + d.exponent + digits; // digits before the cut
    if (d.exponent < -digits) {
        // A negative count means the value is below a tenth of the last kept place, so it is zero:
        // "0.0004" to 2 decimals has keep = 1 - 4 + 2 = -1.
        if (keep < 0) {
            d = TDecimal();
        } else {
            // keep can be 0, leaving head empty: "0.006" to 2 decimals has the rest "6", and the
            // carry below turns the empty head into "1", hence "0.01". An empty head counts as
            // even, so "0.005" becomes "0".
            const std::string rest = d.digits.substr(size_t(keep));
            std::string head = d.digits.substr(0, size_t(keep));
            const char first = rest[0];
            const bool above = first > '5' || (first == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
            const bool odd = !head.empty() && (head.back() - '0') % 2 == 1;
            if (above || (first == '5' && odd)) {
                size_t k = head.size();
                // Nines turn to zeros as the carry moves left. For "9.995" to 2 decimals the head
                // "999" becomes "000" and gets a leading 1: "1000" with exponent -2, which is 10.
                while (k > 0 && head[k - 1] == '9')
                    head[--k] = '0';
                if (k == 0)
                    head.insert(head.begin(), '1');
                else
                    ++head[k - 1];
            }
            TDecimal rounded;
            rounded.negative = d.negative;
            rounded.digits = head;
            rounded.exponent = -digits;
            // Going through the text restores the normal form: it drops the zeros left by a carry,
            // and the sign if nothing but zero remains.
            ParseDecimal(DecimalText(rounded), d);
        }
    }
    return DecimalText(d);
}

// "1.50" equals "1.5" and "1e2" equals "100". Unless both are numbers the texts must match
// exactly, so an empty cell, which stands for no value, differs from "0".
bool NumericTextEqual(const std::string &a, const std::string &b) {
    TDecimal x, y;
    if (ParseDecimal(a, x) && ParseDecimal(b, y))
        return x == y;
    return a == b;
}

TRecordEdit::TRecordEdit() {
    // OpenDatabase opens its connection through this member; this is its default.
    OpenConnection = [](const std::string &dsn, const std::string &uid, const std::string &pwd) {
        return CreateSQLConnection(dsn, uid, pwd);
    };
}

// With DecimalDigits 1, a loaded "12.34" is shown as "12.3". That cell counts as unchanged and the
// stored 12.34 stays. The same holds if the user types "12.3" over it.
bool TRecordEdit::CellUnchanged(size_t column, const std::string &loaded, const std::string &cell) const {
    if (NumericTextEqual(loaded, cell))
        return true;
    // A cell that still holds what the grid showed of the loaded value: a value shown rounded
    // is not written back rounded.
    return fRep.DecimalDigits >= 0 && column < fColInfo.size() && !fColInfo[column].bDateTime && !loaded.empty() &&
           NumericTextEqual(RoundNumberText(loaded, fRep.DecimalDigits), cell);
}

// The message is kept in LastError in every case, while the handler is called only with fbCheck
// set. Callers still have to return their own failure.
void TRecordEdit::Error(const std::string &message) {
    LastError = message;
    if (fbCheck && OnError)
        OnError(message);
}

// The result points into fRep and is valid only while that setting stays as it is. Null is
// returned without a message, so LoadTableData and SaveData then fail with an empty LastError.
// Aggregation has a single table, yet fTable must be in range there too.
const TTableInfo *TRecordEdit::ChosenTable() const {
    if (fTable < 0 || fTable >= 20)
        return nullptr;
    const TTableInfo &t = fRep.CollectType == ckAggregate ? fRep.TableInfoAggr : fRep.TableInfoArray[size_t(fTable)];
    return t.strTableName.empty() ? nullptr : &t;
}

// Returns an open connection owned by the caller, or null after reporting the reason through
// Error. On the way it puts the catalog's spelling into tableName and into fColumns, which the
// statements then quote.
std::unique_ptr<TAbstractSQL> TRecordEdit::OpenDatabase(const TTableInfo &table, std::string &tableName) {
    if (fRep.strODBCName.empty()) {
        Error("DB設定が行われていません");
        return nullptr;
    }
    std::unique_ptr<TAbstractSQL> db;
    try {
        db = OpenConnection(fRep.strODBCName, fRep.strODBCUid, fRep.strODBCPwd);
    } catch (const std::exception &) {
        Error("DB設定が正しくありません");
        return nullptr;
    }
    // A failed connection can also come back as an object that is not connected, so the catch
    // above is not enough.
    if (!db || !db->Connected()) {
        // The driver's reason: a refused login or a missing data source is told apart.
        const auto *odbc = dynamic_cast<const TLocalODBC *>(db.get());
        const std::string reason = odbc ? odbc->fErrorInfo.ErrorMsg : std::string();
        Error("DB接続に失敗しました\r\n" + fRep.strODBCName + (reason.empty() ? "" : "\r\n" + reason));
        return nullptr;
    }
    TStringList tables;
    db->GetTableNames(tables);
    auto it = std::find_if(tables.begin(), tables.end(),
                           [&](const std::string &t) { return SameNoCase(t, table.strTableName); });
    if (it == tables.end()) {
        char text[512];
        std::snprintf(text, sizeof text, "テーブル %s が存在しません", table.strTableName.c_str());
        Error(text);
        return nullptr;
    }
    // Quoted names can be case-sensitive in a database, so from here on the catalog's spelling is
    // used instead of the setting's.
    tableName = *it;
    // Columns in the catalog's spelling; a column the table lacks is refused.
    TStringList columns;
    try {
        db->GetColumnNames(tableName, columns);
    } catch (const EAbstractError &) {
        // A connection that cannot list columns is still used; the names then keep the setting's
        // spelling.
        return db;
    }
    for (std::string &c : fColumns) {
        auto found =
            std::find_if(columns.begin(), columns.end(), [&](const std::string &n) { return SameNoCase(n, c); });
        if (found == columns.end()) {
            Error("列 " + c + " がテーブル " + tableName + " にありません");
            return nullptr;
        }
        c = *found;
    }
    return db;
}

// Column 0 is the record time by which rows are found, so at least one more column is needed for
// there to be anything to edit. Captions and types belong to the columns by position, and fColInfo
// gets exactly one entry per column.
bool TRecordEdit::ReadColumns(const TTableInfo &table) {
    fColumns = SplitListText(table.strTableCol, true);
    fColInfo.clear();
    if (fColumns.size() < 2) {
        Error("列選択されていません");
        return false;
    }
    const std::vector<std::string> captions = SplitListText(table.strColDispName, false);
    const std::vector<std::string> types = SplitListText(table.strColDateType, false);
    // The code that marks a date-time column differs between aggregation and the other collect
    // types. Column 0 counts as date-time whatever its code.
    const std::string dateType = fRep.CollectType == ckAggregate ? "3" : "1";
    for (size_t i = 0; i < fColumns.size(); ++i) {
        TColInfo info;
        info.strDispName = i < captions.size() && !captions[i].empty() ? captions[i] : fColumns[i];
        info.bDateTime = i == 0 || (i < types.size() && types[i] == dateType);
        fColInfo.push_back(info);
    }
    return true;
}

// First lays out one row per time slot, if the setting has fixed slots, then puts each record into
// its row. Grid is filled last, so it stays empty after a failure. A row whose values are empty
// stands for a slot without a record, which SaveData and SaveRemote rely on.
bool TRecordEdit::LoadTableData() {
    LastError.clear();
    fslData.clear();
    fColumns.clear();
    fColInfo.clear();
    Grid.clear();
    const TTableInfo *table = ChosenTable();
    if (!table)
        return false;
    if (!ReadColumns(*table))
        return false;
    std::string tableName;
    std::unique_ptr<TAbstractSQL> db;
    if (!fbInWeb) {
        db = OpenDatabase(*table, tableName);
        if (!db)
            return false;
    }
    TDateTime start, end;
    ReportWindow(fRep, fDate, start, end);
    const bool yearly = fRep.ReportType == rpYear;
    // A yearly report has one slot per month, so the step in minutes is not used for it.
    const int step = yearly ? 0 : SaveTypeStep(table->SaveType);
    const bool slotted = yearly || step > 0;
    // bounds holds the start of each slot plus the end of the last one; byKey finds a slot by its
    // exact time text.
    std::vector<TDateTime> bounds;
    std::map<std::string, size_t> byKey;
    if (slotted) {
        for (TDateTime t = start; t < end;) {
            byKey.emplace(DateTimeToText(t), fslData.size());
            fslData.push_back({DateTimeToText(t), {}});
            bounds.push_back(t);
            const TDateTime next = yearly ? AddMonths(t, 1) : t + step / 1440.0;
            // Rounding to the whole second at each step keeps the fractions of a day from adding
            // up to an error, which would make the slot texts miss the records' texts.
            t = std::round(next * 86400.0) / 86400.0;
            if (t >= end)
                bounds.push_back(t);
        }
    }
    // One record into its row; false once MaxRecord rows are there.
    auto place = [&](TDateTime time, std::vector<std::string> values) {
        const std::string timeText = DateTimeToText(time);
        if (!slotted) {
            // The limit applies only without slots. Returning false ends the reading, and a
            // negative MaxRecord counts as 0.
            if (table->bMaxEnabled && fslData.size() >= size_t(std::max(0, table->MaxRecord)))
                return false;
            fslData.push_back({timeText, std::move(values)});
            return true;
        }
        size_t row;
        if (auto it = byKey.find(timeText); it != byKey.end())
            row = it->second;
        else {
            // A record off the exact slot time goes into the slot it falls in: with 10-minute
            // slots, 08:07 belongs to 08:00. Records outside all slots are dropped.
            auto b = std::upper_bound(bounds.begin(), bounds.end(), time);
            if (b == bounds.begin() || b == bounds.end())
                return true;
            row = size_t(b - bounds.begin()) - 1;
            // The first record of a slot wins; later ones are passed over.
            if (row >= fslData.size() || !fslData[row].values.empty())
                return true;
            // The row takes the record's own time, because SaveData looks the record up by the
            // time shown in the grid.
            fslData[row].key = timeText;
        }
        if (fslData[row].values.empty())
            fslData[row].values = std::move(values);
        return true;
    };
    try {
        if (fbInWeb) {
            TEditRequest request{"LOAD", fsrRepFile, fTable, fDate, {}, {}, {}, {}, {}};
            std::string reply;
            if (!CallHost(WriteEditRequest(request), reply))
                throw ESQLerror(NoSearchResult);
            for (const std::vector<std::string> &line : SplitRowsText(reply)) {
                // A slot's key alone: the slot has no record.
                if (line.empty() || (slotted && line.size() == 1))
                    continue;
                TDateTime time;
                if (!TryTextToDateTime(line[0], time))
                    time = 0;
                std::vector<std::string> values(fColumns.size());
                // Cells beyond the known columns are ignored and missing ones stay empty, so each
                // row has as many values as there are columns.
                for (size_t i = 0; i < values.size() && i < line.size(); ++i) {
                    values[i] = line[i];
                    TDateTime d;
                    if (fColInfo[i].bDateTime && !values[i].empty())
                        values[i] = DateTimeToText(TryTextToDateTime(values[i], d) ? d : 0);
                }
                values[0] = DateTimeToText(time);
                if (!place(time, std::move(values)))
                    break;
            }
        } else {
            std::string sql = "SELECT ";
            for (size_t i = 0; i < fColumns.size(); ++i)
                sql += (i ? ", " : "") + Quoted(fColumns[i]);
            const std::string key = Quoted(fColumns[0]);
            sql += " FROM " + Quoted(tableName) + " WHERE " + key + " >= " + Stamp(start) + " AND " + key + " < " +
                   Stamp(end);
            if (!table->strFilter.empty())
                sql += FilterCondition(table->strFilter);
            // The order decides which records are kept: the earliest of a slot, and the earliest
            // ones up to MaxRecord.
            sql += " ORDER BY " + key;
            db->Exec(sql, 0);
            // An ODBC failure is merely recorded, so without this check it would look like a
            // period without records.
            if (auto *odbc = dynamic_cast<TLocalODBC *>(db.get()); odbc && odbc->fbError)
                throw ESQLerror(odbc->fErrorInfo.ErrorMsg);
            while (IsRow(db->FetchNext())) {
                std::vector<std::string> values(fColumns.size());
                for (size_t i = 0; i < fColumns.size() && int(i) < db->FieldCount(); ++i) {
                    values[i] = db->FieldString(int(i));
                    if (fColInfo[i].bDateTime && !values[i].empty())
                        values[i] = DateTimeToText(db->FieldDateTime(int(i)));
                }
                if (!place(db->FieldDateTime(0), std::move(values)))
                    break;
            }
            db->Final();
        }
    } catch (const std::exception &e) {
        Error(e.what());
        return false;
    }
    FillGrid();
    return true;
}

// Makes one grid row for each fslData row, in the same order. Slots without a record show their
// time and blank cells. The web server leaves numbers unrounded; elsewhere CellUnchanged allows
// for the rounding done here.
void TRecordEdit::FillGrid() {
    Grid.clear();
    for (const TEditRow &row : fslData) {
        std::vector<std::string> cells(fColumns.size());
        cells[0] = row.key;
        for (size_t c = 1; c < fColumns.size() && c < row.values.size(); ++c)
            cells[c] = !fbWebServer && fRep.DecimalDigits >= 0 && !fColInfo[c].bDateTime
                           ? RoundNumberText(row.values[c], fRep.DecimalDigits)
                           : row.values[c];
        Grid.push_back(cells);
    }
}

// Without a callback it returns true with an empty text, which SaveRemote reads as success. False
// means that the host gave no usable reply.
bool TRecordEdit::CallHost(const std::string &request, std::string &text) {
    text.clear();
    if (!fEditNotify || !fpClass)
        return true;
    char16_t *reply = nullptr;
    std::int32_t length = 0;
    PFreeProc release = nullptr;
    fEditNotify(fpClass, request.data(), std::int32_t(request.size()), &reply, &length, &release);
    // Every reply of the server holds at least its terminator.
    const bool answered = reply && length >= 2;
    if (answered) {
        // length counts bytes, hence the division by two. The text is copied before the buffer is
        // released.
        std::u16string units(reply, size_t(length) / 2);
        // The reply ends at its terminator, whatever the count says beyond it.
        units.resize(std::char_traits<char16_t>::length(units.c_str()));
        text = Utf16ToUtf8(units);
    }
    // A reply too short to be used still has to be given back.
    if (release && reply)
        release(reply);
    return answered;
}

// Sends the edited rows together with the values they were loaded with. An empty reply means the
// rows were saved; any text is the reason for a refusal.
bool TRecordEdit::SaveRemote() {
    std::vector<std::vector<std::string>> rows, loaded;
    for (size_t r = 0; r < Grid.size() && r < fslData.size(); ++r) {
        TDateTime t;
        // A row without a readable time is left out of both lists, so that they keep matching by
        // position.
        if (Grid[r].empty() || Grid[r][0].empty() || !TryTextToDateTime(Grid[r][0], t))
            continue;
        rows.push_back(Grid[r]);
        std::vector<std::string> values = fslData[r].values;
        // A slot without a record is sent as its time alone, the same form LoadTableData
        // recognises in a reply.
        if (values.empty())
            values.push_back(fslData[r].key);
        else
            values[0] = fslData[r].key;
        loaded.push_back(std::move(values));
    }
    TEditRequest request{"SAVE",     fsrRepFile, fTable,     fDate,           RowsText(rows),
                         fstrClient, fstrUser,   fstrReason, RowsText(loaded)};
    std::string refusal;
    if (!CallHost(WriteEditRequest(request), refusal)) {
        Error(NoServerAnswer);
        return false;
    }
    // The server's reason when its database refused the rows: nothing of them was saved.
    if (!refusal.empty()) {
        Error(refusal);
        return false;
    }
    return true;
}

// Writes the grid back and records each changed cell in FHistory. Whether a row is inserted or
// updated depends on what the database holds now, not on what the load saw. Through the host
// FHistory stays empty.
bool TRecordEdit::SaveData() {
    FHistory.clear();
    LastError.clear();
    // Taken once, so all history rows of a save carry the same time.
    const TDateTime saveTime = Clock();
    const TTableInfo *table = ChosenTable();
    if (!table)
        return false;
    if (fColumns.size() < 2) {
        Error("列選択されていません");
        return false;
    }
    if (fbInWeb)
        return SaveRemote();
    std::string tableName;
    std::unique_ptr<TAbstractSQL> db = OpenDatabase(*table, tableName);
    if (!db)
        return false;
    bool history = !fRep.strHistTable.empty();
    std::string histName = fRep.strHistTable;
    if (history) {
        TStringList tables;
        db->GetTableNames(tables);
        auto it =
            std::find_if(tables.begin(), tables.end(), [&](const std::string &t) { return SameNoCase(t, histName); });
        if (it == tables.end()) {
            char text[512];
            std::snprintf(text, sizeof text, "修正履歴テーブル %s が存在しませんが宜しいですか？", histName.c_str());
            // With fbCheck set, a missing history table needs the user's consent, and no handler
            // counts as a refusal. Otherwise the save goes on without history.
            if (fbCheck && !(OnConfirm && OnConfirm(text)))
                return false;
            history = false;
        } else
            histName = *it;
    }
    const std::string key = Quoted(fColumns[0]);
    const std::string filter = table->strFilter.empty() ? std::string() : FilterCondition(table->strFilter);
    auto cellValue = [&](const std::string &v) {
        return fRep.DecimalDigits >= 0 ? RoundNumberText(v, fRep.DecimalDigits) : v;
    };
    // A date-time cell that does not read refuses the save: written as NULL, a typing error
    // would wipe the stored time.
    auto cellTime = [&](size_t c, const std::string &v) {
        TDateTime d;
        if (!TryTextToDateTime(v, d))
            throw ESQLerror(fColumns[c] + " の \"" + v + "\" は日時ではありません");
        return d;
    };
    std::vector<std::string> skipped;
    try {
        // Declared inside the try block, so a failure has rolled back everything before the
        // handler below runs.
        TTransaction transaction(*db);
        // Counts whole days back from midnight of today: with a period of 30, a save on 15 June
        // deletes history before 16 May. With 0 or less nothing is deleted.
        if (history && fRep.HistTablePeriod > 0) {
            Run(*db,
                "DELETE FROM " + Quoted(histName) + " WHERE KvDBEDIT_DATE < " +
                    Stamp(std::floor(saveTime) - fRep.HistTablePeriod),
                {});
        }
        for (size_t r = 0; r < Grid.size(); ++r) {
            const std::vector<std::string> &cells = Grid[r];
            TDateTime t;
            if (cells.empty() || cells[0].empty() || !TryTextToDateTime(cells[0], t))
                continue;
            if (r >= fslData.size())
                break;
            const std::vector<std::string> &loaded = fslData[r].values;
            Run(*db, "SELECT * FROM " + Quoted(tableName) + " WHERE " + KeyCondition(key, t) + filter, {});
            const bool found = IsRow(db->FetchNext());
            // A second fetched row shows that the time is shared by several records.
            const bool several = found && IsRow(db->FetchNext());
            db->Final();
            const size_t count = std::min(cells.size(), fColumns.size());
            if (!found) {
                TSqlArgs values;
                std::string names, list;
                int written = 0;
                for (size_t c = 0; c < count; ++c) {
                    const std::string &v = cells[c];
                    // Empty cells are left out of the INSERT, so the database fills those columns
                    // itself.
                    if (v.empty())
                        continue;
                    std::string text;
                    TSqlArg value;
                    if (fColInfo[c].bDateTime) {
                        const TDateTime d = cellTime(c, v);
                        value = d;
                        text = DateTimeToText(d);
                    } else {
                        text = cellValue(v);
                        value = text;
                    }
                    names += (written ? ", " : "") + Quoted(fColumns[c]);
                    list += (written ? ", " : "") + Param(values, value);
                    ++written;
                    if (c > 0)
                        FHistory.push_back({etInsert, t, fColumns[c], {}, text, fColInfo[c].bDateTime});
                }
                // The time always counts as one, so a row with no other value creates no record.
                if (written >= 2)
                    Run(*db, "INSERT INTO " + Quoted(tableName) + " (" + names + ") VALUES(" + list + ")", values);
                continue;
            }
            // The load found no record here, so there are no old values to compare with. The row
            // is noted for the message instead of overwriting the new record.
            if (loaded.empty()) {
                skipped.push_back(DateTimeToText(t));
                continue;
            }
            TSqlArgs values;
            std::string sets;
            // Starts behind the key: the record time is never updated.
            for (size_t c = 1; c < count; ++c) {
                const std::string old = c < loaded.size() ? loaded[c] : std::string();
                const std::string &v = cells[c];
                // Unchanged columns stay out of the SET list, so an untouched cell does not
                // overwrite what someone else stored there meanwhile.
                if (CellUnchanged(c, old, v))
                    continue;
                std::string text;
                std::string assignment = Quoted(fColumns[c]) + " = ";
                if (v.empty())
                    assignment += "NULL";
                else if (fColInfo[c].bDateTime) {
                    const TDateTime d = cellTime(c, v);
                    text = DateTimeToText(d);
                    assignment += Param(values, d);
                } else {
                    text = cellValue(v);
                    assignment += Param(values, text);
                }
                sets += (sets.empty() ? "" : ", ") + assignment;
                FHistory.push_back({etUpdate, t, fColumns[c], old, text, fColInfo[c].bDateTime});
            }
            // Comes before the check for several records, so untouched rows with a shared time do
            // not stop the save.
            if (sets.empty())
                continue;
            // Without a key of its own, an update of one of them would change them all.
            if (several)
                throw ESQLerror("日時 " + DateTimeToText(t) + " のレコードが複数あるため更新できません");
            Run(*db, "UPDATE " + Quoted(tableName) + " SET " + sets + " WHERE " + KeyCondition(key, t) + filter,
                values);
        }
        // On the server the rows' editor cannot be warned after the save: nothing is saved, and
        // the refusal names the rows.
        if (fbWebServer && !skipped.empty()) {
            std::string text = "検索後にレコードが追加されている為、保存しませんでした\r\n";
            for (size_t i = 0; i < skipped.size(); ++i)
                text += (i ? "\r" : "") + skipped[i];
            throw ESQLerror(text);
        }
        if (history)
            for (const THistInfo &h : FHistory) {
                // Fresh for each history row, since Param numbers the markers from the size of
                // args.
                TSqlArgs args;
                // An empty client, user or reason is stored as NULL, whereas empty old and new
                // values further down are bound as empty texts.
                auto text = [&](const std::string &v) { return v.empty() ? std::string("NULL") : Param(args, v); };
                std::string sql = "INSERT INTO " + Quoted(histName) +
                                  " (KvDBEDIT_DATE, KvDBEDIT_CLIENT, KvDBEDIT_USERNAME, KvDBEDIT_TABLE, KvDBEDIT_KIND, "
                                  "KvDBEDIT_TDATE, KvDBEDIT_COLUMN, KvDBEDIT_OLDVALUE, KvDBEDIT_NEWVALUE, "
                                  "KvDBEDIT_REASON) VALUES(";
                sql += Param(args, saveTime);
                sql += ", " + text(fstrClient);
                sql += ", " + text(fstrUser);
                sql += ", " + Param(args, tableName);
                sql += ", " + Param(args, std::string(h.EditType == etInsert ? "INSERT" : "UPDATE"));
                sql += ", " + Param(args, h.dtTarget);
                sql += ", " + Param(args, h.strColumn);
                // Old and new values are texts, date-times in their date-time text.
                sql += ", " + Param(args, h.strOldValue);
                sql += ", " + Param(args, h.strNewValue);
                sql += ", " + text(fstrReason) + ")";
                Run(*db, sql, args);
            }
        transaction.Commit();
    } catch (const std::exception &e) {
        // The rollback has undone the changes, so the list must not claim them.
        FHistory.clear();
        Error(e.what());
        return false;
    }
    // The other rows are already committed, so this is a warning and the save still counts as
    // successful.
    if (!skipped.empty() && fbCheck && OnWarning) {
        std::string text = "検索後にレコードが追加されている為、下記日時のレコードは更新しませんでした\r\n";
        for (size_t i = 0; i < skipped.size(); ++i)
            text += (i ? "\r" : "") + skipped[i];
        OnWarning(text);
    }
    return true;
}

} // namespace recordeditor
