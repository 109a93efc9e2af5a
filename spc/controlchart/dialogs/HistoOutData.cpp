/*
 * Lists outlier samples in a modal form, in one grid or split over two grids by bound. HOutData
 * copies its arguments into fields because the check box refills the grids from them while the
 * form is open. FillOutlierGrids gets the samples and bounds as parameters but reads FbOutDataDiv,
 * FbLo and FbHi from the fields, so those must be set before it is called.
 */
#include "spc/controlchart/dialogs/HistoOutData.h"

#include "platform/system/DateTime.h"
#include "spc/controlchart/dialogs/DialogCells.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Limits the samples examined, not the rows: in the split view it applies before the bounds are
// tested.
constexpr int MaxShown = 10000;

QTableWidget *OutlierGrid(QWidget *parent, const char *name) {
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setColumnCount(3);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnWidth(0, 50);
    grid->setColumnWidth(1, 150);
    grid->setColumnWidth(2, 120);
    return grid;
}

void Titles(QTableWidget *grid, const char *key, const char *value) {
    grid->setHorizontalHeaderLabels({"No", QString::fromUtf8(key), QString::fromUtf8(value)});
}

// The count belongs to one grid and serves as both row index and running number. At 0 the entry
// fills the existing row as "1"; at 1 the grid grows to two rows and the entry becomes "2".
void AddRow(QTableWidget *grid, int &count, const TOD &entry, bool lot) {
    // The first data row stands empty until the first entry fills it.
    if (count > 0)
        grid->setRowCount(count + 1);
    SetCellText(grid, count, 0, std::to_string(count + 1));
    SetCellText(grid, count, 1, lot ? entry.Name : DateTimeToText(entry.Time));
    SetCellText(grid, count, 2, GeneralText(entry.Data));
    ++count;
}

} // namespace

THOutDataDlg::THOutDataDlg(QWidget *owner) : TForm(owner) {
    setObjectName("HOutDataDlg");
    SetCaption("外れ値データ一覧");
    resize(380, 460);
    auto *layout = new QVBoxLayout(this);
    FDivide = new TCheckBox(this, "ChkDivide", "上限値・下限値を別表示");
    layout->addWidget(FDivide);
    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setObjectName("Splitter1");
    FGrid1 = OutlierGrid(FSplitter, "StringGrid1");
    FGrid2 = OutlierGrid(FSplitter, "StringGrid2");
    FSplitter->addWidget(FGrid1);
    FSplitter->addWidget(FGrid2);
    layout->addWidget(FSplitter, 1);
    auto *ok = new TButton(this, "OK", "OK", mrOk);
    ok->SetDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);
    FDivide->OnClick = [this] {
        FbOutDataDiv = FDivide->Checked();
        FillOutlierGrids(FOutCnt, FOutData, FbLot, FoLo, FoHi);
    };
}

void THOutDataDlg::HOutData(int OutCnt, const std::vector<TOD> &OutData, bool bLot, bool bLo, bool bHi, double oLo,
                            double oHi, bool &FbOutDataDivOut) {
    FOutCnt = OutCnt;
    FOutData = OutData;
    FbLot = bLot;
    FbLo = bLo;
    FbHi = bHi;
    FoLo = oLo;
    FoHi = oHi;
    FbOutDataDiv = FbOutDataDivOut;
    {
        // Blocked so that loading the stored choice does not count as a click and fill the grids a
        // second time.
        QSignalBlocker block(FDivide);
        FDivide->SetChecked(FbOutDataDiv);
    }
    FillOutlierGrids(FOutCnt, FOutData, FbLot, FoLo, FoHi);
    // The caller's flag changes only on OK; closing the form in another way drops the new choice.
    if (ShowModal() == mrOk)
        FbOutDataDivOut = FDivide->Checked();
}

void THOutDataDlg::FillOutlierGrids(int count, const std::vector<TOD> &data, bool lot, double lo, double hi) {
    const char *key = lot ? "LOT" : "DATE";
    // Both grids are reset first, so no rows from an earlier filling remain; with no entries each
    // keeps its titles and one blank row.
    for (QTableWidget *grid : {FGrid1, FGrid2}) {
        grid->clearContents();
        grid->setRowCount(1);
        Titles(grid, key, "OutData");
    }
    if (count <= 0)
        return;
    // Taking the data size into account keeps the index valid when count is larger than the
    // vector.
    const int shown = std::min({count, MaxShown, static_cast<int>(data.size())});
    if (FbOutDataDiv) {
        FGrid2->show();
        FSplitter->handle(1)->show();
        Titles(FGrid1, key, "OutData_Lo");
        Titles(FGrid2, key, "OutData_Hi");
        int lower = 0, upper = 0;
        for (int i = 0; i < shown; ++i) {
            const TOD &entry = data[static_cast<size_t>(i)];
            // The two tests are independent and include the bounds. With lo 2 and hi 8 both
            // switched on, 2 goes to the first grid, 8 to the second, and 5 to neither.
            if (FbLo && entry.Data <= lo)
                AddRow(FGrid1, lower, entry, lot);
            if (FbHi && entry.Data >= hi)
                AddRow(FGrid2, upper, entry, lot);
        }
        return;
    }
    FGrid2->hide();
    // Handle 1 is the one between the two grids; it goes with the second grid so that nothing is
    // left to drag.
    FSplitter->handle(1)->hide();
    int rows = 0;
    for (int i = 0; i < shown; ++i)
        AddRow(FGrid1, rows, data[static_cast<size_t>(i)], lot);
}
