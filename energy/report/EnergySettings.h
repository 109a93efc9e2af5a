// The settings of an energy report: database and tables, sites, the selected meters, compare
// periods, looks and options, with the defaults a new report starts from.
#pragma once

#include "energy/report/EnergyCodes.h"

#include <array>
#include <string>
#include <vector>

namespace Energy {

struct TEnergySettings {
    std::string fstrDBDSN, fstrDBUID, fstrDBPWD;
    std::string fstrDBTabDef = "KvEMS_DEF";
    std::string fstrDBTabH = "KvEMS_HOUR";
    std::string fstrDBConv = "KvEMS_CONV";
    int fDBID = 1;
    std::string fDBIDs;
    int fiHour1 = 0, fiHour2 = 0;
    int fiDay = 1;
    int fiFont = 0;
    int fColorMode = 0;
    int fBackMode = 0;
    int fControlMode = 0;
    std::vector<std::string> fMeterL;
    TDateComp fDateComp = DefaultDateComp();
    bool fbIntegrate = false;
    std::string fstrCaption0, fstrUnit0;
    std::array<double, 3> fMaxs{0, 0, 0};
    int fiPeriod = 0;
    int fiConv = 0;
    int fiRefresh = 0;
    // The refresh button starts pressed.
    bool fbAutoRefresh = false;
};

} // namespace Energy
