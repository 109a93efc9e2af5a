// Cell rich text as the workbook model keeps it: one text and formatting runs, each giving the font
// from its first character up to the next run. Operations that change a rich string return a new
// one; those that build runs keep them in ascending order within the text, while the constructors
// that take runs from the caller keep them as given.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/values/ZvFont.h"

namespace sheet {

class IWorkbookFonts;

struct TRTFRun {
    int FirstChar = 0; // 0-based index of the first character the font applies to
    TZvFont Font;
    static TRTFRun Create(int firstChar, TZvFont font) { return {firstChar, std::move(font)}; }
    void Clear() { *this = TRTFRun(); }
    static bool SameAs(const TRTFRun &a, const TRTFRun &b) { return a == b; }
    bool operator==(const TRTFRun &) const = default;
};

struct TRichString {
    std::u16string Text;
    std::vector<TRTFRun> Runs;

    static TRichString Create(std::u16string text) { return {std::move(text), {}}; }
    static TRichString FromString(std::u16string text) { return {std::move(text), {}}; }
    static TRichString Empty() { return {}; }
    static TRichString CreateWithRuns(std::u16string text, std::vector<TRTFRun> runs) {
        return {std::move(text), std::move(runs)};
    }
    // Pairs of 16-bit first character and font index, as the binary shared strings hold them.
    static TRichString CreateFromFontIndexes(std::u16string text, std::span<const std::uint8_t> formatRuns,
                                             IWorkbookFonts &workbook);
    void Clear() { *this = TRichString(); }

    const std::u16string &ToString() const { return Text; }
    int Length() const { return static_cast<int>(Text.size()); }
    char16_t CharAt(int index) const; // ERangeError outside the text
    int RunCount() const { return static_cast<int>(Runs.size()); }
    TRTFRun GetRun(int index) const; // ERangeError outside the runs
    // The run in force at a position (the first of runs that share a first character); -1 before
    // the first run. Needs ascending runs.
    int RunIndexAt(int position) const;
    // An empty text that still has runs is not empty.
    bool IsEmpty() const { return Text.empty() && Runs.empty(); }
    static bool SameAs(const TRichString &a, const TRichString &b) { return a == b; }
    bool operator==(const TRichString &) const = default;
    // The text alone: rich strings that differ only in runs hash alike.
    int HashCode() const;

    TRichString Substring(int start, int count) const;
    TRichString SubstringFrom(int start) const { return Substring(start, Length() - start); }
    TRichString Trim() const;
    TRichString TrimEnd() const;
    TRichString Replace(std::u16string_view oldText, std::u16string_view newText) const {
        return ReplaceWithCase(oldText, newText, false);
    }
    // An empty search text changes nothing.
    TRichString ReplaceWithCase(std::u16string_view oldText, std::u16string_view newText, bool ignoreCase) const;
    static TRichString Concat(const TRichString &a, const TRichString &b);
    TRichString operator+(const TRichString &b) const { return Concat(*this, b); }

private:
    static TRichString CreateSlice(std::u16string sliceText, const TRichString &source, int start);
    int CopySegmentRuns(int segmentStart, int segmentEnd, int nextRun, int shift, std::vector<TRTFRun> &out) const;
};

} // namespace sheet
