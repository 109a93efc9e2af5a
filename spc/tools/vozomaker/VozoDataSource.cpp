// Registering the generator's data source with unixODBC's installer.
#include "spc/tools/vozomaker/VozoDataSource.h"

#include <odbcinst.h>

namespace {

std::string InstallerError() {
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH] = {};
    WORD length = 0;
    if (SQLInstallerError(1, &code, message, sizeof message, &length) == SQL_NO_DATA)
        return "the ODBC installer gave no reason";
    return message;
}

} // namespace

bool CreateUserDataSource(const std::string &dsn, const std::string &database, std::string &error) {
    SQLSetConfigMode(ODBC_USER_DSN);
    // The driver's own set-up first; the SQLite driver has none that works without a window, so
    // the entries are then written as the installer keeps them.
    std::string attributes = "DSN=" + dsn + '\0' + "Database=" + database + '\0' + '\0';
    if (SQLConfigDataSource(nullptr, ODBC_ADD_DSN, KVozoDriver, attributes.c_str()))
        return true;
    if (SQLWritePrivateProfileString(dsn.c_str(), "Driver", KVozoDriver, "ODBC.INI") &&
        SQLWritePrivateProfileString(dsn.c_str(), "Database", database.c_str(), "ODBC.INI"))
        return true;
    error = InstallerError();
    return false;
}
