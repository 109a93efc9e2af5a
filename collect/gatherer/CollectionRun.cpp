// The collection tick: file selection and order, CSV records to bound INSERT statements, one
// transaction per file, the progress mark and the log.
#include "collect/gatherer/CollectionRun.h"

#include "platform/registry/AtomicFile.h"
#include "platform/system/CsvText.h"
#include "platform/system/TextFile.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const char *const FailedFolderName = "Failed";

namespace {

// The ODBC layer binds at most seven date-time values in one statement.
constexpr int MaxDateTimesPerStatement = 7;

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

TDateTime WholeSeconds(TDateTime value) {
    return std::floor(value * 86400.0 + 1e-6);
}

bool LastWriteTime(THistoryFile &file) {
    struct stat st {};
    if (::stat(file.Path.c_str(), &st) != 0)
        return false;
    file.LastWrite = UnixToDateTime(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9 / 86400.0;
    file.Taken.Second = st.st_mtim.tv_sec;
    file.Taken.Nanosecond = st.st_mtim.tv_nsec;
    file.Size = st.st_size;
    return true;
}

bool WrittenBefore(const TTakenFile &a, const TTakenFile &b) {
    return a.Second < b.Second || (a.Second == b.Second && a.Nanosecond < b.Nanosecond);
}

// The file's bytes; false when they are no longer what was listed, as its writer went on.
bool ReadAsListed(const THistoryFile &file, std::string &bytes) {
    const int fd = ::open(file.Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file.Path + ": " + std::strerror(errno));
    std::string error;
    struct stat st {};
    const bool read = ReadWholeFile(fd, bytes, error) && ::fstat(fd, &st) == 0;
    if (!read && error.empty())
        error = std::strerror(errno);
    ::close(fd);
    if (!read)
        throw std::runtime_error("cannot read " + file.Path + ": " + error);
    return st.st_mtim.tv_sec == file.Taken.Second && st.st_mtim.tv_nsec == file.Taken.Nanosecond &&
           st.st_size == file.Size && static_cast<long long>(bytes.size()) == file.Size;
}

// Why the failure is the database's for now rather than the file's; empty when the database
// refused the file's rows themselves.
std::string DatabaseNotReady(TAbstractSQL &db) {
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db)) {
        if (odbc->ConnectionLost())
            return "the database does not answer";
        return odbc->RefusedForNow() ? "the database cannot take rows now" : "";
    }
    return db.Connected() ? "" : "the database does not answer";
}

bool IsNew(const THistoryFile &file, const TProgressMark &mark) {
    if (mark.Taken.empty())
        return WholeSeconds(UnixToDateTime(file.Taken.Second)) > WholeSeconds(mark.Time);
    const long long second = mark.Taken.front().Second;
    return file.Taken.Second > second || (file.Taken.Second == second && std::find(mark.Taken.begin(), mark.Taken.end(),
                                                                                   file.Taken) == mark.Taken.end());
}

void Begin(TAbstractSQL &db) {
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db))
        odbc->StartTransaction();
    else
        db.Exec("BEGIN", 0);
}

void End(TAbstractSQL &db, bool commit) {
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db)) {
        if (commit)
            odbc->Commit();
        else
            odbc->Rollback();
        return;
    }
    db.Exec(commit ? "COMMIT" : "ROLLBACK", 0);
}

// The catalogue's spelling of each taking-part row's column, quoted, by row; "" for the rows
// that do not take part. ESQLerror naming a field that is no column of the table.
std::vector<std::string> CheckedColumns(TAbstractSQL &db, const std::string &table,
                                        const std::vector<TFieldRow> &rows) {
    TStringList names;
    db.GetColumnNames(table, names);
    std::vector<std::string> columns(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!TakesPart(rows[r]))
            continue;
        const std::string field = TrimBlanks(rows[r].Field);
        auto found = std::find_if(names.begin(), names.end(),
                                  [&](const std::string &name) { return SameTextAscii(name, field); });
        if (found == names.end())
            throw ESQLerror("フィールド名が不正です: " + field + " is no column of " + table);
        columns[r] = QuoteSqlIdentifier(*found);
    }
    return columns;
}

std::string FreeName(const fs::path &folder, const std::string &name) {
    std::error_code code;
    std::string candidate = name;
    for (int n = 1; fs::exists(folder / candidate, code) || fs::exists(folder / (candidate + ".txt"), code); ++n)
        candidate = name + "." + std::to_string(n);
    return candidate;
}

} // namespace

bool IsHistoryFileName(const std::string &name, const std::string &prefix) {
    if (name.size() != prefix.size() + 13 || !SameTextAscii(name.substr(0, prefix.size()), prefix))
        return false;
    const std::string tail = name.substr(prefix.size());
    if (tail[0] != '_' || !SameTextAscii(tail.substr(9), ".csv"))
        return false;
    return std::all_of(tail.begin() + 1, tail.begin() + 9, IsHex);
}

bool HistoryRecordLines(std::string_view bytes, std::vector<std::string> &lines) {
    // Loggers write UTF-8 or the machine's code page.
    const std::string text = DecodeTextFile(bytes);
    lines.clear();
    size_t begin = 0;
    bool header = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        if (!header)
            lines.push_back(text.substr(begin, i - begin));
        header = false;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    if (begin == text.size())
        return true;
    if (!header)
        lines.push_back(text.substr(begin));
    return false;
}

std::vector<THistoryFile> ListHistoryFiles(const std::string &folder, const std::string &prefix,
                                           const TProgressMark &mark, TDateTime settled) {
    std::vector<THistoryFile> files;
    TTakenFile newest;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        std::error_code code;
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(code) || !IsHistoryFileName(name, prefix))
            continue;
        THistoryFile file{entry.path().string(), 0, {name}};
        if (!LastWriteTime(file))
            continue;
        if (WrittenBefore(newest, file.Taken))
            newest = file.Taken;
        if (file.LastWrite <= settled && IsNew(file, mark))
            files.push_back(file);
    }
    for (THistoryFile &file : files)
        file.Superseded = WrittenBefore(file.Taken, newest);
    std::stable_sort(files.begin(), files.end(),
                     [](const THistoryFile &a, const THistoryFile &b) { return a.LastWrite < b.LastWrite; });
    return files;
}

TCollectionRun::TCollectionRun()
    : Clock(Now), FileClock(Now), OpenConnection([](const TGathererSettings &s) {
          // The remote SQLite service listens on its usual port.
          return OpenSqlConnection(s.DSN, s.UID, s.PWD, 0);
      }) {}

void TCollectionRun::Log(const std::string &text) {
    if (OnLog)
        OnLog("[" + DateTimeToText(Clock()) + "]\t" + text);
}

TCollectionRun::TResult TCollectionRun::Tick(const TGathererSettings &settings, TProgressMark &mark) {
    if (settings.DSN.empty())
        return crIdle;
    std::unique_ptr<TAbstractSQL> db;
    try {
        db = OpenConnection(settings);
        if (!db || !db->Connected())
            return crIdle;
        std::string table;
        std::vector<std::string> columns;
        try {
            table = CheckedTableName(*db, settings.Table);
            columns = CheckedColumns(*db, settings.Table, settings.Rows);
        } catch (const ESQLerror &) {
            auto *odbc = dynamic_cast<TLocalODBC *>(db.get());
            if (!odbc)
                throw;
            // SQLite's driver lists no tables, without a word, while another writer locks the
            // database; its columns tell.
            if (!odbc->fbError) {
                TStringList names;
                odbc->GetColumnNames(settings.Table, names);
            }
            if (!odbc->fbError)
                throw;
            // The catalogue could not be read: no table or field is known to be missing.
            const std::string notReady = DatabaseNotReady(*db);
            if (notReady.empty())
                throw ESQLerror("the tables of the database cannot be read: " + odbc->fErrorInfo.ErrorMsg);
            Log("Wait: " + notReady + ": " + odbc->fErrorInfo.ErrorMsg);
            return crIdle;
        }
        const TDateTime settled = FileClock() - settings.TimePeriod / 86400.0;
        for (const THistoryFile &file :
             ListHistoryFiles(settings.MonitoringFolder, settings.MonitoringTarget, mark, settled)) {
            const std::string name = fs::path(file.Path).filename().string();
            std::string why;
            const TFileResult result = CollectFile(*db, table, columns, settings, file, why);
            if (result == frWriting)
                continue;
            if (result == frNotReady) {
                Log("File [" + name + "] Wait: " + why);
                return crIdle;
            }
            if (result == frTaken) {
                Log("File [" + name + "] Success");
            } else {
                Log("File [" + name + "] Fail");
                MoveAside(file, why);
            }
            if (mark.Taken.empty() || mark.Taken.front().Second != file.Taken.Second)
                mark.Taken.clear();
            mark.Taken.push_back(file.Taken);
            mark.Time = file.LastWrite;
            if (OnProgress)
                OnProgress(mark);
        }
    } catch (const std::exception &e) {
        Log("Critical Error");
        Log(e.what());
        return crCritical;
    }
    return crDone;
}

TCollectionRun::TFileResult TCollectionRun::CollectFile(TAbstractSQL &db, const std::string &table,
                                                        const std::vector<std::string> &columns,
                                                        const TGathererSettings &settings, const THistoryFile &file,
                                                        std::string &why) {
    // A file that cannot be opened (gone, or unreadable) stops the collection.
    std::string bytes;
    if (!ReadAsListed(file, bytes))
        return frWriting;
    // A last line without its end may still be being written, until the writer goes on to a
    // newer file.
    std::vector<std::string> lines;
    if (!HistoryRecordLines(bytes, lines) && !file.Superseded)
        return frWriting;

    Begin(db);
    std::string sqlText;
    try {
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string &line = lines[n];
            const int lineNumber = static_cast<int>(n) + 2;
            // An empty line holds no value at all.
            const std::vector<std::string> values = line.empty() ? std::vector<std::string>() : SplitCsvLine(line);
            std::string names, marks;
            std::vector<TSqlValue> bound;
            int dateTimes = 0;
            for (size_t r = 0; r < settings.Rows.size(); ++r) {
                const TFieldRow &row = settings.Rows[r];
                if (!TakesPart(row) || static_cast<size_t>(row.Index) >= values.size())
                    continue;
                const std::string &text = values[row.Index];
                names += (names.empty() ? "" : ", ") + columns[r];
                marks += marks.empty() ? "?" : ", ?";
                switch (row.Type) {
                case fkInteger:
                    bound.emplace_back(CsvIntegerValue(text));
                    break;
                case fkFloat:
                    bound.emplace_back(CsvFloatValue(text));
                    break;
                case fkDatetime:
                    ++dateTimes;
                    // To its second, as the statement's text form writes it: milliseconds never
                    // carry 23:59:59.999 into the next day.
                    bound.emplace_back(TSqlDateTime{WholeSeconds(CsvDateTimeValue(text)) / 86400.0});
                    break;
                default:
                    bound.emplace_back(text);
                }
            }
            if (bound.empty())
                throw ESQLerror("line " + std::to_string(lineNumber) + ": no field has a value");
            if (dateTimes > MaxDateTimesPerStatement)
                throw ESQLerror("line " + std::to_string(lineNumber) + ": more than " +
                                std::to_string(MaxDateTimesPerStatement) + " date/time values");
            const TSqlStatement statement("INSERT INTO " + table + "(" + names + ") VALUES(" + marks + ")", bound);
            sqlText = statement.LiteralText();
            try {
                ExecSqlStatement(db, statement);
            } catch (const ESQLerror &e) {
                Log("SQL Error [" + sqlText + "]");
                throw ESQLerror("line " + std::to_string(lineNumber) + ": " + e.what());
            }
        }
        End(db, true);
        return frTaken;
    } catch (const std::exception &e) {
        why = e.what();
        const std::string notReady = DatabaseNotReady(db);
        try {
            End(db, false);
        } catch (const std::exception &) {
        }
        if (notReady.empty())
            return frRefused;
        why = notReady + ": " + why;
        return frNotReady;
    }
}

void TCollectionRun::MoveAside(const THistoryFile &file, const std::string &why) {
    const fs::path source(file.Path);
    const fs::path folder = source.parent_path() / FailedFolderName;
    std::error_code code;
    fs::create_directories(folder, code);
    const std::string name = FreeName(folder, source.filename().string());
    if (!code)
        fs::rename(source, folder / name, code);
    if (code) {
        Log("File [" + source.filename().string() + "] not moved: " + code.message());
        return;
    }
    std::ofstream note(folder / (name + ".txt"), std::ios::binary);
    note << "[" << DateTimeToText(Clock()) << "]\t" << source.filename().string() << "\t" << why << "\n";
    Log("File [" + source.filename().string() + "] moved to [" + (folder / name).string() + "]");
}
