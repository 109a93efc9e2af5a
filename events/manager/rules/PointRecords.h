// Stored form of the monitored points: 12,000 slots of 27 text fields each, as the settings
// document reads and writes them and an editor changes them. Numbers and flags stay text here;
// they are converted only when the run-time point list is built.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

// Field positions of a point record, named after the document attribute of each field.
namespace PointField {
constexpr int Enabled = 0;
constexpr int EnableLog = 1;
constexpr int EnableSum = 2;
constexpr int COMMENT = 3;
constexpr int RuleID = 4;
constexpr int DES1S = 5;
constexpr int ACK_TAG = 6;
constexpr int DES2S = 7;
constexpr int DES3S = 8;
constexpr int DES4S = 9;
constexpr int STR_CV = 10;
constexpr int SRC1 = 11; // SRC1 .. SRC12 are 11 .. 22
constexpr int SRC12 = 22;
constexpr int CV = 23;
constexpr int PRECISION = 24;
constexpr int InitRule = 25;
constexpr int FilePath = 26;
constexpr int Count = 27;
} // namespace PointField

// Document attribute of each point field, in field order.
extern const std::array<const char *, PointField::Count> PointFieldNames;

// One point slot: 27 texts in field order.
struct TPointRecord {
    std::array<std::string, PointField::Count> fField;

    std::string &operator[](int field) { return fField.at(field); }
    const std::string &operator[](int field) const { return fField.at(field); }
    void Clear();
};

class TPointRecords {
public:
    static constexpr int SlotCount = 12000;

    TPointRecords();
    TPointRecords(const TPointRecords &other);
    TPointRecords &operator=(const TPointRecords &other);
    TPointRecords(TPointRecords &&) = default;
    TPointRecords &operator=(TPointRecords &&) = default;

    // Set by the document reader when any point came in the old attribute set.
    bool fbOldFormat = false;

    // Slot numbers run 1..12000 and are the point's identity; other numbers throw std::out_of_range.
    // A slot never written reads as empty.
    TPointRecord &operator[](int slot);
    const TPointRecord &operator[](int slot) const;
    static bool IsSlot(int slot) { return slot >= 1 && slot <= SlotCount; }

    // Empties every field of every slot.
    void Clear();

private:
    static size_t SlotIndex(int slot);

    // Slots get their 27 fields when first written: a document names a few of the 12,000, and
    // every load builds a fresh table.
    std::vector<std::unique_ptr<TPointRecord>> fPoint;
};
