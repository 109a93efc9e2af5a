// The data registration program's statements: the tables it creates for each database kind, the
// registration of one entered row into the data table, and the batch write of a table's rows in
// one transaction.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/db/SqlStatement.h"
#include "spc/tools/registration/IntakeSettings.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The column types a database kind proposes: date, whole number, number, text.
struct TIntakeTypes {
    std::string Date, Whole, Number, Text;
};
TIntakeTypes IntakeKindTypes(int kind);
// The data table's 20 columns with their types, and a master table's two.
std::vector<std::pair<std::string, std::string>> IntakeDataLayout(int kind);
std::vector<std::pair<std::string, std::string>> IntakeMasterLayout(int kind);
// "Create Table T( ID DOUBLE, PTIME DATETIME, ...);" (no ";" for the remote server).
std::string IntakeCreateStatement(const std::string &table,
                                  const std::vector<std::pair<std::string, std::string>> &columns, bool remote);

// One entered row: the texts of the form's boxes.
struct TIntakeEntry {
    TDateTime PTime = 0;
    std::string Lot;
    std::array<std::string, IntakeMasters> Masters;
    std::array<std::string, 10> Data;
    std::array<std::string, 2> Cmt;
};

// The subgroup the chart checks: the non-empty boxes of the columns with the rule flag, in column
// order, joined by ","; with the batch key first the LOT text and ",".
std::string IntakeSubgroupText(const TIntakeSettings &settings, const TIntakeEntry &entry, bool batchKey);

// Writes the entry into the data table with the next ID; columns by their place in the table.
// ESQLerror with the reason and the statement when it fails (a data value that is no number
// included); warning gets "ID 100000000 Over : ".
void RegisterIntakeEntry(TAbstractSQL &db, const TIntakeSettings &settings, const TIntakeEntry &entry, TDateTime now,
                         const std::function<void(const std::string &)> &warning);

// The kinds of the table's columns as its rows travel: text, date or number.
enum TIntakeKind { ikText, ikDate, ikNumber };
std::vector<TIntakeKind> IntakeColumnKinds(TAbstractSQL &db, const std::string &table, std::vector<std::string> &names);
// A cell text as a value of its column's kind; false when a date or number text does not read.
bool TryIntakeValue(const std::string &text, TIntakeKind kind, TSqlValue &value);

// Replaces the table's rows that share a first value with the given rows (the others stay), all
// in one transaction: a row that cannot be written undoes the whole batch. ESQLerror "row N: " and
// the reason and statement of the first row that failed (N counts from 1).
void WriteRowsToTable(TAbstractSQL &db, const std::string &table, const std::vector<std::string> &columns,
                      const std::vector<std::vector<std::string>> &rows);
