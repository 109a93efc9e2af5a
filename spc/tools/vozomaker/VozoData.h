// The demonstration rows of KP_Data: 10,000 hourly rows back from today 00:00 with lot and item
// names, five normal measurements, counts for the p/np chart and two correlated-looking series
// for the scatter chart.
#pragma once

#include "platform/system/DateTime.h"
#include "shared/services/db/LocalODBC.h"

#include <functional>
#include <vector>

inline constexpr int KVozoRows = 10000;
inline constexpr const char *KVozoTable = "KP_Data";

// A standard normal deviate by Leva's ratio-of-uniforms method; uniform answers [0, 1).
double LevaNormal(const std::function<double()> &uniform);

// The columns PTIME, LOT, ITEM, DATA1 .. DATA5, CNT, NP, N, NML_D1, NML_D2 of the rows, row i
// at today - i hours; the random values are drawn row by row in the order ITEM, DATA1 .. DATA5,
// NP, NML_D1, NML_D2.
std::vector<TSqlColumn> MakeVozoColumns(TDateTime today, const std::function<double()> &uniform);

// "insert into KP_Data(PTIME,...) values(:PTIME,...)".
std::string VozoInsertText();
