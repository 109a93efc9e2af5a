// A throw-away PostgreSQL server for the ODBC tests: initdb and pg_ctl from Debian's
// PostgreSQL 15 in a temporary folder, on a free loopback port. PostgreSQL refuses to run as
// root, so under root the folder is handed to the postgres user and the tools run as it.
// The ODBC driver's log goes into the test's driver folder (OdbcSystemFolder), not /tmp.
#pragma once

#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

class TPostgresServer {
public:
    TPostgresServer() {
        OdbcSystemFolder(); // the driver's log goes into the run's folder
        if (geteuid() == 0) {
            passwd *pg = getpwnam("postgres");
            if (!pg || chown(FTemp.Path().c_str(), pg->pw_uid, pg->pw_gid) != 0)
                return;
        }
        FPort = FreeLoopbackPort();
        std::string log;
        if (Run({Bin + "initdb", "-D", Data(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--no-sync"}, log) != 0)
            return;
        std::string options =
            "-p " + std::to_string(FPort) + " -k " + FTemp.Path() + " -c listen_addresses=127.0.0.1 -c fsync=off";
        FStarted = Run({Bin + "pg_ctl", "-D", Data(), "-o", options, "-l", FTemp.File("log"), "-w", "start"}, log) == 0;
    }
    ~TPostgresServer() {
        if (FStarted) {
            std::string log;
            Run({Bin + "pg_ctl", "-D", Data(), "-m", "immediate", "-w", "stop"}, log);
        }
    }
    bool Started() const { return FStarted; }
    int Port() const { return FPort; }
    std::string ConnectionText() const {
        return "DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(FPort) +
               ";Database=postgres;Uid=postgres";
    }

private:
    inline static const std::string Bin = "/usr/lib/postgresql/15/bin/";
    std::string Data() const { return FTemp.File("data"); }
    static int Run(std::vector<std::string> argv, std::string &output) {
        if (geteuid() == 0)
            argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
        return RunProgram(argv, &output);
    }
    TTempFolder FTemp;
    int FPort = 0;
    bool FStarted = false;
};
