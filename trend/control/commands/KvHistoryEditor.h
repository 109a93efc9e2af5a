// The plot menu's "&Edit" command: starts the trend monitor program KvHistView on the chart's
// definition file. The program is found beside the server program the registry names.
#pragma once

#include <string>

class TKvChart;
class TProcess;

// The folder of HKLM SOFTWARE\Ryx\Korvane\Server "ExeFile" followed by "/KvHistView"; "" when
// the value is missing or empty.
std::string HistoryEditorPath();
// "&Edit" is offered: editing is on and both the program and the definition file exist.
// Keeps the program's path in the chart's fEditorPath.
bool CanEditDefinition(TKvChart &chart);
// Starts the program with the definition file as its one argument (no shell, so no name can
// change the command); false with the reason in error.
bool StartHistoryEditor(TKvChart &chart, TProcess &process, std::string &error);
