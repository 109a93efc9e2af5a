// Live tags of the multi chart through the core API: the items' listed tags share 100 slots,
// each item has 14 of its own for its control-line and alarm tags. Deliveries arrive on the
// library's thread and are stored on the form's; the refresh cycle moves them into the items
// and applies the shown item's tag-driven control lines.
#include "spc/multichart/engine/MControlChartCalc.h"

#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"

#include <cmath>
#include <cstring>

namespace {

// Fixed width of one name in the table handed to the library. ConnectKorvane copies at most 255
// bytes into a zeroed cell, so a name that is too long is cut and still ends in a zero byte.
constexpr size_t KNameSlot = 256;
// A delivered entry is a 4-byte slot number followed by an 8-byte double, or by a 16-byte text
// field when the slot number carries the ChangeEntryText bit. That gives 12 and 20 bytes, and the
// entries follow each other without padding.
constexpr size_t KNumericEntry = 12;
constexpr size_t KTextEntry = 20;
constexpr size_t KEntryText = 16;

// Charts count from 0 here (X, R, S), while gcode in ApplyTagControlLines counts from 1. An index
// other than 0 or 1 yields the S settings.
TItemKvStati &Stati(PParamRec &p, int chart) {
    return chart == 0 ? p.XKvStati : chart == 1 ? p.RKvStati : p.SKvStati;
}

} // namespace

bool TMControlChartCalc::InitKorCoreApi() {
    return FbInWeb || KorCoreApiD::CoreApiConnect();
}

// Ends the subscription in either mode. The timer stops first so that no further cycle is
// scheduled. FSyncID is a library id outside web mode and a mere flag inside it, hence the FbInWeb
// test before KvRemoveAsync. The final -1 means not subscribed.
void TMControlChartCalc::RemoveSubscription() {
    SetLiveTimer(false);
    if (FSyncID >= 0 && !FbInWeb && KorCoreApiD::KvRemoveAsync)
        KorCoreApiD::KvRemoveAsync(FSyncID);
    WebDisconnect(FWebID);
    FSyncID = -1;
}

// The given item decides whether to connect at all, but the subscription built here covers the
// tags of all items up to KMaxItems. The name table, the id table and the slot numbers in
// deliveries share one index, so their layouts must change together. Web mode returns false even
// when the link is up; there FSyncID carries the outcome.
bool TMControlChartCalc::ConnectKorvane(int item) {
    if (item < 0 || item >= FParams.Count())
        return false;
    PParamRec &caller = *FParams.Items(item);
    if (!caller.bConnectKv && !caller.XKvStati.bKvStati && !caller.RKvStati.bKvStati && !caller.SKvStati.bKvStati)
        return false;
    RemoveSubscription();
    std::vector<char> names(KLiveSlots * KNameSlot, 0);
    auto put = [&](int slot, const std::string &name) {
        std::memset(&names[static_cast<size_t>(slot) * KNameSlot], 0, KNameSlot);
        std::strncpy(&names[static_cast<size_t>(slot) * KNameSlot], Utf8ToAnsi(name).c_str(), KNameSlot - 1);
    };
    // Slots that the next pass does not reach keep these names, but FSharedSlots gives them no
    // owner, so FOnTimer copies their values into no item.
    for (int k = 0; k < KLiveShared; ++k)
        put(k, caller.KvTags[k + 1]);
    // The shared slots again from slot 0: each item's names up to its first empty one.
    FSharedSlots.fill({-1, 0});
    int owner = 0, position = 1;
    // With three names in item 0 and two in item 1, slots 0 to 2 become {0,1}, {0,2}, {0,3} and
    // slots 3 and 4 become {1,1}, {1,2}. Items that find no slot left among the shared ones get no
    // listed tags.
    for (int slot = 0; slot < KLiveShared && owner < FParams.Count(); ++slot) {
        const PParamRec &p = *FParams.Items(owner);
        // The position is tested first, so KvTags is not read past its last entry.
        if (position > KItemKvTags || p.KvTags[position].empty()) {
            if (++owner >= FParams.Count())
                break;
            position = 1;
        }
        put(slot, FParams.Items(owner)->KvTags[position]);
        FSharedSlots[static_cast<size_t>(slot)] = {owner, position++};
    }
    for (int k = 0; k < FParams.Count() && k < KMaxItems; ++k) {
        PParamRec &p = *FParams.Items(k);
        // Item 2 starts at 100 + 14 * 2 = 128. Its four R tags take 132 to 135 and its alarm tags
        // 140 and 141. The KMaxItems bound in the loop keeps the last block inside the table.
        const int base = KLiveShared + KLiveItemSlots * k;
        for (int chart = 0; chart < 3; ++chart)
            for (int t = 1; t <= 4; ++t)
                put(base + chart * 4 + t - 1, Stati(p, chart).Tags[t]);
        put(base + 12, p.xAlarmOutPutTag);
        put(base + 13, p.rsAlarmOutPutTag);
    }
    if (FbInWeb) {
        // A new link replaces the old one, whose deliveries would otherwise go on.
        WebDisconnect(FWebID);
        std::string error;
        FWebID = WebConnectTags(FClientSite, FDataHttpServer, FWebRelName, false, error,
                                &TMControlChartCalc::WebTagDataCallback, this, -1, 0, static_cast<int>(KNameSlot),
                                names.data(), KLiveSlots);
        FSyncID = FWebID ? 1 : 0;
        if (!FWebID)
            DebugTrace("multi chart: no live session: " + (error.empty() ? "no tag known" : error));
        return false;
    }
    if (!KorCoreApiD::KvGetTagIDS2)
        return false;
    // Preset to -1, so a slot the lookup leaves alone counts as unknown; the code below treats any
    // negative id that way.
    std::vector<int32_t> ids(KLiveSlots, -1);
    KorCoreApiD::KvGetTagIDS2(KLiveSlots, names.data(), static_cast<int32_t>(KNameSlot), 0, ids.data(), 4, 0, -1, -1);
    bool known = false;
    for (int slot = 0; slot < KLiveShared; ++slot) {
        const auto [k, pos] = FSharedSlots[static_cast<size_t>(slot)];
        if (k >= 0)
            FParams.Items(k)->KvTagIDs[pos] = ids[static_cast<size_t>(slot)];
        known = known || ids[static_cast<size_t>(slot)] >= 0;
    }
    for (int k = 0; k < FParams.Count() && k < KMaxItems; ++k) {
        PParamRec &p = *FParams.Items(k);
        const int base = KLiveShared + KLiveItemSlots * k;
        for (int chart = 0; chart < 3; ++chart)
            for (int t = 1; t <= 4; ++t) {
                const int32_t id = ids[static_cast<size_t>(base + chart * 4 + t - 1)];
                Stati(p, chart).TagID[t] = id;
                known = known || id >= 0;
            }
        // The alarm tag ids are kept but do not set known: a chart whose alarm tags alone resolve
        // starts no subscription.
        p.xAlarmTagID = ids[static_cast<size_t>(base + 12)];
        p.rsAlarmTagID = ids[static_cast<size_t>(base + 13)];
    }
    // The whole table goes in, unknown ids included, so that a tag's place in it remains its slot
    // number. StoreDelivery uses that number directly as the index into FRData and FRText.
    if (known && KorCoreApiD::KvAsyncSelect)
        FSyncID = KorCoreApiD::KvAsyncSelect(0, "", 4, &TMControlChartCalc::TagDataCallback, this, 0, KLiveSlots,
                                             ids.data());
    return known;
}

void TMControlChartCalc::TagDataCallback(void *context, int32_t, int32_t count, const void *packet) {
    auto *chart = static_cast<TMControlChartCalc *>(context);
    // The entries are copied here and stored on the form's thread.
    const auto *p = static_cast<const unsigned char *>(packet);
    // Entries differ in size, so the byte length is found by walking them: number, text, number
    // makes 12 + 20 + 12 = 44. The slot is read with memcpy because entries need not be aligned.
    size_t length = 0;
    for (int32_t e = 0; e < count; ++e) {
        uint32_t slot = 0;
        std::memcpy(&slot, p + length, 4);
        length += (slot & KorCoreApiD::ChangeEntryText) ? KTextEntry : KNumericEntry;
    }
    std::string copy(reinterpret_cast<const char *>(p), length);
    chart->PostToForm([chart, copy = std::move(copy), count] { chart->StoreDelivery(copy, count); });
}

void TMControlChartCalc::WebTagDataCallback(void *context, int32_t user, int32_t count, const void *packet) {
    if (count > 0)
        TagDataCallback(context, user, count, packet);
}

// Runs on the form's thread, where the refresh cycle reads the same arrays. An entry that does not
// fit in the remaining bytes ends the loop; those before it stay stored.
void TMControlChartCalc::StoreDelivery(const std::string &packet, int count) {
    size_t at = 0;
    for (int e = 0; e < count && at + 4 <= packet.size(); ++e) {
        uint32_t slot = 0;
        std::memcpy(&slot, packet.data() + at, 4);
        const bool text = (slot & KorCoreApiD::ChangeEntryText) != 0;
        slot &= ~KorCoreApiD::ChangeEntryText;
        const size_t size = text ? KTextEntry : KNumericEntry;
        if (at + size > packet.size())
            break;
        if (slot < static_cast<uint32_t>(KLiveSlots)) {
            if (text) {
                const char *field = packet.data() + at + 4;
                // A text that fills all 16 bytes has no terminator, so its length is bounded by
                // the field.
                FRText[slot] = AnsiToUtf8(std::string(field, strnlen(field, KEntryText)));
                // The marker stands in the numeric array so that ApplyTagControlLines can tell a
                // text from a line value.
                FRData[slot] = KTextSlot;
            } else {
                std::memcpy(&FRData[slot], packet.data() + at + 4, 8);
            }
        }
        // Also done for a slot number outside the table, so the following entries are still read
        // from their proper start.
        at += size;
    }
    // The first delivery is shown at once instead of waiting for the timer, which is started here
    // and not in ConnectKorvane.
    if (!LiveTimerRunning()) {
        FOnTimer();
        if (FSyncID >= 0)
            SetLiveTimer(true);
    }
    // Raised after the immediate pass because FOnTimer clears it; raised earlier, it would be gone
    // by the next timer cycle.
    FKvValChange = true;
}

void TMControlChartCalc::FOnTimer() {
    if (FParams.Count() == 0)
        return;
    // The slot owners date from the last connect, so the item index is checked again against the
    // present list.
    for (int slot = 0; slot < KLiveShared; ++slot)
        if (const auto [k, pos] = FSharedSlots[static_cast<size_t>(slot)]; k >= 0 && k < FParams.Count())
            FParams.Items(k)->TagValues[static_cast<size_t>(pos)] = FRData[static_cast<size_t>(slot)];
    // An item's own slots land in TagValues 101 to 114: X in 101 to 104, R in 105 to 108, S in 109
    // to 112, and the alarm tags in 113 and 114.
    for (int k = 0; k < FParams.Count() && k < KMaxItems; ++k)
        for (int t = 0; t < KLiveItemSlots; ++t)
            FParams.Items(k)->TagValues[static_cast<size_t>(101 + t)] =
                FRData[static_cast<size_t>(KLiveShared + KLiveItemSlots * k + t)];

    for (int k = 0; k < FParams.Count(); ++k) {
        PParamRec &p = *FParams.Items(k);
        const bool inRange = p.StandardTag >= 0 && p.StandardTag < KItemTagValues;
        const double trigger = inRange ? p.TagValues[static_cast<size_t>(p.StandardTag)] : 0;
        bool fires = false;
        switch (p.ReadType) {
        case 0:
            fires = true;
            break;
        case 1:
            fires = FKvValChange;
            break;
        case 2:
        case 3:
            fires = trigger > 0;
            break;
        case 4:
            fires = trigger != p.TagValues[0];
            break;
        default:
            break;
        }
        FKvValChange = false;
        // Counts the entries of the comma list: "A,B,C" gives 3 and an empty string 0. A
        // StandardTag beyond that count is not copied into TagValues[0], the value that ReadType 4
        // compares with.
        int types = p.TagType.empty() ? 0 : 1;
        for (char ch : p.TagType)
            types += ch == ',' ? 1 : 0;
        if (fires && inRange && p.StandardTag <= std::min(types, KItemKvTags))
            p.TagValues[0] = trigger;
        else if (!fires) {
            FMaxTime = Now();
            ReSize();
        }
    }
    if (FComboItems.empty())
        return;

    // The shown item's tag lines, once a cycle.
    if (PParamRec *p = SelectedItem()) {
        for (int chart = 0; chart < 3; ++chart) {
            TItemKvStati &s = Stati(*p, chart);
            if (!s.bKvStati)
                continue;
            // The first of the chart's four values is the trigger; centre, upper and lower line
            // follow. For R that is 105, then 106 to 108.
            const size_t base = static_cast<size_t>(101 + chart * 4);
            // The range is tested before the cast, since converting NaN or a huge double to int is
            // undefined. A value of 2.9 gives 2, -0.5 gives 0, and 5 gives -1.
            const double pv = p->TagValues[base];
            // Only 0..4 mean anything to the modes; NaN, a missing or text slot and far values do not.
            const int trigger = pv > -1 && pv < 5 ? static_cast<int>(std::trunc(pv)) : -1;
            const TOneBased<TItemControlVal, 4> &stored =
                chart == 0 ? p->XControlVals : chart == 1 ? p->RControlVals : p->SControlVals;
            // Mode 4 takes its lines from the item's four stored sets instead of from tags:
            // trigger 3 applies set 3. The range test must come before the lookup, as the sets are
            // numbered 1 to 4.
            if (s.StaiType == 4) {
                if (trigger >= 1 && trigger <= 4)
                    ApplyTagControlLines(4, trigger, stored[trigger].cl, stored[trigger].ucl, stored[trigger].lcl,
                                         chart + 1);
            } else {
                ApplyTagControlLines(s.StaiType, trigger, p->TagValues[base + 1], p->TagValues[base + 2],
                                     p->TagValues[base + 3], chart + 1);
            }
        }
    }
    FMaxTime = Now();
    GraphNum(FButtonNo);
    if (FRecordSetCount > 0)
        CalcData();
}

// Decides by mode whether the lines are set in this cycle: mode 0 needs no trigger, modes 1 and 3
// need a 1, mode 2 needs a 0, and mode 4 a set number. Other modes set nothing. One unusable value
// rejects all three lines, so a chart does not get a partial set.
void TMControlChartCalc::ApplyTagControlLines(int mode, int trigger, double cl, double ucl, double lcl, int gcode) {
    bool apply = false;
    switch (mode) {
    case 0:
        apply = true;
        break;
    case 1:
    case 3:
        apply = trigger == 1;
        break;
    case 2:
        apply = trigger == 0;
        break;
    case 4:
        apply = trigger >= 1 && trigger <= 4;
        break;
    default:
        break;
    }
    // A line tag that has delivered nothing, or a text, sets no line.
    for (double v : {cl, ucl, lcl})
        if (v >= KMissingValue || v <= KTextSlot)
            apply = false;
    if (!apply)
        return;
    ControlLinesSet(false, cl, ucl, lcl, gcode);
    if (mode != 3)
        return;
    // The trigger is consumed: its slot and the tag go back to 0.
    PParamRec *p = SelectedItem();
    // Falls back to item 0 just as SelectedItem does, so the slot computed below belongs to the
    // same item as p.
    const int shown = std::max(ShownItem(), 0);
    if (!p || shown >= KMaxItems)
        return;
    TItemKvStati &s = Stati(*p, gcode - 1);
    // Both copies must be cleared: FOnTimer refills TagValues from FRData at the start of a cycle,
    // so a 1 left here would trigger again. For item 2 and chart R these are slot 132 and
    // TagValues[105].
    FRData[static_cast<size_t>(KLiveShared + KLiveItemSlots * shown + (gcode - 1) * 4)] = 0;
    p->TagValues[static_cast<size_t>(101 + (gcode - 1) * 4)] = 0;
    // Tags[1] is the trigger tag of the chart, the one that fills the first of its four slots.
    int32_t id = s.TagID[1];
    double zero = 0;
    if (id >= 0 && KorCoreApiD::KvWrite) {
        const std::string password = Utf8ToAnsi(p->StatiTagPWD);
        KorCoreApiD::KvWrite(p->StatiTagUID, password.c_str(), 1, 1, 8, &id, &zero);
    }
}
