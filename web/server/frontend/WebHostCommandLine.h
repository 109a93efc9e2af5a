// The command line of the web server front end: document-type registration, the document to
// open, and the options that start the server, hide the window and wait before starting.
#pragma once

#include <string>
#include <vector>

enum class TWebHostRegistration { None, Register, Unregister };

struct TWebHostCommandLine {
    TWebHostRegistration Registration = TWebHostRegistration::None;
    std::string Document; // the last parameter naming an existing file
    bool Start = false;
    bool Icon = false;
    int WaitSeconds = 0;
};

// args: the parameters without the program name.
TWebHostCommandLine ParseWebHostCommandLine(const std::vector<std::string> &args);
