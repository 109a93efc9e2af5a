// Clearing rules of the database and server settings.
#include "events/manager/settings/DBDef.h"

// Resets only the members assigned here. A load therefore copies the current settings into its new
// object first, so the others carry over.
void TDBDef::Clear() {
    FStrDB.clear();
    fStrUID.clear();
    fStrPWD.clear();
    FStrLogTab.clear();
    fStrSumTab.clear();
    fDeletePeriod = 0;
    fScanInterval = 1000;
    fbHold00 = false;
    fbRepForce = false;
    fbAppendR = false;
    fbFilterS = false;
    fbEventS = true;
    fbEventV = true;
    fbFilterV = false;
    fbClient = false;
    fbJWLOG = false;
}
