// The stored point slots and the attribute name of each field.
#include "events/manager/rules/PointRecords.h"

const std::array<const char *, PointField::Count> PointFieldNames = {
    "Enabled", "EnableLog", "EnableSum", "COMMENT", "RuleID", "DES1S", "ACK_TAG",   "DES2S",    "DES3S",
    "DES4S",   "STR_CV",    "SRC1",      "SRC2",    "SRC3",   "SRC4",  "SRC5",      "SRC6",     "SRC7",
    "SRC8",    "SRC9",      "SRC10",     "SRC11",   "SRC12",  "CV",    "PRECISION", "InitRule", "FilePath"};

void TPointRecord::Clear() {
    for (auto &f : fField)
        f.clear();
}

TPointRecords::TPointRecords() : fPoint(SlotCount) {}

TPointRecords::TPointRecords(const TPointRecords &other) : fbOldFormat(other.fbOldFormat), fPoint(SlotCount) {
    for (size_t i = 0; i < fPoint.size(); ++i)
        if (other.fPoint[i])
            fPoint[i] = std::make_unique<TPointRecord>(*other.fPoint[i]);
}

TPointRecords &TPointRecords::operator=(const TPointRecords &other) {
    if (this != &other)
        *this = TPointRecords(other);
    return *this;
}

TPointRecord &TPointRecords::operator[](int slot) {
    std::unique_ptr<TPointRecord> &record = fPoint.at(SlotIndex(slot));
    if (!record)
        record = std::make_unique<TPointRecord>();
    return *record;
}

const TPointRecord &TPointRecords::operator[](int slot) const {
    static const TPointRecord Empty;
    const std::unique_ptr<TPointRecord> &record = fPoint.at(SlotIndex(slot));
    return record ? *record : Empty;
}

size_t TPointRecords::SlotIndex(int slot) {
    return static_cast<size_t>(slot) - 1;
}

void TPointRecords::Clear() {
    fbOldFormat = false;
    for (auto &p : fPoint)
        p.reset();
}
