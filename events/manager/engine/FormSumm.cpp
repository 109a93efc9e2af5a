// Start, stop and tag binding of the event engine: building and compiling the rules and points,
// the tag value table, its ids and subscriptions at the core API or the web server's live
// session, the event-log connection and the system tags the engine writes or watches.
#include "events/manager/engine/FormSumm.h"

#include "events/manager/engine/ChangeEntries.h"
#include "shared/services/db/SqlStatement.h"
#include "events/manager/rules/RuleFunctions.h"
#include "platform/system/CheckedNumber.h"
#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "platform/ui/Timer.h"
#include "shared/services/expr/ExpressionParser.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

using namespace KorCoreApiD;

namespace {

// Entries lie back to back: the name of tag 2 starts at byte 264 and its id at byte 392.
constexpr int NameEntryBytes = 132; // 128 bytes of ANSI name, then the int32 id
constexpr int NameIdOffset = 128;
constexpr int SysNameBytes = 256;
constexpr uint8_t CoreTypePointer = 8;

// The cast wraps the count about every 49.7 days, so ticks are to be compared by unsigned
// difference and not by size.
uint32_t SteadyTick() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Copies at most room - 1 bytes and writes no NUL itself: the buffer must come zero-filled, and
// the byte left over ends the name. With a room of 128 a name keeps 127 bytes.
void PutName(std::vector<char> &buffer, size_t entry, size_t stride, size_t room, const std::string &utf8) {
    std::string ansi = Utf8ToAnsi(utf8);
    std::memcpy(buffer.data() + entry * stride, ansi.data(), std::min(ansi.size(), room - 1));
}

} // namespace

TFormSumm::TFormSumm() : fTickCount(SteadyTick), Timer1(std::make_unique<TTimer>()) {
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

TFormSumm::~TFormSumm() {
    DoStop();
    fSummCache.clear();
    if (fbKvC && DisconnectNet)
        DisconnectNet();
    fbKvC = false;
}

uint32_t TFormSumm::Tick() const {
    return fTickCount();
}

bool TFormSumm::Running() const {
    return FbStarted && Timer1->Enabled();
}

int TFormSumm::ScanTimerInterval() const {
    return Timer1->Interval();
}

// Value is raw bytes whose meaning depends on Type; this reads them as a double, so a byte-typed
// record has to be widened first, as BindSystemTags does.
double TFormSumm::SysValue(const TCoreTagValue &tag) {
    double value;
    std::memcpy(&value, tag.Value, 8);
    return value;
}

void TFormSumm::SetSysValue(TCoreTagValue &tag, double value) {
    std::memcpy(tag.Value, &value, 8);
}

// Returns true only when StartSteps got as far as the first scan. Compile errors come back in
// ErrMsg, EPage and ELine, while exceptions go to the debug trace and just make the result false.
// ErrMsg can also be set on success, when a point did not compile.
bool TFormSumm::DoStart(TDataObject *Data, std::string &ErrMsg, int &EPage, int &ELine) {
    // Must come before fbInWeb is set below, since DoStop decides by the old value whether the
    // core connection is to be closed. It also runs when Data is null, so such a call still ends
    // the current run.
    DoStop();
    ErrMsg.clear();
    EPage = 0;
    ELine = -1;
    if (!Data)
        return false;

    // 1. Window set-up.
    fbSilentVisible = Data->fiSilent >= 0;
    fbSilentDown = false;
    fdwSilent = 0;
    fALLAckPos = -1;
    fdwLastDelete = 0;
    fData = Data;
    fbDisconnect = false;
    fbWebSet = false;
    fbInWeb = SiteIsWebBrowser(fClientSite);
    // Has to exist before any subscription is made, because the delivery callbacks post to it.
    // Being created here ties it to the calling thread, which thereby becomes the owning thread.
    FReceiver = std::make_unique<QObject>();
    fLevel0 = fLevelNACK = -1;
    fGridRowCount = 0;
    fSummCache.clear();
    FSummRetry.clear();
    FSummIndex.clear();
    FbSummCacheMade = false;
    if (fHooks.OnSetSumm)
        fHooks.OnSetSumm();

    // 2. Core connection.
    LoadKorCoreApi();
    if (!fbInWeb && !fbKvC && ConnectNet)
        fbKvC = ConnectNet() != 0;

    // 3. Database and system tags.
    try {
        // A failure here is only traced: the engine can run its rules without system tags or a
        // database.
        BindSystemTags();
    } catch (const std::exception &e) {
        DebugTrace(std::string("event engine: system tags: ") + e.what());
    }

    // 4. Rules and points.
    fRuleList = std::make_unique<TRuleList>();
    fRuleList->RecToList(false, *Data->fRuleRec);
    fRuleList->SortList();
    fPointList = std::make_unique<TPointList>();
    fPointList->RecToList(*Data->fPointRec);
    fTagList.reset();
    fsTagList.clear();
    fpTagValues.clear();
    fnTag = 0;
    fAlarmSumm.reset();
    fAlarmList.reset();
    fSortList.reset();
    fLogIncList1.clear();
    fSumIncList.clear();
    FLogList.clear();
    fLua.reset();

    // 5-20, guarded.
    bool release = true;
    try {
        if (StartSteps(ErrMsg, EPage, ELine))
            return true;
        // After a lost web session the lists stay in place, and the next DoStop frees them.
        release = !fbDisconnect;
    } catch (const std::exception &e) {
        DebugTrace(std::string("event engine: start: ") + e.what());
    }
    // 21.
    if (release)
        ReleaseStart();
    return false;
}

bool TFormSumm::StartSteps(std::string &ErrMsg, int &EPage, int &ELine) {
    const TDBDef &db = *fData->fDbDef;
    // 6.
    fTagList = std::make_unique<TTagList>();
    if (fData->fbLuaMode)
        fLua = std::make_unique<TMyLua>();

    // 7. Tag collection.
    EPage = 2;
    // This first pass has no parser and only gathers the tags that rules and points name. The
    // second pass, in steps 10 and 12, compiles the expressions against the collected list. EPage
    // tells which stage an error belongs to: 2 for this pass, 1 for rules, 0 for points.
    ErrMsg = fRuleList->SetExps(*fTagList, nullptr, ELine, fLua.get());
    if (!ErrMsg.empty())
        return false;
    ErrMsg = fPointList->SetExps(*fTagList, nullptr, ELine, fLua.get());
    if (!ErrMsg.empty())
        return false;

    // 8.
    if (!db.fTagAllAck.empty())
        fTagList->Insert(db.fTagAllAck);
    // Outside a browser page BindSystemTags subscribes this tag separately, so it needs no place
    // in the tag list.
    if (fbInWeb && !db.fTagSSound.empty())
        fTagList->Insert(db.fTagSSound);

    // 9.
    fParser = std::make_unique<TExpressionParser>();
    DefineParserFunctions();

    // 10. In Lua mode one rule that does not load is disabled, and the others run.
    EPage = 1;
    fDisabledRules.clear();
    if (fLua) {
        fRuleList->SetLuaExps(*fTagList, fParser.get(), fLua.get(), fDisabledRules);
    } else {
        ErrMsg = fRuleList->SetExps(*fTagList, fParser.get(), ELine, fLua.get());
        if (!ErrMsg.empty())
            return false;
    }

    // 11.
    fnStatus = fPointList->SetStatusCount(*fRuleList);
    // With no rule states there is nothing to scan; the start ends here without a message.
    if (fnStatus == 0) {
        ELine = -1;
        return false;
    }
    faStatus.assign(static_cast<size_t>(fnStatus), TStatus1{});

    // 12. A point that does not compile is reported but does not stop the start.
    EPage = 0;
    ErrMsg = fPointList->SetExps(*fTagList, fParser.get(), ELine, fLua.get());

    // 13.
    if (!db.fTagAllAck.empty())
        fALLAckPos = fTagList->IndexOf(db.fTagAllAck);
    // Taken after both compile passes, since fsTagList, fpTagValues, the names and the ids are all
    // sized by it and share the list's positions.
    fnTag = fTagList->Count();
    // A second try, for when the connection failed in step 2.
    if (!fbInWeb && !fbKvC && ConnectNet)
        fbKvC = ConnectNet() != 0;

    // 14.
    fsTagList.assign(static_cast<size_t>(fnTag), std::string());
    fpTagValues.assign(static_cast<size_t>(fnTag), TTagValue{});
    if (fLua)
        fLua->fpTagValues = &fpTagValues;
    std::vector<char> names(static_cast<size_t>(fnTag) * NameEntryBytes + 1, '\0');
    for (int i = 0; i < fnTag; ++i) {
        PutName(names, static_cast<size_t>(i), NameEntryBytes, NameIdOffset, (*fTagList)[i]);
        // An id of -1 means not resolved, until the web session puts the real one into the same
        // buffer.
        int32_t none = -1;
        std::memcpy(names.data() + static_cast<size_t>(i) * NameEntryBytes + NameIdOffset, &none, 4);
    }

    // 15.
    if (!fbInWeb && KvGetTagIDS2 && fnTag > 0)
        KvGetTagIDS2(fnTag, names.data(), NameEntryBytes, 0, fpTagValues.data(), sizeof(TTagValue), 0, -1, -1);

    // 16.
    std::vector<int32_t> ids(static_cast<size_t>(fnTag));
    std::vector<TCoreTagValue> records(static_cast<size_t>(fnTag));
    for (int i = 0; i < fnTag; ++i) {
        ids[i] = fpTagValues[i].id;
        records[i] = TCoreTagValue{};
        records[i].Id = ids[i];
        SetSysValue(records[i], NoTagValue);
    }
    if (!fbInWeb && fnTag > 0) {
        // The 0 after the context comes back as the callback's value and tells ApplyChanges that
        // these are rule tags; system tags use 1. Deliveries are queued to the owning thread, so
        // none is applied before the start has returned to the event loop.
        if (KvAsyncSelect)
            fSyncID = KvAsyncSelect(0, "", 6, &TFormSumm::CoreTagCallback, this, 0, fnTag, ids.data());
        if (KvRead_LS)
            KvRead_LS(0, "", fnTag, records.data(), &TFormSumm::cbKvRd, this, 88);
    }

    // 17.
    if (fbInWeb)
        ApplyReadRecords(fnTag, records.data());

    // 18.
    const uint32_t now = Tick();
    for (TStatus1 &s : faStatus) {
        s.fStatus = RuleState::Normal;
        s.flStatus = RuleState::Normal;
        s.fTick = now;
    }

    // 19.
    if (fbInWeb) {
        // The core read is skipped in a browser page, so step 17 has already filled the table from
        // the prepared records; it must do so before the session thread can deliver, or it would
        // overwrite real values.
        std::string errorText;
        // Set before connecting, because values may arrive while the call is still running and
        // ApplyChanges drops web deliveries as long as this is false.
        FbWebActive = true;
        fWebHandle = WebConnectTags(fClientSite, fHttpServer, fFilename, true, errorText, &TFormSumm::WebTagCallback,
                                    this, NameIdOffset, 0, NameEntryBytes, names.data(), fnTag);
        {
            // The session thread may already be delivering into the same table, hence the lock
            // while the ids are copied back from the name buffer.
            std::lock_guard<std::mutex> lock(fMutex);
            FSuspendPos = db.fTagSSound.empty() ? -1 : fTagList->IndexOf(db.fTagSSound);
            for (int i = 0; i < fnTag; ++i)
                std::memcpy(&fpTagValues[i].id, names.data() + static_cast<size_t>(i) * NameEntryBytes + NameIdOffset,
                            4);
            if (FSuspendPos >= 0) {
                // In a browser page this is the only system tag bound; ApplyChanges copies the
                // tag's value into the same entry, so FollowSuspendSoundTag works alike in both
                // modes.
                fSysOrder[SlotSuspendSound] = &fSysTag[0];
                fSysTag[0].Id = fpTagValues[FSuspendPos].id;
            }
        }
        if (!fWebHandle) {
            FbWebActive = false;
            throw std::runtime_error("Not Connect");
        }
        // The session's first values arrive on its own thread; a session that never answers
        // must not hold the start for ever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(fWebWaitMs);
        // WebTagCallback sets the flag for a lost session too, so a disconnect ends the wait at
        // once and is caught by the fbDisconnect test below.
        while (!fbWebSet) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("Not Connect");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // 20.
    if (fALLAckPos >= 0)
        fValAllAck = fpTagValues[fALLAckPos].val0;
    // MinScanInterval is the floor: a document asking for 50 ms is scanned every 100 ms, one
    // asking for 500 keeps 500.
    Timer1->SetInterval(db.fScanInterval > MinScanInterval ? db.fScanInterval : MinScanInterval);
    if (fbDisconnect)
        return false;
    FRunArgs.assign(static_cast<size_t>(fRuleList->Count()), TArgv());
    FRepRunArgs.assign(static_cast<size_t>(fRuleList->Count()), TArgv());
    FPointIndex.clear();
    // Keyed by the address of each point, so the point list must not be rebuilt or reordered while
    // the engine runs.
    for (int i = 0; i < fPointList->Count(); ++i)
        FPointIndex[&(*fPointList)[i]] = i;
    FbStarted = true;
    Timer1->SetEnabled(true);
    // The first scan runs at once instead of one interval later, so the hooks below already find
    // its results.
    Timer1Timer();
    if (fHooks.OnInitSort)
        fHooks.OnInitSort();
    if (fHooks.OnSummaryChanged)
        fHooks.OnSummaryChanged();
    return true;
}

// Frees only what the failed start had built. Subscriptions, the web session, the database and the
// tag table are left to DoStop, which both DoStart and the destructor call first.
void TFormSumm::ReleaseStart() {
    fRuleList.reset();
    fPointList.reset();
    fAlarmSumm.reset();
    fAlarmList.reset();
    fSortList.reset();
    fTagList.reset();
    if (fLua)
        fLua->Close();
    fLua.reset();
}

void TFormSumm::DefineParserFunctions() {
    fParser->DefineFunctionOfObject(
        "tag",
        [this](PExpressionRec r) {
            bool set = false;
            double value =
                TagFunction(ClampTruncated<int>(*r->Args[0]), ClampTruncated<int>(*r->Args[1]), set);
            // For a position outside the table or a k other than 0, 1 or 2, the result is left
            // untouched.
            if (set)
                r->Res = value;
        },
        2, true);
    fParser->DefineFunctionOfObject(
        "IsFKEY", [this](PExpressionRec r) { r->Res = IsFKEY(ClampTruncated<int>(*r->Args[0])); }, 1, true);
    DefineRuleFunctions(*fParser, [this] { return fNow(); });
    fParser->ClearExpressions();
    for (int k = 1; k <= SourceCount; ++k) {
        fSrcs[k] = SourceNotComputed;
        // The parser keeps the address of the element, so assigning fSrcs[k] changes what compiled
        // expressions read.
        fParser->DefineVariable("SRC" + std::to_string(k), &fSrcs[k]);
    }
}

// k picks the age of the value: tag(5, 0) is the current value of position 5, tag(5, 1) the one
// before and tag(5, 2) the one before that.
double TFormSumm::TagFunction(int i, int k, bool &set) const {
    set = false;
    if (i < 0 || i >= static_cast<int>(fpTagValues.size()))
        return 0;
    const TTagValue &v = fpTagValues[static_cast<size_t>(i)];
    set = k >= 0 && k <= 2;
    return k == 0 ? v.val0 : k == 1 ? v.oldVal0 : v.oldOldVal0;
}

double TFormSumm::IsFKEY(int n) {
    if (n < 1 || n > FuncKeyCount)
        return 0;
    // No global hot keys here: registering marks the key, and the host reports presses via HotKey.
    fFuncKeys[n].registered = true;
    return fFuncKeys[n].pressed;
}

void TFormSumm::HotKey(int id) {
    if (id >= 1 && id <= FuncKeyCount)
        fFuncKeys[id].pressed = 1;
}

void TFormSumm::SetSilent(bool down, TSSmode mode) {
    fbSilentDown = down;
    // Zero stands for "not silenced", so a clock that happens to read 0 is stored as 1.
    fdwSilent = down ? (Tick() ? Tick() : 1) : 0;
    if (fHooks.OnSuspendSound)
        fHooks.OnSuspendSound(mode);
}

// Does not throw on a failed open: afterwards fDB is either a connected session or null, and the
// result says which.
bool TFormSumm::ConnectDB() {
    const TDBDef &db = *fData->fDbDef;
    fDB.reset();
    try {
        fDB = OpenSqlConnection(db.FStrDB, db.fStrUID, db.fStrPWD, fRemotePort);
    } catch (const std::exception &e) {
        DebugTrace(std::string("event engine: database: ") + e.what());
        fDB.reset();
    }
    if (fDB && !fDB->Connected())
        fDB.reset();
    return fDB != nullptr;
}

void TFormSumm::BindSystemTags() {
    fLogID = 0;
    fSyncID = fSyncID2 = -1;
    fSysOrder.fill(nullptr);
    fSysTag.fill(TCoreTagValue{});
    if (fbInWeb)
        return;
    const TDBDef &db = *fData->fDbDef;

    // 1.
    if (fbDoLog && ConnectDB() && !db.FStrLogTab.empty() && db.fbRepForce) {
        try {
            CloseOpenRowsAtStart();
        } catch (const std::exception &e) {
            DebugTrace(std::string("event engine: start-up close: ") + e.what());
        }
    }

    // 2.
    std::vector<std::pair<int, std::string>> placed;
    // Named tags are packed into fSysTag without gaps, and fSysOrder maps each slot to its entry.
    // If only fSumInc and fTagSSound are named, slot 1 points to fSysTag[0] and slot 0 to
    // fSysTag[1]; slots without a name stay null. Five single tags and two per level must fit in
    // SysTagCount.
    auto place = [&](int slot, const std::string &name) {
        if (!name.empty())
            placed.emplace_back(slot, name);
    };
    if (fbDoLog)
        place(SlotLogCount, db.fLogInc);
    place(SlotSumCount, db.fSumInc);
    place(SlotSuspendSound, db.fTagSSound);
    if (fbDoWt) {
        place(SlotNack, db.fTagNAK);
        place(SlotError, db.fTagError);
        for (int L = 0; L < TLevelDef::Count; ++L) {
            // Level 3, for example, takes slots 12 and 13.
            place(SlotLevelBase + 2 * L, fData->fLevelDef->data[L].ErrorCount);
            place(SlotLevelBase + 2 * L + 1, fData->fLevelDef->data[L].ErrorNACK);
        }
    }
    const int n = static_cast<int>(placed.size());
    if (n == 0)
        return;
    std::vector<char> names(static_cast<size_t>(n) * SysNameBytes + 1, '\0');
    for (int i = 0; i < n; ++i) {
        fSysOrder[placed[i].first] = &fSysTag[i];
        PutName(names, static_cast<size_t>(i), SysNameBytes, SysNameBytes, placed[i].second);
    }

    // 3.
    std::vector<int32_t> ids(static_cast<size_t>(n), -1);
    if (KvGetTagIDS2)
        KvGetTagIDS2(n, names.data(), SysNameBytes, 0, ids.data(), 4, 0, -1, -1);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        fSysTag[i].Id = ids[i];
        SetSysValue(fSysTag[i], 0);
        any = any || ids[i] >= 0;
    }
    if (!any)
        return;
    // Deliveries for this list carry the index into ids, which is the index into fSysTag and not
    // the slot.
    if (KvAsyncSelect)
        fSyncID2 = KvAsyncSelect(0, "", 6, &TFormSumm::CoreTagCallback, this, 1, n, ids.data());
    if (KvRead) {
        KvRead(0, "", n, fSysTag.data());
        for (int i = 0; i < n; ++i)
            if (fSysTag[i].Type == CoreTypeByte)
                SetSysValue(fSysTag[i], fSysTag[i].Value[0]);
    }
}

void TFormSumm::ApplyReadRecords(int count, const TCoreTagValue *records) {
    for (int i = 0; i < count && i < static_cast<int>(fpTagValues.size()); ++i) {
        const TCoreTagValue &r = records[i];
        TTagValue &v = fpTagValues[static_cast<size_t>(i)];
        std::string text;
        double value;
        if (r.Type == CoreTypeByte) {
            value = r.Value[0];
            v.ty = tyInt;
        } else if (r.Type == CoreTypeText) {
            // An inline text may fill all 16 bytes without a NUL, so the search for its end is
            // bounded.
            text = std::string(reinterpret_cast<const char *>(r.Value),
                               strnlen(reinterpret_cast<const char *>(r.Value), 16));
            value = NoRecordValue;
            v.ty = tyString;
        } else if (r.Type == CoreTypePointer) {
            const char *p;
            std::memcpy(&p, r.Value, sizeof p);
            text = p ? std::string(p) : std::string();
            value = NoRecordValue;
            v.ty = tyString;
        } else {
            value = SysValue(r);
            v.ty = tyDouble;
        }
        // All three generations get the same value, so that the initial read does not look like a
        // change.
        v.val0 = v.oldVal0 = v.oldOldVal0 = value;
        v.str0.Assign(text);
        v.oldStr0 = v.str0;
        v.oldOldStr0 = v.str0;
        fsTagList[static_cast<size_t>(i)] = AnsiToUtf8(text);
        v.bZero0 = false;
    }
}

int32_t TFormSumm::cbKvRd(void *context, int32_t, int32_t, int32_t nid, TCoreTagValue *pDat) {
    static_cast<TFormSumm *>(context)->ApplyReadRecords(nid, pDat);
    return 0;
}

void TFormSumm::CoreTagCallback(void *context, int32_t value, int32_t count, const void *entries) {
    auto *self = static_cast<TFormSumm *>(context);
    // Decoded before posting, so the queued call owns its data and does not depend on the caller's
    // buffer.
    std::vector<TTagChange> changes = ReadTagChanges(entries, count, TChangeLayout::Core);
    // The core API delivers on its own thread; the tables belong to the owning thread.
    QMetaObject::invokeMethod(
        self->FReceiver.get(), [self, value, changes] { self->ApplyChanges(value, changes, false); },
        Qt::QueuedConnection);
}

// Unlike the core callback, this one writes the table directly on the session's thread, under
// fMutex. A count of zero or less means the session is lost.
void TFormSumm::WebTagCallback(void *context, int32_t, int32_t count, const void *entries) {
    auto *self = static_cast<TFormSumm *>(context);
    {
        std::lock_guard<std::mutex> lock(self->fMutex);
        if (count <= 0)
            self->fbDisconnect = true;
        else
            self->ApplyChanges(0, ReadTagChanges(entries, count, TChangeLayout::Web), true);
    }
    // Set only after the values are in the table, because StartSteps goes on as soon as it sees
    // the flag.
    self->fbWebSet = true;
    // The silence state and its hook belong to the owning thread, so this part is posted.
    QMetaObject::invokeMethod(
        self->FReceiver.get(), [self] { self->FollowSuspendSoundTag(); }, Qt::QueuedConnection);
}

// Web callers must hold fMutex. Only the current generation is written; a text leaves val0 as it
// was, and a number leaves the old text. Positions outside the table are skipped, and so are
// deliveries whose subscription has ended.
void TFormSumm::ApplyChanges(int kind, const std::vector<TTagChange> &changes, bool web) {
    if (kind == 0 && (web ? FbWebActive.load() : fSyncID >= 0)) {
        for (const TTagChange &c : changes) {
            if (c.fIndex < 0 || c.fIndex >= static_cast<int>(fpTagValues.size()))
                continue;
            TTagValue &v = fpTagValues[static_cast<size_t>(c.fIndex)];
            if (c.fbText) {
                fsTagList[static_cast<size_t>(c.fIndex)] = AnsiToUtf8(c.fAnsi);
                v.ty = tyString;
                v.str0.Assign(c.fAnsi);
            } else {
                v.ty = tyDouble;
                v.val0 = c.fValue;
                if (web && c.fIndex == FSuspendPos)
                    SetSysValue(fSysTag[0], c.fValue);
            }
        }
    } else if (kind == 1 && fSyncID2 >= 0) {
        for (const TTagChange &c : changes)
            if (!c.fbText && c.fIndex >= 0 && c.fIndex < SysTagCount)
                SetSysValue(fSysTag[static_cast<size_t>(c.fIndex)], c.fValue);
    }
    if (!web)
        FollowSuspendSoundTag();
}

void TFormSumm::FollowSuspendSoundTag() {
    const TCoreTagValue *tag = fSysOrder[SlotSuspendSound];
    if (!tag || tag->Id < 0)
        return;
    double v = SysValue(*tag);
    bool wanted = v != 0 || std::isnan(v);
    // Acts only on a difference; otherwise each delivery would restart the silence time in
    // fdwSilent and call the hook again.
    if (wanted != fbSilentDown)
        SetSilent(wanted, ssTag);
}

// May be called when nothing is running, since each step tests for or tolerates what is absent.
void TFormSumm::DoStop() {
    for (TFuncKey &key : fFuncKeys)
        key = TFuncKey{};
    if (fSyncID >= 0 && KvRemoveAsync)
        KvRemoveAsync(fSyncID);
    if (fSyncID2 >= 0 && KvRemoveAsync)
        KvRemoveAsync(fSyncID2);
    // ApplyChanges tests these ids, so a late core delivery finds no subscription and changes
    // nothing.
    fSyncID = fSyncID2 = -1;
    // The session thread touches the tables; it ends before they go.
    FbWebActive = false;
    // Called without fMutex, because WebTagCallback takes that lock on the session's thread.
    if (fWebHandle)
        WebDisconnect(fWebHandle);
    // Goes after the session has ended, since WebTagCallback posts to it. Destroying it also
    // discards the calls still queued.
    FReceiver.reset();
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fpTagValues.clear();
    }
    Timer1->SetEnabled(false);
    if (FbStarted && fHooks.OnPlayLevelSound)
        fHooks.OnPlayLevelSound(-1);
    FbStarted = false;
    fParser.reset();
    fDB.reset();
    fRuleList.reset();
    fPointList.reset();
    fTagList.reset();
    fAlarmSumm.reset();
    fSortList.reset();
    fLogIncList1.clear();
    fSumIncList.clear();
    fAlarmList.reset();
    if (fLua)
        fLua->Close();
    fLua.reset();
    // fbInWeb still describes the run that is ending; DoStart sets the new value only after this
    // call.
    if (!fbInWeb && fbKvC && DisconnectNet)
        DisconnectNet();
    fbKvC = false;
    FLogList.clear();
    fSysOrder.fill(nullptr);
    FPointIndex.clear();
}
