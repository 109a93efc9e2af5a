// The chart's database holder over TLocalODBC and TRemoteSQLite3.
#include "trend/control/data/KvChartDB.h"

#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/db/LocalODBC.h"

// Keeps one connection behind TAbstractSQL and passes the calls on to it. DoConnect picks the
// class by the first character of the name. DisConnect closes the connection but keeps the object,
// so IsRemote still tells the last kind afterwards. Without an object, Connected answers false and
// the name lists are left as they were.
TKvChartDB::~TKvChartDB() {
    DisConnect();
}

void TKvChartDB::DoConnect(const std::string &dsn, const std::string &uid, const std::string &pwd) {
    // The old connection goes before the name is looked at, which is why an empty name leaves
    // none.
    DisConnect();
    fDatabase.reset();
    if (dsn.empty())
        return;
    try {
        if (dsn[0] == '*') {
            auto remote = std::make_unique<TRemoteSQLite3>();
            // The port must be set before Connect uses it, and while the pointer still has the
            // remote type.
            remote->fServerPort = fRemotePort;
            fDatabase = std::move(remote);
            fDatabase->Connect(dsn);
        } else {
            // An empty user or password would override the data source's own (psqlODBC takes it).
            std::string text = "dsn=" + OdbcAttributeValue(dsn);
            if (!uid.empty())
                text += ";uid=" + OdbcAttributeValue(uid);
            if (!pwd.empty())
                text += ";pwd=" + OdbcAttributeValue(pwd);
            fDatabase = std::make_unique<TLocalODBC>();
            fDatabase->Connect(text);
        }
    } catch (const std::exception &) {
        // The connection classes report their failures; Connected answers false.
    }
}

void TKvChartDB::DisConnect() {
    if (fDatabase)
        fDatabase->DisConnect();
}

bool TKvChartDB::Connected() const {
    return fDatabase && fDatabase->Connected();
}

bool TKvChartDB::IsRemote() const {
    return dynamic_cast<TRemoteSQLite3 *>(fDatabase.get()) != nullptr;
}

void TKvChartDB::GetTableNames(TStringList &list) {
    if (fDatabase)
        fDatabase->GetTableNames(list);
}

void TKvChartDB::GetColumnNames(const std::string &table, TStringList &list) {
    if (fDatabase)
        fDatabase->GetColumnNames(table, list);
}
