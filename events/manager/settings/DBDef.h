// Database and server settings of an event manager document (element "DB"): where the event log
// and summary go, the tags the engine counts up or fills, the scan interval and the behaviour
// flags of the server and viewer windows. The password is kept as stored and never shown.
#pragma once

#include <string>

class TDBDef {
public:
    std::string FStrDB;       // DSN: ODBC data source, "*..." for the remote database, empty = none
    std::string fStrUID;      // UID
    std::string fStrPWD;      // PWD: database password
    std::string FStrLogTab;   // LogTable
    std::string fStrSumTab;   // SumTable
    std::string fLogInc;      // LogTag: counted up when the log changed
    std::string fSumInc;      // SumTag: counted up when the summary changed; the viewer watches it
    std::string fUrlBase;     // UrlBase: base address of sound files in a browser
    std::string fTagAllAck;   // AllAckTag
    std::string fTagSSound;   // SuspendSound
    std::string fTagError;    // ErrorTag: number of raised events
    std::string fTagNAK;      // NackTag: number of unacknowledged events
    int fDeletePeriod = 0;    // DeletePriod: age limit of log records, 0 = never delete
    int FiServerID = 0;       // ServerID
    int fScanInterval = 1000; // ScanInterval in ms (at least 100 is used)
    int fDeleyLogSec = 0;     // DelaySec
    int fDeleySumSec = 0;     // DelaySumSec
    bool fbHold00 = false;    // DoHold
    bool fbRepForce = false;  // InitUpdateForce
    bool fbAppendR = false;   // AppendRecover
    bool fbFilterS = false;   // DoFilter
    bool fbEventS = true;     // DoEvent
    bool fbEventV = true;     // DoEventV
    bool fbFilterV = false;   // DoFilterV
    bool fbClient = false;    // ClientMode
    bool fbJWLOG = false;     // UseKvLOG

    // Empties the connection and table texts and resets flags, age limit and scan interval; the
    // tag names, UrlBase, ServerID and the delays keep their values.
    void Clear();
};
