// The one SQL connection interface of the controls: connect, run a statement, fetch rows
// one at a time and read fields. Implemented over ODBC (shared/services/db), the remote SQLite
// line protocol (RemoteSL3.h) and the web server's database service (WebDB.h).
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using TStringList = std::vector<std::string>;

// One entry of the name/value pairs of ExecWP: a name (text) followed by its value.
using TSqlArg = std::variant<std::monostate, long long, double, std::string>;
using TSqlArgs = std::vector<TSqlArg>;

// A statement or connection failure of a database connection.
class ESQLerror : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call of an operation that the implementation does not offer.
class EAbstractError : public std::logic_error {
public:
    EAbstractError() : std::logic_error("Abstract Error") {}
};

class TAbstractSQL {
public:
    std::string fParam;
    int32_t AffectedRecord = 0;
    bool fbNoColonConvert = false;
    int32_t fTimeOutSec = 30;
    bool fbDebugMode = false;
    bool fbNoParam = false;

    // The time-out comes from the user's KvDB settings (TIMEOUT, at least 10 s).
    TAbstractSQL();
    virtual ~TAbstractSQL() = default;
    TAbstractSQL(const TAbstractSQL &) = delete;
    TAbstractSQL &operator=(const TAbstractSQL &) = delete;

    virtual void Connect(const std::string &host) = 0;
    virtual void DisConnect() = 0;
    virtual bool Connected() = 0;
    virtual int Exec(const std::string &s, int max) = 0;
    virtual int ExecWP(const std::string &s, const TSqlArgs &args) = 0;
    // 0 for a row (ODBC may also answer 1), 100 at the end, -1 after a failed statement.
    virtual int FetchNext() = 0;
    virtual void Final() = 0;
    virtual bool Eof() = 0;
    virtual int FieldCount() = 0;
    virtual std::string FieldString(int id) = 0;
    virtual std::string FieldString(const std::string &nm) = 0;
    virtual double FieldDouble(int) { return 0; }
    virtual int FieldType(int) { return -1; }
    virtual void FieldBlob(int, std::vector<uint8_t> &) {}
    virtual std::string Colname(int) { throw EAbstractError(); }
    virtual void GetTableNames(TStringList &) { throw EAbstractError(); }
    virtual void GetColumnNames(const std::string &, TStringList &) { throw EAbstractError(); }
    virtual int ParamCount() = 0;
    virtual std::string ParamName(int idx) = 0;
    virtual void SetParamDateTime(int idx, TDateTime v) = 0;
    virtual TDateTime FieldDateTime(int idx) = 0;
    virtual void GetSQLColumns(const std::string &, TStringList &) {}
    virtual void ReplaceDatetime(std::string &sql, const std::string &src, TDateTime dt) = 0;
};

// The user's KvDB time-out in seconds: 30 without a setting, never below 10.
int32_t ReadKvDbTimeout();
