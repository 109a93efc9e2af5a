// Client anchors on a small grid of known sizes: reading capped bodies, locating points on the
// grid, fitting into the old row and column limits, and following inserted and deleted rows.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/tests/AdapterError.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Columns 100 wide and rows 20 high unless set otherwise; 0 hides one.
class TGrid : public IAnchorSheet {
public:
    int ColumnWidthForAnchor(int column) const override {
        auto it = Widths.find(column);
        return it == Widths.end() ? 100 : it->second;
    }
    int RowHeightForAnchor(int row) const override {
        auto it = Heights.find(row);
        return it == Heights.end() ? 20 : it->second;
    }
    std::map<int, int> Widths, Heights;
};

struct TCells {
    int Row1, Dy1, Col1, Dx1, Row2, Dy2, Col2, Dx2;
    bool operator==(const TCells &) const = default;
};

TCells CellsOf(const TEscherImageAnchorRecord &a) {
    return {a.Row1, a.Dy1, a.Col1, a.Dx1, a.Row2, a.Dy2, a.Col2, a.Dx2};
}

std::unique_ptr<TEscherImageAnchorRecord> Anchor(int flags, TCells c, TEscherDwgCache *cache = nullptr,
                                                 bool chart = false) {
    TClientAnchor a = TClientAnchor::CreateFull(chart, flags, c.Row1, c.Dy1, c.Col1, c.Dx1, c.Row2, c.Dy2, c.Col2,
                                                c.Dx2);
    return TEscherImageAnchorRecord::CreateFromClientAnchor(a, nullptr, chart, false, nullptr, nullptr, cache);
}

std::unique_ptr<TEscherImageAnchorRecord> Loaded(const std::vector<TBytes> &chunks, bool chart = false) {
    TEscherRecordHeader h;
    h.Id = EscherClientAnchorId;
    h.Size = SheetAnchorBodySize;
    auto a = std::make_unique<TEscherImageAnchorRecord>(h, chart, nullptr, nullptr, nullptr);
    for (const TBytes &c : chunks)
        a->ReadBody(c.data(), static_cast<int>(c.size()));
    return a;
}

TBytes Body(std::initializer_list<int> words) {
    TBytes b;
    for (int w : words) {
        b.push_back(static_cast<std::uint8_t>(w));
        b.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return b;
}

TEST(ClientAnchors, BodiesAreReadWithCappedOffsetsAndSplitFieldsKeepTheirValue) {
    auto a = Loaded({Body({2, 3, 2000, 4, 300, 5, 10, 6, 20})});
    EXPECT_EQ(a->Flags, 2u);
    EXPECT_EQ(CellsOf(*a), (TCells{4, 255, 3, 1024, 6, 20, 5, 10}));
    EXPECT_EQ(a->AnchorBehaviour(), atMoveDontResize);

    // Col1 (offset 2..3) is cut between the chunks and keeps 0.
    const TBytes whole = Body({0, 7, 1, 8, 2, 9, 3, 10, 4});
    auto split = Loaded({TBytes(whole.begin(), whole.begin() + 3), TBytes(whole.begin() + 3, whole.end())});
    EXPECT_EQ(CellsOf(*split), (TCells{8, 2, 0, 1, 10, 4, 9, 3}));
    EXPECT_TRUE(split->IsComplete());

    // Chart coordinates are signed.
    auto chart = Loaded({Body({0, 0xFFFB, 0, 0xFFFF, 0, 100, 0, 200, 0})}, true);
    EXPECT_EQ(chart->Col1, -5);
    EXPECT_EQ(chart->Row1, -1);
}

// An end before the start, in the same cell by its offset or in an earlier cell, becomes the start.
TEST(ClientAnchors, AnEndBeforeTheStartIsTakenAsTheStart) {
    const struct {
        const char *Name;
        std::initializer_list<int> Body; // flags, col1, dx1, row1, dy1, col2, dx2, row2, dy2
        TCells Read;
    } cases[] = {
        {"same cells, offsets before", {0, 3, 500, 4, 100, 3, 200, 4, 50}, {4, 100, 3, 500, 4, 100, 3, 500}},
        {"same cells, same offsets", {0, 3, 500, 4, 100, 3, 500, 4, 100}, {4, 100, 3, 500, 4, 100, 3, 500}},
        {"same cells, offsets one after", {0, 3, 500, 4, 100, 3, 501, 4, 101}, {4, 100, 3, 500, 4, 101, 3, 501}},
        {"earlier column, later row", {0, 3, 500, 4, 100, 2, 900, 5, 50}, {4, 100, 3, 500, 5, 50, 3, 500}},
        {"earlier row, later column", {0, 3, 500, 4, 100, 4, 10, 3, 200}, {4, 100, 3, 500, 4, 100, 4, 10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellsOf(*Loaded({Body(c.Body)})), c.Read) << c.Name;
}

TEST(ClientAnchors, EveryBehaviourOfTheFlags) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}, {0x10, 0}, {0x13, 3}};
    for (auto [flags, behaviour] : cases)
        EXPECT_EQ(Anchor(flags, {0, 0, 0, 0, 1, 0, 1, 0})->AnchorBehaviour(), behaviour) << flags;
}

TEST(ClientAnchors, LocatingAPointOnTheGrid) {
    TGrid grid;
    grid.Widths[2] = 0;
    auto a = Anchor(0, {0, 0, 0, 0, 1, 0, 1, 0});
    struct TCase {
        int Start;
        std::int64_t Distance;
        bool Keep;
        int Column, Dx;
        std::int64_t Edge;
    };
    const TCase cases[] = {
        {0, 0, false, 0, 0, 0},
        {0, 102400, false, 1, 0, 102400},      // exactly on an edge: that column, dx 0
        {0, 102399, false, 0, 1024, 0},        // just before it
        {0, 51200, false, 0, 512, 0},          // half way
        {0, 204800, false, 3, 0, 204800},      // past the hidden column 2
        {3, -102400, false, 1, 0, -102400},    // backwards over the hidden column
        {5, 51200, true, 5, 512, 0},           // kept column
        {2, 51200, true, 2, 0, 0},             // a hidden column has no offset
        {1, -1000000000, false, 0, 0, -102400} // stops at the first column
    };
    for (const TCase &c : cases) {
        const auto r = a->LocateColumn(&grid, c.Start, c.Distance, c.Keep);
        EXPECT_EQ(r.Cell, c.Column) << c.Start << " " << c.Distance;
        EXPECT_EQ(r.Offset, c.Dx) << c.Start << " " << c.Distance;
        EXPECT_EQ(r.Edge, c.Edge) << c.Start << " " << c.Distance;
    }
    // Rows: 20 x 255 units each; ties go to the even offset.
    EXPECT_EQ(a->LocateRow(&grid, 0, 5100 + 10, false).Offset, 0);
    EXPECT_EQ(a->LocateRow(&grid, 0, 5100 + 30, false).Offset, 2);
    EXPECT_EQ(a->LocateRow(&grid, 0, 5100 + 50, false).Offset, 2);
    EXPECT_EQ(a->ColumnSpan(&grid, 0, 512, 3), 204800 + 512 * 100);
    EXPECT_EQ(a->ColumnSpan(&grid, 3, 0, 1), -102400);
    EXPECT_EQ(a->RowSpan(&grid, 2, 255, 4), 2 * 5100 + 255 * 20);
    EXPECT_THROW(Anchor(0, {0, 0, 0, 0, 1, 0, 1, 0}, nullptr, true)->ColumnSpan(&grid, 0, 0, 1), std::logic_error);
}

TEST(ClientAnchors, SavingFitsTheOldGridOrFails) {
    TGrid grid;
    struct TCase {
        TCells In;
        bool WithSheet;
        int Error;
        TCells Out;
    };
    const TCase cases[] = {
        // Ends past row 65535: moved up by its height, or with no sheet only the end is cut.
        {{65530, 0, 1, 0, 70000, 0, 2, 0}, true, -1, {61066, 0, 1, 0, 65535, 255, 2, 0}},
        {{65530, 0, 1, 0, 70000, 0, 2, 0}, false, -1, {65530, 0, 1, 0, 65535, 255, 2, 0}},
        {{69990, 0, 1, 0, 70000, 0, 2, 0}, false, 49, {}},
        // A start column of 256 is allowed when the end moves it back.
        {{1, 0, 256, 0, 2, 0, 258, 0}, true, -1, {1, 0, 254, 0, 2, 0, 255, 1024}},
        {{1, 0, 257, 0, 2, 0, 258, 0}, true, 50, {}},
        {{65536, 0, 1, 0, 65537, 0, 2, 0}, true, 49, {}},
    };
    TEscherDwgCache cache;
    for (const TCase &c : cases) {
        auto a = Anchor(0, c.In, &cache);
        const IAnchorSheet *sheet = c.WithSheet ? &grid : nullptr;
        if (c.Error > 0) {
            EXPECT_EQ(AdapterError([&] { a->EncodeBody(sheet); }), c.Error) << c.In.Row1;
            continue;
        }
        const TBytes b = a->EncodeBody(sheet);
        auto back = Loaded({b});
        EXPECT_EQ(CellsOf(*back), c.Out) << c.In.Row1 << " " << c.In.Col1;
        EXPECT_EQ(CellsOf(*a), c.In); // the record itself is unchanged
    }
    // Chart coordinates are clamped to 0..4000 and a clamped value loses its offset.
    auto chart = Anchor(0, {-5, 7, 4500, 9, 100, 3, 4600, 4}, nullptr, true);
    auto back = Loaded({chart->EncodeBody(nullptr)}, true);
    EXPECT_EQ(CellsOf(*back), (TCells{0, 0, 4000, 0, 100, 3, 4000, 0}));
    auto edges = Anchor(0, {0, 7, 4000, 9, 4001, 3, 4000, 12}, nullptr, true);
    EXPECT_EQ(CellsOf(*Loaded({edges->EncodeBody(nullptr)}, true)), (TCells{0, 7, 4000, 9, 4000, 0, 4000, 12}));
}

TEST(ClientAnchors, WrittenAnchorsSayTheirSizeAndKeepBytesPastTheirFields) {
    TEscherDwgCache cache;
    auto a = Anchor(2, {3, 10, 4, 20, 5, 30, 6, 40}, &cache);
    EXPECT_EQ(a->Body, Body({2, 4, 20, 3, 10, 6, 40, 5, 30}));
    TBiffBytesStream out;
    TBreakList breaks = PlanEscherBreaks(*a, nullptr, MsoDrawingId, 0);
    a->WriteBiff(out, nullptr, breaks);
    ASSERT_EQ(out.Bytes.size(), 4u + 8 + 18);
    EXPECT_EQ(TBytes(out.Bytes.begin() + 12, out.Bytes.end()), a->Body);
    EXPECT_EQ(cache.Anchors.size(), 1u);
    a.reset();
    EXPECT_TRUE(cache.Anchors.empty());
}

TEST(ClientAnchors, InsertedAndDeletedRowsMoveAndResizeByBehaviour) {
    TGrid grid;
    TEscherDwgCache cache;
    cache.Sheet = &grid;
    const TXlsCellRange allColumns = TXlsCellRange::Create(0, 0, 0, MaxColIndex);
    struct TCase {
        const char *What;
        int Flags;
        int At, Count;
        TCells Out;
    };
    const TCells start{4, 10, 1, 100, 8, 50, 3, 200};
    const TCase cases[] = {
        {"move and resize, two rows above", 0, 2, 2, {6, 10, 1, 100, 10, 50, 3, 200}},
        {"keep size, two rows above", 2, 2, 2, {6, 10, 1, 100, 10, 50, 3, 200}},
        {"keep place, two rows above", 3, 2, 2, start},
        {"move and resize, rows inside", 0, 6, 3, {4, 10, 1, 100, 11, 50, 3, 200}},
        {"keep size, rows inside", 2, 6, 3, start},
        {"move and resize, rows below", 0, 9, 3, start},
        {"move and resize, the start row deleted", 0, 4, -1, {4, 0, 1, 100, 7, 50, 3, 200}},
        {"keep size, rows deleted above", 2, 1, -2, {2, 10, 1, 100, 6, 50, 3, 200}},
    };
    for (const TCase &c : cases) {
        auto a = Anchor(c.Flags, start, &cache);
        a->RememberPlacement(&grid);
        TXlsCellRange range = allColumns;
        range.Top = range.Bottom = c.At;
        a->ShiftForInsert(range, c.Count, false, nullptr, 0);
        EXPECT_EQ(CellsOf(*a), c.Out) << c.What;
    }
    // Another sheet's change leaves the anchor.
    auto a = Anchor(0, start, &cache);
    TSheetInfo other(1, 1, 2, nullptr, nullptr, nullptr, nullptr, false);
    a->ShiftForInsert(TXlsCellRange::Create(0, 0, 0, MaxColIndex), 5, false, &other, 0);
    EXPECT_EQ(CellsOf(*a), start);
}

TEST(ClientAnchors, ObjectsKeepTheirSizeOrPlaceWhenRowsChangeHeight) {
    TGrid grid;
    TEscherDwgCache cache;
    cache.Sheet = &grid;
    auto keepSize = Anchor(2, {2, 0, 1, 0, 4, 0, 2, 0}, &cache);
    auto keepPlace = Anchor(3, {2, 0, 1, 0, 4, 0, 2, 0}, &cache);
    auto stretch = Anchor(0, {2, 0, 1, 0, 4, 0, 2, 0}, &cache);
    for (auto *a : {keepSize.get(), keepPlace.get(), stretch.get()})
        a->RememberPlacement(&grid);
    grid.Heights[2] = 40; // the start row doubles
    grid.Heights[0] = 40; // a row above doubles too
    for (auto *a : {keepSize.get(), keepPlace.get(), stretch.get()})
        a->ReapplyPlacement(&grid);
    EXPECT_EQ(CellsOf(*keepSize), (TCells{2, 0, 1, 0, 3, 0, 2, 0}));
    EXPECT_EQ(CellsOf(*keepPlace), (TCells{1, 0, 1, 0, 2, 128, 2, 0}));
    EXPECT_EQ(CellsOf(*stretch), (TCells{2, 0, 1, 0, 4, 0, 2, 0}));

    // A hidden start column keeps its offset.
    TGrid hidden;
    auto a = Anchor(2, {1, 0, 1, 300, 2, 0, 3, 0}, &cache);
    a->RememberPlacement(&hidden);
    hidden.Widths[1] = 0;
    a->ReapplyPlacement(&hidden);
    EXPECT_EQ(a->Dx1, 300);
}

TEST(ClientAnchors, CopiedAndDeletedCellsTakeWholeObjectsAlong) {
    struct TCase {
        int Flags;
        bool Absolute, Note;
        bool Copied, Deleted;
    };
    const TCase cases[] = {
        {0, false, false, true, true},   {2, false, false, true, true},  {3, false, false, false, false},
        {3, true, false, true, false},   {0, false, true, false, false}, {1, false, false, false, true},
    };
    for (const TCase &c : cases) {
        auto a = Anchor(c.Flags, {2, 0, 2, 0, 4, 0, 4, 0});
        a->IsNoteAnchor = c.Note;
        bool inside = false;
        EXPECT_EQ(a->GoesWithCopiedCells(c.Absolute, 1, 1, 5, 5, inside), c.Copied) << c.Flags;
        EXPECT_TRUE(inside);
        EXPECT_EQ(a->GoesWithDeletedCells(1, 5, 1, 5), c.Deleted) << c.Flags;
        EXPECT_FALSE(a->GoesWithCopiedCells(c.Absolute, 3, 1, 5, 5, inside));
        EXPECT_FALSE(inside);
        EXPECT_FALSE(a->GoesWithDeletedCells(3, 5, 1, 5));
    }
    // Moving keeps the size and stays inside the grid.
    auto a = Anchor(0, {2, 0, 2, 0, 4, 0, 4, 0});
    a->OffsetCells(-5, 3, nullptr);
    EXPECT_EQ(CellsOf(*a), (TCells{0, 0, 5, 0, 0, 0, 7, 0}));
}

TEST(ClientAnchors, NoteBoxesKeepTheirDistanceFromTheirCell) {
    TGrid grid;
    auto a = Anchor(0, {3, 10, 4, 20, 7, 30, 6, 40});
    const TAbsoluteAnchorRect rect = a->NoteRect(&grid, 2, 2);
    EXPECT_EQ(rect.X1, 102400 + 20 * 100);
    EXPECT_EQ(rect.Y1, 5100 + 10 * 20);
    // The note moved two rows down and one column right.
    a->PlaceFromNoteRect(rect, &grid, 3, 4);
    EXPECT_EQ(CellsOf(*a), (TCells{5, 10, 5, 20, 9, 30, 7, 40}));
}

TEST(ClientAnchors, HeaderPictureAnchorsCarryTheirSize) {
    auto a = TEscherHeaderAnchorRecord::CreateWithSize(0x100000002ULL, 300, nullptr, nullptr, nullptr);
    EXPECT_EQ(a->Width, 2u);
    EXPECT_EQ(a->Height, 300u);
    EXPECT_EQ(a->EncodeBody(nullptr), (TBytes{2, 0, 0, 0, 44, 1, 0, 0}));
    auto b = TEscherHeaderAnchorRecord::CreateWithSize(2, 301, nullptr, nullptr, nullptr);
    EXPECT_LT(a->CompareWith(*b), 0);
    EXPECT_EQ(a->CompareWith(*Anchor(0, {0, 0, 0, 0, 0, 0, 0, 0})), -1);
}

} // namespace
} // namespace sheet
