// The host list KorNet.cnf of the SCADA network: "name,address" lines in the folder named by
// HKLM SOFTWARE\Ryx\Korvane\Net "path". Connections accept a listed name in place of a host.
#pragma once

#include <string>

// Looks the name up (compared upper-cased). found tells whether a line matched; anyLine
// whether the file gave any line at all. A missing setting or file finds nothing.
void LookupKorNetHost(const std::string &name, std::string &address, bool &found, bool &anyLine);
