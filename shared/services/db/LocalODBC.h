// TLocalODBC: the SQL connection to an ODBC data source on this machine (unixODBC). Date
// literals between '#' and ":NAME" markers become bound parameters; rows are read into typed
// values and served as text, number, date-time or bytes. A result of numbers, date-times and
// flags only is fetched in blocks of rows into bound column arrays.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/db/StampParameter.h"

#include <sql.h>
#include <sqlext.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using TDBErrorNotify = std::function<void(const std::string &msg)>;

enum TDataKind { fdtString, fdtBoolean, fdtInteger, fdtDouble, fdtDate, fdtBlob };

// One value of a row.
struct TData1 {
    TDataKind fdt = fdtString;
    std::string FString;
    double fDouble = 0;
    std::vector<uint8_t> fData;
};

struct TODBCErrorInfo {
    std::string NativeError; // SQLSTATE
    int32_t NativeCode = 0;
    std::string ErrorMsg;
};

// One column of an array execution: the values of one ":NAME" marker, one per row.
struct TSqlColumn {
    enum TKind { Number, Text, Timestamp };
    std::string Name;
    TKind Kind = Number;
    std::vector<double> Values;     // Number, and Timestamp as date-times
    std::vector<std::string> Texts; // Text
    size_t Rows() const { return Kind == Text ? Texts.size() : Values.size(); }
};

class TLocalODBC : public TAbstractSQL {
public:
    TDBErrorNotify fDbNotify;
    bool fbRecconnect = false;
    bool fbError = false;
    TODBCErrorInfo fErrorInfo;

    TLocalODBC() = default;
    ~TLocalODBC() override;

    // host is the ODBC connection text ("DSN=...;UID=...;PWD=..." or a DSN-less
    // "DRIVER=...;..."). Failures go to fDbNotify and fErrorInfo (with fbError); nothing is raised.
    void Connect(const std::string &host) override;
    void DisConnect() override;
    bool Connected() override { return fbConnected; }
    // "#yyyy/MM/dd HH:mm:ss#" literals become bound timestamps; EConvertError for one that
    // does not read.
    int Exec(const std::string &s, int max) override;
    // ":NAME" markers are bound from the pairs: a floating value as a timestamp, a text as
    // text, an integer as an integer. A failure sets fbError and fErrorInfo.
    int ExecWP(const std::string &s, const TSqlArgs &args) override;
    int FetchNext() override;
    void Final() override;
    bool Eof() override;
    int FieldCount() override { return static_cast<int>(fcol.size()); }
    std::string FieldString(int id) override;
    std::string FieldString(const std::string &) override { return std::string(); }
    // -1 for NULL: FieldType tells a NULL from a stored -1.
    double FieldDouble(int id) override;
    int FieldType(int id) override;
    void FieldBlob(int id, std::vector<uint8_t> &dat) override;
    std::string Colname(int id) override;
    void GetTableNames(TStringList &sl) override;
    void GetColumnNames(const std::string &tabname, TStringList &sl) override;
    int ParamCount() override { return fParamCount; }
    std::string ParamName(int) override { return std::string(); }
    void SetParamDateTime(int, TDateTime) override {}
    TDateTime FieldDateTime(int idx) override;
    void GetSQLColumns(const std::string &sql, TStringList &sl) override;
    void ReplaceDatetime(std::string &sql, const std::string &src, TDateTime dt) override;

    // Runs the statement once for each row of the columns (all of one length) in one execution
    // with parameter arrays, each ":NAME" marker bound to the column of that name. ESQLerror
    // naming the first row that failed and the driver's reason.
    void ExecArray(const std::string &s, const std::vector<TSqlColumn> &columns);

    // One transaction over the following statements: autocommit stays off until it ends.
    // ESQLerror with the driver's message when the driver refuses.
    void StartTransaction();
    void Commit();
    void Rollback();
    // The last failure says that the connection is gone (a connection exception, SQLSTATE class
    // 08, or a connection the driver reports dead) rather than that a statement was refused.
    bool ConnectionLost() const;
    // The last failure is the database's state for now (locked or busy, out of room, read-only,
    // shutting down, a deadlock or a time-out) rather than the statement's: the same statement
    // may succeed later.
    bool RefusedForNow() const;

    // The data sources the driver manager knows (user and system DSNs).
    static void GetDataSourceNames(TStringList &sl);
    // The machine-wide (system) data sources only, sorted: what the data source dialogs offer.
    static std::vector<std::string> SystemDataSourceNames();
    // The file the driver manager reads the system data sources from.
    static std::string SystemDataSourceFile();
    // The SQL type code of a result column, after the DECIMAL mapping.
    int ColumnSqlType(int id) const;

private:
    struct TColumn {
        std::string Name;
        int SqlType = 0;
    };
    // One result column bound to a block of rows: numbers (and flags) as doubles, date-times
    // as timestamps, each with its length or NULL indicator.
    struct TBoundColumn {
        TDataKind Kind = fdtDouble;
        std::vector<double> Numbers;
        std::vector<SQL_TIMESTAMP_STRUCT> Stamps;
        std::vector<unsigned char> Bits;
        std::vector<SQLLEN> Indicators;
    };
    void RunStatement(const std::string &s, const TSqlArgs &args);
    bool BindParameters(const std::vector<std::string> &names, const std::vector<TStampSide> &sides,
                        const TSqlArgs &args);
    bool BindBlock();
    void ReadRow();
    void ReadBlockRow();
    void TakeError(SQLSMALLINT handleType, SQLHANDLE handle);
    void TakeCatalogError(SQLRETURN rc, SQLHSTMT stmt);
    const TData1 *Value(int id) const;

    std::vector<TColumn> fcol;
    SQLHSTMT fStmt = SQL_NULL_HSTMT;
    // The current row; fPresent tells a value from a NULL or unreadable one.
    std::vector<TData1> fdl;
    std::vector<char> fPresent;
    std::u16string fWideText;
    // Block fetch: the bound columns, the rows of the block and the current one.
    std::vector<TBoundColumn> fBound;
    std::vector<SQLUSMALLINT> fRowStatus;
    SQLULEN fBlockRows = 0;
    SQLULEN fBlockAt = 0;
    bool fBlock = false;
    SQLRETURN fBlockResult = SQL_SUCCESS;
    SQLHDBC fhDBC = SQL_NULL_HDBC;
    SQLHENV fhEnv = SQL_NULL_HENV;
    bool fbConnected = false;
    std::string fHost;
    int32_t fAIndex = 0;
    int fParamCount = 0;
    int fLastFetch = 0;
    // Bound parameter buffers: they must outlive SQLExecute.
    std::deque<TStampParameter> fTimestamps;
    std::deque<std::u16string> fTexts;
    std::deque<SQLBIGINT> fIntegers;
    std::deque<SQLLEN> fIndicators;
};

// The statement with its ":NAME" markers turned into "?", answering the names upper-cased
// in marker order. Markers inside quoted literals and "::" casts are left alone.
std::string MarkersToPlaceholders(const std::string &sql, std::vector<std::string> &names);
// The statement with every "#...#" date literal outside quotes replaced by ":p1 ", ":p2 "...;
// values receives the date-times. EConvertError for a literal that does not read.
std::string DateLiteralsToMarkers(const std::string &sql, std::vector<TDateTime> &values);
// A connection-string attribute value that cannot add attributes of its own: values with ';',
// braces or outer blanks are written in braces, a '}' inside doubled.
std::string OdbcAttributeValue(const std::string &value);
// An ODBC timestamp as a date-time, its fraction to the millisecond.
bool TryTimestampToDateTime(const SQL_TIMESTAMP_STRUCT &ts, TDateTime &value);
// A name written as a quoted SQL identifier (a '"' inside doubled), for names checked against
// the database's catalog.
std::string QuoteSqlIdentifier(const std::string &name);
