// Name of the maximum-value column of the trend catalog table: "MAXVALUE" unless the network
// folder's Korvane.ini names another in [TRENDMON] MAXVALUENAME. Read once per process.
#pragma once

#include <string>

const std::string &MaxValueName();
