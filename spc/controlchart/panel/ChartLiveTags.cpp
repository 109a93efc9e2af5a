// Live tags of the chart through the core API, or in a browser page through the web server's live
// session: up to 100 data tags, four control-value tags per chart and the two alarm output tags
// are subscribed; the callback fills value slots (on the library's or the link's thread, under
// FTagLock) and a sampling step on the form's thread turns the slots into one subgroup text for
// AddData, periodically, on any change or on a trigger tag.
#include "spc/controlchart/panel/ControlChart.h"

#include "platform/system/CodePage.h"
#include "shared/remote/sql/SqlText.h"
#include "platform/system/DebugLog.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"

#include <QMetaObject>

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Bytes per tag name in the block handed to the library or the web link, including the closing
// zero.
constexpr size_t KNameSlot = 256;
// A 4-byte position followed by an 8-byte double.
constexpr size_t KNumericEntry = 12;
// A 4-byte position followed by KEntryText bytes of text.
constexpr size_t KTextEntry = 20;
constexpr size_t KEntryText = 16;

// Numbers of a subgroup text: the shortest form that reads back to the same double.
std::string SampleText(double v) {
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("1E100");
}

// Spaces around the number are allowed and everything between them must be digits with an optional
// minus: " 12 " gives 12, "12a" and blank text fail. On failure value may already have been
// written, as with "12a", so read it only after true.
bool TryInt(const std::string &text, int &value) {
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return false;
    auto [p, ec] = std::from_chars(text.data() + b, text.data() + e + 1, value);
    return ec == std::errc() && p == text.data() + e + 1;
}

} // namespace

// Live control values need the core API even when no data tags are sampled, so connecting and
// closing both ask this.
bool TControlChart::AnyLiveControlValues() const {
    return FKvStati.XParam.bKvStati || FKvStati.RParam.bKvStati || FKvStati.SParam.bKvStati;
}

bool TControlChart::InitKorCoreApi() {
    // In a browser page there is nothing to connect yet; SubscribeTags opens the link.
    return FbInWeb || KorCoreApiD::CoreApiConnect();
}

void TControlChart::CloseKorCoreApi() {
    if (FbInWeb)
        WebDisconnect(FWebID);
    else
        KorCoreApiD::CoreApiDisconnect();
}

void TControlChart::FirstSampleDone() {
    // The flag is cleared before the callback, so OnFirstSample runs once per wait even if it
    // leads back here.
    if (!std::exchange(FWaitingFirstSample, false))
        return;
    if (OnFirstSample)
        OnFirstSample();
}

void TControlChart::RemoveSubscription() {
    // Whoever waits for the first sample is released here too, because after the removal none may
    // come.
    FirstSampleDone();
    FTimer.SetEnabled(false);
    // In a browser page the link stays open here; SubscribeTags and CloseKorCoreApi are the ones
    // that disconnect it.
    if (FSyncID >= 0 && !FbInWeb && KorCoreApiD::KvRemoveAsync)
        KorCoreApiD::KvRemoveAsync(FSyncID);
    FSyncID = -1;
}

bool TControlChart::ConnectKorvane(bool b) {
    FbDB.reset();
    FChartData.Clear();
    RemoveSubscription();
    if (FbConnectKv) {
        if (b) {
            FCSVConnect = FDBConnect = false;
        } else {
            // The connection is shared with the live control values and is closed only when no
            // chart uses them.
            if (!AnyLiveControlValues())
                CloseKorCoreApi();
            FbConnectKv = false;
        }
    } else if (b) {
        FCSVConnect = FDBConnect = false;
        // With live control values in use the connection is taken as already made, so it is not
        // opened again.
        FbConnectKv = AnyLiveControlValues() || InitKorCoreApi();
    }
    if (b && FbConnectKv) {
        {
            // Deliveries write these slots from another thread, hence the lock. Filling them with
            // KMissingFill keeps values of the previous connection from being sampled as new.
            std::lock_guard lock(FTagLock);
            for (int i = 1; i <= KKvTagCount; ++i)
                FRData[static_cast<size_t>(i)] = KMissingFill;
            FLotData.clear();
        }
        SubscribeTags();
    }
    return FbConnectKv;
}

bool TControlChart::SubscribeTags() {
    if (!FbConnectKv && !AnyLiveControlValues())
        return false;
    RemoveSubscription();
    // The index in this list is the position that comes back with each delivery, and the value
    // lands in slot index + 1. With 100 data tags, tag 2 of the R chart has index 100 + 4 + 1 =
    // 105 and slot 106. The order must match the slot arithmetic in LiveControlValues and Gfnc2.
    std::vector<std::string> names(KLiveSlots - 1);
    for (int i = 1; i <= KKvTagCount; ++i)
        names[static_cast<size_t>(i - 1)] = FKvTags[i];
    const TKvStatiParam *charts[3] = {&FKvStati.XParam, &FKvStati.RParam, &FKvStati.SParam};
    for (int c = 0; c < 3; ++c)
        for (int t = 1; t <= 4; ++t)
            names[static_cast<size_t>(KKvTagCount + 4 * c + t - 1)] = charts[c]->Tags[t];
    names[KLiveSlots - 3] = mAlarmOutPut.xAlarmTag;
    names[KLiveSlots - 2] = mAlarmOutPut.rsAlarmTag;
    std::vector<char> nameSlots(names.size() * KNameSlot, '\0');
    for (size_t i = 0; i < names.size(); ++i) {
        // Cutting to one byte less than the slot leaves the zero from the initial fill as
        // terminator.
        const std::string ansi = Utf8ToAnsi(names[i]).substr(0, KNameSlot - 1);
        std::memcpy(&nameSlots[i * KNameSlot], ansi.data(), ansi.size());
    }
    if (FbInWeb) {
        // A new link replaces the old one, whose deliveries would otherwise go on.
        WebDisconnect(FWebID);
        std::string error;
        FWebID = WebConnectTags(FClientSite, FDataHttpServer, Fsrc, false, error, &TControlChart::WebTagCallback,
                                this, -1, 0, static_cast<int>(KNameSlot), nameSlots.data(),
                                static_cast<int>(names.size()));
        // Here FSyncID is no subscription number, just 1 or 0 for whether a link exists.
        FSyncID = FWebID ? 1 : 0;
        FWaitingFirstSample = FWebID != 0;
        if (!FWebID)
            DebugTrace("control chart: no live session: " + (error.empty() ? "no tag known" : error));
        if (FReadtype == 0 || FReadtype == 2)
            FTimer.SetEnabled(true);
        // The browser path returns false even when the link was made; FWebID tells whether there
        // is one.
        return false;
    }
    if (!KorCoreApiD::KvGetTagIDS2)
        return false;
    // Empty names are not looked up and keep -1, which counts as unknown.
    std::vector<int32_t> ids(names.size(), -1);
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            KorCoreApiD::KvGetTagIDS2(1, &nameSlots[i * KNameSlot], static_cast<int32_t>(KNameSlot), 0, &ids[i], 4, 0,
                                      -1, -1);
    bool known = false;
    for (int i = 1; i <= KKvTagCount; ++i) {
        FKvTagIDs[i] = ids[static_cast<size_t>(i - 1)];
        known = known || FKvTagIDs[i] >= 0;
    }
    TKvStatiParam *writable[3] = {&FKvStati.XParam, &FKvStati.RParam, &FKvStati.SParam};
    for (int c = 0; c < 3; ++c)
        for (int t = 1; t <= 4; ++t) {
            writable[c]->TagIDs[t] = ids[static_cast<size_t>(KKvTagCount + 4 * c + t - 1)];
            // One known data or control tag is enough to subscribe; the alarm tags do not count
            // towards it.
            known = known || writable[c]->TagIDs[t] >= 0;
        }
    mAlarmOutPut.xAlarmTagID = ids[KLiveSlots - 3];
    mAlarmOutPut.rsAlarmTagID = ids[KLiveSlots - 2];
    // The full list is passed, unknown IDs included, so that positions stay in line with the
    // slots.
    if (known && KorCoreApiD::KvAsyncSelect)
        FSyncID = KorCoreApiD::KvAsyncSelect(0, "", 4, &TControlChart::OnTagValues, this, 0,
                                             static_cast<int32_t>(ids.size()), ids.data());
    // Read types 0 and 2 sample periodically and need the timer; the others wait for a delivery.
    if (FSyncID >= 0 && (FReadtype == 0 || FReadtype == 2))
        FTimer.SetEnabled(true);
    FWaitingFirstSample = known && FSyncID >= 0;
    return known;
}

// Deliveries without entries are dropped, so they neither mark a change nor start a sampling step.
// The rest take the same path as the library's.
void TControlChart::WebTagCallback(void *context, int32_t a, int32_t count, const void *entries) {
    if (count > 0)
        OnTagValues(context, a, count, entries);
}

void TControlChart::OnTagValues(void *context, int32_t, int32_t count, const void *entries) {
    auto *chart = static_cast<TControlChart *>(context);
    const auto *p = static_cast<const unsigned char *>(entries);
    {
        std::lock_guard lock(chart->FTagLock);
        for (int32_t e = 0; e < count; ++e) {
            uint32_t position = 0;
            // Entries of 12 and 20 bytes follow each other without padding, so the fields are
            // copied out instead of being read through typed pointers.
            std::memcpy(&position, p, 4);
            const bool text = (position & KorCoreApiD::ChangeEntryText) != 0;
            // The text flag shares the word with the position and must be removed before the slot
            // is computed.
            position &= ~KorCoreApiD::ChangeEntryText;
            // Slot 0 belongs to no tag: it holds the last sampled trigger value or the new-lot
            // mark, so position 0 goes to slot 1.
            const size_t slot = position + 1;
            if (!text) {
                double v = 0;
                std::memcpy(&v, p + 4, 8);
                // An entry outside the slots is ignored, but p still moves on, or the entries
                // after it would be misread.
                if (slot < KLiveSlots)
                    chart->FRData[slot] = v;
                p += KNumericEntry;
                continue;
            }
            // The extra zero byte ends a text that fills all 16 bytes.
            char raw[KEntryText + 1] = {};
            std::memcpy(raw, p + 4, KEntryText);
            const std::string value = AnsiToUtf8(raw);
            p += KTextEntry;
            if (slot >= KLiveSlots)
                continue;
            if (chart->FLotType && position == 0) {
                // The lot tag: a new lot starts a subgroup for the trigger of read type 4.
                chart->FRData[0] = value != chart->FLotData ? 1 : 0;
                chart->FLotData = value;
                continue;
            }
            // The number slot only marks that the value is text; the text itself is in FTextData
            // under the same index.
            chart->FRData[slot] = KTextSlot;
            chart->FTextData[slot] = value;
        }
    }
    // The step runs on the form's thread, after the arrival is marked.
    QMetaObject::invokeMethod(
        chart,
        [chart] {
            {
                std::lock_guard lock(chart->FTagLock);
                chart->FKvValChange = true;
            }
            // While the timer runs, the arrival is only marked and the next tick picks it up;
            // otherwise the step runs at once.
            if (!chart->FTimer.Enabled())
                chart->FOnTimer();
        },
        Qt::QueuedConnection);
}

void TControlChart::FOnTimer() {
    // The timer is stopped for the length of the step and started again near the end, so a slow
    // AddData can't be overtaken by ticks.
    FTimer.SetEnabled(false);
    std::string line;
    bool sample = false;
    {
        std::lock_guard lock(FTagLock);
        // Without a valid trigger index the value is KMissingFill, which the range test of read
        // types 2 and 3 refuses.
        const double trigger =
            Fsdtagidx >= 1 && Fsdtagidx <= KKvTagCount ? FRData[static_cast<size_t>(Fsdtagidx)] : KMissingFill;
        switch (FReadtype) {
        case 0:
            sample = true;
            break;
        case 1:
            sample = FKvValChange;
            break;
        case 2:
        case 3:
            sample = trigger > 0 && trigger < KMissingFill;
            break;
        case 4:
            // Samples when the trigger differs from slot 0, where the loop below stores the
            // trigger value of each sample.
            sample = trigger != FRData[0];
            break;
        default:
            break;
        }
        // Cleared whether or not a sample is taken, under the same lock as the test, so an arrival
        // after this point is marked anew.
        FKvValChange = false;
        if (sample) {
            std::vector<std::string> codes;
            SplitText(Ftagtyp, codes, ',');
            std::string numbers, texts;
            int code = 0;
            for (int r = 1; r <= std::min<int>(KKvTagCount, static_cast<int>(codes.size())); ++r) {
                int c = 0;
                // An entry that is no number keeps the code before it: with "1,x,2" tags 1 and 2
                // are numbers and tag 3 is text. Tags beyond the list are not sampled.
                if (TryInt(codes[static_cast<size_t>(r - 1)], c))
                    code = c;
                const double v = FRData[static_cast<size_t>(r)];
                // With a lot type the first tag supplies the lot text at the head of the line,
                // whatever its code says.
                if (FLotType && r == 1) {
                    line = FLotData + ",";
                } else if (code == 1) {
                    numbers +=
                        (numbers.empty() ? "" : ",") + (v > 1e299 || v < -2e300 ? std::string("1E100") : SampleText(v));
                } else if (code == 2) {
                    texts += (texts.empty() ? "" : ",") +
                             (v <= KTextSlot ? FTextData[static_cast<size_t>(r)] : SampleText(v));
                }
                if (r == Fsdtagidx)
                    FRData[0] = v;
            }
            // Numbers come before texts regardless of tag order: lot A1, numbers 5 and 5.1 and
            // text ok give "A1,5,5.1,ok".
            line += numbers;
            if (!texts.empty())
                line += "," + texts;
        }
    }
    // The lock has been released by now, so deliveries can go on while AddData works.
    if (sample && !line.empty() && FbConnectKv) {
        // An exception from AddData is swallowed so that the trigger reset and the timer restart
        // below still happen.
        try {
            int32_t rule1 = 0, rule2 = 0;
            AddData(Now(), line, rule1, rule2);
        } catch (const std::exception &) {
        }
        FirstSampleDone();
        if (FReadtype == 3 && Fsdtagidx >= 1 && Fsdtagidx <= KKvTagCount) {
            {
                std::lock_guard lock(FTagLock);
                // Read type 3 acknowledges its trigger. The local slot is zeroed before the tag is
                // written, so another step in between doesn't sample the same trigger twice.
                FRData[static_cast<size_t>(Fsdtagidx)] = 0;
            }
            WriteTagValue(FKvTagIDs[Fsdtagidx], 0, FKvUID, FKvPWD);
        }
    }
    // Runs without a sample as well, since control values may be live while no data tags are
    // connected.
    LiveControlValues();
    if ((FReadtype == 0 || FReadtype == 2) && FSyncID >= 0)
        FTimer.SetEnabled(true);
    NowTimeSet();
}

void TControlChart::LiveControlValues() {
    int idx = -1;
    TKvStatiParam *charts[3] = {&FKvStati.XParam, &FKvStati.RParam, &FKvStati.SParam};
    const TGrapViewStyles *styles[3] = {&FXVStyle, &FRVStyle, &FSVStyle};
    for (int c = 0; c < 3; ++c) {
        const TKvStatiParam &p = *charts[c];
        if (!p.bKvStati)
            continue;
        // With 100 data tags the bases are 101, 105 and 109 for X, R and s.
        const size_t base = KKvTagCount + 4 * static_cast<size_t>(c) + 1; // slot of the P tag
        double lcl = 0, ucl = 0, cl = 0;
        {
            std::lock_guard lock(FTagLock);
            // Only 0..4 select anything; a text slot, -inf or any far value selects nothing.
            if (FRData[base] < KMissingFill)
                idx = FRData[base] > -1 && FRData[base] < 5 ? static_cast<int>(std::trunc(FRData[base])) : -1;
            // Type 4 takes the values stored in the chart's style and uses the tags only for the
            // selection.
            if (p.StaiType == 4) {
                cl = styles[c]->vCL;
                ucl = styles[c]->vUCL;
                lcl = styles[c]->vLCL;
            } else {
                cl = FRData[base + 1];
                ucl = FRData[base + 2];
                lcl = FRData[base + 3];
            }
        }
        // Called after the lock is released, because Gfnc2 takes FTagLock itself for type 3.
        Gfnc2(p.StaiType, idx, lcl, ucl, cl, c + 1);
    }
}

// Type 0 applies the values on each step, 1 and 3 when the P tag selects 1, 2 when it selects 0,
// and 4 for selections 1 to 4. Other types change nothing.
void TControlChart::Gfnc2(int SType, int idx, double lcl, double ucl, double cl, int Stati) {
    bool apply = false;
    switch (SType) {
    case 0:
        apply = true;
        break;
    case 1:
    case 3:
        apply = idx == 1;
        break;
    case 2:
        apply = idx == 0;
        break;
    case 4:
        apply = idx >= 1 && idx <= 4;
        break;
    default:
        break;
    }
    if (!apply)
        return;
    ControlLineSet(Stati, lcl, ucl, cl);
    if (SType == 3) {
        TKvStatiParam &p = Stati == KChartX ? FKvStati.XParam : Stati == KChartR ? FKvStati.RParam : FKvStati.SParam;
        {
            std::lock_guard lock(FTagLock);
            // Type 3 applies once per request: the P slot is cleared first, then the tag itself.
            // For the R chart with 100 data tags that is slot 100 + 4 + 1 = 105.
            FRData[KKvTagCount + 4 * static_cast<size_t>(Stati - 1) + 1] = 0;
        }
        WriteTagValue(p.TagIDs[1], 0, FKvStati.UID, FKvStati.PWD);
    }
}

// This overload takes the chart first and the centre line last, the reverse of the one with the
// flag. It only stores the values: neither the lines in force nor XRangeChange is touched. The
// negated test below refuses NaN as well.
void TControlChart::ControlLineSet(int Stati, double lcl, double ucl, double cl) {
    // Values not delivered yet leave the lines as they are.
    if (!(cl < KMissingFill && ucl < KMissingFill && lcl < KMissingFill))
        return;
    TGrapViewStyles &s = Stati == KChartX ? FXVStyle : Stati == KChartR ? FRVStyle : FSVStyle;
    // Marks the lines as fixed, so ControlLineGet returns the values stored here.
    s.At = false;
    s.vCL = cl;
    s.vUCL = ucl;
    s.vLCL = lcl;
}
