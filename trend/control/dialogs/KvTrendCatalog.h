// The trend catalog KvTRENDDEF: which tables hold trend data, their time column, and how each
// selectable value column is shown. Creating and upgrading the table, reading it into the
// editor's model over the database's own tables, and saving the model back in one transaction.
#pragma once

#include <string>
#include <vector>

class TKvChartDB;

// Field type codes of the column scan.
enum TKvFieldType {
    kfText = 1,
    kfSmallInt = 2,
    kfInteger = 3,
    kfBoolean = 5,
    kfFloat = 6,
    kfTime = 10,
    kfDateTime = 11
};
int FieldTypeCode(const std::string &typeName);

struct TColList {
    std::string colName, colDispName;
    bool canSelect = false;
    double minvalue = 0, maxvalue = 100;
    std::string strUnit, strComment, tagName;
    int zerop = 0;
    int ftype = kfText;
};

struct TTabList {
    std::string tabName, tabDispName, tabXCol;
    std::vector<TColList> Cols;
    TColList *Find(const std::string &colName);
};

using TInfoList = std::vector<TTabList>;

// The create statement (upper case) of the catalog with its 13 columns.
std::string CatalogCreateStatement();
// Whether the database lists the catalog table (any case); a failed listing answers false.
bool CatalogExists(TKvChartDB &db);
// Creates the table and its unique index on ID.
void CreateCatalog(TKvChartDB &db);
// Adds ZEROP to an older catalog that lacks it.
void UpgradeCatalog(TKvChartDB &db);
// The database's tables (names up to 32 characters) with their columns, and what the catalog
// says about them; catalog rows of vanished tables or columns are ignored.
TInfoList LoadCatalogModel(TKvChartDB &db);
// Replaces the catalog by the ticked columns, numbered 0, 1, 2 ... in model order. Runs as one
// transaction: on a failure nothing of the old catalog is lost (the error is raised again).
// Answers the rows written.
int SaveCatalog(TKvChartDB &db, const TInfoList &model);
// A SQL string literal with every single quote doubled.
std::string SqlLiteral(const std::string &text);
