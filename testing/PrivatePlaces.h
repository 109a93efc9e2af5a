// The places of a test run: a home folder of the run's own (removed when the run ends) holding
// the XDG folders and the temporary folder, the user's KORVANE_* places and ODBC sources dropped,
// and a name space of named objects for the run, so that neither the run nor the programs it
// starts read or write the user's settings, registry or data, or meet the user's own programs.
// The test main and the fuzz replays start with it.
#pragma once

#include <string>

// Answers the home folder ("" when none could be made; the name space is set all the same).
std::string UsePrivatePlaces(const std::string &stem);
