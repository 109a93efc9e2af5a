// What the report engine's tests share: the code of a core error, and the plant database that the
// SQLite runs read through ODBC.
#pragma once

#include <functional>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

// The core error code that the action raises, -1 when it raises none.
inline int CoreCode(const std::function<void()> &action) {
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// PlantDatabaseScript PATH: orders of two days and three customers; Carol has none.
inline const char *const PlantDatabaseScript = R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript('''
create table customers (Id integer, Name text);
insert into customers values (1, 'Alice'), (2, 'Bob'), (3, 'Carol');
create table orders (Id integer, Day text, Item text, Amount real, CustomerId integer);
insert into orders values (1, '2026-12-01', 'Bolts', 12.5, 1), (2, '2026-12-01', 'Nuts', 20, 2),
  (3, '2026-12-01', 'Gears', 27.5, 1), (4, '2026-12-02', 'Springs', 99, 2);
''')
db.commit()
)";

} // namespace sheet
