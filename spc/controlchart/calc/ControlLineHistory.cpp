// Reading the control-line history: rows of a query on any SQL connection, or the lines of a
// CSV file (UTF-8 or Shift_JIS, split at commas), and the lookup of the row in force.
#include "spc/controlchart/calc/ControlLineHistory.h"

#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"
#include "platform/system/TextFile.h"
#include "shared/remote/sql/AbstractSQL.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Both codes count as a delivered row. Any other code ends the fetch loop, and LoadDBControlLines
// then tells a plain end from a failure by its sign.
bool IsRow(int fetch) {
    return fetch == 0 || fetch == 1;
}

// A failed ODBC statement answers no rows; it must not look like an empty history.
void CheckStatement(TAbstractSQL &db) {
    // Only a TLocalODBC connection carries this error flag, so every other kind of connection
    // passes unchecked here.
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db); odbc && odbc->fbError)
        throw ESQLerror(odbc->fErrorInfo.ErrorMsg.empty() ? "ODBC Exec error" : odbc->fErrorInfo.ErrorMsg);
}

// A line value; "nan" and "inf" are no numbers either: such a line has no place on the chart.
bool TryLineValue(const std::string &text, double &v) {
    return TryTextToFloat(text, v) && std::isfinite(v);
}

// One unreadable value ends the whole database load with an exception, while a CSV cell that does
// not read only becomes KMissingValue.
double FieldNumber(TAbstractSQL &db, int col) {
    const std::string text = db.FieldString(col);
    double v = 0;
    if (!TryLineValue(text, v))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}

// The text of the column is tried first; the connection's own date conversion serves only when
// that text does not read as a time.
TDateTime FieldTime(TAbstractSQL &db, int col) {
    TDateTime t = 0;
    if (TryTextToDateTime(db.FieldString(col), t))
        return t;
    return db.FieldDateTime(col);
}

// A column number written as text; -1 for an empty text or one that is no whole number.
int ColumnNumber(const std::string &text) {
    if (text.empty())
        return -1;
    // strtol stops at the first character it cannot use, so "3" gives 3 but "3a" gives -1. Text
    // too large for a long comes back as the limit value and falls to the range test, which also
    // keeps the cast to int exact.
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < 0 || v > 100000)
        return -1;
    return static_cast<int>(v);
}

// The sort is stable: rows with the same time keep their order, and FindControlLine then takes the
// last of them.
void SortByTime(TControlLineList &rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TDB_Control1 &a, const TDB_Control1 &b) { return a.PTIME < b.PTIME; });
}

} // namespace

std::string ReplaceControlLineTimes(const std::string &query, TDateTime tto, TDateTime tfrom) {
    auto replaceAll = [](std::string s, const std::string &from, const std::string &to) {
        // The search resumes behind the inserted text, so a replacement is never scanned again.
        for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
            s.replace(p, from.size(), to);
        return s;
    };
    std::string s = replaceAll(query, ":tto", "#" + FormatSlashDateTime(tto) + "#");
    return replaceAll(s, ":tfrom", "#" + FormatSlashDateTime(tfrom) + "#");
}

TControlLineList LoadDBControlLines(TAbstractSQL &db, const std::string &query, const TDBStatiParam &param) {
    TControlLineList rows;
    db.Exec(query, 0);
    CheckStatement(db);
    int fetch;
    while (IsRow(fetch = db.FetchNext())) {
        TDB_Control1 row;
        row.PTIME = FieldTime(db, 0);
        int col = 1;
        if (param.bUCL)
            row.ucl = FieldNumber(db, col++);
        if (param.bLCL)
            row.lcl = FieldNumber(db, col++);
        if (param.bCL)
            row.cl = FieldNumber(db, col++);
        for (int k = 1; k <= KFreeLineCount; ++k)
            if (param.bKikaku[k])
                row.stdArray[k] = FieldNumber(db, col++);
        rows.push_back(row);
    }
    // The last fetch code is kept past the loop, so the statement is finished before a negative
    // code is reported as lost rows.
    db.Final();
    if (fetch < 0)
        throw ESQLerror("The control-line query lost its rows: " + query);
    SortByTime(rows);
    return rows;
}

std::vector<std::string> SplitDelimitedLine(const std::string &text) {
    std::vector<std::string> out;
    const std::string line = text.substr(0, text.find('\0')); // the text ends at a NUL
    const size_t n = line.size();
    // Control characters count as blanks too. The cast matters where char is signed: bytes of
    // multibyte text would be negative and pass for blanks.
    auto isBlank = [&](size_t i) { return i < n && static_cast<unsigned char>(line[i]) <= ' '; };
    size_t i = 0;
    while (isBlank(i))
        ++i;
    while (i < n) {
        std::string field;
        if (line[i] == '"') {
            // A quoted field ends at its closing quote; what follows starts a new field.
            for (++i; i < n; ++i) {
                // A quote that is never closed lets the field run to the end of the line.
                if (line[i] != '"') {
                    field += line[i];
                } else if (i + 1 < n && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            // Standing on a comma, this loop takes nothing and an empty field is stored, so "a,,b"
            // gives three fields.
            while (i<n &&static_cast<unsigned char>(line[i])> ' ' && line[i] != ',')
                field += line[i++];
        }
        out.push_back(field);
        while (isBlank(i))
            ++i;
        if (i < n && line[i] == ',') {
            // A comma as the very last character still opens an empty field: "a," gives two.
            if (i + 1 == n)
                out.emplace_back();
            do
                ++i;
            while (isBlank(i));
        }
    }
    return out;
}

std::vector<std::string> SplitCsvDataLine(const std::string &line) {
    std::vector<std::string> fields = SplitCsvLine(line.substr(0, line.find('\0')));
    for (std::string &f : fields) {
        size_t first = 0, last = f.size();
        while (first < last && static_cast<unsigned char>(f[first]) <= ' ')
            ++first;
        while (last > first && static_cast<unsigned char>(f[last - 1]) <= ' ')
            --last;
        f = f.substr(first, last - first);
    }
    // A blank line answers no fields at all instead of a single empty one.
    if (fields.size() == 1 && fields[0].empty())
        fields.clear();
    return fields;
}

TControlLineList LoadCSVControlLines(const TCSVStatiParams &stati, int kind, bool lotMode) {
    TControlLineList rows;
    const TCSVStatiParam *p = kind == KCsvKindX   ? &stati.CSVParamX
                              : kind == KCsvKindR ? &stati.CSVParamR
                              : kind == KCsvKindS ? &stati.CSVParamS
                                                  : nullptr;
    // With the error code argument a path that cannot be examined answers false instead of
    // throwing, and the history is then empty.
    std::error_code ec;
    if (!p || stati.CSVFile.empty() || !std::filesystem::is_regular_file(stati.CSVFile, ec))
        return rows;
    std::string text;
    if (!TryReadTextFile(stati.CSVFile, text))
        return rows;
    // A column that is not set becomes -1, which no field position equals, so nothing is read for
    // it.
    const int axis = ColumnNumber(stati.CSVHAxis);
    const int colUCL = ColumnNumber(p->ColUCL), colCL = ColumnNumber(p->ColCL), colLCL = ColumnNumber(p->ColLCL);
    TOneBased<int, KFreeLineCount> colK{};
    for (int k = 1; k <= KFreeLineCount; ++k)
        colK[k] = ColumnNumber(p->Colkikaku[k]);

    bool first = true;
    for (const std::string &line : SplitTextLines(text)) {
        if (first) {
            first = false;
            if (stati.bTitle)
                continue;
        }
        const std::vector<std::string> fields = SplitCsvDataLine(line);
        TDB_Control1 row;
        // The tests are independent of each other, so one column may feed several lines.
        for (int pos = 0; pos < static_cast<int>(fields.size()); ++pos) {
            const std::string &f = fields[static_cast<size_t>(pos)];
            if (pos == axis) {
                if (lotMode)
                    row.LOT = Utf8Prefix(f, 255);
                else
                    row.PTIME = TextToDateTime(f);
            }
            // A cell that is no finite number marks just that line as missing; the row itself
            // stays.
            auto number = [&f]() {
                double v = 0;
                return TryLineValue(f, v) ? v : KMissingValue;
            };
            if (pos == colUCL)
                row.ucl = number();
            if (pos == colCL)
                row.cl = number();
            if (pos == colLCL)
                row.lcl = number();
            for (int k = 1; k <= KFreeLineCount; ++k)
                if (pos == colK[k])
                    row.stdArray[k] = number();
        }
        rows.push_back(row);
    }
    // The lookup walks the rows in time order; files are not always written so.
    if (!lotMode)
        SortByTime(rows);
    return rows;
}

// The answer points into rows and holds only until that list is changed or cleared. By time, the
// last row not later than the subgroup wins: with rows at 8:00, 10:00 and 12:00, a subgroup at
// 11:00 or exactly 10:00 gets the 10:00 row, one at 7:00 gets null. The early break relies on rows
// sorted by PTIME.
const TDB_Control1 *FindControlLine(const TDataRec &rec, const TControlLineList &rows, bool lotMode,
                                    const std::vector<std::string> *lotOrder) {
    if (rows.empty())
        return nullptr;
    if (!lotMode) {
        const TDB_Control1 *found = nullptr;
        for (const TDB_Control1 &row : rows) {
            if (row.PTIME > rec.pTime)
                break;
            found = &row;
        }
        return found;
    }
    // When a lot occurs in several rows, the first one counts, unlike the time lookup.
    auto rowOf = [&rows](const std::string &lot) -> const TDB_Control1 * {
        for (const TDB_Control1 &row : rows)
            if (row.LOT == lot)
                return &row;
        return nullptr;
    };
    if (const TDB_Control1 *row = rowOf(rec.mLot))
        return row;
    // Without a load order only a row of the very same lot applies.
    if (!lotOrder)
        return nullptr;
    const auto &order = *lotOrder;
    // The search starts at the lot's last place in the load order and walks back to the nearest
    // earlier lot that has a row. With order A, B, C, D and rows for A and B, lot D takes the row
    // of B.
    for (size_t p = order.size(); p-- > 0;) {
        if (order[p] != rec.mLot)
            continue;
        for (size_t q = p; q-- > 0;)
            if (const TDB_Control1 *row = rowOf(order[q]))
                return row;
        return nullptr;
    }
    return nullptr;
}

void FreeControlLines(TControlLineList &rows) {
    rows.clear();
}
