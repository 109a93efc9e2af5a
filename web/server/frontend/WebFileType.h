// The web server settings document type (".kvw"): its class entries in the machine's class
// root of the registry, pointing at the front-end program.
#pragma once

#include <string>

// Errors are ignored, as the program ends right after either.
void RegisterWebFileType(const std::string &program);
void UnregisterWebFileType();
