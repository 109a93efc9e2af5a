// The Pareto chart's database dialogs: the connection dialog TPDBConnect, the table and
// column dialog TPDBTableSet that builds a query, and TDBWebUse, which asks for a data source
// when a document meant for a browser page is opened elsewhere. Each returns true on OK. They
// are the charts' common database dialogs over the Pareto chart's own records, data-source
// names and query.
#pragma once

#include "spc/charts/common/ChartDbDialogs.h"

#include <string>
#include <vector>

struct TDBSet {
    std::string DBDataSource;
    std::string DBName;
    std::string DBPass;
    std::string SQL;
    std::string Extra1, Extra2, Extra3; // kept as they are
    bool WebUse = false;
};

struct TTParam {
    std::string KeyColumn;
    std::string CountColumn;
    std::string WhereColumn;
    std::string DataSource;
    std::string Login;
    std::string Password;
    std::string Table;
    std::string TimeColumn;
};

// The machine's system ODBC data source names, sorted, each cut to 31 characters.
std::vector<std::string> ParetoDataSourceNames();
// The query block TPDBTableSet's choice adds to the memo; names are quoted identifiers.
std::string ParetoQueryBlock(const TTParam &p);

// The copy the common dialog edits, made before the dialog is.
struct TParetoDBSetCopy {
    TChartDBSet Copy;
};

class TPDBConnect : private TParetoDBSetCopy, public TChartDBConnect {
public:
    // remotePort: the remote SQLite server's port for the table dialog.
    TPDBConnect(TDBSet &set, int remotePort, QWidget *owner = nullptr);
    bool Execute();

private:
    TDBSet &FSet;
};

struct TParetoChoiceCopy {
    TChartTableChoice Copy;
};

class TPDBTableSet : private TParetoChoiceCopy, public TChartTableSet {
public:
    TPDBTableSet(TTParam &param, int remotePort, QWidget *owner = nullptr);
    bool Execute();
    // Marks the check cell of a column (1 Key, 2 Cnt, 3 Where) in a row, as a click does.
    void ClickCheck(int column, int row) { TChartTableSet::ClickCheck(column - 1, row); }

private:
    TTParam &FParam;
};

class TDBWebUse : public TChartWebDBConnect {
public:
    explicit TDBWebUse(QWidget *owner = nullptr);
};
