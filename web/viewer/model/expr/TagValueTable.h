// The viewer's table of tag or variable values: entries kept sorted by name, registered from
// the screen's expressions and bound to their references. The control owns one table for tags
// and one for variables and writes the values; the evaluator reads them.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The invalid number: the absence of a value.
inline constexpr double kInvalidNumber = std::numeric_limits<double>::infinity();
// The value type that marks a text value.
inline constexpr uint8_t kTextValueType = 5;

struct TagValueEntry {
    std::string FName; // the registered name without its bit selection suffix (UTF-8)
    int32_t FIndex = 0;
    int32_t FReserved = 0;
    uint8_t FValueType = 0;
    double FSecondNumber = kInvalidNumber;
    std::string FSecondText;
    double FCurrentNumber = kInvalidNumber;
    std::string FCurrentText;
    uint8_t FFlag = 0;
};

// A name split from its bit selection suffix: ".N" selects bit N, ".T.C" selects C bits whose
// highest bit is T; only names longer than 5 characters carry one.
struct TagNameSelection {
    std::string FName;
    int32_t FShift = -1;
    int32_t FMask = 1;
};
TagNameSelection SplitBitSelection(const std::string &name);

class TagValueTable {
public:
    static constexpr int32_t kCapacityStep = 512;

    TagValueTable() = default;
    TagValueTable(const TagValueTable &) = delete;
    TagValueTable &operator=(const TagValueTable &) = delete;

    // Empty, with room for 512 entries.
    void Init();
    // Drops every entry; references bound to them must not be used afterwards.
    void Clear();
    // Splits off the bit selection, then searches by exact, case-sensitive comparison.
    // insertIndex receives the position that keeps the order (the entry's own when found).
    TagValueEntry *Find(const std::string &name, int32_t &shift, int32_t &mask, int32_t &insertIndex);
    TagValueEntry *Find(const std::string &name);
    // Adds the name (without its suffix) in sorted position unless it is there.
    TagValueEntry *Register(const std::string &name);

    int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
    int32_t Capacity() const { return FCapacity; }
    TagValueEntry &At(int32_t index) { return *FEntries[static_cast<size_t>(index)]; }
    const TagValueEntry &At(int32_t index) const { return *FEntries[static_cast<size_t>(index)]; }

    // Set by the control before a full refresh.
    bool FRefresh = false;

private:
    // Entries live on their own so that bound references survive later insertions.
    std::vector<std::unique_ptr<TagValueEntry>> FEntries;
    std::vector<std::u16string> FKeys; // the names as UTF-16, in the order of FEntries
    int32_t FCapacity = 0;
};
