// Formatting runs of rich text: ordering by first character, the lower-bound search over a run
// array, the 4-byte run entries of the binary file format (first character and font index, both
// 16-bit little-endian), and the font stack that the HTML reader keeps for nested tags.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sheet/model/core/Lists.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

// The font table of a workbook as run entries name it.
class IWorkbookFonts {
public:
    virtual ~IWorkbookFonts() = default;
    // The index of an equal font, the font added when there is none.
    virtual int AddFont(const TZvFont &font) = 0;
    virtual TZvFont FontAt(int index) = 0;
};

// -1, 0 or 1 by first character only.
int RTFFirstCharCompare(const TRTFRun &a, const TRTFRun &b);

TFList<TRTFRun> RunListFromArray(const std::vector<TRTFRun> &runs);
// Not stable: runs with equal first characters may change places. No comparer: the first-character
// order.
void SortRuns(TFList<TRTFRun> &runs, const TComparison<TRTFRun> &comparer = {});
// Lower bound over items[first, first + count): index is the first item not below the probe; true
// when an equal item was met.
bool BinarySearchRunArray(const std::vector<TRTFRun> &items, int first, int count, const TRTFRun &probe,
                          const TComparison<TRTFRun> &comparer, int &index);

// Of runs sharing a first character only the last of the sorted order stays; first characters
// keep their low 16 bits.
std::vector<std::uint8_t> RunsToBiff(IWorkbookFonts &workbook, const std::vector<TRTFRun> &runs, int &byteCount);
std::vector<TRTFRun> BiffToRuns(IWorkbookFonts &workbook, std::span<const std::uint8_t> entries);

class TFontState : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TFontState"; }
    void Push(const TZvFont &font) { FStack.Push(font); }
    // Leaves font unchanged when the stack is empty.
    void PopInto(TZvFont &font) {
        if (FStack.Count() > 0)
            font = FStack.Pop();
    }
    int Count() const { return FStack.Count(); }

private:
    TFStack<TZvFont> FStack;
};

} // namespace sheet
