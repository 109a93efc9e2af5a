// TDBConnect ("データベース接続設定画面"): the chart's whole database source: data source, login,
// web use, time or lot axis, accessory column count and the query text, which the table and
// column dialog can write from a choice of columns.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/calc/SpcStyles.h"
#include "trend/control/dialogs/DBTableSet.h"

#include <string>
#include <vector>

class TDBConnect : public TForm {
    Q_OBJECT
public:
    explicit TDBConnect(QWidget *owner = nullptr);

    // True after an accepted OK; DBParam then holds the edited source.
    bool DBConnection(TDBSet &DBParam);

    // "テーブル/DB列選択": the table and column dialog over the typed connection; its choice adds
    // a statement to the query text.
    void TableSelect();
    // Port of the remote SQLite server for a data source beginning with "*".
    int RemotePort = 3778;

private:
    bool Confirm();

    TDBSet FDBPa;
    TTParam FTblParam;
    int FCheck = 0;
    std::vector<std::string> FNames;

    TMemo *Memo1;
    TComboBox *ComboBox1;
    TEdit *Edit2, *Edit3;
    TRadioGroup *RadioGroup1;
    TSpinEdit *SpinEdit1;
    TCheckBox *CheckBox1;
};

// The statement the table and column choice adds: the key column with the data and accessory
// columns, the table, the filters (lot axis: "where"/"and" lines the user completes; time axis:
// the period between :tfrom and :tto first), "order by" the key column and "---".
std::string TableChoiceStatement(const TTParam &choice);
