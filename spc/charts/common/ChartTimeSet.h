// The SPC charts' view position dialogs: TChartTimeSet ("時刻指定", a date-time for the left
// or the right end of the time axis) and TChartLotSet ("ロット指定", a lot and where it goes).
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TChartTimeSet : public TForm {
    Q_OBJECT
public:
    explicit TChartTimeSet(QWidget *owner = nullptr);
    // OK gives the time and rightEnd true for the right end of the axis, false for the left.
    bool TimeSet(TDateTime &dt, bool &rightEnd);
    TEdit *TimeBox() const { return FTime; }

private:
    bool Confirm();
    TEdit *FTime;
    TRadioButton *FRight, *FLeft;
    TDateTime FValue = 0;
};

class TChartLotSet : public TForm {
    Q_OBJECT
public:
    explicit TChartLotSet(QWidget *owner = nullptr);
    // OK gives the chosen or typed lot and where: 0 the latest, 1 the left end, 2 the right end.
    bool LotSet(const std::vector<std::string> &lots, std::string &lotName, int &where);

private:
    TComboBox *FLot;
    TSpeedButton *FLatest, *FLeft, *FRight;
};

// TDataNameSetDlg ("ﾃﾞｰﾀ名称変更画面"): renames one data column (at most 24 characters).
class TDataNameSetDlg : public TForm {
    Q_OBJECT
public:
    explicit TDataNameSetDlg(QWidget *owner = nullptr);
    bool DataName(std::string &name);

private:
    TEdit *FName;
};
