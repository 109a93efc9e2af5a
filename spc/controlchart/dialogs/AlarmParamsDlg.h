// TAlarmParamsDlg ("警報設定画面"): what decides and reports the alarms of a control chart: the
// rule script, the table of 100 rules, the alarm and event log database and its tables, the
// tags that receive the alarm number and the alarm sounds per rule.
#pragma once

#include "platform/system/DynamicLibrary.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/calc/KSPCData.h"
#include "spc/controlchart/calc/SpcStyles.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <QTableWidget>

#include <array>
#include <string>

// The rule display switches the dialog edits besides the rule list.
struct TRuleDisplay {
    bool bRuleRDisp = false;
    bool bRuleBkChange = false;
};

// The log tables the create buttons make.
enum TLogTableKind { ltAlarmLog = 1, ltEventLog, ltAlarmColor, ltEventColor, ltCommentTypes };

class TAlarmParamsDlg : public TForm {
    Q_OBJECT
public:
    explicit TAlarmParamsDlg(QWidget *owner = nullptr);

    // True for OK, with all five written back.
    bool AlarmRule(TAlarmEventDB &db, TRuleStyleList &rules, std::string &ruleScript, TRuleDisplay &display,
                   TAlarmOutPut &output);

    // The create buttons: the statement made from KorSPC.ini beside the program, run on the
    // current database; answers the statement (empty when nothing was run).
    std::string CreateLogTable(TLogTableKind kind);
    // The table names of the current database into the list of one of the five table boxes.
    void FillTableList(TComboBox *box);
    void LoadStandardRules();
    // The "選択" button of an output tag field (0 X-bar, 1 R/S).
    void PickOutputTag(int which);

    QTableWidget *RuleGrid() const { return FRules; }
    QTableWidget *SoundGrid() const { return FSounds; }
    int RemotePort = 3778; // of a remote SQLite server ("*" data sources)
    // The folder of KorSPC.ini and TCL.txt.
    std::string ProgramDir = ProgramFolder();

private:
    TComboBox *TableBox(TLogTableKind kind) const;
    void Maintain(int kind);

    TMemo *FScript;
    QTableWidget *FRules, *FSounds;
    TCheckBox *FRightEdge, *FBackChange, *FExtended;
    TComboBox *FDsn;
    TEdit *FUser, *FPassword;
    TComboBox *FAlarmLog, *FAlarmColor, *FEventLog, *FEventColor, *FEventCmt;
    TSpinEdit *FAlarmDays, *FEventDays;
    TEdit *FXTag, *FRsTag;
    TCheckBox *FXMute, *FRsMute;
    std::array<TButton *, 3> FScriptButtons{};
    TPageControl *FPages;
};
