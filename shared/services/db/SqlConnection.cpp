#include "shared/services/db/SqlConnection.h"

#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/db/LocalODBC.h"

namespace {

// A value inside an ODBC connection string: braced when it holds a separator or a brace.
std::string OdbcValue(const std::string &value) {
    if (value.find_first_of(";{}=") == std::string::npos)
        return value;
    std::string braced = "{";
    for (char c : value)
        braced += c == '}' ? std::string("}}") : std::string(1, c);
    return braced + "}";
}

} // namespace

std::unique_ptr<TAbstractSQL> CreateSQLConnection(const std::string &dataSource, const std::string &user,
                                                  const std::string &password) {
    if (dataSource.empty())
        return nullptr;
    std::unique_ptr<TAbstractSQL> connection;
    std::string text;
    if (dataSource[0] == '*') {
        connection = std::make_unique<TRemoteSQLite3>();
        text = dataSource;
    } else {
        connection = std::make_unique<TLocalODBC>();
        text = "dsn=" + OdbcValue(dataSource) + ";uid=" + OdbcValue(user) + ";pwd=" + OdbcValue(password);
    }
    try {
        connection->Connect(text);
    } catch (const std::exception &) {
        // Connected() answers false; the caller loads nothing.
    }
    return connection;
}
