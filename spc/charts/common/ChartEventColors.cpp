/*
 * Loads event colours from a database table into a map, one fetched row at a time.
 */
#include "spc/charts/common/ChartEventColors.h"

#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/db/SqlStatement.h"

#include <cstdlib>

std::map<std::string, TColor> ReadEventColors(TAbstractSQL &db, const std::string &table) {
    std::map<std::string, TColor> colours;
    ExecSqlStatement(db, TSqlStatement("select Event_Code, f_Color from " + table));
    while (db.FetchNext() == 0) {
        char *end = nullptr;
        const std::string hex = db.FieldString(1);
        const long colour = std::strtol(hex.c_str(), &end, 16);
        // The whole text must parse: "FF80" is kept, "12G" is dropped. A repeated code takes its
        // last valid row.
        if (!hex.empty() && *end == 0)
            colours[db.FieldString(0)] = static_cast<TColor>(colour);
    }
    db.Final();
    return colours;
}
