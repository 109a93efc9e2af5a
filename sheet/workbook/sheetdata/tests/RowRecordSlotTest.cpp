// ROW records kept as a height and its automatic flag until a row changes them.
#include <memory>

#include <gtest/gtest.h>

#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/PackedCell.h"
#include "sheet/workbook/sheetdata/RowRecordSlot.h"

namespace sheet {
namespace {

// Tests the slot that stands in for a row record. A slot set with SetPlain has to read and write
// as a TRowRecord built from the same height and flag. Mutable takes a slot out of the plain state
// without touching any other slot. Assigning a finished record goes back to the plain state only
// if the record carries nothing beyond height and flag. RowBytes serves the comparison by
// capturing what a record writes for fixed row arguments.
std::vector<std::uint8_t> RowBytes(const TRowRecord &record) {
    TBiffBytesStream stream;
    record.WriteRow(stream, TCellSaveState{}, 7, 1, 9);
    return stream.Bytes;
}

TEST(RowRecordSlot, APlainRecordReadsAndWritesAsTheRecordItStandsFor) {
    const struct {
        int Height;
        bool AutoHeight;
    } cases[] = {{255, true}, {600, false}, {0, true}, {9000, false}};
    for (const auto &c : cases) {
        const TRowRecord made(c.Height, c.AutoHeight);
        TRowRecordSlot slot;
        EXPECT_FALSE(slot);
        slot.SetPlain(c.Height, c.AutoHeight);
        ASSERT_TRUE(slot);
        EXPECT_TRUE(slot.IsPlain());
        // Reads go through a const reference; the last check of the loop holds that they leave the
        // slot plain.
        const TRowRecordSlot &reader = slot;
        EXPECT_EQ(reader->Height(), made.Height()) << c.Height;
        EXPECT_EQ(reader->Options(), made.Options()) << c.Height;
        EXPECT_EQ(RowBytes(*reader), RowBytes(made)) << c.Height;
        EXPECT_TRUE(slot.IsPlain()) << "reading keeps it shared";
    }
}

TEST(RowRecordSlot, AChangedRowGetsARecordOfItsOwn) {
    TRowRecordSlot first, second;
    first.SetPlain(300, false);
    // Both slots start with equal values, so a change leaking out of first would show up in
    // second.
    second.SetPlain(300, false);
    first.Mutable()->SetOptions(TRowRecord::Hidden | TRowRecord::CustomHeight);
    EXPECT_FALSE(first.IsPlain());
    EXPECT_TRUE(std::as_const(first)->IsHidden());
    EXPECT_FALSE(std::as_const(second)->IsHidden());
    EXPECT_TRUE(second.IsPlain());

    TRowRecordSlot copy = first.Clone();
    EXPECT_TRUE(std::as_const(copy)->IsHidden());
    // Once a row has its own record, a clone must hold another object, or a later change to one
    // would reach both.
    EXPECT_NE(std::as_const(copy).get(), std::as_const(first).get());
    EXPECT_TRUE(second.Clone().IsPlain());
}

TEST(RowRecordSlot, ARecordHandedOverIsKeptPlainOnlyWhenNothingTellsItApart) {
    auto plain = std::make_unique<TRowRecord>(400, false);
    TRowRecordSlot slot;
    slot = std::move(plain);
    EXPECT_TRUE(slot.IsPlain());
    EXPECT_EQ(std::as_const(slot)->Height(), 400);
    EXPECT_TRUE(std::as_const(slot)->HasCustomHeight());

    // The unary plus turns each lambda into a function pointer, giving the list one element type.
    // Since -0.0 == 0.0 is true, an ordinary comparison with zero would miss that case.
    const auto changes = {+[](TRowRecord &r) { r.SetXF(3); },
                          +[](TRowRecord &r) { r.Reserved = 1; },
                          +[](TRowRecord &r) { r.SetFlag(TRowRecord::Phonetic, true); },
                          +[](TRowRecord &r) { r.KeepTogetherLevel = 1; },
                          +[](TRowRecord &r) { r.AutofitAdjustment = -0.0; },
                          +[](TRowRecord &r) { r.SetOptions(TRowRecord::Collapsed); }};
    for (auto change : changes) {
        auto record = std::make_unique<TRowRecord>(255, true);
        change(*record);
        slot = std::move(record);
        EXPECT_FALSE(slot.IsPlain());
    }
    slot.reset();
    EXPECT_FALSE(slot);
}

} // namespace
} // namespace sheet
