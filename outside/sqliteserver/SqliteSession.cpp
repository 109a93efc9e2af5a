// Requests of the remote SQLite line protocol over one SQLite connection. Replies are built
// whole in UTF-8 and turned into the ANSI code page at the end for clients that did not say
// "UTF8::". Field texts lose TABs and line breaks, which would split the reply's rows.
#include "outside/sqliteserver/SqliteSession.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int TrendThinBuckets = 1000;

std::string Number(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, end);
}

void AppendField(std::string &out, const char *text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
}

void AppendValue(std::string &out, sqlite3_stmt *stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        out += std::to_string(sqlite3_column_int64(stmt, col));
        break;
    case SQLITE_FLOAT:
        out += Number(sqlite3_column_double(stmt, col));
        break;
    case SQLITE_TEXT:
        AppendField(out, reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                    static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
        break;
    case SQLITE_BLOB: {
        const auto *p = static_cast<const unsigned char *>(sqlite3_column_blob(stmt, col));
        int n = sqlite3_column_bytes(stmt, col);
        static const char Hex[] = "0123456789ABCDEF";
        for (int i = 0; i < n; ++i) {
            out += Hex[p[i] >> 4];
            out += Hex[p[i] & 15];
        }
        break;
    }
    default: // NULL
        break;
    }
}

std::string ErrorReply(std::string message) {
    std::string out = "1\t0\t";
    AppendField(out, message.data(), message.size());
    return out + "\n";
}

bool StartsWithNoCase(const std::string &text, const char *prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool ReadDouble(const std::string &text, double &value) {
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return false;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e + 1, value);
    return ec == std::errc() && ptr == text.data() + e + 1;
}

} // namespace

std::string ReplaceHashDates(const std::string &sql) {
    std::string out;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '#') {
            size_t close = sql.find('#', i + 1);
            TDateTime value;
            if (close != std::string::npos && TryTextToDateTime(sql.substr(i + 1, close - i - 1), value)) {
                out += " " + Number(value) + " ";
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

TSqliteSession::TSqliteSession(const std::string &databaseFile) {
    if (sqlite3_open_v2(databaseFile.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        FOpenError = FDb ? sqlite3_errmsg(FDb) : "cannot open database";
        sqlite3_close(FDb);
        FDb = nullptr;
        return;
    }
    sqlite3_busy_timeout(FDb, 10000);
}

TSqliteSession::~TSqliteSession() {
    sqlite3_close(FDb);
}

std::optional<std::string> TSqliteSession::Handle(const std::string &request) {
    std::string text = request;
    bool utf8 = false;
    if (text.compare(0, 6, "UTF8::") == 0) {
        utf8 = true;
        text.erase(0, 6);
    } else {
        text = AnsiToUtf8(text);
    }
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return std::nullopt; // an empty request (a stray ';') has no reply
    text.erase(0, start);
    bool noReply = false;
    long limit = -1;
    if (text[0] == '-') {
        noReply = true;
        text.erase(0, 1);
    } else if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        size_t digits = 0;
        limit = 0;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
            limit = std::min(limit * 10 + (text[digits] - '0'), 1000000000L);
            ++digits;
        }
        text.erase(0, digits);
    }

    std::string reply;
    if (!FDb) {
        reply = ErrorReply(FOpenError);
    } else if (text == ".UTF8?") {
        reply = "0\t0\n";
    } else if (StartsWithNoCase(text, ".TABLES")) {
        reply = Run("select name from sqlite_master where type in ('table','view') and name not like 'sqlite_%' "
                    "order by name",
                    limit, true, 0, 0, 0);
    } else if (StartsWithNoCase(text, ".SQLCOLUMN ")) {
        reply = SqlColumns(ReplaceHashDates(text.substr(11)));
    } else if (text.compare(0, 7, ".TREND,") == 0 || text.compare(0, 7, ".tREND,") == 0) {
        size_t c1 = text.find(',', 7), c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
        double from = 0, to = 0;
        if (c2 == std::string::npos || !ReadDouble(text.substr(7, c1 - 7), from) ||
            !ReadDouble(text.substr(c1 + 1, c2 - c1 - 1), to))
            reply = ErrorReply("bad trend request");
        else
            reply = Run(ReplaceHashDates(text.substr(c2 + 1)), limit, false, text[1] == 't' ? TrendThinBuckets : 0,
                        from, to);
    } else {
        reply = Run(ReplaceHashDates(text), limit, true, 0, 0, 0);
    }
    if (noReply)
        return std::nullopt;
    return utf8 ? reply : Utf8ToAnsi(reply);
}

std::string TSqliteSession::Run(const std::string &sql, long limit, bool columnLine, int thinning, double from,
                                double to) {
    const char *tail = sql.c_str();
    const char *end = tail + sql.size();
    std::string reply = "0\t0\t0\n";
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(FDb, tail, static_cast<int>(end - tail), &stmt, &tail) != SQLITE_OK)
            return ErrorReply(sqlite3_errmsg(FDb));
        if (!stmt)
            continue; // blanks or a comment
        int columns = sqlite3_column_count(stmt);
        std::string rows;
        long count = 0;
        double bucket = thinning > 0 && to > from ? (to - from) / thinning : 0;
        double lastBucket = NAN;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (columns == 0)
                continue;
            if (limit >= 0 && count >= limit) {
                rc = SQLITE_DONE;
                break;
            }
            if (bucket > 0 && sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
                double slot = std::floor((sqlite3_column_double(stmt, 0) - from) / bucket);
                if (slot == lastBucket)
                    continue;
                lastBucket = slot;
            }
            for (int c = 0; c < columns; ++c) {
                if (c)
                    rows += '\t';
                AppendValue(rows, stmt, c);
            }
            rows += '\n';
            ++count;
        }
        if (rc != SQLITE_DONE) {
            std::string error = sqlite3_errmsg(FDb);
            sqlite3_finalize(stmt);
            return ErrorReply(error);
        }
        if (columns > 0) {
            std::string head;
            if (columnLine) {
                for (int c = 0; c < columns; ++c) {
                    if (c)
                        head += '\t';
                    const char *name = sqlite3_column_name(stmt, c);
                    AppendField(head, name, std::strlen(name));
                }
                head += '\n';
            }
            reply = "0\t" + std::to_string(count + (columnLine ? 1 : 0)) + "\n" + head + rows;
        } else {
            reply = "0\t0\t" + std::to_string(sqlite3_changes(FDb)) + "\n";
        }
        sqlite3_finalize(stmt);
    }
    return reply;
}

std::string TSqliteSession::SqlColumns(const std::string &sql) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return ErrorReply(sqlite3_errmsg(FDb));
    if (!stmt)
        return ErrorReply("no statement");
    int columns = sqlite3_column_count(stmt);
    std::string reply = "0\t" + std::to_string(columns + 1) + "\nNAME\tTYPE\n";
    for (int c = 0; c < columns; ++c) {
        const char *name = sqlite3_column_name(stmt, c);
        const char *type = sqlite3_column_decltype(stmt, c);
        AppendField(reply, name, std::strlen(name));
        reply += '\t';
        for (const char *p = type ? type : ""; *p; ++p)
            reply += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        reply += '\n';
    }
    sqlite3_finalize(stmt);
    return reply;
}
