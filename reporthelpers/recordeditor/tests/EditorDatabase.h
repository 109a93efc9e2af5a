// A SQLite database behind an ODBC data source of its own, with an hourly table, a daily
// aggregate table and the edit-history table, for the editor's form tests.
#pragma once

#include "shared/services/db/LocalODBC.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class TEditorDatabase {
public:
    TEditorDatabase() {
        static int next = 0;
        Dsn = "KvFormEdit" + std::to_string(++next);
        Temp.Write("odbc.ini", "[" + Dsn + "]\nDriver=SQLite3\nDatabase=" + File() + "\n");
        setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
    }
    ~TEditorDatabase() { unsetenv("ODBCINI"); }

    std::string File() const { return Temp.File("edit.db"); }
    void Sql(const std::string &sql) const {
        TLocalODBC db;
        db.Connect("DRIVER=SQLite3;Database=" + File());
        ASSERT_TRUE(db.Connected());
        db.Exec(sql, 0);
        ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg << "\n" << sql;
    }
    // Fields joined with "|", rows with ";".
    std::string Rows(const std::string &sql) const {
        TLocalODBC db;
        db.Connect("DRIVER=SQLite3;Database=" + File());
        db.Exec(sql, 0);
        std::string out;
        for (int rc = db.FetchNext(); rc == 0 || rc == 1; rc = db.FetchNext()) {
            for (int i = 0; i < db.FieldCount(); ++i)
                out += (i ? "|" : "") + db.FieldString(i);
            out += ";";
        }
        return out;
    }
    void CreateHistory() const {
        Sql("CREATE TABLE EDITS (KvDBEDIT_DATE timestamp, KvDBEDIT_CLIENT text, KvDBEDIT_USERNAME text, "
            "KvDBEDIT_TABLE text, KvDBEDIT_KIND text, KvDBEDIT_TDATE timestamp, KvDBEDIT_COLUMN text, "
            "KvDBEDIT_OLDVALUE text, KvDBEDIT_NEWVALUE text, KvDBEDIT_REASON text)");
    }

    TTempFolder Temp;
    std::string Dsn;
};
