// The configuration sheet of a template: from its first configuration row down, each row may
// declare a named format (columns 8 and 9), a named expression or an option (13 and 14) and a data
// table or relationship (1 to 4). Tables may be made by commands: SQL, SPLIT, TOP, ATLEAST, ROWS,
// COLUMNS, JOIN, UNION and USER TABLE.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "sheet/model/values/CellValue.h"
#include "sheet/report/engine/ConfigFormat.h"

namespace sheet {

class TZoduVerReport;
class TDataSourceInfo;
class TVirtualDataTable;

class TConfigSheet {
public:
    explicit TConfigSheet(TZoduVerReport &report) : FReport(report) {}

    // Reads the active sheet into the report's per-run lists. Core error 97 naming the row, with
    // the cause, for a row that cannot be read.
    void ReadConfigSheet();
    void ReadConfigTableRow(int row);
    void AddConfigTable(const std::u16string &name, const std::u16string &source, const std::u16string &filter,
                        const std::u16string &sort, const std::u16string &reference);
    void AddConfigRelationship(const std::u16string &tables, const std::u16string &fields,
                               const std::u16string &reference);
    // Sets the option that the text names; false when it names none.
    bool IsConfigOption(const std::u16string &text);

private:
    TZoduVerReport &FReport;
    std::set<std::u16string, TCaseInsensitiveLess> FFormatNames, FExpressionNames;

    void ReadFormat(int row);
    void ReadExpression(int row);
    // The text of a cell or an argument with its tags evaluated.
    TCellValue EvaluateValue(const TCellValue &value);
    std::u16string Evaluate(const TCellValue &value);
    std::vector<std::u16string> EvaluatedArguments(const std::u16string &arguments);
    // A table the configuration can use (message 57 when there is none); the tables an argument list names.
    TDataSourceInfo &ConfigSource(const std::u16string &name, const std::u16string &reference);
    std::vector<TVirtualDataTable *> ConfigTables(const std::u16string &arguments, const std::u16string &reference);
    // The command tables; the caller owns the result. sort receives the source's sort.
    TVirtualDataTable *CreateSplitTable(const std::u16string &name, const std::u16string &arguments,
                                        const std::u16string &reference, std::u16string &sort);
    TVirtualDataTable *CreateTopTable(const std::u16string &name, const std::u16string &arguments,
                                      const std::u16string &reference, std::u16string &sort);
    TVirtualDataTable *CreateMinTable(const std::u16string &name, const std::u16string &arguments,
                                      const std::u16string &reference, std::u16string &sort);
    TVirtualDataTable *CreateRowsTable(const std::u16string &name, const std::u16string &arguments);
    TVirtualDataTable *CreateColumnsTable(const std::u16string &name, const std::u16string &arguments);
    TVirtualDataTable *CreateJoinTable(const std::u16string &name, const std::u16string &arguments,
                                       const std::u16string &reference);
    TVirtualDataTable *CreateUnionTable(const std::u16string &name, const std::u16string &arguments,
                                        const std::u16string &reference);
    TVirtualDataTable *CreateSqlTable(const std::u16string &name, const std::u16string &arguments);
};

// Core error 93 unless the text is one SELECT statement without ";" or "--".
void ValidateDirectSql(const std::u16string &sql);
// "@name" markers replaced by the parameter format (":name" by default); the names used are added
// to the set. Core error 100 for a parameter the report does not know.
std::u16string ReplaceSqlParameters(TZoduVerReport &report, const std::u16string &sql,
                                    std::set<std::u16string, TCaseInsensitiveLess> &used);
std::u16string FormatSqlParameter(const TZoduVerReport &report, const std::u16string &name);

// The reader that the report run calls for a template's configuration sheet.
void ReadTemplateConfigSheet(TZoduVerReport &report, int sheet);

} // namespace sheet
