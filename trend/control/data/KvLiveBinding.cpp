// The core API road of the live binding: name table, subscription, deliveries and the tick.
#include "trend/control/data/KvLiveBinding.h"

#include "platform/system/CodePage.h"
#include "platform/ui/Timer.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/expr/ExpressionParser.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvChartLog.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"

#include <QMetaObject>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <stdexcept>

namespace {

std::string TrimRight(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    return s;
}

// Text that is not a number to its last character gives 0: "12.5" is 12.5, while "12x" and an
// empty text are 0.
double FloatOf(const std::string &s) {
    char *end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == 0 ? v : 0;
}

} // namespace

// The hooks capture this, so the binding must stay at its address and the destructor must clear
// them. The name values start as KvLiveNoValue, which keeps a tag without a delivered value from
// being drawn as 0.
TKvLiveBinding::TKvLiveBinding(TKvChartData &data) : FData(data), FChart(data.Chart) {
    FData.FLiveBinding = this;
    ResetPenValues();
    FChart.frtVarN.assign(KvMaxLiveNames, KvLiveNoValue);
    FChart.FHooks.LiveTick = [this](TKvChart &) { Tick(); };
    FChart.FHooks.DisconnectLive = [this](TKvChart &) { ConnectKorvane(false); };
    FChart.FHooks.RebindLive = [this](TKvChart &) { Rebind(); };
}

TKvLiveBinding::~TKvLiveBinding() {
    // No delivery thread may still be running when the work queued by them is voided.
    WebDisconnect();
    ConnectKorvane(false);
    // Work already queued to the chart holds a weak pointer to FAlive; releasing it makes that
    // work return before it touches the destroyed binding.
    FAlive.reset();
    FChart.FHooks.LiveTick = nullptr;
    FChart.FHooks.DisconnectLive = nullptr;
    FChart.FHooks.RebindLive = nullptr;
    // Another binding may have registered itself with the data meanwhile; its pointer is left
    // alone.
    if (FData.FLiveBinding == this)
        FData.FLiveBinding = nullptr;
}

bool TKvLiveBinding::IsConnectKorvane() const {
    return FChart.FbConnectKv;
}

// Empties the values per pen but not those per name. The mutex is recursive, so a caller that
// already holds it may come here.
void TKvLiveBinding::ResetPenValues() {
    std::lock_guard<std::recursive_mutex> lock(FChart.FMutex);
    fRtData.fill(KvLiveNoValue);
    fbRtStr.fill(false);
    for (auto &s : fRtStr)
        s.clear();
}

// Gives a name its slot, adding it if it is new. Pens, expressions and control lines that use the
// same tag share one slot, and the number stays valid until BuildTagList clears the table.
int TKvLiveBinding::NameIndex(const std::string &name) {
    for (size_t i = 0; i < FNames.size(); ++i)
        if (FNames[i] == name)
            return static_cast<int>(i);
    if (FNames.size() >= KvMaxLiveNames)
        return -1; // the binding holds at most 192 names; further ones stay unbound
    FNames.push_back(name);
    return static_cast<int>(FNames.size()) - 1;
}

// Numbers the tags of all pens afresh and rewrites each pen's source in terms of those numbers.
// Slots from an earlier run mean nothing afterwards, so the subscription has to be made again, as
// KvTag2ID does. An expression takes precedence over a plain tag name.
void TKvLiveBinding::BuildTagList() {
    TExpressionParser &parser = *FChart.fParser;
    parser.ClearExpressions();
    FNames.clear();
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = FChart.SeriesAttribute[n];
        sa.KvTagPos = -1;
        sa.KvExpID = -1;
        std::string exp = TrimRight(sa.KvExp);
        std::string tag = TrimRight(sa.KvTagName);
        if (exp.empty() && tag.empty()) {
            // A pen with no source gets no bound control lines either, even where their text names
            // a tag.
            sa.FControlLineTagPos.fill(-1);
            continue;
        }
        if (!exp.empty()) {
            // Each pass replaces the first bracketed name. With an empty table, "[A]+[B]" becomes
            // " Tag( 0)+[B]" and then " Tag( 0)+ Tag( 1)". A name beyond the table's limit is
            // written as -1.
            while (true) {
                size_t open = exp.find('['), close = exp.find(']');
                if (open == std::string::npos || close == std::string::npos || close < open)
                    break;
                int i = NameIndex(exp.substr(open + 1, close - open - 1));
                exp =
                    exp.substr(0, open) + " Tag( " + std::to_string(i) + ")" + Utf8Prefix(exp.substr(close + 1), 9999);
            }
            sa.KvExp2 = exp;
            try {
                sa.KvExpID = parser.AddExpression(exp);
            } catch (const std::exception &) {
                // With both KvExpID and KvTagPos at -1, UpdatePenValues passes over this pen, so
                // one bad expression does not stop the others.
                sa.KvExpID = -1;
            }
        } else {
            sa.KvTagPos = NameIndex(tag);
        }
        // A control line is either a number or a tag in brackets: "[Limit]" is bound to the name
        // Limit, while "80" keeps -1 and is read as a number by UpdateControlLines.
        for (size_t j = 0; j < 4; ++j) {
            sa.FControlLineTagPos[j] = -1;
            const std::string &cl = sa.FstrControlLine[j];
            if (cl.size() >= 2 && cl[0] == '[')
                sa.FControlLineTagPos[j] = NameIndex(cl.substr(1, cl.size() - 2));
        }
    }
    FChart.fnTag = static_cast<int>(FNames.size());
}

// Replaces the whole subscription: old deliveries are voided, the names are numbered and resolved
// to ids, changes are subscribed, and the current values are read once so that pens need not wait
// for a first change.
bool TKvLiveBinding::KvTag2ID() {
    ResetPenValues();
    // The generation goes up before the removal below, so a delivery still waiting for the chart
    // sees it is outdated and gives up.
    ++fSome;
    FMissing.clear();
    if (!FChart.FbConnectKv)
        return false;
    using namespace KorCoreApiD;
    if (FSyncID >= 0) {
        // The timer rests until the new binding delivers; QueueFirstTick then starts it again.
        if (FChart.FTimer)
            FChart.FTimer->SetEnabled(false);
        if (KvRemoveAsync)
            KvRemoveAsync(FSyncID);
        FSyncID = -1;
    }
    BuildTagList();
    int count = FChart.fnTag;
    if (count == 0 || !KvGetTagIDS2 || !KvAsyncSelect || !KvRead)
        return false;
    // Each name has a fixed slot of 256 zeroed bytes, name 1 starting at byte 256. The cut to 255
    // bytes leaves at least one zero as terminator.
    std::vector<char> nameSlots(static_cast<size_t>(count) * 256, 0);
    for (int i = 0; i < count; ++i) {
        std::string a = AnsiCutBytes(Utf8ToAnsi(FNames[static_cast<size_t>(i)]), 255);
        std::memcpy(&nameSlots[static_cast<size_t>(i) * 256], a.data(), a.size());
    }
    // Ids start at -1, so a name for which no id is written counts as missing. Missing names keep
    // their place in the array, which keeps position and name number the same.
    std::vector<std::int32_t> ids(static_cast<size_t>(count), -1);
    KvGetTagIDS2(count, nameSlots.data(), 256, 0, ids.data(), 4, 0, -1, -1);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (ids[static_cast<size_t>(i)] >= 0)
            any = true;
        else
            FMissing.push_back(FNames[static_cast<size_t>(i)]);
    }
    if (!any)
        return false;
    // The current generation travels with the subscription and comes back with each delivery,
    // where OnCoreValues compares it with fSome.
    FSyncID = KvAsyncSelect(0, "", 4, &TKvLiveBinding::OnCoreValues, this, fSome.load(), count, ids.data());
    if (FSyncID <= 0)
        return true;
    std::vector<TCoreTagValue> records(KvMaxLiveNames);
    for (int i = 0; i < count; ++i) {
        TCoreTagValue &r = records[static_cast<size_t>(i)];
        std::memset(&r, 0, sizeof r);
        r.Id = ids[static_cast<size_t>(i)];
        // Zeroed bytes would read as a genuine 0.0, so the value field is preset to KvLiveNoValue.
        double none = KvLiveNoValue;
        std::memcpy(r.Value, &none, 8);
    }
    KvRead(0, "", count, records.data());
    // Delivery threads write the same tables, so the lock covers the copying. It is taken here
    // only after KvRead has returned.
    std::lock_guard<std::recursive_mutex> lock(FChart.FMutex);
    for (int i = 0; i < count; ++i) {
        const TCoreTagValue &r = records[static_cast<size_t>(i)];
        if (ids[static_cast<size_t>(i)] < 0)
            continue;
        if (r.Type == CoreTypeText) {
            fbrtVarS[static_cast<size_t>(i)] = true;
            // Text may fill all 16 bytes without a terminator, so its length is bounded by
            // strnlen.
            frtVarS[static_cast<size_t>(i)] = AnsiToUtf8(std::string(
                reinterpret_cast<const char *>(r.Value), strnlen(reinterpret_cast<const char *>(r.Value), 16)));
        } else {
            fbrtVarS[static_cast<size_t>(i)] = false;
            double v;
            if (r.Type == CoreTypeByte)
                v = r.Value[0];
            else
                std::memcpy(&v, r.Value, 8);
            FChart.frtVarN[static_cast<size_t>(i)] = v;
        }
    }
    // Pens and control lines are derived from the name tables and so must be updated after them,
    // still under the lock.
    UpdatePenValues();
    UpdateControlLines();
    return true;
}

// In a browser page the connection state follows the outcome of making the link, and so does the
// timer. On the core road nothing happens while disconnected, as ConnectKorvane resolves the tags
// later anyway.
void TKvLiveBinding::Rebind() {
    TKvChart &c = FChart;
    if (c.FbInWeb) {
        c.FbConnectKv = KvTag2Web() != nullptr;
        if (c.FTimer)
            c.FTimer->SetEnabled(c.FbConnectKv);
    } else if (c.FbConnectKv) {
        KvTag2ID();
    }
}

void TKvLiveBinding::RegisterRT() {
    KvTag2ID();
    FChart.UpdateTimeButtons();
}

// Walks packed entries: a 4-byte index, then 8 bytes of double or 16 of text. A number followed by
// a text takes bytes 0 to 11 and 12 to 31. Values can thus be unaligned, hence the memcpy.
// OnCoreValues holds the chart's mutex around this call.
void TKvLiveBinding::Deliver(std::int32_t count, const unsigned char *items) {
    const unsigned char *p = items;
    for (std::int32_t k = 0; k < count; ++k) {
        std::uint32_t index;
        std::memcpy(&index, p, 4);
        p += 4;
        bool text = index & KorCoreApiD::ChangeEntryText;
        index &= 0x7FFFFFFFu;
        if (text) {
            char buf[16];
            std::memcpy(buf, p, 16);
            // At most 14 bytes of the text are kept, and the zero ends it even when all 16 bytes
            // are filled.
            buf[14] = 0;
            p += 16;
            // An index outside the table is dropped only after p has moved on, so the entries
            // behind it are still read correctly.
            if (index < KvMaxLiveNames) {
                fbrtVarS[index] = true;
                frtVarS[index] = AnsiToUtf8(std::string(buf, strnlen(buf, 15)));
            }
        } else {
            double v;
            std::memcpy(&v, p, 8);
            p += 8;
            if (index < KvMaxLiveNames) {
                fbrtVarS[index] = false;
                FChart.frtVarN[index] = v;
            }
        }
    }
}

// Runs on a thread of the library. The generation is compared on entry, while waiting for the
// chart and again once the lock is held, because a rebind can happen at each of these points and
// would give the indexes another meaning.
void TKvLiveBinding::OnCoreValues(void *context, std::int32_t generation, std::int32_t count, const void *items) {
    auto *self = static_cast<TKvLiveBinding *>(context);
    if (!self || !items || count <= 0 || generation != self->fSome.load())
        return;
    TKvChart &chart = self->FChart;
    {
        // A binding being replaced holds the chart while it waits for this delivery to end: the
        // delivery gives up then instead of waiting for the chart.
        std::unique_lock<std::recursive_mutex> lock(chart.FMutex, std::defer_lock);
        while (!lock.try_lock()) {
            if (generation != self->fSome.load())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The binding may have been replaced while this delivery waited.
        if (generation != self->fSome.load())
            return;
        self->Deliver(count, static_cast<const unsigned char *>(items));
        self->UpdatePenValues();
        self->UpdateControlLines();
    }
    self->QueueFirstTick(generation);
}

void TKvLiveBinding::QueueFirstTick(int generation) {
    // The timer and the pens' drawing belong to the chart's thread.
    std::weak_ptr<int> alive = FAlive;
    QMetaObject::invokeMethod(
        &FChart,
        [this, alive, generation]() {
            // The order counts: alive is tested first because fSome is a member of the binding,
            // which may be gone by now.
            if (alive.expired() || generation != fSome.load())
                return;
            TKvChart &c = FChart;
            // A running timer means an earlier delivery has already done this, so later deliveries
            // add no extra tick.
            if (!c.FTimer || c.FTimer->Enabled())
                return;
            Tick();
            // In a browser page the tick runs only while a web link exists.
            bool run = c.FbInWeb ? FWebLink != nullptr : FSyncID >= 0;
            if (run)
                c.FTimer->SetEnabled(true);
        },
        Qt::QueuedConnection);
}

// Carries name values over to pens. fbRtStr tells which table holds for a pen; the other may keep
// an older value. It writes tables shared with the delivery threads, so the chart's mutex must be
// held, as KvTag2ID and OnCoreValues do.
void TKvLiveBinding::UpdatePenValues() {
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = FChart.SeriesAttribute[n];
        size_t pn = static_cast<size_t>(n);
        if (sa.KvExpID < 0 && sa.KvTagPos >= 0) {
            size_t pos = static_cast<size_t>(sa.KvTagPos);
            fbRtStr[pn] = fbrtVarS[pos];
            if (fbRtStr[pn])
                fRtStr[pn] = frtVarS[pos];
            else
                fRtData[pn] = FChart.frtVarN[pos];
        } else if (sa.KvExpID >= 0) {
            double v;
            try {
                v = FChart.fParser->GetResults(sa.KvExpID);
            } catch (const std::exception &) {
                v = KvLiveNoValue;
            }
            // A failed or undefined result becomes KvLiveNoValue, and AppendLivePoints then leaves
            // the pen without a point.
            fRtData[pn] = std::isnan(v) ? KvLiveNoValue : v;
            fbRtStr[pn] = false;
        }
    }
}

// Turns the four control lines of each pen into numbers: an unbound line from its own text, a
// bound one from its tag's latest value. A tag that holds text gives 0.
void TKvLiveBinding::UpdateControlLines() {
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = FChart.SeriesAttribute[n];
        for (size_t j = 0; j < 4; ++j) {
            int p = sa.FControlLineTagPos[j];
            if (p < 0)
                sa.FControlLine[j] = FloatOf(sa.FstrControlLine[j]);
            else
                sa.FControlLine[j] = fbrtVarS[static_cast<size_t>(p)] ? 0 : FChart.frtVarN[static_cast<size_t>(p)];
        }
    }
}

void TKvLiveBinding::AppendLivePoints() {
    TKvChart &c = FChart;
    bool nowDown = c.fXNowBtn && c.fXNowBtn->Down();
    // With a database connected, live points are added only while the Now button is down.
    if (FData.IsConnectDB() && !nowDown)
        return;
    std::int64_t t = DtToMsExact(Now());
    std::int64_t period = c.fb500msec ? 500 : static_cast<std::int64_t>(c.FDInterval) * 1000;
    // Besides reporting the bad setting, this keeps the remainder below from dividing by zero.
    // Tick catches the exception and logs it.
    if (period <= 0)
        throw std::domain_error("sampling period (RTScantime) of " + std::to_string(c.FDInterval) +
                                " s: nothing is sampled");
    // Rounds down to the sampling boundary. With a period of 5000, 12345678 becomes 12345000, and
    // ticks up to 12349999 give the same boundary and return at the next test.
    t -= t % period;
    if (t == fLastAdd)
        return;
    // Noted before the points are added, so a failure further down is not repeated for the same
    // boundary; the next one is tried instead.
    fLastAdd = t;
    {
        std::lock_guard<std::recursive_mutex> lock(c.FMutex);
        // The window's end moves when t lies beyond it or before the window's start, as after the
        // clock was set back. With end 100000 and range 60000, t = 105000 or 30000 becomes the new
        // end, while 70000 changes nothing.
        if (c.FXValueMAX64D < t || t < c.FXValueMAX64D - c.FXValueRange64)
            c.FXValueMAX64D = t;
        for (int n = 1; n <= KvPenCount; ++n) {
            size_t pn = static_cast<size_t>(n);
            TKvSeriresAttibutes &sa = c.SeriesAttribute[n];
            // A text is plotted as the number StringIndex gives for it.
            if (fbRtStr[pn]) {
                AddXY(c, n, t, StringIndex(c, fRtStr[pn]), kvLiveAppend);
                sa.MinValueC = sa.MaxValueC = 0;
            } else if (fRtData[pn] < 1e300) {
                AddXY(c, n, t, fRtData[pn], kvLiveAppend);
            }
        }
        c.m_DataDirty = true;
        // Without a web link no new values can arrive in a browser page, so the timer stops after
        // this point.
        if (c.FbInWeb && !FWebLink && c.FTimer)
            c.FTimer->SetEnabled(false);
    }
    c.UpdateDigitalGrid();
}

void TKvLiveBinding::Tick() {
    // A failed tick must not escape the timer: it is logged and the next tick tries again.
    try {
        AppendLivePoints();
    } catch (const std::exception &e) {
        KvChartLog(std::string("ee: ") + e.what());
    }
}

// Calling with true while already connected is allowed and makes the binding anew. The timer is
// stopped first: on the web road it restarts here once the link exists, on the core road after the
// first delivery.
void TKvLiveBinding::ConnectKorvane(bool b) {
    TKvChart &c = FChart;
    FData.DropCsvTable();
    if (c.FTimer)
        c.FTimer->SetEnabled(false);
    if (c.FbInWeb) {
        WebDisconnect();
        // Raised after the old link is released and before KvTag2Web, so the new link belongs to a
        // new generation.
        ++fSome;
        if (b) {
            c.FbConnectKv = KvTag2Web() != nullptr;
            if (c.FbConnectKv && c.FTimer)
                c.FTimer->SetEnabled(true);
        } else {
            ResetPenValues();
        }
        c.UpdateTimeButtons();
        return;
    }
    using namespace KorCoreApiD;
    // Deliveries of the old subscription see the new generation and end, so the removal below
    // never waits for one that waits for the chart.
    ++fSome;
    if (FSyncID >= 0) {
        if (KvRemoveAsync)
            KvRemoveAsync(FSyncID);
        FSyncID = -1;
    }
    if (c.FbConnectKv && !b) {
        CoreApiDisconnect();
        c.FbConnectKv = false;
        ResetPenValues();
    } else if (!c.FbConnectKv && b) {
        c.FbConnectKv = CoreApiConnect();
        // Without the library the chart works on without live values; a runtime that does not
        // answer would otherwise leave the live pens empty without a word.
        if (!c.FbConnectKv && KorCoreApiLoaded()) {
            const std::string text = "the runtime does not answer: no live values";
            FData.NoteFailure(text);
            FData.SetLiveFailure(text);
        }
    }
    // The failure text is cleared by a working connection or a wanted disconnect, and stays after
    // a failed attempt.
    if (c.FbConnectKv || !b)
        FData.SetLiveFailure("");
    // A chart whose pens name no known tag stays connected, so that the runtime's tag picker
    // can fill it; MissingTags names what was not found.
    if (b && c.FbConnectKv)
        KvTag2ID();
    c.UpdateTimeButtons();
}
