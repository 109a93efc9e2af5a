// TFrmMDLSetting ("各種設定"): the data-logger link tool's settings: the control-chart settings
// file (which it can open in the control-chart program), the pattern of the files read, the data
// column and the 100 rule entries, which it can take from the chart settings file.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/tools/loggerlink/LoggerLinkData.h"

#include <string>

class TMOStringGrid;

class TFrmMDLSetting : public TForm {
    Q_OBJECT
public:
    explicit TFrmMDLSetting(QWidget *owner = nullptr);

    // Runs the dialog on settings; true (settings changed) after OK.
    bool EditSettings(meldl::TDataObject &settings);
    void BtnGetXMLRuleClick();

    // The folder of the control-chart program, which "工程管理図を開く" starts.
    std::string ProgramFolder;

    TEdit *EdXMLFile, *EdTrigger;
    TSpinEdit *SpEdDataCol;
    TMOStringGrid *MOStringGrid1;

private:
    // The grid into settings; false (with the field's message, the cell focused) when a Rule or
    // Level cell is no integer.
    bool TakeValues(meldl::TDataObject &settings);
    void Button1Click();
    void BtnOpenCChartClick();
    void EditButtonClick(int col, int row);
};
