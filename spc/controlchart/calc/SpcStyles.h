// Settings records of the control chart that the statistics and the run rules read: the view
// style of one chart with its lines, the cut values, the rule switches, the scale style and the
// chart's data connection.
#pragma once

#include "spc/controlchart/calc/KSPCData.h"

#include <cstdint>
#include <string>
#include <vector>

// The view style of one chart (X, R or s). Field order as declared.
struct TGrapViewStyles {
    bool At = true; // lines computed, else the manual vCL, vUCL, vLCL
    bool bCL = false, bUCL = false, bUCL1 = false, bUCL2 = false, bUCL4 = false;
    bool bLCL = false, bLCL1 = false, bLCL2 = false, bLCL4 = false;
    std::string nCL, nUCL, nLCL;
    bool bnCL = false, bnUCL = false, bnLCL = false;
    double vCL = 0, vUCL = 0, vLCL = 0;
    bool bCLVal = false, bUCLVal = false, bLCLVal = false;
    double vLastCL = 0, vLastUCL = 0, vLastLCL = 0; // last applied history lines
    TOneBased<bool, KFreeLineCount> KikakuArrayVisible{};
    TOneBased<std::string, KFreeLineCount> KikakuArrayName{};
    TOneBased<bool, KFreeLineCount> KikakuArrayNameVis{};
    TOneBased<double, KFreeLineCount> KikakuArrayValue{};
    TOneBased<bool, KFreeLineCount> KikakuArrayValueVis{};
    TOneBased<double, KFreeLineCount> KikakuArrayLastValue{};
    TOneBased<int32_t, KFreeLineCount> KikakuArrayLStyle{};
};

// Cut values: a subgroup with a value above vMax (bUper) or below vMin (bUnder) is left out of
// the grand statistics.
struct TCutVal {
    bool bUper = false;
    bool bUnder = false;
    double vMax = 0;
    double vMin = 0;
};

// Rule switches used by the statistics: the background colour follows the newest rule hit.
struct TRuleParam {
    bool bRuleBkChange = false;
};

// Scale style of the charts; the statistics read only the fixed-scale switch.
struct TGrapScaleStyle {
    bool bXYScaleFixed = false;
};

// The chart's data connection: data source, user, password, data query and its keys.
struct TDBSet {
    std::string DataSource;
    std::string Name;
    std::string Pass;
    std::string sql;
    std::string Key;
    std::string table;
    std::string PTime;
    bool bWebUse = false;
    bool bLot = false;
    // The last table and column choice: data, filter and accessory columns.
    std::vector<std::string> colum, filter, acc;
    int32_t accCount = 0;
};
