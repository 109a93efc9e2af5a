// The chart tests' data source and readers.
#include "ChartTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The date gives the whole days and the time the fraction of a day, so 12:00 adds 0.5.
TDateTime At2031(int hour, int minute, int second) {
    return EncodeDate(2031, 1, 5) + EncodeTime(hour, minute, second);
}

TSqliteDataSource::TSqliteDataSource(TTempFolder &folder) : FFile(folder.File("spc.db")) {
    // The counter gives each source its own DSN name within the process. ODBCINI must point at the
    // new file before a chart connects.
    static int serial = 0;
    FDsn = "KvSpcData" + std::to_string(++serial);
    folder.Write("odbc.ini", "[" + FDsn + "]\nDriver=SQLite3\nDatabase=" + FFile + "\n");
    setenv("ODBCINI", folder.File("odbc.ini").c_str(), 1);
    setenv("KORVANE_REGISTRY_DIR", folder.File("registry").c_str(), 1);
}

TSqliteDataSource::~TSqliteDataSource() {
    unsetenv("ODBCINI");
    unsetenv("KORVANE_REGISTRY_DIR");
}

std::string TSqliteDataSource::Shell(const std::string &sql) const {
    std::string out;
    // EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", FFile, sql}, &out), 0) << sql;
    return out;
}

std::vector<std::vector<double>> PlottedValues(const TControlChart &chart) {
    std::vector<std::vector<double>> groups;
    for (int i = 0; i < chart.FChartData.Count(); ++i) {
        const TDataRec &r = chart.FChartData.Items(i);
        std::vector<double> v;
        // A subgroup ends at its first invalid sample; the bound is tested first, so rDat is not
        // read past KMaxSamples.
        for (int j = 1; j <= KMaxSamples && IsValidSample(r.rDat[j]); ++j)
            v.push_back(r.rDat[j]);
        groups.push_back(v);
    }
    return groups;
}
