// A data table filled by one query over an ODBC connection (unixODBC), read when the report first
// needs it. The SQL text is the caller's; values travel as bound ":NAME" parameters, never as text
// spliced into it.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"
#include "sheet/report/engine/MemoryDataTable.h"

namespace sheet {

struct TOdbcQueryResult {
    std::vector<std::u16string> Names;
    std::vector<std::vector<TCellValue>> Rows;
};

// Runs one query and reads all its rows as typed cell values (NULL as empty, dates as
// date-times); the connection is closed again. EZoduVerException naming what and the driver's
// reason when the query cannot run.
TOdbcQueryResult RunOdbcQuery(const std::u16string &what, const std::string &connectionText, const std::string &sql,
                              const TSqlArgs &parameters);

class TOdbcDataTable : public TMemoryDataTable {
public:
    // parameters: name/value pairs as the connection's ExecWP takes them.
    TOdbcDataTable(std::u16string tableName, std::string connectionText, std::string sql, TSqlArgs parameters);

protected:
    // EZoduVerException naming the table and the driver's reason when the query cannot run.
    void Load() override;

private:
    std::string FConnectionText;
    std::string FSql;
    TSqlArgs FParameters;
};

} // namespace sheet
