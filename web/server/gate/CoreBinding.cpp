// Run-time binding of the core API for KvHttpGate. The library's own header types are reused
// from the controls' binding; only the web server's name-holder form of the id lookup is its own.
#include "web/server/gate/CoreBinding.h"

#include "platform/system/DynamicLibrary.h"
#include "shared/services/coreapi/KorCoreApiD.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace {

using TKvGetTagIDS = int32_t (*)(int32_t count, void *records, int32_t recordSize, int32_t namePos, int32_t idPos,
                                 int32_t typePos, int32_t last);
using TGetAlarmLogInfo = int32_t (*)(int32_t zero, int32_t index, char *text32);

// Holds the two libraries and the entry points bound from them. It is filled once inside Entries
// and only read afterwards, so the wrappers use it without a lock.
struct TCoreEntries {
    TDynamicLibrary Core;
    TDynamicLibrary Common;
    KorCoreApiD::TConnectNet ConnectNet = nullptr;
    KorCoreApiD::TDisconnectNet DisconnectNet = nullptr;
    KorCoreApiD::TKvRemoveAsync KvRemoveAsync = nullptr;
    KorCoreApiD::TKvAsyncSelect KvAsyncSelect = nullptr;
    TKvGetTagIDS KvGetTagIDS = nullptr;
    KorCoreApiD::TKvWrite KvWrite = nullptr;
    KorCoreApiD::TKvWrite_LS KvWrite_LS = nullptr;
    KorCoreApiD::TKvRegisterAlarm KvRegisterAlarm = nullptr;
    KorCoreApiD::TKvRemoveAlarm KvRemoveAlarm = nullptr;
    TGetAlarmLogInfo GetAlarmLogInfo = nullptr;
    bool Usable = false;
    std::string Gaps;
};

// Loads and binds on the first call from any wrapper; threads that arrive meanwhile wait in
// call_once until the table is complete. A failed load is kept as the result and shows in Usable
// and Gaps.
TCoreEntries &Entries() {
    // Never unloaded: the library's notification threads must not outlive its code.
    static TCoreEntries &entries = *new TCoreEntries;
    static std::once_flag once;
    std::call_once(once, [] {
        TCoreEntries &e = entries;
        if (e.Core.Load("KorCoreApi.DLL")) {
            e.ConnectNet = e.Core.Bind<KorCoreApiD::TConnectNet>("ConnectNet");
            e.DisconnectNet = e.Core.Bind<KorCoreApiD::TDisconnectNet>("DisconnectNet");
            e.KvRemoveAsync = e.Core.Bind<KorCoreApiD::TKvRemoveAsync>("KvRemoveAsync");
            e.KvAsyncSelect = e.Core.Bind<KorCoreApiD::TKvAsyncSelect>("KvAsyncSelect");
            e.KvGetTagIDS = e.Core.Bind<TKvGetTagIDS>("KvGetTagIDS");
            e.KvWrite = e.Core.Bind<KorCoreApiD::TKvWrite>("KvWrite");
            e.KvWrite_LS = e.Core.Bind<KorCoreApiD::TKvWrite_LS>("KvWrite_LS");
            e.KvRegisterAlarm = e.Core.Bind<KorCoreApiD::TKvRegisterAlarm>("KvRegisterAlarm");
            e.KvRemoveAlarm = e.Core.Bind<KorCoreApiD::TKvRemoveAlarm>("KvRemoveAlarm");
        }
        // Shared libraries export by name only: the column-name function is bound by its name.
        if (e.Common.Load("KvCommon.DLL"))
            e.GetAlarmLogInfo = e.Common.Bind<TGetAlarmLogInfo>("GetAlarmLogInfo");
        // The two alarm functions are left out on purpose: without them live values still work,
        // and their wrappers test the pointers themselves. Their absence is not listed in Gaps
        // either.
        e.Usable = e.ConnectNet && e.DisconnectNet && e.KvRemoveAsync && e.KvAsyncSelect && e.KvGetTagIDS &&
                   e.KvWrite && e.KvWrite_LS;
        // Without the core every live session is closed at once and the viewers only say they
        // cannot connect; without the column names only the alarm-log pages lack their headings.
        if (!e.Core.Loaded()) {
            // When the library did not load, its load error is reported instead of a list of all
            // seven names.
            e.Gaps = "no live values are served: " + e.Core.LastError();
        } else if (!e.Usable) {
            // Collects just the missing names, so with both write functions absent the text ends
            // in "KvWrite, KvWrite_LS".
            std::string names;
            const std::pair<const char *, bool> needed[] = {
                {"ConnectNet", e.ConnectNet != nullptr},       {"DisconnectNet", e.DisconnectNet != nullptr},
                {"KvRemoveAsync", e.KvRemoveAsync != nullptr}, {"KvAsyncSelect", e.KvAsyncSelect != nullptr},
                {"KvGetTagIDS", e.KvGetTagIDS != nullptr},     {"KvWrite", e.KvWrite != nullptr},
                {"KvWrite_LS", e.KvWrite_LS != nullptr}};
            for (const auto &[name, bound] : needed)
                if (!bound)
                    names += (names.empty() ? "" : ", ") + std::string(name);
            e.Gaps = "no live values are served: KorCoreApi lacks " + names;
        }
        // Checked apart from the core, since the names come from another library. Both gaps can
        // occur together and are then joined by "; ".
        if (!e.GetAlarmLogInfo)
            e.Gaps += std::string(e.Gaps.empty() ? "" : "; ") + "the alarm-log column names are empty: " +
                      (e.Common.Loaded() ? "KvCommon lacks GetAlarmLogInfo" : e.Common.LastError());
        // Being inside call_once, the message appears at most once per process.
        if (!e.Gaps.empty())
            std::fprintf(stderr, "KvHttpGate: %s\n", e.Gaps.c_str());
    });
    return entries;
}

} // namespace

// Asking is enough to trigger the load, so the first call can take as long as loading both
// libraries.
bool CoreBindingUsable() {
    return Entries().Usable;
}

// The reference stays valid for the life of the process because the table is never destroyed.
const std::string &CoreBindingGaps() {
    return Entries().Gaps;
}

// The 0 for an unusable binding reads as "not connected", so callers need no separate test.
int CoreConnectNet() {
    TCoreEntries &e = Entries();
    return e.Usable ? e.ConnectNet() : 0;
}

void CoreDisconnectNet() {
    TCoreEntries &e = Entries();
    if (e.Usable)
        e.DisconnectNet();
}

// Returns 0 without touching the records when the binding is not usable, so id fields then keep
// whatever the caller put there.
int CoreGetTagIds(int count, void *records, int recordSize, int namePos, int idPos, int typePos) {
    TCoreEntries &e = Entries();
    return e.Usable ? e.KvGetTagIDS(count, records, recordSize, namePos, idPos, typePos, -1) : 0;
}

// The routine and its context are handed to the library, so the context must stay alive for as
// long as notifications can arrive.
int CoreAsyncSelect(int mode, TCoreValueRoutine routine, void *context, int32_t value, int count, const int32_t *ids) {
    TCoreEntries &e = Entries();
    if (!e.Usable)
        return -1;
    int handle = e.KvAsyncSelect(0, "", mode, routine, context, value, count, ids);
    // Folds any negative result into -1, so callers have one failure value to compare with.
    return handle >= 0 ? handle : -1;
}

void CoreRemoveAsync(int handle) {
    TCoreEntries &e = Entries();
    if (e.Usable)
        e.KvRemoveAsync(handle);
}

// Passes the library's own result through unchanged; only the unusable case is answered here, with
// -1. The ids array must hold count entries.
int CoreWrite(int count, int size, const int32_t *ids, const void *values) {
    TCoreEntries &e = Entries();
    if (!e.Usable)
        return -1;
    return e.KvWrite(0, "", 1, count, size, ids, values);
}

int CoreWriteLs(int count, int size, const int32_t *ids, const void *values) {
    TCoreEntries &e = Entries();
    if (!e.Usable)
        return -1;
    return e.KvWrite_LS(0, "", 1, count, size, ids, values);
}

// Needs its own pointer test because Usable says nothing about the alarm functions.
int CoreRegisterAlarm(TCoreAlarmRoutine routine, void *context) {
    TCoreEntries &e = Entries();
    if (!e.Usable || !e.KvRegisterAlarm)
        return -1;
    int handle = e.KvRegisterAlarm(0, routine, context, nullptr, -99);
    return handle >= 0 ? handle : -1;
}

// Does nothing when the function is missing, so cleanup code may call it whatever was bound.
void CoreRemoveAlarm(int handle) {
    TCoreEntries &e = Entries();
    if (e.Usable && e.KvRemoveAlarm)
        e.KvRemoveAlarm(handle);
}

// Does not depend on Usable: the column names can be read even when the core library is absent.
void CommonGetAlarmLogInfo(int index, char *text32) {
    TCoreEntries &e = Entries();
    // Cleared first so that the caller gets an empty name when the function is missing or writes
    // nothing.
    text32[0] = '\0';
    if (e.GetAlarmLogInfo) {
        e.GetAlarmLogInfo(0, index, text32);
        // Forces an end inside the 32 bytes, so a name that fills the buffer is cut to 31
        // characters.
        text32[31] = '\0';
    }
}
