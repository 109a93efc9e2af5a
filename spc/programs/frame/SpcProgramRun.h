// The program entry the SPC chart programs share: the command line (at most one document), --help, --snapshot for
// headless runs, the language, the main window, and the exit code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSpcProgramForm;

struct TSpcProgramStart {
    std::string Program;          // "KspcPnpApp"
    std::string ApplicationTitle; // "p/np Chart"
    std::string DocumentName;     // the usage's name of the document, "DOCUMENT.xml"
    // The main window with the command line's document ("" when none), made once the
    // application runs.
    std::function<std::unique_ptr<TSpcProgramForm>(const std::string &document)> MakeForm;
};

// Exit codes: 0 done; 1 the document did not open, data could not be read under --snapshot, or
// the snapshot could not be written; 2 a bad command line.
int RunSpcProgram(int argc, char **argv, const TSpcProgramStart &start);
