// The programs the SPC tools start (the control-chart program on a settings file, the commands of
// the logger tool's rules): by argument vector, without a shell, without waiting.
#pragma once

#include <string>
#include <vector>

// "Exec Error " with the system's code, "\r\n" and the command when it cannot start.
void RunToolProgram(const std::vector<std::string> &argv);
