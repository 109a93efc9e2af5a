#include "spc/tools/limits/LineCalcData.h"

#include "platform/system/CodePage.h"
#include "shared/remote/sql/SqlText.h"

#include <cmath>

std::string DefaultColumnCaption(int kind) {
    static const char *const captions[LineColumnKinds] = {
        "有効", "名前", "SQL", "CMT", "XUCL", "XLCL", "XCL", "RSUCL", "RSLCL", "RSCL",      "P1",
        "P2",   "P3",   "P4",  "P5",  "P6",   "P7",   "P8",  "P9",    "P10",   "グラフ表示"};
    return kind >= 1 && kind <= LineColumnKinds ? captions[kind - 1] : std::string();
}

int DefaultColumnWidth(int kind) {
    if (kind == lckEnable)
        return 35;
    if (kind == lckSql)
        return 40;
    if (kind >= lckP1 && kind <= lckP10)
        return 50;
    if (kind == lckGraph)
        return 70;
    return 80;
}

TColsDef DefaultColumns() {
    TColsDef cols;
    for (int n = 1; n <= LineColumnKinds; ++n)
        cols[static_cast<size_t>(n - 1)] = {n, n, DefaultColumnCaption(n), '1', DefaultColumnWidth(n)};
    return cols;
}

std::string TColData1::Field(int kind) const {
    switch (kind) {
    case lckName:
        return NAME;
    case lckSql:
        return SQL;
    case lckCmt:
        return CMT;
    case lckXUCL:
        return XUCL;
    case lckXLCL:
        return XLCL;
    case lckXCL:
        return XCL;
    case lckRSUCL:
        return RSUCL;
    case lckRSLCL:
        return RSLCL;
    case lckRSCL:
        return RSCL;
    default:
        return kind >= lckP1 && kind <= lckP10 ? P[static_cast<size_t>(kind - lckP1)] : std::string();
    }
}

void TColData1::SetField(int kind, const std::string &text) {
    std::string cut = Utf8Prefix(text, LineTextLimit);
    switch (kind) {
    case lckName:
        NAME = cut;
        break;
    case lckSql:
        SQL = cut;
        break;
    case lckCmt:
        CMT = cut;
        break;
    case lckXUCL:
        XUCL = cut;
        break;
    case lckXLCL:
        XLCL = cut;
        break;
    case lckXCL:
        XCL = cut;
        break;
    case lckRSUCL:
        RSUCL = cut;
        break;
    case lckRSLCL:
        RSLCL = cut;
        break;
    case lckRSCL:
        RSCL = cut;
        break;
    default:
        if (kind >= lckP1 && kind <= lckP10)
            P[static_cast<size_t>(kind - lckP1)] = cut;
    }
}

void TDataListRecord::SetCount(int n) {
    FRows.resize(static_cast<size_t>(n < 0 ? 0 : n));
}

TLinePeriod CalculationPeriod(int kind, int days, TDateTime from, TDateTime to, TDateTime today) {
    if (kind == 0) {
        TDateTime midnight = std::floor(today);
        return {midnight - days, midnight - 0.000001};
    }
    return {std::floor(from), std::floor(to) + 0.999999};
}

std::string ChartDateTimeText(TDateTime value) {
    std::string text = FormatSlashDateTime(value);
    return text.size() > 10 && text.substr(10) == " 00:00:00" ? text.substr(0, 10) : text;
}

std::string PeriodText(const TLinePeriod &period) {
    return ChartDateTimeText(period.Start) + "," + ChartDateTimeText(period.End);
}

std::string LineValueText(double value) {
    return std::isfinite(value) ? FloatToText(value) : std::string("NAN");
}
