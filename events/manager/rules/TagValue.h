// The event manager's tag value table: one fixed-layout record per tag of the tag list, holding
// the current value and the values of the two scans before, the pending write and the zero-reset
// mark. Texts in it are ANSI (CP932) bytes as the core API delivers and takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

// Special numbers shared by the engine and the viewer.
constexpr double NoTagValue = 1e300;        // no value: tag not read yet or holding text; no result
constexpr double SourceNotComputed = 1e308; // a point source not computed in this scan
constexpr double SummEmptyInDb = 1e208;     // a summary value read back empty from the database
constexpr double NoRecordValue = 1e200;     // no value in status and summary records; above it: null

enum TValueType : uint8_t { tyNone, tyNULL, tyBoolean, tyInt, tyDouble, tyString };

// A text of at most 128 bytes with its length byte, as the fixed record keeps it.
struct TShortAnsi {
    static constexpr size_t Capacity = 128;

    uint8_t fLength = 0;
    char fText[Capacity] = {};

    std::string_view View() const { return {fText, fLength}; }
    // Longer texts are cut at 128 bytes, never inside a double-byte character.
    void Assign(std::string_view ansi);
    void Clear() { fLength = 0; }
};

struct TTagValue {
    int32_t id = -1; // from the core API, which writes it through the record stride; -1 = no such tag
    double val0 = NoTagValue;
    double oldVal0 = 0;
    double oldOldVal0 = 0;
    double toWrite = 0;
    TValueType ty = tyNone;
    TShortAnsi str0;
    TShortAnsi oldStr0;
    TShortAnsi oldOldStr0;
    TShortAnsi toStrWrite;
    bool bDirty = false;
    bool bZero0 = false;

    // At every scan, before new values arrive: old-old takes old, old takes current.
    void ShiftHistory();
};
static_assert(std::is_standard_layout_v<TTagValue> && offsetof(TTagValue, id) == 0,
              "the core API writes ids at offset 0 of each record");

using TTagValueArray = std::vector<TTagValue>;
