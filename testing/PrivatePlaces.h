// The places of a test run: a home folder of the run's own holding the XDG folders and the
// temporary folder (a short folder of the run's own holds the temporary and runtime folders when
// the home lies too deep for socket paths), the user's KORVANE_* places and ODBC sources dropped,
// and a name space of named objects for the run, so that neither the run nor the programs it
// starts read or write the user's settings, registry or data, or meet the user's own programs.
// The folders go when the run ends, also by Ctrl-C, SIGTERM or a hang-up; those of earlier runs
// whose program is gone (killed outright) go when the next run starts. The test main and the fuzz
// replays start with it.
#pragma once

#include <string>

// Answers the home folder ("" when none could be made; the name space is set all the same).
std::string UsePrivatePlaces(const std::string &stem);
