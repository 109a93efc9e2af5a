// TMelDL: the small blocking client of the data logger that the settings dialog lists with:
// the logger's logging tables and the columns of one table.
#pragma once

#include "shared/services/logger/MelSocket.h"

#include <string>
#include <utility>
#include <vector>

class TMelDL {
public:
    // Each reply must come whole within this long, keep-alives before it included.
    int ReadTimeoutMs = 10000;

    TMelDL() = default;
    ~TMelDL() { Close(); }
    TMelDL(const TMelDL &) = delete;
    TMelDL &operator=(const TMelDL &) = delete;

    // Opens the command connection, the open exchange (a reply of exactly 33 bytes, else
    // "Recv001") and the data connection to the port the logger names.
    void Connect(const std::string &host, int port);
    // The logger's table names (at most 21), each with its 1-based table number.
    void GetTables();
    // The column names of the named table; none when the logger has no such table.
    std::vector<std::string> GetCol(const std::string &tab);
    // One message: the 4-byte length, then the rest; keep-alives are skipped.
    TMelBytes RecvBuf(TMelSocket &sock);
    void Close();

    TMelSocket fTCP;
    TMelSocket fTCP1;
    std::vector<std::pair<std::string, int>> fTables;

private:
    std::string fHost;
};
