// Row sets of the data-row service (kind 4): the rows of the client's statements as typed field
// records (number, date, text, null) for grid and chart clients, from the server's ODBC
// connection or, with every field as text, from the back-end line service.
#pragma once

#include "web/server/gate/DataService.h"

#include <netinet/in.h>
#include <sql.h>

#include <cstdint>
#include <string>
#include <vector>

class TWebServer;

// The envelope and the data part stay below 10 MiB.
constexpr size_t RowSetByteLimit = 10485760;
// The ODBC road writes at most this many row records.
constexpr int32_t RowSetOdbcRowLimit = 14001;
// Texts of field records hold at most 239 bytes.
constexpr size_t RowSetTextLimit = 239;
// Date literals one statement may hold.
constexpr size_t DateLiteralLimit = 134;

// Field records as a reader walks them: 0 number, 1 date, 2 null, 16 + L text of L bytes.
void AppendNumberField(std::string &row, double value);
void AppendDateField(std::string &row, double oleDate);
void AppendNullField(std::string &row);
// The text must be at most RowSetTextLimit bytes.
void AppendTextField(std::string &row, const std::string &text);

// The data part in one buffer: column count and row count in front of the row records.
class TRowSetWriter {
public:
    TRowSetWriter();
    // False, adding nothing, when the row would bring the envelope to the byte limit.
    bool TryAppend(const std::string &row);
    int32_t Rows() const { return FRows; }
    std::string Finish(int32_t columns);

private:
    std::string FData;
    int32_t FRows = 0;
};

// Every "#y/m/d#" or "#y/m/d h:n:s#" outside quotes becomes ":TIME_PARAM<index> " with its value
// kept in stamps; the scan stops at the first "#" that does not start a complete literal. False
// for more than DateLiteralLimit literals.
bool ConvertDateLiterals(std::string &statement, std::vector<SQL_TIMESTAMP_STRUCT> &stamps);

// The ODBC road; false when a binding, execution or number read failed (logged).
bool RowSetOdbc(TWebServer &server, const TDataRequest &request, SQLHSTMT stmt, SQL_TIMESTAMP_STRUCT &from,
                SQL_TIMESTAMP_STRUCT &to, std::string &data);

// The back-end road: each statement with its range names written as "#...#" literals; a back end
// that cannot be reached adds no rows. False only for a statement that is not one SELECT.
bool RowSetBackEnd(TWebServer &server, const TDataRequest &request, const sockaddr_in &address, std::string &data);
