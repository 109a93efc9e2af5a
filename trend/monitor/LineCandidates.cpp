// Line-candidate list files and catalog rows of the trend monitor's candidate editor.
#include "trend/monitor/LineCandidates.h"

#include "platform/system/CodePage.h"
#include "platform/system/ReplaceFile.h"
#include "platform/system/TextFile.h"
#include "shared/remote/sql/AbstractSQL.h"
#include "trend/control/chart/MaxValueName.h"
#include "trend/control/data/KvChartDB.h"
#include "trend/control/dialogs/KvChartUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

// Moves line candidates, rows of eight text fields, between a list file, a worksheet block and the
// trend catalog. The file and sheet functions all rely on one field order, the one of these
// titles. LoadCatalogRows turns the catalog into TAB-joined rows; split at TAB, such a row is what
// ApplyCatalogRow takes, so the columns read there and the indexes used here have to change
// together. No state is kept between calls.
const std::array<const char *, KvLineFields> KvLineTitles{"Title", "Folder", "RealTime", "DB1",
                                                          "Unit",  "Max",    "Min",      "小数点位置"};

namespace {

std::string Upper(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Gives one field more than there are TABs: "a\t\tb" makes "a", "" and "b", and an empty text
// makes one empty field.
std::vector<std::string> SplitTabs(const std::string &text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = text.find('\t', start);
        fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Cuts control characters as well as blanks. The unsigned cast matters: bytes from 0x80 up would
// compare as negative where char is signed, and the end of a Japanese text would be cut off.
std::string TrimRight(const std::string &text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(0, end);
}

TCellBlock LinesToSheet(const std::vector<TKvLineRow> &rows) {
    TCellBlock block;
    block.emplace_back(KvLineTitles.begin(), KvLineTitles.end());
    for (const TKvLineRow &row : rows)
        block.emplace_back(row.begin(), row.end());
    // Eight empty cells that end the list: LinesFromSheet stops here even if the sheet still holds
    // rows of a longer list below.
    block.emplace_back(KvLineFields);
    return block;
}

std::vector<TKvLineRow> LinesFromSheet(const TWorksheet &sheet) {
    constexpr int BlockRows = 10, MaxBlocks = 10001;
    std::vector<TKvLineRow> rows;
    for (int b = 0; b < MaxBlocks; ++b) {
        // Block b starts at row 10 * b + 2, so b = 0 uses rows 2 to 11 and b = 1 goes on at row
        // 12. One row more is asked for than the loop uses.
        TCellBlock block = sheet.Block(BlockRows * b + 2, 1, BlockRows + 1, KvLineFields);
        // A block or row that comes back short is filled up with empty cells, so the indexes below
        // stay in range and the missing part reads as the end of the list.
        block.resize(BlockRows + 1);
        for (int r = 0; r < BlockRows; ++r) {
            TCellRow cells = block[static_cast<size_t>(r)];
            cells.resize(KvLineFields);
            if (cells[0].AsText().empty())
                return rows;
            TKvLineRow row;
            for (int c = 0; c < KvLineFields; ++c)
                row[static_cast<size_t>(c)] = cells[static_cast<size_t>(c)].AsText();
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// A document without a path yet has no list of its own and gets the common one even when separate
// is set.
std::string LineListPath(const std::string &documentPath, bool separate) {
    if (separate && !documentPath.empty())
        return std::filesystem::path(documentPath).replace_extension(".txt").string();
    return DefaultTrendListPath();
}

bool TryReadLineList(const std::string &path, std::vector<TKvLineRow> &rows) {
    std::string text;
    if (!TryReadTextFile(path, text))
        return false;
    // Cleared only after the file was read, so the caller keeps its rows on false.
    rows.clear();
    std::string line;
    std::istringstream lines(text);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields = SplitTextMbcs(line, "\t");
        // Short lines are skipped without a message; of longer ones the fields after the eighth
        // are dropped.
        if (fields.size() < KvLineFields)
            continue;
        TKvLineRow row;
        for (int i = 0; i < KvLineFields; ++i)
            row[i] = fields[i];
        rows.push_back(row);
    }
    return true;
}

void WriteLineList(const std::string &path, const std::vector<TKvLineRow> &rows) {
    std::string text;
    for (const TKvLineRow &row : rows) {
        for (int i = 0; i < KvLineFields; ++i) {
            if (i)
                text += '\t';
            text += Utf8ToAnsi(row[i]);
        }
        text += "\r\n";
    }
    // Replaced whole: a write that fails leaves the list as it was.
    if (const int code = WriteWholeFile(path, text))
        throw std::runtime_error("cannot write the line list " + path + ": " + std::strerror(code));
}

void ApplyCatalogRow(TKvLineRow &row, const std::vector<std::string> &sl) {
    // A row with fewer fields than expected gives empty texts instead of reading past its end.
    auto field = [&sl](size_t i) { return i < sl.size() ? sl[i] : std::string(); };
    if (row[0].empty())
        row[0] = field(1);
    if (row[4].empty())
        row[4] = field(2);
    row[5] = field(4);
    row[6] = field(5);
    std::string tag = TrimRight(field(6));
    row[2] = tag.empty() ? std::string() : "[" + tag + "]";
    // The reference is table, column and time column joined by "!": T1, C1 and X1 give "T1!C1!X1".
    // Like limits, tag and decimals it is overwritten on each call, so that they all belong to the
    // same catalog column.
    row[3] = field(0) + "!" + field(1) + "!" + field(3);
    row[7] = field(7);
}

std::vector<std::string> LoadCatalogRows(TKvChartDB &db) {
    std::vector<std::string> rows;
    bool zerop = false;
    try {
        TStringList tables;
        db.GetTableNames(tables);
        std::vector<std::string> names(tables.begin(), tables.end());
        std::sort(names.begin(), names.end());
        if (std::none_of(names.begin(), names.end(), [](const std::string &n) { return Upper(n) == "KVTRENDDEF"; }))
            return rows;
        TStringList columns;
        db.GetColumnNames("KvTRENDDEF", columns);
        if (columns.empty())
            return rows;
        // ZEROP is not in each catalog table, and naming a missing column would make the whole
        // query fail, so it is selected only when found here.
        for (const std::string &column : columns)
            zerop = zerop || Upper(column) == "ZEROP";
    } catch (const std::exception &) {
        return rows;
    }
    if (!db.fDatabase)
        return rows;
    std::string sql = "select TABNAME, COLNAME, STRUNIT, TABXCOL, " + MaxValueName() +
                      (zerop ? ", MINVALUE, TAGNAME, TABDISPNAME, COLDISPNAME, ZEROP from KvTRENDDEF "
                             : ", MINVALUE, TAGNAME, TABDISPNAME, COLDISPNAME from KvTRENDDEF ") +
                      "where TABXCOL IS NOT NULL and CANSELECT = '1' order by TABDISPNAME, COLDISPNAME";
    TAbstractSQL &sqlDb = *db.fDatabase;
    try {
        sqlDb.Exec(Upper(sql), 0);
        // A row may come with information (1) from ODBC.
        for (int answer = sqlDb.FetchNext(); answer == 0 || answer == 1; answer = sqlDb.FetchNext()) {
            std::string row;
            // Fields 0 to 6 go out in query order. 7 and 8, the display names, serve only the
            // sorting, so ZEROP, field 9 of the query, becomes field 7 of the row; without it the
            // row still ends in an empty eighth field.
            for (int i = 0; i < 7; ++i)
                row += TrimRight(sqlDb.FieldString(i)) + "\t";
            row += zerop ? TrimRight(sqlDb.FieldString(9)) : std::string();
            rows.push_back(row);
        }
        sqlDb.Final();
    } catch (const std::exception &) {
        // The rows read so far stay.
    }
    return rows;
}
