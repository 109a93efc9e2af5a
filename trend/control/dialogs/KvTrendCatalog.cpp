// Creating, reading and saving the trend catalog table.
#include "trend/control/dialogs/KvTrendCatalog.h"

#include "platform/system/CodePage.h"
#include "trend/control/chart/MaxValueName.h"
#include "trend/control/data/KvChartDB.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Keeps a database table that describes trend columns, and merges it with the tables that really
// exist. Loading first builds a model from the live schema and then lays the catalog rows over it,
// so the schema decides what appears and the catalog only how. Saving goes the other way and
// rewrites the whole table from the model. Statements without a result go through one helper that
// turns a recorded failure into an exception, which the rollback in SaveCatalog relies on.
std::string Upper(const std::string &text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Reads the leading number and ignores what follows; text without one, such as an empty field,
// gives 0.
double Number(const std::string &text) {
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    return end && end != text.c_str() ? v : 0;
}

int Integer(const std::string &text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::string Fixed5(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", v);
    return text;
}

// Guards the dereference: a holder without a database object, or with a closed one, raises an
// error here instead of failing in the statement.
TAbstractSQL &Connection(TKvChartDB &db) {
    if (!db.fDatabase || !db.Connected())
        throw ESQLerror("the database is not connected");
    return *db.fDatabase;
}

// Runs a statement that returns no rows; a failure the connection only records is raised.
void Run(TAbstractSQL &sql, const std::string &text) {
    sql.Exec(text, -1);
    int answer = sql.FetchNext();
    // The statement is finished before the answer is tested, so a failed one is closed too before
    // the throw.
    sql.Final();
    if (answer == -1)
        throw ESQLerror("statement failed: " + text);
}

TStringList Sorted(TStringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

int FieldTypeCode(const std::string &typeName) {
    static const std::pair<const char *, int> codes[] = {
        {"INTEGER", kfInteger},   {"DOUBLE", kfFloat}, {"REAL", kfFloat},        {"DATETIME", kfDateTime},
        {"TIME", kfTime},         {"BIT", kfBoolean},  {"NUMERIC", kfFloat},     {"DECIMAL", kfFloat},
        {"SMALLINT", kfSmallInt}, {"FLOAT", kfFloat},  {"TIMESTAMP", kfDateTime}};
    std::string upper = Upper(typeName);
    // Only whole names match, in any case: "double" gives kfFloat, while "varchar" or any other
    // unlisted name falls through to kfText.
    for (const auto &[name, code] : codes)
        if (upper == name)
            return code;
    return kfText;
}

// The comparison is exact, including case. The pointer refers into Cols and becomes invalid when
// that vector grows.
TColList *TTabList::Find(const std::string &colName) {
    for (TColList &c : Cols)
        if (c.colName == colName)
            return &c;
    return nullptr;
}

std::string SqlLiteral(const std::string &text) {
    std::string quoted = "'";
    for (char c : text) {
        // The character is copied first and a quote then repeated, so O'Brien becomes 'O''Brien'.
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// The column order here is a contract: SaveCatalog inserts by position without naming columns. The
// upper limit's column name comes from MaxValueName, which LoadCatalogModel uses as well.
std::string CatalogCreateStatement() {
    return Upper("create table KvTRENDDEF ( ID integer, TABNAME char(32), TABDISPNAME char(32), TABXCOL char(32), "
                 "COLNAME char(32), COLDISPNAME char(32), STRUNIT char(32), STRCOMMENT char(32), CANSELECT char(1), "
                 "MINVALUE float," +
                 MaxValueName() + " float, TAGNAME char(64), ZEROP integer )");
}

bool CatalogExists(TKvChartDB &db) {
    try {
        TStringList tables;
        db.GetTableNames(tables);
        for (const std::string &t : tables)
            if (Upper(t) == "KVTRENDDEF")
                return true;
    } catch (const std::exception &) {
    }
    return false;
}

void CreateCatalog(TKvChartDB &db) {
    TAbstractSQL &sql = Connection(db);
    Run(sql, CatalogCreateStatement());
    Run(sql, "create unique index KvTRENDDEF1 on KvTRENDDEF(ID) ");
}

void UpgradeCatalog(TKvChartDB &db) {
    TStringList columns;
    db.GetColumnNames("KvTRENDDEF", columns);
    // Does nothing when the column is already there, so it can be called on each opening. Names
    // are trimmed because a driver may pad them.
    for (const std::string &c : columns)
        if (Upper(TrimRight(c)) == "ZEROP")
            return;
    Run(Connection(db), "alter table KvTRENDDEF add ZEROP integer");
}

TInfoList LoadCatalogModel(TKvChartDB &db) {
    TAbstractSQL &sql = Connection(db);
    TInfoList model;
    TStringList tables;
    db.GetTableNames(tables);
    for (const std::string &name : Sorted(tables)) {
        // TABNAME holds 32 characters, so a longer name could not be stored. The length is counted
        // in UTF-16 units, not in UTF-8 bytes.
        if (Utf8ToUtf16(name).size() > 32)
            continue;
        TTabList tab{name, name, "", {}};
        TStringList columns;
        try {
            // The condition is never true, so the query yields the column descriptions without
            // reading rows.
            sql.GetSQLColumns("select * from " + name + " WHERE 0 = 1", columns);
        } catch (const std::exception &) {
            // A table that cannot be queried ends up with no columns and is left out, rather than
            // stopping the whole load.
            columns.clear();
        }
        // The list alternates name and type: entries 0 and 1 describe the first column, 2 and 3
        // the second. Testing i + 1 ignores an unpaired last entry.
        for (std::size_t i = 0; i + 1 < columns.size(); i += 2) {
            TColList col;
            col.colName = col.colDispName = TrimRight(columns[i]);
            col.ftype = FieldTypeCode(columns[i + 1]);
            // Text has no scale, so both limits become 0 instead of the default 0 to 100.
            // TrendEditPens treats a pen with equal limits as a string pen.
            if (col.ftype == kfText)
                col.maxvalue = 0;
            tab.Cols.push_back(col);
        }
        if (!tab.Cols.empty())
            model.push_back(std::move(tab));
    }
    sql.Exec(Upper("select id, tabName, tabDispName, tabXCol, ColName,  ColDispName, strUnit, strComment,  "
                   "canSelect, minValue, " +
                   MaxValueName() + " , tagName, zerop  from KvTRENDDEF order by ID "),
             -1);
    while (sql.FetchNext() >= 0 && !sql.Eof()) {
        // Fields are read by their position in the select list, 0 for id up to 12 for zerop. They
        // are trimmed because fixed-width char columns come back padded, and the lookups compare
        // exactly.
        std::string table = TrimRight(sql.FieldString(1));
        auto tab = std::find_if(model.begin(), model.end(), [&](const TTabList &t) { return t.tabName == table; });
        if (tab == model.end())
            continue;
        TColList *col = tab->Find(TrimRight(sql.FieldString(4)));
        if (!col)
            continue;
        // The table's display name and time column are repeated in each of its rows; with rows
        // ordered by ID, the last one read wins.
        tab->tabDispName = TrimRight(sql.FieldString(2));
        tab->tabXCol = TrimRight(sql.FieldString(3));
        col->colDispName = TrimRight(sql.FieldString(5));
        col->strUnit = TrimRight(sql.FieldString(6));
        col->strComment = TrimRight(sql.FieldString(7));
        col->canSelect = TrimRight(sql.FieldString(8)) == "1";
        col->minvalue = Number(sql.FieldString(9));
        col->maxvalue = Number(sql.FieldString(10));
        col->tagName = TrimRight(sql.FieldString(11));
        col->zerop = Integer(sql.FieldString(12));
    }
    sql.Final();
    return model;
}

int SaveCatalog(TKvChartDB &db, const TInfoList &model) {
    TAbstractSQL &sql = Connection(db);
    // Begun outside the try block, so a transaction that could not start is not rolled back.
    Run(sql, "BEGIN TRANSACTION");
    int id = 0;
    try {
        Run(sql, "delete from KvTRENDDEF");
        for (const TTabList &tab : model)
            for (const TColList &col : tab.Cols) {
                // Unticked columns get no row, so their display names, units and limits are not
                // kept by a save.
                if (!col.canSelect)
                    continue;
                // Thirteen values in the order of the create statement. The selection flag is the
                // constant '1' because only ticked columns get here, and limits are rounded to
                // five decimals: 0.123456 is stored as 0.12346.
                std::string insert =
                    "insert into KvTRENDDEF values (" + std::to_string(id) + "," + SqlLiteral(tab.tabName) + "," +
                    SqlLiteral(tab.tabDispName) + "," + SqlLiteral(tab.tabXCol) + "," + SqlLiteral(col.colName) + "," +
                    SqlLiteral(col.colDispName) + "," + SqlLiteral(col.strUnit) + "," + SqlLiteral(col.strComment) +
                    ",'1'," + Fixed5(col.minvalue) + "," + Fixed5(col.maxvalue) + "," + SqlLiteral(col.tagName) + "," +
                    std::to_string(col.zerop) + ")";
                Run(sql, insert);
                ++id;
            }
        Run(sql, "COMMIT");
    } catch (...) {
        // A failing rollback is swallowed so that the throw below raises the original error and
        // not this one.
        try {
            Run(sql, "ROLLBACK");
        } catch (const std::exception &) {
        }
        throw;
    }
    // Numbering starts at 0 and rises after each insert, so the next number is also the row count.
    return id;
}
