// Object id lists with their groups, and the small workbook value records.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/ObjectIdList.h"
#include "sheet/model/values/WorkbookRecords.h"

using namespace sheet;

using Ids = std::vector<std::int64_t>;

// GetShapeIds(0) returns the shape ids of the pairs, and group n is read at index n + 1. With
// groups 0 and 1 filled, index 3 is therefore out of range until group 2 is opened.
TEST(ObjectIdList, GroupsAreKeptApartFromPairs) {
    TExcelObjectList list(true);
    EXPECT_TRUE(list.HasGroups());
    EXPECT_EQ(list.CurrentGroup(), 0);
    list.Add(1, 1001);
    list.AddToGroup(0, 11);
    list.AddToGroup(0, 12);
    list.AddToGroup(1, 13);
    EXPECT_EQ(list.CurrentGroup(), 1);
    EXPECT_EQ(list.GetShapeIds(0), (Ids{1001}));
    EXPECT_EQ(list.GetShapeIds(1), (Ids{11, 12}));
    EXPECT_EQ(list.GetShapeIds(2), (Ids{13}));
    EXPECT_THROW(list.GetShapeIds(3), EArgumentOutOfRangeException);
    // Using the number just after the current group opens a new group and leaves the earlier ones
    // unchanged.
    list.AddToGroup(2, 14);
    EXPECT_EQ(list.GetShapeIds(2), (Ids{13}));
    EXPECT_EQ(list.GetShapeIds(3), (Ids{14}));
}

TEST(ObjectIdList, SkippingAGroupIsAnInternalError) {
    TExcelObjectList list(true);
    list.AddToGroup(0, 1);
    // With group 0 current, the numbers accepted are 0 and 1. Here 2 is the nearest skip, 5 a
    // wider one and -1 lies below the range.
    for (int wrong : {2, -1, 5}) {
        try {
            list.AddToGroup(wrong, 2);
            ADD_FAILURE() << wrong;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_STREQ(e.what(), "ZoduVer: Internal Error.");
            EXPECT_EQ(e.ErrorCode(), 0);
        }
    }
    // The refused calls must not have added id 2 anywhere in group 0.
    EXPECT_EQ(list.GetShapeIds(1), (Ids{1}));
}

TEST(ObjectIdList, BackwardsScanReversedAndListsWithoutGroups) {
    TExcelObjectList list;
    EXPECT_FALSE(list.HasGroups());
    // Objects arrive as 3, 2, 1 with shape ids 103, 102, 101, so Reverse has to bring both halves
    // of each pair into ascending order together.
    for (int object : {3, 2, 1})
        list.Add(object, 100 + object);
    list.AddToGroup(0, 7); // no groups: ignored
    list.Reverse();
    EXPECT_EQ(list.GetShapeIds(0), (Ids{101, 102, 103}));
    EXPECT_EQ(list.Objects()[0], (TIdAndShapeId{1, 101}));
    EXPECT_FALSE(TExcelObjectList(false).HasGroups());
}

TEST(WorkbookRecords, CellAddressRangeNeedsBothCorners) {
    TCellAddress a(1, 1), b(5, 3);
    TCellAddressRange r = TCellAddressRange::Create(a, b);
    EXPECT_TRUE(r.HasValue());
    EXPECT_EQ(r.BottomRight, b);
    r.Clear();
    EXPECT_TRUE(r.IsNull());
    struct Case {
        TCellAddress topLeft, bottomRight;
        const char *message;
    };
    // The last case leaves out both corners and expects the message for TopLeft, which fixes the
    // order of the two checks.
    for (const Case &c : {Case{TCellAddress(), b, "The parameter \"TopLeft\" cannot be null."},
                          Case{a, TCellAddress(), "The parameter \"BottomRight\" cannot be null."},
                          Case{TCellAddress(), TCellAddress(), "The parameter \"TopLeft\" cannot be null."}}) {
        try {
            TCellAddressRange::Create(c.topLeft, c.bottomRight);
            ADD_FAILURE() << c.message;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.ErrorCode(), 170);
        }
    }
}

TEST(WorkbookRecords, DataValidationDefaultsAndEmptiness) {
    TDataValidationInfo d = TDataValidationInfo::Default();
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_EQ(d, TDataValidationInfo{});
    // A second formula alone does not make the record count as filled.
    d.SecondFormula = u"10";
    EXPECT_TRUE(d.IsEmpty());
    TDataValidationInfo v = TDataValidationInfo::Create(dvtList, dvcEqual, u"\"a,b\"", u"", true, true, true, true,
                                                        u"T", u"M", true, u"IT", u"IM", dviWarning);
    EXPECT_FALSE(v.IsEmpty());
    // Create takes no IME mode, so the field keeps its default.
    EXPECT_EQ(v.ImeMode, dvimNoControl);
    EXPECT_EQ(v.ErrorIcon, dviWarning);
    EXPECT_EQ(v.InputMessage, u"IM");
    v.Clear();
    EXPECT_EQ(v, TDataValidationInfo::Default());
}

TEST(WorkbookRecords, SmallRecords) {
    TSVGAttribute a = TSVGAttribute::Create(u"fill", u"red");
    EXPECT_TRUE(a.Extra.empty());
    a.Clear();
    EXPECT_EQ(a, TSVGAttribute{});

    TSheetView v = TSheetView::Create(svtPageLayout, true, true, 100, 75, 60);
    // Of the three zoom arguments, the middle one is the page layout zoom.
    EXPECT_EQ(v.PageLayoutZoom, 75);
    v.Clear();
    EXPECT_EQ(v, TSheetView{});
    // A cleared view has a zoom of 0, not 100, so code that reads it has to handle 0 as unset.
    EXPECT_EQ(v.NormalZoom, 0);

    TCalcStateAndStack s = TCalcStateAndStack::Create(nullptr, true);
    EXPECT_TRUE(s.Flag);
    s.Clear();
    EXPECT_EQ(s.CalcState, nullptr);
    EXPECT_FALSE(s.Flag);
}
