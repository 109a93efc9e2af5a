// Templates, maps, the alarm query and the alarm rows of the web server's alarm pages, over the
// server's ODBC connection (direct mode) or through the line client (line-client mode).
#include "web/server/gate/AlarmPages.h"

#include "web/server/gate/AlarmBuiltinTemplates.h"
#include "web/server/gate/CoreBinding.h"
#include "web/server/gate/WebDataAccess.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"

#include <sqlext.h>
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <sstream>

namespace {

// Direct mode lists at most this many alarms.
constexpr int MaxDirectRows = 200;
// Longest text taken from one cell; the rest is dropped.
constexpr size_t MaxCellBytes = 65536;

// Fixed-width database columns pad with blanks; without this a padded key would not match, and a
// blank cell would not turn into dashes.
std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Database text as the page's code page has it: UTF-8 is converted, anything else is taken as
// Shift_JIS already.
std::string PageText(const std::string &text) {
    return IsValidUtf8(text) ? Utf8ToAnsi(text) : text;
}

std::string OrDashes(const std::string &text) {
    return text.empty() ? std::string("---") : text;
}

std::string Format(const char *format, int a, int b, int c, int d, int e) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    return text;
}

// The year is left out and a blank ends the text: 7 March, 9:05 gives "03/07 09:05:00 ".
std::string StampText(int month, int day, int hour, int minute, int second) {
    return Format("%02d/%02d %02d:%02d:%02d ", month, day, hour, minute, second);
}

// "\"#RRGGBB\"" from a colour in Windows order (red in the low byte).
std::string ColourText(long colour) {
    // The result has nine characters, both quotes included, and FillRow cuts the stored colour
    // pairs by that length. 255 gives "#FF0000".
    char text[16];
    std::snprintf(text, sizeof text, "\"#%02X%02X%02X\"", static_cast<unsigned>(colour & 0xff),
                  static_cast<unsigned>((colour >> 8) & 0xff), static_cast<unsigned>((colour >> 16) & 0xff));
    return text;
}

// False for NULL or a failed fetch.
bool TryGetText(SQLHSTMT stmt, SQLUSMALLINT column, std::string &text) {
    text.clear();
    char buffer[512];
    for (;;) {
        SQLLEN length = 0;
        // A value longer than the buffer arrives in pieces: each call continues where the last one
        // stopped and leaves room for the closing zero, so a full piece holds 511 bytes.
        SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &length);
        // The value was used up by the previous call, so what has been gathered is the complete
        // text.
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc) || length == SQL_NULL_DATA)
            return false;
        text.append(buffer, strnlen(buffer, sizeof buffer));
        // The limit is tested after a whole piece is added, so the text can pass it slightly: 128
        // pieces make 65408 bytes and the 129th ends the loop at 65919.
        if (rc == SQL_SUCCESS || text.size() >= MaxCellBytes)
            return true;
    }
}

// On NULL or a failed read the result is false and value keeps what the caller put there.
bool TryGetInteger(SQLHSTMT stmt, SQLUSMALLINT column, bool bit, long &value) {
    SQLLEN length = 0;
    if (bit) {
        unsigned char b = 0;
        if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_BIT, &b, sizeof b, &length)) || length == SQL_NULL_DATA)
            return false;
        value = b;
        return true;
    }
    SQLINTEGER n = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_SLONG, &n, sizeof n, &length)) || length == SQL_NULL_DATA)
        return false;
    value = n;
    return true;
}

// NULL and a failed read both show as dashes, so one unreadable time does not cost the row.
std::string TimestampCell(SQLHSTMT stmt, SQLUSMALLINT column) {
    SQL_TIMESTAMP_STRUCT t{};
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &length)) ||
        length == SQL_NULL_DATA)
        return "---";
    return StampText(t.month, t.day, t.hour, t.minute, t.second);
}

std::string OleDateCell(const std::string &cell) {
    double value = std::strtod(cell.c_str(), nullptr);
    // Written as a negated comparison so that NaN is caught too; an empty cell parses as 0 and
    // also ends here.
    if (!(value > 0))
        return "---";
    TCalendarTime t = DecodeDateTime(value);
    return StampText(t.Month, t.Day, t.Hour, t.Minute, t.Second);
}

// If the column cannot be described the answer is false, and the caller then reads it as an
// integer.
bool IsBitColumn(SQLHSTMT stmt, SQLUSMALLINT column) {
    SQLCHAR name[256];
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    return SQL_SUCCEEDED(
               SQLDescribeCol(stmt, column, name, sizeof name, &nameLength, &type, &size, &digits, &nullable)) &&
           type == SQL_BIT;
}

// Accepts $FF as hexadecimal or 255 as decimal, both red after ColourText. Text that is no number
// gives 0, which is black.
long LineColour(const std::string &cell) {
    return cell.size() > 0 && cell[0] == '$' ? std::strtol(cell.c_str() + 1, nullptr, 16)
                                             : std::strtol(cell.c_str(), nullptr, 10);
}

// The cells of one data line of a line-client reply (line 0 is the names line).
std::vector<std::string> LineCells(const TBackEndReply &reply, int line) {
    size_t begin = reply.LineStarts[static_cast<size_t>(line)];
    size_t end = static_cast<size_t>(line) + 1 < reply.LineStarts.size()
                     ? reply.LineStarts[static_cast<size_t>(line) + 1]
                     : reply.Fields.size();
    return std::vector<std::string>(reply.Fields.begin() + static_cast<long>(begin),
                                    reply.Fields.begin() + static_cast<long>(end));
}

} // namespace

// One alarm row as cells, whichever road it came by.
struct TAlarmPages::TRowCells {
    long Id = 0;
    bool Acknowledged = false;
    std::string Occurred, Recovered;
    // Server, group, tag, unit, category, reason, level, value, comment, then the three names.
    std::array<std::string, 12> Texts;
    // The part of the colour map key that follows the acknowledged digit.
    std::string ColourCodes;
};

// Holds only a reference, so the server must outlive this object.
TAlarmPages::TAlarmPages(TWebServer &server) : FServer(server) {}

TAlarmPages::~TAlarmPages() {
    // A page abandoned before its last row leaves its statement open; it is freed here.
    ReleaseStatement();
}

void TAlarmPages::Initialise() {
    // The comparison ignores case and covers the first five characters. With such a connect string
    // the direct names are left untouched.
    if (strncasecmp(FServer.Config().ConnectString.c_str(), "DSN=*", 5) != 0)
        for (int i = 0; i < 13; ++i) {
            char name[32];
            CommonGetAlarmLogInfo(i, name);
            FDirectColumns[static_cast<size_t>(i)] = name;
        }
    FComments.clear();
    FColours.clear();
    // Cleared together with the maps, so the next LoadMaps call reads both tables again.
    FCommentsLoaded = FColoursLoaded = false;
    const std::string folder = FServer.Config().TemplateFolder;
    const bool kept = !folder.empty() && MakeFolders(folder); // no folder: the built-in pages only
    for (int kind = 0; kind < 4; ++kind) {
        std::string path = folder + "/" + AlarmTemplateFileName(kind);
        std::string &text = FTemplates[static_cast<size_t>(kind)];
        text.clear();
        std::ifstream in(path, std::ios::binary);
        // An existing file wins over the built-in page and its bytes are taken without conversion.
        // It is read only here, so an edit shows after the next Initialise. An empty file gives an
        // empty page.
        if (kept && in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            text = bytes.str();
            continue;
        }
        // Written under a private name and renamed, so another server starting beside this one
        // never reads a half-written template. A folder that cannot be written to (an installed
        // suite run by a user) still serves the built-in page.
        text = Utf8ToAnsi(BuiltinAlarmTemplate(kind));
        if (!kept)
            continue;
        const std::string partial = path + "." + std::to_string(::getpid()) + ".part";
        std::ofstream out(partial, std::ios::binary);
        // The flush brings a write error, such as a full disk, to light before the rename could
        // put a short file in place.
        if (out && (out << text) && out.flush()) {
            out.close();
            if (std::rename(partial.c_str(), path.c_str()) == 0)
                continue;
        }
        // Reached when writing or renaming failed. The page text is already in memory, so only the
        // leftover partial file has to go.
        std::remove(partial.c_str());
    }
}

// Falls back to the direct names when the database cannot be opened. QueryText and Acknowledge
// both take their names from here, so they agree on the mode.
const std::array<std::string, 13> &TAlarmPages::Columns() const {
    TWebDataAccess &data = FServer.DataAccess();
    return data.Open() && !data.OdbcMode() ? data.AlarmColumns() : FDirectColumns;
}

// Call this before the rows are produced, since FillRow only looks into the maps. A map whose load
// failed keeps its flag false and is tried again at the next call.
void TAlarmPages::LoadMaps() {
    if (!FCommentsLoaded)
        LoadCommentMap();
    if (!FColoursLoaded)
        LoadColourMap();
}

// Maps the first column to the second, the text shown in its place. When a key occurs twice, the
// later row wins.
void TAlarmPages::LoadCommentMap() {
    const std::string &table = FServer.Config().AlarmNames[5];
    TWebDataAccess &data = FServer.DataAccess();
    if (table.empty() || !data.Open())
        return;
    std::string sql = "select * from " + table;
    if (!data.OdbcMode()) {
        TBackEndReply reply;
        std::string failure = BackEndFailure(BackEndQuery(data.BackEndAddress(), sql + ";", reply), reply);
        if (!failure.empty()) {
            FServer.Log(0, nullptr, "error BackEnd::" + failure + ": " + sql); // tried again at the next page
            return;
        }
        FCommentsLoaded = true;
        for (int line = 1; line < reply.Lines; ++line) {
            std::vector<std::string> cells = LineCells(reply, line);
            if (cells.size() >= 2)
                FComments[cells[0]] = cells[1];
        }
        return;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, data.Dbc(), &stmt)))
        return;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS))) {
        // Set once the query is accepted, so an empty table counts as loaded and is not queried
        // for each page.
        FCommentsLoaded = true;
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            std::string key, value;
            // A row with NULL in either column is left out.
            if (TryGetText(stmt, 1, key) && TryGetText(stmt, 2, value))
                FComments[TrimRight(key)] = TrimRight(value);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

// The key is the acknowledged digit followed by the three codes; the value is the font colour and
// the background colour, nine characters each, joined without a separator.
void TAlarmPages::LoadColourMap() {
    const std::string &table = FServer.Config().AlarmNames[9];
    TWebDataAccess &data = FServer.DataAccess();
    if (table.empty() || !data.Open())
        return;
    std::string sql = "select * from " + table;
    if (!data.OdbcMode()) {
        TBackEndReply reply;
        std::string failure = BackEndFailure(BackEndQuery(data.BackEndAddress(), sql + ";", reply), reply);
        if (!failure.empty()) {
            FServer.Log(0, nullptr, "error BackEnd::" + failure + ": " + sql); // tried again at the next page
            return;
        }
        FColoursLoaded = true;
        for (int line = 1; line < reply.Lines; ++line) {
            std::vector<std::string> cells = LineCells(reply, line);
            if (cells.size() < 6)
                continue;
            // Cells 1, A, B, C, 255, 16777215 give the key 1ABC and the value "#FF0000""#FFFFFF".
            // Any flag text other than 1 counts as not acknowledged.
            std::string key = std::string(cells[0] == "1" ? "1" : "0") + cells[1] + cells[2] + cells[3];
            FColours[key] = ColourText(LineColour(cells[4])) + ColourText(LineColour(cells[5]));
        }
        return;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, data.Dbc(), &stmt)))
        return;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS))) {
        FColoursLoaded = true;
        // Asked once per query, because the column type is the same for each row.
        bool bit = IsBitColumn(stmt, 1);
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            long flag = 0, font = 0, back = 0;
            std::string a, b, c;
            // The tests run left to right, so the columns are read in ascending order, which many
            // ODBC drivers require of SQLGetData. A NULL in one of them skips the row.
            if (!TryGetInteger(stmt, 1, bit, flag) || !TryGetText(stmt, 2, a) || !TryGetText(stmt, 3, b) ||
                !TryGetText(stmt, 4, c) || !TryGetInteger(stmt, 5, false, font) || !TryGetInteger(stmt, 6, false, back))
                continue;
            FColours[TrimRight((flag ? "1" : "0") + a + b + c)] = ColourText(font) + ColourText(back);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

// Selects 16 columns, the 13 of the alarm log and then three names. The row readers address them
// by position, so a change of order here must be repeated in ProduceDirect and ProduceLines. The
// joins are inner: an alarm whose category, reason or level code is absent from its name table
// does not appear.
std::string TAlarmPages::QueryText(bool history) const {
    const std::array<std::string, 13> &col = Columns();
    const std::array<std::string, 10> &names = FServer.Config().AlarmNames;
    std::string sql = "SELECT  AL." + col[0] + ", AL." + col[1] + ",  AL." + col[2] + ",  AL." + col[3] + ", AL." +
                      col[4] + ", AL." + col[5] + ",AL." + col[6] + ", AL." + col[7] + ", AL." + col[8] + ", AL." +
                      col[9] + ", AL." + col[10] + ", AL." + col[11] + ", AL." + col[12] +
                      ",S1.NAME, S2.NAME, S3.NAME FROM " + names[4] + " AL, " + names[6] + " S1, " + names[7] +
                      " S2, " + names[8] + " S3 WHERE AL." + col[8] + "=S1." + col[8] + " AND AL." + col[9] + "=S2." +
                      col[9] + " AND AL." + col[10] + "=S3." + col[10];
    // Column 8 is the category code. Current alarms are those with 1; the history adds those with
    // 3.
    sql += history ? " AND (AL." + col[8] + " = '1' or AL." + col[8] + " = '3' ) " : " AND AL." + col[8] + " ='1'";
    // The id breaks ties between alarms of the same time, which keeps their order stable from one
    // page to the next.
    sql += " ORDER BY " + col[2] + " DESC, " + col[0] + " DESC";
    return sql;
}

// Marks the listed alarms with one update statement. No result is returned: the caller sees the
// effect when the rows are next read.
void TAlarmPages::Acknowledge(const std::string &idText) {
    const std::array<std::string, 13> &col = Columns();
    const std::string &table = FServer.Config().AlarmNames[4];
    TWebDataAccess &data = FServer.DataAccess();
    // Without ids the statement would end in an empty list, which is not valid SQL.
    if (idText.empty() || !data.Open())
        return;
    // idText holds only decimal integers and commas (see the form reading).
    std::string tail = " where " + col[0] + " in (" + idText + ")";
    std::string quoted = "update " + table + " set " + col[1] + " = '1'" + tail;
    if (!data.OdbcMode()) {
        TBackEndReply ignored;
        BackEndQuery(data.BackEndAddress(), quoted + ";", ignored);
        return;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, data.Dbc(), &stmt)))
        return;
    // The quoted value is tried first; a database that refuses text for this column gets the plain
    // number in a second attempt.
    if (SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(quoted.data()), SQL_NTS) == SQL_ERROR) {
        std::string plain = "update " + table + " set " + col[1] + " = 1" + tail;
        // Closes what the failed attempt may have left open so that the same handle can run the
        // second statement.
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(plain.data()), SQL_NTS);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

// Starts a new page: the state of the previous one is reset here, and the returned function
// captures this object, so it must not outlive it. Rows are to be asked for from 0 upwards.
// CollectedIds and QueryFailed are final only after the function has returned false.
TAlarmRowProducer TAlarmPages::Rows(bool history) {
    FHistory = history;
    FFailed = false;
    FIds.clear();
    return [this](int row, TAlarmFields &fields) {
        TWebDataAccess &data = FServer.DataAccess();
        // Checked for each row, not just the first, so a connection lost midway marks the page as
        // failed.
        if (!data.Open()) {
            FFailed = true;
            return false;
        }
        return data.OdbcMode() ? ProduceDirect(row, fields) : ProduceLines(row, fields);
    };
}

// Clearing the pointer makes a repeated call harmless.
void TAlarmPages::ReleaseStatement() {
    if (FStatement)
        SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(FStatement));
    FStatement = nullptr;
}

// Row 0 runs the query and each call fetches the next record from the open cursor. The row number
// serves only for the start and the limit, so skipping or repeating a number would not move the
// cursor.
bool TAlarmPages::ProduceDirect(int row, TAlarmFields &fields) {
    if (row == 0) {
        // The previous page may have stopped before its end, leaving its statement open.
        ReleaseStatement();
        std::string sql = QueryText(FHistory);
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, FServer.DataAccess().Dbc(), &stmt);
        if (SQL_SUCCEEDED(rc))
            rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS);
        if (!SQL_SUCCEEDED(rc)) {
            // Zeroed so that the log line stays well formed when no statement could be allocated
            // and no diagnostic is read.
            SQLCHAR state[6] = {}, message[1024] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            if (stmt)
                SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, message, sizeof message, &length);
            char code[32];
            std::snprintf(code, sizeof code, " Error(%d)", static_cast<int>(rc));
            FServer.Log(0, nullptr, sql + code + reinterpret_cast<const char *>(message));
            if (stmt)
                SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            FFailed = true;
            return false;
        }
        FStatement = stmt;
        // FillRow needs the acknowledged flag for each row, so the column's type is determined
        // once and kept until the next query.
        FAckIsBit = IsBitColumn(stmt, 2);
    }
    SQLHSTMT stmt = static_cast<SQLHSTMT>(FStatement);
    // Row 200 is answered as no data without a fetch, so reaching the limit ends the page
    // normally.
    SQLRETURN fetched = stmt && row < MaxDirectRows ? SQLFetch(stmt) : SQL_NO_DATA;
    if (!SQL_SUCCEEDED(fetched)) {
        // Running out of rows is a normal end; any other result marks the page as failed even
        // though earlier rows were delivered.
        FFailed = fetched != SQL_NO_DATA;
        ReleaseStatement();
        return false;
    }
    TRowCells cells;
    long ack = 0;
    // From here to column 16 the reads go in ascending order. An unreadable id stays 0.
    TryGetInteger(stmt, 1, false, cells.Id);
    // A NULL flag counts as not acknowledged, so the row gets a tick box.
    cells.Acknowledged = TryGetInteger(stmt, 2, FAckIsBit, ack) && ack != 0;
    cells.Occurred = TimestampCell(stmt, 3);
    cells.Recovered = TimestampCell(stmt, 4);
    // Column 5 is the server and goes to Texts[0]; column 16 is the third name and goes to
    // Texts[11]. NULL leaves the text empty, which FillRow shows as dashes.
    for (SQLUSMALLINT column = 5; column <= 16; ++column) {
        std::string text;
        if (TryGetText(stmt, column, text))
            cells.Texts[column - 5u] = text;
    }
    // The first character of the category, reason and level codes.
    for (size_t code = 4; code <= 6; ++code)
        if (!cells.Texts[code].empty())
            cells.ColourCodes += cells.Texts[code][0];
    FillRow(cells, fields);
    return true;
}

// The whole reply is fetched at row 0 and kept in the members; later calls only pick their line
// from it.
bool TAlarmPages::ProduceLines(int row, TAlarmFields &fields) {
    if (row == 0) {
        TBackEndReply reply;
        std::string failure = BackEndFailure(
            BackEndQuery(FServer.DataAccess().BackEndAddress(), "200 " + QueryText(FHistory) + ";", reply), reply);
        if (!failure.empty()) {
            FServer.Log(0, nullptr, "error BackEnd::" + failure + ": " + QueryText(FHistory));
            FFailed = true;
            return false;
        }
        FLineFields = std::move(reply.Fields);
        FLineStarts = std::move(reply.LineStarts);
        FLineColumns = reply.Columns;
    }
    size_t line = static_cast<size_t>(row) + 1;
    // A reply with only the names line is an empty list, not a failure, so FFailed stays false.
    // The stored reply is dropped once its rows are used up.
    if (FLineStarts.size() < 2 || line >= FLineStarts.size()) {
        FLineFields.clear();
        FLineStarts.clear();
        return false;
    }
    size_t begin = FLineStarts[line];
    size_t end = line + 1 < FLineStarts.size() ? FLineStarts[line + 1] : FLineFields.size();
    // A short line yields empty cells instead of running on into the next one: with begin 16 and
    // end 20, cell 4 is empty.
    auto cell = [&](size_t n) { return begin + n < end ? FLineFields[begin + n] : std::string(); };
    TRowCells cells;
    cells.Id = std::strtol(cell(0).c_str(), nullptr, 10);
    cells.Acknowledged = cell(1) == "1";
    cells.Occurred = OleDateCell(cell(2));
    cells.Recovered = OleDateCell(cell(3));
    // The same layout as in ProduceDirect, but counted from 0: cell 4 goes to Texts[0] and cell 15
    // to Texts[11].
    for (size_t n = 4; n <= 15; ++n)
        cells.Texts[n - 4] = cell(n);
    // The category, reason and level codes are joined whole here, in the order in which
    // LoadColourMap builds its key.
    cells.ColourCodes = cell(8) + cell(9) + cell(10);
    FillRow(cells, fields);
    return true;
}

// Both roads meet here, so the two modes give the same fields. Each field is set in every call,
// with dashes for missing text.
void TAlarmPages::FillRow(const TRowCells &cells, TAlarmFields &fields) {
    char id[32];
    std::snprintf(id, sizeof id, "%ld", cells.Id);
    if (cells.Acknowledged) {
        fields["ACK"] = Utf8ToAnsi("済");
    } else {
        fields["ACK"] = std::string("<input type=\"checkbox\" name=\"ACKID\" value=") + id + ">";
        // Only unacknowledged rows add their id, in page order: rows 9, 7 and 3 with 7
        // acknowledged leave 9,3.
        if (!FIds.empty())
            FIds += ',';
        FIds += id;
    }
    fields["EDATE"] = cells.Occurred;
    fields["RDATE"] = cells.Recovered;
    // Trimming comes first so that a cell of blanks becomes empty and then dashes; escaping comes
    // last so that it covers the converted text.
    auto text = [&](size_t n) { return EscapeHtml(PageText(TrimRight(cells.Texts[n]))); };
    fields["SERVER"] = OrDashes(text(0));
    fields["TABLE"] = OrDashes(text(1));
    fields["TAG"] = OrDashes(text(2));
    fields["UNIT"] = OrDashes(text(3));
    fields["VALUE"] = OrDashes(text(7));
    // The lookup uses the database text before conversion and escaping, because the map keys are
    // stored in that form. A replacement found there is converted and escaped like the original;
    // without an entry the comment stays.
    std::string comment = TrimRight(cells.Texts[8]);
    if (auto entry = FComments.find(comment); entry != FComments.end())
        comment = entry->second;
    fields["COMMENT"] = OrDashes(EscapeHtml(PageText(comment)));
    fields["NAME1"] = OrDashes(text(9));
    fields["ALARMTYPE"] = OrDashes(text(10));
    fields["ALARMLEVEL"] = OrDashes(text(11));
    std::string key = (cells.Acknowledged ? "1" : "0") + cells.ColourCodes;
    // Eighteen is two colours of nine characters. For the value "#FF0000""#FFFFFF" the first nine
    // become the font colour and the last nine the background.
    if (auto colour = FColours.find(key); colour != FColours.end() && colour->second.size() >= 18) {
        fields["FGCOLOR"] = colour->second.substr(0, 9);
        fields["BGCOLOR"] = colour->second.substr(colour->second.size() - 9);
    } else {
        // Without an entry both fields are still set, to empty text, so the colour placeholders
        // have a value in this row too.
        fields["FGCOLOR"] = "";
        fields["BGCOLOR"] = "";
    }
}
