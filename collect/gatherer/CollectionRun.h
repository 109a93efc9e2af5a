// The collection tick of FieldLogGatherer: the history files of the watch folder newer than the
// progress mark and no longer being written, oldest first, each inserted into the target table
// in one transaction with its values bound. A file that fails leaves the table as it was and is
// moved into the folder's "Failed" folder with a note saying why; the mark moves past it either
// way. A database that stops answering, or refuses for a state of its own (locked, full,
// read-only), leaves the file and the mark for the next period.
#pragma once

#include "collect/gatherer/GathererSettings.h"
#include "shared/remote/sql/AbstractSQL.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The folder, inside the watch folder, that holds the files that failed and their notes.
extern const char *const FailedFolderName;
// The table, in the target database, of the files whose rows were committed: each file's row
// goes in with the file's rows, in their transaction, so that no file is inserted twice when
// the collector ends between the commit and the save of the mark, or the commit's answer is
// lost.
extern const char *const TakenTableName;

struct THistoryFile {
    std::string Path;
    TDateTime LastWrite = 0; // local time, full precision
    TTakenFile Taken;        // the name and the last write as the file system gives it
    long long Size = 0;
    // Another history file of the folder was written after this one: its writer has gone on.
    bool Superseded = false;
};

// The progress mark: the last write of the last file taken (or the time collection started
// from), and the files taken in that second. Files of a later second are new; of the mark's
// second, those not listed (when none are listed, none of that second).
struct TProgressMark {
    TDateTime Time = 0;
    std::vector<TTakenFile> Taken;
};

// prefix + "_" + eight hexadecimal digits + ".csv", ignoring case.
bool IsHistoryFileName(const std::string &name, const std::string &prefix);
// The history files directly in the folder that are new to the mark and were last written no
// later than settled, oldest first. std::filesystem::filesystem_error when the folder cannot
// be listed.
std::vector<THistoryFile> ListHistoryFiles(const std::string &folder, const std::string &prefix,
                                           const TProgressMark &mark, TDateTime settled);

class TCollectionRun {
public:
    enum TResult {
        crIdle,    // no data source or no connection: try again next period
        crDone,    // the files were taken
        crCritical // "Critical Error": collection stops
    };

    TCollectionRun();
    // The time of the log lines.
    std::function<TDateTime()> Clock;
    // The time now as the file system writes it: a file last written less than one period
    // before it is still being written, and waits for the next tick.
    std::function<TDateTime()> FileClock;
    std::function<void(const std::string &line)> OnLog;
    // After each file, with the progress mark moved to its time (the window saves it).
    std::function<void(const TProgressMark &mark)> OnProgress;
    // The connection of a tick; OpenSqlConnection by default.
    std::function<std::unique_ptr<TAbstractSQL>(const TGathererSettings &)> OpenConnection;

    TResult Tick(const TGathererSettings &settings, TProgressMark &mark);

private:
    enum TFileResult {
        frTaken,       // every record committed
        frTakenBefore, // committed by an earlier tick whose mark was not saved
        frRefused,     // rolled back: the file fails
        frWriting,     // still being written: nothing done, a later tick takes it
        frNotReady,    // the database stopped answering or cannot take rows now: rolled back, the file waits
    };
    // The target table, its columns by field row, and the taken table (found or made when the
    // first file is taken), quoted as the catalogue spells them.
    struct TTarget {
        std::string Name, Bare;
        std::vector<std::string> Columns;
        std::string Taken;
    };
    void Log(const std::string &text);
    // Inserts every record of one file in one transaction, why holding the cause of a failure.
    TFileResult CollectFile(TAbstractSQL &db, TTarget &target, const TGathererSettings &settings,
                            const THistoryFile &file, std::string &why);
    void MoveAside(const THistoryFile &file, const std::string &why);
};
