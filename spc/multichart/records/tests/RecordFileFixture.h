// Test support for the binary record table: a temporary folder per test, a small table of known
// records, and the file's bytes read back by the independent Python reader in data/.
#pragma once

#include "spc/multichart/records/BinaryVozoFeeder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A table "lots.bds" with PTIME (date-time), LOT (text 16) and VAL (float), three records
    // at 10:00, 11:00 and 12:00 of 2026-12-19 named "A", "B", "C" with values 1, 2, 3.
    std::string MakeThreeRecords();
    // What data/read_bds.py says of the file: one line per header value, descriptor and record.
    std::string PythonDump(const std::string &path);
    std::string ReadBytes(const std::string &path);
    void WriteBytes(const std::string &path, const std::string &bytes);

    TTempFolder FFolder;
};

TDateTime At(int hour, int minute = 0, int second = 0);
