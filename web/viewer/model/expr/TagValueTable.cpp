// The sorted tag and variable value table and the bit selection suffix of tag names.
#include "web/viewer/model/expr/TagValueTable.h"

#include <algorithm>

#include "platform/system/CodePage.h"

namespace {

// Keeps entries and their UTF-16 keys in two parallel vectors, so a position that the binary
// search finds in FKeys also indexes FEntries. Find strips the bit selection before it searches,
// and Register inserts into both vectors at the position Find reported. "Pump1" and "Pump1.3"
// therefore share one entry, while shift and mask go back to the caller.
size_t Utf16Length(const std::string &utf8) {
    size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Splits a trailing ".N" or ".NN" off name when the name is longer than 5 characters.
bool SplitSuffix(std::string &name, int32_t &number) {
    // Six UTF-16 units take at least three bytes, so the look back to name[n - 3] below stays
    // inside the string.
    if (Utf16Length(name) <= 5)
        return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t n = name.size();
    if (isDigit(name[n - 1]) && name[n - 2] == '.') {
        number = name[n - 1] - '0';
        name.resize(n - 2);
        return true;
    }
    if (isDigit(name[n - 1]) && isDigit(name[n - 2]) && name[n - 3] == '.') {
        number = (name[n - 2] - '0') * 10 + (name[n - 1] - '0');
        name.resize(n - 3);
        return true;
    }
    return false;
}

} // namespace

TagNameSelection SplitBitSelection(const std::string &name) {
    TagNameSelection result{name};
    int32_t last = 0;
    if (!SplitSuffix(result.FName, last))
        return result;
    int32_t top = 0;
    // The shortened name must pass the length check again: "Pump1.3" leaves "Pump1", five units,
    // so 3 is a single bit. "Pump1.15.4" leaves "Pump1.15", which gives top 15 and count 4, hence
    // shift 12 and mask 15.
    if (SplitSuffix(result.FName, top)) {
        const int32_t count = last == 0 ? 1 : last;
        result.FShift = top - count + 1;
        // Counts of 32 and more are accepted as parsed; they select every bit.
        result.FMask = count >= 32 ? -1 : static_cast<int32_t>((1u << count) - 1);
    } else {
        result.FShift = last;
        result.FMask = 1;
    }
    return result;
}

void TagValueTable::Init() {
    Clear();
    FEntries.reserve(kCapacityStep);
    FKeys.reserve(kCapacityStep);
    FCapacity = kCapacityStep;
}

void TagValueTable::Clear() {
    FEntries.clear();
    FKeys.clear();
    FCapacity = 0;
}

TagValueEntry *TagValueTable::Find(const std::string &name, int32_t &shift, int32_t &mask, int32_t &insertIndex) {
    const TagNameSelection selection = SplitBitSelection(name);
    shift = selection.FShift;
    mask = selection.FMask;
    const std::u16string key = Utf8ToUtf16(selection.FName);
    const auto at = std::lower_bound(FKeys.begin(), FKeys.end(), key);
    insertIndex = static_cast<int32_t>(at - FKeys.begin());
    if (at != FKeys.end() && *at == key)
        return FEntries[static_cast<size_t>(insertIndex)].get();
    return nullptr;
}

TagValueEntry *TagValueTable::Find(const std::string &name) {
    int32_t shift = 0, mask = 0, index = 0;
    return Find(name, shift, mask, index);
}

TagValueEntry *TagValueTable::Register(const std::string &name) {
    int32_t shift = 0, mask = 0, index = 0;
    if (TagValueEntry *found = Find(name, shift, mask, index))
        return found;
    // FCapacity is only a reported figure that moves in steps of 512; the vectors grow by
    // themselves.
    if (Count() >= FCapacity)
        FCapacity += kCapacityStep;
    auto entry = std::make_unique<TagValueEntry>();
    entry->FName = SplitBitSelection(name).FName;
    TagValueEntry *added = entry.get();
    // Key and entry must go in at the same index, or later searches would return the wrong entry.
    FKeys.insert(FKeys.begin() + index, Utf8ToUtf16(entry->FName));
    FEntries.insert(FEntries.begin() + index, std::move(entry));
    return added;
}
