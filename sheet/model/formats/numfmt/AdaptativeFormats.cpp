// Position bookkeeping of fill and padding characters; every edit of rendered text goes through
// these operations so that the drawing layer widens the right characters.
#include "sheet/model/formats/numfmt/AdaptativeFormats.h"

#include <algorithm>

namespace sheet {

// Keeps the fill index and the padding entries of a text in step with the cuts, joins and
// insertions made to that text. Both are plain indexes into text held elsewhere, so a change to
// the text needs the matching call here. The searches stop at the first entry on the far side of a
// position, which works because PutPadding inserts in increasing order; code that fills Padding in
// another way has to keep that order.
const TAdaptativeFormats &TAdaptativeFormats::EmptyValue() {
    static const TAdaptativeFormats empty;
    return empty;
}

bool StartsSurrogatePair(std::u16string_view text, int index) {
    return index >= 0 && index + 1 < static_cast<int>(text.size()) && text[index] >= 0xD800 && text[index] <= 0xDBFF &&
           text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF;
}

void TAdaptativeFormats::PutPadding(std::u16string_view text, int position) {
    auto it =
        std::find_if(Padding.begin(), Padding.end(), [&](const TCharAndPos &e) { return e.Position >= position; });
    // A second call for the same position replaces its text, so the list gains no duplicate.
    if (it != Padding.end() && it->Position == position) {
        it->Text = std::u16string(text);
        return;
    }
    Padding.insert(it, TCharAndPos{position, std::u16string(text)});
}

void TAdaptativeFormats::PutPaddingFromText(std::u16string_view source, int index, int position) {
    if (source.empty() || index < 0 || index >= static_cast<int>(source.size()))
        return;
    PutPadding(source.substr(index, StartsSurrogatePair(source, index) ? 2 : 1), position);
}

void TAdaptativeFormats::AppendShifted(const TAdaptativeFormats &other, int offset) {
    // The first fill position wins: the one of other counts only while none is set here.
    if (FillPosition < 0 && other.FillPosition >= 0)
        FillPosition = offset + other.FillPosition;
    // The order holds if offset puts these entries past the present ones, as when other's text is
    // joined at the end: an offset of 5 turns position 2 into 7.
    for (const TCharAndPos &e : other.Padding)
        Padding.push_back(TCharAndPos{e.Position + offset, e.Text});
}

void TAdaptativeFormats::DeleteRange(int start, int count) {
    if (FillPosition >= start && FillPosition < start + count)
        FillPosition = -1;
    else if (FillPosition >= start + count)
        FillPosition -= count;
    for (int i = static_cast<int>(Padding.size()) - 1; i >= 0 && Padding[i].Position >= start; --i) {
        if (Padding[i].Position == start) {
            Padding.erase(Padding.begin() + i);
            break;
        }
        Padding[i].Position -= count;
    }
}

void TAdaptativeFormats::InsertRange(int start, int count) {
    if (FillPosition >= start)
        FillPosition += count;
    for (int i = static_cast<int>(Padding.size()) - 1; i >= 0 && Padding[i].Position >= start; --i)
        Padding[i].Position += count;
}

void TAdaptativeFormats::CopySlice(int start, int count, TAdaptativeFormats &result) const {
    // The result is emptied before the copy, so it has to be a different object from this one.
    result.Clear();
    if (FillPosition >= start && FillPosition < start + count)
        result.FillPosition = FillPosition - start;
    for (const TCharAndPos &e : Padding) {
        if (e.Position >= start + count)
            break;
        if (e.Position >= start)
            result.Padding.push_back(TCharAndPos{e.Position - start, e.Text});
    }
}

void TAdaptativeFormats::SliceOrEmpty(int start, int count, TAdaptativeFormats &result) const {
    if (IsEmpty())
        result = EmptyValue();
    else
        CopySlice(start, count, result);
}

std::u16string ApplyPadding(const TAdaptativeFormats &value, std::u16string_view text) {
    std::u16string result(text);
    for (const TCharAndPos &e : value.Padding) {
        if (e.Text.empty() || e.Position < 0)
            continue;
        // A surrogate pair overwrites two code units, so the text keeps its length.
        for (std::size_t k = 0; k < e.Text.size() && e.Position + k < result.size(); ++k)
            result[e.Position + k] = e.Text[k];
    }
    return result;
}

} // namespace sheet
