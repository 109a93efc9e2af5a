// The server's own texts for its activity log, in the UI's language.
#pragma once

#include <string>

enum class TGateString {
    SpcKeySums = 2,     // SPC data summed by key
    SpcKeyPairSums = 3, // SPC data summed by key pair, or the key pairs as they are
    SpcTimeGroups = 4,  // SPC data in time groups
    LoadFile = 5,       // a file request
    LoadTrend = 6,      // a trend history request
};

// The entry as ANSI text: Japanese on a Japanese UI, English otherwise (decided once a process).
std::string GateString(TGateString entry);
