// Control-line history: the line changes of a chart kept in a database table (read by a query)
// or in a CSV file, and the lookup of the row in force for a subgroup by time or by lot.
#pragma once

#include "spc/controlchart/calc/KSPCData.h"

#include <string>
#include <vector>

class TAbstractSQL;

// One line change.
struct TDB_Control1 {
    TDateTime PTIME = 0;
    std::string LOT; // at most 255 characters
    double ucl = 0;
    double lcl = 0;
    double cl = 0;
    TOneBased<double, KFreeLineCount> stdArray{};
};

using TControlLineList = std::vector<TDB_Control1>;

// The query of one chart and the lines it takes from a row.
struct TDBStatiParam {
    std::string SQL;
    bool bUCL = false;
    bool bCL = false;
    bool bLCL = false;
    TOneBased<bool, KFreeLineCount> bKikaku{};
};

struct TDBStatiParams {
    std::string DSN;
    std::string USER;
    std::string PWD;
    TDBStatiParam DBParamX;
    TDBStatiParam DBParamR;
    TDBStatiParam DBParamS;
};

// 0-based column numbers as text; an empty text takes nothing from the file.
struct TCSVStatiParam {
    std::string ColUCL;
    std::string ColCL;
    std::string ColLCL;
    TOneBased<std::string, KFreeLineCount> Colkikaku{};
};

struct TCSVStatiParams {
    std::string CSVFile;
    std::string CSVHAxis; // column of the time or lot
    bool bTitle = false;  // the first line is a title line
    TCSVStatiParam CSVParamX;
    TCSVStatiParam CSVParamR;
    TCSVStatiParam CSVParamS;
};

// Chart kinds of LoadCSVControlLines.
constexpr int KCsvKindX = 0;
constexpr int KCsvKindR = 1;
constexpr int KCsvKindS = 2;

// Replaces ":tto" and ":tfrom" by "#yyyy/mm/dd hh:nn:ss#".
std::string ReplaceControlLineTimes(const std::string &query, TDateTime tto, TDateTime tfrom);
// Runs the query (times already replaced) on the connection and answers the rows sorted by
// PTIME; empty for no row. EConvertError for a value that is no number, ESQLerror for a failed
// statement.
TControlLineList LoadDBControlLines(TAbstractSQL &db, const std::string &query, const TDBStatiParam &param);
// The rows of the file in file order; empty when the file does not exist or kind is another
// number. In time mode the rows come back sorted by PTIME. EConvertError for a time that does
// not read.
TControlLineList LoadCSVControlLines(const TCSVStatiParams &stati, int kind, bool lotMode);
// Splits one line by the delimited-text rules: commas and unquoted blanks separate fields, a
// field in double quotes may hold both ("" inside stands for one quote).
std::vector<std::string> SplitDelimitedLine(const std::string &line);
// Splits one line of a CSV data file at commas outside double quotes, each field without the
// blanks around it; a blank inside a field (a date and its time) stays in it.
std::vector<std::string> SplitCsvDataLine(const std::string &line);
// The row in force for the subgroup, or null. lotOrder is the lots in load order (may be null).
const TDB_Control1 *FindControlLine(const TDataRec &rec, const TControlLineList &rows, bool lotMode,
                                    const std::vector<std::string> *lotOrder);
void FreeControlLines(TControlLineList &rows);
