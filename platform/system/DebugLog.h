// Debug output of the suite: trace lines for the developer (the Windows build sent them to the
// debugger; here they go to standard error while KORVANE_DEBUG is set), and optional debug log
// files that are written only when someone has created the file, as the programs' convention is.
// Every line starts with the local time "yyyy/mm/dd hh:nn:ss.zzz".
#pragma once

#include <mutex>
#include <string>

// "2026/12/19 03:04:05.123"
std::string DebugTimeStamp();

bool DebugTraceEnabled();
void DebugTrace(const std::string &text);

// Appends lines to the file at Path while that file exists; a missing file makes Write do nothing.
// Each line is opened, appended and closed, so several writers (threads or processes) never
// interleave within a line and nobody keeps the file open.
class TDebugLogFile {
public:
    explicit TDebugLogFile(std::string path) : FPath(std::move(path)) {}

    const std::string &Path() const { return FPath; }
    bool Enabled() const;
    // False when the file does not exist or cannot be written.
    bool Write(const std::string &text);

private:
    std::string FPath;
    std::mutex FMutex;
};
