// Tag outputs of the event engine: description values with their zero resets, the batch writes
// of a scan, the count tags, the delayed log and summary counters, the acknowledgement tags and
// the programs started on raise and recovery.
#include "events/manager/engine/FormSumm.h"

#include "events/manager/engine/EngineLogs.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "platform/system/DebugLog.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/Process.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/expr/ExpressionParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace KorCoreApiD;

namespace {

constexpr double SkipWriteFrom = 1e201; // description values from here on are not written
// The counter runs from 0 to 10000: one step further gives 10001, which is above the limit and
// becomes 0.
constexpr double CounterWrap = 10000;

} // namespace

// Ends the pulses of the last scan by writing 0, or an empty text, to the tags flagged bZero0. It
// also empties the write queue of that scan, whose flags WritePending leaves set. It must
// therefore run before the points are evaluated; after PointStep it would drop the new values.
void TFormSumm::WriteZeroResets() {
    std::vector<int> zero;
    for (int i = 0; i < fnTag; ++i)
        if (fpTagValues[static_cast<size_t>(i)].bZero0)
            zero.push_back(i);
    if (!zero.empty() && fbDoWt)
        WriteBatch(zero, true);
    // The flags are cleared even with writing switched off, so nothing piles up for the moment it
    // is switched on.
    for (TTagValue &v : fpTagValues)
        v.bDirty = v.bZero0 = false;
}

// Sends what the points queued in this scan. The queue is a flag on the tag and not a list, so a
// tag queued several times goes out once, with its last value.
void TFormSumm::WritePending() {
    std::vector<int> pending;
    for (int i = 0; i < fnTag; ++i)
        if (fpTagValues[static_cast<size_t>(i)].bDirty)
            pending.push_back(i);
    if (!pending.empty() && fbDoWt)
        WriteBatch(pending, false);
}

// Packs the values one after another in the order of ids: 8 raw bytes for a number; for a text a
// 2-byte length, the bytes and a closing zero byte. The length counts that zero byte, so the text
// AB takes 5 bytes and carries the length 3.
void TFormSumm::WriteBatch(const std::vector<int> &tags, bool zero) {
    if (!KvWrite_LS)
        return;
    std::vector<int32_t> ids;
    std::string data;
    for (int i : tags) {
        const TTagValue &v = fpTagValues[static_cast<size_t>(i)];
        ids.push_back(v.id);
        if (v.ty == tyString) {
            std::string_view text = zero ? std::string_view() : v.toStrWrite.View();
            int16_t n = static_cast<int16_t>(text.size() + 1);
            data.append(reinterpret_cast<const char *>(&n), 2);
            data.append(text);
            data += '\0';
        } else {
            double value = zero ? 0 : v.toWrite;
            data.append(reinterpret_cast<const char *>(&value), 8);
        }
    }
    SayRefusedWrite(KvWrite_LS(0, "", 0, static_cast<int32_t>(ids.size()), static_cast<int32_t>(data.size()),
                               ids.data(), data.data()),
                    static_cast<int>(ids.size()));
}

// Any result other than 0 is taken as a refusal. It is reported, and the write is not repeated.
void TFormSumm::SayRefusedWrite(int32_t result, int count) {
    if (result != 0)
        ReportProblem("the tag server did not take the event manager's write of " + std::to_string(count) +
                      " tag value(s)");
}

void TFormSumm::QueueDescTags(const TIndexedList &tags, const TIndexedList &exps, bool zeroReset) {
    if (fLua)
        WriteDescTagsLua(tags, exps, zeroReset);
    else
        WriteDescTags(tags, exps, zeroReset);
}

// Tags and expressions are paired by position, and the surplus of the longer list is ignored. A
// pair with an index below 0 on either side is skipped without moving the others out of step.
void TFormSumm::WriteDescTags(const TIndexedList &tags, const TIndexedList &exps, bool zeroReset) {
    const size_t n = std::min(tags.size(), exps.size());
    for (size_t i = 0; i < n; ++i) {
        const int a = tags[i].fIndex, b = exps[i].fIndex;
        if (a < 0 || b < 0 || a >= fnTag || fpTagValues[static_cast<size_t>(a)].id == -1)
            continue;
        double x = fParser->GetResults(b);
        if (x >= SkipWriteFrom)
            continue;
        TTagValue &v = fpTagValues[static_cast<size_t>(a)];
        v.toWrite = x;
        v.bDirty = true;
        // Just the first pair of a list is pulsed: its tag falls back to 0 at the start of the
        // next scan, while the other tags keep their value.
        if (i == 0 && zeroReset)
            v.bZero0 = true;
    }
}

// Here the result can also be a text, and a failed call or nil leaves the tag alone. The tag's
// type decides the conversion: a number for a text tag is written out as text, while a text for a
// number tag counts by its numeric reading, or as 0 if it has none.
void TFormSumm::WriteDescTagsLua(const TIndexedList &tags, const TIndexedList &exps, bool zeroReset) {
    const size_t n = std::min(tags.size(), exps.size());
    for (size_t i = 0; i < n; ++i) {
        const int a = tags[i].fIndex;
        if (a < 0 || exps[i].fIndex < 0 || a >= fnTag || fpTagValues[static_cast<size_t>(a)].id == -1)
            continue;
        TPVal r;
        if (!LuaCallExp(exps[i].fText, r) || r.fTy == tyNULL || r.fTy == tyNone)
            continue;
        TTagValue &v = fpTagValues[static_cast<size_t>(a)];
        if (v.ty == tyString) {
            std::string text = r.fTy == tyString ? r.fstr : FloatToText(r.fdbl);
            v.toStrWrite.Assign(Utf8ToAnsi(text));
        } else {
            // Written as a negated less-than so that NaN is skipped as well.
            if (!(r.fdbl < SkipWriteFrom))
                continue;
            v.toWrite = r.fdbl;
        }
        v.bDirty = true;
        if (i == 0 && zeroReset)
            v.bZero0 = true;
    }
}

// Raised points are counted from fSumm, the latest state; unacknowledged ones from fSummV, the
// state shown, which under hold can belong to another event. Both slots must be settled, so this
// runs after PointStep of all points.
void TFormSumm::UpdateSys() {
    if (!fbDoWt || !fAlarmSumm)
        return;
    auto configured = [&](int slot) { return fSysOrder[slot] && fSysOrder[slot]->Id >= 0; };
    bool any = configured(SlotNack) || configured(SlotError);
    for (int slot = SlotLevelBase; slot < SysSlotCount; ++slot)
        any = any || configured(slot);
    if (!any)
        return;
    const TDBDef &db = *fData->fDbDef;
    int raised = 0, nack = 0;
    std::array<int, TLevelDef::Count> raisedAt{}, nackAt{};
    for (const TPointItem1 *p : *fAlarmSumm) {
        const int latest = p->fSumm.fLevel;
        if (latest > 0 && p->fSumm.fStat1 == SummCode::Raised) {
            ++raised;
            if (latest < TLevelDef::Count)
                ++raisedAt[static_cast<size_t>(latest)];
        }
        const TSummSlot &v = p->fSummV;
        // An event that is back to normal still counts while it stays on display, which is the
        // case without the filter, or with the filter and hold together.
        const bool shown =
            v.fStat1 == SummCode::Raised || (v.fStat1 == SummCode::Normal && (!db.fbFilterS || db.fbHold00));
        if (v.fLevel > 0 && !p->fbAck && shown) {
            ++nack;
            if (latest > 0 && latest < TLevelDef::Count)
                ++nackAt[static_cast<size_t>(latest)];
        }
    }
    std::vector<int32_t> ids;
    std::vector<double> values;
    auto take = [&](int slot, int count) {
        if (!configured(slot))
            return;
        TCoreTagValue &tag = *fSysOrder[slot];
        // A count that has not changed is not sent again.
        if (SysValue(tag) == count)
            return;
        SetSysValue(tag, count);
        ids.push_back(tag.Id);
        values.push_back(count);
    };
    take(SlotNack, nack);
    take(SlotError, raised);
    // Level 0 is never counted by level.
    for (int L = 1; L < TLevelDef::Count; ++L) {
        // Two slots per level, raised first: level 3 uses SlotLevelBase + 6 and SlotLevelBase + 7.
        take(SlotLevelBase + 2 * L, raisedAt[static_cast<size_t>(L)]);
        take(SlotLevelBase + 2 * L + 1, nackAt[static_cast<size_t>(L)]);
    }
    if (!ids.empty())
        CoreWriteLogged(static_cast<int>(ids.size()), ids.data(), values.data());
}

void TFormSumm::QueueLogCount() {
    if (fSysOrder[SlotLogCount])
        fLogIncList1.push_back(Tick());
}

void TFormSumm::ProcessCountQueues() {
    const TDBDef &db = *fData->fDbDef;
    ProcessCountQueue(fLogIncList1, db.fDeleyLogSec, SlotLogCount);
    ProcessCountQueue(fSumIncList, db.fDeleySumSec, SlotSumCount);
}

// Drops the entries whose delay is over and steps the count tag if there were any. Entries that
// run out in the same scan count as one step together. An entry holds the tick at which it was
// queued: with a delay of 5 seconds it is due after 5000 ms, with 0 or less at once.
void TFormSumm::ProcessCountQueue(std::deque<uint32_t> &queue, int delaySec, int slot) {
    const uint32_t now = Tick();
    const uint32_t delay = static_cast<uint32_t>(std::max(delaySec, 0)) * 1000u;
    const size_t before = queue.size();
    // The unsigned subtraction gives the right age even after the tick counter has wrapped around
    // to 0.
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](uint32_t t) { return now - t >= delay; }), queue.end());
    if (queue.size() == before || !fSysOrder[slot] || fSysOrder[slot]->Id < 0)
        return;
    TCoreTagValue &tag = *fSysOrder[slot];
    double v = SysValue(tag);
    // A tag without a usable value, NaN or above 1e199, starts at 0 instead of being stepped.
    v = v > 1e199 || std::isnan(v) ? 0 : v + 1;
    if (v > CounterWrap)
        v = 0;
    SetSysValue(tag, v);
    CoreWriteLogged(1, &tag.Id, &v);
}

void TFormSumm::WriteAckTags(const std::vector<TPointItem1 *> &points) {
    // Asked from the event loop of a box that a scan of this thread shows: the scan holds the lock.
    if (fbInScan) {
        WriteAckTagsLocked(points);
        return;
    }
    // fMutex is a std::mutex, which one thread must not lock twice. That is why the branch above
    // goes without the lock.
    std::lock_guard<std::mutex> lock(fMutex);
    WriteAckTagsLocked(points);
}

void TFormSumm::WriteAckTagsLocked(const std::vector<TPointItem1 *> &points) {
    std::vector<int32_t> ids;
    std::vector<double> values;
    for (const TPointItem1 *p : points) {
        if (p->fiAck < 0 || p->fiAck >= fnTag)
            continue;
        TTagValue &tag = fpTagValues[static_cast<size_t>(p->fiAck)];
        // Set together with the write, because ScanBody copies val0 back into fbAck. Without this
        // the next scan could bring the old acknowledgement back. A tag without an id is still set
        // in memory.
        tag.val0 = p->fbAck ? 1.0 : 0.0;
        if (tag.id == -1)
            continue;
        ids.push_back(tag.id);
        values.push_back(tag.val0);
    }
    if (ids.empty())
        return;
    if (fbInWeb)
        WebRunWrite(fClientSite, fHttpServer, static_cast<int>(ids.size()), values.data(), ids.data(),
                    static_cast<int>(ids.size() * 8));
    else
        CoreWriteLogged(static_cast<int>(ids.size()), ids.data(), values.data());
}

// Sends count doubles of 8 bytes each. The log gets one line per tag, whether or not the server
// took the values.
void TFormSumm::CoreWriteLogged(int count, const int32_t *ids, const double *values) {
    if (!KvWrite || count <= 0)
        return;
    SayRefusedWrite(KvWrite(0, "", 0, count, count * 8, ids, values), count);
    for (int i = 0; i < count; ++i)
        EngineLogs::TagWriteLine(i + 1, count, ids[i], values[i]);
}

// Fills the keys of an already split command line and starts the program. The first replacement,
// without the source keys, serves just the param2 log line; the second is the one that runs. A
// failed start is traced and the scan goes on.
void TFormSumm::RunExec(const TArgv &argv, const std::string &line, TRule1 &R, TStatus1 &S, TPointItem1 &P) {
    if (!fbDoExe)
        return;
    // An empty value still gives the program an argument, a single blank.
    auto value = [](const std::string &text) { return text.empty() ? std::string(" ") : text; };
    TKeyValues keys = {{"%c", value(R.fLogCaption)},
                       {"%p", value(P.fComment)},
                       {"%v", value(S.fStrE)},
                       {"%t", value(DateTimeToText(fNow()))},
                       {"%r", value(std::to_string(R.fRuleID))},
                       {"%l", value(std::to_string(R.fDBLevel))},
                       {"%d", value(R.fDBCode)},
                       {"%u", value(R.fUserStr)},
                       {"%n", value(std::to_string(R.fUserInt))}};
    const TArgv afterNine = ReplaceKeys(argv, keys);
    for (int k = 1; k <= SourceCount; ++k) {
        std::string text;
        if (fLua) {
            const TPVal *source = fLua->fSRC[static_cast<size_t>(k)].get();
            if (source && source->fTy == tyString)
                text = source->fstr;
            else if (source && source->fTy != tyNone && source->fTy != tyNULL)
                text = FloatToText(source->fdbl);
        } else if (P.fiSrc[k] >= 0)
            text = FloatToText(fSrcs[k]);
        // Numbers below 10 get a leading zero: source 3 is %s03. With a bare %s1, the key would
        // also match the start of a key such as %s10.
        keys.emplace_back(std::string(k < 10 ? "%s0" : "%s") + std::to_string(k), value(text));
    }
    const TArgv all = ReplaceKeys(argv, keys);
    EngineLogs::ExecLog("Start RunExec");
    EngineLogs::ExecLog(" RunExec param1 \"" + line + "\"");
    EngineLogs::ExecLog(" RunExec param2 \"" + JoinCommandLine(afterNine) + "\"");
    EngineLogs::ExecLog(" RunExec param3 \"" + JoinCommandLine(all) + "\"");
    if (!all.empty()) {
        std::string error;
        if (!StartDetached(all, TProcessOptions(), error))
            DebugTrace("event engine: RunExec: " + error);
    }
    EngineLogs::ExecLog("Finish RunExec");
}
