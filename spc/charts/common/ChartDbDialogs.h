// The SPC charts' database dialogs: the connection dialog ("データベース接続設定画面": data
// source, login, password, query text, web use), the table and column picker ("テーブル／DB列
// 選択画面") that builds a statement for the query text from the columns given each role, and
// the login confirmation ("データベース設定確認") asked when a document meant for a browser page
// is opened elsewhere. Each works on a copy and writes back only on OK.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

struct TChartDBSet {
    std::string DataSource;
    std::string Login;
    std::string Password;
    std::string SQL;
    bool WebUse = false;
};

// A column role of the picker: its check-box caption and the message when no row has it
// (empty: the role may stay unchosen).
struct TChartColumnRole {
    std::string Caption;
    std::string MissingText;
};

struct TChartTableChoice {
    std::string DataSource;
    std::string Login;
    std::string Password;
    std::string Table;
    std::string TimeColumn;
    std::vector<std::string> Columns; // one per role, "" when unchosen
};

// The statement a choice adds to the query text.
using TChartQueryBlock = std::function<std::string(const TChartTableChoice &)>;

// The machine's system ODBC data source names, sorted.
std::vector<std::string> ChartDataSourceNames();
// True when source is one of names compared without case, which then gives its spelling.
bool FindListedDataSource(const std::vector<std::string> &names, std::string &source);
// The memo's text with CR LF line breaks, as query texts keep them.
std::string CrLfText(const TMemo &memo);
// The dialogs' OK button, which closes the form with mrOk when confirm agrees, and their Cancel.
TButton *AddOkButton(TForm *form, int x, int y, std::function<bool()> confirm);
void AddCancelButton(TForm *form, int x, int y, const std::string &caption = "Cancel");
// True when text names one of names without case, or is a "*" remote source.
bool IsOfferedDataSource(const std::vector<std::string> &names, const std::string &text);

// The pickers' column grid: a row per column with its name in nameColumn and an unchecked box
// in every column from firstCheck on (at least one row, empty when there are no columns).
void FillColumnGrid(QTableWidget &grid, const std::vector<std::string> &columns, int nameColumn, int firstCheck);
// Toggles the box of a row in a check column and clears it in every other row.
void ToggleOnlyCheck(QTableWidget &grid, int row, int column);
// The name of the row whose box is checked in column, "" when none.
std::string CheckedColumnName(const QTableWidget &grid, int column, int nameColumn);

// The period lines and the closing "---" every picker's statement ends with, after "select ..."
// and "from ...": time column between :tfrom and :tto, then "and <where> =" when one is given.
std::string ChartQueryTail(const std::string &timeColumn, const std::string &whereColumn);

class TChartTableSet : public TForm {
    Q_OBJECT
public:
    TChartTableSet(TChartTableChoice &choice, std::vector<TChartColumnRole> roles, int remotePort,
                   QWidget *owner = nullptr);
    bool Execute();
    QTableWidget *Grid() const { return FGrid; }
    // Checks role's box in a row, clearing it in every other row, as a click does.
    void ClickCheck(int role, int row);

private:
    void ListTables();
    void TableChosen();
    bool Confirm();

    TChartTableChoice &FChoice;
    std::vector<TChartColumnRole> FRoles;
    int FRemotePort;
    std::vector<std::string> FTables;
    TComboBox *FTable;
    TComboBox *FTimeColumn;
    QTableWidget *FGrid;
};

class TChartDBConnect : public TForm {
    Q_OBJECT
public:
    // roles and block: what the picker offers and the statement it builds; names: the data
    // sources listed.
    TChartDBConnect(TChartDBSet &set, std::vector<TChartColumnRole> roles, TChartQueryBlock block, int remotePort,
                    QWidget *owner = nullptr, std::vector<std::string> names = ChartDataSourceNames());
    // The message for an empty query text, when the chart needs one.
    std::string EmptySQLText;
    bool Execute();
    TButton *TableButton() const { return FTableButton; }

private:
    void UpdateTableButton();
    void TableSet();
    bool Confirm();

    TChartDBSet &FSet;
    std::vector<TChartColumnRole> FRoles;
    TChartQueryBlock FBlock;
    int FRemotePort;
    std::vector<std::string> FNames;
    TMemo *FMemo;
    TComboBox *FDataSource;
    TEdit *FLogin;
    TEdit *FPassword;
    TCheckBox *FWeb;
    TButton *FTableButton;
};

class TChartWebDBConnect : public TForm {
    Q_OBJECT
public:
    // messageCaption: the caption of the box that refuses an empty data source.
    explicit TChartWebDBConnect(std::string messageCaption, QWidget *owner = nullptr,
                                const std::vector<std::string> &names = ChartDataSourceNames());
    // True and the three texts on OK.
    bool Execute(std::string &dataSource, std::string &login, std::string &password);

private:
    std::string FMessageCaption;
    TComboBox *FDataSource;
    TEdit *FLogin;
    TEdit *FPassword;
};
