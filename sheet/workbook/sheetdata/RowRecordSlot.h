// The ROW record of a row list. Most rows hold the record a new row gets (a height and whether
// it is automatic, nothing else): such a record is kept as those two values in the pointer's
// place, and readers see one shared copy of it; a writer gets a record of the row's own first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sheet/workbook/sheetdata/RowRecord.h"

namespace sheet {

class TRowRecordSlot {
public:
    TRowRecordSlot() = default;
    TRowRecordSlot(std::nullptr_t) {}
    TRowRecordSlot(std::unique_ptr<TRowRecord> record) { Take(std::move(record)); }
    TRowRecordSlot(TRowRecordSlot &&other) noexcept : FBits(other.FBits) { other.FBits = 0; }
    TRowRecordSlot &operator=(TRowRecordSlot &&other) noexcept;
    TRowRecordSlot &operator=(std::unique_ptr<TRowRecord> record);
    TRowRecordSlot &operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    TRowRecordSlot(const TRowRecordSlot &) = delete;
    TRowRecordSlot &operator=(const TRowRecordSlot &) = delete;
    ~TRowRecordSlot() { reset(); }

    explicit operator bool() const { return FBits != 0; }
    bool operator==(std::nullptr_t) const { return FBits == 0; }
    const TRowRecord *get() const;
    const TRowRecord *operator->() const { return get(); }
    const TRowRecord &operator*() const { return *get(); }
    // Through a slot that may change, -> and * give the row's own record.
    TRowRecord *operator->() { return Mutable(); }
    TRowRecord &operator*() { return *Mutable(); }
    void reset();

    // The record, made the row's own first when it is the shared one; null without a record.
    TRowRecord *Mutable();
    // The record TRowRecord(height, autoHeight) makes.
    void SetPlain(int height, bool autoHeight);
    bool IsPlain() const { return FBits & PlainBit; }
    TRowRecordSlot Clone() const;

private:
    static constexpr std::uintptr_t PlainBit = 1, AutoHeightBit = 2;
    void Take(std::unique_ptr<TRowRecord> record);

    // 0 for none, an owned record, or the plain record's height << 2 | AutoHeightBit | PlainBit.
    std::uintptr_t FBits = 0;
};

static_assert(sizeof(TRowRecordSlot) == sizeof(void *));

} // namespace sheet
