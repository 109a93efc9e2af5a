// TFrmSQLSetDLG ("SQL登録"): writes a row's query from a table, its time column, the key column
// and the checked data columns, with ":tfrom" and ":tto" for the period; the memo may be edited
// by hand. Without a data source only the memo shows.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/tools/limits/LineDataSource.h"

#include <string>

class TFrmSQLSetDLG : public TForm {
    Q_OBJECT
public:
    explicit TFrmSQLSetDLG(QWidget *owner = nullptr);
    ~TFrmSQLSetDLG() override;

    // Connects when dsn is not empty; with a connection the table choice shows.
    void PrepareDialog(const std::string &dsn, const std::string &user, const std::string &password);
    std::string SQL; // the cell's text in, the memo's text out after OK

    void CbxTableSelect();
    void BuildSql();

    TGroupBox *GroupTable, *GroupEtc;
    TComboBox *CbxTable, *CbxPTIME, *CbxKEY;
    TListBox *CListDATA;
    TEdit *EdEtc;
    TMemo *MemoSQL;

private:
    TLineDataSource FSource;
    std::string FDsn, FUser, FPassword;
};

// "select KEY, DATA1, DATA2 From TABLE Where PTIME >= :tfrom and PTIME <= :tto " + etc.
std::string LineQueryText(const std::string &table, const std::string &time, const std::string &key,
                          const std::vector<std::string> &data, const std::string &etc);
