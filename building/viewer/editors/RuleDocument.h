// The server's rule tables (interlock, demand control, energy saving) as the rule editor's grid
// sees them: the columns of each mode, the XML document the server keeps, and the sheet a table
// is exchanged through. The grid holds rule rows 1 to 1000; row r is Cells[r - 1].
#pragma once

#include "sheet/file/exchange/Worksheet.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ERuleDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TRuleMode { rmInterlock = 0, rmDemand = 1, rmSaving = 2 };
enum TRuleCellKind { rkCheck, rkText, rkEllipsis, rkTiming };

struct TRuleColumn {
    std::string Caption;
    TRuleCellKind Kind;
    std::string Attribute; // the Item attribute the column is stored in
    int Width;
};

constexpr int RuleRowCount = 1000;
inline const std::array<const char *, 7> RuleTimings = {"0:無し",     "1:立ち上げ", "2:立ち下げ", "3:両エッジ",
                                                        "4:１０秒毎", "5:３０秒毎", "6:１分毎"};

// The columns after the grid's fixed row-number column, in order.
const std::vector<TRuleColumn> &RuleColumns(TRuleMode mode);
// "ReVADInterLock", "ReVADDemand", "ReVADSaving": the root element and the sheet's name.
std::string RuleDocumentName(TRuleMode mode);

struct TRuleGrid {
    TRuleMode Mode = rmInterlock;
    std::vector<std::vector<std::string>> Cells; // RuleRowCount rows of RuleColumns(Mode).size() texts

    // Every row as a new editor shows it: timings "0:無し", every other cell empty.
    explicit TRuleGrid(TRuleMode mode = rmInterlock);
    bool RowEmpty(int row) const;
};

std::string SaveRuleDocument(const TRuleGrid &grid);
// An empty document loads nothing. ERuleDocument naming the cause for a document that is not
// well-formed, has another root than the mode's or a timing that is not 0 to 6; the grid is then
// as it was.
void LoadRuleDocument(TRuleGrid &grid, std::string_view document);

// Row 1 the captions, rows 2 to 1001 the rule rows; texts stay texts (a leading "=" is no formula).
TCellBlock RuleGridToSheet(const TRuleGrid &grid);
// Sheet rows 2 to 1001 into the rule rows; a timing text that is not one of the entries reads as
// "0:無し"; cells the block lacks read as empty.
void SheetToRuleGrid(const TCellBlock &rows, TRuleGrid &grid);
// The sheet named like the document in a .xls or .xlsx file: added when the file has none,
// the file created when it does not exist. ERuleDocument naming the file and the cause.
void ExportRuleSheet(const std::string &fileName, const TRuleGrid &grid);
// False when the file has no sheet of the document's name (the grid is untouched); ERuleDocument
// naming the file and the cause for a file that cannot be read.
bool ImportRuleSheet(const std::string &fileName, TRuleGrid &grid);
