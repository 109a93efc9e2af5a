// Rich string slicing, trimming, replacing, joining and run lookup.
#include "sheet/model/values/RichString.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/FontRuns.h"

namespace sheet {

TRichString TRichString::CreateFromFontIndexes(std::u16string text, std::span<const std::uint8_t> formatRuns,
                                               IWorkbookFonts &workbook) {
    return {std::move(text), BiffToRuns(workbook, formatRuns)};
}

char16_t TRichString::CharAt(int index) const {
    if (index < 0 || index >= Length())
        throw ERangeError();
    return Text[index];
}

TRTFRun TRichString::GetRun(int index) const {
    if (index < 0 || index >= RunCount())
        throw ERangeError();
    return Runs[index];
}

int TRichString::RunIndexAt(int position) const {
    if (Runs.empty())
        return -1;
    int index = 0;
    if (BinarySearchRunArray(Runs, 0, RunCount(), TRTFRun::Create(position, TZvFont::InitDefault()),
                             RTFFirstCharCompare, index))
        return index;
    return index - 1;
}

int TRichString::HashCode() const {
    return Text.empty() ? 0 : StrHash(Text);
}

TRichString TRichString::CreateSlice(std::u16string sliceText, const TRichString &source, int start) {
    const int length = static_cast<int>(sliceText.size());
    TRichString result{std::move(sliceText), {}};
    const TRTFRun *before = nullptr; // the run in force at start
    for (const TRTFRun &r : source.Runs) {
        if (r.FirstChar <= start && (!before || r.FirstChar > before->FirstChar))
            before = &r;
        if (r.FirstChar >= start && r.FirstChar <= start + length)
            result.Runs.push_back({r.FirstChar - start, r.Font});
    }
    if (before && before->FirstChar < start)
        result.Runs.insert(result.Runs.begin(), {0, before->Font});
    return result;
}

TRichString TRichString::Substring(int start, int count) const {
    start = std::max(start, 0);
    std::u16string text = StrSubstring(Text, start, std::max(count, 0));
    return CreateSlice(std::move(text), *this, start);
}

namespace {

bool IsTrimmed(char16_t c) {
    return CharIsWhiteSpace(c);
}

} // namespace

TRichString TRichString::Trim() const {
    int first = 0, last = Length() - 1;
    while (first <= last && IsTrimmed(Text[first]))
        ++first;
    while (last >= first && IsTrimmed(Text[last]))
        --last;
    if (first > last)
        return Empty();
    return Substring(first, last - first + 1);
}

TRichString TRichString::TrimEnd() const {
    int last = Length() - 1;
    while (last >= 0 && IsTrimmed(Text[last]))
        --last;
    if (last < 0)
        return Empty();
    return Substring(0, last + 1);
}

int TRichString::CopySegmentRuns(int segmentStart, int segmentEnd, int nextRun, int shift,
                                 std::vector<TRTFRun> &out) const {
    int i = nextRun;
    for (; i < RunCount() && Runs[i].FirstChar <= segmentEnd; ++i) {
        const TRTFRun &r = Runs[i];
        if (r.FirstChar < segmentStart)
            continue; // starts inside a replaced occurrence
        TRTFRun moved{r.FirstChar + shift, r.Font};
        if (!out.empty() && out.back().FirstChar == moved.FirstChar)
            out.back() = moved;
        else if (out.empty() || out.back().FirstChar < moved.FirstChar)
            out.push_back(moved);
    }
    return i;
}

TRichString TRichString::ReplaceWithCase(std::u16string_view oldText, std::u16string_view newText,
                                         bool ignoreCase) const {
    if (Text.empty())
        return Empty();
    if (oldText.empty())
        return *this;
    const int mode = ignoreCase ? 5 : 4;
    const int oldLength = static_cast<int>(oldText.size());
    const int delta = static_cast<int>(newText.size()) - oldLength;
    std::u16string text;
    std::vector<TRTFRun> runs;
    int position = 0, nextRun = 0, shift = 0;
    for (int found = StrIndexOfFromByMode(Text, oldText, 0, mode); found >= 0;
         found = StrIndexOfFromByMode(Text, oldText, position, mode)) {
        text.append(Text, position, found - position);
        text.append(newText);
        nextRun = CopySegmentRuns(position, found, nextRun, shift, runs);
        position = found + oldLength;
        shift += delta;
    }
    if (position < Length()) {
        text.append(Text, position, std::u16string::npos);
        CopySegmentRuns(position, Length(), nextRun, shift, runs);
    }
    return CreateWithRuns(std::move(text), std::move(runs));
}

TRichString TRichString::Concat(const TRichString &a, const TRichString &b) {
    if (a.Text.empty())
        return b;
    if (b.Text.empty())
        return a;
    TRichString result{a.Text + b.Text, a.Runs};
    for (const TRTFRun &r : b.Runs)
        result.Runs.push_back({r.FirstChar + a.Length(), r.Font});
    return result;
}

} // namespace sheet
