// The program entry the SPC data tools share: /REGSERVER and /UNREGSERVER, the command line with
// --help, --snapshot FILE.png and --settle-ms, the language, the main window, its start once the
// message loop runs, and the exit code.
#pragma once

#include "spc/tools/common/SpcToolFileType.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

struct TSpcToolStart {
    std::string Program;         // "KspcLineMath"
    std::string ApplicationName; // "KorSPCLineCalc"
    std::string Usage;           // the whole --help text
    TSpcToolFileType FileType;
    // The arguments that are not options of the frame; false with the reason refuses them.
    std::function<bool(const std::vector<std::string> &operands, std::string &problem)> TakeOperands;
    // The main window, given the program's folder.
    std::function<std::unique_ptr<QWidget>(const std::string &folder)> MakeForm;
    struct TStarted {
        bool Failed = false; // what the start was asked to open did not open
        bool Close = false;  // the program ends now
    };
    std::function<TStarted(QWidget &form)> Start;
    // Whether a reported problem ends the program with 1 besides a snapshot run.
    std::function<bool()> ProblemsFail;
};

// Exit codes: 0 done; 1 the start failed (under --snapshot or when it closes), or the snapshot was
// not written; 2 a bad command line.
int RunSpcTool(int argc, char **argv, const TSpcToolStart &start);

// Drops a path from a recent-file list and stores the list under its key.
class TOpenFileHistories;
void ForgetRecentFile(TOpenFileHistories &histories, const std::string &path, const std::string &key);
