// The multi chart's page out of the control: printed, and the shown item's records and the
// page's picture pasted into a spreadsheet.
#include "spc/multichart/paint/MControlChartPaint.h"

#include "platform/ui/PaletteImage.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/charts/common/ChartPrint.h"
#include "spc/charts/common/ChartWorkbook.h"

// Prints the bitmap as last painted, without drawing it again; a page without a title is headed
// SPC.
void TMControlChartPaint::BitmapHardCopy() {
    PrintChartPage(ToColorCube(FBitmap.Image()), FTitleText.empty() ? "SPC" : FTitleText);
}

// Collects the table as one text per column, with a heading and a line for each record, and pastes
// it column by column.
void TMControlChartPaint::BitmapCopy() {
    std::unique_ptr<TSpreadsheetSink> sheet = SpreadsheetSink ? SpreadsheetSink() : std::make_unique<TChartWorkbookSink>(nullptr);
    sheet->EnsureWorkbook();
    const PParamRec *p = SelectedItem();
    if (!p)
        return;
    const int shown = std::max(ShownItem(), 0);
    const TDataManager *list = shown < FChartDataArray.Count() ? &FChartDataArray.Items(shown) : nullptr;
    // The number of columns before the samples: time or lot alone for the histogram, otherwise
    // also the mean and the R or S value.
    const int c = FVisibleGrap == KGrapHisto ? 1 : 3;
    const int acc = std::clamp(p->accCnt, 0, KAccCount);
    // With 3 leading columns, 5 samples and 2 further fields the last column is 10. The vector
    // gets one more entry, as columns are numbered from 1 and entry 0 is not pasted.
    const int last = c + p->MaxRow + acc;
    std::vector<std::string> columns(static_cast<size_t>(last) + 1);
    columns[1] = p->LotType ? "Lot" : "Sampling Time";
    if (c == 3) {
        columns[2] = "Xbar";
        columns[3] = FVisibleGrap == KGrapR ? "R" : FVisibleGrap == KGrapS ? "S" : "";
    }
    for (int i = c + 1; i <= last; ++i) {
        // The first sample heading is in row 3 of FDataList's first column for either layout: c =
        // 3 with i = 4 and c = 1 with i = 2 both give 3. A missing row leaves the heading empty.
        const size_t row = static_cast<size_t>(i - c + 2);
        columns[static_cast<size_t>(i)] = !FDataList.empty() && row < FDataList[0].size() ? FDataList[0][row] : "";
    }
    for (int n = 0; list && n < list->Count(); ++n) {
        const TDataRec &r = list->Items(n);
        // Every column gets its line break before any value is added, so a column without a value
        // for this record has an empty line and the rows stay level.
        for (std::string &text : columns)
            text += "\r\n";
        columns[1] += p->LotType ? r.mLot : DateTimeToText(r.pTime);
        if (c == 3) {
            columns[2] += FloatToText(r.xave);
            columns[3] += FloatToText(FVisibleGrap == KGrapS ? r.save : r.rave);
        }
        for (int j = 1; j <= p->MaxRow && j <= KMaxSamples; ++j)
            if (r.rDat[j] < KMissingValue)
                columns[static_cast<size_t>(c + j)] += FloatToText(r.rDat[j]);
        for (int j = 1; j <= acc; ++j)
            columns[static_cast<size_t>(c + p->MaxRow + j)] += r.accDat[j];
    }
    for (int i = 1; i <= last; ++i) {
        sheet->SelectCell(1, i);
        sheet->PasteText(columns[static_cast<size_t>(i)]);
    }
    // One column is left free between table and picture: with 10 columns the picture starts at
    // column 12.
    sheet->SelectCell(1, last + 2);
    sheet->PastePicture(FBitmap.Image(), 1, 1, 10);
    sheet->Finish();
}
