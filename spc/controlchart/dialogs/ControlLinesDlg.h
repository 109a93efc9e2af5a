// TControlLinesDlg ("管理線選択画面"): the current control lines of a chart and its four saved
// sets; a saved set can be taken as the current one, or the current set saved into a slot.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <QTableWidget>

class TControlLinesDlg : public TForm {
    Q_OBJECT
public:
    explicit TControlLinesDlg(QWidget *owner = nullptr);

    // True for OK: the three values take the fields and the filled rows go back into the
    // history (four slots; the chart number is the caller's and not used here).
    bool ControlLinesSet(double &cl, double &ucl, double &lcl, int chart, TControlValHistory &history);

    // The grid row the user chose: 1..4, or 0 for the header row.
    void ChooseRow(int row);
    int ChosenRow() const { return FRow; }
    QTableWidget *Grid() const { return FGrid; }

private:
    void Save();
    void Take();
    bool Confirm();

    int FRow = 0;
    TEdit *FCl, *FUcl, *FLcl;
    QTableWidget *FGrid;
    TControlValHistory FHistory;
    double FValues[3] = {0, 0, 0}; // cl, ucl, lcl read by OK
};
