// The control-line table (default KP_StaticLine): its creation statement per database kind, and
// the write of the enabled rows with a fresh ID each, values bound where the connection binds.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"
#include "spc/tools/limits/LineCalcData.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

inline constexpr int LineTableColumns = 20;
// The columns of the table in their order.
const std::array<std::string, LineTableColumns> &LineTableColumnNames();
// The table-structure grid's row labels (rows 5 to 7 make XUCL, XLCL and XCL).
const std::array<std::string, LineTableColumns> &LineTableRowLabels();

// The dialect items of the settings dialog and the column types each gives.
enum TLineDialect { ldMDB, ldKvDB, ldSQLServer, ldOther, ldOracle };
const std::vector<std::string> &LineDialectNames();
std::array<std::string, LineTableColumns> LineDialectTypes(int dialect);

// "Create Table T( ID DOUBLE,PTIME DATETIME,...);" ("..." without the ";" for the remote server).
std::string CreateLineTableStatement(const std::string &table, const std::array<std::string, LineTableColumns> &types,
                                     bool remote);
std::string CreateLineIndexStatement(const std::string &table);

// Why a table name cannot go into a statement ("" for a plain name).
std::string LineTableNameProblem(const std::string &table);

class TLineTableWriter {
public:
    using TNotify = std::function<void(const std::string &text)>;

    // db is connected; error shows a failure (the text, "\r\n" and the statement), warning the
    // ID limit; now gives the time of the write.
    TLineTableWriter(TAbstractSQL &db, std::string table, TNotify error, TNotify warning,
                     std::function<TDateTime()> now);

    // The largest ID (0 for an empty table or a failure).
    unsigned ReadMaxId();
    // Rows older than now - days; nothing for days <= 0. Failures are ignored.
    void DeleteOldRows(int days);
    std::vector<std::string> ListColumns();
    // The enabled data rows 1 to Count() - 1 in order, each with the largest ID + 1 (at most 101
    // attempts when another writer took the ID). Answers how many rows were inserted.
    int WriteRows(const TDataListRecord &rows);

    // The insert of one row as it is sent (values as literals), for the messages.
    std::string InsertText(const std::vector<std::string> &columns, unsigned id, TDateTime stamp,
                           const TColData1 &row) const;

private:
    enum TAttempt { atDone, atRetry, atGiveUp };
    // A retry keeps its reason in FLastError, shown when no attempt is left.
    TAttempt InsertRow(const std::vector<std::string> &columns, unsigned id, TDateTime stamp, const TColData1 &row);
    bool Remote() const;

    TAbstractSQL &FDb;
    std::string FTable;
    TNotify FError, FWarning;
    std::function<TDateTime()> FNow;
    std::string FLastError;
};

// A line value text as the insert takes it; false for "NAN", an empty field or any other text.
bool TryLineNumber(const std::string &text, double &value);
