// Grouping of the pens into queries and the statements run on the database road.
#include "trend/control/data/KvQueries.h"

#include "shared/services/db/LocalODBC.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartDB.h"

#include <cmath>

namespace {

std::string TrimRight(std::string s) {
    // The cast keeps bytes above 127, as in UTF-8 text, from being negative and trimmed as blanks.
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    return s;
}

std::string Trim(const std::string &s) {
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    return TrimRight(s.substr(b));
}

// Folds only a to z; other bytes must be equal, so the result does not depend on the locale.
bool SameNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

void SetDataType(TKvSeriresAttibutes &sa) {
    // Limits 0 and 100 give dtFloat, 0 and 0 give dtString.
    sa.fDataType = sa.MinValueC != sa.MaxValueC ? dtFloat : dtString;
}

// Turns names from a document into names the database holds, throwing EKvUnknownName at the first
// it cannot find. The table list is read once per object, the columns at each lookup.
class TCatalog {
public:
    explicit TCatalog(TKvChartDB &db) : FDb(db) {}

    std::string Table(const std::string &name) {
        if (!FTablesRead) {
            FDb.GetTableNames(FTables);
            FTablesRead = true;
        }
        std::string real;
        if (!TryCatalogName(FTables, Trim(name), real))
            throw EKvUnknownName("table not in the database: " + name);
        // Returned unquoted, because Column needs the plain name to ask for the table's columns;
        // BuildQueries quotes it in the statement.
        return real;
    }

    std::string Column(const std::string &table, const std::string &name) {
        TStringList columns;
        FDb.GetColumnNames(table, columns);
        std::string real;
        if (!TryCatalogName(columns, Trim(name), real))
            throw EKvUnknownName("column not in table " + table + ": " + name);
        return QuoteSqlIdentifier(real);
    }

    // "a,b" -> quoted names joined by commas.
    std::string Columns(const std::string &table, const std::string &list) {
        std::string out;
        size_t start = 0;
        // An empty part, from "a,,b" or an empty list, is looked up as an empty name and so
        // normally throws.
        while (true) {
            size_t comma = list.find(',', start);
            std::string part = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!out.empty())
                out += ',';
            out += Column(table, part);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return out;
    }

private:
    TKvChartDB &FDb;
    TStringList FTables;
    bool FTablesRead = false;
};

} // namespace

bool IsDirectSQL(const TKvChart &chart) {
    return chart.SeriesAttribute[1].groupName == "***SQL***";
}

bool TryCatalogName(const TStringList &catalog, const std::string &name, std::string &result) {
    for (const std::string &c : catalog)
        if (c == name) {
            result = c;
            return true;
        }
    // With "Temp" and "TEMP" in the catalog, "TEMP" finds itself above, while "temp" takes
    // whichever comes first here.
    for (const std::string &c : catalog)
        if (SameNoCase(c, name)) {
            result = c;
            return true;
        }
    return false;
}

// Works in two passes: the first groups the pens by table, the second sets their data types and
// finishes the statements.
void BuildQueries(TKvChart &chart, TKvQueries &que, TKvChartDB *db, std::string *errors) {
    que = TKvQueries();
    bool direct = IsDirectSQL(chart);
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
        if (sa.colName.empty())
            continue;
        int q = 0;
        // The table text is compared exactly, so "Hist" and "hist" make two queries.
        while (q < que.Count && que.Items[q].TableText != sa.tabName)
            ++q;
        if (q < que.Count) {
            que.Items[q].SelectText += "," + sa.colName;
        } else {
            // Each pen opens at most one query, so 16 items are enough. The time columns are those
            // of the group's first pen.
            TKvQuery &nq = que.Items[que.Count++];
            nq.TableText = sa.tabName;
            nq.XColText = sa.XCol;
            nq.SelectText = "select " + TrimRight(sa.XCol) + "," + TrimRight(sa.colName);
        }
        // For a new query q is the old Count, which is now the index of the item just filled.
        que.Items[q].Pens[n] = true;
    }
    // The grouping alone is enough for the web road, which sends these texts to the service; the
    // pens' data types are then set by ApplyTrendReply.
    if (!db || chart.FbInWeb)
        return;
    for (int q = 0; q < que.Count; ++q) {
        TKvQuery &query = que.Items[q];
        for (int n = 1; n <= KvPenCount; ++n)
            if (query.Pens[n]) {
                TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
                // NaN is unequal even to itself, so a pen with an unset limit counts as numeric.
                if (std::isnan(sa.MinValueC) || std::isnan(sa.MaxValueC))
                    sa.fDataType = dtFloat;
                else
                    SetDataType(sa);
            }
        if (direct) {
            // In direct mode the table text is itself the statement, so it skips the catalog and
            // only gets its order.
            query.SqlText = query.TableText + " order by " + query.XColText;
            continue;
        }
        // The names come from a definition document: only names the database holds are used.
        try {
            TCatalog catalog(*db);
            std::string table = catalog.Table(query.TableText);
            std::string xcols = catalog.Columns(table, query.XColText);
            // Only the first time column limits the range, while all of them sort: "d,t" filters
            // on d and orders by d, then t. Cutting at the comma works because Columns has split
            // the names on commas.
            std::string x1 = xcols.substr(0, xcols.find(','));
            std::string select = "select " + xcols;
            for (int n = 1; n <= KvPenCount; ++n)
                if (query.Pens[n])
                    select += "," + catalog.Column(table, chart.SeriesAttribute[n].colName);
            std::string head = select + " from " + QuoteSqlIdentifier(table) + " where " + x1 + ">= ? and " + x1;
            query.SqlText = head + " <= ? order by " + xcols;
            // The open end gives a row on the border of two slices to the later one only; the
            // closed end above keeps the last row of the range.
            query.SliceSqlText = head + " < ? order by " + xcols;
        } catch (const std::exception &e) {
            // An empty statement marks this query as failed; the loop goes on, so the other
            // queries still get theirs.
            query.SqlText.clear();
            query.SliceSqlText.clear();
            if (errors)
                *errors += std::string(e.what()) + "\n";
        }
    }
}
