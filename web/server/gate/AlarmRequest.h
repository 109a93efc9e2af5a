// Requests for the alarm pages: a GET of one of the four configured page names or a POST of the
// page's form. Reads the form, asks for the read password when one is set, acknowledges the
// ticked alarms, builds the page in two passes and answers it.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <string>

class TWebServer;

// 1 when a page was built, 0 when the password page was sent.
int HandleAlarmRequest(TWebServer &server, const TWebConnectionRef &connection, int history, int table,
                       const std::string &formText);

// The page of the kind (history + 2 * table) after acknowledging the ids in idText.
std::string BuildAlarmPage(TWebServer &server, int history, int table, const std::string &idText);

// The page that asks for the read password and posts it to the kind's form action.
std::string AlarmPasswordPage(int history, int table);
