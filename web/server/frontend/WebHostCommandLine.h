// The command line of the web server front end: document-type registration, the document to
// open, and the options that start the server, hide the window and wait before starting.
#pragma once

#include <string>
#include <vector>

enum class TWebHostRegistration { None, Register, Unregister };

struct TWebHostCommandLine {
    TWebHostRegistration Registration = TWebHostRegistration::None;
    std::string Document; // the last parameter naming a document
    bool Start = false;
    bool Icon = false;
    int WaitSeconds = 0;
    bool Help = false;
    // Why the line is refused: an unknown option or a malformed wait.
    std::string Error;
    // Why the document cannot be opened (it is checked before the window opens).
    std::string DocumentError;
};

// args: the parameters without the program name.
TWebHostCommandLine ParseWebHostCommandLine(const std::vector<std::string> &args);

extern const char *const WebHostUsage;
