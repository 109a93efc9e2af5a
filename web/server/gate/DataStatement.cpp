// Statement handling and cell reads shared by the producers of the SPC and data-row services.
// Statements reach the driver in UTF-8 through its narrow calls, which Linux drivers read as UTF-8
// (the driver manager's mapping of the wide calls does not reach every driver intact); texts come
// back as UTF-16 and are turned into the encoding the client chose.
#include "web/server/gate/DataStatement.h"

#include "web/server/gate/GateRoutines.h"
#include "web/server/gate/NamedSqlParams.h"
#include "web/server/gate/SqlIdentifiers.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "shared/services/db/LocalODBC.h"

#include <sqlext.h>

#include <algorithm>
#include <cmath>

namespace {

// The names buffer of a statement holds 1023 bytes; a statement binds at most 256 markers.
constexpr size_t NameListLimit = 1023;
constexpr size_t MarkerLimit = 256;

// Puts a statement on one line and trims spaces at both ends: "\nSELECT 1\r\n" becomes "SELECT 1".
// Text of nothing but spaces and line ends becomes empty, which the splitter then drops.
void CleanStatement(std::string &s) {
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Bytes 0xA1 to 0xDF are left out because they are single-byte katakana in Shift_JIS.
bool IsSjisLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

// Removes the marker in place and reports whether it was there, so a second call on the same text
// normally returns false. The caller has to keep the answer, as the text no longer shows its
// encoding.
bool TakeUtf8Marker(std::string &text) {
    if (text.compare(0, 6, "UTF8::") != 0)
        return false;
    text.erase(0, 6);
    return true;
}

std::vector<std::string> SplitDataStatements(const std::string &text) {
    std::vector<std::string> statements;
    size_t at = 0;
    for (;;) {
        size_t dash = text.find("---", at);
        std::string part = text.substr(at, dash == std::string::npos ? std::string::npos : dash - at);
        CleanStatement(part);
        if (!part.empty())
            statements.push_back(std::move(part));
        // The three hyphens and the line end after them are skipped.
        if (dash == std::string::npos || text.size() - dash < 4)
            break;
        // With "A---\r\nB" the hyphens start at 1, so the search resumes at 5, on the "\n".
        // CleanStatement turns that into a space and trims it, which leaves "B".
        at = dash + 4;
    }
    return statements;
}

// On failure the list still holds all the statements, so callers must go by the result.
bool TrySplitDataStatements(TWebServer &server, const std::string &text, std::vector<std::string> &statements) {
    statements = SplitDataStatements(text);
    if (statements.size() <= DataStatementLimit)
        return true;
    server.Log(0, nullptr, "error more than " + std::to_string(DataStatementLimit) + " statements");
    return false;
}

// Rounds down to whole seconds: 0.50001 days is 43200.864 seconds, which becomes 43200, exactly
// noon. The timestamp thus carries no fraction from the floating-point date.
SQL_TIMESTAMP_STRUCT OleDateToTimestamp(double oleDate) {
    return CalendarToTimestamp(DecodeDateTime(std::floor(oleDate * 86400.0) / 86400.0));
}

// The SELECT test comes first, and an UPDATE is tried only if updates is set. The caller should
// run the text in single, which the check fills in.
bool TryRowSetStatement(const std::string &statement, bool updates, std::string &single) {
    std::string table;
    return TrySingleSelect(statement, single) || (updates && TryConstantUpdate(statement, table, single));
}

// Checks the form again right before use, so a producer cannot run a statement that skipped
// GrantStatements. The names are there for the caller to bind to the markers.
bool TryConvertDataStatement(TWebServer &server, const std::string &statement, bool updates, std::string &converted,
                             std::vector<std::string> &names) {
    std::string single;
    if (!TryRowSetStatement(statement, updates, single)) {
        server.Log(0, nullptr, "error NotSelect::" + statement);
        return false;
    }
    std::string list;
    ConvertNamedParams(single, converted, list);
    names = SplitParamNames(list);
    // A cut name list would leave the later markers unbound, silently NULL in some drivers.
    if (list.size() > NameListLimit || names.size() > MarkerLimit) {
        server.Log(0, nullptr, "error TooManyParams::" + statement);
        return false;
    }
    return true;
}

// The driver expects UTF-8, so only text from a client that did not send the marker needs
// converting.
std::string DriverText(const std::string &text, bool utf8) {
    return utf8 ? text : AnsiToUtf8(text);
}

// The reverse of DriverText: the log takes the ANSI code page, so here the UTF-8 text is the one
// converted.
std::string LogText(const std::string &text, bool utf8) {
    return utf8 ? Utf8ToAnsi(text) : text;
}

// ODBC takes a non-const pointer, hence the non-const reference. The pointer is into the string's
// own buffer and is valid only until the string is changed or destroyed.
SQLCHAR *SqlText(std::string &text) {
    return reinterpret_cast<SQLCHAR *>(text.data());
}

// The value is zeroed first because SQLGetData leaves the buffer alone for a NULL cell. Callers
// that must tell NULL from a real 0 need the returned state.
TCellRead ReadDoubleCell(TWebServer &server, SQLHSTMT stmt, SQLUSMALLINT column, const char *label, double &value) {
    SQLLEN length = 0;
    value = 0;
    if (ReportSqlError(server, SQLGetData(stmt, column, SQL_C_DOUBLE, &value, sizeof value, &length), label,
                       SQL_NULL_HENV, SQL_NULL_HDBC, stmt))
        return TCellRead::Failed;
    return length == SQL_NULL_DATA ? TCellRead::Null : TCellRead::Value;
}

TCellRead ReadTimestampCell(TWebServer &server, SQLHSTMT stmt, SQLUSMALLINT column, const char *label,
                            SQL_TIMESTAMP_STRUCT &value) {
    SQLLEN length = 0;
    value = SQL_TIMESTAMP_STRUCT{};
    if (ReportSqlError(server, SQLGetData(stmt, column, SQL_C_TIMESTAMP, &value, sizeof value, &length), label,
                       SQL_NULL_HENV, SQL_NULL_HDBC, stmt))
        return TCellRead::Failed;
    return length == SQL_NULL_DATA ? TCellRead::Null : TCellRead::Value;
}

// bufferUnits includes the terminator and must be at least 1; the text gets at most one unit less.
// Longer cells are cut there.
TCellRead ReadWideCell(TWebServer &server, SQLHSTMT stmt, SQLUSMALLINT column, const char *label, size_t bufferUnits,
                       std::u16string &text) {
    std::vector<SQLWCHAR> buffer(bufferUnits, 0);
    SQLLEN length = 0;
    text.clear();
    SQLRETURN rc = SQLGetData(stmt, column, SQL_C_WCHAR, buffer.data(),
                              static_cast<SQLLEN>(bufferUnits * sizeof(SQLWCHAR)), &length);
    if (ReportSqlError(server, rc, label, SQL_NULL_HENV, SQL_NULL_HDBC, stmt))
        return TCellRead::Failed;
    if (length == SQL_NULL_DATA)
        return TCellRead::Null;
    size_t units = bufferUnits - 1;
    // The length is in bytes and may be that of the full cell: with 10 units, 6 bytes give 3
    // units, while 40 bytes give 20, capped to 9. A negative length means the total is unknown,
    // and the cap stands.
    if (length >= 0)
        units = std::min(units, static_cast<size_t>(length) / sizeof(SQLWCHAR));
    const SQLWCHAR *p = buffer.data();
    // Ends the text at the first NUL, which also covers an unknown length.
    units = static_cast<size_t>(std::find(p, p + units, 0) - p);
    text.assign(reinterpret_cast<const char16_t *>(p), units);
    return TCellRead::Value;
}

// Gives the largest byte count within limit that does not split a character.
size_t CharacterCut(const std::string &text, size_t limit, bool utf8) {
    if (text.size() <= limit)
        return text.size();
    if (utf8) {
        size_t n = limit;
        // Steps back over continuation bytes: "aあ" is 61 E3 81 82, so a limit of 3 falls on 82,
        // moves to E3 and returns 1.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
        return n;
    }
    size_t n = 0;
    // Shift_JIS has to be walked from the start, because a second byte can look like a first byte
    // or a plain letter. "aあ" is 61 82 A0, and a limit of 2 returns 1.
    while (n < limit) {
        size_t step = IsSjisLead(static_cast<unsigned char>(text[n])) ? 2 : 1;
        if (n + step > limit)
            break;
        n += step;
    }
    return n;
}
