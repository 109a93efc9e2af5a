// The control-limit tool's whole state: the chart settings file and calculation method, the
// database settings, the 21 display columns, the calculation period and the item rows.
#pragma once

#include "platform/system/DateTime.h"

#include <array>
#include <string>
#include <vector>

// Display-column kinds.
enum TLineColumnKind {
    lckEnable = 1,
    lckName = 2,
    lckSql = 3,
    lckCmt = 4,
    lckXUCL = 5,
    lckXLCL = 6,
    lckXCL = 7,
    lckRSUCL = 8,
    lckRSLCL = 9,
    lckRSCL = 10,
    lckP1 = 11,
    lckP10 = 20,
    lckGraph = 21,
};
inline constexpr int LineColumnKinds = 21;
inline constexpr size_t LineTextLimit = 255;

struct TColDef {
    int Kind = 1;
    int Position = 1;
    std::string Caption;
    char Visible = '1';
    int Width = 80;
};

using TColsDef = std::array<TColDef, LineColumnKinds>;

// The caption and width a new document gives a kind (1 to 21).
std::string DefaultColumnCaption(int kind);
int DefaultColumnWidth(int kind);
TColsDef DefaultColumns();

struct TDBSetDef {
    std::string DSN; // "*host" = the remote SQLite server
    std::string USER;
    std::string PWD; // clear text in memory; protected in the document
    std::string TABLE;
    int DATAPERIOD = 0; // days kept in the table; 0 keeps everything
};

// One item row. The six line fields hold a number as text or "NAN".
struct TColData1 {
    char Enable = '0';
    std::string NAME, SQL, CMT, XCL, XUCL, XLCL, RSCL, RSUCL, RSLCL;
    std::array<std::string, 10> P;

    // The text a display column of that kind shows (kinds 2 to 20; others give "").
    std::string Field(int kind) const;
    // Sets the field of that kind, cut to 255 characters (kinds 2 to 20).
    void SetField(int kind, const std::string &text);
};

// The rows addressed from 1; the last one is a spare the grid keeps for its header.
class TDataListRecord {
public:
    int Count() const { return static_cast<int>(FRows.size()); }
    void SetCount(int n);
    void Clear() { SetCount(0); }
    TColData1 &Items(int i) { return FRows.at(static_cast<size_t>(i - 1)); }
    const TColData1 &Items(int i) const { return FRows.at(static_cast<size_t>(i - 1)); }

private:
    std::vector<TColData1> FRows;
};

struct TDataObject {
    int PeriodType = 0; // 0 = the last N days, 1 = a range of dates
    int PeriodDay = 0;
    TDateTime PeriodFrom = 0;
    TDateTime PeriodTo = 0;
    bool GraphShown = false;
    std::string XmlFile;
    int CalcType = 0; // 0 control-limit coefficients, 1 three sigma
    int DecPlace = 0;
    TColsDef Cols = DefaultColumns();
    TDBSetDef DB;
    TDataListRecord Rows;
};

// The period of a calculation. Kind 0: the N days before today, ending just before today began;
// kind 1: from the first date's midnight to the end of the second date.
struct TLinePeriod {
    TDateTime Start = 0, End = 0;
};
TLinePeriod CalculationPeriod(int kind, int days, TDateTime from, TDateTime to, TDateTime today);

// The period as the chart control's ValueFromTo takes it: start, "," and end, each
// "yyyy/mm/dd hh:nn:ss" with the time left out at exactly midnight.
std::string PeriodText(const TLinePeriod &period);
std::string ChartDateTimeText(TDateTime value);

// Line values as the rows keep them: 15 significant digits, "NAN" for no data.
std::string LineValueText(double value);
