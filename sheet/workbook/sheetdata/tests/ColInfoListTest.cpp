// Column information: which items the setters make, default widths, COLINFO in and out, shifts.
#include <gtest/gtest.h>

#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/ColInfoList.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// A plain copy of one column item. The defaulted comparison lets a whole list be checked with one
// EXPECT_EQ, in which order and the splitting of items count as well.
struct Item {
    int First, Last, Width, Format, Options;
    bool operator==(const Item &) const = default;
};

// GoogleTest uses this to print items when a check fails; without it the message would show raw
// bytes.
std::ostream &operator<<(std::ostream &out, const Item &i) {
    return out << "{" << i.First << ".." << i.Last << " w" << i.Width << " f" << i.Format << " o" << i.Options
               << "}";
}

// Copies the items as they are stored, so columns that were joined or split are seen as such and
// not column by column.
std::vector<Item> Items(const TColInfoList &list) {
    std::vector<Item> out;
    for (int i = 0; i < list.ItemCount(); ++i) {
        TColInfo *c = list.ItemAt(i);
        out.push_back({c->First, c->Last, c->Width, c->XF, c->Options});
    }
    return out;
}

// Five 16-bit fields, low byte first, in a 12-byte body whose last two bytes stay zero. Width 3000
// (0x0BB8) is stored as B8 0B.
TBytes ColInfoBody(int first, int last, int width, int xf, int options) {
    TBytes b(12, 0);
    auto put = [&](int at, int v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put(0, first);
    put(2, last);
    put(4, width);
    put(6, xf);
    put(8, options);
    return b;
}

TEST(ColInfoList, WidthConversions) {
    // Zero characters still take 120 units, so a width is not simply a count times a constant.
    // Each pair is checked both ways, as a default width may be set in units and kept in
    // characters.
    const std::pair<int, int> cases[] = {{8, 2340}, {10, 2925}, {9, 2631}, {0, 120}, {20, 5701}};
    for (auto [chars, width] : cases) {
        EXPECT_EQ(CharsToColWidth(chars), width) << chars;
        EXPECT_EQ(ColWidthToChars(width), chars) << width;
    }
}

TEST(ColInfoList, SettersCreateItemsOnlyWhereNeeded) {
    const int d = 2340;
    // In the options, 1 is hidden and 2 marks a width of the column's own, with the outline level
    // from 0x100 upwards. A call that leaves a column at its defaults makes no item. Hiding gives
    // 3, and showing again leaves 2 instead of removing the item.
    struct Case {
        const char *Name;
        std::function<void(TColInfoList &)> Action;
        std::vector<Item> Expected;
    } cases[] = {
        {"default width", [](TColInfoList &l) { l.SetColWidth(3, 5, 2340); }, {}},
        {"other width", [](TColInfoList &l) { l.SetColWidth(3, 5, 3000); }, {{3, 5, 3000, 0, 2}}},
        {"hide", [](TColInfoList &l) { l.SetColHidden(4, 4, true); }, {{4, 4, d, 0, 3}}},
        {"hide and show", [](TColInfoList &l) { l.SetColHidden(4, 4, true); l.SetColHidden(4, 4, false); },
         {{4, 4, d, 0, 2}}},
        {"show zero width",
         [](TColInfoList &l) {
             // A column of width 0 would stay invisible after being shown, so it goes back to the
             // default width and loses its own-width mark.
             l.SetColWidth(4, 4, 0);
             l.SetColHidden(4, 4, true);
             l.SetColHidden(4, 4, false);
         },
         {{4, 4, d, 0, 0}}},
        {"show nothing", [](TColInfoList &l) { l.SetColHidden(1, 9, false); }, {}},
        {"format around a column",
         [](TColInfoList &l) {
             l.SetColWidth(5, 5, 4000);
             // The format covers 2 to 8 but column 5 has its own width, so the range is split in
             // three, and column 5 takes the format while keeping 4000.
             l.SetColFormat(2, 8, 17);
         },
         {{2, 4, d, 17, 0}, {5, 5, 4000, 17, 2}, {6, 8, d, 17, 0}}},
        {"one width joins them",
         [](TColInfoList &l) {
             l.SetColWidth(5, 5, 4000);
             l.SetColFormat(2, 8, 17);
             // Once width, format and options agree, the three neighbours become one item again.
             l.SetColWidth(2, 8, 3000);
         },
         {{2, 8, 3000, 17, 2}}},
        {"negative format",
         [](TColInfoList &l) {
             l.SetColFormat(2, 3, 9);
             // A negative format clears the format of existing items, here 2 and 3, and makes no
             // items for the other columns in 0 to 5.
             l.SetColFormat(0, 5, -1);
         },
         {{2, 3, d, 0, 0}}},
        {"options", [](TColInfoList &l) { l.SetColOptions(7, 0); l.SetColOptions(8, 0x1001); },
         {{8, 8, d, 0, 0x1001}}},
        {"outline", [](TColInfoList &l) { l.SetColOutlineLevel(1, 2, 0); l.SetColOutlineLevel(3, 4, 9); },
         {{3, 4, d, 0, 0x100}}},
    };
    for (const auto &c : cases) {
        // A fresh list for each case, so that items from one case can't join with those of the
        // next.
        TColInfoList list(false);
        c.Action(list);
        EXPECT_EQ(Items(list), c.Expected) << c.Name;
    }
}

TEST(ColInfoList, DefaultWidthInItsTwoForms) {
    TColInfoList standard(true);
    standard.StandardWidth = 2000;
    standard.DefaultColWidth = 8;
    EXPECT_EQ(standard.DefaultWidth(), 2000);
    standard.SetColFormat(1, 1, 5);     // follows the default width
    standard.SetColWidth(2, 2, 2600);   // its own width
    // Column 1 has no own-width mark and moves with the default to 2500; column 2 carries the mark
    // and stays at 2600.
    standard.SetDefaultWidth(2500);
    EXPECT_EQ(Items(standard), (std::vector<Item>{{1, 1, 2500, 5, 0}, {2, 2, 2600, 0, 2}}));
    EXPECT_EQ(standard.StandardWidth, 2500);
    // A 4-byte header and 2 bytes of width; the list without a standard width, further down, needs
    // 0.
    EXPECT_EQ(standard.StandardWidthSize(), 6);

    standard.DefaultColWidth = 12; // the standard width is no longer in force
    EXPECT_EQ(standard.DefaultWidth(), CharsToColWidth(12));
    // Column 1 still has 2500, which is not the default in force at this point. It is therefore
    // kept and marked with 2, so the new default doesn't change how it looks.
    standard.SetDefaultWidth(3000);
    EXPECT_EQ(Items(standard)[0].Options, 2); // kept its width, now as its own

    TColInfoList plain(false);
    // Without the standard width the default is held in characters: 2925 units become 10, and
    // StandardWidth stays at -1 for not set.
    plain.SetDefaultWidth(2925);
    EXPECT_EQ(plain.DefaultColWidth, 10);
    EXPECT_EQ(plain.StandardWidth, -1);
    EXPECT_EQ(plain.StandardWidthSize(), 0);
    plain.DialogSheetWidths = true;
    EXPECT_EQ(plain.DefaultWidth(), 256);
    plain.Clear();
    EXPECT_EQ(plain.DefaultColWidth, -1);
}

TEST(ColInfoList, ColInfoToTheLastColumnAndBack) {
    TColInfoList list(false);
    // A last column of 255 means up to the end of the sheet, so the item is stretched to
    // MaxColIndex + 1.
    list.ReadColInfoRecord(TColInfoRecord(0x7D, ColInfoBody(10, 255, 3000, 21, 2), nullptr));
    list.ReadColInfoRecord(TColInfoRecord(0x7D, ColInfoBody(5, 4, 3000, 21, 2), nullptr)); // ignored
    EXPECT_EQ(Items(list), (std::vector<Item>{{10, MaxColIndex + 1, 3000, 21, 2}}));
    // An item that runs past the last column counts as a trailing format and not as used columns;
    // otherwise each such sheet would seem to use its full width.
    EXPECT_EQ(list.UsedColCount(), 0);
    EXPECT_EQ(list.TrailingFormat(), 21);
    THeaderRecordingStream stream;
    std::int64_t size = list.WriteColInfosInside(stream, TCellSaveState{}, TXlsCellRange());
    // 4 + 2 for the default width record and 4 + 12 for COLINFO. The open end is written as 256,
    // the bytes 0, 1 in the expected body.
    EXPECT_EQ(size, 22);
    EXPECT_EQ(size, list.ColInfosSizeInside(TXlsCellRange()));
    EXPECT_EQ(stream.Headers, (std::vector<std::pair<int, int>>{{0x55, 2}, {0x7D, 12}}));
    const TBytes expected = {8, 0, 10, 0, 0, 1, 0xB8, 0x0B, 21, 0, 2, 0, 0, 0};
    EXPECT_EQ(stream.Bytes, expected);
}

// An .xlsx may give widths the 16-bit field cannot hold; they are written as the nearest it holds.
TEST(ColInfoList, WidthsOutsideTheRecordFieldAreHeldAtItsEnds) {
    const std::pair<int, int> cases[] = {{76800, 65535}, {65535, 65535}, {-256, 0}, {3000, 3000}};
    for (auto [width, written] : cases) {
        TColInfoList list(false);
        list.SetColWidth(2, 2, width);
        THeaderRecordingStream stream;
        list.WriteColInfosInside(stream, TCellSaveState{}, TXlsCellRange());
        ASSERT_EQ(stream.Bytes.size(), 14u) << width;
        // Two bytes of default width come first and the width is at offset 4 of the COLINFO body,
        // hence 6 and 7. Cutting 76800 to 16 bits would give 11264 instead of the nearest value,
        // 65535.
        EXPECT_EQ(stream.Bytes[6] | stream.Bytes[7] << 8, written) << width;

        TMemoryStream memory;
        TPxlStream pocket(memory);
        list.WritePxlColInfos(pocket, TCellSaveState{});
        const TBytes bytes = memory.Data();
        ASSERT_GE(bytes.size(), 7u + 20u) << width;
        // Seven bytes precede the 10-byte records, the first of which covers columns 0 and 1. The
        // width sits at offset 5 of a record.
        EXPECT_EQ(bytes[7 + 10 + 5] | bytes[7 + 10 + 6] << 8, written) << width; // after the gap's record
    }
}

TEST(ColInfoList, FormattedColumnsAroundTheTrailingFormat) {
    TColInfoList list(false);
    list.SetColFormat(0, MaxColIndex + 1, 7);
    // Columns 0 to 2 keep the same format 7 as the open end, so they don't count as formatted; 3
    // and 4 differ from it and do.
    list.SetColFormat(3, 4, 9);
    EXPECT_EQ(list.FirstFormattedCol(), 3);
    EXPECT_EQ(list.LastFormattedCol(), 4);
    TColInfoList tail(false);
    tail.SetColFormat(6, MaxColIndex + 1, 7);
    EXPECT_EQ(tail.LastFormattedCol(), 5);
    EXPECT_EQ(tail.FirstFormattedCol(), MaxColIndex + 2); // the column after the last item
    TColInfoList none(false);
    EXPECT_EQ(none.LastFormattedCol(), -1);
    none.SetColWidth(2, 3, 900);
    EXPECT_EQ(none.UsedColCount(), 4);
    EXPECT_EQ(none.LastInfoCol(), 3);
}

TEST(ColInfoList, PocketColumnsCoverTheFirst256) {
    struct Case {
        std::function<void(TColInfoList &)> Setup;
        std::size_t Records;
    } cases[] = {
        {[](TColInfoList &) {}, 1},
        {[](TColInfoList &l) { l.SetColWidth(3, 4, 900); }, 3},
        {[](TColInfoList &l) { l.SetColWidth(0, 300, 900); }, 1},
    };
    for (const auto &c : cases) {
        TColInfoList list(false);
        c.Setup(list);
        TMemoryStream memory;
        TPxlStream stream(memory);
        list.WritePxlColInfos(stream, TCellSaveState{});
        // Gaps are filled so that the records cover columns 0 to 255 without a hole: an item at
        // 3..4 needs 0..2, 3..4 and 5..255. An item up to 300 is cut at 255 and needs one record.
        EXPECT_EQ(memory.Data().size(), 7 + 10 * c.Records);
    }
    TColInfoList empty(false);
    TMemoryStream memory;
    TPxlStream stream(memory);
    empty.WritePxlColInfos(stream, TCellSaveState{});
    TBytes bytes = memory.Data();
    const TBytes record = {0x7D, 0, 0, 255, 0, 0x00, 0x09, 0, 0, 0};
    EXPECT_EQ(TBytes(bytes.begin() + 7, bytes.end()), record);
}

TEST(ColInfoList, InsertMoveAndCopyColumns) {
    TColInfoList list(false);
    try {
        // The list has no items, yet the insert is refused: the limit is checked against the range
        // and the count, whether or not a column would really be pushed out.
        list.ShiftForInsert(TXlsCellRange::Create(0, MaxColIndex - 1, MaxRowIndex, MaxColIndex - 1), 3, nullptr);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 50);
    }
    // The last column may be reached, not passed.
    TColInfoList edge(false);
    edge.SetColWidth(MaxColIndex - 1, MaxColIndex - 1, 999);
    const TXlsCellRange beforeLast = TXlsCellRange::Create(0, MaxColIndex - 1, MaxRowIndex, MaxColIndex - 1);
    edge.ShiftForInsert(beforeLast, 1, nullptr);
    EXPECT_EQ(edge.ColInfoAt(MaxColIndex)->Width, 999);
    try {
        edge.ShiftForInsert(beforeLast, 2, nullptr);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 50);
        EXPECT_NE(e.Message().find(u"(" + IntToString(MaxColIndex + 2) + u")"), std::u16string::npos);
    }
    // The check has to come before the first item is shifted, or a refused insert would leave the
    // columns half moved.
    EXPECT_EQ(edge.ColInfoAt(MaxColIndex)->Width, 999) << "nothing changes";
    for (int c = 2; c <= 4; ++c)
        list.SetColWidth(c, c, 1000 + c);
    // Source 2..4 and target 3..5 overlap. The three widths differ so that a column overwritten
    // before it was moved would be noticed.
    list.ShiftForMove(TXlsCellRange::Create(0, 2, MaxRowIndex, 4), 3, nullptr);
    EXPECT_EQ(Items(list), (std::vector<Item>{{3, 3, 1002, 0, 2}, {4, 4, 1003, 0, 2}, {5, 5, 1004, 0, 2}}));
    // One copy of a two-column range moves later columns by 2, so 3 becomes 5; the count of -1
    // below takes the same two columns out again.
    list.ShiftForInsert(TXlsCellRange::Create(0, 0, MaxRowIndex, 1), 1, nullptr);
    EXPECT_EQ(Items(list).front().First, 5);
    list.ShiftForInsert(TXlsCellRange::Create(0, 0, MaxRowIndex, 1), -1, nullptr);
    EXPECT_EQ(Items(list).front().First, 3);
    list.InsertCopies(TXlsCellRange::Create(0, 3, MaxRowIndex, 3), 10, nullptr, 2);
    EXPECT_EQ(list.ColInfoAt(10)->Width, 1002);
    EXPECT_EQ(list.ColInfoAt(11)->Width, 1002);
    TGutsRecord guts;
    list.SetColOutlineLevel(20, 20, 3);
    list.UpdateGuts(guts);
    // Outline level 3 is reported as 4, one more than the deepest level in use.
    EXPECT_EQ(guts.ColLevels(), 4);
    EXPECT_THROW(list.CopyFrom(list), EZoduVerXlsAdapterException);
    TColInfoList copy(true);
    copy.CopyFrom(list);
    EXPECT_EQ(Items(copy), Items(list));
    // Copying brings over the items but leaves the target's own mode as it was constructed.
    EXPECT_TRUE(copy.StandardWidthMode);
}

TEST(ColInfoList, MarksLevelsAndBlocks) {
    TColInfoList list(false);
    list.SetColAutofit(4, true, false, 1.5, 1, 2, 3);
    list.SetColAutofit(5, true, true, 0, 0, 0, 0);
    EXPECT_TRUE(list.ColAutofitFirstMark(4));
    EXPECT_FALSE(list.ColAutofitFirstMark(5));
    EXPECT_TRUE(list.IsColMarkedForAutofit(5));
    // Column 9 has no mark, and this query then answers true.
    EXPECT_TRUE(list.ColAutofitMarkOrTrue(9));
    double adjustment;
    int a, b, c;
    list.GetColAutofitParams(4, adjustment, a, b, c);
    EXPECT_EQ(adjustment, 1.5);
    EXPECT_EQ(c, 3);
    list.KeepColsTogether(0, 9, 2, false);
    // Level 1 does not lower the level 2 already set on columns 3 and 4. With true as the last
    // argument the same call replaces it.
    list.KeepColsTogether(3, 4, 1, false);
    EXPECT_EQ(list.KeepTogetherLevel(3), 2);
    list.KeepColsTogether(3, 4, 1, true);
    EXPECT_EQ(list.KeepTogetherLevel(3), 1);
    EXPECT_TRUE(list.HasKeepTogether());
    list.SetColWidth(2, 6, 900);
    list.SetColWidth(8, 8, 800);
    // Blocks count columns from 1, so the items at 2..6 and 8 come out as 3..7 and 9.
    EXPECT_EQ(list.GetColumnBlocks(4, 100),
              (std::vector<TColumnBlock>{{3, 7, 900, 2, 0}, {9, 9, 800, 2, 0}}));
    TColInfoList dest(false);
    dest.SetColWidth(20, 30, 700);
    // Copies five columns from source column 4 to column 20. Sources 4..6 give 20..22 and 8 gives
    // 24. Source 7 has no item, so column 23 loses its old width, while 25..30 are outside the
    // copy and keep 700. Format 0 passes through the mapping and becomes 100.
    dest.CopyColsFrom(list, 5, 20, 4, [](int f) { return f + 100; });
    EXPECT_EQ(Items(dest), (std::vector<Item>{{20, 22, 900, 100, 2}, {24, 24, 800, 100, 2}, {25, 30, 700, 0, 2}}));
}

} // namespace
} // namespace sheet
