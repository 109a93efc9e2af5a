// The p/np chart's settings dialogs: the display settings TPnPLineParam ("表示設定画面"), the
// chart display settings TPnPChartSet ("管理図表示設定画面"), the alarm settings TPnPRuleSet
// ("警報設定画面", rule table and rule script), the period TDateTimeSet ("スポット表示期間設定画面"),
// the CSV read settings TCSVVozoFeeder ("CSVﾃﾞｰﾀ読込み設定") and the alarm list window
// TPnPRuleList ("アラーム一覧"). Each edits a copy and writes back only on OK.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/charts/common/ChartColorPanel.h"
#include "spc/charts/pnp/PnPSettings.h"

#include <QTableWidget>

#include <map>
#include <string>
#include <vector>

struct TPnPAlarmEntry;

// A number field's value: its valid leading part, 0 when there is none.
double PnPLeadingNumber(const std::string &text);
// A whole-number field's value: its leading digits with their sign, 0 when there are none,
// held at the nearest end of int.
int PnPLeadingInteger(const std::string &text);
// The p fields of TPnPChartSet moved from one unit to another (0 %, 1 ppm, 2 ppb).
double PnPConvertUnit(double value, int from, int to);

class TPnPLineParam : public TForm {
    Q_OBJECT
public:
    explicit TPnPLineParam(TProps &props, QWidget *owner = nullptr);
    bool Execute();

private:
    void Apply();
    TProps &FProps;
    std::map<std::string, TColorPanel *> FColors;
    std::map<std::string, TSpinEdit *> FSpins;
    std::map<std::string, TComboBox *> FStyles;
    std::map<std::string, TCheckBox *> FFlags;
    std::map<std::string, TEdit *> FValues;
    std::map<std::string, TRadioButton *> FAuto;
};

class TPnPChartSet : public TForm {
    Q_OBJECT
public:
    explicit TPnPChartSet(TProps &props, QWidget *owner = nullptr);
    bool Execute();

private:
    void UnitChanged();
    bool Apply();
    TProps &FProps;
    int FUnit;
    TEdit *FPMax, *FPMin, *FTitle;
    TSpinEdit *FNPMax, *FNPMin;
    TComboBox *FUnitBox;
    TCheckBox *FScale, *FCopy;
};

class TPnPRuleSet : public TForm {
    Q_OBJECT
public:
    TPnPRuleSet(TProps &props, TPnPRuleTable &rules, QWidget *owner = nullptr);
    bool Execute();
    QTableWidget *Grid() const { return FGrid; }
    TMemo *Script() const { return FScript; }
    // The "Color" button of a row: the colour dialog, its choice as "%.06x".
    void ChooseColor(int row);

private:
    void LoadStandard();
    void LoadFile();
    void SaveFile();
    void Apply();
    TProps &FProps;
    TPnPRuleTable &FRules;
    QTableWidget *FGrid;
    TMemo *FScript;
};

class TDateTimeSet : public TForm {
    Q_OBJECT
public:
    TDateTimeSet(double dt, TDateTime to, QWidget *owner = nullptr);
    bool Execute(double &dt, TDateTime &to);

private:
    bool Confirm();
    TSpinEdit *FDays, *FHours;
    TEdit *FEnd;
    double FSpan = 0;
    TDateTime FTo = 0;
};

class TCSVVozoFeeder : public TForm {
    Q_OBJECT
public:
    TCSVVozoFeeder(TProps &props, std::string &fileName, QWidget *owner = nullptr);
    bool Execute();
    QTableWidget *Preview() const { return FPreview; }

private:
    void View();
    void SampleLabel();
    bool Confirm();
    TProps &FProps;
    std::string &FFileName;
    bool FPreviewShown = false;
    TEdit *FFile, *FFilter;
    TSpinEdit *FKey, *FData, *FSample, *FFilterCol;
    TCheckBox *FTitle, *FFixed, *FFiltered, *FDate;
    TLabel *FSampleLabel;
    QTableWidget *FPreview;
};

class TPnPRuleList : public TForm {
    Q_OBJECT
public:
    explicit TPnPRuleList(QWidget *owner = nullptr);
    // ShowAlarmList: rows 1 to count take the entries, the rest of the 100 are emptied.
    void Fill(const std::vector<TPnPAlarmEntry> &entries);
    QTableWidget *Grid() const { return FGrid; }

private:
    QTableWidget *FGrid;
};
