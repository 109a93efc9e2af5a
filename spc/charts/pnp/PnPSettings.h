// The persisted settings of the p/np attribute chart (TProps, in the order of its settings
// document) with their defaults, and the rule table of 100 entries that colours and labels the
// points a rule script flags.
#pragma once

#include <array>
#include <string>

// One rule entry as it travels in the settings document.
struct TAlarmStruct {
    int RuleNo = 0;
    std::string RuleColor; // hexadecimal digits of a colour value, "FF" is red
    std::string RuleSubCmt;
    std::string RuleCmt;

    bool operator==(const TAlarmStruct &) const = default;
};

inline constexpr int PnPRuleCount = 100;
// Entry k (1 to 100) is element k - 1.
using TPnPRuleTable = std::array<TAlarmStruct, PnPRuleCount>;

// Entries 1 to 8 as Init sets them: the eight run rules of the standard rule script.
void InitPnPRules(TPnPRuleTable &rules);
// The colour value an entry's colour text spells by its valid leading hexadecimal digits; 0
// when it has none.
int PnPRuleColorValue(const std::string &hex);

inline constexpr int PnPVerNo = 450;
// FormColor is taken from documents newer than this version only.
inline constexpr int PnPFormColorSince = 339;
inline constexpr int PnPButtonFaceColor = -16777201;

// Chart shown.
inline constexpr int PnPGraphP = 1;
inline constexpr int PnPGraphNP = 2;

struct TProps {
    int Ver_No = PnPVerNo;
    double dt = 30;
    bool AutoScale = false;
    bool Buttons = true;
    bool DBConnect = false;
    bool CSVConnect = false;
    bool WebDBConnect = false;
    bool CSVFieldsb = false;
    bool CSVDateb = false;
    bool CSVFilterb = false;
    bool CSVSampleb = false;
    int CSVDataCol = 0;
    int CSVKeyCol = 0;
    int CSVFilterCol = 0;
    int CSVSample = 0;
    std::string CSVFileName;
    std::string CSVFilter;
    std::string DBDataSource;
    std::string DBName;
    std::string DBPW;
    std::string DBSQL;
    int PnPColor = 255;
    int PnPStyle = 0;
    int PnPWidth = 2;
    int PnPMarkSize = 3;
    int CLColor = 16711680, CLStyle = 0, CLWidth = 1;
    int UCLColor = 16711680, UCLStyle = 1, UCLWidth = 1;
    int LCLColor = 16711680, LCLStyle = 1, LCLWidth = 1;
    double PCLVal = 0, PUCLVal = 0, PLCLVal = 0;
    bool PCLFlg = true, PUCLFlg = true, PLCLFlg = true;
    bool PControlAuto = true;
    double NPCLVal = 0, NPUCLVal = 0, NPLCLVal = 0;
    bool NPCLFlg = true, NPUCLFlg = true, NPLCLFlg = true;
    bool NPControlAuto = true;
    int DrowDataCnt = 20;
    int PointCnt = 2;
    int FormColor = PnPButtonFaceColor;
    int BackColor = 16777215;
    int DefaultMaxVal = 100, DefaultMinVal = 0;
    double PMaxVal = 1.0, PMinVal = 0.0;
    int DrowGraph = PnPGraphP;
    std::string Titol;
    int UnitType = 0; // 0 percent, 1 ppm, 2 ppb
    std::string TCLRule;
    bool bCopy = false;
    bool bScale = false;

    bool operator==(const TProps &) const = default;
};
