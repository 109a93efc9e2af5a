// Reading the rows of a chart's CSV data file into an input table.
#include "spc/controlchart/calc/SpcCsvRows.h"

#include "platform/system/NumberText.h"
#include "platform/system/TextFile.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/calc/KSPCData.h"

#include <algorithm>
#include <cmath>

namespace {

// A file whose keys fail this many times in a row is no data file.
constexpr int KKeyFailures = 5;

} // namespace

double CellValue(const std::string &text) {
    double v = 0;
    return TryTextToFloat(text, v) ? v : KMissingValue;
}

bool TryQueryKeyTime(const std::string &text, TDateTime &t) {
    if (TryCsvDateTime(text, t))
        return true;
    if (!TryTextToFloat(text, t))
        return false;
    t = std::round(t * 86400) / 86400;
    return true;
}

bool TryCsvDateTime(const std::string &text, TDateTime &t) {
    if (TryTextToDateTime(text, t))
        return true;
    const size_t slash = text.find('/');
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos)
        return false;
    const std::string withYear = std::to_string(DecodeDateTime(Now()).Year) + "/" + text;
    return TryTextToDateTime(withYear, t);
}

TSpcCsvRows ReadSpcCsvRows(const std::string &text, const TSpcCsvLayout &layout) {
    const int n = std::max(layout.DataFiCol - layout.DataStCol + 1, 0);
    const int acc = std::clamp(layout.AccCount, 0, n);
    TSpcCsvRows out{TSpcRowTable(layout.LotKey, n - acc, acc), {}, 0};
    TSpcRowTable &table = out.Table;
    bool unsorted = false, first = true;
    int failures = 0;
    std::vector<std::string> cells;
    for (const std::string &line : SplitTextLines(text)) {
        if (failures >= KKeyFailures)
            break;
        if (first && layout.Header) {
            first = false;
            continue;
        }
        first = false;
        SplitText(line, cells, ',');
        if (layout.KeyCheck && (layout.KeyCol < 0 || layout.KeyCol >= static_cast<int>(cells.size()) ||
                                cells[static_cast<size_t>(layout.KeyCol)] != layout.Key))
            continue;
        TDateTime time = 0;
        if (!layout.LotKey) {
            std::string when = cells[0];
            if (layout.DateAndTime && cells.size() > 1)
                when += " " + cells[1];
            if (!TryCsvDateTime(when, time)) {
                ++failures;
                continue;
            }
        }
        failures = 0;
        TSpcRow &row = table.Append(KMissingValue);
        if (layout.LotKey) {
            table.SetLot(row, cells[0]);
            out.Lots.push_back(row.Lot);
        } else {
            row.PTime = time;
            unsorted = unsorted || (table.Count() > 1 && time <= out.Latest);
            out.Latest = std::max(out.Latest, time);
        }
        for (int c = 0; c < n; ++c) {
            const size_t at = static_cast<size_t>(layout.DataStCol) + static_cast<size_t>(c);
            if (layout.DataStCol < 0 || at >= cells.size())
                break;
            if (c < n - acc)
                row.Dat[static_cast<size_t>(c)] = CellValue(cells[at]);
            else
                table.SetAcc(row, c - (n - acc), cells[at]);
        }
    }
    if (unsorted)
        table.SortByTime();
    return out;
}
