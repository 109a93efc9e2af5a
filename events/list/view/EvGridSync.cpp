// Keeping the event grid current: subscriptions to the runtime's alarm stream and to the sync
// and sound tags, through the core API in this process or the web server's live session in a
// browser page. Their callbacks run on other threads and only queue work to the window thread.
#include "events/list/view/EvGrid.h"

#include "platform/system/CodePage.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"

#include <QMetaObject>

#include <cstring>

using namespace KorCoreApiD;

namespace {

constexpr int EntrySize = 256;
// An entry is 256 bytes: the tag name from the start and a four-byte id at offset 250.
constexpr int EntryIdAt = 250;
constexpr int CoreMode = 4;
constexpr double SyncWrap = 10000;
constexpr double NoSoundValue = 1e200;
const char *const AlarmStreamName = "@@@@@";

void CoreAlarmCallback(void *context, void *, int32_t, double) {
    auto *grid = static_cast<TEvGrid *>(context);
    // The grid is also the context object of the queued call, so Qt runs it on the grid's thread
    // and drops it if the grid is destroyed first.
    QMetaObject::invokeMethod(
        grid, [grid] { grid->OnAlarm(); }, Qt::QueuedConnection);
}

void CoreTagCallback(void *context, int32_t, int32_t count, const void *entries) {
    auto *grid = static_cast<TEvGrid *>(context);
    // The entries are decoded into a vector of their own before queueing, so the later call does
    // not read the caller's buffer.
    std::vector<TTagChange> changes = ReadCoreChanges(entries, count);
    QMetaObject::invokeMethod(
        grid, [grid, changes] { grid->OnTagChanges(changes); }, Qt::QueuedConnection);
}

// Browser mode posts (entry position + 1, value cut to an integer), as the window message did.
void WebSyncCallback(void *context, int32_t, int32_t count, const void *entries) {
    auto *grid = static_cast<TEvGrid *>(context);
    for (const TTagChange &c : ReadWebChanges(entries, count)) {
        // Entry 0, the sync tag, arrives as wParam 1 and entry 1, the sound tag, as 2. A value of
        // 3.9 is passed as 3.
        const int wParam = c.fIndex + 1, lParam = static_cast<int>(c.fValue);
        QMetaObject::invokeMethod(
            grid, [grid, wParam, lParam] { grid->WMSyncNotify(wParam, lParam); }, Qt::QueuedConnection);
    }
}

void WebAlarmCallback(void *context, int32_t, int32_t count, const void *entries) {
    auto *grid = static_cast<TEvGrid *>(context);
    for (const TTagChange &c : ReadWebChanges(entries, count)) {
        const int lParam = static_cast<int>(c.fValue);
        // The fixed 3 marks the alarm stream, apart from the tag numbers 1 and 2 that
        // WebSyncCallback posts.
        QMetaObject::invokeMethod(
            grid, [grid, lParam] { grid->WMSyncNotify(3, lParam); }, Qt::QueuedConnection);
    }
}

// The id starts at -1, so a tag counts as unresolved when the API function is absent or the call
// leaves the id as it was. The length passed includes the terminating zero.
int32_t ResolveTag(const std::string &name) {
    int32_t id = -1;
    const std::string ansi = Utf8ToAnsi(name);
    if (KvGetTagIDS2)
        KvGetTagIDS2(1, ansi.c_str(), static_cast<int32_t>(ansi.size() + 1), 0, &id, 4, 0, -1, 0);
    return id;
}

} // namespace

// Registrations go before the connection they were made on. Each id returns to -1 and fbConnect to
// false, so a second call does not release them twice.
void TEvGrid::Unsubscribe() {
    WebDisconnect(fWebHandle);
    WebDisconnect(fWebHandle2);
    if (fiAlarmID >= 0 && KvRemoveAlarm)
        KvRemoveAlarm(fiAlarmID);
    fiAlarmID = -1;
    if (fiSyncID >= 0 && KvRemoveAsync)
        KvRemoveAsync(fiSyncID);
    fiSyncID = -1;
    if (fbConnect && DisconnectNet)
        DisconnectNet();
    fbConnect = false;
}

void TEvGrid::Subscribe() {
    WebDisconnect(fWebHandle);
    WebDisconnect(fWebHandle2);
    // Bit 1 of fiSync stands for the sync tag and bit 2 for the sound tag; the subscribe methods
    // set them again for the tags in use.
    fiSync = 0;
    fiSTagID = -1;
    if (fbInWeb)
        SubscribeWeb();
    else
        SubscribeLocal();
}

void TEvGrid::SubscribeWeb() {
    // Both slots are sent even if one tag is unused, so sync is entry 0 and sound entry 1 in every
    // case, the numbering WMSyncNotify relies on.
    std::vector<char> entries(2 * EntrySize, 0);
    auto setName = [&](int i, const std::string &name) {
        // At most 249 bytes are copied into the zeroed entry, so a zero remains between the name
        // and the id.
        const std::string ansi = Utf8ToAnsi(name).substr(0, EntryIdAt - 1);
        std::memcpy(&entries[static_cast<size_t>(i * EntrySize)], ansi.data(), ansi.size());
    };
    if (fData.fiKvTag && !fData.fKvTag.empty()) {
        setName(0, fData.fKvTag);
        fiSync |= 1;
    }
    if (fData.fbASTable && !fData.fKvSTag.empty()) {
        setName(1, fData.fKvSTag);
        fiSync |= 2;
    }
    std::string error;
    if (fiSync) {
        fbFirstSync = true;
        const int32_t none = -1;
        // An id the connection does not fill in stays -1, and the write methods take that as no
        // tag.
        std::memcpy(&entries[EntryIdAt], &none, 4);
        std::memcpy(&entries[EntrySize + EntryIdAt], &none, 4);
        fWebHandle = WebConnectTags(fClientSite, fHttpServer, fFilename, false, error, &WebSyncCallback, this,
                                    EntryIdAt, 0, EntrySize, entries.data(), 2);
        // The ids are read back from the same buffer after the connection; BumpSyncTag and
        // WriteSoundTag need them to write.
        std::memcpy(&fiTagID, &entries[EntryIdAt], 4);
        std::memcpy(&fiSTagID, &entries[EntrySize + EntryIdAt], 4);
    }
    if (fData.fiKvEvent) {
        std::vector<char> alarm(EntrySize, 0);
        std::memcpy(alarm.data(), AlarmStreamName, std::strlen(AlarmStreamName));
        fWebHandle2 = WebConnectTags(fClientSite, fHttpServer, fFilename, false, error, &WebAlarmCallback, this, -1, 0,
                                     EntrySize, alarm.data(), 1);
    }
}

void TEvGrid::SubscribeLocal() {
    LoadKorCoreApi();
    // Each grid holds a connection of its own; the runtime counts them.
    if (!fbConnect && ConnectNet)
        fbConnect = ConnectNet() != 0;
    fiTagID = -1;
    fiSTagID = -1;
    if (!fbConnect)
        return;
    // The earlier registration is removed first, so subscribing again does not bring each alarm
    // twice.
    if (fiAlarmID >= 0 && KvRemoveAlarm)
        KvRemoveAlarm(fiAlarmID);
    fiAlarmID = -1;
    if (fData.fiKvEvent && KvRegisterAlarm)
        fiAlarmID = KvRegisterAlarm(0, &CoreAlarmCallback, this, this, 0);
    if (fiSyncID >= 0 && KvRemoveAsync)
        KvRemoveAsync(fiSyncID);
    fiSyncID = -1;
    if (fData.fbASTable && !fData.fKvSTag.empty())
        fiSTagID = ResolveTag(fData.fKvSTag);
    if (fData.fiKvTag && !fData.fKvTag.empty())
        fiTagID = ResolveTag(fData.fKvTag);
    if (fiTagID == -1 && fiSTagID == -1)
        return;
    std::vector<int32_t> ids;
    // The order of ids sets the index in each change: sync is 0 and sound 1, but sound is 0 when
    // there is no sync tag. OnTagChanges works out soundAt by the same rule.
    if (fiTagID != -1) {
        ids.push_back(fiTagID);
        fdblSync = 0;
        fiSync |= 1;
    }
    if (fiSTagID != -1) {
        ids.push_back(fiSTagID);
        fiSync |= 2;
    }
    fbFirstSync = true;
    // With -1 as the last known value, the next call cannot take 0 as unchanged, so a resolved
    // sound tag starts from 0.
    fSoundSync = -1;
    WriteSoundTag(0);
    if (KvAsyncSelect)
        fiSyncID =
            KvAsyncSelect(0, "", CoreMode, &CoreTagCallback, this, 0, static_cast<int32_t>(ids.size()), ids.data());
}

void TEvGrid::OnAlarm() {
    Requery();
}

void TEvGrid::OnTagChanges(const std::vector<TTagChange> &changes) {
    const int soundAt = (fiSync & 1) ? 1 : 0;
    for (const TTagChange &c : changes) {
        // A value equal to fdblSync is the grid's own write or a repeat and causes no reload. The
        // first batch just records the current value, since nothing has changed yet.
        if ((fiSync & 1) && c.fIndex == 0 && c.fValue != fdblSync) {
            fdblSync = c.fValue;
            if (!fbFirstSync)
                Requery();
        }
        if ((fiSync & 2) && c.fIndex == soundAt) {
            const double v = c.fValue > NoSoundValue ? 0 : c.fValue;
            const int before = fSoundSync;
            fSoundSync = static_cast<int>(v);
            // The fall from 1 to 0 is what silences this grid. The new value is already stored, so
            // the WriteSoundTag(0) inside DoLBCLick finds no difference and writes nothing back.
            if (before == 1 && fSoundSync == 0 && !fbFirstSync)
                DoLBCLick();
        }
    }
    // Cleared after the loop, so both tags of the first batch count as the starting state.
    fbFirstSync = false;
}

void TEvGrid::WMSyncNotify(int wParam, int lParam) {
    if (((fiSync & 1) && wParam == 1) || wParam == 3) {
        fdblSync = lParam;
        if (!fbFirstSync)
            Requery();
        fbFirstSync = false;
    }
    if ((fiSync & 2) && wParam == 2) {
        const int before = fSoundSyncWeb;
        fSoundSyncWeb = lParam;
        if (before == 1 && fSoundSyncWeb == 0)
            DoLBCLick();
    }
}

void TEvGrid::Requery() {
    // While fiDirtyinACK is above zero the list is not reloaded. The need is noted in
    // fbDirtyInAck, and the raised sync tag tells the other listeners of the change.
    if (fiDirtyinACK > 0) {
        fbDirtyInAck = true;
        BumpSyncTag();
        return;
    }
    LoadData(true);
    if (fData.fiEnableEvent && fOnNewAlarm)
        fOnNewAlarm(this);
}

void TEvGrid::BumpSyncTag() {
    if (fiTagID == -1)
        return;
    // The counter runs 9999, 10000, 0, so each step gives a value different from the last and
    // listeners notice a change.
    auto next = [](double v) { return v + 1 > SyncWrap ? 0 : v + 1; };
    if (fbInWeb) {
        fdblSync = next(fdblSync);
        if (!WebRunWrite(fClientSite, fHttpServer, 1, &fdblSync, &fiTagID, 8))
            SayRefusedTagWrite("sync");
        return;
    }
    if (!KvRead || !KvWrite)
        return;
    // The record starts as zeros, so a read that fills in nothing counts as 0 and the next value
    // written is 1.
    TCoreTagValue record{};
    record.Id = fiTagID;
    KvRead(0, "", 1, &record);
    double value = 0;
    // A byte tag holds its value in one byte; other types are read as an eight-byte double, copied
    // because the buffer need not be aligned for one.
    if (record.Type == CoreTypeByte)
        value = record.Value[0];
    else
        std::memcpy(&value, record.Value, sizeof value);
    // Our own write comes back as a change; knowing it, the grid does not reload for it.
    fdblSync = next(value);
    if (KvWrite(0, "", 0, 1, 8, &fiTagID, &fdblSync) != 0)
        SayRefusedTagWrite("sync");
}

// The other stations learn nothing of a write that did not arrive: it is said.
void TEvGrid::SayRefusedTagWrite(const char *tag) {
    ReportProblem(std::string("the tag server did not take the event list's write of its ") + tag + " tag");
}

// Writes only when the value differs from the last one recorded. With no sound tag, or no local
// write function, the value is just remembered, so the comparison still works.
void TEvGrid::WriteSoundTag(int v) {
    if (v == fSoundSync)
        return;
    if (fiSTagID != -1) {
        const double value = v;
        const bool written = fbInWeb ? WebRunWrite(fClientSite, fHttpServer, 1, &value, &fiSTagID, 8)
                                     : !KvWrite || KvWrite(0, "", 0, 1, 8, &fiSTagID, &value) == 0;
        // Not taken: the next call writes again.
        if (!written) {
            SayRefusedTagWrite("sound");
            return;
        }
    }
    fSoundSync = v;
}
