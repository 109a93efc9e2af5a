// Fill and padding positions of rendered cell text: where a fill character is repeated to widen the
// text and which spaces stand for the width of other characters. The number-format renderer makes
// them; chart labels and text drawing keep them right while the text is cut, joined and edited.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Lists.h"

namespace sheet {

struct TCharAndPos {
    std::int32_t Position = 0; // index of the padding space in the text
    std::u16string Text;       // the character (or surrogate pair) whose width the space takes
    void Clear() {
        Position = 0;
        Text.clear();
    }
    bool operator==(const TCharAndPos &) const = default;
};

struct TAdaptativeFormats {
    std::int32_t FillPosition = -1;
    std::vector<TCharAndPos> Padding; // in increasing position order when built by PutPadding

    void Clear() {
        FillPosition = -1;
        Padding.clear();
    }
    bool IsEmpty() const { return FillPosition < 0 && Padding.empty(); }
    bool HasAny() const { return !IsEmpty(); }
    static const TAdaptativeFormats &EmptyValue();
    static void Empty(TAdaptativeFormats &value) { value = EmptyValue(); }

    void PutPadding(std::u16string_view text, int position);
    // The code unit at index of source (two for a surrogate pair) pads the space at position.
    void PutPaddingFromText(std::u16string_view source, int index, int position);
    void AppendShifted(const TAdaptativeFormats &other, int offset);
    void DeleteRange(int start, int count);
    void InsertRange(int start, int count);
    void InsertOne(int start) { InsertRange(start, 1); }
    void CopySlice(int start, int count, TAdaptativeFormats &result) const;
    void SliceOrEmpty(int start, int count, TAdaptativeFormats &result) const;

    bool operator==(const TAdaptativeFormats &) const = default;
};

// The text with each padding space replaced by the characters it stands for; entries that would
// reach past the end are cut at the end.
std::u16string ApplyPadding(const TAdaptativeFormats &value, std::u16string_view text);

bool StartsSurrogatePair(std::u16string_view text, int index);

// The list of 32-bit unsigned integers of the digit collections and the compound-file tables.
class UInt32List : public TFList<std::uint32_t> {
public:
    UInt32List() = default;
    explicit UInt32List(int capacity) : TFList<std::uint32_t>(capacity) {}
    void SetStorage(int n) { SetCapacity(n); }
};

} // namespace sheet
