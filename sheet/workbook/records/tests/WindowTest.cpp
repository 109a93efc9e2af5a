// The sheet window records: WINDOW2 options and zooms, PLV, SCL, PANE and its panes, SELECTION
// read and written in chunks, the window's record order and the custom views.
#include <gtest/gtest.h>

#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// The result includes the 4-byte record header, so offsets in the tests below are 4 higher than in
// the record body.
TBytes Written(TBaseRecord &record, TSaveData *save = nullptr) {
    MemOle2 out;
    record.WriteBiff(out, save, 0);
    return out.GetBytes();
}

std::vector<std::pair<int, int>> Headers(const TWindow &window, bool withoutPlvAndScl = false) {
    THeaderRecordingStream out;
    window.WriteRecords(out, nullptr, withoutPlvAndScl);
    return out.Headers;
}

// Builds a SELECTION body: one byte for the pane, then row, column, active range index and range
// count in two bytes each, 9 bytes in all. A range adds 6: two rows of two bytes and two columns
// of one byte.
TBytes SelectionBody(int pane, int row, int col, int index, std::vector<std::array<int, 4>> ranges) {
    TBytes b = {static_cast<std::uint8_t>(pane)};
    auto put = [&](int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put(row);
    put(col);
    put(index);
    put(static_cast<int>(ranges.size()));
    // The file order is first row, last row, first column, last column, unlike the row, column,
    // row, column order of TXlsCellRange::Create.
    for (auto [r1, r2, c1, c2] : ranges) {
        put(r1);
        put(r2);
        b.push_back(static_cast<std::uint8_t>(c1));
        b.push_back(static_cast<std::uint8_t>(c2));
    }
    return b;
}

} // namespace

TEST(Window2Record, ANewWorksheetWindowWritesTheDefaults) {
    TWindow2Record window(false);
    const TBytes bytes = Written(window);
    // A worksheet's body has 18 bytes. The chart sheet form checked below stops after 10, before
    // the two zooms.
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(ReadUInt16LE(bytes, 2), 18);
    EXPECT_EQ(ReadUInt16LE(bytes, 4), 0x00B6);
    // Behind the header, the options, the top row and the left column comes the colour of the
    // headers; 64 is the automatic colour.
    EXPECT_EQ(ReadUInt16LE(bytes, 10), 64);
    TWindow2Record chart(true);
    EXPECT_EQ(Written(chart).size(), 14u);
    EXPECT_EQ(chart.OptionFlags(), 0x0010) << "a chart sheet shows only zeros and its selected bit";
    chart.SetSelectedAndPaged(true);
    // A chart sheet gains just the selected bit 0x0200. A worksheet would also get 0x0400 from the
    // same call.
    EXPECT_EQ(chart.OptionFlags(), 0x0210);
}

TEST(Window2Record, ReadsBothFormsAndRefusesOtherLengths) {
    // Options 0x071E, top row 5, left column 3, colour 10, two spare bytes, page break zoom 60,
    // normal zoom 150 and four more bytes. The last four are filled in part so that the comparison
    // below notices if they are dropped.
    const TBytes body = {0x1E, 0x07, 5, 0, 3, 0, 10, 0, 0, 0, 60, 0, 150, 0, 0x34, 0x12, 0, 0};
    TWindow2Record window(0x023E, body);
    EXPECT_TRUE(window.Frozen());
    EXPECT_TRUE(window.FrozenNoSplit());
    EXPECT_TRUE(window.Selected());
    EXPECT_EQ(window.TopRow, 5);
    EXPECT_EQ(window.LeftCol, 3);
    EXPECT_EQ(window.NormalZoom(), 150);
    EXPECT_EQ(window.PageBreakZoom(), 60);
    // Stored colour numbers are 7 above the palette index, so 10 means index 3. In the next test
    // index 10 is written as 17.
    EXPECT_EQ(window.HeaderColor(), ExcelColorFromIndex(3));
    const TBytes again = Written(window);
    EXPECT_EQ(TBytes(again.begin() + 4, again.end()), body) << "written back as read";
    TBytes chart(body.begin(), body.begin() + 10);
    EXPECT_EQ(TWindow2Record(0x023E, chart).FullSize(), 14);
    // The lengths lie right beside the two valid ones, 10 and 18, plus an empty body.
    for (std::size_t length : {0u, 9u, 11u, 17u, 19u}) {
        std::u16string message;
        EXPECT_EQ(AdapterCode([&] { TWindow2Record(0x023E, TBytes(length, 0)); }, &message), 4) << length;
        EXPECT_NE(message.find(u"WINDOW2"), std::u16string::npos);
    }
}

TEST(Window2Record, AccessorsChangeTheirBitsAndCopiesAreNotSelected) {
    TWindow2Record window(false);
    window.SetHideZeros(true);
    EXPECT_TRUE(window.HideZeros());
    // The stored bit means that zeros are shown, so hiding them clears it.
    EXPECT_EQ(window.OptionFlags() & 0x10, 0);
    window.SetShowFormulas(true);
    window.SetShowGridLines(false);
    window.SetFrozen(true);
    window.SetSelectedAndPaged(true);
    // The sheet options leave out the frozen, selected and paged bits set just above. What remains
    // is 0xB6 without 0x10 and 0x02, plus 0x01, which is 0xA5.
    EXPECT_EQ(window.SheetOptions(), (0x00B6 & ~0x10 & ~0x02) | 0x01);
    window.SetSheetOptions(0x0002);
    EXPECT_EQ(window.OptionFlags(), 0x0002 | 0x0008 | 0x0200 | 0x0400) << "frozen, selected and paged stay";
    // A copied sheet must not be selected too, or the workbook would open with both sheets
    // grouped.
    auto copy = window.CopyForSheet(nullptr);
    EXPECT_FALSE(static_cast<TWindow2Record &>(*copy).Selected());
    EXPECT_EQ(static_cast<TWindow2Record &>(*copy).OptionFlags() & 0x0400, 0);

    EXPECT_EQ(window.HeaderColor(), TExcelColor::Automatic());
    window.SetHeaderColor(ExcelColorFromIndex(10));
    // Bit 0x20 marks the default header colour, so it has to be off once a colour is chosen.
    EXPECT_EQ(window.OptionFlags() & 0x20, 0);
    EXPECT_EQ(ReadUInt16LE(Written(window), 10), 17);
    TSaveData save;
    // A colour given as RGB has no palette index of its own. It is looked up at save time and the
    // answer is written as it is, without the offset of 7.
    save.PaletteIndex = [](const TExcelColor &) { return 42; };
    window.SetHeaderColor(TExcelColor::FromArgb(0xFF123456));
    EXPECT_EQ(ReadUInt16LE(Written(window, &save), 10), 42);

    struct Zoom {
        int set, stored;
    };
    // Zero means that no zoom is set and is kept. Other values are brought into 10 to 400, so -5
    // gives 10 and 401 gives 400.
    for (Zoom z : {Zoom{0, 0}, Zoom{-5, 10}, Zoom{5, 10}, Zoom{10, 10}, Zoom{11, 11}, Zoom{250, 250}, Zoom{400, 400},
                   Zoom{401, 400}, Zoom{1000, 400}}) {
        window.SetNormalZoom(z.set);
        window.SetPageBreakZoom(z.set);
        EXPECT_EQ(window.NormalZoom(), z.stored);
        EXPECT_EQ(window.PageBreakZoom(), z.stored);
        TPlvRecord plv(z.set, false, false, false);
        EXPECT_EQ(plv.Zoom(), z.stored);
    }
}

TEST(ZoomRecords, PlvAndSclKeepTheirBytes) {
    TPlvRecord plv(120, true, false, true);
    // The body opens with its own record id, the zoom stands at offset 12 and the flags at 14. The
    // 5 is 1 for the page layout view plus 4 for hidden white space.
    EXPECT_EQ(plv.Data, (TBytes{0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 0, 5, 0}));
    EXPECT_TRUE(plv.PageLayoutView());
    EXPECT_FALSE(plv.RulerVisible());
    EXPECT_FALSE(plv.WhitespaceVisible());
    plv.SetWhitespaceVisible(true);
    plv.SetRulerVisible(true);
    // The white space bit works in reverse: showing it clears 4. The ruler adds 2 to the 1 already
    // there, giving 3.
    EXPECT_EQ(plv.Data[14], 3);

    TSCLRecord scl(150);
    EXPECT_EQ(scl.Data, (TBytes{150, 0, 100, 0}));
    EXPECT_EQ(scl.Zoom(), 150);
    // SCL stores a fraction over 100 and has no unset value, so zero is raised to 10, unlike in
    // WINDOW2 and PLV.
    scl.SetZoom(0);
    EXPECT_EQ(scl.Data, (TBytes{10, 0, 100, 0}));
    for (auto [set, stored] : {std::pair(9, 10), std::pair(10, 10), std::pair(400, 400), std::pair(401, 400)}) {
        scl.SetZoom(set);
        EXPECT_EQ(scl.Zoom(), stored) << set;
    }
    struct Case {
        int numerator, denominator, zoom;
    };
    // The percentage is rounded with halves going to the even number: 1/8 is 12.5 and gives 12,
    // 3/8 is 37.5 and gives 38. A zero denominator reads as 100 and is not divided by.
    for (Case c : {Case{1, 0, 100}, Case{3, 4, 75}, Case{1, 8, 12}, Case{3, 8, 38}, Case{1, 3, 33}, Case{2, 1, 200}}) {
        TSCLRecord read(0x00A0, TBytes{static_cast<std::uint8_t>(c.numerator), 0, static_cast<std::uint8_t>(c.denominator), 0});
        EXPECT_EQ(read.Zoom(), c.zoom) << c.numerator << "/" << c.denominator;
    }
    EXPECT_EQ(AdapterCode([] { TSCLRecord(0x00A0, TBytes(3, 0)); }), 4);
    EXPECT_EQ(AdapterCode([] { TPlvRecord(0x088B, TBytes(15, 0)); }), 4);
}

TEST(PaneRecord, KnowsItsPanesAndFixesTheActiveOne) {
    struct Case {
        int horizontal, vertical;
        int natural;
        std::array<bool, 4> exists;
        int active, fixed;
    };
    // Pane 0 is bottom right, 1 top right, 2 bottom left and 3 top left. Without a horizontal
    // split there is no right side, without a vertical one no bottom. A missing active pane moves
    // to the side that exists: with only a vertical split, 0 becomes 2 and 1 becomes 3.
    const Case cases[] = {
        {0, 2, 2, {false, false, true, true}, 0, 2},  {3, 0, 1, {false, true, false, true}, 0, 1},
        {0, 0, 3, {false, false, false, true}, 0, 3}, {3, 2, 0, {true, true, true, true}, 0, 0},
        {0, 2, 2, {false, false, true, true}, 1, 3},  {3, 0, 1, {false, true, false, true}, 2, 3},
    };
    for (const Case &c : cases) {
        TPaneRecord pane;
        pane.HorizontalSplit = c.horizontal;
        pane.VerticalSplit = c.vertical;
        pane.ActivePane = c.active;
        EXPECT_EQ(pane.NaturalActivePane(), c.natural);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(pane.PaneExists(p), c.exists[static_cast<std::size_t>(p)]) << p;
        pane.FixActivePane();
        EXPECT_EQ(pane.ActivePane, c.fixed) << c.horizontal << " " << c.vertical << " " << c.active;
    }
}

TEST(PaneRecord, ReadsWritesAndFollowsInsertedRows) {
    const TBytes body = {2, 0, 3, 0, 3, 0, 2, 0, 0, 0};
    TPaneRecord pane(0x0041, body);
    const TBytes again = Written(pane);
    EXPECT_EQ(TBytes(again.begin() + 4, again.end()), body);
    EXPECT_EQ(AdapterCode([] { TPaneRecord(0x0041, TBytes(9, 0)); }), 4);
    // The field can hold a row beyond the sheet; the check comes when it is written.
    pane.TopRow = 65536;
    EXPECT_EQ(AdapterCode([&] { Written(pane); }), 49);
    pane.TopRow = 3;
    pane.LeftCol = 256;
    EXPECT_EQ(AdapterCode([&] { Written(pane); }), 50);
    pane.LeftCol = 2;

    const int lastCol = 16383, lastRow = 1048575;
    // Rows 1 and 2 over the full width are inserted once above the split at 3, so the split and
    // the top row both move to 5.
    pane.AdjustForInsert(TXlsCellRange::Create(1, 0, 2, lastCol), 1, true, 0);
    EXPECT_EQ(pane.VerticalSplit, 5) << "two rows inserted above the split";
    EXPECT_EQ(pane.TopRow, 5);
    // A count of -1 deletes the range: four rows above the split at 5 leave 1.
    pane.AdjustForInsert(TXlsCellRange::Create(0, 0, 3, lastCol), -1, true, 0);
    EXPECT_EQ(pane.VerticalSplit, 1);
    pane.AdjustForInsert(TXlsCellRange::Create(0, 0, 0, 10), 1, true, 0);
    EXPECT_EQ(pane.VerticalSplit, 1) << "not whole rows";
    // The last argument counts columns, as the second counts rows. One full column inserted left
    // of the split moves it from 2 to 3.
    pane.AdjustForInsert(TXlsCellRange::Create(0, 1, lastRow, 1), 0, true, 1);
    EXPECT_EQ(pane.HorizontalSplit, 3);
    EXPECT_EQ(pane.LeftCol, 3);
    pane.AdjustForInsert(TXlsCellRange::Create(0, 0, lastRow, 1), 0, false, 1);
    EXPECT_EQ(pane.HorizontalSplit, 3) << "only frozen panes follow";
}

TEST(Selection, JoinsRecordsOfAPaneAndWritesChunks) {
    TSheetSelection selection;
    selection.LoadSelectionRecord(
        std::make_unique<TBiff8SelectionRecord>(0x1D, SelectionBody(3, 4, 2, 1, {{0, 0, 0, 0}, {4, 6, 2, 3}})));
    selection.LoadSelectionRecord(std::make_unique<TBiff8SelectionRecord>(0x1D, SelectionBody(3, 4, 2, 1, {{9, 9, 9, 9}})));
    // A window has panes 0 to 3, so the record for pane 7 is dropped without an error.
    selection.LoadSelectionRecord(std::make_unique<TBiff8SelectionRecord>(0x1D, SelectionBody(7, 0, 0, 0, {{1, 1, 1, 1}})));
    ASSERT_EQ(selection.GetPaneRanges(3).size(), 3u);
    EXPECT_EQ(selection.GetPaneRanges(3)[1].Bottom, 6);
    EXPECT_EQ(selection.GetPaneRanges(3)[1].Right, 3);
    // The file counts from 0 and the cell address from 1: row 4, column 2 becomes 5, 3.
    EXPECT_EQ(selection.GetPaneActiveCell(3), TCellAddress(5, 3));
    EXPECT_EQ(selection.GetPaneActiveRangeIndex(3), 1);
    EXPECT_TRUE(selection.GetPaneRanges(0).empty());
    EXPECT_EQ(selection.PaneSelection(7), nullptr);
    TBytes cut = SelectionBody(3, 0, 0, 0, {{1, 1, 1, 1}, {2, 2, 2, 2}});
    // The count still says two ranges but the second lacks its last byte.
    cut.pop_back();
    EXPECT_EQ(AdapterCode([&] { TBiff8SelectionRecord(0x1D, cut); }), 4);

    std::vector<TXlsCellRange> many;
    // 3000 ranges do not fit one record. They are written as 1367, 1367 and 266.
    for (int i = 0; i < 3000; ++i)
        many.push_back(TXlsCellRange::Create(i, 0, i, 1));
    many.back() = TXlsCellRange::Create(5, 0, 1048575, 16383);
    TPaneSelection pane;
    pane.SetSelection(many, 7, 2, 1);
    THeaderRecordingStream out;
    pane.WriteSelectionRecords(out, nullptr, 3);
    EXPECT_EQ(out.Headers, (std::vector<std::pair<int, int>>{{0x1D, 9 + 6 * 1367}, {0x1D, 9 + 6 * 1367}, {0x1D, 9 + 6 * 266}}));
    // The recording stream keeps record bodies apart from the headers, so the three headers of 4
    // bytes are added.
    EXPECT_EQ(pane.StoredSize(nullptr), static_cast<std::int64_t>(out.Bytes.size() + 12));
    const std::size_t third = 2 * (9 + 6 * 1367);
    EXPECT_EQ(out.Bytes[third], 3) << "each record repeats the pane and the active cell";
    EXPECT_EQ(ReadUInt16LE(out.Bytes, third + 1), 7);
    EXPECT_EQ(ReadUInt16LE(out.Bytes, third + 7), 266);
    // The last range takes the final 6 bytes, with its last row at 2 and its last column at 5.
    const std::size_t last = out.Bytes.size() - 6;
    EXPECT_EQ(ReadUInt16LE(out.Bytes, last + 2), 65535) << "the large grid's last row is the small one's";
    EXPECT_EQ(out.Bytes[last + 5], 255);
    TSaveData omit;
    omit.OmitRecords = TSaveData::OmitSelection;
    MemOle2 none;
    pane.WriteSelectionRecords(none, &omit, 3);
    EXPECT_EQ(none.Size(), 0);
    // Row 70000 is beyond the small grid and is not the large grid's last row either, so it is
    // refused and not cut to fit.
    pane.SetSelection({TXlsCellRange::Create(70000, 0, 70000, 0)}, 0, 0, 0);
    MemOle2 refused;
    EXPECT_EQ(AdapterCode([&] { pane.WriteSelectionRecords(refused, nullptr, 3); }), 49);
    EXPECT_EQ(refused.Size(), 0) << "nothing of a refused record is written";
}

TEST(Window, WritesItsRecordsAndTheSelectionsOfItsPanes) {
    TWindow window;
    window.EnsureWindow2(0);
    window.Plv = std::make_unique<TPlvRecord>(100, false, true, false);
    window.Scl = std::make_unique<TSCLRecord>(90);
    // Every pane gets a selection, so the records written below show which panes the window picks.
    for (int pane = 0; pane < 4; ++pane)
        window.Selection.SetPaneSelection(pane, {TXlsCellRange::Create(pane, 0, pane, 0)}, pane, 0, 0);
    EXPECT_EQ(Headers(window), (std::vector<std::pair<int, int>>{{0x23E, 18}, {0x88B, 16}, {0xA0, 4}, {0x1D, 15}}))
        << "without a PANE record only pane 3";
    EXPECT_EQ(Headers(window, true), (std::vector<std::pair<int, int>>{{0x23E, 18}, {0x1D, 15}}));

    window.Pane = std::make_unique<TPaneRecord>();
    window.Pane->VerticalSplit = 2;
    THeaderRecordingStream split;
    window.WriteRecords(split, nullptr, true);
    ASSERT_EQ(split.Headers.size(), 4u);
    EXPECT_EQ(split.Headers[1].first, 0x41);
    // The recorded bytes hold bodies alone: 18 of WINDOW2 and 10 of PANE come before the first
    // selection, and a selection of one range takes 15.
    EXPECT_EQ(split.Bytes[18 + 10], 3);
    EXPECT_EQ(split.Bytes[18 + 10 + 15], 2) << "panes 3 and 2 of a split window";

    window.Window2->SetFrozen(true);
    THeaderRecordingStream frozen;
    window.WriteRecords(frozen, nullptr, false);
    ASSERT_EQ(frozen.Headers.size(), 5u) << "one selection: the natural pane";
    // WINDOW2, PLV, SCL and PANE bodies come first. With just a vertical split the natural pane is
    // 2.
    EXPECT_EQ(frozen.Bytes[18 + 16 + 4 + 10], 2);
    MemOle2 bytes;
    window.WriteRecords(bytes, nullptr, false);
    EXPECT_EQ(window.StoredSize(false), bytes.Size());
    // Without PLV and SCL the size drops by 16 + 4 and 4 + 4 bytes.
    EXPECT_EQ(window.StoredSize(true), bytes.Size() - 20 - 8);

    auto copy = window.Copy(nullptr);
    MemOle2 copied;
    copy->WriteRecords(copied, nullptr, false);
    EXPECT_EQ(copied.GetBytes(), bytes.GetBytes());

    TWindow other;
    other.TakeRecordsFrom(window);
    // The records change owner and are not copied, so the window they came from is left without
    // them.
    EXPECT_EQ(window.Window2, nullptr);
    EXPECT_EQ(window.Pane, nullptr);
    EXPECT_NE(other.Pane, nullptr);
    TWindow chart;
    chart.EnsureWindow2(TWindow::ChartSheetKind);
    EXPECT_TRUE(chart.Window2->IsChartSheet);
}

TEST(Selection, MovesWithFreezing) {
    TSheetSelection selection;
    selection.SetPaneSelection(3, {TXlsCellRange::Create(1, 1, 1, 1)}, 1, 1, 0);
    selection.SetPaneSelection(1, {TXlsCellRange::Create(2, 2, 2, 2)}, 2, 2, 0);
    // Freezing keeps one selection and puts it in pane 0. The active cell checked after unfreezing
    // is 2, 2 counted from 1, so it is the one pane 3 had and not the one from pane 1.
    selection.MoveForFreeze(true);
    EXPECT_EQ(selection.GetPaneRanges(0).size(), 1u);
    EXPECT_EQ(selection.PaneSelection(1), nullptr);
    EXPECT_EQ(selection.PaneSelection(3), nullptr);
    selection.MoveForFreeze(false);
    EXPECT_EQ(selection.GetPaneActiveCell(3), TCellAddress(2, 2));
    EXPECT_EQ(selection.PaneSelection(0), nullptr);
}

TEST(CustomView, WritesItsBlockUnderItsGuid) {
    TBytes begin(64, 0);
    // The GUID is the first 16 bytes of the body; its first and last bytes are marked.
    begin[0] = 0xC1;
    begin[15] = 0xC2;
    TCustomView view(std::make_unique<TUserSViewBeginRecord>(0x01AA, begin));
    EXPECT_EQ(view.Begin->ViewGuid()[0], 0xC1);
    // Set so that its absence from the ids below means something.
    view.Selection.SetPaneSelection(3, {TXlsCellRange::Create(1, 1, 1, 1)}, 1, 1, 0);
    view.HorizontalBreaks.AddBreak(10, false);
    // This option needs the extra record 0x89C, which the older header and footer records 0x14 and
    // 0x15 cannot replace.
    view.PageSetup->HeaderAndFooter.DifferentOddEven = true;
    view.AutoFilter->FilterRecords.AddRecord(std::make_unique<TxBaseRecord>(0x9E, TBytes(4, 0)));
    THeaderRecordingStream out;
    view.WriteRecords(out, nullptr);
    std::vector<int> ids;
    for (auto [id, size] : out.Headers)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{0x1AA, 0x1B, 0x14, 0x15, 0x83, 0x84, 0xA1, 0x89C, 0x9E, 0x1AB}))
        << "no selection inside a custom view";
    // The closing record has a body of two bytes with the value 1.
    EXPECT_EQ(ReadUInt16LE(out.Bytes, out.Bytes.size() - 2), 1);
    MemOle2 bytes;
    view.WriteRecords(bytes, nullptr);
    EXPECT_EQ(view.StoredSize(), bytes.Size());
    const TBytes all = bytes.GetBytes();
    auto copy = view.Copy(nullptr);
    MemOle2 copied;
    copy->WriteRecords(copied, nullptr);
    EXPECT_EQ(copied.GetBytes(), all);
    // With 15 bytes the GUID itself is incomplete.
    EXPECT_EQ(AdapterCode([] { TUserSViewBeginRecord(0x01AA, TBytes(15, 0)); }), 4);
}
