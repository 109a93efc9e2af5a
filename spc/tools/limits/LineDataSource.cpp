/*
 * Holds at most one open connection and gives the dialogs their table and column lists from it.
 * ListTables opens and closes a connection of its own through ConnectDataSource, while ListColumns
 * needs one that is already open. FDb is set only after a successful connect, so a null FDb means
 * not connected.
 */
#include "spc/tools/limits/LineDataSource.h"

#include "platform/system/MessageBox.h"
#include "shared/services/db/SqlStatement.h"

const char *const NoDataSourceText = "データソース名を選択してください";

bool TLineDataSource::ConnectDataSource(const std::string &dsn, const std::string &user, const std::string &password) {
    DisconnectDataSource();
    if (dsn.empty()) {
        KvMessageBox(NoDataSourceText, "Error", MB_OK | MB_ICONERROR);
        return false;
    }
    try {
        std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(dsn, user, password, RemotePort);
        // Thrown inside the try so that a connection that comes back unopened shows the same box
        // as one that throws.
        if (!db->Connected())
            throw ESQLerror("cannot connect to the data source " + dsn);
        FDb = std::move(db);
        FRemote = dsn[0] == '*';
        return true;
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "Error", MB_OK | MB_ICONERROR);
        return false;
    }
}

void TLineDataSource::DisconnectDataSource() {
    if (FDb)
        FDb->DisConnect();
    FDb.reset();
}

std::vector<std::string> TLineDataSource::ListTables(const std::string &dsn, const std::string &user,
                                                     const std::string &password) {
    std::vector<std::string> names;
    if (dsn.empty()) {
        KvMessageBox(NoDataSourceText, "Error", MB_OK | MB_ICONERROR);
        return names;
    }
    // ConnectDataSource has already shown its box, and it drops a connection that was open before.
    if (!ConnectDataSource(dsn, user, password))
        return names;
    try {
        FDb->GetTableNames(names);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "Error", MB_OK | MB_ICONERROR);
    }
    DisconnectDataSource();
    return names;
}

std::vector<std::string> TLineDataSource::ListColumns(const std::string &table) {
    std::vector<std::string> columns;
    // The name is joined into the statement as text, so only a plain one goes further.
    if (!FDb || !IsPlainTableName(table))
        return columns;
    try {
        ExecSqlStatement(*FDb, TSqlStatement("select * from " + table));
        for (int i = 0; i < FDb->FieldCount(); ++i)
            columns.push_back(FDb->Colname(i));
    } catch (const std::exception &) {
    }
    // Ends the statement after success and failure alike.
    FDb->Final();
    return columns;
}
