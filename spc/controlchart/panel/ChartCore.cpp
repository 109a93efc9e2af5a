// The chart's spine: one subgroup text into the row cache and back out with its rule numbers,
// the rebuild of the row cache from an input table (VozoFeeder) and of the plotted subgroups
// from the cache (XRangeChange), and what an alarm sets off: rule numbers written to live tags,
// the alarm sound and the rows of the alarm log.
#include "spc/controlchart/panel/ControlChart.h"

#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "platform/system/NumberText.h"
#include "platform/system/UserTrace.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "spc/controlchart/panel/SpcAlarmLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// A value field of a subgroup text or a file: a number, or the unreadable mark.
double FieldValue(const std::string &text) {
    double v = 0;
    return TryTextToFloat(text, v) ? v : KMissingValue;
}

// Times are compared exactly; two rows a fraction of a second apart belong to different subgroups.
bool SameKey(const TSpcRow &a, const TSpcRow &b, bool lot) {
    return lot ? a.Lot == b.Lot : a.PTime == b.PTime;
}

bool HasKey(const TSpcRow &r, bool lot) {
    return lot ? !r.Lot.empty() : r.PTime != 0;
}

} // namespace

// Rebuilds the row cache by joining neighbouring input rows with the same key into one subgroup.
// Two rows of lot L1 with 3 and 2 valid values become one row with 5 samples. Only neighbours are
// joined, so the input must arrive ordered by key. It leaves the plotted records empty, and
// XRangeChange has to follow to fill them.
void TControlChart::VozoFeeder(const TSpcRowTable &DB) {
    try {
        FChartData.Clear();
        FbDB = std::make_unique<TSpcRowTable>(FLotType, KMaxSamples, FaccCnt);
        // A first blank row gives the loop a current row to compare with; the first key found
        // takes it over.
        FbDB->Append(KMissingFill);
        int max = 0, k = 0;
        for (int i = 0; i < DB.Count(); ++i) {
            const TSpcRow &in = DB.Row(i);
            TSpcRow *cur = &FbDB->Last();
            if (!SameKey(in, *cur, FLotType)) {
                // A new row is opened only when the current one has a key and at least one sample.
                // Otherwise it is wiped and reused, so subgroups without samples never stay in
                // front of a later one.
                if (HasKey(*cur, FLotType) && k > 0) {
                    max = std::max(max, k);
                    cur = &FbDB->Append(KMissingFill);
                } else {
                    // A row without a key is no subgroup: none of its values pass to the next key.
                    std::fill(cur->Dat.begin(), cur->Dat.end(), KMissingFill);
                    std::fill(cur->Acc.begin(), cur->Acc.end(), std::string());
                }
                cur->Lot = in.Lot;
                cur->PTime = in.PTime;
                k = 0;
            }
            for (double v : in.Dat) {
                if (k == KMaxSamples)
                    continue;
                // Unreadable values (the loaders' 1e100) and empty cells are not samples: they
                // would pull the mean and the range of the subgroup towards 0.
                if (!IsValidSample(v))
                    continue;
                // Samples are packed without gaps: 5, empty, 7 is stored as 5, 7. k runs on over
                // all rows of the subgroup.
                cur->Dat[static_cast<size_t>(k++)] = v;
            }
            for (int a = 0; a < FaccCnt && a < static_cast<int>(in.Acc.size()); ++a)
                FbDB->SetAcc(*cur, a, in.Acc[static_cast<size_t>(a)]);
        }
        // The last row gets no successor to reuse it, so it is removed here if it holds no sample.
        if (k == 0)
            FbDB->DropLast();
        max = std::max(max, k);
        // With no valid sample at all, the list and the picture are refreshed as empty, and
        // FMaxRow and the chart choice stay as they were.
        if (max == 0) {
            FChartData.Clear();
            FileLoad(0);
            FStyle();
            return;
        }
        // The widest subgroup sets the sample count for all of them; narrower rows keep the
        // missing mark in their remaining cells.
        FMaxRow = max;
        FbDataChanged = true;
        if (FVisibleGrap != KGrapHisto) {
            // More than 10 samples switch the second chart to S and a single one switches it to R;
            // from 2 to 10 the current choice stays. The button moves along, so with 12 samples
            // Xbar-R becomes Xbar-S.
            if (FMaxRow > 10) {
                FVisibleGrap = KGrapS;
                if (FButtonNo == KButtonXbarR)
                    FButtonNo = KButtonXbarS;
                else if (FButtonNo == KButtonR)
                    FButtonNo = KButtonS;
            } else if (FMaxRow == 1) {
                FVisibleGrap = KGrapR;
                if (FButtonNo == KButtonXbarS)
                    FButtonNo = KButtonXbarR;
                else if (FButtonNo == KButtonS)
                    FButtonNo = KButtonR;
            }
        }
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("VozoFeeder:") + e.what() + "\r\n");
    }
}

// Refills the plotted records from the cache for the current window and recalculates. The cache
// itself is not changed, so this can be called after any change of window or settings.
void TControlChart::XRangeChange() {
    if (!FbDB)
        return;
    try {
        if (FScale.PT >= 1 && FScale.PT <= KTimeScaleCount)
            FTimeWidth = FSCType[FScale.PT].STime;
        // Marks the user set on a subgroup stay with it through the rebuild.
        std::map<std::string, std::pair<bool, TColor>> lotMarks;
        std::map<TDateTime, std::pair<bool, TColor>> timeMarks;
        for (int i = 0; i < FChartData.Count(); ++i) {
            const TDataRec &r = FChartData.Items(i);
            if (FLotType)
                lotMarks[r.mLot] = {r.Visible, r.MarkColor};
            else
                timeMarks[r.pTime] = {r.Visible, r.MarkColor};
        }
        FChartData.Clear();
        const int n = FbDB->Count();
        // Lot axis: rows k (1-based) with n + FXShift - FLotCnt < k <= n + FXShift.
        int first = 0, last = n;
        // With 50 rows, FLotCnt 20 and FXShift -5, first is 25 and last is 45: rows 26 to 45
        // counted from 1. The clamps keep a shift past either end within the cache.
        if (FLotType) {
            first = std::clamp(n + FXShift - FLotCnt, 0, n);
            last = std::clamp(n + FXShift, 0, n);
        }
        // FTimeWidth is in seconds and times are in days, hence 86400. The window excludes its
        // start and includes FMaxTime.
        const TDateTime from = FMaxTime - FTimeWidth / 86400.0;
        for (int i = first; i < last; ++i) {
            const TSpcRow &row = FbDB->Row(i);
            if (!FLotType && !(row.PTime > from && row.PTime <= FMaxTime))
                continue;
            TDataRec &r = FChartData.AddRec();
            r = TDataRec{};
            r.Visible = false;
            r.MarkColor = -1;
            r.mLot = row.Lot;
            r.pTime = row.PTime;
            r.rDat.fill(KMissingFill);
            for (int j = 1; j <= FMaxRow && j <= KMaxSamples; ++j) {
                // Plotted samples count from 1, cached ones from 0.
                r.rDat[j] = row.Dat[static_cast<size_t>(j - 1)];
                // A record is visible as soon as one of its samples is valid; a mark remembered
                // from before the rebuild then replaces this result, so a hidden subgroup stays
                // hidden.
                r.Visible = r.Visible || IsValidSample(r.rDat[j]);
            }
            for (int a = 1; a <= FaccCnt && a <= KAccCount; ++a)
                r.accDat[a] = row.Acc[static_cast<size_t>(a - 1)];
            if (FLotType) {
                if (auto it = lotMarks.find(r.mLot); it != lotMarks.end())
                    std::tie(r.Visible, r.MarkColor) = it->second;
            } else if (auto it = timeMarks.find(r.pTime); it != timeMarks.end()) {
                std::tie(r.Visible, r.MarkColor) = it->second;
            }
        }
        // Runs once the list is complete and the remembered marks are back in place.
        SPCDataCalc();
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("XRangeChange:") + e.what());
    }
}

// Adds one subgroup by building an input table from the cached rows still in the window plus the
// new row, then running the normal rebuild. If the new key equals that of the last cached row,
// VozoFeeder joins the two.
void TControlChart::AddDataRuleCheck(TDateTime dt, const std::string &Data, int32_t &rule1, int32_t &rule2) {
    FMaxTime = dt;
    std::vector<std::string> fields;
    SplitText(Data, fields, ',');
    const int keyFields = FLotType ? 1 : 0;
    const int given = static_cast<int>(fields.size()) - keyFields;
    // The text is an optional lot, then the values, then FaccCnt accompanying fields. On a lot
    // axis with FaccCnt 1, "L1,5,6,7,a" has 4 fields after the lot and so 3 values. The table is
    // never narrower than FMaxRow, so cached samples still fit.
    const int values = std::max({FMaxRow, given - FaccCnt, 0});
    TSpcRowTable input(FLotType, values, FaccCnt);
    if (FbDB) {
        const int n = FbDB->Count();
        // One place is left for the new row: with 40 lots cached and FLotCnt 25, first is 16 and
        // 24 rows are kept.
        const int first = FLotType ? std::max(0, n - (FLotCnt - 1)) : 0;
        const TDateTime from = FMaxTime - FTimeWidth / 86400.0;
        for (int i = first; i < n; ++i) {
            const TSpcRow &cached = FbDB->Row(i);
            if (!FLotType && cached.PTime < from)
                continue;
            TSpcRow &row = input.Append(KMissingFill);
            row.Lot = cached.Lot;
            row.PTime = cached.PTime;
            std::copy_n(cached.Dat.begin(), std::min<size_t>(cached.Dat.size(), row.Dat.size()), row.Dat.begin());
            for (int a = 0; a < FaccCnt && a < static_cast<int>(cached.Acc.size()); ++a)
                row.Acc[static_cast<size_t>(a)] = cached.Acc[static_cast<size_t>(a)];
        }
        // The rows have been copied by now; VozoFeeder creates the next cache from them.
        FbDB.reset();
    }
    TSpcRow &row = input.Append(KMissingFill);
    if (FLotType)
        input.SetLot(row, fields.empty() ? std::string() : fields[0]);
    else
        row.PTime = dt;
    // Accompanying fields are counted from the end of the text, so whatever remains in front of
    // them is values.
    const int valueFields = std::max(given - FaccCnt, 0);
    for (int j = 0; j < valueFields && j < values; ++j)
        row.Dat[static_cast<size_t>(j)] = FieldValue(fields[static_cast<size_t>(keyFields + j)]);
    for (int a = 0; a < FaccCnt && valueFields + a < given; ++a)
        input.SetAcc(row, a, fields[static_cast<size_t>(keyFields + valueFields + a)]);
    VozoFeeder(input);
    XRangeChange();
    // The rules are those of the last plotted record. With nothing plotted both outputs keep the
    // caller's values, as does rule2 when neither S nor R is shown.
    if (FChartData.Count() > 0) {
        const TDataRec &R = FChartData.Items(FChartData.Count() - 1);
        rule1 = R.Xrule;
        if (FVisibleGrap == KGrapS)
            rule2 = R.Srule;
        else if (FVisibleGrap == KGrapR)
            rule2 = R.Rrule;
    }
}

void TControlChart::AppendLog(const std::string &ss) {
    AppendUserTrace("SPC.LOG", Utf8ToAnsi(ss) + "\r\n");
}

// Entry point for a live subgroup: check the rules, write them to the tags, count repeats, then
// sound and log. The steps after the check all depend on its two rule numbers.
void TControlChart::AddData(TDateTime dt, const std::string &Data, int32_t &rule1, int32_t &rule2) {
    FMaxTime = dt;
    AddDataRuleCheck(dt, Data, rule1, rule2);
    if (FbConnectKv) {
        // Rule 0 is written as well, which takes an earlier alarm number off the tag.
        WriteTagValue(mAlarmOutPut.xAlarmTagID, rule1, FKvUID, FKvPWD);
        WriteTagValue(mAlarmOutPut.rsAlarmTagID, rule2, FKvUID, FKvPWD);
    }
    // The repeats count this subgroup, so that a sound with delay d sounds from the (d+1)-th
    // subgroup in a row breaking its rule.
    FxSoundDelay = rule1 > 0 && rule1 == FxSoundrule_id ? FxSoundDelay + 1 : 0;
    FrsSoundDelay = rule2 > 0 && rule2 == FrsSoundrule_id ? FrsSoundDelay + 1 : 0;
    // Must follow the two counts above, which compare with the previous subgroup's rules. Rules 3,
    // 3, 5 give the counts 0, 1, 0.
    FxSoundrule_id = rule1;
    FrsSoundrule_id = rule2;
    AlarmSound(rule1, rule2);
    AlarmLog(rule1, rule2);
}

bool TControlChart::WriteTagValue(int32_t id, double value, int32_t uid, const std::string &pwd) {
    // A negative id means no tag, and KvWrite may be unbound; both return false without a write. A
    // return of 0 from KvWrite is success.
    if (id < 0 || !KorCoreApiD::KvWrite)
        return false;
    const std::string password = Utf8ToAnsi(pwd);
    return KorCoreApiD::KvWrite(uid, password.c_str(), 1, 1, 8, &id, &value) == 0;
}

void TControlChart::AlarmSound(int32_t rule1, int32_t rule2) {
    bool x = rule1 != 0 && mAlarmOutPut.xSoundEnable;
    bool s = rule2 != 0 && mAlarmOutPut.rsSoundEnable;
    std::string path;
    int count = 0;
    // Entries are tried in order, with the X rule before the R or S rule within each, and the
    // first one whose delay is reached ends the search.
    for (int i = 1; i <= KAlarmSoundCount && (x || s); ++i) {
        const TAlarmSound &e = mAlarmOutPut.sound[i];
        if (x && e.rule_id == rule1) {
            path = e.path;
            count = e.sound_Cnt;
            if (FxSoundDelay >= e.delay)
                break;
            x = false;
        }
        if (s && e.rule_id == rule2) {
            path = e.path;
            count = e.sound_Cnt;
            if (FrsSoundDelay >= e.delay)
                break;
            s = false;
        }
    }
    std::error_code ec;
    // These exits come before FSound is replaced, so a sound already playing carries on.
    if (!(x || s) || path.empty() || !std::filesystem::is_regular_file(path, ec) || count <= 0)
        return;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A new alarm sound replaces the one playing.
    FSound = std::make_unique<TKWavePlayer>(nullptr, FSoundOut ? FSoundOut : DefaultWaveOut());
    std::string error;
    // A sound that cannot be played is only traced, so the alarm log that follows in AddData is
    // still written.
    if (!FSound->TryPlay(bytes, count, &error)) {
        DebugTrace("alarm sound " + path + ": " + error);
        FSound.reset();
    }
}

void TControlChart::AlarmLog(int32_t rule1, int32_t rule2) {
    // Without a log table, inside a web page or with nothing plotted, nothing is written and the
    // remembered rules and ids stay unchanged.
    if (FbInWeb || mAlEvDB.DSN.empty() || mAlEvDB.alog_Table.empty() || FChartData.Count() == 0)
        return;
    TDataRec &R = FChartData.Items(FChartData.Count() - 1);
    TSpcAlarmLog log(mAlEvDB, FRemotePort);
    const TAlarmRowContext row{FLotType, R.pTime, R.mLot, FScale.Titol, FScale.Uni};
    const TDateTime now = Now();
    // Keeps one log row per run of a rule. For rules 0, 2, 2, 0 the second subgroup inserts a row,
    // the third carries its id on, and the fourth updates that row and gets id 0.
    auto one = [&](int rule, int previous, double previousId, double &id, int ctype) {
        auto open = [&] {
            return rule <= 0 ? 0.0 : log.InsertAlarmLog(ctype, rule, GetRuleCmt(FRule, rule), row, now);
        };
        if (rule != previous) {
            // m_Lot is still the lot of the previous subgroup here, the last one of the run being
            // closed.
            if (previousId > 0)
                log.UpdateAlarmLog(m_Lot, previousId, FLotType, now);
            id = open();
        } else {
            // An unchanged rule without a logged row, id 0, gets one now.
            id = rule <= 0 ? 0.0 : previousId != 0 ? previousId : open();
        }
    };
    one(rule1, m_rule1, m_id1, R.xid, KAlarmChartX);
    one(rule2, m_rule2, m_id2, R.srid, FVisibleGrap == KGrapS ? KAlarmChartS : KAlarmChartR);
    // Remembered for the next subgroup, and only after both calls above have used the old values.
    m_rule1 = rule1;
    m_rule2 = rule2;
    m_id1 = R.xid;
    m_id2 = R.srid;
    m_Lot = R.mLot;
}

void TControlChart::DBSavePeriodTimerTimer() {
    // Inside a web page the log is not purged from here, so the timer turns itself off at its
    // first tick.
    if (FbInWeb) {
        DBSavePeriodTimer.SetEnabled(false);
        return;
    }
    TSpcAlarmLog log(mAlEvDB, FRemotePort);
    const TDateTime now = Now();
    // The retention time is in days, like the times it is subtracted from; 0 or less keeps all
    // rows. Alarms and events have separate limits.
    if (mAlEvDB.aTime > 0)
        log.DeleteDBLog(mAlEvDB.alog_Table, 0, now - mAlEvDB.aTime);
    if (mAlEvDB.eTime > 0)
        log.DeleteDBLog(mAlEvDB.elog_Table, 1, now - mAlEvDB.eTime);
}

// Empties only the plotted records. The row cache stays, so the next XRangeChange brings the
// subgroups back.
void TControlChart::ClearData() {
    FChartData.Clear();
    FStyle();
}
