// The programs the SPC tools start (the control-chart program on a settings file, the commands of
// the logger tool's rules): by argument vector, without a shell, without waiting; and the chart
// settings file their documents name.
#pragma once

#include <functional>
#include <string>
#include <vector>

// "Exec Error " with the system's code, "\r\n" and the command when it cannot start.
void RunToolProgram(const std::vector<std::string> &argv);

// A settings file a tool's document names, as it is loaded: a relative path is taken from the
// folder of the document (the current folder when there is none).
std::string ChartSettingsPath(const std::string &xmlFile, const std::string &document);

// Why the chart settings file a tool's document names cannot be loaded: "" when it is there or
// none is named.
std::string ChartSettingsProblem(const std::string &path);
// Loads that file through load. A file that is not there is said in a message box titled title and
// reported, and answers false; load says what else it meets.
bool LoadToolChartSettings(const std::string &path, const std::string &title,
                           const std::function<void(const std::string &path)> &load);
