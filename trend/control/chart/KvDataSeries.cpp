// Point store algorithms: plain sorted inserts, the compression grid and live thinning.
#include "trend/control/chart/KvDataSeries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Keeps one pen's points in two layouts that share the same array. Plain mode holds a sorted list
// of fUsedRec points; when it is full, the points are replayed into a grid whose slots are
// addressed by bucket, and the end of the load packs that grid back into a sorted list. A load
// therefore runs from kvBeginLoad through the points to kvEndLoad. Live appends first drop points
// that have left the window, then thin the older part if the list is still long.
constexpr int GridBuckets = 3000;
constexpr int MinMaxLastSlot = 2 * GridBuckets + 1; // 6001
constexpr int SimpleLastSlot = GridBuckets + 1;     // 3001
constexpr int ThinThreshold = 3248;
constexpr int KeptNewest = 601;
constexpr int OldPointsBeforeDrop = 18;

double PlainValue(double y) {
    return (std::isnan(y) || y > 1e200) ? KvNoValue : y;
}

// Compressed mode holds single-precision values; what a float cannot hold is no value.
double GridValue(double y) {
    y = PlainValue(y);
    if (std::fabs(y) > std::numeric_limits<float>::max())
        return KvNoValue;
    // KvNoValue fits in a float, and its rounded form still lies above KvGapLimit, so a missing
    // value remains a gap after the conversion.
    return static_cast<double>(static_cast<float>(y));
}

} // namespace

TKvDataSeries::TKvDataSeries() : DataXY(KvDataSlots) {}

void TKvDataSeries::Clear() {
    fUsedRec = 0;
    fbCompress = false;
    MMData = {};
    std::fill(DataXY.begin(), DataXY.end(), TKDataXY{});
}

void TKvDataSeries::AddXY(std::int64_t x, double y, int idx, std::int64_t xmax, std::int64_t xw) {
    switch (idx) {
    case kvBeginLoad:
        MMData = {};
        fbCompress = false;
        break;
    case kvBeforeWindow:
        // Of the points offered before the window only the latest survives, and of those after it
        // only the earliest; both wait here until kvEndLoad.
        if (MMData[0].Empty() || MMData[0].x < x)
            MMData[0] = {x, y};
        break;
    case kvAfterWindow:
        if (MMData[1].Empty() || MMData[1].x > x)
            MMData[1] = {x, y};
        break;
    case kvEndLoad:
        for (const TKDataXY &edge : MMData)
            if (!edge.Empty())
                AddPoint(edge.x, edge.y, xmax, xw);
        // While the grid fills, fUsedRec stays 0 and empty slots lie between points, so the series
        // becomes a readable list only here. The edge points must go in first, since they use grid
        // slots too.
        if (fbCompress)
            CompactGrid();
        break;
    case kvLiveAppend:
        // Dropping comes before the length test because it may shorten the list enough to make
        // thinning needless.
        DropOldPoints(xmax, xw);
        if (fUsedRec >= ThinThreshold)
            Thin();
        // After a compressed load the flag is still set although the points are a packed list
        // again; left set, AddPoint would write into grid slots over that list.
        fbCompress = false;
        AddPoint(x, y, xmax, xw);
        break;
    default:
        AddPoint(x, y, xmax, xw);
        break;
    }
}

void TKvDataSeries::AddPoint(std::int64_t x, double y, std::int64_t xmax, std::int64_t xw) {
    if (fbCompress) {
        AddToGrid(x, y, xmax, xw);
        return;
    }
    y = PlainValue(y);
    if (fUsedRec >= KvPlainCapacity) {
        // The grid reuses the same array, so the points are copied out and the slots emptied
        // before they are replayed.
        std::vector<TKDataXY> saved(DataXY.begin(), DataXY.begin() + fUsedRec);
        fbCompress = true;
        std::fill(DataXY.begin(), DataXY.begin() + KvPlainCapacity, TKDataXY{});
        fUsedRec = 0;
        for (const TKDataXY &point : saved)
            AddToGrid(point.x, point.y, xmax, xw);
        AddToGrid(x, y, xmax, xw);
        return;
    }
    // Rising time stamps append at once; otherwise find the last point not after x.
    int after = fUsedRec - 1;
    while (after >= 0 && DataXY[after].x > x)
        --after;
    // A repeated x replaces the earlier value: adding 20 to a list with x 10, 20, 30 changes the
    // middle point and leaves the count at 3.
    if (after >= 0 && DataXY[after].x == x) {
        DataXY[after].y = y;
        return;
    }
    int at = after + 1;
    if (at < fUsedRec)
        std::memmove(&DataXY[at + 1], &DataXY[at], sizeof(TKDataXY) * static_cast<size_t>(fUsedRec - at));
    DataXY[at] = {x, y};
    ++fUsedRec;
}

void TKvDataSeries::AddToGrid(std::int64_t x, double y, std::int64_t xmax, std::int64_t xw) {
    TKDataXY point{x, GridValue(y)};
    long long bucket;
    // With xmax 1000 and xw 600, x 700 gives 300 * 3000 / 600 = bucket 1500. An x equal to xmax
    // gives 3000, which already counts as past the window.
    if (xw > 0)
        bucket = static_cast<long long>(
            std::trunc(static_cast<double>(x - xmax + xw) * GridBuckets / static_cast<double>(xw)));
    else
        bucket = x < xmax ? -1 : GridBuckets; // no window: only before or after it
    if (SimpleCull)
        AddToSimpleGrid(point, bucket);
    else
        AddToMinMaxGrid(point, bucket);
}

void TKvDataSeries::AddToMinMaxGrid(const TKDataXY &point, long long bucket) {
    if (bucket < 0) {
        if (DataXY[0].Empty() || DataXY[0].x < point.x)
            DataXY[0] = point;
        return;
    }
    if (bucket >= GridBuckets) {
        if (DataXY[MinMaxLastSlot].Empty() || DataXY[MinMaxLastSlot].x > point.x)
            DataXY[MinMaxLastSlot] = point;
        return;
    }
    TKDataXY &first = DataXY[2 * bucket + 1];
    TKDataXY &second = DataXY[2 * bucket + 2];
    // A bucket ends up with its lowest and highest point. If it holds y 5 and 9, a 7 is ignored, a
    // 2 replaces the 5 and a 12 replaces the 9; a gap value ranks as very high and so tends to
    // survive.
    if (first.Empty()) {
        first = point;
    } else if (second.Empty()) {
        if (point.x < first.x) {
            second = first;
            first = point;
        } else {
            second = point;
        }
    } else if (point.y < first.y && point.y < second.y) {
        (second.y < first.y ? second : first) = point;
    } else if (point.y > first.y && point.y > second.y) {
        (first.y > second.y ? first : second) = point;
    }
    // The replaced point may have been on the other side in x, and CompactGrid relies on slot
    // order being x order.
    if (!second.Empty() && first.x > second.x)
        std::swap(first, second);
}

void TKvDataSeries::AddToSimpleGrid(const TKDataXY &point, long long bucket) {
    if (bucket < 0) {
        if (DataXY[0].Empty() || DataXY[0].x < point.x)
            DataXY[0] = point;
        return;
    }
    TKDataXY &slot = DataXY[std::min<long long>(bucket, SimpleLastSlot)];
    if (slot.Empty() || point.x < slot.x)
        slot = point;
}

void TKvDataSeries::CompactGrid() {
    int count = 0;
    // Packing in place works because count never passes slot, so no unread slot is overwritten.
    for (int slot = 0; slot <= MinMaxLastSlot; ++slot)
        if (!DataXY[slot].Empty())
            DataXY[count++] = DataXY[slot];
    std::fill(DataXY.begin() + count, DataXY.begin() + MinMaxLastSlot + 1, TKDataXY{});
    fUsedRec = count;
}

void TKvDataSeries::DropOldPoints(std::int64_t xmax, std::int64_t xw) {
    int old = 0;
    while (old < fUsedRec && DataXY[old].x <= xmax - xw)
        ++old;
    // Waiting for 18 old points means one shift of the array removes at least 17 of them, instead
    // of a shift on each append. Slots beyond the new fUsedRec keep stale copies, so readers must
    // stop at fUsedRec.
    if (old < OldPointsBeforeDrop)
        return;
    // The last point before the window stays so the line enters from the left edge.
    int drop = old - 1;
    std::memmove(&DataXY[0], &DataXY[drop], sizeof(TKDataXY) * static_cast<size_t>(fUsedRec - drop));
    fUsedRec -= drop;
}

void TKvDataSeries::Thin() {
    const int n = fUsedRec;
    const std::int64_t x0 = DataXY[0].x;
    // The buckets divide the time up to the first of the newest 601 points, which are left
    // untouched. The index is valid because the caller thins only from ThinThreshold points
    // upward, and a zero span would divide by zero below.
    const std::int64_t span = DataXY[n - KeptNewest].x - x0;
    if (span <= 0)
        return;
    const int older = n - KeptNewest; // points 0 .. older-1 are thinned
    int out = 0;
    if (SimpleCull) {
        long long previous = -1;
        for (int i = 0; i < older; ++i) {
            long long bucket = (DataXY[i].x - x0) * 2048 / span;
            if (bucket < 0)
                continue;
            if (bucket > 2048)
                bucket = 2047;
            if (bucket != previous)
                DataXY[out++] = DataXY[i];
            previous = bucket;
        }
    } else {
        int i = 0;
        while (i < older) {
            const long long bucket = (DataXY[i].x - x0) * 1024 / span;
            // Each run of points in one bucket shrinks to its extremes in x order: y 4, 1, 6, 3
            // leaves 1 and 6, while a flat run leaves just its first point.
            int lowest = i, highest = i;
            int j = i + 1;
            while (j < older && (DataXY[j].x - x0) * 1024 / span == bucket) {
                if (DataXY[j].y < DataXY[lowest].y)
                    lowest = j;
                if (DataXY[j].y > DataXY[highest].y)
                    highest = j;
                ++j;
            }
            // out never passes i, so the run's points are still in place when copied.
            int firstKept = std::min(lowest, highest), secondKept = std::max(lowest, highest);
            TKDataXY a = DataXY[firstKept], b = DataXY[secondKept];
            DataXY[out++] = a;
            if (secondKept != firstKept)
                DataXY[out++] = b;
            i = j;
        }
    }
    // The untouched newest points close up behind the thinned ones; the ranges may overlap, hence
    // memmove.
    std::memmove(&DataXY[out], &DataXY[older], sizeof(TKDataXY) * KeptNewest);
    fUsedRec = out + KeptNewest;
    std::fill(DataXY.begin() + fUsedRec, DataXY.begin() + n, TKDataXY{});
}
