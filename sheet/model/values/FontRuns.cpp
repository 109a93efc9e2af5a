// Run ordering, searching and the binary run entries.
#include "sheet/model/values/FontRuns.h"

#include <algorithm>

#include "sheet/model/core/StrUtils.h"

namespace sheet {

int RTFFirstCharCompare(const TRTFRun &a, const TRTFRun &b) {
    return CompareInt(a.FirstChar, b.FirstChar);
}

TFList<TRTFRun> RunListFromArray(const std::vector<TRTFRun> &runs) {
    TFList<TRTFRun> list(static_cast<int>(runs.size()));
    for (const TRTFRun &r : runs)
        list.Add(r);
    return list;
}

void SortRuns(TFList<TRTFRun> &runs, const TComparison<TRTFRun> &comparer) {
    const TComparison<TRTFRun> &cmp = comparer ? comparer : TComparison<TRTFRun>(RTFFirstCharCompare);
    if (runs.Count() < 2)
        return;
    std::sort(&runs[0], &runs[0] + runs.Count(), [&](const TRTFRun &a, const TRTFRun &b) { return cmp(a, b) < 0; });
}

bool BinarySearchRunArray(const std::vector<TRTFRun> &items, int first, int count, const TRTFRun &probe,
                          const TComparison<TRTFRun> &comparer, int &index) {
    const TComparison<TRTFRun> &cmp = comparer ? comparer : TComparison<TRTFRun>(RTFFirstCharCompare);
    int lo = first, hi = first + count - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = cmp(items[mid], probe);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            found = found || c == 0;
        }
    }
    index = lo;
    return found;
}

std::vector<std::uint8_t> RunsToBiff(IWorkbookFonts &workbook, const std::vector<TRTFRun> &runs, int &byteCount) {
    TFList<TRTFRun> list = RunListFromArray(runs);
    SortRuns(list);
    for (int i = list.Count() - 2; i >= 0; --i)
        if (list[i].FirstChar == list[i + 1].FirstChar)
            list.Delete(i);
    std::vector<std::uint8_t> buffer(4 * static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        auto put16 = [&](std::size_t at, int v) {
            buffer[at] = static_cast<std::uint8_t>(v & 0xFF);
            buffer[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        };
        put16(4 * i, list[i].FirstChar);
        put16(4 * i + 2, workbook.AddFont(list[i].Font));
    }
    byteCount = static_cast<int>(buffer.size());
    return buffer;
}

std::vector<TRTFRun> BiffToRuns(IWorkbookFonts &workbook, std::span<const std::uint8_t> entries) {
    std::vector<TRTFRun> runs(entries.size() / 4);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].FirstChar = entries[4 * i] | (entries[4 * i + 1] << 8);
        runs[i].Font = workbook.FontAt(entries[4 * i + 2] | (entries[4 * i + 3] << 8));
    }
    return runs;
}

} // namespace sheet
