// TFormSumm: the server-mode event engine of the event manager. DoStart turns a .kev2 document
// into running rules over live tags (core API, or the web server's live session inside a browser
// page), scans them on a timer of the owning thread, raises and recovers events, writes tags,
// starts programs and keeps the event log and summary tables. The summary grid, the sound and
// acknowledgement operations and the control sit on top of it through the hooks below.
#pragma once

#include "events/manager/engine/RunCommand.h"
#include "events/manager/rules/MyLua.h"
#include "events/manager/rules/PointList.h"
#include "events/manager/rules/RuleList.h"
#include "events/manager/rules/RunRecords.h"
#include "events/manager/rules/TagList.h"
#include "events/manager/rules/TagValue.h"
#include "events/manager/settings/DataObject.h"
#include "events/manager/settings/FontDef.h"
#include "shared/remote/sql/AbstractSQL.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/net/UrlUtil.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class QObject;
class TExpressionParser;
class TTimer;
struct TTagChange;

// Who changed the silence state.
enum TSSmode { ssBtn, ssTimer, ssTag, ssActiveX };

class TFormSumm;
using TDoEventNotify = std::function<void(TFormSumm &Sender, const std::string &ev, const std::string &user)>;
using TSummNotifyEvent = std::function<void(TFormSumm &Sender)>;

// What the window parts built on the engine do at the engine's moments. Every hook may be empty.
struct TFormSummHooks {
    std::function<void()> OnSetSumm;                              // build the grid columns (start)
    std::function<void()> OnInitSort;                             // set up the sort keys (end of start)
    std::function<void(std::vector<TPointItem1 *> &)> OnSortList; // sort a display list
    std::function<void(int)> OnRowCount;                          // the grid's row count changed
    std::function<void()> OnRepaint;                              // a shown value or text changed
    std::function<void()> OnSummaryChanged;                       // summary line, lamp and sound, grid row 1
    std::function<void(TSSmode)> OnSuspendSound;                  // the silence state changed (fbSilentDown)
    std::function<void()> OnAckAll;                               // the all-acknowledge tag changed
    std::function<void(int)> OnPlayLevelSound;                    // -1 stops the sound
    std::function<void()> OnWakeScreen;                           // a new event while the screen-saver option is on
};

class TFormSumm {
public:
    static constexpr int SourceCount = 12;
    static constexpr int SysTagCount = 25;
    static constexpr int SysSlotCount = 26;
    static constexpr int FuncKeyCount = 20;
    static constexpr int MinScanInterval = 100;

    // System tag slots of fSysOrder.
    enum TSysSlot {
        SlotSuspendSound = 0,
        SlotSumCount = 1,
        SlotLogCount = 2,
        SlotNack = 4,
        SlotError = 5,
        SlotLevelBase = 6 // 6 + 2L raised count, 7 + 2L unacknowledged count of level L
    };

    TFormSumm();
    ~TFormSumm();
    TFormSumm(const TFormSumm &) = delete;
    TFormSumm &operator=(const TFormSumm &) = delete;

    // Inputs the control sets before DoStart.
    std::string fHttpServer, fFilename;
    TSiteLocation fClientSite;
    TDoEventNotify fOnDisconnect;
    bool fbDoExe = false, fbDoLog = false, fbDoWt = false;
    TFontDef fFontInfo, fHFontInfo; // grid and header fonts of the document, for the summary grid
    TSummNotifyEvent fDoSummChange00;
    TDoEventNotify fDoEvent;
    TFormSummHooks fHooks;
    int fRemotePort = 3778; // port of the remote SQLite server
    // Milliseconds of a wrapping 32-bit clock; the steady clock unless replaced.
    std::function<uint32_t()> fTickCount;
    // The date-time of events and of the deletion of old rows; the local time unless replaced.
    std::function<TDateTime()> fNow = Now;
    // How long DoStart waits for the web session's first values.
    int fWebWaitMs = 30000;

    bool DoStart(TDataObject *Data, std::string &ErrMsg, int &EPage, int &ELine);
    // The Lua rules the last start disabled because they did not load, as "line N: message".
    std::vector<std::string> fDisabledRules;
    void DoStop();
    bool Running() const;
    // One scan (the scan timer's handler).
    void Timer1Timer();
    int ScanTimerInterval() const;
    // A function-key hot key (ids 1..20) was pressed.
    void HotKey(int id);
    // Sets the silence button and tells the sound part.
    void SetSilent(bool down, TSSmode mode);

    // Writes the acknowledgement state of each listed point to its acknowledgement tag.
    void WriteAckTags(const std::vector<TPointItem1 *> &points);
    // The same for callers already inside the scan (its all-acknowledge hook).
    void WriteAckTagsLocked(const std::vector<TPointItem1 *> &points);

    // Engine state (the grid, sound and acknowledgement parts read and change it).
    std::deque<uint32_t> FLogList;
    std::unique_ptr<TRuleList> fRuleList;
    std::unique_ptr<TTagList> fTagList;
    std::unique_ptr<TExpressionParser> fParser;
    std::unique_ptr<TPointList> fPointList;
    int fnStatus = 0;
    std::vector<TStatus1> faStatus;
    TTagValueArray fpTagValues;
    int fnTag = 0;
    std::unique_ptr<std::vector<TPointItem1 *>> fAlarmSumm, fAlarmList;
    int32_t fSyncID = -1, fSyncID2 = -1;
    std::array<double, SourceCount + 1> fSrcs{}; // SRC1..SRC12 at their own index
    std::unique_ptr<std::vector<int32_t>> fSortList;
    TDataObject *fData = nullptr;
    double fValAllAck = 0;
    std::deque<uint32_t> fLogIncList1, fSumIncList;
    int32_t fLogID = 0;
    std::unique_ptr<TAbstractSQL> fDB;
    std::array<KorCoreApiD::TCoreTagValue, SysTagCount> fSysTag{};
    std::array<KorCoreApiD::TCoreTagValue *, SysSlotCount> fSysOrder{};
    bool fbNeedCallNewAlarm = false;
    struct TFuncKey {
        bool registered = false;
        int32_t pressed = 0;
    };
    std::array<TFuncKey, FuncKeyCount + 1> fFuncKeys{}; // keys 1..20
    uint32_t fdwSilent = 0;
    int32_t fLevel0 = -1, fLevelNACK = -1;
    std::unique_ptr<TWebLink> fWebHandle;
    bool fbInWeb = false;
    std::atomic<bool> fbWebSet = false; // the web session delivered its first values
    std::vector<std::unique_ptr<TSummCache1>> fSummCache;
    int32_t fALLAckPos = -1;
    uint32_t fdwLastDelete = 0;
    std::atomic<bool> fbDisconnect = false; // the web session was lost
    bool fbKvC = false;
    std::vector<std::string> fsTagList; // text of each tag, UTF-8
    std::unique_ptr<TMyLua> fLua;
    bool fbSilentVisible = false, fbSilentDown = false; // the silence button
    int fGridRowCount = 0;
    std::mutex fMutex;     // the scan lock: the scan, and the web session's deliveries
    bool fbInScan = false; // the scan holds fMutex on the owning thread (a box it shows runs the event loop)

    // Value of a system tag entry, and setting it.
    static double SysValue(const KorCoreApiD::TCoreTagValue &tag);
    static void SetSysValue(KorCoreApiD::TCoreTagValue &tag, double value);

private:
    // Start and binding.
    void BindSystemTags();
    bool ConnectDB();
    bool StartSteps(std::string &ErrMsg, int &EPage, int &ELine);
    void ReleaseStart();
    void DefineParserFunctions();
    void ApplyReadRecords(int count, const KorCoreApiD::TCoreTagValue *records);
    void ApplyChanges(int kind, const std::vector<TTagChange> &changes, bool web);
    void FollowSuspendSoundTag();
    static void CoreTagCallback(void *context, int32_t value, int32_t count, const void *entries);
    static int32_t cbKvRd(void *context, int32_t stat, int32_t some, int32_t nid, KorCoreApiD::TCoreTagValue *pDat);
    static void WebTagCallback(void *context, int32_t zero, int32_t count, const void *entries);
    double TagFunction(int i, int k, bool &set) const;
    double IsFKEY(int n);

    // The scan.
    void ScanBody(int countBefore, bool &bSummDirty, bool &newEvent, bool &logged);
    void PointStep(TPointItem1 &P, uint32_t T, TDateTime now, bool &bSummDirty, bool &newEvent, bool &logged,
                   std::vector<TPointItem1 *> &ackClear);
    void StateStep(TPointItem1 &P, int k, uint32_t T, TDateTime now, bool &newEvent, bool &logged);
    void ComputeRuleTexts(TPointItem1 &P, TRule1 &R, int ruleIndex);
    void RecoveryActions(TPointItem1 &P, TRule1 &R, int ruleIndex, TStatus1 &S);
    void EventValue(TPointItem1 &P, TRule1 &R, double &number, std::string &text);
    void GuardedLog(TPointItem1 &P, TRule1 &R, TStatus1 &S);
    void DBUpdateSumm(TPointItem1 &pc, int pos, bool &bSummDirty, std::vector<TPointItem1 *> &ACKClearList);
    void BuildDisplayList(bool &bSummDirty, int countBefore);
    TRule1 &RuleOfState(const TPointItem1 &P, int k) const;
    int RuleIndexOfState(const TPointItem1 &P, int k) const;
    bool RuleTrue(TRule1 &R, int slot);
    void SetDBValStr(std::string &Des, int idxN, int idxS, const TPointItem1 &pc) const;
    std::string TagText(int index) const;
    std::string SourceText(const TPointItem1 &pc, int idxS) const;

    // Lua calls of the generated functions.
    bool LuaCallExp(const std::string &name, TPVal &result);
    double LuaExpNumber(const std::string &name);
    std::string LuaExpText(const std::string &name);
    bool LuaExpBool(const std::string &name);
    std::string RuleExpName(const TRule1 &R, int slot) const;
    std::string PointExpName(const TPointItem1 &P, int slot) const;

    // Tag outputs.
    void WriteZeroResets();
    void WritePending();
    void WriteDescTags(const TIndexedList &tags, const TIndexedList &exps, bool zeroReset);
    void WriteDescTagsLua(const TIndexedList &tags, const TIndexedList &exps, bool zeroReset);
    void QueueDescTags(const TIndexedList &tags, const TIndexedList &exps, bool zeroReset);
    void WriteBatch(const std::vector<int> &tags, bool zero);
    void UpdateSys();
    void QueueLogCount();
    void ProcessCountQueues();
    void ProcessCountQueue(std::deque<uint32_t> &queue, int delaySec, int slot);
    void RunExec(const TArgv &argv, const std::string &line, TRule1 &R, TStatus1 &S, TPointItem1 &P);
    void CoreWriteLogged(int count, const int32_t *ids, const double *values);
    // A write the tag server refused is said; the tag-write log only records what was sent.
    void SayRefusedWrite(int32_t result, int count);
    TKeyValues RunExpValues(const TPointItem1 &P, const TPlaceholders &texts, const TPlaceholders &values);

    // Event log and summary table.
    void WriteEventLog(TPointItem1 &P, TRule1 &R, TStatus1 &S);
    void WriteEventLogOnce(TPointItem1 &P, TRule1 &R, TStatus1 &S);
    bool AskReconnect();
    void LostConnection();
    void CloseOpenRowsAtStart();
    void DeleteOldLogRows(int days);
    void DoUpdateSummTab();
    bool LogTableUsable() const;
    bool SumTableUsable() const;

    uint32_t Tick() const;

    std::unique_ptr<TTimer> Timer1;
    // Receives the core API's deliveries on the owning thread; replaced at every start so that
    // deliveries still queued from an earlier run are dropped with it.
    std::unique_ptr<QObject> FReceiver;
    bool FbStarted = false;
    bool FbRepaint = false;
    // Computed command lines of each rule (by rule list index): raise and recovery.
    std::vector<TArgv> FRunArgs, FRepRunArgs;
    // Summary cache entries whose last row write failed, written again at the next scan; the
    // cache entry of each point (by point list position, -1 none); the cache exists.
    std::vector<bool> FSummRetry;
    std::vector<int> FSummIndex;
    bool FbSummCacheMade = false;
    // Position of each point in the point list: its summary row (ev_id).
    std::unordered_map<const TPointItem1 *, int> FPointIndex;
    std::atomic<bool> FbWebActive = false; // web deliveries go into the tables
    int FSuspendPos = -1;                  // the suspend-sound tag in the tag list (browser page)
};
