// The upload and report-launch POSTs of KvHttpGate: the user-definitions file, a trend
// definition under the document root, a report file fetch and a report assistant run. Every
// name from the body is checked first: plain names, fixed folders, fixed extensions.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <string>
#include <vector>

class TWebServer;

void SaveUserDefinitions(TWebServer &server, const TWebConnectionRef &connection);
void SendReportFile(TWebServer &server, const TWebConnectionRef &connection);
void RunReportAssistant(TWebServer &server, const TWebConnectionRef &connection);
void SaveTrendDefinition(TWebServer &server, const TWebConnectionRef &connection);

// The assistant's arguments from a report-run body: blank-separated words, the last one a
// plain ".krp" name that is placed in the report directory. False for a body it refuses.
bool TryReportRunArguments(const std::string &body, const std::string &reportDir, std::vector<std::string> &args);

// The relative path of a trend definition upload ("\"-separated, one leading "\" dropped):
// false unless it stays below the root and names a ".kdt" file.
bool TryTrendDefinitionPath(const std::string &name, std::string &relative);
