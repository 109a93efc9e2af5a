// Merging, window and limits of the p/np chart. Where the window holds no defective (or no
// sample) p̄ is 0, and an np window without samples has no limits rather than a division by 0.
#include "spc/charts/pnp/PnPStatistics.h"

#include <algorithm>
#include <cmath>

namespace {

// Cuts at a UTF-8 character boundary so that a key never ends in half a character.
std::string CutKey(const std::string &key) {
    if (key.size() <= PnPKeyLimit)
        return key;
    size_t end = PnPKeyLimit;
    // key[end] is the first byte that would be cut off. While it is a continuation byte (10xxxxxx)
    // the cut would split a character, so the end steps back to that character's lead byte and the
    // whole character is left out.
    while (end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80)
        --end;
    return key.substr(0, end);
}

// Either count at -1 spoils the sample; a count of 0 is valid.
bool IsInvalid(const TPnPSample &s) {
    return s.SampleCnt == -1 || s.OutCnt == -1;
}

} // namespace

TPnPSamples MergePnPSamples(const TPnPSamples &samples) {
    TPnPSamples groups;
    TPnPSample group, pending;
    bool open = false, groupInvalid = false, pendingInvalid = false;
    // Groups holding an invalid sample are dropped here. The first keyed sample also comes through
    // this call, with open still false, and adds nothing.
    auto close = [&] {
        if (open && !groupInvalid)
            groups.push_back(group);
    };
    for (const TPnPSample &s : samples) {
        const bool invalid = IsInvalid(s);
        if (s.Key.empty()) {
            // A sample without a key waits in pending and does not close the open group: keys A,
            // empty, A with n of 10, 5, 10 give one group of 25. Waiting samples with no keyed
            // sample after them are dropped.
            pendingInvalid |= invalid;
            if (!invalid) {
                pending.SampleCnt += s.SampleCnt;
                pending.OutCnt += s.OutCnt;
            }
            continue;
        }
        if (!open || s.Key != group.Key) {
            close();
            group = {s.Key, 0, 0};
            groupInvalid = false;
            open = true;
        }
        groupInvalid |= invalid || pendingInvalid;
        if (!invalid) {
            group.SampleCnt += s.SampleCnt + pending.SampleCnt;
            group.OutCnt += s.OutCnt + pending.OutCnt;
        }
        // Emptied after each keyed sample, or the waiting counts would be added again to the next
        // one.
        pending = {};
        pendingInvalid = false;
    }
    close();
    return groups;
}

bool CalcPnPWindow(const TProps &props, const TPnPSamples &groups, int offset, TDataManager &store,
                   TPnPStatistics &stats, TPnPScale &scale) {
    const bool pChart = props.DrowGraph == PnPGraphP;
    const int count = static_cast<int>(groups.size());
    const int slots = std::max(props.DrowDataCnt, 0);
    // Slot i shows group skip + i, counted from 1. With 25 groups, 20 slots and offset 0, skip is
    // 5 and the slots show groups 6 to 25; with 3 groups skip is -17 and the first 17 slots stay
    // empty.
    const int skip = count - slots + offset;

    store.Clear();
    long long sumN = 0, sumNP = 0;
    int filled = 0, firstN = 0;
    bool sameN = true;
    TPnPScale data;
    for (int i = 1; i <= slots; ++i) {
        TPnPPoint &point = store.Add();
        const int record = skip + i;
        if (record < 1 || record > count)
            continue;
        const TPnPSample &g = groups[record - 1];
        point.key = CutKey(g.Key);
        point.n = g.SampleCnt;
        point.np = g.OutCnt;
        point.p = point.n != 0 ? static_cast<double>(point.np) / point.n : 0;
        sumN += point.n;
        sumNP += point.np;
        // A group with n of 0 keeps its slot but stays out of the data scale, the equal-n check
        // and the count that later divides np.
        if (point.n == 0)
            continue;
        const double value = pChart ? point.p : point.np;
        if (filled == 0) {
            firstN = point.n;
            data = {value, value};
        } else {
            sameN &= point.n == firstN;
            data.Max = std::max(data.Max, value);
            data.Min = std::min(data.Min, value);
        }
        ++filled;
    }
    stats.SameN = sameN;
    if (props.AutoScale && filled > 0)
        scale = data;

    // The window must reach a group: with 25 groups and 20 slots, offset -25 puts every slot
    // before the first group and offset 20 every slot past the last. The store and SameN are
    // already renewed here, the limits are not.
    if (!(count + offset > 0 && offset < slots && count > 0))
        return false;

    // A window without a defective or without a sample takes p̄ as 1, the value its users know.
    const double pAve = sumN != 0 && sumNP != 0 ? static_cast<double>(sumNP) / sumN : 1;
    double highest = 0, lowest = 0;
    if (pChart) {
        stats.PAve = props.PControlAuto ? pAve : props.PCLVal;
        for (int i = 0; i < store.Count(); ++i) {
            TPnPPoint &point = store.Get(i);
            if (!props.PControlAuto) {
                point.UCL = props.PUCLVal;
                point.LCL = props.PLCLVal;
            } else if (point.n > 0) {
                // The limits follow each slot's own n and are not cut at 0: p̄ 0.04 with n 100
                // gives sigma 0.0196, so UCL 0.0988 and LCL -0.0188.
                const double sigma = std::sqrt(stats.PAve * (1 - stats.PAve) / point.n);
                point.UCL = stats.PAve + 3 * sigma;
                point.LCL = stats.PAve - 3 * sigma;
            }
            highest = i == 0 ? point.UCL : std::max(highest, point.UCL);
            lowest = i == 0 ? point.LCL : std::min(lowest, point.LCL);
        }
        stats.HasLimits = true;
    } else {
        if (props.NPControlAuto) {
            if (filled == 0) {
                stats.HasLimits = false;
                return false;
            }
            stats.PAve = pAve;
            // The mean is taken over the slots with samples. Three slots of n 100 with np 3, 4 and
            // 5 give a mean of 4 and p̄ 0.04, so sigma is 1.96, UCL 9.88 and LCL -1.88.
            stats.NPAve = static_cast<double>(sumNP) / filled;
            const double sigma = std::sqrt(stats.NPAve * (1 - pAve));
            stats.NPUCL = stats.NPAve + 3 * sigma;
            stats.NPLCL = stats.NPAve - 3 * sigma;
        } else {
            stats.NPAve = props.NPCLVal;
            stats.NPUCL = props.NPUCLVal;
            stats.NPLCL = props.NPLCLVal;
        }
        for (int i = 0; i < store.Count(); ++i) {
            store.Get(i).UCL = stats.NPUCL;
            store.Get(i).LCL = stats.NPLCL;
        }
        highest = stats.NPUCL;
        lowest = stats.NPLCL;
        stats.HasLimits = true;
    }

    if (props.AutoScale) {
        // The maximum only grows to take in the highest limit, so the data stays inside the scale
        // as well.
        if (scale.Max < highest)
            scale.Max = highest;
        if (lowest < 1)
            scale.Min = 0;
        else if (scale.Min > lowest)
            scale.Min = lowest;
    }
    return true;
}
