// TOKRightDlg: the web server front end's database selection dialog: the machine's ODBC data
// sources in a sorted list, the user, password and further attributes, and a connection test
// through the server library that fills in what the driver completed.
#pragma once

#include "platform/ui/Form.h"

#include <string>
#include <vector>

class TButton;
class TEdit;
class TLabel;
class TListBox;

class TOKRightDlg : public TForm {
    Q_OBJECT
public:
    explicit TOKRightDlg(QWidget *owner = nullptr);

    // Shows the dialog; on OK writes back the chosen source and the three edits and answers true.
    bool Execute(std::string &dsn, std::string &uid, std::string &pwd, std::string &extra);

    TListBox *ListBox1;
    TLabel *Label1, *Label2, *Label3;
    TEdit *Edit1, *Edit2, *Edit3;
    TButton *OKBtn, *CancelBtn, *TestBtn;

private:
    void OKBtnClick();
    void TestBtnClick();
};
