// TStatiCalculat: one multi-chart item's chart records from its binary record file, with the
// control chart's statistics, control limits and control-line history applied to the item.
#pragma once

#include "shared/services/net/UrlUtil.h"
#include "spc/controlchart/calc/KSPCData.h"
#include "spc/multichart/engine/ParamManager.h"
#include "spc/multichart/records/BinaryVozoFeeder.h"

#include <string>

// What the chart gives the calculation besides the item.
struct TItemCalcWindow {
    bool bInWeb = false;
    std::string DataHttpServer;
    TSiteLocation ClientSite;
    int LookBackSeconds = 0; // the time grid step of the painting
    int LotOffset = 0;
    TDateTime EndTime = 0;
    int RemotePort = 3778;
    // The chart's main database, used for the history when the item names no ControlDSN.
    std::string MainDSN, MainUID, MainPWD;
    // The chart list's folder, against which relative file names of the items resolve.
    std::string ListFolder;
};

// path under folder when it is relative and a folder is given, else path as it stands.
std::string ResolveInFolder(const std::string &folder, const std::string &path);

class TStatiCalculat {
public:
    // Rebuilds list from the file's rows in the item's window and computes the item's lines.
    // Nothing happens without a file or records.
    void SPCDataCalc(TDataManager &list, PParamRec &p, const TItemCalcWindow &window, TBinaryVozoFeeder *file);
};

// The item's time span in seconds: entry TimeWidth of its time-width table (0 outside 1..10).
int ItemSpanSeconds(const PParamRec &p);
