// The Pareto chart's settings dialogs: TPChartStyle2 ("画面表示設定": title, axes, switches and
// the code table) and TPChartStyle ("パレート図表示設定": colours, 3-D view, number of bars).
// Both edit a copy of the settings and write it back only on OK.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/charts/common/ChartColorPanel.h"
#include "spc/charts/pareto/ParetoSettings.h"

#include <QTableWidget>

#include <map>

class TPChartStyle2 : public TForm {
    Q_OBJECT
public:
    explicit TPChartStyle2(TFormat1 &settings, QWidget *owner = nullptr);
    bool Execute();
    // The code grid: rows 1 to 100 (row 100 hidden), columns number, code, name.
    QTableWidget *Grid() const { return FGrid; }
    void Paste();
    void Swap();
    void ClearTable();

private:
    void Apply();

    TFormat1 &FSettings;
    QTableWidget *FGrid;
    TEdit *FTitle, *FCTitle, *FUnitName;
    TSpinEdit *FFontSize, *FMaxVal;
    TColorPanel *FFontColor;
    TSpeedButton *FBold, *FCmtUsed;
    std::map<std::string, TCheckBox *> FSwitches;
};

class TPChartStyle : public TForm {
    Q_OBJECT
public:
    explicit TPChartStyle(TFormat1 &settings, QWidget *owner = nullptr);
    bool Execute();

private:
    TFormat1 &FSettings;
    TSpeedButton *FEachColor;
    TColorPanel *FGraphColor, *FLineColor, *FSideColor, *FFormColor, *FBackColor;
    TCheckBox *FD3, *FGSection;
    TSpinEdit *FGraphCnt;
};
