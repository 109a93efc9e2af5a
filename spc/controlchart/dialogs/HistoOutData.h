// THOutDataDlg ("外れ値データ一覧"): the samples the histogram left out as outliers, in one list
// or split into those at or below the lower bound and those at or above the upper bound.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <QSplitter>
#include <QTableWidget>

#include <vector>

class THOutDataDlg : public TForm {
    Q_OBJECT
public:
    explicit THOutDataDlg(QWidget *owner = nullptr);

    // Shows the list; on OK the split choice goes back into FbOutDataDiv.
    void HOutData(int OutCnt, const std::vector<TOD> &OutData, bool bLot, bool bLo, bool bHi, double oLo, double oHi,
                  bool &FbOutDataDiv);
    void FillOutlierGrids(int FOutCnt, const std::vector<TOD> &FOutData, bool FbLot, double FoLo, double FoHi);

    QTableWidget *Grid(int index) const { return index == 0 ? FGrid1 : FGrid2; }

private:
    int FOutCnt = 0;
    std::vector<TOD> FOutData;
    bool FbLot = false, FbLo = false, FbHi = false, FbOutDataDiv = false;
    double FoLo = 0, FoHi = 0;

    TCheckBox *FDivide;
    QSplitter *FSplitter;
    QTableWidget *FGrid1, *FGrid2;
};
