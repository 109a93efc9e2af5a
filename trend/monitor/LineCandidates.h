// The line-candidate list of the trend chart (8 TAB-separated fields per CR LF line, ANSI
// code page) and the trend catalog rows that fill it: file reading and writing, where the list
// lives, the worksheet exchange, and how one catalog row becomes a candidate.
#pragma once

#include "sheet/file/exchange/Worksheet.h"

#include <array>
#include <string>
#include <vector>

class TKvChartDB;

constexpr int KvLineFields = 8;
using TKvLineRow = std::array<std::string, KvLineFields>;

// Column titles of the list, in field order.
extern const std::array<const char *, KvLineFields> KvLineTitles;

// The document's own list (its path with ".txt") when separate, else the common list.
std::string LineListPath(const std::string &documentPath, bool separate);

// The accepted lines (at least 8 fields) of a list file; false when it cannot be read.
bool TryReadLineList(const std::string &path, std::vector<TKvLineRow> &rows);
// Replaces the file with the rows; std::runtime_error naming the path when it cannot be written.
void WriteLineList(const std::string &path, const std::vector<TKvLineRow> &rows);

// Splits at TAB, empty fields kept.
std::vector<std::string> SplitTabs(const std::string &text);
std::string TrimRight(const std::string &text);

// Fills a candidate from a catalog row (TABNAME, COLNAME, STRUNIT, TABXCOL, max, MINVALUE,
// TAGNAME, ZEROP); the title and unit are kept when already set.
void ApplyCatalogRow(TKvLineRow &row, const std::vector<std::string> &sl);

// The worksheet the candidates are exchanged with.
constexpr const char *KvLinesSheetName = "KvLINES";
// The column titles, then one row per candidate, then an empty row.
TCellBlock LinesToSheet(const std::vector<TKvLineRow> &rows);
// The candidates from row 2 on, read ten rows at a time, up to the first row whose first cell
// is empty.
std::vector<TKvLineRow> LinesFromSheet(const TWorksheet &sheet);

// The selectable columns of the catalog table KvTRENDDEF, one TAB-joined row each.
std::vector<std::string> LoadCatalogRows(TKvChartDB &db);
