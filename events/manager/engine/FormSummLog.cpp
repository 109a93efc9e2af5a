// The event log and summary tables of the event engine: one log row per raised event in the
// KvLOG or the EV layout, closed at the recovery, the summary rows that mirror what each summary
// point shows, the start-up close, the deletion of old rows and the reconnection dialog.
// The engine never creates the tables. The EV layout is written by position; its columns are
// EV_SID, EV_ID, EV_POINT, EV_STATUS, EV_ACK, EV_EDATE, EV_RDATE, EV_LEVEL, EV_CODE, EV_CAPTION,
// EV_EVALUE, EV_RVALUE, EV_INTCMT, EV_STRCMT. A summary row's ev_id is its point's position in the
// point list (from 0), as the viewer numbers the points it reads.
#include "events/manager/engine/FormSumm.h"

#include "events/manager/engine/EngineLogs.h"
#include "events/manager/rules/PointRecords.h"
#include "platform/system/DebugLog.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/services/db/SqlStatement.h"

#include <cmath>
#include <cstdlib>

namespace {

// One event's insert is tried at most this many times. A failed try sets fLogID back to 0, so the
// next one asks the table for its highest id again.
constexpr int InsertAttempts = 3;
// Revisions of a summary row run from 1 to 1000 and then start again at 1; 0 is the value of a
// freshly inserted row.
constexpr int MaxRevision = 1000;

// Column names of the two log layouts where the engine addresses them by name.
struct TLogColumns {
    const char *Sid, *Id, *Status, *Date, *Date2, *Value2;
};
constexpr TLogColumns KvLogColumns{"Kv_SID", "Kv_ID", "Kv_STATUS", "Kv_DATE", "Kv_DATE2", "Kv_VALUE2"};
constexpr TLogColumns EvColumns{"EV_SID", "EV_ID", "EV_STATUS", "EV_EDATE", "EV_RDATE", "EV_RVALUE"};

// NaN counts as different from everything, itself included, so a NaN is written anew instead of
// being taken for unchanged.
bool DoubleDiffers(double a, double b) {
    return std::isnan(a) || std::isnan(b) || a != b;
}

} // namespace

// A table name cannot be bound as a parameter and is joined into the statement text, so a name
// that IsPlainTableName refuses switches the log off. An empty name does the same without a trace
// line. The writers of the log table ask here before they build a statement.
bool TFormSumm::LogTableUsable() const {
    const std::string &table = fData->fDbDef->FStrLogTab;
    if (table.empty())
        return false;
    if (IsPlainTableName(table))
        return true;
    DebugTrace("event engine: the event log table name is not a plain name: " + table);
    return false;
}

// The same gate as LogTableUsable. A refused name leaves its trace line at every call, not just
// the first.
bool TFormSumm::SumTableUsable() const {
    const std::string &table = fData->fDbDef->fStrSumTab;
    if (table.empty())
        return false;
    if (IsPlainTableName(table))
        return true;
    DebugTrace("event engine: the summary table name is not a plain name: " + table);
    return false;
}

// Writes one change of state and repeats it as long as the connection breaks and the user gets it
// back. A rule level of -1 keeps the rule out of the log. An exception from WriteEventLogOnce is
// not caught here; it ends in GuardedLog.
void TFormSumm::WriteEventLog(TPointItem1 &P, TRule1 &R, TStatus1 &S) {
    if (R.fDBLevel == -1 || !LogTableUsable())
        return;
    for (;;) {
        if (!fDB)
            return;
        if (fDB->Connected()) {
            WriteEventLogOnce(P, R, S);
            // A live connection at this point means the event was written, or refused for a reason
            // that has nothing to do with the connection. Repeating a refused row here could go on
            // without end.
            if (!fDB || fDB->Connected())
                return;
        }
        // 4. Lost: after a successful reconnection the same event is written again.
        if (!AskReconnect())
            return;
    }
}

// Returns true once ConnectDB succeeds and false when the user cancels. During a scan the box
// appears with fMutex held; its event loop keeps the timer ticking, and fbInScan keeps those ticks
// from starting a second scan.
bool TFormSumm::AskReconnect() {
    // The dead connection is dropped before the question. After a cancel fDB therefore stays null,
    // and WriteEventLog returns at once for the events that follow.
    fDB.reset();
    for (;;) {
        EngineLogs::UpdateLog(0, "DB DISCONNECTED");
        int answer = KvMessageBox("DB DISCONNECTED \n" + fFilename + "\nRetry Connect? ", "EVMAN ERROR", MB_OKCANCEL);
        if (answer != IDOK)
            return false;
        if (ConnectDB())
            return true;
    }
}

// Tells the user and returns; unlike AskReconnect it offers no retry.
void TFormSumm::LostConnection() {
    EngineLogs::UpdateLog(0, "DB DISCONNECTED");
    KvMessageBox("DB Disconnect", "ERROR", MB_OK);
}

// Compares the new state with flStatus, the state of the last scan, and writes on the edge between
// up and down. A raise gives a new row; a recovery closes the row named by S.fLogID and, with
// fbAppendR, adds a row of its own. Steps within the up side, such as RecoveryPending back to
// Raised, write nothing.
void TFormSumm::WriteEventLogOnce(TPointItem1 &P, TRule1 &R, TStatus1 &S) {
    const TDBDef &db = *fData->fDbDef;
    const auto down = [](int s) {
        return s == RuleState::Normal || s == RuleState::RaisePending || s == RuleState::Disabled;
    };
    const bool raise = (S.fStatus == RuleState::Raised || S.fStatus == RuleState::RaisedOnce) && down(S.flStatus);
    // RaisedOnce is not among the states that can recover: StateStep turns it into Normal before
    // the states are compared.
    const bool recovery =
        down(S.fStatus) && (S.flStatus == RuleState::Raised || S.flStatus == RuleState::RecoveryPending);
    if (!raise && !recovery)
        return;
    const TLogColumns &c = db.fbJWLOG ? KvLogColumns : EvColumns;
    const std::string &table = db.FStrLogTab;
    const long long sid = db.FiServerID;

    // 2. Close the event's open row.
    if (recovery && S.fLogID >= 0) {
        TSqlStatement update("update " + table + " set " + c.Status + " = 'R', " + c.Value2 + " = ?, " + c.Date2 +
                                 " = ? where " + c.Sid + " = ? and " + c.Id + " = ?",
                             {S.fStrR, TSqlDateTime{S.fdtR}, sid, static_cast<long long>(S.fLogID)});
        EngineLogs::UpdateLog(S.fLogID, update.LiteralText());
        try {
            ExecSqlStatement(*fDB, update);
        } catch (const std::exception &e) {
            // A lost connection is asked about by the caller; a refused row stays open: said.
            if (!fDB->Connected())
                throw;
            DebugTrace(std::string("event engine: update: ") + e.what());
            EngineLogs::UpdateLog(S.fLogID, "ERROR ::" + update.LiteralText());
            ReportProblem("data source \"" + db.FStrDB + "\": the recovery of \"" +
                          (*fData->fPointRec)[P.fPos][PointField::COMMENT] + "\" was not written to " + table + ": " +
                          e.what());
        }
        // Cleared after a written and after a refused update alike. If the insert below then loses
        // the connection and WriteEventLog repeats the call, the update is not sent a second time.
        S.fLogID = -1;
    }
    if (!raise && !(recovery && db.fbAppendR))
        return;

    // 3. A new row.
    const bool back = !raise;
    // E is a raised event that can still recover, C one raised without a recovery, B the extra row
    // of a recovery. The update above turns E into R, so with fbAppendR a finished event leaves
    // one R row and one B row.
    const std::string status = back ? "B" : S.fStatus == RuleState::Raised ? "E" : "C";
    const TDateTime when = back ? S.fdtR : S.fdtE;
    const std::string &value = back ? S.fStrR : S.fStrE;
    const std::string &target = (*fData->fPointRec)[P.fPos][PointField::COMMENT];
    // Both layouts share the value list below, so its order has to fit both: 14 values by position
    // for EV, and the same 14 after the fixed Kv_LOGTYPE for Kv.
    const std::string columns = db.fbJWLOG ? " (Kv_LOGTYPE, Kv_SID, Kv_ID, Kv_TARGET, Kv_STATUS, Kv_ACK, Kv_DATE, "
                                             "Kv_DATE2, Kv_LEVEL, Kv_CODE, Kv_Description, Kv_VALUE, Kv_VALUE2, "
                                             "Kv_INT_CMT, Kv_STR_CMT) values ('E', "
                                           : " values (";
    std::string failure;
    for (int attempt = 0; attempt < InsertAttempts && fDB; ++attempt) {
        // Declared outside the try block so that the catch can log the failed statement. It is
        // still empty when the max query was what failed.
        std::string text;
        try {
            // 0 means the next id is not known. The maximum is taken over the whole table and not
            // per server, so servers that share a table continue one series: a maximum of 57 gives
            // 58. If the query returns no digits, strtol yields 0 and the first row gets 1.
            if (fLogID == 0) {
                TSqlStatement max(std::string("select max(") + c.Id + ") from " + table);
                fLogID = static_cast<int32_t>(std::strtol(QueryFirstField(*fDB, max).c_str(), nullptr, 10));
                if (fLogID < 0)
                    fLogID = 0;
            }
            ++fLogID;
            TSqlStatement insert("insert into " + table + columns + "?, ?, ?, ?, '0', ?, NULL, ?, ?, ?, ?, NULL, ?, ?)",
                                 {sid, static_cast<long long>(fLogID), target, status, TSqlDateTime{when},
                                  std::to_string(R.fDBLevel), R.fDBCode, R.fLogCaption, value,
                                  static_cast<long long>(R.fUserInt), R.fUserStr});
            text = insert.LiteralText();
            EngineLogs::UpdateLog(fLogID, text);
            ExecSqlStatement(*fDB, insert);
            S.fLogID = fLogID;
            return;
        } catch (const std::exception &e) {
            failure = e.what();
            DebugTrace(std::string("event engine: insert: ") + e.what());
            EngineLogs::UpdateLog(fLogID, "ERROR ::" + text);
            try {
                // An exception from Final itself is swallowed, so that the next attempt still
                // runs.
                fDB->Final();
            } catch (const std::exception &) {
            }
            // The id may have been taken by another writer in the meantime. With 58 refused for
            // that reason, the next attempt reads 58 as the maximum and tries 59.
            fLogID = 0;
        }
    }
    // The event stays without its row: whoever holds the control learns it.
    if (!failure.empty())
        ReportProblem("data source \"" + db.FStrDB + "\": the event of \"" + target + "\" was not written to " + table +
                      ": " + failure);
}

// Marks this server's rows still at E as closed, because the states that knew their ids are gone
// after a restart. Recovery date and value are left as they are. A failing update is not caught
// here and goes to the caller.
void TFormSumm::CloseOpenRowsAtStart() {
    const TDBDef &db = *fData->fDbDef;
    if (!fDB || !LogTableUsable())
        return;
    const TLogColumns &c = db.fbJWLOG ? KvLogColumns : EvColumns;
    TSqlStatement close("update " + db.FStrLogTab + " set " + c.Status + " = 'R' where " + c.Sid + " = ? and " +
                            c.Status + " = 'E'",
                        {static_cast<long long>(db.FiServerID)});
    EngineLogs::UpdateLog(0, close.LiteralText());
    ExecSqlStatement(*fDB, close);
}

// The date is counted in days, so subtracting the period needs no conversion. Rows of other
// servers in the same table stay. ScanBody catches what this throws.
void TFormSumm::DeleteOldLogRows(int days) {
    const TDBDef &db = *fData->fDbDef;
    if (!fbDoLog || !fDB || !fDB->Connected() || !LogTableUsable())
        return;
    const TLogColumns &c = db.fbJWLOG ? KvLogColumns : EvColumns;
    TSqlStatement remove("delete from " + db.FStrLogTab + " where " + c.Sid + " = ? and " + c.Date + " < ?",
                         {static_cast<long long>(db.FiServerID), TSqlDateTime{fNow() - days}});
    ExecSqlStatement(*fDB, remove);
}

// Compares fSummV of each summary point with a cache of the values taken over last and updates the
// rows that differ. It has to run after PointStep has settled the slots of all points.
void TFormSumm::DoUpdateSummTab() {
    const TDBDef &db = *fData->fDbDef;
    if (!fDB || !fDB->Connected() || !SumTableUsable() || !fAlarmSumm)
        return;
    const std::string &table = db.fStrSumTab;
    const long long sid = db.FiServerID;
    // 1. The rows of this server are written anew at the first call after the start; a row's
    // ev_id is its point's position in the point list, as the viewer numbers its points.
    // A row the database refuses is said; the other points keep their rows.
    const auto refused = [&](const std::string &what, const std::exception &e) {
        DebugTrace("event engine: summary table: " + what + ": " + e.what());
        ReportProblem("data source \"" + db.FStrDB + "\": " + what + ": " + e.what());
    };
    if (!FbSummCacheMade) {
        // Set before the work, so that a refused delete or insert does not make the next scan
        // build rows and cache a second time.
        FbSummCacheMade = true;
        // Maps a point's position to its cache entry. With three points of which the first and the
        // third are summary points, it becomes 0, -1, 1.
        FSummIndex.assign(static_cast<size_t>(fPointList->Count()), -1);
        try {
            ExecSqlStatement(*fDB, TSqlStatement("delete from " + table + " where ev_sid = ?", {sid}));
        } catch (const std::exception &e) {
            refused("the old rows of server " + std::to_string(sid) + " were not deleted from " + table, e);
        }
        for (TPointItem1 *p : *fAlarmSumm) {
            auto entry = std::make_unique<TSummCache1>();
            entry->fPoint = FPointIndex.at(p);
            entry->fiRev = 0;
            FSummIndex[static_cast<size_t>(entry->fPoint)] = static_cast<int>(fSummCache.size());
            try {
                ExecSqlStatement(*fDB, TSqlStatement("insert into " + table +
                                                         " (ev_sid, ev_id, ev_rev, ev_point) values "
                                                         "(?, ?, 0, ?)",
                                                     {sid, static_cast<long long>(entry->fPoint), p->fComment}));
            } catch (const std::exception &e) {
                refused("the summary row of \"" + p->fComment + "\" was not written to " + table, e);
            }
            // Added even when the insert was refused: FSummIndex already refers to this place, and
            // a gap would shift the entries of the points that follow.
            fSummCache.push_back(std::move(entry));
        }
        FSummRetry.assign(fSummCache.size(), false);
    }
    // 2.
    bool anyDirty = false;
    for (TPointItem1 *p : *fAlarmSumm) {
        const int j = FSummIndex.at(static_cast<size_t>(FPointIndex.at(p)));
        if (j < 0)
            continue;
        TSummCache1 &e = *fSummCache[static_cast<size_t>(j)];
        const TSummSlot &v = p->fSummV;
        // A row whose last update failed starts as dirty. Its cache entry already equals the slot,
        // so the comparisons below would not find it again.
        e.fbDirty = FSummRetry[static_cast<size_t>(j)];
        auto take = [&e](auto &mine, const auto &theirs, bool differs) {
            if (differs) {
                mine = theirs;
                e.fbDirty = true;
            }
        };
        take(e.fStart, v.fStart, DoubleDiffers(e.fStart, v.fStart));
        take(e.fFinish, v.fFinish, DoubleDiffers(e.fFinish, v.fFinish));
        take(e.fStatus1, v.fStat1, e.fStatus1 != v.fStat1);
        take(e.fStatus2, v.fStat2, e.fStatus2 != v.fStat2);
        take(e.fLevel, v.fLevel, e.fLevel != v.fLevel);
        take(e.fEV, v.fdblE0, DoubleDiffers(e.fEV, v.fdblE0));
        take(e.fRV, v.fdblR0, DoubleDiffers(e.fRV, v.fdblR0));
        take(e.fAckID, p->fAckID, e.fAckID != p->fAckID);
        anyDirty = anyDirty || e.fbDirty;
    }
    if (!anyDirty)
        return;
    // 3.
    if (fSysOrder[SlotSumCount])
        fSumIncList.push_back(Tick());
    for (size_t j = 0; j < fSummCache.size(); ++j) {
        TSummCache1 &e = *fSummCache[j];
        if (!e.fbDirty)
            continue;
        // A repeated write keeps its revision, since the table has not taken that number yet: 4
        // becomes 5, the update fails, and the next scan writes 5 again.
        if (!FSummRetry[j])
            e.fiRev = e.fiRev < MaxRevision ? e.fiRev + 1 : 1;
        // The connection can break halfway through the rows. The remaining changed rows are then
        // marked for a later scan instead of being lost.
        if (!fDB || !fDB->Connected()) {
            FSummRetry[j] = true;
            continue;
        }
        try {
            ExecSqlStatement(
                *fDB, TSqlStatement("update " + table +
                                        " set ev_edate = ?, ev_rdate = ?, EV_REV = ?, EV_RVAL = ?, "
                                        "EV_EVAL = ?, EV_ACKID = ?, EV_STATUS1 = ?, EV_STATUS2 = ?, "
                                        "EV_LEVEL = ? where ev_sid = ? and ev_id = ?",
                                    {DateOrNull(e.fStart), DateOrNull(e.fFinish), static_cast<long long>(e.fiRev),
                                     NumberOrNull(e.fRV, 1e199), NumberOrNull(e.fEV, 1e199),
                                     static_cast<long long>(e.fAckID), e.fStatus1, e.fStatus2,
                                     static_cast<long long>(e.fLevel), sid, static_cast<long long>(e.fPoint)}));
            FSummRetry[j] = false;
        } catch (const std::exception &ex) {
            // The cache already holds the new values: the row is written again at the next scan.
            refused("the summary row " + std::to_string(e.fPoint) + " was not updated in " + table, ex);
            FSummRetry[j] = true;
        }
    }
}
