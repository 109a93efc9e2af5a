// The settings of one Pareto chart (the published properties of TFormat1, in document order),
// its code table and the defaults a new chart starts from.
#pragma once

#include "platform/ui/Color.h"

#include <array>
#include <string>

// One code-table entry: an item code and the name its bar shows.
struct TCodeName {
    std::string Code;
    std::string DisplayName;
    bool Empty() const { return Code.empty() && DisplayName.empty(); }
};

inline constexpr int ParetoCodeCount = 100;
inline constexpr int ParetoVersion = 460;
using TParetoCodeTable = std::array<TCodeName, ParetoCodeCount>; // entry k at index k - 1

// The settings; a value-initialised object is the "fresh" one a document is read into
// (numbers 0, Booleans False, strings empty).
struct TFormat1 {
    int Ver_No = 0;
    std::string DBDataSource;
    std::string DBName;
    std::string DBPass;
    std::string SQL;
    std::string Title;
    std::string CTitle;
    int TitleFontSize = 0;
    TColor TitleFontColor = 0;
    bool TitleFontStyle = false;
    bool TitleLineFd = false;
    bool MaxSet = false;
    int MaxVal = 0;
    bool ButtonSet = false;
    bool Button = false;
    bool GraphDlg = false;
    bool LineStPint = false;
    bool ButtonDrowLock = false;
    std::string UnitName;
    bool CmtUsed = false;
    bool CmtStyle = false;
    bool RUnit = false;
    bool LUnit = false;
    bool LabelDrow = false;
    bool GLabel = false;
    int GraphCnt = 0;
    TColor GraphColor = 0;
    TColor LineColor = 0;
    TColor FormColor = 0;
    TColor BackColor = 0;
    TColor SideColor = 0;
    bool EachColor = false;
    bool D3Graph = false;
    bool GSection = false;
    std::string CSVName;
    bool CSVConnect = false;
    bool DBConnect = false;
    bool DBWebUse = false;
    double OffSetTime = 0;

    TParetoCodeTable Codes;
};

// The designed title font: 10 points.
inline constexpr int ParetoTitleFontSize = 10;
// The chart facility's own left wall colour.
inline constexpr TColor ParetoSideColor = clSilver;

// The settings of a new chart (Init).
TFormat1 DefaultParetoSettings();

// CodeConvert's text: codes and names alternating, separated by ","; pair k fills entry k,
// at most 100 whole pairs; the entries after the given pairs keep their content.
void ApplyCodeConvert(TParetoCodeTable &table, const std::string &text);

// The display name of a code through the table (first matching entry), else the code.
std::string ParetoBarName(const TParetoCodeTable &table, bool used, const std::string &code);
