// The query table of a trend chart: pens grouped by source table, with the select list, table,
// time columns and the finished statement of each group.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"

#include <array>
#include <string>

class TKvChart;
class TKvChartDB;

struct TKvQuery {
    std::array<bool, 17> Pens{}; // 1..16
    std::string SelectText;
    std::string TableText;
    std::string XColText;
    std::string SqlText; // empty when the names could not be checked against the database
    // SqlText with the range end left out ("< ?"): the inner slices of a long range.
    std::string SliceSqlText;
};

struct TKvQueries {
    int Count = 0;
    std::array<TKvQuery, 16> Items;
};

// A named object of a document that the database does not hold.
class EKvUnknownName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Direct SQL mode is on when pen 1's group is "***SQL***".
bool IsDirectSQL(const TKvChart &chart);

// The catalog's spelling of the name (exact match first, then ignoring ASCII case), or false.
bool TryCatalogName(const TStringList &catalog, const std::string &name, std::string &result);

// Rebuilds the queries from the pens' columns. With a database (and outside a browser page)
// each statement is finished: table and column names are checked against the database's
// catalog and quoted; a query naming something the database does not hold gets no statement
// and its problem lands in errors.
void BuildQueries(TKvChart &chart, TKvQueries &que, TKvChartDB *db, std::string *errors = nullptr);
