// The base of the SQL connections: only the time-out setting lives here.
#include "shared/remote/sql/AbstractSQL.h"

#include "platform/registry/Registry.h"

int32_t ReadKvDbTimeout() {
    try {
        TRegistry reg(THive::HKCU);
        if (!reg.OpenKeyReadOnly("Software\\Ryx\\Korvane\\KvDB"))
            return 30;
        int value = 0;
        if (!reg.TryReadInteger("TIMEOUT", value))
            return 30;
        return value <= 10 ? 10 : value;
    } catch (...) {
        return 30;
    }
}

TAbstractSQL::TAbstractSQL() : fTimeOutSec(ReadKvDbTimeout()) {}
