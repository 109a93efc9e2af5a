// The real-time pen dialog: grid fill and store, the line sample of column 0 and the tag
// picker and expression builder behind the "..." buttons.
#include "trend/monitor/KvChart9.h"

#include "platform/ui/StdCtrls.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/widgets/FormShowModalNested.h"
#include "shared/services/widgets/MOGridColumn.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "trend/control/chart/KvSeriesAttributes.h"
#include "trend/control/dialogs/KvNumberText.h"
#include "trend/control/dialogs/KvPenSample.h"
#include "trend/monitor/KvChartE.h"
#include "trend/monitor/LineCandidates.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Edits the chart's pen table through a grid of text cells, one row per pen. DoEDit copies the
// table into the cells, runs the dialog and copies the cells back only after "OK", so a cancelled
// run leaves the table untouched. The "..." buttons write their results to cells as well, never
// straight to the table. Row numbers serve directly as pen numbers because the header takes row 0,
// and the column numbers used in the fill, store and button code must stay in step with Titles and
// Widths.
constexpr int PenRows = 16, Columns = 10;

const char *const Titles[Columns] = {"線種", "タグ", "式", "タイトル", "単位", "最小", "最大", "DB名1", "DB名2", "小数点位置"};
const int Widths[Columns] = {60, 120, 140, 120, 60, 66, 66, 80, 80, 80};

// Text that is not a number gives 0.
double NumberOr0(const std::string &text) {
    // The local keeps a failed parse from passing on a partial value.
    double value = 0;
    return TryNumberText(text, value) ? value : 0;
}

} // namespace

TKvChartD9::TKvChartD9(QWidget *owner) : TForm(owner) {
    SetCaption("リアルタイム");
    setObjectName("KvChartD9");
    auto *layout = new QVBoxLayout(this);
    SGrid = new TMOStringGrid(this, "SGrid");
    SGrid->SetColCount(Columns);
    SGrid->SetRowCount(PenRows + 1);
    SGrid->SetFixedCols(1);
    SGrid->SetFixedRows(1);
    SGrid->SetDefaultRowHeight(22);
    SGrid->SetOptions(SGrid->Options() | goEditing | goColSizing | goTabs);
    TMOGridColumns &columns = *SGrid->GridColumns();
    for (int c = 0; c < Columns; ++c) {
        columns[c]->SetCaption(Titles[c]);
        SGrid->SetColWidths(c, Widths[c]);
    }
    // Only columns 1 and 2 get "...", the two that EditButton handles.
    columns[1]->SetButtonStyle(cbsEllipsis);
    columns[2]->SetButtonStyle(cbsEllipsis);
    columns[7]->SetCanEdit(false);
    columns[8]->SetCanEdit(false);
    columns[9]->SetButtonStyle(cbsSpin);
    columns[9]->SpinButtonOption().MinValue = 0;
    columns[9]->SpinButtonOption().MaxValue = 99;
    // EditButton puts its result in the grid and returns nothing, so the cell is read back to hand
    // the new text to the caller. After a cancelled pick this gives the old text again.
    SGrid->OnEditButtonClick = [this](QObject *, int col, int row, std::string &text) {
        EditButton(col, row);
        text = Cell(col, row);
    };
    // The sample comes from the pen table, not from a cell, so it is drawn only while DoEDit has
    // m_pSer set. The row test keeps the header from being used as a pen number.
    SGrid->OnDrawCell = [this](QObject *, int col, int row, TRect rect, TGridDrawState) {
        if (col == 0 && row >= 1 && row <= PenRows && m_pSer && SGrid->Canvas())
            DrawPenSample(*SGrid->Canvas(), rect, (*m_pSer)[row]);
    };
    layout->addWidget(SGrid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new TButton(this, "btnOK", "OK", mrOk);
    ok->SetDefault(true);
    buttons->addWidget(ok);
    auto *cancel = new TButton(this, "btnCancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(960, 540);
}

std::string TKvChartD9::Cell(int col, int row) const {
    return SGrid->Cells(col, row);
}

void TKvChartD9::SetCell(int col, int row, const std::string &text) {
    SGrid->SetCells(col, row, text);
}

void TKvChartD9::FillGrid(const TSerAttrs &Ser) {
    for (int p = 1; p <= PenRows; ++p) {
        const TKvSeriresAttibutes &pen = Ser[p];
        SetCell(1, p, pen.KvTagName);
        SetCell(2, p, pen.KvExp);
        SetCell(3, p, pen.Caption);
        SetCell(4, p, pen.szUnit);
        SetCell(5, p, GeneralNumberText(pen.minValue0));
        SetCell(6, p, GeneralNumberText(pen.maxValue0));
        SetCell(7, p, pen.groupName);
        SetCell(8, p, pen.colName);
        SetCell(9, p, std::to_string(pen.Zerop));
    }
}

// Columns 7 and 8 can't be edited and are not written back; column 0 holds no text at all.
void TKvChartD9::StoreGrid(TSerAttrs &Ser) const {
    for (int p = 1; p <= PenRows; ++p) {
        TKvSeriresAttibutes &pen = Ser[p];
        pen.KvTagName = TrimRight(Cell(1, p));
        pen.KvExp = TrimRight(Cell(2, p));
        pen.Caption = TrimRight(Cell(3, p));
        pen.szUnit = TrimRight(Cell(4, p));
        pen.minValue0 = NumberOr0(Cell(5, p));
        pen.maxValue0 = NumberOr0(Cell(6, p));
        // The second pair of limits is set to the same values, so the two pairs agree after a
        // store.
        pen.MinValueC = pen.minValue0;
        pen.MaxValueC = pen.maxValue0;
        // Cells that are empty or not numeric count as 0 here too, so "abc" and "" also select
        // mode 1. Other limits leave the mode as it was.
        if (pen.minValue0 == 0 && pen.maxValue0 == 0)
            pen.FGrapMode = 1;
        pen.Zerop = IntegerOr0(Cell(9, p));
    }
}

bool TKvChartD9::DoEDit(TSerAttrs &Ser) {
    // Set before the dialog runs because the draw handler needs it, and cleared afterwards so that
    // no pointer to the caller's table remains.
    m_pSer = &Ser;
    FillGrid(Ser);
    bool ok = FormShowModalNested(this) == mrOk;
    if (ok)
        StoreGrid(Ser);
    m_pSer = nullptr;
    return ok;
}

// From row 15, "A\nB\nC" puts A in row 15 and B in row 16, and C is dropped. An empty line between
// two names blanks its row. Without a line feed the whole text goes into one row.
void TKvChartD9::PlaceTagNames(int row, const std::string &names) {
    std::string rest = TrimRight(names);
    for (int r = row; r <= PenRows && !rest.empty(); ++r) {
        size_t lf = rest.find('\n');
        SetCell(1, r, TrimRight(rest.substr(0, lf)));
        rest = lf == std::string::npos ? std::string() : rest.substr(lf + 1);
    }
}

// Neither branch returns early, so the disconnect at the end is reached after a cancelled pick as
// well. The net entry points are tested before each call because they may be unset.
void TKvChartD9::EditButton(int col, int row) {
    const int pen = row;
    KorCoreApiD::CoreApiConnect();
    if (KorCoreApiD::ConnectNet)
        KorCoreApiD::ConnectNet();
    if (col == 1) {
        std::string text = Cell(1, pen);
        if (KorCoreApiD::KorCoreApiLoaded() && KorCoreApiD::CoreApiSelectTag(text))
            PlaceTagNames(pen, text);
    } else if (col == 2) {
        std::string text = Cell(2, pen);
        if (BuildExpression(text))
            SetCell(2, pen, TrimRight(text));
    }
    if (KorCoreApiD::DisconnectNet)
        KorCoreApiD::DisconnectNet();
}
