// Settings records of the chart form that the settings document carries besides those of the
// statistics and the painting: data sources, histogram, alarm outputs, event database, live
// statistics tags and the control-value histories.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Color.h"
#include "spc/controlchart/calc/KSPCData.h"

#include <string>
#include <vector>

constexpr int KTimeScaleCount = 10;
constexpr int KDataNameCount = 110;
constexpr int KHistoSectionMax = 255; // section values 0..255
constexpr int KKvTagCount = 100;
constexpr int KAlarmSoundCount = 100;
constexpr int KHistoFreeLineCount = 5;
constexpr int KParamVersion = 465;

// Columns of a CSV data file.
struct TCSVFormat {
    bool titolCheck = false;
    bool DateCheck = false;
    bool KeyCheck = false;
    bool bLotType = false;
    int32_t DataStCol = 0;
    int32_t DataFiCol = 0;
    int32_t KeyCol = 0;
    std::string Key;
};

// One entry of the time-scale table: its caption and width in seconds.
struct TScaleType {
    std::string PName;
    int32_t STime = 0;
};

// Capability points of the histogram page.
struct THistoPoint {
    bool bP = false;
    int32_t PCnt = 0;
    bool bPCpk = false;
    int32_t CpkCnt = 0;
};

// One line of the histogram: shown, colour, width, style.
struct THistoLine {
    bool vb = false;
    TColor cl = clBlack;
    int32_t wi = 1;
    int32_t st = 0;
};

struct THistoGrapStyle {
    std::string st; // the border list text
    int32_t DispPtn = 4;
    int32_t StCnt = 0;
    TColor Gcl = clRed;
    TColor Bcl = clWhite;
    double vMax = 0, vMin = 0, StRangeVal = 0;
    double su = 0, sl = 0, oHi = 0, oLo = 0;
    bool bOut = false;
    bool bYScaleSet = false;
    int32_t YScaleCnt = 0;
    bool bSampling = false;
    bool bhstside = false;
    bool bsl = false, bsu = false, bHi = false, bLo = false;
    THistoLine Ave{true, clBlue, 2, 0};
    THistoLine sul{false, clRed, 1, 0};
    THistoLine sll{false, clRed, 1, 0};
    THistoLine SDev{false, clBlack, 1, 0};
    THistoLine nml{false, clGreen, 1, 0};
    double Cp = 0, Cpk = 0; // of the last histogram painted, or as set
    int32_t SmpCnt = 0;     // values counted by the last histogram
    double res = 0;         // the measurement resolution it found
    std::vector<double> bv = std::vector<double>(KHistoSectionMax + 1, 0.0);
};

// A value left out of the histogram: its subgroup's time (time axis) or lot name, and the value.
struct TOD {
    TDateTime Time = 0;
    std::string Name;
    double Data = 0;
};

// Sample-count limit of the histogram.
struct THistoSampling {
    int32_t SCnt = 0;
    bool bCheck = false;
};

struct TFreeLine {
    TColor cl = clBlack;
    int32_t st = 0;
    int32_t wi = 1;
    double val = 0;
    bool vb = false;
    std::string cmt;
};

struct TAlarmSound {
    int32_t rule_id = 0;
    int32_t sound_Cnt = 0;
    int32_t delay = 0;
    std::string path;
};

struct TAlarmOutPut {
    std::string xAlarmTag;
    std::string rsAlarmTag;
    int32_t xAlarmTagID = -1;
    int32_t rsAlarmTagID = -1;
    bool xSoundEnable = true;
    bool rsSoundEnable = true;
    TOneBased<TAlarmSound, KAlarmSoundCount> sound{};
};

// The alarm and event log database.
struct TAlarmEventDB {
    std::string DSN, UID, PWD;
    std::string alog_Table = "KP_Alarm_Log";
    std::string acol_Table = "KP_Alarm_Color";
    bool bExAlarm = false;
    int32_t aTime = 0;
    std::string elog_Table = "KP_Event_Log";
    std::string ecol_Table = "KP_Event_Color";
    std::string ecmt_Table = "KP_Event_Cmt";
    int32_t eTime = 0;
    int32_t DBType = -1;
};

// Live statistics tags of one chart: point, CL, UCL, LCL.
struct TKvStatiParam {
    TOneBased<std::string, 4> Tags{};
    TOneBased<int32_t, 4> TagIDs{-1, -1, -1, -1, -1};
    int32_t StaiType = 0;
    bool bKvStati = false;
};

struct TKvStatiParams {
    bool bKvConnect = false; // the chart itself holds the core API connection
    int32_t UID = 3;
    std::string PWD;
    TKvStatiParam XParam, RParam, SParam;
};

// One entry of a control-value history.
struct TControlValRec {
    double cl = 0, ucl = 0, lcl = 0;
    TDateTime time = 0;
};
using TControlValHistory = std::vector<TControlValRec>;
constexpr int KControlValEntries = 4;
