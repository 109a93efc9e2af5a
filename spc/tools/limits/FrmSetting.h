// TFrmSetting ("設定"): everything of the control-limit tool but the rows: the chart settings
// file and method, the data source and control-line table (which it can create), and the
// display columns with the decimal places.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/tools/limits/LineCalcData.h"
#include "spc/tools/limits/LineDataSource.h"

#include <functional>
#include <string>

class TMOStringGrid;

class TFrmSetting : public TForm {
    Q_OBJECT
public:
    explicit TFrmSetting(QWidget *owner = nullptr);

    // Runs the dialog on data; true (data changed) after OK.
    bool EditSettings(TDataObject &data);
    // "作成": asks, then creates the table and its unique index on the dialog's data source.
    void BtnCreateTableClick();
    // The table-structure grid filled with the dialect's types.
    void FillTableTypes(int dialect);

    // The folder of the control-chart program, which "工程管理図を開く" starts.
    std::string ProgramFolder;
    TLineDataSource DataSource;

    TEdit *EdXMLFile, *EdUSER, *EdPWD;
    TRadioGroup *RdGrCalcType, *RadioGroup1;
    TComboBox *CbxDSN, *CbxTable;
    TSpinEdit *SpEdDataperiod, *SpEdlblDecimalPlace;
    TMOStringGrid *mgCreateTable, *mgDispName;
    TPageControl *PageControl1;

private:
    // The dialog's values into data; false (with the field's message) when a width is no number.
    bool TakeValues(TDataObject &data);
    void BtnOpenXMLDlgClick();
    void BtnOpenCChartClick();
};
