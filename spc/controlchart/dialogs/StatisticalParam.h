// TStatisticalParam ("統計設定画面"): which samples enter the statistics (the data cut), how the
// control limits are computed, and where the control values of the X, R and S charts come
// from: live tags through the core API, SQL queries, or columns of a CSV file.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/calc/ControlLineHistory.h"
#include "spc/controlchart/calc/SpcStyles.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <QListWidget>
#include <QTableWidget>

#include <array>
#include <string>

class TStatisticalParam : public TForm {
    Q_OBJECT
public:
    explicit TStatisticalParam(QWidget *owner = nullptr);

    // True for OK with all six written back; false for CANCEL, which also brings the core API
    // connection back to what the saved live sources imply.
    bool StatisticalParams(TCutVal &cutVal, TKvStatiParams &stati, TDBStatiParams &dbStati,
                           TCSVStatiParams &csvStati, int &calcType, int &ctrlLineType);

    // The "接続" toggle of chart c (0 X, 1 R, 2 S) as the user presses it.
    void PressConnect(int chart);
    // The ellipsis of a tag cell: the core API's tag picker, preset with the cell.
    void PickTag(int chart, int row);
    void LoadCsvPreview();

    QTableWidget *TagGrid(int chart) const { return FTagGrids[static_cast<size_t>(chart)]; }
    QTableWidget *ValueList(int chart) const { return FValueLists[static_cast<size_t>(chart)]; }
    QTableWidget *CsvPreview() const { return FPreview; }
    TComboBox *AxisList() const { return FAxis; }

private:
    void Fill(const TCutVal &cutVal, const TDBStatiParams &dbStati, const TCSVStatiParams &csvStati, int calcType,
              int ctrlLineType);
    void ReadBack(TCutVal &cutVal, TKvStatiParams &stati, TDBStatiParams &dbStati, TCSVStatiParams &csvStati,
                  int &calcType, int &ctrlLineType) const;
    void FillCsvColumnLists();
    bool &StatiFlag(TKvStatiParams &params, int chart) const;

    TKvStatiParams FKvTags;

    TCheckBox *FUper, *FUnder;
    TEdit *FUperValue, *FUnderValue;
    TRadioButton *FCoefficients, *FSigma;
    TPageControl *FSources;
    std::array<TSpeedButton *, 3> FConnect{};
    std::array<TComboBox *, 3> FStaiType{};
    std::array<QTableWidget *, 3> FTagGrids{};
    TComboBox *FUser;
    TEdit *FPassword;
    TComboBox *FDsn;
    TEdit *FDbUser, *FDbPassword;
    std::array<TMemo *, 3> FSql{};
    std::array<QListWidget *, 3> FChecks{};
    TEdit *FCsvFile;
    TComboBox *FAxis;
    TCheckBox *FCsvTitle;
    std::array<QTableWidget *, 3> FValueLists{};
    QTableWidget *FPreview;
};
