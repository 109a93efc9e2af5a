// The collection tick: file selection and order, CSV records to bound INSERT statements, one
// transaction per file, the progress mark and the log.
#include "collect/gatherer/CollectionRun.h"

#include "collect/gatherer/HistoryRecords.h"
#include "platform/registry/AtomicFile.h"
#include "platform/system/CsvText.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const char *const FailedFolderName = "Failed";
const char *const TakenTableName = "FieldLogGathererTaken";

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

// A read of the history file failed: the collection stops, as for a file that cannot be opened.
class EHistoryRead : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The history file open for reading, told apart from what was listed when its writer went on.
class THistoryFileHandle {
public:
    explicit THistoryFileHandle(const THistoryFile &file) : FFile(file) {
        FFd = ::open(file.Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (FFd < 0)
            throw EHistoryRead("cannot open " + file.Path + ": " + std::strerror(errno));
    }
    ~THistoryFileHandle() { ::close(FFd); }
    THistoryFileHandle(const THistoryFileHandle &) = delete;
    THistoryFileHandle &operator=(const THistoryFileHandle &) = delete;

    // Size and last write are still those listed.
    bool AsListed() const {
        struct stat st {};
        if (::fstat(FFd, &st) != 0)
            throw EHistoryRead("cannot read " + FFile.Path + ": " + std::strerror(errno));
        return st.st_mtim.tv_sec == FFile.Taken.Second && st.st_mtim.tv_nsec == FFile.Taken.Nanosecond &&
               st.st_size == FFile.Size;
    }
    // The file's last two bytes (fewer for a shorter file).
    std::string Tail() const {
        char bytes[2];
        const long long at = std::max<long long>(0, FFile.Size - 2);
        const ssize_t n = ::pread(FFd, bytes, static_cast<size_t>(FFile.Size - at), at);
        if (n < 0)
            throw EHistoryRead("cannot read " + FFile.Path + ": " + std::strerror(errno));
        return std::string(bytes, static_cast<size_t>(n));
    }
    // A source of the file's bytes from its start; Read() counts them.
    TCsvRecordReader::TSource FromStart() {
        if (::lseek(FFd, 0, SEEK_SET) != 0)
            throw EHistoryRead("cannot read " + FFile.Path + ": " + std::strerror(errno));
        FRead = 0;
        return [this](char *buffer, size_t size) {
            ssize_t n;
            do
                n = ::read(FFd, buffer, size);
            while (n < 0 && errno == EINTR);
            if (n < 0)
                throw EHistoryRead("cannot read " + FFile.Path + ": " + std::strerror(errno));
            FRead += n;
            return static_cast<size_t>(n);
        };
    }
    long long Read() const { return FRead; }

private:
    const THistoryFile &FFile;
    int FFd = -1;
    long long FRead = 0;
};

// What tells a committed file in the taken table: its last write to the nanosecond and its size.
std::string TakenKey(const THistoryFile &file) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld.%09ld %lld", static_cast<long long>(file.Taken.Second),
                  static_cast<long>(file.Taken.Nanosecond), file.Size);
    return text;
}

// A quoted name as the catalogue spells it.
std::string UnquotedName(const std::string &quoted) {
    std::string name;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        name += quoted[i];
        if (quoted[i] == '"')
            ++i;
    }
    return name;
}

// The taken table's name as the catalogue spells it, quoted; made when the database has none.
std::string TakenTable(TAbstractSQL &db) {
    TStringList names;
    db.GetTableNames(names);
    for (const std::string &name : names)
        if (SameTextAscii(name, TakenTableName))
            return QuoteSqlIdentifier(name);
    try {
        ExecSqlStatement(db, TSqlStatement(std::string("CREATE TABLE ") + TakenTableName +
                                               " (TargetTable VARCHAR(255), HistoryFile VARCHAR(4096), "
                                               "LastWrite VARCHAR(64))",
                                           {}));
    } catch (const ESQLerror &e) {
        throw ESQLerror(std::string("the table ") + TakenTableName + " of the files taken cannot be made: " + e.what());
    }
    return TakenTableName;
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
        TTarget target;
        try {
            target.Name = CheckedTableName(*db, settings.Table);
            target.Bare = UnquotedName(target.Name);
            target.Columns = CheckedColumns(*db, settings.Table, settings.Rows);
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
            const TFileResult result = CollectFile(*db, target, settings, file, why);
            if (result == frWriting)
                continue;
            if (result == frNotReady) {
                Log("File [" + name + "] Wait: " + why);
                return crIdle;
            }
            if (result == frTaken) {
                Log("File [" + name + "] Success");
            } else if (result == frTakenBefore) {
                Log("File [" + name + "] taken before");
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

TCollectionRun::TFileResult TCollectionRun::CollectFile(TAbstractSQL &db, TTarget &target,
                                                        const TGathererSettings &settings, const THistoryFile &file,
                                                        std::string &why) {
    // A file that cannot be opened or read (gone, or unreadable) stops the collection.
    THistoryFileHandle handle(file);
    if (!handle.AsListed())
        return frWriting;
    const THistoryEncoding encoding = HistoryEncoding(handle.FromStart());
    // A last line without its end may still be being written, until the writer goes on to a
    // newer file.
    if (!HistoryEndsLine(handle.Tail(), encoding) && !file.Superseded)
        return frWriting;
    if (target.Taken.empty()) {
        try {
            target.Taken = TakenTable(db);
        } catch (const ESQLerror &e) {
            // No file's fault: the collection stops unless the database is only busy.
            const std::string notReady = DatabaseNotReady(db);
            if (notReady.empty())
                throw;
            why = notReady + ": " + e.what();
            return frNotReady;
        }
    }
    std::string sqlText;
    try {
        // Committed before, though the mark did not move (ended, or the commit's answer lost).
        const TSqlStatement takenBefore("SELECT COUNT(*) FROM " + target.Taken +
                                            " WHERE TargetTable = ? AND HistoryFile = ? AND LastWrite = ?",
                                        {target.Bare, file.Path, TakenKey(file)});
        if (QueryFirstField(db, takenBefore) != "0")
            return frTakenBefore;
        Begin(db);
        THistoryRecords records(encoding, handle.FromStart());
        std::string line;
        while (records.Next(line)) {
            const int lineNumber = records.Line();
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
                names += (names.empty() ? "" : ", ") + target.Columns[r];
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
            const TSqlStatement statement("INSERT INTO " + target.Name + "(" + names + ") VALUES(" + marks + ")",
                                          bound);
            sqlText = statement.LiteralText();
            try {
                ExecSqlStatement(db, statement);
            } catch (const ESQLerror &e) {
                Log("SQL Error [" + sqlText + "]");
                throw ESQLerror("line " + std::to_string(lineNumber) + ": " + e.what());
            }
        }
        if (handle.Read() != file.Size || !handle.AsListed()) {
            End(db, false);
            return frWriting;
        }
        // The file's mark goes in with its rows: both are committed, or neither.
        ExecSqlStatement(
            db, TSqlStatement("INSERT INTO " + target.Taken + " (TargetTable, HistoryFile, LastWrite) VALUES(?, ?, ?)",
                              {target.Bare, file.Path, TakenKey(file)}));
        End(db, true);
        return frTaken;
    } catch (const EHistoryRead &) {
        try {
            End(db, false);
        } catch (const std::exception &) {
        }
        throw;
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
