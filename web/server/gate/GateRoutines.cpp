// Shared helpers of KvHttpGate.
#include "web/server/gate/GateRoutines.h"

#include "web/server/gate/WebDataAccess.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/DebugLog.h"

#include <sqlext.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Shared by both variadic functions, since "..." cannot be passed on but a va_list can. vsnprintf
// ends the text within the buffer, so at most 4095 characters survive.
static std::string FormatBounded(const char *format, va_list args) {
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

std::string FormatDebugText(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatBounded(format, args);
    va_end(args);
    return text;
}

void DebugPrint(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatBounded(format, args);
    va_end(args);
    DebugTrace(text);
}

// Has the signature qsort expects. The doubles are copied out with memcpy, so the records need no
// particular alignment.
int CompareTimeRecords(const void *a, const void *b) {
    double x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y ? 0 : x > y ? 1 : -1;
}

int ReportSqlError(TWebServer &server, SQLRETURN code, const std::string &context, SQLHENV env, SQLHDBC dbc,
                   SQLHSTMT stmt) {
    // Every other code counts as a failure, SQL_NO_DATA included, so a caller must handle the
    // normal end of a fetch before calling this.
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO)
        return 0;
    std::string message;
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // The statement's own message first, then the server's connection and environment.
    if (!dbc)
        dbc = server.DataAccess().Dbc();
    if (!env)
        env = server.DataAccess().Env();
    struct {
        SQLSMALLINT Type;
        SQLHANDLE Handle;
    } handles[] = {{SQL_HANDLE_STMT, stmt}, {SQL_HANDLE_DBC, dbc}, {SQL_HANDLE_ENV, env}};
    // The first handle with a diagnostic record supplies the message, and only its first record is
    // read. Null handles are skipped; if none has a record, the line is logged with the context
    // alone.
    for (const auto &h : handles) {
        if (!h.Handle)
            continue;
        if (SQL_SUCCEEDED(SQLGetDiagRec(h.Type, h.Handle, 1, state, &native, text, sizeof text, &length))) {
            message = reinterpret_cast<const char *>(text);
            break;
        }
    }
    server.Log(0, nullptr, "error " + context + message);
    return 1;
}
