// TKvOpenDB1: the data source dialog of the trend chart. The user picks one of the machine's
// ODBC data sources (or types a remote SQLite node after "*"), a user and a password; the
// chart's database is opened with them and they are kept only when that worked.
#pragma once

#include "platform/ui/Form.h"

#include <string>
#include <vector>

class TButton;
class TComboBox;
class TEdit;
class TKvChartDB;
class TLabel;
class TPanel;

class TKvOpenDB1 : public TForm {
    Q_OBJECT
public:
    explicit TKvOpenDB1(QWidget *owner = nullptr);

    // True when the user confirmed and the database was opened; only then do the three texts
    // take the confirmed values and does db hold the new connection.
    bool DoSelect(std::string &DSN, std::string &uid, std::string &pwd, TKvChartDB &db);
    // Connects db; a failure is shown ("DB Open Error", or the error's message) and answers false.
    bool OpenDB(const std::string &DSN, const std::string &uid, const std::string &pwd0, TKvChartDB &db);

    TPanel *Panel1;
    TComboBox *ComboBox1;
    TLabel *Label1, *Label2;
    TEdit *Edit1, *Edit2;
    TButton *Button1, *Button2;

    std::string m_DSN, m_UID, m_PWD;
    TKvChartDB *FDB = nullptr;

private:
    void Button1Click();
};
