// Reading the CSV folder road: file spans, names, decompression and the line reader.
#include "trend/control/data/KvCsvFolder.h"

#include "platform/system/TextFile.h"
#include "shared/services/net/InternetRequest.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvHistoryRows.h"

#include <bzlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Pads to two digits, so 7 gives "07"; the width is a minimum, and b has room for the longest
// 32-bit int.
std::string Two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// One parsed line: t is in milliseconds on the chart's time axis, and values[k] belongs to pen k +
// 1, as addRow maps it.
struct TCsvRow {
    std::int64_t t = 0;
    std::vector<double> values;
};

// Turns text that is no number into KvNoValue, which endLine compares against to tell a gap or
// damage from a reading.
double FieldNumber(const std::string &s) {
    double v;
    return TryRowValue(s, false, v) ? v : KvNoValue;
}

} // namespace

// Scans once from left to right, so "%Y%M%D_%H.csv" for 5 March 2024 10:00 gives
// "20240305_10.csv". A "%" before any other letter, or at the very end, is copied as it stands;
// there is no escape, and "%%Y" gives "%2024".
std::string ExpandFileNamePattern(const std::string &pattern, TDateTime dt) {
    TCalendarTime c = DecodeDateTime(dt);
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            char k = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[i + 1])));
            std::string r;
            switch (k) {
            case 'Y':
                r = std::to_string(c.Year);
                break;
            case 'M':
                r = Two(c.Month);
                break;
            case 'D':
                r = Two(c.Day);
                break;
            case 'H':
                r = Two(c.Hour);
                break;
            case 'N':
                r = Two(c.Minute);
                break;
            case 'S':
                r = Two(c.Second);
                break;
            default:
                break;
            }
            if (!r.empty()) {
                out += r;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// Inflates through a 64 KB buffer into out. On false, out may already hold the part that did
// decompress, so callers must not use it then.
bool TryBunzip(const std::string &data, std::string &out) {
    bz_stream s{};
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK)
        return false;
    s.next_in = const_cast<char *>(data.data());
    s.avail_in = static_cast<unsigned>(data.size());
    out.clear();
    char buf[65536];
    int rc;
    do {
        s.next_out = buf;
        s.avail_out = sizeof buf;
        rc = BZ2_bzDecompress(&s);
        out.append(buf, sizeof buf - s.avail_out);
    } while (rc == BZ_OK && (s.avail_in > 0 || s.avail_out == 0));
    BZ2_bzDecompressEnd(&s);
    return rc == BZ_STREAM_END;
}

// Walks the window one file span at a time: the span's start gives the file name, the bytes are
// fetched, unpacked and decoded, and endLine turns each line into points. Trouble with a single
// file becomes a note and the walk goes on; only the two setup checks throw ECsvFolderError, which
// LoadWindow catches and notes.
void LoadCsvFiles(TKvChartData &data, int mode) {
    TKvChart &c = data.Chart;
    if (c.FCSVSpan <= 0)
        throw ECsvFolderError("CSV file span must be above 0 seconds: " + std::to_string(c.FCSVSpan));
    std::int64_t E = mode == 2 ? c.FXValueMAX64U : c.FXValueMAX64D;
    std::int64_t R = c.FXValueRange64;
    ClearSeries(c, 0);
    // A file the folder lacks is a span without data; a folder that is not there is no source.
    if (!c.FbInWeb && !c.FCSVDir.empty()) {
        std::error_code ec;
        const std::filesystem::file_status folder = std::filesystem::status(c.FCSVDir, ec);
        if (!std::filesystem::is_directory(folder))
            throw ECsvFolderError("\"" + c.FCSVDir + "\" " +
                                  (folder.type() == std::filesystem::file_type::not_found ? "does not exist"
                                   : ec                                                   ? ec.message()
                                                                                          : "is not a folder"));
    }
    std::int64_t S = (E - R) / 1000;
    std::int64_t d = S % 86400;
    // Rounds the window's start down to a span boundary counted from midnight. With a span of 3600
    // and a start at 10:25:00, d is 37500 and d % 3600 is 1500, so T is 10:00:00 in milliseconds.
    std::int64_t T = ((S - d) + (d - d % c.FCSVSpan)) * 1000;
    auto addRow = [&](const TCsvRow &row) {
        for (size_t k = 0; k < row.values.size() && k < 16; ++k) {
            int n = static_cast<int>(k) + 1;
            if (PenPassesMode(c, n, mode))
                AddXY(c, n, row.t, row.values[k], kvAddPoint);
        }
    };
    for (; T < E; T += static_cast<std::int64_t>(c.FCSVSpan) * 1000) {
        TDateTime fileTime = MsToDt(T);
        std::string name = ExpandFileNamePattern(c.FCSVPath, fileTime);
        std::string bytes;
        if (c.FbInWeb) {
            // A file the server does not have is a span without data; a server that does not
            // answer, or cuts a file, is said once, and the later spans are not asked for.
            std::string why;
            int status = HttpGetToStream(c.FCSVWeb + name, bytes, &why);
            if (status == 0) {
                data.NoteFailure("CSV web folder " + c.FCSVWeb + (ReplyWasCut(why) ? ": " + why : " does not answer"));
                break;
            }
            // The body of any other reply, such as an error page, must not be parsed as rows.
            if (status != 200)
                bytes.clear();
        } else {
            // Folder and name are joined with nothing between them, so the separator has to come
            // from FCSVDir or the pattern.
            std::ifstream in(c.FCSVDir + name, std::ios::binary);
            if (!in)
                continue;
            std::ostringstream ss;
            ss << in.rdbuf();
            bytes = ss.str();
        }
        if (bytes.empty())
            continue;
        // The length check keeps the subtraction below from wrapping around for names shorter than
        // an extension.
        if (name.size() >= 4) {
            std::string ext = name.substr(name.size() - 4);
            for (char &ch : ext)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (ext == ".BZ2") {
                std::string plain;
                if (!TryBunzip(bytes, plain)) {
                    data.NoteFailure("CSV file is not bzip2 data: " + name);
                    continue;
                }
                bytes.swap(plain);
            }
        }
        // Must follow the decompression: the text encoding can only be told from the plain bytes.
        bytes = DecodeTextFile(bytes);
        const std::string where = (c.FbInWeb ? c.FCSVWeb : c.FCSVDir) + name;
        double fileTod = fileTime - std::floor(fileTime);
        bool haveBefore = false, started = false;
        TCsvRow before;
        std::vector<std::string> fields;
        std::string field;
        int lineNo = 0, damaged = 0;
        std::string firstDamage;
        // Keeps the text of the first damage alone, so a badly broken file still yields a single
        // note.
        auto damage = [&](const std::string &what) {
            if (damaged++ == 0)
                firstDamage = "line " + std::to_string(lineNo) + ": " + what;
        };
        auto endLine = [&]() -> bool { // false ends this file
            ++lineNo;
            fields.push_back(field);
            field.clear();
            std::vector<std::string> f;
            // Empties fields for the next line whichever way this one returns.
            f.swap(fields);
            if (f.size() < 2)
                return true;
            // The row time; a time that does not read skips the row (a first line may be a title).
            double secs;
            std::string t0 = f[0];
            bool timeRead = true;
            // Mode 0 holds seconds since the file's start, mode 1 a full date-time, and any other
            // mode a clock time. All three end up as seconds relative to the file's start.
            if (c.fiCSVTime == 0) {
                timeRead = TryRowValue(t0, false, secs);
            } else {
                TDateTime dt;
                if (c.fiCSVTime == 1) {
                    timeRead = TryParseRowDateTime(t0, dt);
                    // Day fractions are inexact, so the difference is rounded to a whole second:
                    // 10:05 in a 10:00 file may come out as 299.99999 and still gives 300.
                    if (timeRead)
                        secs = std::trunc((dt - fileTime) * 86400 + 0.5);
                } else {
                    int h, m, s2 = 0;
                    // Two numbers are enough: "10:05" reads, with s2 left at 0.
                    timeRead = std::sscanf(t0.c_str(), "%d:%d:%d", &h, &m, &s2) >= 2;
                    if (timeRead)
                        secs = std::trunc((((h * 3600.0 + m * 60.0 + s2) / 86400.0) - fileTod) * 86400 + 0.5);
                }
            }
            // A time no calendar holds (or no number at all) skips the row like one that does not read.
            constexpr double MaxRowSeconds = 3.2e11;
            // Also keeps the conversion to whole milliseconds below far inside the 64-bit range.
            if (timeRead && (!std::isfinite(secs) || std::fabs(secs) > MaxRowSeconds))
                timeRead = false;
            if (!timeRead) {
                if (lineNo > 1)
                    damage("the time \"" + t0 + "\" does not read");
                return true;
            }
            TCsvRow row;
            // A fraction of a second is dropped here; finer times come from the milliseconds
            // column. With secs 300 and 250 in that column, the row lies at T + 300250.
            row.t = static_cast<std::int64_t>(std::trunc(secs)) * 1000 + T;
            size_t first = 1;
            if (c.fbCSVMsec) {
                double ms;
                if (TryRowValue(f[1], false, ms)) {
                    if (!std::isfinite(ms) || std::fabs(ms) > MaxRowSeconds * 1000) {
                        damage("the milliseconds \"" + f[1] + "\" do not read");
                        return true;
                    }
                    row.t += static_cast<std::int64_t>(std::trunc(ms));
                }
                first = 2;
            }
            // 18 columns are the time, the optional milliseconds and 16 values. A damaged value is
            // noted, but its row stays, with KvNoValue in that place.
            for (size_t k = first; k < f.size() && k < 18 && row.values.size() < 16; ++k) {
                row.values.push_back(FieldNumber(f[k]));
                // An empty field is a gap; any other text that is no number is damage.
                if (row.values.back() == KvNoValue && !IsBlankText(f[k]))
                    damage("the value \"" + f[k] + "\" is no number");
            }
            // Only the latest row before the window is remembered. It is added once a row at or
            // after the window's start follows in the same file, so the curve can enter from the
            // left edge.
            if (row.t < E - R) {
                before = row;
                haveBefore = true;
                return true;
            }
            if (!started) {
                started = true;
                if (haveBefore)
                    addRow(before);
            }
            addRow(row);
            // The row is added before this test, so the first one past E still gets in and carries
            // the curve over the right edge. Reading then stops, which relies on rows being in
            // time order.
            return row.t <= E;
        };
        // Lines end at LF, CR LF or a lone CR.
        bool go = true;
        size_t i = 0;
        for (; i < bytes.size() && go; ++i) {
            char ch = bytes[i];
            if (ch == '\n' || ch == '\r') {
                if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
                go = endLine();
            } else if (ch == ',') {
                // Surplus columns are dropped here. The last field of an overlong line is still
                // pushed by endLine, at index 18, where the value loop does not reach it.
                if (fields.size() < 18)
                    fields.push_back(field);
                field.clear();
            } else {
                field += ch;
            }
        }
        // A last line without its end may still be being written: it is left for the next load
        // unless the file's span is over.
        if (go && i == bytes.size() && (!field.empty() || !fields.empty()) &&
            T + static_cast<std::int64_t>(c.FCSVSpan) * 1000 <= DtToMsExact(data.Clock()))
            endLine();
        if (damaged > 0)
            data.NoteFailure("CSV file \"" + where + "\" " + firstDamage +
                             (damaged > 1 ? " (" + std::to_string(damaged - 1) + " more damaged lines)" : ""));
    }
    // Also reached after the break for a silent web server, so pens filled from earlier spans
    // still get their kvEndLoad.
    for (int n = 1; n <= KvPenCount; ++n)
        if (PenPassesMode(c, n, mode))
            AddXY(c, n, 0, 0, kvEndLoad);
}
