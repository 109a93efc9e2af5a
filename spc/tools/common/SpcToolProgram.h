// The programs the SPC tools start (the control-chart program on a settings file, the commands of
// the logger tool's rules): by argument vector, without a shell, without waiting.
#pragma once

#include <string>
#include <vector>

// "Exec Error " with the system's code, "\r\n" and the command when it cannot start.
void RunToolProgram(const std::vector<std::string> &argv);

// A settings file a tool's document names, as it is loaded: a relative path is taken from the
// folder of the document (the current folder when there is none).
std::string ChartSettingsPath(const std::string &xmlFile, const std::string &document);
