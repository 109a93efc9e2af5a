// Requests of the remote SQLite line protocol over one SQLite connection. Rows go to the
// session's spool as they are stepped, in the client's encoding (UTF-8 after "UTF8::", the ANSI
// code page otherwise), and stream out behind the status line once the statement has ended.
// Field texts lose TABs and line breaks, which would split the reply's rows.
#include "outside/sqliteserver/SqliteSession.h"

#include "outside/sqliteserver/RequestFramer.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"

#include <sqlite3.h>

#include <strings.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// A .tREND request divides its time range into this many slots and keeps the first row of each run
// of rows in one slot.
constexpr int TrendThinBuckets = 1000;
constexpr int ProgressSteps = 10000; // virtual machine steps between looks at the cancel flag

std::string Number(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, end);
}

void AppendField(std::string &out, const char *text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        // One byte replaces one byte, so the length stays the same.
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
        // Two digits for each byte, high half first: 58 becomes 3A. An empty blob has length 0, so
        // its null pointer is not read.
        for (int i = 0; i < n; ++i) {
            out += Hex[p[i] >> 4];
            out += Hex[p[i] & 15];
        }
        break;
    }
    // NULL leaves the field empty, which a client cannot tell from an empty text.
    default: // NULL
        break;
    }
}

// The message goes through AppendField because a line break in it would end the one-line reply
// early.
std::string ErrorReply(const std::string &message) {
    std::string out = "1\t0\t";
    AppendField(out, message.data(), message.size());
    return out + "\n";
}

bool StartsWithNoCase(const std::string &text, const char *prefix) {
    return ::strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The number must fill the text apart from spaces around it: " 1.5 " is read as 1.5, while "1.5x"
// and "+1" fail.
bool ReadDouble(const std::string &text, double &value) {
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return false;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e + 1, value);
    return ec == std::errc() && ptr == text.data() + e + 1;
}

} // namespace

// The reply being built: its first lines, and whether the spool holds rows that follow them.
struct TSqliteSession::TAnswer {
    bool Utf8 = false;
    std::string Head;
    bool WithRows = false;

    // Rows pass through here before they are spooled, and Head just before it is sent, so spooled
    // bytes need no more conversion.
    std::string Encoded(std::string text) const { return Utf8 ? text : Utf8ToAnsi(text); }
    // Clearing WithRows keeps rows that are already spooled from following the error line.
    void Error(const std::string &message) {
        Head = ErrorReply(message);
        WithRows = false;
    }
};

// Turns each date written between two # marks in code into its number. A # in a literal or comment
// stays, as does one whose text is not a date.
std::string ReplaceHashDates(const std::string &sql) {
    std::string out;
    TSqlScanner scanner;
    for (size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        // Step comes first in the condition because the scanner has to see each byte that is not
        // part of a replaced date.
        if (scanner.Step(c) == TSqlScanner::Code && c == '#') {
            size_t close = sql.find('#', i + 1);
            TDateTime value;
            // The text lies strictly between the marks: with # at 5 and at 16 it is the 10 bytes
            // from 6.
            if (close != std::string::npos && TryTextToDateTime(sql.substr(i + 1, close - i - 1), value)) {
                // The spaces keep the number from running into a word next to the marks.
                out += " " + Number(value) + " ";
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

TSqliteSession::TSqliteSession(const std::string &databaseFile, size_t maxReplyBytes,
                               const std::atomic<bool> *cancel)
    : FMaxReplyBytes(maxReplyBytes), FCancel(cancel) {
    // Without the create flag a missing file is an error, not a new empty database. NOMUTEX leaves
    // out SQLite's own locking, so only one thread at a time may use the session.
    if (sqlite3_open_v2(databaseFile.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // The constructor does not throw; Handle answers requests with this text while FDb is
        // null. The message is copied before the close, which frees the handle it belongs to.
        FOpenError = FDb ? sqlite3_errmsg(FDb) : "cannot open database";
        sqlite3_close(FDb);
        FDb = nullptr;
        return;
    }
    // A statement that meets another connection's lock retries for up to 10 seconds before it
    // fails as busy.
    sqlite3_busy_timeout(FDb, 10000);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // The two-argument fts3_tokenizer() takes a code address from SQL; Debian's build turns it on
    // at compile time, so the authorizer below is what refuses it, this only where the build does not.
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // No writable_schema, journal_mode=OFF, schema_version writes or shadow-table writes: ordinary
    // SQL cannot corrupt the file the other clients share.
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // SQLite keeps this pointer, here and for the progress handler, so the session must stay at
    // its address while FDb is open.
    sqlite3_set_authorizer(FDb, Authorize, this);
    // A nonzero answer interrupts the running statement; sqlite3_step then returns an error and
    // Run sees Cancelled.
    if (FCancel)
        sqlite3_progress_handler(
            FDb, ProgressSteps, [](void *self) { return static_cast<TSqliteSession *>(self)->Cancelled() ? 1 : 0; },
            this);
}

TSqliteSession::~TSqliteSession() {
    sqlite3_close(FDb);
}

// SQLite calls this while it compiles SQL, and a denial makes the prepare fail with an error that
// goes to the client. FPreparing tells a client's own statement from SQL that SQLite compiles
// while a statement is being stepped.
int TSqliteSession::Authorize(void *self, int action, const char *first, const char *second, const char *,
                              const char *) {
    auto *session = static_cast<TSqliteSession *>(self);
    switch (action) {
    case SQLITE_ATTACH:
        // A plain VACUUM attaches a temporary database named "" while it steps; every ATTACH a
        // client writes, and VACUUM INTO, name a file of the client's choosing.
        return !session->FPreparing && first && !*first ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DETACH:
        return session->FPreparing ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
        // Other folders, and the heap limits, which hold for every connection of the process.
        for (const char *name : {"temp_store_directory", "data_store_directory", "hard_heap_limit", "soft_heap_limit"})
            if (first && ::strcasecmp(first, name) == 0)
                return SQLITE_DENY;
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // Loading code, and handing out or taking a tokenizer's code address.
        for (const char *name : {"load_extension", "fts3_tokenizer"})
            if (second && ::strcasecmp(second, name) == 0)
                return SQLITE_DENY;
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

// Reads an optional UTF8:: mark, then blanks, then either a dash for no reply or a row limit, then
// the command: "100select a from t" returns at most 100 rows. False tells the caller to close the
// connection; an SQL error is an ordinary reply and gives true.
bool TSqliteSession::Handle(const std::string &request, const TWriter &write) {
    TAnswer answer;
    std::string text = request;
    if (text.compare(0, 6, "UTF8::") == 0) {
        answer.Utf8 = true;
        text.erase(0, 6);
    } else {
        text = AnsiToUtf8(text);
    }
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return true; // an empty request (a stray ';') has no reply
    text.erase(0, start);
    bool noReply = false;
    // Negative means no limit, while 0 is a real limit that yields no rows.
    long limit = -1;
    if (text[0] == '-') {
        noReply = true;
        text.erase(0, 1);
    } else if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        size_t digits = 0;
        limit = 0;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
            // The cap keeps limit * 10 within a 64-bit long however many digits come; the extra
            // digits are still consumed.
            limit = std::min(limit * 10 + (text[digits] - '0'), 1000000000L);
            ++digits;
        }
        text.erase(0, digits);
    }

    // The spool may still hold rows of the request before.
    FSpool.Clear();
    bool finished = true;
    try {
        if (!FDb) {
            answer.Error(FOpenError);
        } else if (text.find('\0') != std::string::npos) {
            // SQLite reads SQL text only up to a NUL: what follows it would never run.
            answer.Error("the request holds a NUL byte");
        } else if (text == ".UTF8?") {
            answer.Head = "0\t0\n";
        } else if (StartsWithNoCase(text, ".TABLES")) {
            finished = Run("select name from sqlite_master where type in ('table','view') and name not like 'sqlite_%' "
                           "order by name",
                           limit, true, 0, 0, 0, answer);
        } else if (StartsWithNoCase(text, ".SQLCOLUMN ")) {
            SqlColumns(ReplaceHashDates(text.substr(11)), answer);
        } else if (text.compare(0, 7, ".TREND,") == 0 || text.compare(0, 7, ".tREND,") == 0) {
            // The first two commas end the two times, and later ones belong to the SQL: in
            // ".tREND,1,2,select t,v from x" they are at 8 and 10 and the SQL starts at 11. Run
            // does not filter rows by these times; they only set the slots for thinning.
            size_t c1 = text.find(',', 7), c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
            double from = 0, to = 0;
            if (c2 == std::string::npos || !ReadDouble(text.substr(7, c1 - 7), from) ||
                !ReadDouble(text.substr(c1 + 1, c2 - c1 - 1), to))
                answer.Error("bad trend request");
            else
                finished = Run(ReplaceHashDates(text.substr(c2 + 1)), limit, false,
                               text[1] == 't' ? TrendThinBuckets : 0, from, to, answer);
        } else {
            finished = Run(ReplaceHashDates(text), limit, true, 0, 0, 0, answer);
        }
    } catch (const ESpoolError &e) {
        answer.Error(e.what());
    }
    if (!finished)
        return false;
    // The statement has run, but nothing is sent, not even an error.
    if (noReply)
        return true;
    if (!write(answer.Encoded(answer.Head)))
        return false;
    try {
        return !answer.WithRows || FSpool.Replay(write);
    } catch (const ESpoolError &) {
        return false; // the status line is out: the reply cannot be finished
    }
}

// Runs the statements of the text in turn and stops at the first error. Each one replaces Head and
// the spooled rows, so the client gets the result of the last. False means that the session was
// cancelled.
bool TSqliteSession::Run(const std::string &sql, long limit, bool columnLine, int thinning, double from, double to,
                         TAnswer &answer) {
    const char *tail = sql.c_str();
    const char *end = tail + sql.size();
    // This stands when the text holds no statement, only blanks or comments.
    answer.Head = "0\t0\t0\n";
    std::string row;
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *at = tail;
        FPreparing = true;
        // tail is moved past the statement just compiled, which is where the next round starts.
        int prepared = sqlite3_prepare_v2(FDb, at, static_cast<int>(end - at), &stmt, &tail);
        FPreparing = false;
        if (prepared != SQLITE_OK) {
            answer.Error(sqlite3_errmsg(FDb));
            return !Cancelled();
        }
        if (!stmt) {
            // Without progress in tail the loop would not end.
            if (tail <= at)
                break;
            continue; // blanks or a comment
        }
        FSpool.Clear();
        answer.WithRows = false;
        int columns = sqlite3_column_count(stmt);
        long count = 0;
        // From 0 to 2000 a slot is 2 wide, so rows at 2.5 and 3.5 both fall in slot 1 and the
        // second is dropped. Width 0 turns thinning off, also when to is not above from.
        double bucket = thinning > 0 && to > from ? (to - from) / thinning : 0;
        // NAN equals nothing, so the first row is kept.
        double lastBucket = NAN;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (columns == 0)
                continue;
            if (limit >= 0 && count >= limit) {
                // The statement has not reached its end, so rc is set by hand to keep the check
                // after the loop from reporting an error.
                rc = SQLITE_DONE;
                break;
            }
            if (bucket > 0 && sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
                double slot = std::floor((sqlite3_column_double(stmt, 0) - from) / bucket);
                // Only the last kept slot is remembered, so rows have to come in time order for
                // one row per slot. A text in the first column has no slot, and its row is kept.
                if (slot == lastBucket)
                    continue;
                lastBucket = slot;
            }
            row.clear();
            for (int c = 0; c < columns; ++c) {
                if (c)
                    row += '\t';
                AppendValue(row, stmt, c);
            }
            row += '\n';
            FSpool.Append(answer.Encoded(row));
            ++count;
            // The size is that of the encoded rows, checked after each one, so the spool passes
            // the limit by at most one row. The connection stays open, but later statements of the
            // request are not run.
            if (FSpool.Size() > FMaxReplyBytes) {
                sqlite3_finalize(stmt);
                FSpool.Clear();
                answer.Error("the reply is larger than the server's limit of " + std::to_string(FMaxReplyBytes) +
                             " bytes");
                return true;
            }
        }
        if (rc != SQLITE_DONE) {
            // The message is copied first because sqlite3_finalize may change it.
            std::string error = sqlite3_errmsg(FDb);
            sqlite3_finalize(stmt);
            FSpool.Clear();
            answer.Error(error);
            return !Cancelled();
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
            // The column line counts as a row: 3 rows with it are announced as 4. The count is
            // known only now, which is why the rows had to wait in the spool.
            answer.Head = "0\t" + std::to_string(count + (columnLine ? 1 : 0)) + "\n" + head;
            answer.WithRows = true;
        } else {
            // Without result columns the row count is 0 and a third field carries the number of
            // changed rows.
            answer.Head = "0\t0\t" + std::to_string(sqlite3_changes(FDb)) + "\n";
        }
        sqlite3_finalize(stmt);
    }
    return !Cancelled();
}

// The statement is compiled but not stepped, so its columns are described without running it. Text
// after the first statement is ignored.
void TSqliteSession::SqlColumns(const std::string &sql, TAnswer &answer) {
    sqlite3_stmt *stmt = nullptr;
    FPreparing = true;
    int prepared = sqlite3_prepare_v2(FDb, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    FPreparing = false;
    if (prepared != SQLITE_OK)
        return answer.Error(sqlite3_errmsg(FDb));
    if (!stmt)
        return answer.Error("no statement");
    int columns = sqlite3_column_count(stmt);
    // The added 1 counts the NAME and TYPE line.
    std::string reply = "0\t" + std::to_string(columns + 1) + "\nNAME\tTYPE\n";
    for (int c = 0; c < columns; ++c) {
        const char *name = sqlite3_column_name(stmt, c);
        const char *type = sqlite3_column_decltype(stmt, c);
        AppendField(reply, name, std::strlen(name));
        reply += '\t';
        // An expression such as a+1 has no declared type, so SQLite returns null and the field
        // stays empty.
        for (const char *p = type ? type : ""; *p; ++p)
            reply += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        reply += '\n';
    }
    sqlite3_finalize(stmt);
    answer.Head = reply;
}
