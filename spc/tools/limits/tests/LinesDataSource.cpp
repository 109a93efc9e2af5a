/*
 * Deletes any earlier lines.db, rebuilds it from the sample SQL script with the sqlite3 program,
 * then writes the odbc.ini entry that leads to it.
 */
#include "LinesDataSource.h"

#include "testing/OdbcFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string FreshLinesDataSource() {
    const std::string file = OdbcSystemFolder().File("lines.db");
    std::remove(file.c_str());
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", file, ".read " + std::string(KV_LIMITS_SAMPLES) + "/KP_DATA_LOG.sql"}),
              0);
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KorSPC_Lines", file));
    return file;
}
