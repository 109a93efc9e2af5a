/*
 * Runs one chart control through the enabled rows in turn: settings file and method first, then
 * period and query, and last the lines read back into the row as text. The same chart serves each
 * row, so this order ties the lines to the row's own data. Failures go to the site's error box
 * instead of the caller, and the loop moves on to the next row.
 */
#include "spc/tools/limits/LineCalcRun.h"

#include "spc/controlchart/activex/KSPCCChartX.h"
#include "spc/tools/common/SpcToolProgram.h"

namespace {

constexpr int ChartX = 1, ChartR = 2, ChartS = 3;

// The second chart the control shows: the s chart for graph type 1, else the R chart.
int SecondChart(TKSPCCChartX &chart) {
    return chart.GetGraphType() == 1 ? ChartS : ChartR;
}

} // namespace

void LoadRowData(TKSPCCChartX &chart, const TColData1 &row, const TLinePeriod &period, const TLineCalcSite &site) {
    try {
        // The period first: the chart loads its data as soon as it gets the query, for the
        // period it shows then.
        chart.PutValueFromTo(PeriodText(period));
        chart.PutSQL(row.SQL);
        int32_t count = 0;
        // The loaded count becomes the chart's lot count, which ReadControlLines tests to tell an
        // empty load from one with lines.
        chart.GetChartDataCount(count);
        chart.PutLotCnt(count);
    } catch (const std::exception &e) {
        site.Error(e.what());
    }
}

void ReadControlLines(TKSPCCChartX &chart, TColData1 &row) {
    if (chart.GetLotCnt() <= 0) {
        row.XUCL = row.XLCL = row.XCL = row.RSUCL = row.RSLCL = row.RSCL = "NAN";
        return;
    }
    bool automatic = false;
    double cl = 0, ucl = 0, lcl = 0;
    chart.ControlLinesGet(ChartX, automatic, cl, ucl, lcl);
    row.XUCL = LineValueText(ucl);
    row.XLCL = LineValueText(lcl);
    row.XCL = LineValueText(cl);
    chart.ControlLinesGet(SecondChart(chart), automatic, cl, ucl, lcl);
    row.RSUCL = LineValueText(ucl);
    row.RSLCL = LineValueText(lcl);
    row.RSCL = LineValueText(cl);
}

// The last argument picks the line: 1 the centre, 2 the upper limit, 3 the lower limit.
void TakeComputedLines(TKSPCCChartX &chart, TColData1 &row) {
    row.XCL = LineValueText(chart.GetControlLine(ChartX, 1));
    row.XUCL = LineValueText(chart.GetControlLine(ChartX, 2));
    row.XLCL = LineValueText(chart.GetControlLine(ChartX, 3));
    const int second = SecondChart(chart);
    row.RSCL = LineValueText(chart.GetControlLine(second, 1));
    row.RSUCL = LineValueText(chart.GetControlLine(second, 2));
    row.RSLCL = LineValueText(chart.GetControlLine(second, 3));
}

void CalculateAllRows(TKSPCCChartX &chart, TDataObject &data, const TLinePeriod &period, const TLineCalcSite &site,
                      const std::string &document) {
    // Counted beforehand so that the status can show progress against a total: two enabled rows
    // among three give "0/2", "1/2", "2/2".
    int enabled = 0;
    for (int r = 1; r < data.Rows.Count(); ++r)
        enabled += data.Rows.Items(r).Enable == '1';
    const std::string total = "/" + std::to_string(enabled);
    site.Status("0" + total);
    int done = 0;
    for (int r = 1; r < data.Rows.Count(); ++r) {
        // Pump may be empty. Status and Error are called without such a test, so the caller must
        // set both.
        if (site.Pump)
            site.Pump();
        TColData1 &row = data.Rows.Items(r);
        if (row.Enable != '1')
            continue;
        site.Status(std::to_string(++done) + total);
        try {
            chart.LoadParam(ChartSettingsPath(data.XmlFile, document));
            chart.PutCalcType(data.CalcType);
            LoadRowData(chart, row, period, site);
            ReadControlLines(chart, row);
        } catch (const std::exception &e) {
            site.Error(e.what());
        }
    }
}
