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

size_t TPointRecords::SlotIndex(int slot) {
    return static_cast<size_t>(slot) - 1;
}

void TPointRecords::Clear() {
    fbOldFormat = false;
    for (auto &p : fPoint)
        p.Clear();
}
