/*
 * Runs statements with "?" marks on either kind of connection. RunToolStatement picks the way:
 * bound values for ODBC, and for other connections a text with literals.
 */
#include "spc/tools/common/SpcToolStatement.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"

std::string RemoteStatementText(const std::string &sql, const std::vector<TSqlValue> &values) {
    std::string text;
    size_t at = 0, next = 0;
    // Stops when marks or values run out: with "a=? and b=?" and one value the second mark stays
    // in the text.
    for (size_t mark = sql.find('?'); mark != std::string::npos && next < values.size(); mark = sql.find('?', at)) {
        text += sql.substr(at, mark - at);
        const TSqlValue &v = values[next++];
        // Date-times get their own "#" form here; other values take the literal of a one-value
        // statement.
        if (const TSqlDateTime *t = std::get_if<TSqlDateTime>(&v))
            text += "#" + FormatSlashDateTime(t->fValue) + "#";
        else
            text += TSqlStatement("?", {v}).LiteralText();
        at = mark + 1;
    }
    return text + sql.substr(at);
}

bool IsRemoteConnection(TAbstractSQL &db) {
    return dynamic_cast<TLocalODBC *>(&db) == nullptr;
}

void RunToolStatement(TAbstractSQL &db, const std::string &sql, const std::vector<TSqlValue> &values) {
    if (IsRemoteConnection(db))
        db.Exec(RemoteStatementText(sql, values), 0);
    else
        ExecSqlStatement(db, TSqlStatement(sql, values));
}

void DeleteRowsBefore(TAbstractSQL &db, const std::string &table, TDateTime limit) {
    try {
        RunToolStatement(db, "delete from " + table + " Where PTIME < ?", {TSqlDateTime{limit}});
    } catch (const std::exception &) {
    }
    // Runs after a failed delete too, so the statement does not stay open.
    db.Final();
}
