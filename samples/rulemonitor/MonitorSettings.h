// The live rule monitor's settings: the database poll, the chart settings file, the polling
// interval and the command line run for each rule number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TMonitorSettings {
    std::string SName; // ODBC data source name
    std::string PWD;   // clear text in memory
    std::string UID;
    std::int16_t bUSE = 0; // 1: start monitoring at start-up
    std::string PName;     // chart settings file loaded at each start
    std::string SQL;       // data column list
    std::string DName;     // date-time column
    std::string Table;
    std::int16_t bMailUse = 0;
    std::int16_t Timer = 10000; // milliseconds
    // Entry n - 1 is the command line for rule n; the last entry is never stored or used.
    std::array<std::string, 101> MailP{};
};

// The number of rule commands the parameter file holds.
inline constexpr int StoredRuleCount = 100;
