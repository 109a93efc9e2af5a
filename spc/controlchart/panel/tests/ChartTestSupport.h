// Test support of the chart form's data paths: a chart reset to a new document, an ODBC data
// source over a temporary SQLite file, and the sqlite3 shell as the independent reader.
#pragma once

#include "spc/controlchart/panel/ControlChart.h"
#include "testing/TempFolder.h"

#include <string>
#include <vector>

// A time in 2031 (the examples' year): 2031/01/05 hh:mm:ss.
TDateTime At2031(int hour, int minute, int second = 0);

// A temporary SQLite database reachable as an ODBC data source of its own name (the driver
// manager keeps what it read of a data source for the process); KORVANE_REGISTRY_DIR and ODBCINI
// point into the folder while it lives.
class TSqliteDataSource {
public:
    explicit TSqliteDataSource(TTempFolder &folder);
    ~TSqliteDataSource();
    const std::string &File() const { return FFile; }
    const std::string &Dsn() const { return FDsn; }
    // Runs statements in the sqlite3 shell and answers what it printed ("|" between columns).
    std::string Shell(const std::string &sql) const;

private:
    std::string FFile;
    std::string FDsn;
};

// The subgroup values of the plotted list, one vector per subgroup.
std::vector<std::vector<double>> PlottedValues(const TControlChart &chart);

// The alarm log table as the chart writes it.
constexpr const char *KAlarmTableDDL =
    "create table KP_Alarm_Log (ID integer primary key, E_DATE timestamp, E_STR varchar(64), c_type varchar(1), "
    "ERROR_CODE integer, ERROR_CMT varchar(255), e_type integer, CONFIRM integer, TITLE varchar(255), "
    "UNIT varchar(255), R_DATE timestamp, R_STR varchar(64));";
