// The scan of the event engine: sources and current values of every point, the state machine of
// each (point, rule) pair with its dead bands, the edges that log, run programs, write tags and
// raise host events, and the summary slot of each point with the hold of unacknowledged events.
#include "events/manager/engine/FormSumm.h"

#include "events/manager/engine/EngineLogs.h"
#include "events/manager/rules/ExpCompiler.h"
#include "events/manager/rules/PointValue.h"
#include "events/manager/rules/RecordText.h"
#include "platform/system/CheckedNumber.h"
#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/expr/ExpressionParser.h"

#include <lua.hpp>

#include <charconv>
#include <cmath>

namespace {

constexpr uint32_t DeleteEveryMs = 14400000; // old log rows are looked at every 4 hours

// 0 is false, and so is everything from NoRecordValue up. NaN fails the second test and is false
// as well.
bool IsTrue(double v) {
    return v != 0 && v < NoRecordValue;
}

// NaN differs from everything, itself included.
bool Differs(double a, double b) {
    return std::isnan(a) || std::isnan(b) || a != b;
}

// The event is still on: one that waits out its recovery dead band counts as raised until the band
// is over.
bool IsRaised(int state) {
    return state == RuleState::Raised || state == RuleState::RecoveryPending || state == RuleState::RaisedOnce;
}

// Narrower than IsRaised: without RecoveryPending it covers just the states a rule enters at a
// raise.
bool IsUp(int state) {
    return state == RuleState::Raised || state == RuleState::RaisedOnce;
}

// Tested on the previous state to find a raise and on the new state to find a recovery.
// RaisePending belongs here, since an event inside its raise dead band has not been raised yet.
bool IsDown(int state) {
    return state == RuleState::Normal || state == RuleState::RaisePending || state == RuleState::Disabled;
}

// RaisePending shows as normal. RecoveryPending does not get here, because DBUpdateSumm returns on
// it first.
const char *SummaryCode(int state) {
    switch (state) {
    case RuleState::Raised:
        return SummCode::Raised;
    case RuleState::RaisedOnce:
        return SummCode::Information;
    case RuleState::Disabled:
        return SummCode::Disabled;
    default:
        return SummCode::Normal;
    }
}

// The number at the start of a text (blanks allowed around it), as Lua results give it.
bool TextNumber(const std::string &text, double &value) {
    // The whole trimmed text has to be the number. " 3.5 " gives 3.5, while "12 kg" returns false,
    // although value has been set to 12 by then.
    std::string t = TrimBlanks(text);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

} // namespace

TRule1 &TFormSumm::RuleOfState(const TPointItem1 &P, int k) const {
    return (*fRuleList)[RuleIndexOfState(P, k)];
}

// A point's states and its rules lie in two lists in the same order. With fStatus1 = 40 and
// fRulePos = 12, state 42 belongs to rule 14. The same index serves FRunArgs and FRepRunArgs.
int TFormSumm::RuleIndexOfState(const TPointItem1 &P, int k) const {
    return P.fRulePos + (k - P.fStatus1);
}

std::string TFormSumm::RuleExpName(const TRule1 &R, int slot) const {
    return RuleFunctionName(R.fPos, slot);
}

std::string TFormSumm::PointExpName(const TPointItem1 &P, int slot) const {
    return PointFunctionName(P.fPos, slot);
}

// The repaint and summary callbacks come after the lock is released and fbInScan has fallen, so a
// handler that calls WriteAckTags can take the lock itself. Hooks called inside the scan find the
// flag set, and WriteAckTags then goes without the lock.
void TFormSumm::Timer1Timer() {
    // A box that a scan shows (a lost database) runs the event loop, where this timer goes on
    // ticking: such a tick finds the scan lock held by its own thread and must not scan; the
    // first tick after the box does.
    if (!FbStarted || !fData || fbInScan)
        return;
    const TDBDef &db = *fData->fDbDef;
    // 1. Silence expiry.
    if (fbSilentVisible && fbSilentDown && fData->fiSilent > 0 && fdwSilent != 0 &&
        Tick() - fdwSilent >= static_cast<uint32_t>(fData->fiSilent) * 60000u)
        SetSilent(false, ssTimer);
    // 2.
    const int countBefore = fAlarmList ? static_cast<int>(fAlarmList->size()) : -1;
    // DBUpdateSumm sets it again when the event a point shows is replaced or updated.
    fbNeedCallNewAlarm = false;
    // 3.
    if (fbDisconnect && fOnDisconnect) {
        fOnDisconnect(*this, "", "");
        return;
    }
    // 4-25.
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fbInScan = true;
        // Resets the flag on every way out, an exception included. Declared after the lock, it is
        // destroyed first, so the flag falls while the mutex is still held.
        struct TScanEnd {
            bool &inScan;
            ~TScanEnd() { inScan = false; }
        } scanEnd{fbInScan};
        try {
            if (fPointList) {
                bool bSummDirty = false, newEvent = false, logged = false;
                ScanBody(countBefore, bSummDirty, newEvent, logged);
            }
        } catch (const std::exception &e) {
            // A scan that throws ends here with a trace line, and the timer goes on with its next
            // tick.
            DebugTrace(std::string("event engine: scan: ") + e.what());
        }
    }
    // 26.
    for (TFuncKey &key : fFuncKeys)
        key.pressed = 0;
    if (FbRepaint && fHooks.OnRepaint)
        fHooks.OnRepaint();
    FbRepaint = false;
    if (fbNeedCallNewAlarm && db.fbEventS && fDoSummChange00)
        fDoSummChange00(*this);
    if (fbInWeb && !fWebHandle)
        DoStop();
}

// The steps rely on their order: acknowledgements are read before the points are evaluated, counts
// and tables are written after them, and flStatus moves on once all points have seen the previous
// state. Runs with fMutex held and fbInScan set.
void TFormSumm::ScanBody(int countBefore, bool &bSummDirty, bool &newEvent, bool &logged) {
    const TDBDef &db = *fData->fDbDef;
    // 5. Old rows.
    if (db.fDeletePeriod > 0 && (fdwLastDelete == 0 || Tick() - fdwLastDelete > DeleteEveryMs)) {
        // 0 stands for no deletion so far, so a tick of 0 is stored as 1. The stamp is set before
        // the attempt: a delete that fails waits the full four hours and is not repeated at every
        // scan.
        fdwLastDelete = Tick() ? Tick() : 1;
        try {
            DeleteOldLogRows(db.fDeletePeriod);
        } catch (const std::exception &e) {
            DebugTrace(std::string("event engine: old rows: ") + e.what());
        }
    }
    // 6.
    bSummDirty = false;
    const uint32_t T = Tick();
    // 7.
    std::vector<TPointItem1 *> ackClear;
    // 8.
    WriteZeroResets();
    // 9.
    for (auto &point : fPointList->FList) {
        if (point->fiAck < 0 || point->fiAck >= fnTag)
            continue;
        // The tag decides: any value but 0 acknowledges the point, and 0 takes the acknowledgement
        // back.
        bool a = fpTagValues[static_cast<size_t>(point->fiAck)].val0 != 0;
        if (a != point->fbAck) {
            point->fbAck = a;
            bSummDirty = true;
        }
    }
    // 10.
    if (fALLAckPos >= 0 && fALLAckPos < fnTag) {
        double v = fpTagValues[static_cast<size_t>(fALLAckPos)].val0;
        if (Differs(v, fValAllAck)) {
            fValAllAck = v;
            if (fHooks.OnAckAll)
                fHooks.OnAckAll();
        }
    }
    // 11.
    const TDateTime now = fNow();
    // 12.
    if (!fAlarmSumm)
        fAlarmSumm = std::make_unique<std::vector<TPointItem1 *>>();
    // The list borrows its points, which fPointList owns, and is filled anew at each scan.
    fAlarmSumm->clear();
    for (auto &point : fPointList->FList)
        if (point->FbSum0)
            fAlarmSumm->push_back(point.get());
    // 13.
    for (auto &point : fPointList->FList)
        PointStep(*point, T, now, bSummDirty, newEvent, logged, ackClear);
    // 14.
    UpdateSys();
    // 15.
    for (TTagValue &v : fpTagValues) {
        // The history moves after the points are evaluated. During the evaluation oldVal0 is still
        // the value of the previous scan, and oldOldVal0 the one before it.
        if (v.ty == tyString) {
            v.oldOldStr0 = v.oldStr0;
            v.oldStr0 = v.str0;
        } else {
            v.oldOldVal0 = v.oldVal0;
            v.oldVal0 = v.val0;
        }
        if (v.bDirty && (v.ty == tyString ? v.toStrWrite.View() == v.str0.View() : v.toWrite == v.val0))
            EngineLogs::TagWriteText("Value Is Same");
    }
    // 16.
    if (newEvent && fData->fbSSSV_S && fHooks.OnWakeScreen)
        fHooks.OnWakeScreen();
    // 17.
    WritePending();
    // 18.
    if (fSortList && !fSortList->empty() && fHooks.OnSortList)
        fHooks.OnSortList(fAlarmList ? *fAlarmList : *fAlarmSumm);
    // 19.
    for (TStatus1 &s : faStatus) {
        // From here the new state is the previous one. Done any earlier, the raise and recovery
        // tests in StateStep would find no change.
        s.flStatus = s.fStatus;
        s.flEnable0 = s.fEnable;
    }
    // 20. Log count.
    const uint32_t T2 = Tick();
    if (logged)
        FLogList.push_back(T2);
    logged = false;
    while (!FLogList.empty() && FLogList.front() < T2 + static_cast<uint32_t>(db.fDeletePeriod)) {
        FLogList.pop_front();
        logged = true;
    }
    if (logged)
        QueueLogCount();
    ProcessCountQueues();
    // 21-22.
    BuildDisplayList(bSummDirty, countBefore);
    // 23.
    try {
        DoUpdateSummTab();
    } catch (const std::exception &e) {
        DebugTrace(std::string("event engine: summary table: ") + e.what());
    }
    // 24.
    if (bSummDirty && fHooks.OnSummaryChanged)
        fHooks.OnSummaryChanged();
    // 25.
    WriteAckTagsLocked(ackClear);
}

// With the filter on, lists the raised points and, under hold, those back to normal but not yet
// acknowledged. It looks at fSummV, what is shown, and not at the latest state in fSumm. Without
// the filter the count comes from fAlarmSumm itself.
void TFormSumm::BuildDisplayList(bool &bSummDirty, int countBefore) {
    const TDBDef &db = *fData->fDbDef;
    int count;
    if (db.fbFilterS) {
        if (!fAlarmList)
            fAlarmList = std::make_unique<std::vector<TPointItem1 *>>();
        fAlarmList->clear();
        for (TPointItem1 *p : *fAlarmSumm)
            if (p->fSummV.fStat1 == SummCode::Raised ||
                (db.fbHold00 && p->fSummV.fStat1 == SummCode::Normal && !p->fbAck && p->fSummV.fFinish > 0))
                fAlarmList->push_back(p);
        if (fSortList && !fSortList->empty() && fHooks.OnSortList)
            fHooks.OnSortList(*fAlarmList);
        count = static_cast<int>(fAlarmList->size());
    } else
        count = static_cast<int>(fAlarmSumm->size());
    // One row more than there are points, and at least two: 3 points give 4 rows, none gives 2.
    int rows = count > 0 ? count + 1 : 2;
    if (rows != fGridRowCount) {
        fGridRowCount = rows;
        if (fHooks.OnRowCount)
            fHooks.OnRowCount(rows);
    }
    // -1 says that there was no list before the scan, so there is nothing to compare with.
    // Otherwise a changed length marks the summary as changed even if no step before did.
    if (countBefore != -1 && !bSummDirty && fAlarmList && static_cast<int>(fAlarmList->size()) != countBefore)
        bSummDirty = true;
}

// Takes one point from its sources to its summary slot. fSrcs and the Lua sources are shared by
// all points and hold this point's values until the next call, so whatever reads them has to run
// in here. The rules' states are moved first; the last part then picks the active rule and the one
// to show.
void TFormSumm::PointStep(TPointItem1 &P, uint32_t T, TDateTime now, bool &bSummDirty, bool &newEvent, bool &logged,
                          std::vector<TPointItem1 *> &ackClear) {
    // 1. Sources.
    for (int k = 1; k <= SourceCount; ++k) {
        fSrcs[k] = SourceNotComputed;
        if (fLua) {
            // A source without an expression has no value for this point (not the last point's).
            fLua->fSRC[k].reset();
            if (P.fiSrc[k] >= 0) {
                auto value = std::make_unique<TPVal>();
                LuaCallExp(PointExpName(P, k), *value);
                fLua->fSRC[k] = std::move(value);
            }
        } else if (P.fiSrc[k] >= 0) {
            try {
                fParser->SetCurrentIndex(P.fiSrc[k]);
                fSrcs[k] = fParser->EvaluateCurrent();
            } catch (const std::exception &) {
                // A source that cannot be evaluated counts as 0 and does not stop the point.
                fSrcs[k] = 0;
            }
        }
    }
    // 2.
    for (int k = P.fStatus1; k <= P.fStatus2; ++k)
        faStatus[static_cast<size_t>(k)].fStatus = RuleState::Normal;
    // 3. Current value.
    P.fSumm.fdblC = NoTagValue;
    if (P.fiCV >= 0)
        P.fSumm.fdblC = fLua ? LuaExpNumber(PointExpName(P, PointSlot::CV)) : fParser->GetResults(P.fiCV);
    // The current value goes to the shown slot at once, even while that slot holds an older event.
    // It asks for a repaint but does not mark the summary as changed.
    if (Differs(P.fSumm.fdblC, P.fSummV.fdblC)) {
        FbRepaint = true;
        P.fSummV.fdblC = P.fSumm.fdblC;
    }
    // 4. Current text.
    if (P.fiStrCV >= 0) {
        P.fSumm.fStrCV = fLua ? LuaExpText(PointExpName(P, PointSlot::StrCV)) : TagText(P.fiStrCV);
        if (P.fSumm.fStrCV != P.fSummV.fStrCV) {
            FbRepaint = true;
            P.fSummV.fStrCV = P.fSumm.fStrCV;
        }
    }
    // 5. Comment.
    if (fLua) {
        if (P.fisComment >= 0)
            P.fComment = LuaExpText(PointExpName(P, PointSlot::Comment));
    } else if (P.fisComment >= 0)
        P.fComment = TagText(P.fisComment);
    else if (P.fiComment >= 0)
        P.fComment = fParser->GetAsString(P.fiComment);
    P.fSumm.fComment = P.fComment;
    if (P.fComment != P.fSummV.fComment) {
        FbRepaint = true;
        P.fSummV.fComment = P.fComment;
    }
    // 6.
    bool pointLogged = false;
    for (int k = P.fStatus1; k <= P.fStatus2; ++k)
        StateStep(P, k, T, now, newEvent, pointLogged);
    if (pointLogged)
        logged = true;
    // 7.
    if (newEvent && fbSilentDown)
        SetSilent(false, ssTimer);
    // 8. Active and summary choice.
    int I = -1, pos = -1;
    for (int k = P.fStatus1; k <= P.fStatus2; ++k) {
        TStatus1 &S = faStatus[static_cast<size_t>(k)];
        const int ri = RuleIndexOfState(P, k);
        TRule1 &R = (*fRuleList)[ri];
        if (IsRaised(S.fStatus)) {
            if (I < 0) {
                QueueDescTags(P.fDesLc0, R.fDesExpLc0, false);
                // While a rule stays active, just the Lc0 outputs repeat at every scan. The
                // program, the Le0 outputs and the host event run when the active rule changes.
                // That includes a later rule that comes first again because an earlier one has
                // recovered.
                if (k != P.fActPos) {
                    if (!R.fRunProgram.empty())
                        RunExec(FRunArgs[static_cast<size_t>(ri)], R.fRunProgram, R, S, P);
                    QueueDescTags(P.fDesLe0, R.fDesExpLe0, R.fZeroReset0 != 0);
                    if (!R.fEventName.empty() && fDoEvent)
                        fDoEvent(*this, R.fEventName, R.fUserDef);
                }
                I = k;
            }
            if (P.FbSum0 && pos < 0 && R.fDBLevel > 0) {
                pos = k;
                // The summary shows the value the event was raised with (step 5 keeps it).
                if (pos != P.fSumPos) {
                    DBUpdateSumm(P, pos, bSummDirty, ackClear);
                    bSummDirty = true;
                }
                // An event without recovery is not remembered as the one shown, so its next raise
                // updates the summary again.
                P.fSumPos = S.fStatus == RuleState::RaisedOnce ? -1 : pos;
            }
        }
        // Goes on until the active rule is found and, for a summary point, the one to show as
        // well.
        if (!(I < 0 || (P.FbSum0 && pos < 0)))
            break;
    }
    // No raised rule is left to show. The position shown last is updated once more, now with its
    // state after the event, and then forgotten.
    if (P.FbSum0 && pos < 0 && P.fSumPos >= 0) {
        DBUpdateSumm(P, P.fSumPos, bSummDirty, ackClear);
        P.fSumPos = -1;
        bSummDirty = true;
    }
    P.fActPos = I;
}

// Moves one rule from flStatus, the state of the last scan, to fStatus and handles the edges
// between them. The rule's texts are computed before the state moves, because the recovery program
// and the log row use them.
void TFormSumm::StateStep(TPointItem1 &P, int k, uint32_t T, TDateTime now, bool &newEvent, bool &logged) {
    TStatus1 &S = faStatus[static_cast<size_t>(k)];
    const int ri = RuleIndexOfState(P, k);
    TRule1 &R = (*fRuleList)[ri];
    // 1.
    const bool E = RuleTrue(R, RuleSlot::Enable);
    S.fEnable = E;
    // RaisedOnce lasts one scan. If the condition is still true at the next one and there is no
    // dead band, the rule is raised anew as an event of its own.
    if (S.flStatus == RuleState::RaisedOnce)
        S.flStatus = RuleState::Normal;
    // A raised event whose rule gets disabled ends here too: step 6 sees the edge and logs the
    // recovery, but RecoveryActions does not run.
    if (!E) {
        // 2.
        S.fdblR0 = NoRecordValue;
        S.fdtR = now;
        S.fStrR.clear();
        S.fStatus = RuleState::Disabled;
    } else {
        // 3.
        ComputeRuleTexts(P, R, ri);
        // A held event keeps its own caption: only the slot that shows this state takes the new one.
        if (P.fSumPos == k)
            P.fSumm.fStat2 = R.fLogCaption;
        // fRule is compared by address, so the entries of faStatus must not move while a slot
        // points at one of them.
        if (P.fSummV.fRule == &S && P.fSummV.fStat2 != R.fLogCaption) {
            FbRepaint = true;
            P.fSummV.fStat2 = R.fLogCaption;
        }
        // 4.
        const uint32_t elapsed = T - S.fTick;
        // Without recovery enabled the rule goes to RaisedOnce, from which no recovery state
        // follows.
        const int raisedState = R.fEnableRep ? RuleState::Raised : RuleState::RaisedOnce;
        // Without a recovery expression the event recovers when its raise condition is no longer
        // true. The index has to be tested first: RuleTrue gives false for a missing expression,
        // and the event would stay raised.
        auto recoveryTrue = [&] {
            return R.fiExps[RuleSlot::RepRule] >= 0 ? RuleTrue(R, RuleSlot::RepRule) : !RuleTrue(R, RuleSlot::Rule);
        };
        switch (S.flStatus) {
        case RuleState::Normal:
            if (RuleTrue(R, RuleSlot::Rule)) {
                // Dead bands are in seconds. With 10, the condition has to be true at each scan
                // until 10000 ms have passed since S.fTick; one false result in between returns to
                // Normal, and the wait starts over.
                if (R.fDeadBand > 0) {
                    S.fStatus = RuleState::RaisePending;
                    S.fTick = T;
                } else {
                    S.fStatus = raisedState;
                    S.fdtE = now;
                    newEvent = true;
                }
            } else
                S.fStatus = RuleState::Normal;
            break;
        case RuleState::RaisePending:
            if (!RuleTrue(R, RuleSlot::Rule))
                S.fStatus = RuleState::Normal;
            else if (elapsed < static_cast<uint32_t>(R.fDeadBand) * 1000u)
                S.fStatus = RuleState::RaisePending;
            else {
                S.fStatus = raisedState;
                S.fdtE = now;
            }
            break;
        case RuleState::Raised:
            if (!recoveryTrue())
                S.fStatus = RuleState::Raised;
            else if (R.fRepDeadBand < 1) {
                S.fStatus = RuleState::Normal;
                S.fdtR = now;
                // This runs before step 6 sets the recovery value. RunExec passes the raise value,
                // fStrE, as %v here too.
                RecoveryActions(P, R, ri, S);
            } else {
                S.fStatus = RuleState::RecoveryPending;
                S.fTick = T;
            }
            break;
        case RuleState::RecoveryPending:
            // The event came back during its recovery dead band and goes on as the same one.
            // RecoveryPending is not a down state, so step 5 sees no new raise and no second row
            // is written.
            if (!recoveryTrue())
                S.fStatus = RuleState::Raised;
            else if (elapsed >= static_cast<uint32_t>(R.fRepDeadBand) * 1000u) {
                S.fStatus = RuleState::Normal;
                S.fdtR = now;
                RecoveryActions(P, R, ri, S);
            } else
                S.fStatus = RuleState::RecoveryPending;
            break;
        default: // disabled before: enabled again, nothing evaluated in this scan
            S.fStatus = RuleState::Normal;
        }
        // These outputs repeat at every scan in which the rule is down. A disabled rule does not
        // get here.
        if (S.fStatus == RuleState::Normal || S.fStatus == RuleState::RaisePending)
            QueueDescTags(P.fDesLcR, R.fDesExpLcR, false);
    }
    // 5. New raise.
    if (IsUp(S.fStatus) && IsDown(S.flStatus)) {
        S.fdblE0 = NoRecordValue;
        EventValue(P, R, S.fdblE0, S.fStrE);
        // Set here as well, since a raise out of the dead band does not set it in the switch
        // above.
        newEvent = true;
        // A row of an earlier event must never be closed by this one.
        S.fLogID = -1;
        if (P.FbLog0) {
            GuardedLog(P, R, S);
            logged = true;
        }
    }
    // 6. New recovery.
    if (IsDown(S.fStatus) && (S.flStatus == RuleState::Raised || S.flStatus == RuleState::RecoveryPending)) {
        S.fdblR0 = NoRecordValue;
        EventValue(P, R, S.fdblR0, S.fStrR);
        if (P.FbLog0) {
            GuardedLog(P, R, S);
            logged = true;
        }
    }
}

// Keeps a database error from ending the scan for the remaining rules and points. If the
// connection is gone, fDB is dropped, and WriteEventLog returns at once while it is null.
void TFormSumm::GuardedLog(TPointItem1 &P, TRule1 &R, TStatus1 &S) {
    try {
        WriteEventLog(P, R, S);
    } catch (const std::exception &e) {
        DebugTrace(std::string("event engine: event log: ") + e.what());
        if (fDB && !fDB->Connected()) {
            fDB.reset();
            LostConnection();
        }
    }
}

void TFormSumm::RecoveryActions(TPointItem1 &P, TRule1 &R, int ruleIndex, TStatus1 &S) {
    if (!R.fRepRunProgram.empty())
        RunExec(FRepRunArgs[static_cast<size_t>(ruleIndex)], R.fRepRunProgram, R, S, P);
    if (!R.fRepEventName.empty() && fDoEvent)
        fDoEvent(*this, R.fRepEventName, R.fRepUserDef);
    QueueDescTags(P.fDesLeR, R.fDesExpLeR, R.fRepZeroReset0 != 0);
}

// Refreshes the rule's caption, user values and command lines at every scan in which it is
// enabled. A slot without an expression keeps the text it has. The argument lists are stored per
// rule, so that RunExec gets them already split.
void TFormSumm::ComputeRuleTexts(TPointItem1 &P, TRule1 &R, int ruleIndex) {
    using namespace RuleSlot;
    auto userInt = [](double v) {
        int whole = 0;
        // Values from 1e198 up, and those TryTruncate refuses, give 0.
        return v >= 1e198 || !TryTruncate(v, whole) ? 0 : whole;
    };
    TArgv &runArgs = FRunArgs[static_cast<size_t>(ruleIndex)];
    TArgv &repRunArgs = FRepRunArgs[static_cast<size_t>(ruleIndex)];
    if (fLua) {
        if (R.fiExps[LogCaption] >= 0)
            R.fLogCaption = LuaExpText(RuleExpName(R, LogCaption));
        if (R.fiExps[UserInt] >= 0)
            R.fUserInt = userInt(LuaExpNumber(RuleExpName(R, UserInt)));
        if (R.fiExps[UserStr] >= 0)
            R.fUserStr = LuaExpText(RuleExpName(R, UserStr));
        if (R.fiExps[RunProgram] >= 0)
            R.fRunProgram = LuaExpText(RuleExpName(R, RunProgram));
        if (R.fiExps[RepRunProgram] >= 0)
            R.fRepRunProgram = LuaExpText(RuleExpName(R, RepRunProgram));
        runArgs = SplitCommandLine(R.fRunProgram);
        repRunArgs = SplitCommandLine(R.fRepRunProgram);
        return;
    }
    if (R.fisExps[LogCaption] >= 0 || R.fiExps[LogCaption] >= 0)
        SetDBValStr(R.fLogCaption, R.fiExps[LogCaption], R.fisExps[LogCaption], P);
    if (R.fiExps[UserInt] >= 0)
        R.fUserInt = userInt(fParser->GetResults(R.fiExps[UserInt]));
    if (R.fisExps[UserStr] >= 0 || R.fiExps[UserStr] >= 0)
        SetDBValStr(R.fUserStr, R.fiExps[UserStr], R.fisExps[UserStr], P);
    if (!R.fRunProgram0.empty()) {
        // fRunProgram0 keeps its placeholders and is filled anew each time. The line is split
        // before the values go in, so a blank inside a value does not start a new argument. The
        // filled fRunProgram is what RunExec logs as param1.
        TKeyValues keys = RunExpValues(P, R.fisRunExps, R.fiRunExps);
        R.fRunProgram = ReplaceKeys(R.fRunProgram0, keys);
        runArgs = ReplaceKeys(SplitCommandLine(R.fRunProgram0), keys);
    }
    if (!R.fRepRunProgram0.empty()) {
        TKeyValues keys = RunExpValues(P, R.fisRepRunExps, R.fiRepRunExps);
        R.fRepRunProgram = ReplaceKeys(R.fRepRunProgram0, keys);
        repRunArgs = ReplaceKeys(SplitCommandLine(R.fRepRunProgram0), keys);
    }
}

TKeyValues TFormSumm::RunExpValues(const TPointItem1 &P, const TPlaceholders &texts, const TPlaceholders &values) {
    TKeyValues keys;
    // An index above 999999 is not a position in fsTagList but refers to one of the point's own
    // text sources.
    for (const auto &[key, index] : texts)
        keys.emplace_back(key, index > 999999 ? SourceText(P, index) : TagText(index));
    for (const auto &[key, handle] : values)
        keys.emplace_back(key, handle >= 0 ? fParser->GetAsString(handle) : std::string());
    return keys;
}

// Gives the value an event is recorded with, as text and, where there is one, as a number;
// NoRecordValue says there is none. A text slot wins over the number expression. In Lua mode a
// text result sets no number, not even "12", and a number from 1e198 up keeps its formatted text
// but is not recorded as a number.
void TFormSumm::EventValue(TPointItem1 &P, TRule1 &R, double &number, std::string &text) {
    const int idxN = R.fiExps[RuleSlot::DBExp1], idxS = R.fisExps[RuleSlot::DBExp1];
    number = NoRecordValue;
    if (fLua && idxS < 0) {
        text.clear();
        if (idxN < 0)
            return;
        TPVal v;
        if (!LuaCallExp(RuleExpName(R, RuleSlot::DBExp1), v))
            return;
        if (v.fTy == tyString)
            text = v.fstr;
        else if (v.fTy == tyDouble || v.fTy == tyBoolean || v.fTy == tyInt) {
            text = FormatPointValue(P.fiZero, v.fdbl);
            if (v.fdbl < 1e198)
                number = v.fdbl;
        }
        return;
    }
    SetDBValStr(text, idxN, idxS, P);
    // The numeric value goes to the summary table's value columns beside the text.
    if (!fLua && idxS < 0 && idxN >= 0) {
        double v = fParser->GetResults(idxN);
        if (v < 1e198)
            number = v;
    }
}

// A slot without an expression is false, in Lua mode and with the parser alike.
bool TFormSumm::RuleTrue(TRule1 &R, int slot) {
    if (R.fiExps[slot] < 0)
        return false;
    if (fLua)
        return LuaExpBool(RuleExpName(R, slot));
    return IsTrue(fParser->GetResults(R.fiExps[slot]));
}

std::string TFormSumm::TagText(int index) const {
    return index >= 0 && index < static_cast<int>(fsTagList.size()) ? fsTagList[static_cast<size_t>(index)]
                                                                    : std::string();
}

// Turns a reference back into the source number and reads the tag text the point has there:
// SourceTextRef + 2 is source 2. A number outside 1 to SourceCount gives an empty text.
std::string TFormSumm::SourceText(const TPointItem1 &pc, int idxS) const {
    int n = idxS - SourceTextRef;
    if (n < 1 || n > SourceCount)
        return {};
    return TagText(pc.fisSrc[n]);
}

// The text slot comes first, then the number expression; Des ends up empty when neither gives a
// value. EventValue comes here in Lua mode just with idxS set, so the parser is not asked then.
void TFormSumm::SetDBValStr(std::string &Des, int idxN, int idxS, const TPointItem1 &pc) const {
    Des.clear();
    if (idxS >= 0) {
        Des = idxS > 999999 ? SourceText(pc, idxS) : TagText(idxS);
        return;
    }
    if (idxN >= 0) {
        double v = fParser->GetResults(idxN);
        if (v < 1e198)
            Des = FormatPointValue(pc.fiZero, v);
    }
}

// Fills fSumm from the state at pos and then decides whether the shown slot, fSummV, may follow.
// Under hold the two can describe different events. A state inside its recovery dead band leaves
// both as they are.
void TFormSumm::DBUpdateSumm(TPointItem1 &pc, int pos, bool &bSummDirty, std::vector<TPointItem1 *> &ACKClearList) {
    TStatus1 &S = faStatus[static_cast<size_t>(pos)];
    if (S.fStatus == RuleState::RecoveryPending || !pc.FbSum0)
        return;
    const TRule1 &R = RuleOfState(pc, pos);
    // 1.
    TSummSlot &s = pc.fSumm;
    const bool up = IsUp(S.fStatus);
    s.fLevel = R.fDBLevel;
    s.fStat1 = SummaryCode(S.fStatus);
    s.fStart = S.fdtE;
    // The finish is 0 while the event is up, and also when its rule is disabled.
    s.fFinish = S.fStatus == RuleState::Normal || S.fStatus == RuleState::RaisePending ? S.fdtR : 0;
    s.fStat2 = R.fLogCaption;
    s.fVal1 = S.fStrE;
    s.fVal2 = up ? std::string() : S.fStrR;
    s.fdblE0 = S.fdblE0 < 1e198 ? S.fdblE0 : NoRecordValue;
    s.fdblR0 = S.fdblR0 < 1e198 && !up ? S.fdblR0 : NoRecordValue;
    s.fstrE.clear();
    s.fstrR.clear();
    s.fPos00 = pos;
    s.fRule = &S;
    // 2.
    const TSummSlot &v = pc.fSummV;
    // The slot is free if it shows nothing yet, is acknowledged, shows this same state, or if hold
    // is off. A higher level also pushes its way in. Under hold, an unacknowledged event of level
    // 3 gives way to level 4, while a new one of level 3 or 2 has to wait.
    const bool U = v.fRule == nullptr || pc.fbAck || v.fLevel < s.fLevel || v.fRule == &S || !fData->fDbDef->fbHold00;
    // Stays true when the slot is held, and is cleared once fSumm has been copied to fSummV.
    pc.fbSummValid = true;
    if (U) {
        // 3.
        if (!(v.fRule == &S && v.fStat1 == SummCode::Raised && s.fStat1 == SummCode::Normal)) {
            // A new event needs a new acknowledgement: the flag falls, the id steps from 0 up to
            // 100 and then back to 0, and the tag is written at the end of the scan. An event that
            // merely goes from raised to normal in its own slot keeps its acknowledgement and id.
            pc.fbAck = false;
            pc.fAckID = pc.fAckID + 1 >= 101 ? 0 : pc.fAckID + 1;
            ACKClearList.push_back(&pc);
        }
        // v refers to this slot, so the tests on v have to come before the copy.
        pc.fSummV = pc.fSumm;
        pc.fbSummValid = false;
        bSummDirty = true;
        fbNeedCallNewAlarm = true;
    } else if (v.fStat1 == SummCode::Raised) {
        // 4. Held: the shown event is marked back to normal; the new one waits for the acknowledgement.
        pc.fSummV.fStat1 = SummCode::Normal;
        pc.fSummV.fFinish = fNow();
        if (v.fPos00 >= 0 && v.fPos00 < fnStatus)
            pc.fSummV.fVal2 = faStatus[static_cast<size_t>(v.fPos00)].fStrR;
        bSummDirty = true;
    }
}

// Calls a global Lua function without arguments and turns its one result into a TPVal. False means
// no such function or a failed call, with result left empty; nil is a success of type tyNULL. The
// whole Lua stack is emptied before the return, so a caller must not keep anything on it.
bool TFormSumm::LuaCallExp(const std::string &name, TPVal &result) {
    result = TPVal();
    if (!fLua)
        return false;
    lua_State *L = fLua->LuaState();
    lua_getglobal(L, name.c_str());
    if (!lua_isfunction(L, -1) || fLua->Call(1) != LUA_OK) {
        lua_settop(L, 0);
        return false;
    }
    switch (lua_type(L, -1)) {
    case LUA_TNIL:
        result.fTy = tyNULL;
        break;
    case LUA_TBOOLEAN:
        result.fTy = tyBoolean;
        result.fdbl = lua_toboolean(L, -1) ? 1 : 0;
        break;
    case LUA_TNUMBER:
        result.fTy = tyDouble;
        result.fdbl = lua_tonumber(L, -1);
        // An integer keeps its digits for its text: past 15 of them the double's text is cut.
        if (lua_isinteger(L, -1))
            result.fstr = std::to_string(lua_tointeger(L, -1));
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char *bytes = lua_tolstring(L, -1, &length);
        // Texts inside Lua are ANSI; the engine keeps UTF-8.
        result.fTy = tyString;
        // Converted while the value is still on the stack; bytes must not be used after
        // lua_settop.
        result.fstr = AnsiToUtf8(std::string_view(bytes, length));
        // TextNumber can leave a partial number behind, 12 for "12 kg", so a failure sets 0.
        if (!TextNumber(result.fstr, result.fdbl))
            result.fdbl = 0;
        break;
    }
    default:
        result.fTy = tyNone;
    }
    lua_settop(L, 0);
    return true;
}

// A boolean counts as 1 or 0 and a text by the number it holds. nil, any other text and a failed
// call give NoTagValue.
double TFormSumm::LuaExpNumber(const std::string &name) {
    TPVal v;
    if (!LuaCallExp(name, v))
        return NoTagValue;
    switch (v.fTy) {
    case tyBoolean:
    case tyInt:
    case tyDouble:
        return v.fdbl;
    case tyString: {
        double number;
        return TextNumber(v.fstr, number) ? number : NoTagValue;
    }
    default:
        return NoTagValue;
    }
}

// An integer uses the digits LuaCallExp kept in fstr; a fraction has none there and goes through
// FloatToText. nil and a failed call give an empty text.
std::string TFormSumm::LuaExpText(const std::string &name) {
    TPVal v;
    if (!LuaCallExp(name, v))
        return {};
    switch (v.fTy) {
    case tyString:
        return v.fstr;
    case tyBoolean:
        return v.fdbl != 0 ? "true" : "false";
    case tyInt:
    case tyDouble:
        return v.fstr.empty() ? FloatToText(v.fdbl) : v.fstr;
    default:
        return {};
    }
}

// This is not Lua's own truth: 0 is false here, and so are numbers from NoRecordValue up, as in
// IsTrue. Any text that is not empty is true, "0" and "false" included.
bool TFormSumm::LuaExpBool(const std::string &name) {
    TPVal v;
    if (!LuaCallExp(name, v))
        return false;
    switch (v.fTy) {
    case tyBoolean:
        return v.fdbl != 0;
    case tyInt:
    case tyDouble:
        return v.fdbl != 0 && v.fdbl < NoRecordValue;
    case tyString:
        return !v.fstr.empty();
    default:
        return false;
    }
}
