// TKSAlarmListForm: the SPC alarm list. A bar of selectors (the list kind, the period) over a
// grid of the rows of the kind's alarm or event log table in the period, each row coloured from
// the kind's colour table; the settings live in one KORSPCALARMLIST document. Rows come from an
// ODBC data source or the remote SQLite server (a data source "*host").
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/charts/alarmlist/AlarmListSettings.h"

#include <QDateTimeEdit>
#include <QTableWidget>

#include <string>
#include <vector>

class TAbstractSQL;

struct TColorParam {
    int Code = 0;
    int State = 0; // alarm kinds: 1 raised, 2 restored
    std::string Foreground, Background;
};

// A colour text: six hexadecimal digits, red in the low byte; fallback when it does not read.
int AlarmColorValue(const std::string &text, int fallback);

class TKSAlarmListForm : public TForm {
    Q_OBJECT
public:
    explicit TKSAlarmListForm(QWidget *owner = nullptr);
    ~TKSAlarmListForm() override;

    Todbc Settings;
    int FRemotePort = 3778;
    bool Japanese = true;

    void Init();
    void LoadParams(const std::string &path);
    void SaveParams(const std::string &path);
    void SetODBC();
    void FillListKinds();
    void LoadList();
    TDateTime GetFromDate() const;
    void SetFromDate(TDateTime value);
    TDateTime GetToDate() const;
    void SetToDate(TDateTime value);
    std::string GetSQL() const;
    void SetSQL(const std::string &text);
    void SetListIndex(int kind);
    int GetListIndex() const;
    void SetParamsBar(bool visible);
    bool GetParamsBar() const;

    // The selected kind, 0 for none.
    int SelectedKind() const;
    QTableWidget *Grid() const { return FGrid; }
    TComboBox *Selector() const { return FSelector; }
    const std::vector<TColorParam> &Colors() const { return FColors; }
    const std::string &EventName(int type) const { return FEventNames.at(size_t(type - 1)); }

private:
    void ComboBox1Change();
    // LoadList from the form's own buttons and selector: nobody above them takes its errors.
    void ReloadAsked();
    void ApplyPeriodVisibility();
    void ReadEventNames(TAbstractSQL &db, bool remote);
    bool ReadColors(TAbstractSQL &db, bool remote, int kind);
    bool ReadRows(TAbstractSQL &db, bool remote, int kind);
    // The error box of a list or colour query over ODBC; the driver's reason goes to the holder.
    void QueryError(const std::string &reason) const;
    std::string TypeName(int type) const;
    void PaintRow(int row, int kind);

    std::string FSelectionName;
    std::vector<std::string> FEventNames;
    std::vector<TColorParam> FColors;
    TPanel *FPanel1;
    TComboBox *FSelector;
    TLabel *FLabel1, *FLabel2;
    TButton *FNow;
    QDateTimeEdit *FPicker[4]; // from date, from time, to date, to time
    QTableWidget *FGrid;
};
