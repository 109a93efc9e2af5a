// What the front end hands to the server library when it starts it: the setting exports'
// texts and the arguments of StartWeb, made from the window's settings and the open document.
#pragma once

#include "web/server/frontend/WebHostSettings.h"

#include <string>

struct TWebStartArguments {
    std::string SchedulerHost, SecurityHost, BaServerHost, ExcelServerHost;
    std::string ReportDir;
    int Port = 0;
    std::string DocumentRoot;
    std::string DefaultDocument;
    std::string ConnectString;
    std::string ReadPassword, WritePassword;
    int DatabaseAllowed = 0;
    std::string AlarmPage, AlarmLogPage, AlarmTablePage, AlarmLogTablePage;
    std::string AlarmTable, MessageTable, SetTable1, SetTable2, SetTable3, ColourTable;
};

// documentPath: the open document, empty when unnamed.
TWebStartArguments MakeStartArguments(const TWebHostSettings &settings, const std::string &documentPath);

// Blanks, tabs and line ends removed at both ends.
std::string TrimText(const std::string &text);
