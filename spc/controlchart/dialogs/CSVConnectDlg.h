// TCSVConnectDlg ("CSVﾃﾞｰﾀ読込み設定"): the chart's CSV source, a file or an http:// address:
// title line, sample columns, accessory columns, a filter on one column and the axis kind, with
// a preview of the first ten lines.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <QTableWidget>

#include <string>

class TCSVConnectDlg : public TForm {
    Q_OBJECT
public:
    explicit TCSVConnectDlg(QWidget *owner = nullptr);

    // True after an accepted OK, with the file name or address, the format and the accessory
    // column count (0..10) written back.
    bool DataFormat(std::string &name, TCSVFormat &format, int &accCnt);

    // Shows or hides the preview, widening or narrowing the dialog by 300 pixels.
    void TogglePreview();
    QTableWidget *Preview() const { return FPreview; }
    bool PreviewShown() const { return VW; }

private:
    void Fill();
    void LoadPreview();
    bool Confirm();

    std::string FFName;
    TCSVFormat FCSVPa;
    int FCheck = 0;
    bool VW = false;

    TEdit *FFile;
    TCheckBox *FTitle, *FDate, *FKey;
    TRadioGroup *FAxis;
    TSpinEdit *FFirst, *FLast, *FKeyCol, *FAccessories;
    TEdit *FKeyValue;
    QTableWidget *FPreview;
};
