// ROW records of row lists.
#include "sheet/workbook/sheetdata/RowRecordSlot.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "sheet/model/values/FormatLimits.h"

namespace sheet {

namespace {

// The shared plain records, made when first read and kept for the program's life.
const TRowRecord &SharedPlainRecord(int height, bool autoHeight) {
    static std::array<std::atomic<const TRowRecord *>, 2 * (MaxRowHeightTwips + 1)> records{};
    // Each height has two places: 255 twips is place 511 when automatic and 510 when not. SetPlain
    // clamps the height, which keeps the index inside the array.
    std::atomic<const TRowRecord *> &slot = records[2 * height + (autoHeight ? 1 : 0)];
    const TRowRecord *record = slot.load(std::memory_order_acquire);
    if (record)
        return *record;
    auto made = std::make_unique<TRowRecord>(height, autoHeight);
    // When two threads make the same record, one exchange succeeds; the other thread finds the
    // winner's pointer in record, and made frees its spare copy.
    if (slot.compare_exchange_strong(record, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *record;
}

} // namespace

TRowRecordSlot &TRowRecordSlot::operator=(TRowRecordSlot &&other) noexcept {
    // Without this test, reset would free the very record that is to be kept.
    if (this != &other) {
        reset();
        FBits = other.FBits;
        other.FBits = 0;
    }
    return *this;
}

TRowRecordSlot &TRowRecordSlot::operator=(std::unique_ptr<TRowRecord> record) {
    reset();
    Take(std::move(record));
    return *this;
}

void TRowRecordSlot::Take(std::unique_ptr<TRowRecord> record) {
    // A plain record is folded into its two values and the object is freed on return; a null one
    // falls through and stores 0.
    if (record && record->IsPlain()) {
        SetPlain(record->Height(), !record->HasCustomHeight());
        return;
    }
    FBits = reinterpret_cast<std::uintptr_t>(record.release());
}

const TRowRecord *TRowRecordSlot::get() const {
    // An owned record's address is aligned, so its lowest bit is clear and PlainBit tells the two
    // forms apart.
    if (FBits & PlainBit)
        return &SharedPlainRecord(static_cast<int>(FBits >> 2), FBits & AutoHeightBit);
    return reinterpret_cast<const TRowRecord *>(FBits);
}

void TRowRecordSlot::reset() {
    if (!(FBits & PlainBit))
        delete reinterpret_cast<TRowRecord *>(FBits);
    FBits = 0;
}

TRowRecord *TRowRecordSlot::Mutable() {
    if (FBits & PlainBit) {
        // Other rows read the shared copy, so a writer must not change it.
        auto own = std::make_unique<TRowRecord>(static_cast<int>(FBits >> 2), FBits & AutoHeightBit);
        FBits = reinterpret_cast<std::uintptr_t>(own.release());
    }
    return reinterpret_cast<TRowRecord *>(FBits);
}

void TRowRecordSlot::SetPlain(int height, bool autoHeight) {
    reset();
    // Automatic 255 twips gives 1020 + 2 + 1 = 1023. PlainBit keeps even height 0 apart from an
    // empty slot.
    FBits = static_cast<std::uintptr_t>(std::clamp(height, 0, MaxRowHeightTwips)) << 2 |
            (autoHeight ? AutoHeightBit : 0) | PlainBit;
}

// Plain records are copied as bits without an allocation, and Take folds an owned one that has
// become plain.
TRowRecordSlot TRowRecordSlot::Clone() const {
    TRowRecordSlot copy;
    if (FBits & PlainBit)
        copy.FBits = FBits;
    else if (FBits)
        copy.Take(get()->Clone());
    return copy;
}

} // namespace sheet
