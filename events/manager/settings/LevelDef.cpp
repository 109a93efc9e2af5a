// Defaults of the event levels.
#include "events/manager/settings/LevelDef.h"

void TLevelDef::Clear() {
    for (int n = 0; n < Count; ++n)
        data[n] = TLevel{"LEVEL" + std::to_string(n), n == 0 ? clBlue : n == 1 ? clYellow : clRed, {}, {}, {}, {}, {}};
}
