// Diagnostic traces the programs keep in the user's own state folder (UserAppDataFolder): a
// trace is written only while someone has created its file there, as the programs' convention is.
#pragma once

#include <string>

// Appends bytes to the trace file fileName of the user's state folder when that file exists;
// false when it is absent or cannot be written.
bool AppendUserTrace(const std::string &fileName, const std::string &bytes);
