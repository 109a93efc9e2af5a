// Drawing groups made for a workbook's first picture, written and read back from their records,
// and pictures added to a sheet drawing that has no objects yet.
#include <gtest/gtest.h>

#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/tests/AdapterError.h"

namespace sheet {
namespace {

TBiffRecordRead Written(TDrawingGroup &group) {
    TBiffBytesStream out;
    group.Write(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), group.ByteSize(nullptr));
    TBiffRecordRead r;
    r.Id = ReadUInt16LE(out.Bytes, 0);
    r.Body.assign(out.Bytes.begin() + 4, out.Bytes.end());
    return r;
}

TEST(DrawingGroup, DefaultsHoldIdsPictureStorePropertiesAndSplitMenuColours) {
    TDrawingGroup group(MsoDrawingGroupId, 0);
    group.EnsureDefaults();
    group.EnsureDefaults();
    ASSERT_NE(group.Root(), nullptr);
    const TEscherRecordList &children = group.Root()->Children;
    ASSERT_EQ(children.ItemCount(), 4);
    const std::vector<int> ids = {EscherDggId, EscherBStoreId, EscherOptId, EscherSplitMenuId};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(children.ItemAt(i)->Id, ids[i]) << i;
    EXPECT_EQ(children.ItemAt(3)->BodyBytes(),
              (TBytes{0x0D, 0, 0, 0x08, 0x0C, 0, 0, 0x08, 0x17, 0, 0, 0x08, 0xF7, 0, 0, 0x10}));
    EXPECT_NE(group.BStore(), nullptr);
    EXPECT_NE(group.FindDgg(), nullptr);
}

TEST(DrawingGroup, PicturesAddedToAnEmptySheetAreStoredOnceAndReadBack) {
    TDrawingGroup group(MsoDrawingGroupId, 0);
    group.EnsureDefaults();
    {
        TDrawing drawing(&group.GroupCache(), nullptr);
        EXPECT_EQ(drawing.AddPicture({1, 2, 3, 4, 5}, 3, TClientAnchor::Create(0, 1, 0, 1, 0, 3, 0, 2, 0), u"one"), 0);
        EXPECT_EQ(drawing.AddPicture({1, 2, 3, 4, 5}, 3, TClientAnchor::Create(0, 4, 0, 1, 0, 6, 0, 2, 0), u"two"), 1);
        EXPECT_EQ(drawing.AddPicture({}, 3, TClientAnchor::Create(0, 7, 0, 1, 0, 8, 0, 2, 0), u"blank"), 2);
        EXPECT_EQ(drawing.ObjectName(1), u"two");
        EXPECT_EQ(drawing.GetObjectAnchor(2, u"").Row1, 7);
        EXPECT_EQ(drawing.ClientDataOfObject(2)->ObjId(), 3) << "each object takes the next id";
        EXPECT_NE(drawing.ObjectShapeId(0), drawing.ObjectShapeId(1));
        EXPECT_EQ(group.BStore()->BlipCount(), 2) << "equal pictures share one entry";
        EXPECT_EQ(group.FindDgg()->DrawingsSaved(), 1u);
        TBiffBytesStream out;
        drawing.Write(out, nullptr);
        EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), drawing.ByteSize(nullptr));
    }
    TDrawingGroup back(MsoDrawingGroupId, 0);
    back.LoadRecord(Written(group));
    back.FinishLoad();
    ASSERT_NE(back.BStore(), nullptr);
    EXPECT_EQ(back.BStore()->BlipCount(), 2);
}

TEST(DrawingGroup, ForeignOrSecondRecordsAreRefused) {
    TDrawingGroup group(MsoDrawingGroupId, 0);
    group.EnsureDefaults();
    const TBiffRecordRead written = Written(group);
    TDrawingGroup loaded(MsoDrawingGroupId, 0);
    loaded.LoadRecord(written);
    EXPECT_EQ(AdapterError([&] { loaded.LoadRecord(written); }), 4) << "a second drawing group";
    TDrawingGroup other(MsoDrawingGroupId, 0);
    TBiffRecordRead foreign = written;
    foreign.Id = MsoDrawingId;
    EXPECT_EQ(AdapterError([&] { other.LoadRecord(foreign); }), 4);
    TDrawingGroup cut(MsoDrawingGroupId, 0);
    TBiffRecordRead half = written;
    half.Body.resize(half.Body.size() / 2);
    cut.LoadRecord(half);
    EXPECT_EQ(AdapterError([&] { cut.FinishLoad(); }), 4);
    // The rest in a record of the group's own id completes it; in any other record it is refused.
    TBiffRecordRead rest = written;
    rest.Body.erase(rest.Body.begin(), rest.Body.begin() + static_cast<std::ptrdiff_t>(half.Body.size()));
    TDrawingGroup whole(MsoDrawingGroupId, 0);
    whole.LoadRecord(half);
    whole.LoadRecord(rest);
    EXPECT_NO_THROW(whole.FinishLoad());
    TDrawingGroup interrupted(MsoDrawingGroupId, 0);
    interrupted.LoadRecord(half);
    TBiffRecordRead bof = rest;
    bof.Id = BofRecordId;
    EXPECT_EQ(AdapterError([&] { interrupted.LoadRecord(bof); }), 4);
}

TEST(DrawingGroup, ASheetDrawingNeedsItsGroup) {
    TEscherDwgGroupCache none;
    TDrawing drawing(&none, nullptr);
    EXPECT_THROW(drawing.EnsureRoot(), std::logic_error);
}

TEST(DrawingGroup, AGroupRecordWithoutAContainerIsRefused) {
    TDrawingGroup group(MsoDrawingGroupId, 0);
    TBiffRecordRead empty;
    empty.Id = MsoDrawingGroupId;
    try {
        group.LoadRecord(empty);
        group.FinishLoad();
        ADD_FAILURE() << "an empty drawing group was taken";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
        EXPECT_NE(e.Message().find(u"a drawing group that is not one container"), std::u16string::npos);
    }
}

} // namespace
} // namespace sheet
