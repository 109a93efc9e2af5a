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

// Why the server cannot start with these arguments before it is asked to ("" when nothing is
// wrong): a document root or report folder that is not there.
std::string StartProblem(const TWebStartArguments &arguments);
// Why the server could not listen on the port, as far as the system tells.
std::string ListenProblem(int port);
// What a started server lacks though it serves: the default document that a request for a folder
// is sent to, when it is not a file of the document root; "" when it is there or none is set.
std::string DefaultDocumentProblem(const TWebStartArguments &arguments);
