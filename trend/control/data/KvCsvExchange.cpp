// CSV export and import of the trend chart.
#include "trend/control/data/KvCsvExchange.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Application.h"
#include "shared/services/xml/Encoding.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/chart/QuickSort.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvHistoryRows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// A pen's gap in a file: an empty field only says the pen has no point at that time, so a gap
// is written as the not-a-number that readers of CSV files take for a missing value.
constexpr const char *KvCsvGapText = "NaN";

bool IsGapText(const std::string &t) {
    return t.size() == 3 && std::toupper(static_cast<unsigned char>(t[0])) == 'N' &&
           std::toupper(static_cast<unsigned char>(t[1])) == 'A' &&
           std::toupper(static_cast<unsigned char>(t[2])) == 'N';
}

// One exported point. The value keeps its double: a single would turn 0.1 into
// 0.100000001490116 in the file.
struct TSortRecord {
    std::int64_t X;
    std::int32_t Pen;
    double Value;
};

// Enough for every pen's store at its full size, so the export never grows it.
constexpr size_t KvSortBufferSize = 192001;

class TSortBuffer {
public:
    TSortBuffer() { FRecords.reserve(KvSortBufferSize); }
    void Add(const TSortRecord &r) { FRecords.push_back(r); }
    int Count() const { return static_cast<int>(FRecords.size()); }
    const TSortRecord &operator[](int i) const { return FRecords[static_cast<size_t>(i)]; }
    int CompareSortRecords(int i, int j) const {
        std::int64_t a = FRecords[static_cast<size_t>(i)].X, b = FRecords[static_cast<size_t>(j)].X;
        return a < b ? -1 : a > b ? 1 : 0;
    }
    void SwapSortRecords(int i, int j) {
        std::swap(FRecords[static_cast<size_t>(i)], FRecords[static_cast<size_t>(j)]);
    }
    void Sort() {
        QuickSort(
            0, Count() - 1, 10, [this](int i, int j) { SwapSortRecords(i, j); },
            [this](int i, int j) { return CompareSortRecords(i, j); });
    }

private:
    std::vector<TSortRecord> FRecords;
};

std::string NumberText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string TimeText(std::int64_t x) {
    TCalendarTime c = DecodeDateTime(MsToDt(x));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
    std::string s = buf;
    // Three digits, as spreadsheets read a fraction of a second: ".5" would be 500 ms.
    if (x % 1000 != 0) {
        std::snprintf(buf, sizeof buf, ".%03d", static_cast<int>(x % 1000));
        s += buf;
    }
    return s;
}

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

bool TryRowX(const std::string &field, std::int64_t &x) {
    std::string s = Trim(field);
    // The milliseconds after the seconds' point; the date itself has no point.
    std::int64_t ms = 0;
    size_t colon = s.rfind(':');
    size_t dot = s.find('.', colon == std::string::npos ? 0 : colon);
    if (dot != std::string::npos) {
        std::string digits = s.substr(dot + 1);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        ms = std::stoll(digits);
        s.resize(dot);
    }
    TDateTime dt;
    if (!TryParseRowDateTime(s, dt))
        return false;
    x = DtToMs(dt) + ms;
    return true;
}

bool TryRowNumberX(const std::string &field, std::int64_t &x) {
    double v;
    if (!TryRowValue(Trim(field), false, v) || !std::isfinite(v) || std::fabs(v) > 1e9)
        return false;
    x = DtToMs(v);
    return true;
}

} // namespace

std::string SaveCsvText(TKvChartData &data) {
    TKvChart &c = data.Chart;
    std::string out = "TIME";
    for (int n = 1; n <= KvPenCount; ++n)
        out += "," + CsvField(c.SeriesAttribute[n].Caption, false);
    out += "\r\n";
    TSortBuffer records;
    int m = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(c.FMutex);
        for (int n = 1; n <= KvPenCount; ++n) {
            const TKvDataSeries *d = c.SeriesAttribute[n].Data.get();
            if (!d)
                continue;
            // Each pen's own window: in comparison mode the upper window's pens end elsewhere.
            const std::int64_t E = c.PenEnd(n), S = E - c.FXValueRange64;
            for (int i = 0; i < d->fUsedRec; ++i) {
                const TKDataXY &p = d->DataXY[static_cast<size_t>(i)];
                if (!p.Empty() && p.x >= S && p.x <= E) {
                    records.Add({p.x, n, p.y});
                    m = std::max(m, n);
                }
            }
        }
    }
    if (records.Count() > 1)
        records.Sort();
    std::array<std::string, 17> row;
    // A numeric axis shows numbers, not times.
    const bool numeric = c.FXValueType == xtNum;
    auto writeRow = [&](std::int64_t x) {
        out += numeric ? NumberText(MsToDt(x)) : TimeText(x);
        for (int n = 1; n <= m; ++n) {
            out += "," + row[static_cast<size_t>(n)];
            row[static_cast<size_t>(n)].clear();
        }
        out += "\r\n";
    };
    for (int i = 0; i < records.Count(); ++i) {
        const TSortRecord &r = records[i];
        if (i > 0 && r.X != records[i - 1].X)
            writeRow(records[i - 1].X);
        const TKvSeriresAttibutes &sa = c.SeriesAttribute[r.Pen];
        std::string value;
        if (r.Value >= KvGapLimit) {
            value = KvCsvGapText;
        } else if (sa.IsTextPen()) { // as the chart shows the pen: a live text tag makes it one
            double k = std::trunc(r.Value);
            std::string text = k >= 0 && k < static_cast<double>(c.fStrList.size()) ? c.fStrList[static_cast<size_t>(k)]
                                                                                    : std::string();
            value = CsvField(text, true);
        } else {
            value = NumberText(r.Value);
        }
        row[static_cast<size_t>(r.Pen)] = value;
    }
    if (records.Count() > 0)
        writeRow(records[records.Count() - 1].X);
    return Utf8ToAnsiStrict(out);
}

void SaveCSV(TKvChartData &data, const std::string &path) {
    // A write that fails leaves a file of the same name as it was.
    try {
        WriteFileBytes(path, SaveCsvText(data));
    } catch (const std::system_error &e) {
        throw ECsvFileError("cannot write CSV file: " + path + ": " + e.code().message());
    } catch (const EAnsiTextError &e) {
        throw ECsvFileError("cannot write CSV file: " + path + ": " + e.what());
    }
}

void LoadCsvStream(TKvChartData &data, const std::string &stream, const std::string &name) {
    const std::string bytes = DecodeTextFile(stream);
    TKvChart &c = data.Chart;
    c.fXLimMax64 = c.fXLimMin64 = 0;
    c.FbConnectCSV = false;
    c.FbConnectCSV2 = true;
    if (c.FHooks.DisconnectLive)
        c.FHooks.DisconnectLive(c);
    if (data.FmDB)
        data.FmDB->DisConnect();
    data.FbDB.reset();
    TWaitCursor wait;
    auto table = std::make_unique<TKvCsvTable>();
    ClearSeries(c, 0);
    TCsvRecordReader reader(bytes);
    // Every line that begins with a digit is a row: a quote left open by a text written without
    // doubling its quotes (`"5" valve"`) must not take the next row into its field.
    reader.SetRecordStart([](const std::string &line) {
        const std::string t = Trim(line);
        return !t.empty() && t[0] >= '0' && t[0] <= '9';
    });
    std::string record;
    // On a numeric axis the rows begin with the numbers an export wrote.
    const bool numeric = c.FXValueType == xtNum;
    int lineNo = 0, maxField = 0;
    bool logging = false;
    int damaged = 0, lastDamaged = 0;
    std::string firstDamage;
    // Counted once a line, however many of its values do not read.
    auto damage = [&](int at, const std::string &what) {
        if (at == lastDamaged)
            return;
        lastDamaged = at;
        if (damaged++ == 0)
            firstDamage = "line " + std::to_string(at) + ": " + what;
    };
    while (reader.Next(record)) {
        // The file's line on which the record starts: a record may span lines.
        const int at = reader.Line();
        std::string line = Trim(record);
        ++lineNo;
        if (lineNo == 1 && line.rfind("[LOGGING]", 0) == 0) {
            logging = true;
            continue;
        }
        if (logging && lineNo == 2)
            continue;
        bool first = lineNo == (logging ? 3 : 1);
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            std::vector<bool> quoted;
            std::vector<std::string> f = SplitCsvLine(line, &quoted);
            TKvCsvRow row;
            if (!(numeric ? TryRowNumberX(f[0], row.X) : TryRowX(f[0], row.X))) {
                damage(at, "the time \"" + Trim(f[0]) + "\" does not read");
                continue; // a row without a readable time is skipped whole
            }
            row.V.fill(KvTableNoValue);
            for (size_t k = 1; k < f.size() && k <= 16; ++k) {
                double v;
                std::string t = Trim(f[k]);
                if (IsGapText(t))
                    row.V[k - 1] = KvNoValue; // a point that breaks the pen's line
                else if (TryRowValue(t, false, v) && std::isfinite(v))
                    row.V[k - 1] = v;
                else if (!t.empty() && !quoted[k]) // a quoted field is a text pen's text, not a value
                    damage(at, "the value \"" + t + "\" is no number");
            }
            maxField = std::max(maxField, static_cast<int>(std::min<size_t>(f.size() - 1, 16)));
            table->push_back(row);
            c.fXLimMax64 = c.fXLimMax64 == 0 ? row.X : std::max(c.fXLimMax64, row.X);
            c.fXLimMin64 = c.fXLimMin64 == 0 ? row.X : std::min(c.fXLimMin64, row.X);
        } else if (first) {
            std::vector<std::string> f = SplitCsvLine(line);
            for (size_t k = 1; k < f.size() && k <= 16; ++k)
                if (!f[k].empty())
                    c.SeriesAttribute[static_cast<int>(k)].Caption = f[k];
        }
    }
    // The loader's binary search needs the rows in time order.
    std::stable_sort(table->begin(), table->end(), [](const TKvCsvRow &a, const TKvCsvRow &b) { return a.X < b.X; });
    for (int n = 1; n <= KvPenCount; ++n)
        c.SeriesAttribute[n].Visible = n <= maxField;
    // The window ends at the latest row; a file without rows leaves it where it was.
    if (!table->empty())
        c.FXValueMAX64D = table->back().X;
    data.FbDB = std::move(table);
    data.Reload();
    // Said after the load, whose own notes would otherwise replace it, and heard with them.
    if (damaged > 0) {
        data.NoteFailure("CSV file \"" + name + "\" " + firstDamage +
                         (damaged > 1 ? " (" + std::to_string(damaged - 1) + " more damaged lines)" : ""));
        if (data.OnLoadNotes)
            data.OnLoadNotes(data.FLoadNotes);
    }
}

void LoadCSV(TKvChartData &data, const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw ECsvFileError("cannot read CSV file: " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    LoadCsvStream(data, ss.str(), path);
    data.FmDB.reset();
}

bool ConnectCSV(TKvChartData &data, bool v) {
    TKvChart &c = data.Chart;
    c.FbInWeb = data.FSite ? SiteIsWebBrowser(data.FSite) : false;
    data.DropCsvTable();
    c.FbConnectCSV = v;
    if (v)
        for (int n = 1; n <= KvPenCount; ++n)
            c.SeriesAttribute[n].Visible = n <= c.FCSVColCount;
    data.Reload();
    return v;
}
