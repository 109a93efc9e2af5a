// TKSAlarmODBC ("ODBC設定"): the alarm list's data source, user, password, default period and
// event comment table, and per list kind whether it is offered, its log table, key, condition
// and colour table; TKSAlarmSQLCom edits one condition. Nothing is written back before OK.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/charts/alarmlist/AlarmListSettings.h"

#include <QTableWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class TRemoteSQLite3;

class TKSAlarmODBC : public TForm {
    Q_OBJECT
public:
    TKSAlarmODBC(Todbc &record, bool japanese, int remotePort, QWidget *owner = nullptr);
    ~TKSAlarmODBC() override;
    bool Execute();
    QTableWidget *Grid() const { return FGrid; }
    // The table names of the source the fields name (the list the drop lists offer).
    std::vector<std::string> FillTableList(const std::string &dsn, const std::string &user, const std::string &pwd);
    void ComboBox1Exit();
    // The "P" button of a kind row: the condition editor.
    void EditCondition(int row);

private:
    bool Button1Click();
    std::string KeyText(int key) const;

    Todbc &FRecord;
    bool FJapanese;
    int FRemotePort;
    bool FFilled = false;
    std::array<std::string, AlarmKindCount> FSql;
    std::unique_ptr<TRemoteSQLite3> FRemote;
    TComboBox *FDataSource, *FEventTable;
    TEdit *FUser, *FPassword;
    TSpinEdit *FDays;
    QTableWidget *FGrid;
};

// Runs the dialog on the record; true on OK, the record then edited.
bool ShowAlarmODBCDialog(QWidget *owner, bool japanese, int remotePort, Todbc &record);
// TKSAlarmSQLCom: the text replaced by the memo's (lines ended by CR LF) on OK.
bool EditSQLCondition(QWidget *owner, std::string &text);
