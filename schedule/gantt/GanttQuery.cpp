// The reading half of a refresh: the distinct tables the items name, one connection, one
// date-range query per table in eight-hour slices, and the rows handed to the series builder.
// Names from the settings document are checked against the database's catalog and quoted.
#include "schedule/gantt/GanttChart.h"
#include "schedule/gantt/GanttFilter.h"

#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"

#include <algorithm>
#include <cmath>

namespace {

struct TTableInfo {
    std::string fTable, fDateTime, fFilter;
    std::vector<std::string> fColumnList;
};

constexpr double SliceLength = 480.0 / 1440;

std::string DateLiteral(TDateTime t) {
    return "#" + FormatSlashDateTime(t) + "#";
}

// The catalog of the connection, read once per refresh; the web service keeps its own.
class TCatalog {
public:
    explicit TCatalog(TAbstractSQL *db) : FDb(db) {}

    std::string Table(const std::string &name) {
        if (!FDb)
            return name;
        if (!FTablesRead) {
            FDb->GetTableNames(FTables);
            FTablesRead = true;
        }
        return Find(FTables, name, "table not in the database: ");
    }
    std::string Column(const std::string &table, const std::string &name) {
        if (!FDb)
            return name;
        if (FColumnsOf != table) {
            FColumns.clear();
            FDb->GetColumnNames(table, FColumns);
            FColumnsOf = table;
        }
        return Find(FColumns, name, "column not in table " + table + ": ");
    }

private:
    static std::string Find(const TStringList &list, const std::string &name, const std::string &what) {
        for (const std::string &c : list)
            if (c == name)
                return c;
        for (const std::string &c : list)
            if (SameTextAscii(c, name))
                return c;
        throw EGanttFilter(what + name);
    }

    TAbstractSQL *FDb;
    TStringList FTables, FColumns;
    std::string FColumnsOf;
    bool FTablesRead = false;
};

// The row's time: a date-time column as it is; a text or number column (SQLite keeps times
// either way) read as a date text or a day number. False for a row without a readable time,
// which ends the refresh like any other conversion error.
bool TryRowTime(TAbstractSQL &db, TDateTime &value) {
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db); odbc && odbc->FieldType(0) == fdtDate) {
        value = odbc->FieldDateTime(0);
        return true;
    }
    std::string text = db.FieldString(0);
    if (TryTextToFloat(text, value))
        return std::isfinite(value);
    return TryTextToDateTime(text, value);
}

} // namespace

void TGanttChart::RefreshData() {
    TWaitCursor wait;
    fRefreshError.clear();
    std::vector<std::string> keys;
    std::vector<TTableInfo> tables;
    for (const auto &owned : fItemList) {
        TItemInfo &item = *owned;
        item.fTableIdx = item.fColumnIdx = -1;
        if (item.fTable.empty() || item.fDateTime.empty() || item.fColumn.empty())
            continue;
        std::string key = item.fTable + " : " + item.fDateTime + " : " + item.fFilter;
        auto found =
            std::find_if(keys.begin(), keys.end(), [&](const std::string &k) { return SameTextAscii(k, key); });
        if (found == keys.end()) {
            keys.push_back(key);
            tables.push_back({item.fTable, item.fDateTime, item.fFilter, {}});
            found = keys.end() - 1;
        }
        item.fTableIdx = static_cast<int>(found - keys.begin());
        TTableInfo &table = tables[static_cast<size_t>(item.fTableIdx)];
        table.fColumnList.push_back(item.fColumn);
        item.fColumnIdx = static_cast<int>(table.fColumnList.size());
    }

    TDateTime start, end;
    GetPeriod(start, end);
    ClearSeries();
    if (tables.empty())
        return;

    try {
        std::unique_ptr<TAbstractSQL> db;
        if (fbInWeb) {
            auto web = std::make_unique<TWebDB>();
            web->fClientSite = fClientSite;
            web->Connect(!fHttpServer.empty() ? fHttpServer : fWebFile);
            db = std::move(web);
        } else if (fstrHost.empty()) {
            return;
        } else if (fstrHost[0] == '*') {
            auto remote = std::make_unique<TRemoteSQLite3>();
            remote->fServerPort = fRemotePort;
            remote->Connect(fstrHost);
            db = std::move(remote);
        } else {
            auto odbc = std::make_unique<TLocalODBC>();
            odbc->Connect("dsn=" + OdbcAttributeValue(fstrHost) + ";uid=" + OdbcAttributeValue(fstrUID) +
                          ";pwd=" + OdbcAttributeValue(fstrPwd));
            db = std::move(odbc);
        }
        if (!db->Connected()) {
            fRefreshError = "the data source cannot be opened: " + fstrHost;
            // The ODBC connection has said why already.
            if (!dynamic_cast<TLocalODBC *>(db.get()))
                ReportProblem(fRefreshError);
            return;
        }

        TCatalog catalog(fbInWeb ? nullptr : db.get());
        TDateTime now = Now();
        for (size_t t = 0; t < tables.size(); ++t) {
            const TTableInfo &info = tables[t];
            if (std::any_of(info.fColumnList.begin(), info.fColumnList.end(),
                            [](const std::string &c) { return c.empty(); }))
                continue;
            std::string table = catalog.Table(info.fTable);
            std::string dt = QuoteSqlIdentifier(catalog.Column(table, info.fDateTime));
            std::string columns;
            for (const std::string &c : info.fColumnList)
                columns += (columns.empty() ? "" : ",") + QuoteSqlIdentifier(catalog.Column(table, c));
            std::string filter;
            if (!info.fFilter.empty())
                filter =
                    " AND (" +
                    CheckedFilter(info.fFilter, [&](const std::string &name) { return catalog.Column(table, name); }) +
                    ")";

            std::vector<TRow> rows;
            // Slices meet without a gap: each holds its start and stops before the next one's,
            // and the last one holds the end of the window.
            TDateTime windowStart = start - OneHour, windowEnd = end + OneHour;
            int slices = std::max(1, static_cast<int>(std::ceil((windowEnd - windowStart) / SliceLength - 1e-6)));
            for (int s = 0; s < slices; ++s) {
                TDateTime from = windowStart + s * SliceLength;
                bool last = s == slices - 1;
                TDateTime to = last ? windowEnd : windowStart + (s + 1) * SliceLength;
                std::string sql = "SELECT " + dt + ", " + columns + " FROM " + QuoteSqlIdentifier(table) + " WHERE " +
                                  dt + " >= " + DateLiteral(from) + " and " + dt + (last ? " <= " : " < ") +
                                  DateLiteral(to) + filter + " ORDER BY " + dt + " ASC";
                if (FOnStatement)
                    FOnStatement(sql);
                db->Exec(sql, 0);
                ThrowOnOdbcError(*db);
                int n = db->FieldCount();
                while (true) {
                    int f = db->FetchNext();
                    if (f == -1)
                        throw ESQLerror("the query over " + table + " failed");
                    if (f != 0 && f != 1)
                        break;
                    TRow row;
                    if (!TryRowTime(*db, row.At))
                        throw ESQLerror("a row of " + table + " has no readable time: " + db->FieldString(0));
                    for (int i = 1; i < n; ++i)
                        row.Fields.push_back(db->FieldString(i));
                    rows.push_back(std::move(row));
                }
            }
            BuildItemSeries(static_cast<int>(t), rows, start, end, now);
        }
    } catch (const std::exception &e) {
        // The chart keeps what was read before the failure; the reason stays for the caller.
        fRefreshError = e.what();
        ReportProblem(fbInWeb ? fRefreshError : "data source \"" + fstrHost + "\": " + fRefreshError);
    }
}
