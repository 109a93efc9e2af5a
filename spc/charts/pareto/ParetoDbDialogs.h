// The Pareto chart's database dialogs: the connection dialog TPDBConnect, the table and
// column dialog TPDBTableSet that builds a query, and TDBWebUse, which asks for a data source
// when a document meant for a browser page is opened elsewhere. Each returns true on OK.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <QTableWidget>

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

// The machine's ODBC data source names, each cut to 31 characters.
std::vector<std::string> ParetoDataSourceNames();
// The query block TPDBTableSet's choice adds to the memo; names are quoted identifiers.
std::string ParetoQueryBlock(const TTParam &p);

class TPDBConnect : public TForm {
    Q_OBJECT
public:
    // remotePort: the remote SQLite server's port for the table dialog.
    TPDBConnect(TDBSet &set, int remotePort, QWidget *owner = nullptr);
    bool Execute();

private:
    void UpdateTableButton();
    void TableSet();
    bool Confirm();

    TDBSet &FSet;
    int FRemotePort;
    std::vector<std::string> FNames;
    TMemo *FMemo;
    TComboBox *FDataSource;
    TEdit *FLogin;
    TEdit *FPassword;
    TCheckBox *FWeb;
    TButton *FTableButton;
};

class TPDBTableSet : public TForm {
    Q_OBJECT
public:
    TPDBTableSet(TTParam &param, int remotePort, QWidget *owner = nullptr);
    bool Execute();
    QTableWidget *Grid() const { return FGrid; }
    // Marks the check cell of a column (1 Key, 2 Cnt, 3 Where) in a row, as a click does.
    void ClickCheck(int column, int row);

private:
    void ListTables();
    void TableChosen();
    bool Confirm();
    std::vector<std::string> Columns(const std::string &table);

    TTParam &FParam;
    int FRemotePort;
    std::vector<std::string> FTables;
    TComboBox *FTable;
    TComboBox *FTimeColumn;
    QTableWidget *FGrid;
};

class TDBWebUse : public TForm {
    Q_OBJECT
public:
    explicit TDBWebUse(QWidget *owner = nullptr);
    // True and the three texts on OK.
    bool Execute(std::string &dataSource, std::string &login, std::string &password);

private:
    TComboBox *FDataSource;
    TEdit *FLogin;
    TEdit *FPassword;
};
