// TDBTableSet: picks a table of the database, its time column, the value columns and the
// columns to filter on. The pen selection dialog writes a select statement from the choice;
// the control-chart controls of the suite use the same dialog.
#pragma once

#include "platform/ui/Form.h"

#include <string>
#include <vector>

class TButton;
class TComboBox;
class TKvChartDB;
class TLabel;
class TStringGrid;

// What the dialog edits: the table and time column (at most 255 characters each) and the
// chosen value and filter columns. The SPC charts also hand the connection, the axis kind and
// get the accessory (extra text) columns.
struct TTParam {
    std::string DSN, UID, PWD;
    std::string Table;
    std::string PTime;
    std::vector<std::string> Colums;
    std::vector<std::string> filters;
    bool bLot = false;
    std::vector<std::string> acc;
    int accCnt = 0;
};

// Most accessory columns a chart keeps.
constexpr int KMaxAccessoryColumns = 10;

class TDBTableSet : public TForm {
    Q_OBJECT
public:
    explicit TDBTableSet(QWidget *owner = nullptr);

    // True when the user confirmed a valid choice; only then does TParam take it.
    bool TableSet(TTParam &TParam, TKvChartDB &db);
    // The same over its own connection to TParam's DSN, with the key column titled for the
    // axis kind and a column of accessory ticks. A connection that fails lists no tables.
    bool TableSet(TTParam &TParam);
    // Lists the columns of a table of the database in the time column box and the grid.
    void ColListSet(const std::string &table);
    // The table box changed.
    void TSet();

    TLabel *Label1, *Label2;
    TComboBox *ComboBox2;       // table
    TComboBox *ComboBox1;       // time column
    TStringGrid *MOStringGrid1; // a TMOStringGrid with the check-box columns
    TButton *Button1, *Button2;

    TKvChartDB *Fdb = nullptr;
    int FCheck = 0;
    TTParam FParam;
    // Port of the remote SQLite server for a DSN beginning with "*".
    int RemotePort = 3778;

private:
    void Button1Click();
    bool IsTable(const std::string &table) const;
    bool Run(TTParam &TParam, bool accessories);
    std::vector<std::string> fTables;
};
