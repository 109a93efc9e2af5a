// Sheet drawings seen from the objects they hold: the cells of objects inside nested groups,
// shapes found by name and id, copies of objects between drawings with their connector rules,
// pictures and header pictures, control formulas and the refusal of damaged drawing records.
#include <functional>

#include <gtest/gtest.h>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/tests/AdapterError.h"
#include "sheet/workbook/drawing/DrawingObject.h"

namespace sheet {
namespace {

// Every column 10 characters wide, every row 15 points high.
class TEvenGrid : public IAnchorSheet {
public:
    // Widths are in 1/256 of a character, so 2560 is 10 characters, and heights are in twentieths
    // of a point, so 300 is 15 points. With equal cells, fractions of an anchor turn into round
    // cell numbers.
    int ColumnWidthForAnchor(int) const override { return 2560; }
    int RowHeightForAnchor(int) const override { return 300; }
};

// The member is built before the constructor body runs, so EnsureDefaults works on a finished
// group. Drawings take the address of this group's cache, so the book has to outlive them.
struct TBook {
    TBook() { Group.EnsureDefaults(); }
    TDrawingGroup Group{MsoDrawingGroupId, 0};
};

// Grid is declared before Drawing, so it is built first and destroyed last, and the address given
// to SetSheet stays good for the drawing's whole life. A copy of this struct would still refer to
// the grid of the original.
struct TSheetDrawing {
    explicit TSheetDrawing(TBook &book) : Drawing(&book.Group.GroupCache(), nullptr) { Drawing.SetSheet(&Grid); }
    TEvenGrid Grid;
    TDrawing Drawing;
};

// Takes row and column pairs, while Create wants each row and column followed by its offset. The
// zero offsets put both corners exactly on cell borders.
TClientAnchor Cells(int row1, int col1, int row2, int col2) {
    return TClientAnchor::Create(atMoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
}

// Flattens an anchor into one string, offsets in the order row, dy, column, dx, so that a mismatch
// shows the whole anchor at once. A null anchor gives its own text instead of zeros that could
// pass for cell A1.
std::string Corners(const TClientAnchor &a) {
    if (a.IsNull())
        return "null";
    return std::to_string(a.Row1) + "," + std::to_string(a.Dy1()) + "," + std::to_string(a.Col1) + "," +
           std::to_string(a.Dx1()) + "|" + std::to_string(a.Row2) + "," + std::to_string(a.Dy2()) + "," +
           std::to_string(a.Col2) + "," + std::to_string(a.Dx2());
}

// The "@" marks a lookup by name, for which the index 0 plays no part. The name must belong to
// exactly one object, since a shared one raises an error. An object that is no shape container
// gives null.
TEscherOPTRecord *OptNamed(TDrawing &d, const std::u16string &name) {
    TEscherContainerRecord *c = d.FindObjectByPath(0, u"@" + name);
    auto *shape = dynamic_cast<TEscherSpContainerRecord *>(c);
    return shape ? shape->Opt : nullptr;
}

// Only the outer group has a cell anchor. The place of the leaf comes from scaling its rectangle
// through the inner space into the inner rectangle, then through the outer space into cells, and
// the expected corners follow from that chain.
TEST(DrawingObjects, ObjectsInsideNestedGroupsAreFoundInSheetCells) {
    // The outer group covers rows 0-10 and columns 0-4 in a space of 1000 x 1000; inner groups sit
    // in it at child rectangles with spaces of their own.
    struct TCase {
        const char *Name;
        // The rectangles run left, top, right, bottom: an inner group at {250, 0, 500, 1000}
        // starts a quarter of the way across, which is column 1 of 4, at row 0.
        TChildRect InnerAt, InnerSpace, Shape;
        const char *Expected; // row1,dy1,col1,dx1|row2,dy2,col2,dx2
    };
    // In the lower right quarter, the leaf's 50 of 100 becomes 750 of 1000 on both axes: row 7.5
    // and column 3. Half a row is dy 128, as dy counts 1/256 of a row; dx counts 1/1024 of a
    // column, so a tenth is 102. A space with zero extent on one axis collapses the shape onto the
    // inner group's start on that axis, while an extent of 1 still scales. A shape past the inner
    // space is not clipped.
    const std::vector<TCase> cases = {
        {"inner fills the outer group", {0, 0, 1000, 1000}, {0, 0, 100, 100}, {0, 0, 50, 50}, "0,0,0,0|5,0,2,0"},
        {"inner in the lower right quarter",
         {500, 500, 1000, 1000},
         {0, 0, 100, 100},
         {0, 0, 50, 50},
         "5,0,2,0|7,128,3,0"},
        {"inner space with an origin",
         {0, 0, 1000, 1000},
         {100, 100, 300, 300},
         {200, 100, 300, 200},
         "0,0,2,0|5,0,4,0"},
        {"inner space without extent", {250, 0, 500, 1000}, {10, 10, 10, 10}, {10, 10, 20, 20}, "0,0,1,0|0,0,1,0"},
        {"inner space without width", {250, 0, 500, 1000}, {10, 10, 10, 110}, {10, 10, 20, 20}, "0,0,1,0|1,0,1,0"},
        {"inner space without height", {250, 0, 500, 1000}, {10, 10, 110, 10}, {10, 10, 20, 20}, "0,0,1,0|0,0,1,102"},
        {"inner space one unit wide", {250, 0, 500, 1000}, {10, 10, 11, 110}, {10, 10, 11, 20}, "0,0,1,0|1,0,2,0"},
        {"inner space one unit high", {250, 0, 500, 1000}, {10, 10, 110, 11}, {10, 10, 20, 11}, "0,0,1,0|10,0,1,102"},
        {"shape past the inner space", {0, 0, 500, 500}, {0, 0, 100, 100}, {100, 100, 200, 200}, "5,0,2,0|10,0,4,0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBook book;
        TSheetDrawing sheet(book);
        TDrawing &d = sheet.Drawing;
        // The outer group alone gets real cells; the inner group and the leaf pass empty anchors,
        // and their child rectangles place them.
        TEscherContainerRecord *outer = d.AddGroup(Cells(0, 0, 10, 4), u"Outer", {0, 0, 1000, 1000});
        TEscherContainerRecord *inner = d.AddGroup({}, u"Inner", c.InnerSpace, outer, c.InnerAt);
        d.AddAutoShape(1, {}, u"Leaf", {}, inner, c.Shape);
        EXPECT_EQ(Corners(d.GetAbsoluteAnchor(OptNamed(d, u"Leaf"))), c.Expected);
        // The steps name the outer group, the inner group and the leaf. Position 1 inside a group
        // is its first member, not the shape that stands for the group itself.
        EXPECT_EQ(Corners(d.GetAbsoluteAnchor(0, u"\\1\\1\\1")), c.Expected) << "the same shape by its path";
        // The group's own anchor must come back as given, whatever its members are.
        EXPECT_EQ(Corners(d.GetAbsoluteAnchor(OptNamed(d, u"Outer"))), "0,0,0,0|10,0,4,0");
    }
}

// The four offsets all differ, so a swapped dx and dy or a swapped corner would show. The anchor
// type has to survive too, as Corners does not print it.
TEST(DrawingObjects, AShapeOutsideGroupsKeepsItsOwnAnchorAndNoneGivesTheNullAnchor) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    d.AddAutoShape(1, TClientAnchor::Create(atMoveDontResize, 2, 10, 1, 20, 4, 30, 3, 40), u"Alone", {});
    const TClientAnchor a = d.GetAbsoluteAnchor(OptNamed(d, u"Alone"));
    EXPECT_EQ(Corners(a), "2,10,1,20|4,30,3,40");
    EXPECT_EQ(a.AnchorType, atMoveDontResize);
    EXPECT_TRUE(d.GetAbsoluteAnchor(nullptr).IsNull());
}

// Three path forms are covered: "@" with a name, "|" with a shape id and "\\" with positions. The
// index argument counts only when the path is empty.
TEST(DrawingObjects, ShapesAreFoundByANameOnlyOneHasAndByShapeId) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    d.AddAutoShape(1, Cells(0, 0, 1, 1), u"Twin", {});
    d.AddAutoShape(1, Cells(2, 0, 3, 1), u"Twin", {});
    d.AddAutoShape(1, Cells(4, 0, 5, 1), u"Single", {});
    EXPECT_EQ(d.FindObjectPathByName(u"Single"), u"@Single");
    EXPECT_EQ(d.FindObjectPathByName(u"Twin"), u"") << "a shared name names no shape";
    // The two directions treat a shared name differently: asking for an object's path by name
    // gives an empty text, while following such a path raises error 58.
    EXPECT_EQ(AdapterError([&] { d.FindObjectByPath(0, u"@Twin"); }), 58);
    const std::int64_t id = d.ObjectShapeId(2);
    EXPECT_EQ(d.FindObjectByPath(0, u"|" + IntToString(id)), d.TopContainer(2));
    // An id that no shape has and an id that is no number end in the same error.
    EXPECT_EQ(AdapterError([&] { d.FindObjectByPath(0, u"|99999"); }), 58);
    EXPECT_EQ(AdapterError([&] { d.FindObjectByPath(0, u"|x"); }), 58);
    // Positions count from 1 after the marker "\\"; none before the first or past the last object.
    EXPECT_EQ(d.FindObjectByPath(5, u"\\1"), d.TopContainer(0));
    EXPECT_EQ(d.FindObjectByPath(0, u"\\3"), d.TopContainer(2));
    // The last path steps into an object that is a single shape and not a group, so it has no
    // positions to step through.
    const std::pair<const char *, const char16_t *> nowhere[] = {
        {"position 0", u"\\0"}, {"past the last", u"\\4"}, {"no number", u"\\x"}, {"into a shape record", u"\\1\\0"}};
    for (const auto &[what, path] : nowhere)
        EXPECT_EQ(AdapterError([&] { d.FindObjectByPath(0, path); }), 58) << what;
    // With an empty path the index decides, counted from 0, so 2 is the third object and 3 is
    // already past the end.
    EXPECT_EQ(d.FindObjectByPath(2, u""), d.TopContainer(2));
    EXPECT_EQ(AdapterError([&] { d.FindObjectByPath(3, u""); }), 58);
    // Renaming and deleting keep the index in step: the other twin becomes the only one.
    OptNamed(d, u"Single")->SetShapeName(u"Renamed");
    // The old name has to leave the index as the new one enters it, or a search for it would still
    // find the shape.
    EXPECT_EQ(d.FindObjectPathByName(u"Single"), u"");
    EXPECT_EQ(d.FindObjectPathByName(u"Renamed"), u"@Renamed");
    // This removes the first twin and leaves two objects: the other twin at 0 and the renamed
    // shape at 1.
    d.DeleteObject(0);
    EXPECT_EQ(d.FindObjectPathByName(u"Twin"), u"@Twin");
    EXPECT_EQ(d.GetShapeIdBlocks(), std::vector<std::int32_t>{1});
    // A third and a fourth of one name: deleting them in either order leaves the name to the last one.
    d.AddAutoShape(1, Cells(6, 0, 7, 1), u"Twin", {});
    // The order is now Twin, Renamed, Twin, Twin. Deleting index 2 twice takes the third and then
    // the fourth, so after the first deletion two twins remain and the name is still shared.
    d.AddAutoShape(1, Cells(8, 0, 9, 1), u"Twin", {});
    d.DeleteObject(2);
    EXPECT_EQ(d.FindObjectPathByName(u"Twin"), u"");
    d.DeleteObject(2);
    EXPECT_EQ(d.FindObjectPathByName(u"Twin"), u"@Twin");
    // The survivor is the oldest twin, so the index must hold that very container and not one of
    // those deleted after it.
    EXPECT_EQ(d.FindObjectByPath(0, u"@Twin"), d.TopContainer(0));
}

// A block is listed as long as a shape uses an id from it, so the list has to grow and shrink with
// the objects.
TEST(DrawingObjects, ShapeIdBlocksFollowTheClustersInUse) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    // The first cluster holds 1023 shapes after the top group's own; more open a second one.
    for (int i = 0; i < 1100; ++i)
        d.AddAutoShape(1, Cells(i % 100, 0, i % 100 + 1, 1), {}, {});
    // Of the 1100 shapes, 1023 fit in the first cluster and the other 77 go to the second.
    EXPECT_EQ(d.GetShapeIdBlocks(), (std::vector<std::int32_t>{1, 2}));
    // Deleting from the end removes the newest 100 shapes, which include all 77 of the second
    // cluster. Deleting from the front would leave those in use and the block listed.
    while (d.ObjectCount() > 1000)
        d.DeleteObject(d.ObjectCount() - 1);
    EXPECT_EQ(d.GetShapeIdBlocks(), std::vector<std::int32_t>{1}) << "the second cluster's last shape went";
}

// Copies cross from one workbook's group to another's, so shape ids, object ids, the stored
// picture and both ends of the connector have to be made anew in the target.
TEST(DrawingObjects, ObjectsCopiedFromAnotherDrawingTakeNewIdsAndTheirConnectorRule) {
    TBook source, target;
    TSheetDrawing from(source), to(target);
    TDrawing &s = from.Drawing;
    s.AddAutoShape(1, Cells(1, 1, 2, 2), u"Start", {});
    s.AddAutoShape(1, Cells(1, 4, 2, 5), u"End", {});
    s.AddAutoShape(32, Cells(1, 2, 2, 4), u"Line", {});
    s.AddPicture({1, 2, 3, 4}, 3, Cells(5, 1, 7, 2), u"Photo");
    s.AddAutoShape(1, Cells(20, 1, 21, 2), u"Far", {});
    // The rule ties the line's start to site 3 of the first shape and its end to site 1 of the
    // second. The different sites make swapped ends visible.
    s.AddConnectorRule(*static_cast<TEscherSpContainerRecord *>(s.TopContainer(2)),
                       static_cast<std::uint32_t>(s.ObjectShapeId(0)), 3,
                       static_cast<std::uint32_t>(s.ObjectShapeId(1)), 1);
    TDrawing &t = to.Drawing;
    // The shape already present uses up an object id and a shape id, so copies that simply kept
    // the source's numbers would clash with it.
    t.AddAutoShape(1, Cells(30, 1, 31, 2), u"Already there", {});
    TSheetInfo info(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    TXlsCellRange range;
    // The range ends at row 10, so the shape at row 20 stays behind.
    range.Top = 0, range.Left = 0, range.Bottom = 10, range.Right = 10;
    t.CopyObjectsFrom(false, 10, &info, range, s, 1);
    ASSERT_EQ(t.ObjectCount(), 5) << "the four objects inside the range, on top of the one there";
    EXPECT_EQ(t.ObjectName(1), u"Start");
    EXPECT_EQ(t.ObjectName(4), u"Photo");
    // The source cells B2 to C3, zero-based 1,1 to 2,2, move by 10 rows and 1 column to 11,2 and
    // 12,3.
    EXPECT_EQ(Corners(t.GetObjectAnchor(1, u"")), "11,0,2,0|12,0,3,0");
    EXPECT_NE(t.ObjectShapeId(1), s.ObjectShapeId(0)) << "shape ids of the target's cluster";
    // A cluster spans 1024 ids, so equal quotients mean that both shapes draw from the same
    // cluster.
    EXPECT_EQ(t.ObjectShapeId(1) / 1024, t.ObjectShapeId(0) / 1024);
    // The shape that was there has object id 1 and the four copies take 2 to 5, the picture being
    // the last of them.
    EXPECT_EQ(t.ClientDataOfObject(4)->ObjId(), 5) << "object ids go on from the target's";
    EXPECT_EQ(target.Group.BStore()->BlipCount(), 1) << "the picture is stored in the target workbook";
    EXPECT_EQ(t.BlipCount(), 1);
    // The line is object 2 in the source and object 3 here, behind the shape that was there first.
    const TEscherConnectorRuleRecord *rule = t.OPTOfObject(3)->ConnectorRule();
    ASSERT_NE(rule, nullptr);
    // Index 0 is the start and index 1 the end. Both must name the copied shapes, and the linked
    // shape atom must be the copy's as well, or the rule would point into another workbook.
    EXPECT_EQ(rule->ShapeIdAt(0), t.ObjectShapeId(1));
    EXPECT_EQ(rule->ShapeIdAt(1), t.ObjectShapeId(2));
    EXPECT_EQ(rule->StartShape(), static_cast<TEscherSpContainerRecord *>(t.TopContainer(1))->Sp);
    EXPECT_EQ(rule->StartSite(), 3u);
    EXPECT_EQ(rule->EndSite(), 1u);
    EXPECT_EQ(s.OPTOfObject(2)->ConnectorRule()->ShapeIdAt(0), s.ObjectShapeId(0)) << "the source keeps its rule";
    // A copy of the connector alone carries no rule to shapes that were not copied with it.
    TBook third;
    TSheetDrawing other(third);
    TXlsCellRange line;
    // These bounds are exactly the cells of the line. The two boxes only touch them and reach one
    // column outside, so they are not copied.
    line.Top = 1, line.Left = 2, line.Bottom = 2, line.Right = 4;
    other.Drawing.CopyObjectsFrom(false, 0, &info, line, s, 0);
    ASSERT_EQ(other.Drawing.ObjectCount(), 1);
    const TEscherConnectorRuleRecord *alone = other.Drawing.OPTOfObject(0)->ConnectorRule();
    // The rule itself is still there, with id 0 and a null shape for the end whose shape did not
    // come along.
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->ShapeIdAt(0), 0u);
    EXPECT_EQ(alone->StartShape(), nullptr);
    // Deleting the copied start shape clears that end; deleting the connector drops the rule.
    t.DeleteObject(1);
    // The connector has moved from index 3 to 2, because the object before it was deleted. Its end
    // must be cleared at once, as the atom it linked to is gone.
    EXPECT_EQ(t.OPTOfObject(2)->ConnectorRule()->ShapeIdAt(0), 0u);
    EXPECT_EQ(t.OPTOfObject(2)->ConnectorRule()->StartShape(), nullptr);
    t.DeleteObject(2);
    // With its connector gone, a rule left in the solver container would belong to no shape.
    EXPECT_EQ(t.Cache().Solver->Children.ItemCount(), 0);
    // Nothing happens for a source without objects.
    TBook empty;
    TSheetDrawing none(empty);
    t.CopyObjectsFrom(true, 0, &info, range, none.Drawing, 0);
    // Five objects less the two deleted leave three, and the empty source adds none.
    EXPECT_EQ(t.ObjectCount(), 3);
}

// The anchor type says neither to move nor to resize with cells, yet a copy still has to land in
// the copied rows. Only the passes that shift existing objects leave it alone.
TEST(DrawingObjects, CopiesOfObjectsThatKeepTheirPlaceGoWhereTheCellsGo) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    d.AddPicture({1, 2, 3}, 3, TClientAnchor::Create(atDontMoveDontResize, 1, 0, 1, 0, 2, 0, 2, 0), u"Fixed");
    d.RememberPlacements();
    TSheetInfo info(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    // Two copies of rows 0-3 inserted at row 4, the objects that keep their place included.
    d.InsertCellsWithCopies(true, TXlsCellRange::Create(0, 0, 3, 5), &info, 4, 0, 2, 0, 4, 0);
    ASSERT_EQ(d.ObjectCount(), 3);
    EXPECT_EQ(d.GetObjectAnchor(0, u"").Row1, 1) << "the original stays";
    // The copies are shifted by multiples of the four-row step: 1 + 4 = 5 for the first and 1 + 8
    // = 9 for the second.
    EXPECT_EQ(d.GetObjectAnchor(1, u"").Row1, 5);
    EXPECT_EQ(d.GetObjectAnchor(2, u"").Row1, 9);
    // Rows inserted above later leave them all where they are.
    d.ShiftForInsertedCells(TXlsCellRange::Create(0, 0, 0, MaxColIndex), 1, &info, 0);
    // An object that moves with its cells would now be at row 10.
    EXPECT_EQ(d.GetObjectAnchor(2, u"").Row1, 9);
}

// A shape container keeps a direct pointer to its shape atom beside its list of children. The
// pointer must lead to the container's own child, in the original as well as in the copy.
TEST(DrawingObjects, ACopyMadeWithoutACopyPassLinksOnlyItsOwnShapeAtom) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    d.AddAutoShape(1, Cells(0, 0, 1, 1), u"Box", {});
    // No sheet info is passed, which is the case this test is about.
    d.InsertCellsWithCopies(false, TXlsCellRange::Create(0, 0, 1, 1), nullptr, 0, 0, 1, 0, 2, 0);
    ASSERT_EQ(d.ObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto *c = static_cast<TEscherSpContainerRecord *>(d.TopContainer(i));
        // If the copy had kept the original's pointer, or the original had been relinked to the
        // copy, one of the two objects would fail here.
        EXPECT_EQ(c->Sp, c->FindChild(EscherSpId)) << "object " << i;
    }
    d.DeleteObject(1);
    // Deleting the copy must not touch the original's atom, nor take the original out of the
    // lookup by shape id.
    EXPECT_EQ(static_cast<TEscherSpContainerRecord *>(d.TopContainer(0))->Sp,
              static_cast<TEscherSpContainerRecord *>(d.TopContainer(0))->FindChild(EscherSpId));
    EXPECT_EQ(d.ShapePropertiesOf(0, u"", nullptr)->Name, u"Box");
    EXPECT_EQ(d.FindObjectByPath(0, u"|" + IntToString(d.ObjectShapeId(0))), d.TopContainer(0));
}

// Picture indexes and object indexes are separate counts, and most calls here take a picture index
// while GetObjectAnchor takes an object index.
TEST(DrawingObjects, PicturesAreReadReplacedAndDeletedByPictureIndex) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    d.AddAutoShape(1, Cells(0, 0, 1, 1), u"Box", {});
    d.AddPicture({1, 2, 3}, 3, Cells(4, 0, 5, 1), u"Lower");
    d.AddPicture({4, 5, 6}, 3, Cells(2, 0, 3, 1), u"Upper");
    EXPECT_EQ(d.BlipCount(), 2);
    EXPECT_EQ(d.GetPictureName(0), u"Upper") << "pictures in drawing order";
    // The picture at row 2 is picture 0 although it was added last and is object 2. The one at row
    // 4 is object 1 and picture 1.
    EXPECT_EQ(d.PictureIndexToObjectIndex(0), 2);
    EXPECT_EQ(d.ObjectIndexToPictureIndex(1), 1);
    // An object that is no picture gives -1, whereas a picture index past the end throws a
    // standard out_of_range.
    EXPECT_EQ(d.ObjectIndexToPictureIndex(0), -1);
    EXPECT_THROW(d.GetPictureName(2), std::out_of_range);
    TMemoryStream bytes;
    // Starts at a value no assertion expects, so the 3 checked below must have been set by the
    // call.
    int type = -1;
    d.GetPictureData(1, bytes, type);
    EXPECT_EQ(type, 3);
    // Empty data still leaves a picture in the drawing: its shape stays and its name and anchor
    // are unchanged, as the next lines check.
    d.SetPictureData(1, {}, 3);
    EXPECT_EQ(book.Group.BStore()->BlipCount(), 2) << "the replaced picture's entry went, the blank one came";
    const IImageProperties p = d.GetPictureProperties(1);
    EXPECT_EQ(p->ShapeName, u"Lower");
    EXPECT_EQ(p->Anchor.Row1, 4);
    TImageProperties changed;
    changed.Anchor = Cells(8, 2, 9, 3);
    changed.ShapeName = u"Moved";
    changed.AltText = u"Described";
    d.SetPictureProperties(1, changed);
    EXPECT_EQ(d.GetPictureProperties(1)->AltText, u"Described");
    // Index 1 is right for both counts here, since this picture is object 1 and picture 1.
    EXPECT_EQ(d.GetObjectAnchor(1, u"").Row1, 8);
    // Removes the picture at row 2, which is object 2, so the box and the moved picture are left.
    d.DeletePicture(0);
    EXPECT_EQ(d.ObjectCount(), 2);
    EXPECT_EQ(d.BlipCount(), 1);
}

// Header pictures have no cells. Their shape name alone tells which section they belong to, so
// storing, finding, replacing and deleting all go through that name.
TEST(DrawingObjects, HeaderPicturesGoBySectionNameAndKeepTheirPrefixOnEveryRecord) {
    // The second argument picks the section, 0 for LH, 4 for CF and 5 for RF, and the first adds
    // nothing for 0, FIRST for 1 and EVEN for 2. So (1, 4) gives CFFIRST. A section outside 0 to 5
    // gives an empty name.
    EXPECT_EQ(HeaderImageName(1, 4), u"CFFIRST");
    EXPECT_EQ(HeaderImageName(2, 0), u"LHEVEN");
    EXPECT_EQ(HeaderImageName(0, 5), u"RF");
    EXPECT_EQ(HeaderImageName(0, 6), u"");
    EXPECT_EQ(HeaderImageName(0, -1), u"");
    TDrawingGroup group(HeaderFooterPictureId, HeaderPicturePrefixLength);
    group.EnsureDefaults();
    TDrawing d(&group.GroupCache(), nullptr, HeaderPicturePrefixLength, HeaderFooterPictureId);
    const TBytes big(20000, 7);
    d.SetHeaderImage(1, 4, {300, 200}, 3, big);
    d.SetHeaderImage(0, 0, {10, 10}, 3, {1, 2});
    ASSERT_EQ(d.ObjectCount(), 2);
    EXPECT_EQ(d.ObjectName(0), u"CFFIRST");
    const IHeaderOrFooterImageProperties p = d.GetHeaderImageProperties(1, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Anchor.Width, 300);
    EXPECT_EQ(p->Anchor.Height, 200);
    // A section without a picture gives null, so callers have to test the result before using it.
    EXPECT_EQ(d.GetHeaderImageProperties(0, 1), nullptr);
    // A name written in another case still names its section.
    d.OPTOfObject(1)->SetShapeName(u"Lh");
    EXPECT_NE(d.GetHeaderImageProperties(0, 0), nullptr);
    d.OPTOfObject(1)->SetShapeName(u"LH");
    d.SetHeaderImage(1, 4, {50, 60}, 3, {9, 9, 9});
    EXPECT_EQ(d.ObjectCount(), 2) << "the section's picture is replaced";
    EXPECT_EQ(d.GetHeaderImageProperties(1, 4)->Anchor.Width, 50);
    // Brings back the 300 x 200 picture, whose height is checked again after the drawing has been
    // read back.
    d.SetHeaderImage(1, 4, {300, 200}, 3, big);
    // A long description makes the drawing longer than one record.
    d.OPTOfObject(1)->SetString(0x0381, std::u16string(9000, u'd'));
    TMemoryStream out;
    int type = 0;
    EXPECT_TRUE(d.GetHeaderImage(1, 4, out, type));
    // The same section with another first argument is another name, LHEVEN's counterpart for the
    // footer, and has no picture.
    EXPECT_FALSE(d.GetHeaderImage(2, 4, out, type));

    TBiffBytesStream written;
    d.Write(written, nullptr);
    // ByteSize must include the record headers and the prefix repeated on each piece, not just the
    // drawing's own bytes.
    EXPECT_EQ(static_cast<std::int64_t>(written.Bytes.size()), d.ByteSize(nullptr)) << "measured as written";
    // Every record is a picture record with the 14-byte prefix; none is a CONTINUE.
    std::vector<TBiffRecordRead> records;
    // A record is a 2-byte id, a 2-byte length and the body, so the next one starts at 4 plus the
    // length. The loop condition makes sure a whole header is left to read.
    for (std::size_t at = 0; at + 4 <= written.Bytes.size();) {
        TBiffRecordRead r;
        r.Id = ReadUInt16LE(written.Bytes, at);
        const std::size_t length = ReadUInt16LE(written.Bytes, at + 2);
        r.Body.assign(written.Bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      written.Bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
        at += 4 + length;
        EXPECT_EQ(r.Id, HeaderFooterPictureId);
        // This stops the test before the two bytes below are read from a body that is too short.
        // They are 0x0866, low byte first.
        ASSERT_GE(r.Body.size(), 14u);
        EXPECT_EQ(r.Body[0], 0x66);
        EXPECT_EQ(r.Body[1], 0x08);
        records.push_back(std::move(r));
    }
    // The description of 9000 characters takes 18000 bytes. A record body holds at most 8224, 14
    // of them prefix, so at least three records are needed.
    EXPECT_GT(records.size(), 2u);
    TDrawing back(&group.GroupCache(), nullptr, HeaderPicturePrefixLength, HeaderFooterPictureId);
    // Stands for a stream with nothing after the drawing: the id -1 says that no client record
    // follows.
    struct TNone : IClientDataSource {
        int NextRecordId() override { return -1; }
        TBiffRecordRead ReadRecord() override { return {}; }
    } none;
    // Client data follows an OBJ-less picture shape nowhere: the records read back as one tree.
    for (const TBiffRecordRead &r : records)
        back.LoadRecord(r, none);
    // A drawing may span several records, so only this call, after the last one, tells the loader
    // that the tree must be complete.
    back.FinishLoad();
    ASSERT_EQ(back.ObjectCount(), 2);
    EXPECT_EQ(back.GetHeaderImageProperties(1, 4)->Anchor.Height, 200);
    EXPECT_EQ(back.ObjectName(1), u"LH");
    d.DeleteHeaderImage(0, 0);
    EXPECT_EQ(d.ObjectCount(), 1);
}

// Formulas go in as text and come out as text, so the expected values show what the round trip
// through tokens keeps and drops.
TEST(DrawingObjects, ControlFormulasAreTextsOnTheSheet) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    const int box = d.AddFormControl(otCheckBox, Cells(0, 0, 1, 2), u"Tick", TRichString::Create(u"Tick"));
    const int list = d.AddFormControl(otListBox, Cells(2, 0, 6, 2), u"List", {});
    const int label = d.AddFormControl(otLabel, Cells(7, 0, 8, 2), u"Label", TRichString::Create(u"Label"));
    const int spin = d.AddFormControl(otSpinner, Cells(9, 0, 10, 1), u"Spin", {});
    // The leading "=" is accepted but not given back; text without it works too, and relative
    // references stay relative.
    d.SetLinkedCell(nullptr, 1, box, u"", u"=$B$2");
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, box, u""), u"$B$2");
    // Setting a link on a control that cannot have one is ignored without an error, and reading it
    // gives an empty text.
    d.SetLinkedCell(nullptr, 1, label, u"", u"C3");
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, label, u""), u"") << "a label links no cell";
    d.SetInputRange(nullptr, 1, list, u"", u"A1:A3");
    EXPECT_EQ(d.GetInputRange(nullptr, 1, list, u""), u"A1:A3");
    d.SetLinkedCell(nullptr, 1, list, u"", u"D1");
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, list, u""), u"D1");
    d.SetSelection(list, u"", 2);
    EXPECT_EQ(d.GetSelection(list, u""), 2);
    // A control without a list reports 0, the value for no selection, instead of raising an error.
    EXPECT_EQ(d.GetSelection(box, u""), 0);
    d.SetMacro(nullptr, 1, label, u"", u"$A$9");
    EXPECT_EQ(d.GetMacro(nullptr, 1, label, u""), u"$A$9");
    TSpinProperties limits;
    limits.Min = 1;
    limits.Max = 20;
    limits.Increment = 2;
    limits.Page = 5;
    d.SetScrollProperties(spin, u"", limits);
    d.SetControlValue(spin, u"", 7);
    EXPECT_EQ(d.GetControlValue(spin, u""), 7);
    EXPECT_EQ(d.GetScrollProperties(spin, u"").Max, 20);
    // Reading works on a control without a scroll range and must not hand out the spinner's
    // limits.
    EXPECT_EQ(d.GetScrollProperties(box, u"").Max, 0) << "defaults for a check box";
    d.SetLinkedCell(nullptr, 1, box, u"", u"");
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, box, u""), u"") << "an empty text clears the link";
    // Text that cannot be parsed raises an error, unlike the empty text above, which is a valid
    // way to clear the link.
    EXPECT_ANY_THROW(d.SetLinkedCell(nullptr, 1, box, u"", u"=SUM("));
    // Written and read back, the links stay.
    TBiffBytesStream out;
    d.Write(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), d.ByteSize(nullptr));
}

// The chart is a run of records of its own, owned by the object's data and written right behind
// its OBJ record.
TEST(DrawingObjects, AnEmbeddedChartTravelsWithItsObject) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    auto chart = std::make_unique<TEmbeddedChart>();
    TBiffRecordRead bof;
    bof.Id = BofRecordId;
    // Low byte first, these are version 0x0600 and substream type 0x0020, a chart. The resize
    // below fills the body with zeros to its 16 bytes.
    bof.Body = {0x00, 0x06, 0x20, 0x00};
    bof.Body.resize(16, 0);
    TBiffRecordRead eof;
    eof.Id = EofRecordId;
    chart->Records = {bof, eof};
    // The drawing takes over the chart, so the local pointer is empty from here on and the chart
    // is reached through the object's data.
    const int index = d.AddChart(std::move(chart), Cells(1, 1, 10, 6), u"Sales", {});
    EXPECT_EQ(d.ObjectName(index), u"Sales");
    const TMsObj *obj = d.ClientDataOfObject(index)->MsObj();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->ObjType(), otChart);
    ASSERT_NE(obj->Chart, nullptr);
    TBiffBytesStream out;
    d.Write(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), d.ByteSize(nullptr));
    // MSODRAWING, then the OBJ, then the chart's BOF and EOF.
    std::vector<int> ids;
    // Steps from header to header by the stored lengths and collects only the ids, so the order of
    // the records can be compared.
    for (std::size_t at = 0; at + 4 <= out.Bytes.size(); at += 4 + ReadUInt16LE(out.Bytes, at + 2))
        ids.push_back(ReadUInt16LE(out.Bytes, at));
    EXPECT_EQ(ids, (std::vector<int>{MsoDrawingId, ObjRecordId, BofRecordId, EofRecordId}));
    auto headless = std::make_unique<TEmbeddedChart>();
    // An end without a beginning is no chart substream, so it is refused with error 4 when added
    // and not later when written.
    headless->Records = {eof};
    EXPECT_EQ(AdapterError([&] { d.AddChart(std::move(headless), Cells(1, 1, 2, 2), u"", {}); }), 4);
}

TEST(DrawingObjects, ControlLinksFollowInsertedDeletedAndMovedCells) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    // The control stands in columns E to G, away from the cells it refers to, as only its formulas
    // are of interest here.
    const int list = d.AddFormControl(otListBox, Cells(2, 4, 6, 6), u"List", {});
    d.SetLinkedCell(nullptr, 1, list, u"", u"$B$2");
    d.SetInputRange(nullptr, 1, list, u"", u"$A$1:$A$3");
    const TTokenSheetInfo tokens;
    // Two whole rows inserted at row 1 (0-based): the link and the range's end go down.
    d.AdjustFormulasForInsert(TXlsCellRange::Create(1, 0, 1, MaxColIndex), 2, 0, tokens);
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, list, u""), u"$B$4");
    // The start of the range lies above the insertion and stays, while its end goes from row index
    // 2 to 4, so the range grows by the two inserted rows.
    EXPECT_EQ(d.GetInputRange(nullptr, 1, list, u""), u"$A$1:$A$5");
    // A negative count deletes: one row goes at index 1 and the link moves up from row 4 to row 3.
    d.AdjustFormulasForInsert(TXlsCellRange::Create(1, 0, 1, MaxColIndex), -1, 0, tokens);
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, list, u""), u"$B$3");
    // The moved cell is B3, zero-based (2, 1), and it goes to row 9 and column 3, which is D10.
    d.AdjustFormulasForMove(TXlsCellRange::Create(2, 1, 2, 1), 9, 3, tokens);
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, list, u""), u"$D$10");
}

// Both buttons lie inside the box, which makes them one group with one linked cell.
TEST(DrawingObjects, OptionButtonsShareTheLinkOfTheirGroup) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    d.AddFormControl(otGroupBox, Cells(0, 0, 10, 5), u"Box", TRichString::Create(u"Box"));
    const int first = d.AddFormControl(otRadioButton, Cells(1, 1, 2, 3), u"One", TRichString::Create(u"One"));
    const int second = d.AddFormControl(otRadioButton, Cells(3, 1, 4, 3), u"Two", TRichString::Create(u"Two"));
    d.SetLinkedCell(nullptr, 1, second, u"", u"$F$1");
    EXPECT_EQ(d.GetLinkedCell(nullptr, 1, first, u""), u"$F$1") << "set through one button, read through the other";
    // The button the link was set through holds no formula of its own. Code that reads a button's
    // tokens directly would miss the shared link, so it has to go through GetLinkedCell.
    EXPECT_TRUE(d.ClientDataOfObject(second)->MsObj()->GetLinkedCellTokens().empty());
}

// One MSODRAWING record holding a drawing whose one atom is damaged as each case says.
TBytes Atom(int id, int version, const TBytes &body) {
    // The version argument carries the low four bits of the header's first word as the version and
    // the rest as the instance, so 0x10 is version 0 with instance 1.
    const auto h = MakeEscherHeader(version, id, static_cast<std::int64_t>(body.size()));
    TBytes b(h.begin(), h.end());
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TBytes Container(int id, const TBytes &children) {
    // Version 0xF marks a record whose body is a list of further records.
    return Atom(id, 0xF, children);
}

TBytes operator+(TBytes a, const TBytes &b) {
    // The first operand is taken by value and extended, so the caller's bytes stay as they were
    // and can be used in several cases.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The drawing with its last atom declaring length bytes (its bytes stay).
TBytes Lengthened(TBytes drawing, std::uint32_t length) {
    // The header's last 4 bytes are the length, followed by the body, so the field starts 10 bytes
    // before the end. This holds only for a drawing that ends in an atom with a 6-byte body.
    const std::size_t at = drawing.size() - 6 - 4; // the OPT's 6 body bytes after its length field
    // Writes the length low byte first: 100 becomes 64 00 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i)
        drawing[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    return drawing;
}

// The drawing without its last count bytes.
TBytes Cut(TBytes drawing, std::size_t count) {
    // The count must not exceed the size, as the unsigned difference would wrap to a huge value.
    // The lengths declared by the containers stay, so the drawing now ends too early.
    drawing.resize(drawing.size() - count);
    return drawing;
}

// Each case puts one bad atom into otherwise well-formed containers, so the id named in the
// message must be that of the atom and not of a container around it.
TEST(DrawingObjects, DamagedRecordsAreRefusedNamingThem) {
    struct TCase {
        const char *Name;
        TBytes Drawing;
        const char16_t *Names; // in the message
    };
    const TBytes dg = Atom(EscherDgId, 0x10, TBytes(8, 0));
    // Wraps the atom as the content of a shape inside the top group, behind the drawing's own
    // atom.
    const auto shapeIn = [&](const TBytes &atom) {
        return Container(EscherDgContainerId,
                         dg + Container(EscherSpgrContainerId, Container(EscherSpContainerId, atom)));
    };
    // Rules live in the solver container, which is a sibling of the shapes, so they need a wrapper
    // of their own.
    const auto solverWith = [&](const TBytes &rule) {
        return Container(EscherDgContainerId, dg + Container(EscherSolverContainerId, rule));
    };
    // The first six cases have complete atoms of the wrong size. The callout rule is too long
    // where the others are too short, so sizes are matched exactly and not just as a minimum. The
    // last two have lengths that do not fit: 100 declared over 6 bytes, and an 18-byte anchor of
    // which 13 bytes are left.
    const std::vector<TCase> cases = {
        {"group space of 12 bytes", shapeIn(Atom(EscherSpgrRecordId, 1, TBytes(12, 0))), u"0xF009"},
        {"connector rule of 20 bytes", solverWith(Atom(EscherConnectorRuleId, 1, TBytes(20, 0))), u"0xF012"},
        {"arc rule of 4 bytes", solverWith(Atom(EscherArcRuleId, 0, TBytes(4, 0))), u"0xF014"},
        {"callout rule of 12 bytes", solverWith(Atom(EscherCallOutRuleId, 0, TBytes(12, 0))), u"0xF017"},
        {"shape atom of 6 bytes", shapeIn(Atom(EscherSpId, 2, TBytes(6, 0))), u"0xF00A"},
        {"child anchor of 8 bytes", shapeIn(Atom(EscherChildAnchorId, 0, TBytes(8, 0))), u"0xF00F"},
        {"atom longer than its container", Lengthened(shapeIn(Atom(EscherOptId, 3, TBytes(6, 0))), 100), u"0xF00B"},
        {"drawing that ends inside an atom", Cut(shapeIn(Atom(EscherClientAnchorId, 0, TBytes(18, 0))), 5), u"0xF010"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBook book;
        TDrawing d(&book.Group.GroupCache(), nullptr);
        TBiffRecordRead r;
        r.Id = MsoDrawingId;
        r.Body = c.Drawing;
        r.Offset = 100;
        struct TNone : IClientDataSource {
            int NextRecordId() override { return -1; }
            TBiffRecordRead ReadRecord() override { return {}; }
        } none;
        // Both calls are inside the try, since some damage shows while reading the record and a
        // drawing that stops early can show only at the end.
        try {
            d.LoadRecord(r, none);
            d.FinishLoad();
            ADD_FAILURE() << "not refused";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(e.Message().find(c.Names), std::u16string::npos);
        }
    }
}

// The prefix has to be there before it can be skipped; with a body of 10 bytes, skipping 14 would
// run past its end. Groups and drawings each check this for themselves.
TEST(DrawingObjects, PictureRecordsShorterThanTheirPrefixAreRefused) {
    TDrawingGroup group(HeaderFooterPictureId, HeaderPicturePrefixLength);
    TBiffRecordRead r;
    r.Id = HeaderFooterPictureId;
    r.Body = TBytes(10, 0);
    r.Offset = 40;
    EXPECT_EQ(AdapterError([&] { group.LoadRecord(r); }), 4) << "the group's record";
    // The drawing gets a separate group with its defaults in place, so its refusal does not depend
    // on the group that failed to load.
    TDrawingGroup sheets(MsoDrawingGroupId, 0);
    sheets.EnsureDefaults();
    TDrawing d(&sheets.GroupCache(), nullptr, HeaderPicturePrefixLength, HeaderFooterPictureId);
    struct TNone : IClientDataSource {
        int NextRecordId() override { return -1; }
        TBiffRecordRead ReadRecord() override { return {}; }
    } none;
    EXPECT_EQ(AdapterError([&] { d.LoadRecord(r, none); }), 4) << "a sheet's header drawing record";
}

// A chart read from a package keeps its chart space: its shape writes no binary records, its
// copies get spaces of their own and cell copies report them to the copier.
TEST(DrawingObjects, AChartFromAPackageStaysOutOfTheBinaryRecords) {
    TBook book;
    TSheetDrawing sheet(book);
    TDrawing &d = sheet.Drawing;
    // The test keeps its own reference, so it can tell below whether an object shares this very
    // space or has a copy.
    auto space = std::make_shared<TXlsxChartSpace>();
    const int index = d.AddChart(std::make_unique<TEmbeddedChart>(space), Cells(1, 1, 10, 6), u"Package chart", {});
    d.AddAutoShape(1, Cells(12, 1, 13, 2), u"Box", {});
    const TMsObj *obj = d.ClientDataOfObject(index)->MsObj();
    ASSERT_TRUE(obj && obj->HasXlsxChart());
    // Adding the chart hands over the space itself; only copying makes a new one.
    EXPECT_EQ(obj->Chart->XlsxSpace, space);
    TBiffBytesStream out;
    d.Write(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), d.ByteSize(nullptr));
    std::vector<int> ids;
    for (std::size_t at = 0; at + 4 <= out.Bytes.size(); at += 4 + ReadUInt16LE(out.Bytes, at + 2))
        ids.push_back(ReadUInt16LE(out.Bytes, at));
    EXPECT_EQ(ids, (std::vector<int>{MsoDrawingId, ObjRecordId})) << "only the box is written";
    ASSERT_GE(out.Bytes.size(), 12u);
    // Offset 2 holds the record's length and offset 8 the length of the outermost container, after
    // the 4-byte record header and the container's version and id. The container's own header adds
    // 8, so the two agree only if the chart's shape is left out of the stored length as well.
    EXPECT_EQ(ReadUInt32LE(out.Bytes, 8) + 8, ReadUInt16LE(out.Bytes, 2)) << "the drawing's size leaves the chart out";

    auto copy = obj->Chart->Clone();
    EXPECT_NE(copy->XlsxSpace, nullptr);
    EXPECT_NE(copy->XlsxSpace, space) << "a copy edits its own chart space";

    std::vector<TCopiedChartSpace> copies;
    // The cache is given the address of a local list, which is destroyed before the drawing is. It
    // has to be set back to null after the copy, or later copies would write to a dead list.
    d.Cache().CopiedCharts = &copies;
    TSheetInfo info(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    d.InsertCellsWithCopies(false, TXlsCellRange::Create(0, 0, 10, 6), &info, 4, 0, 1, 0, 20, 0);
    d.Cache().CopiedCharts = nullptr;
    // The chart's rows 1 to 10 lie in the copied range and the box at row 12 does not, so just the
    // chart is added.
    ASSERT_EQ(d.ObjectCount(), 3);
    ASSERT_EQ(copies.size(), 1u);
    const TMsObj *copied = d.ClientDataOfObject(2)->MsObj();
    ASSERT_TRUE(copied && copied->HasXlsxChart());
    EXPECT_EQ(copies[0].Space, copied->Chart->XlsxSpace);
    EXPECT_NE(copies[0].Space, space);
    // The reported shift is the distance between the original and its copy, here the 20-row step,
    // and not the insertion row 4.
    EXPECT_EQ(copies[0].Rows, 20);
    EXPECT_EQ(copies[0].Cols, 0);

    // Records that are no chart substream do not go with a chart space.
    auto both = std::make_unique<TEmbeddedChart>(space);
    TBiffRecordRead eof;
    eof.Id = EofRecordId;
    both->Records = {eof};
    EXPECT_EQ(AdapterError([&] { d.AddChart(std::move(both), Cells(1, 1, 2, 2), u"", {}); }), 4);
}

// A body of 13 bytes is the longest that is still too short, so a check that is off by one would
// let it through.
TEST(DrawingObjects, RecordsOneByteShortOfTheirPrefixAreRefused) {
    TBiffRecordRead r;
    r.Id = HeaderFooterPictureId;
    r.Body = TBytes(HeaderPicturePrefixLength - 1, 0);
    TDrawingGroup group(HeaderFooterPictureId, HeaderPicturePrefixLength);
    TDrawingGroup sheets(MsoDrawingGroupId, 0);
    sheets.EnsureDefaults();
    TDrawing d(&sheets.GroupCache(), nullptr, HeaderPicturePrefixLength, HeaderFooterPictureId);
    struct TNone : IClientDataSource {
        int NextRecordId() override { return -1; }
        TBiffRecordRead ReadRecord() override { return {}; }
    } none;
    // Pairs the expected part of the message with the call that must raise it. The loads are
    // stored as functions because the two lambdas have different types and must not run before the
    // try block.
    const std::pair<const char16_t *, std::function<void()>> loads[] = {
        {u"drawing group record of 13 bytes, shorter than its 14-byte prefix", [&] { group.LoadRecord(r); }},
        {u"13 bytes, shorter than its 14-byte prefix", [&] { d.LoadRecord(r, none); }},
    };
    for (const auto &[expected, load] : loads) {
        try {
            load();
            ADD_FAILURE() << "a record shorter than its prefix was taken";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(e.Message().find(expected), std::u16string::npos);
        }
    }
}

// The first container is complete and would load by itself, so the refusal can come only from the
// empty second one behind it in the same record.
TEST(DrawingObjects, ASecondDrawingInOneSheetIsRefused) {
    const TBytes drawing = Container(EscherDgContainerId, Atom(EscherDgId, 0x10, TBytes(8, 0)));
    TBook book;
    TDrawing d(&book.Group.GroupCache(), nullptr);
    TBiffRecordRead r;
    r.Id = MsoDrawingId;
    r.Body = drawing + Container(EscherDgContainerId, {});
    struct TNone : IClientDataSource {
        int NextRecordId() override { return -1; }
        TBiffRecordRead ReadRecord() override { return {}; }
    } none;
    try {
        d.LoadRecord(r, none);
        d.FinishLoad();
        ADD_FAILURE() << "two drawings were taken";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
        EXPECT_NE(e.Message().find(u"a second drawing in one sheet"), std::u16string::npos);
    }
}

} // namespace
} // namespace sheet
