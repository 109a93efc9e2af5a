// The settings operations of a sheet: rows, columns and outlines, the window, panes and zooms, the
// page setup and the protection options, each checked on the records it leaves behind.
#include <gtest/gtest.h>

#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/records/ProtectRecords.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

class SheetSettings : public ::testing::Test {
protected:
    SheetSettings() { Sheet.CompleteAfterLoad(); }
    const TxBaseRecord *Kept(TSheetSlot slot) const { return dynamic_cast<const TxBaseRecord *>(Sheet.SingleRecord(slot)); }
    const TPaneRecord *Pane() const { return dynamic_cast<const TPaneRecord *>(Sheet.SingleRecord(ssPane)); }
    const TWindow2Record &Window() const { return *dynamic_cast<const TWindow2Record *>(Sheet.SingleRecord(ssWindow2)); }
    void AddSelection(int pane) {
        Sheet.Place(ssSelection, std::make_unique<TxBaseRecord>(
                                     SelectionRecordId, TBytes{static_cast<std::uint8_t>(pane), 0, 0, 0, 0, 0, 0, 1,
                                                               0, 0, 0, 0, 0, 0, 0}));
    }
    std::vector<int> SelectionPanes() const {
        std::vector<int> panes;
        const TMiscRecordList &list = Sheet.Slot(ssSelection);
        for (int i = 0; i < list.Count(); ++i)
            panes.push_back(dynamic_cast<const TxBaseRecord *>(list[i])->Data[0]);
        return panes;
    }

    TWorkbookGlobals Globals;
    TWorkSheet Sheet{&Globals, NewGuid()};
};

TEST_F(SheetSettings, RowOptionsHeightsAndHiding) {
    EXPECT_EQ(Sheet.GetRowOptions(4), 0);
    EXPECT_EQ(Sheet.GetRowHeight(4, false), 255);
    Sheet.SetRowHeight(4, 9000);
    EXPECT_EQ(Sheet.GetRowHeight(4, false), 8190);
    EXPECT_EQ(Sheet.GetRowOptions(4), 256 + TRowRecord::CustomHeight);
    Sheet.SetRowHidden(4, true);
    EXPECT_TRUE(Sheet.GetRowHidden(4));
    EXPECT_EQ(Sheet.GetRowHeight(4, true), 0);
    EXPECT_EQ(Sheet.GetRowHeight(4, false), 8190);
    Sheet.SetRowOptions(7, 0x1FF);
    EXPECT_EQ(Sheet.GetRowOptions(7), 0x1FF);
    // Rows 3..5: 255 + hidden 0 + 255, each times 255; the other way round it is negative.
    EXPECT_EQ(Sheet.RowHeightsBetween(3, 6), 255 * 510);
    EXPECT_EQ(Sheet.RowHeightsBetween(6, 3), -255 * 510);
    EXPECT_EQ(Sheet.RowHeightsBetween(3, 3), 0);
}

TEST_F(SheetSettings, ColumnWidthsAndHiding) {
    const int standard = Sheet.Columns.DefaultWidth();
    const struct {
        const char *Step;
        std::function<void(TSheet &)> Change;
        int Col, Options, WidthShown, WidthHiddenZero;
    } cases[] = {
        {"no entry", [](TSheet &) {}, 2, 0, standard, standard},
        {"hide without entry", [](TSheet &s) { s.SetColHidden(2, true); }, 2, 3, standard, 0},
        {"show again", [](TSheet &s) { s.SetColHidden(2, false); }, 2, 2, standard, standard},
        {"width set", [](TSheet &s) { s.SetColWidth(5, 4000); }, 5, 2, 4000, 4000},
        {"hidden keeps width", [](TSheet &s) { s.SetColHidden(5, true); }, 5, 3, 4000, 0},
        {"zero width hidden", [](TSheet &s) { s.SetColWidth(6, 0); s.SetColHidden(6, true); }, 6, 3, standard, 0},
        {"showing zero width", [](TSheet &s) { s.SetColHidden(6, false); }, 6, 0, standard, standard},
    };
    for (const auto &c : cases) {
        c.Change(Sheet);
        EXPECT_EQ(Sheet.GetColOptions(c.Col), c.Options) << c.Step;
        EXPECT_EQ(Sheet.GetColWidth(c.Col, false), c.WidthShown) << c.Step;
        EXPECT_EQ(Sheet.GetColWidth(c.Col, true), c.WidthHiddenZero) << c.Step;
    }
    Sheet.SetColWidthRange(10, 12, standard);
    EXPECT_FALSE(Sheet.HasColInfo(11));
}

TEST_F(SheetSettings, RowFormats) {
    Sheet.SetRowFormat(3, -1, false);
    EXPECT_FALSE(Sheet.Cells().HasRowRecord(3));
    Sheet.SetRowFormat(3, 20, false);
    EXPECT_EQ(Sheet.GetRowFormat(3), 20);
    // Removing the format drops the own-format flag with it.
    Sheet.SetRowFormat(3, -1, false);
    EXPECT_TRUE(Sheet.Cells().HasRowRecord(3));
    EXPECT_EQ(Sheet.GetRowFormat(3), -1);
    EXPECT_FALSE(Sheet.GetRowOptions(3) & TRowRecord::CustomFormat);

    Sheet.SetColFormat(1, 30, false);
    Sheet.Cells().SetCellFormat(5, 1, 17);
    Sheet.Cells().SetCellFormat(5, 2, 17);
    Sheet.Cells().SetCellNumber(5, 3, 17, 2.5);
    Sheet.SetRowFormat(5, 30, true);
    // The blank under a column of the same format goes; the others take the row's format.
    int xf = 0;
    EXPECT_EQ(Sheet.Cells().CellRow(5)->Count(), 2);
    EXPECT_EQ(Sheet.Cells().GetCellXF(5, 2, -1), 30);
    EXPECT_EQ(Sheet.Cells().GetCellValue(5, 3, -1, xf).AsNumber(), 2.5);
    EXPECT_EQ(xf, 30);
}

TEST_F(SheetSettings, ColumnFormats) {
    Sheet.SetColWidth(5, 3000);
    Sheet.SetColFormatRange(2, 8, false, 40);
    EXPECT_EQ(Sheet.Columns.ItemCount(), 3);
    for (int col : {2, 5, 8})
        EXPECT_EQ(Sheet.GetColFormat(col), 40) << col;
    EXPECT_EQ(Sheet.GetColFormat(9), -1);
    Sheet.SetColFormat(12, -5, false);
    EXPECT_EQ(Sheet.GetColFormat(12), 0);
    Sheet.Cells().SetCellNumber(0, 3, 15, 1);
    Sheet.Cells().SetCellNumber(0, 9, 15, 1);
    Sheet.ApplyColFormatToCells(2, 8, 40);
    EXPECT_EQ(Sheet.Cells().GetCellXF(0, 3, -1), 40);
    EXPECT_EQ(Sheet.Cells().GetCellXF(0, 9, -1), 15);
}

TEST_F(SheetSettings, OutlinesMarkGutsAndCollapse) {
    Sheet.SetRowOutlineLevel(2, 0);
    EXPECT_FALSE(Sheet.Cells().HasRowRecord(2));
    for (int row : {2, 3})
        Sheet.SetRowOutlineLevel(row, 2);
    Sheet.SetRowOutlineLevel(4, 1);
    Sheet.SetColOutlineLevel(1, 3, 3);
    Sheet.SetColOutlineLevel(4, 4, 1);
    EXPECT_EQ(Sheet.GetRowOutlineLevel(3), 2);
    EXPECT_EQ(Sheet.GetColOutlineLevel(2), 3);

    // Collapsing to level 2 hides levels 2 and deeper; level 1 is shown and marked collapsed.
    for (int row : {2, 3, 4})
        Sheet.CollapseRow(row, 2, true, 1);
    for (int col : {1, 4})
        Sheet.CollapseCol(col, 2, true, 1);
    EXPECT_TRUE(Sheet.GetRowHidden(3));
    EXPECT_TRUE(Sheet.GetRowOptions(3) & TRowRecord::Collapsed);
    EXPECT_FALSE(Sheet.GetRowHidden(4));
    EXPECT_TRUE(Sheet.GetRowOptions(4) & TRowRecord::Collapsed);
    EXPECT_TRUE(Sheet.GetColHidden(1));
    EXPECT_EQ(Sheet.GetColOptions(4) & 0x1001, 0x1000);

    TSaveData saveData;
    saveData.Init(nullptr, nullptr, &Globals, 0, 0);
    TBiffBytesStream out;
    Sheet.WriteRecords(out, saveData);
    const auto &guts = *dynamic_cast<const TGutsRecord *>(Sheet.SingleRecord(ssGuts));
    EXPECT_EQ(guts.RowLevels(), 3);
    EXPECT_EQ(guts.ColLevels(), 4);
    EXPECT_FALSE(guts.Recompute) << "written once, the gutter stands until an outline changes";
    Sheet.SetRowOutlineLevel(5, 4);
    EXPECT_TRUE(guts.Recompute);
    TBiffBytesStream again;
    Sheet.WriteRecords(again, saveData);
    EXPECT_EQ(guts.RowLevels(), 5);
    EXPECT_FALSE(guts.Recompute);
}

TEST_F(SheetSettings, FreezingAndSplitting) {
    AddSelection(3);
    Sheet.FreezePanes(3, 0);
    ASSERT_NE(Pane(), nullptr);
    EXPECT_TRUE(Window().Frozen());
    EXPECT_TRUE(Window().FrozenNoSplit());
    EXPECT_EQ(Sheet.GetFrozenPanes(), std::make_pair(3, 0));
    EXPECT_EQ(Pane()->TopRow, 3);
    // The right panes' first column stays at least 1 although no column is frozen.
    EXPECT_EQ(Pane()->LeftCol, 1);
    EXPECT_EQ(Sheet.GetActivePane(), 2);
    // The selection goes with the cursor into the lower-left pane, the only lower one.
    EXPECT_EQ(SelectionPanes(), std::vector<int>{2});
    EXPECT_EQ(Sheet.GetSplitWindow(), std::make_pair(0, 0));

    Sheet.FreezePanes(0, 0);
    EXPECT_EQ(Pane(), nullptr);
    EXPECT_FALSE(Window().Frozen());
    EXPECT_FALSE(Window().FrozenNoSplit());
    EXPECT_EQ(SelectionPanes(), std::vector<int>{3});
    EXPECT_EQ(Sheet.GetActivePane(), 3);

    // Columns alone: the lower panes' first row stays at least 1.
    Sheet.FreezePanes(0, 2);
    EXPECT_EQ(Pane()->TopRow, 1);
    EXPECT_EQ(Pane()->LeftCol, 2);
    EXPECT_EQ(Sheet.GetActivePane(), 1);
    EXPECT_EQ(SelectionPanes(), std::vector<int>{1});
    // Freezing rows too over the panes there: the lower-right pane.
    Sheet.FreezePanes(4, 2);
    EXPECT_EQ(Sheet.GetActivePane(), 0);
    EXPECT_EQ(SelectionPanes(), std::vector<int>{0});
    Sheet.FreezePanes(0, 0);
    EXPECT_EQ(SelectionPanes(), std::vector<int>{3});

    Sheet.SplitWindow(1200, 800);
    ASSERT_NE(Pane(), nullptr);
    EXPECT_FALSE(Window().Frozen());
    EXPECT_EQ(Sheet.GetSplitWindow(), std::make_pair(1200, 800));
    EXPECT_EQ(Sheet.GetFrozenPanes(), std::make_pair(0, 0));
    EXPECT_EQ(Pane()->TopRow, 1);
    EXPECT_EQ(Pane()->LeftCol, 1);
    EXPECT_EQ(SelectionPanes(), (std::vector<int>{3, 0}))
        << "a split window selects in its upper-left pane, and its active pane shows the same";
}

TEST_F(SheetSettings, PaneScrolling) {
    Sheet.SetPaneScroll(3, 5, 6);
    EXPECT_EQ(Sheet.GetPaneScroll(3), std::make_pair(5, 6));
    EXPECT_EQ(Sheet.GetPaneScroll(0), std::make_pair(0, 0));
    Sheet.FreezePanes(2, 2);
    const struct {
        int Pane, Row, Col;
        std::pair<int, int> Upper, LowerRight;
    } cases[] = {{0, 40, 30, {5, 6}, {40, 30}}, {1, 7, 31, {7, 6}, {40, 31}}, {2, 41, 8, {7, 8}, {41, 31}}};
    for (const auto &c : cases) {
        Sheet.SetPaneScroll(c.Pane, c.Row, c.Col);
        EXPECT_EQ(Sheet.GetPaneScroll(3), c.Upper) << c.Pane;
        EXPECT_EQ(Sheet.GetPaneScroll(0), c.LowerRight) << c.Pane;
    }
}

TEST_F(SheetSettings, ViewsAndZooms) {
    EXPECT_EQ(Sheet.GetZoom(), 100);
    EXPECT_EQ(Sheet.GetSheetView(), TSheetView::Create(svtNormal, true, true, 0, 0, 0));
    const struct {
        TSheetView View;
        int Scl;
    } cases[] = {{TSheetView::Create(svtPageBreakPreview, true, false, 0, 0, 0), 60},
                 {TSheetView::Create(svtPageLayout, false, true, 80, 0, 0), 100},
                 {TSheetView::Create(svtPageLayout, true, true, 80, 130, 70), 130},
                 {TSheetView::Create(svtNormal, true, true, 0, 130, 70), 100},
                 {TSheetView::Create(svtNormal, true, true, 85, 130, 70), 85}};
    for (const auto &c : cases) {
        Sheet.SetSheetView(c.View);
        EXPECT_EQ(Sheet.GetSheetView(), c.View) << c.View.ViewType;
        EXPECT_EQ(Sheet.GetSheetViewType(), c.View.ViewType);
        EXPECT_EQ(Sheet.GetZoom(), c.Scl) << c.View.ViewType;
    }
    // The zoom of the view shown changes with the window's.
    Sheet.SetZoom(140);
    EXPECT_EQ(Sheet.GetSheetView().NormalZoom, 140);
    Sheet.SetSheetView(TSheetView::Create(svtPageLayout, true, true, 0, 90, 0));
    Sheet.SetZoom(120);
    EXPECT_EQ(Sheet.GetSheetView().PageLayoutZoom, 120);
    EXPECT_EQ(Sheet.GetSheetView().NormalZoom, 0);
}

TEST_F(SheetSettings, MarginsPrinterDataAndPrintOptions) {
    const TXlsMargins fresh = Sheet.GetMargins();
    EXPECT_DOUBLE_EQ(fresh.Left, 19 / 25.4);
    EXPECT_DOUBLE_EQ(fresh.Right, 19 / 25.4);
    EXPECT_DOUBLE_EQ(fresh.Top, 25 / 25.4);
    EXPECT_DOUBLE_EQ(fresh.Bottom, 25 / 25.4);
    TXlsMargins margins{0.5, 0.6, 0.7, 0.8, 0.25, 0.35};
    Sheet.SetMargins(margins);
    EXPECT_EQ(Sheet.GetMargins(), margins);

    // A sheet without printer data reports the default printer values, portrait.
    const int options = Sheet.GetPrintOptions();
    EXPECT_TRUE(options & 0x0004);
    EXPECT_TRUE(options & 0x0002);
    EXPECT_FALSE(Sheet.GetLandscape());
    Sheet.SetPrinterDriverSettings(TPrinterDriverSettings({1, 2, 3, 4}));
    EXPECT_EQ(Sheet.GetPrinterDriverSettings().Data(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(Sheet.GetPrintOptions() & 0x0004);
    Sheet.SetLandscape(true);
    EXPECT_TRUE(Sheet.GetLandscape());
    Sheet.SetPrinterDriverSettings(TPrinterDriverSettings());
    EXPECT_EQ(Sheet.SingleRecord(ssPls), nullptr);

    Sheet.SetPrintOptions(0x0042);
    EXPECT_EQ(Sheet.GetPrintOptions(), 0x0042);
    for (int bad : {-1, 65536}) {
        try {
            Sheet.SetPrintOptions(bad);
            ADD_FAILURE() << bad;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 31);
            EXPECT_NE(e.Message().find(u"PrintOptions"), std::u16string::npos);
        }
    }
}

TEST_F(SheetSettings, CodeNames) {
    EXPECT_EQ(Sheet.GetCodeName(), u"");
    Sheet.SetCodeName(u"Sheet_1", true);
    EXPECT_EQ(Sheet.GetCodeName(), u"Sheet_1");
    const struct {
        std::u16string Name;
        int Error;
    } bad[] = {{u"1Sheet", 107}, {u"Sheet 1", 108}, {std::u16string(32, u'a'), 109}};
    for (const auto &c : bad) {
        try {
            Sheet.SetCodeName(c.Name, true);
            ADD_FAILURE() << c.Error;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Error);
        }
        EXPECT_EQ(Sheet.GetCodeName(), u"Sheet_1");
    }
    Sheet.SetCodeName(u"1 not checked", false);
    EXPECT_EQ(Sheet.GetCodeName(), u"1 not checked");
    Sheet.SetCodeName(u"", true);
    EXPECT_EQ(Sheet.SingleRecord(ssCodeName), nullptr);
}

TEST_F(SheetSettings, MergedBounds) {
    // Two ranges in one MERGEDCELLS record: B2:C4 and E1:E2.
    Sheet.Place(ssMergedCells, std::make_unique<TxBaseRecord>(
                                   0x00E5, TBytes{2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 0, 0, 1, 0, 4, 0, 4, 0}));
    EXPECT_EQ(Sheet.GetMergedBounds(2, 2), TXlsCellRange::Create(1, 1, 3, 2));
    EXPECT_EQ(Sheet.GetMergedBounds(1, 4), TXlsCellRange::Create(0, 4, 1, 4));
    EXPECT_EQ(Sheet.GetMergedBounds(4, 1), TXlsCellRange::Create(4, 1, 4, 1));
}

TEST_F(SheetSettings, ProtectionOptionsRoundTrip) {
    const TSheetProtectionOptions fresh = Sheet.GetProtectionOptions();
    EXPECT_FALSE(fresh.Contents);
    EXPECT_TRUE(fresh.Objects);
    EXPECT_TRUE(fresh.Scenarios);
    EXPECT_TRUE(fresh.SelectLockedCells);
    EXPECT_TRUE(fresh.SelectUnlockedCells);
    EXPECT_FALSE(fresh.FormatCells);
    EXPECT_FALSE(fresh.PivotTables);

    TSheetProtectionOptions options;
    options.Contents = true;
    options.Scenarios = true;
    options.FormatColumns = true;
    options.DeleteRows = true;
    options.AutoFilter = true;
    options.SelectUnlockedCells = true;
    Sheet.SetProtectionOptions(options);
    EXPECT_EQ(Sheet.GetProtectionOptions(), options);
    options = TSheetProtectionOptions::None();
    options.Objects = true;
    options.PivotTables = true;
    Sheet.SetProtectionOptions(options);
    EXPECT_EQ(Sheet.GetProtectionOptions(), options);
    EXPECT_TRUE(Sheet.Protection().SheetProtect);
}

TEST_F(SheetSettings, ProtectionRecordsAsTheLoaderPlacesThem) {
    // Only a flag of exactly 1 protects; a missing OBJPROTECT leaves objects protected.
    Sheet.Place(ssProtect, std::make_unique<TxBaseRecord>(ProtectRecordId, TBytes{2, 0}));
    Sheet.Place(ssScenProtect, std::make_unique<TxBaseRecord>(ScenProtectRecordId, TBytes{0, 0}));
    TSheetProtectionOptions read = Sheet.GetProtectionOptions();
    EXPECT_FALSE(read.Contents);
    EXPECT_TRUE(read.Objects);
    EXPECT_FALSE(read.Scenarios);
    Sheet.Place(ssProtect, std::make_unique<TxBaseRecord>(ProtectRecordId, TBytes{1, 0}));
    EXPECT_TRUE(Sheet.GetProtectionOptions().Contents);
    EXPECT_EQ(AdapterCode([&] { Sheet.Place(ssPassword, std::make_unique<TxBaseRecord>(PasswordRecordId, TBytes{1})); }),
              4);
    Sheet.Place(ssPassword, std::make_unique<TxBaseRecord>(PasswordRecordId, TBytes{0x2B, 0x1A}));
    ASSERT_TRUE(Sheet.Protection().Password);
    EXPECT_EQ(Sheet.Protection().Password->Verifier(), 0x1A2B);
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// The record ids of a written substream between its BOF and EOF, in order.
std::vector<int> WrittenIds(TSheet &sheet, TWorkbookGlobals &globals) {
    TSaveData saveData;
    saveData.Init(nullptr, nullptr, &globals, 0, 0);
    TBiffBytesStream out;
    sheet.WriteRecords(out, saveData);
    std::vector<int> ids;
    for (std::size_t at = 0; at + 4 <= out.Bytes.size();) {
        ids.push_back(ReadUInt16LE(out.Bytes, at));
        at += 4 + ReadUInt16LE(out.Bytes, at + 2);
    }
    return ids;
}

std::vector<int> Among(const std::vector<int> &ids, std::initializer_list<int> wanted) {
    std::vector<int> kept;
    for (int id : ids)
        if (std::find(wanted.begin(), wanted.end(), id) != wanted.end())
            kept.push_back(id);
    return kept;
}

TBytes SortDataBody(int scope) {
    TBytes body(16, 0);
    body[12] = static_cast<std::uint8_t>(scope << 3);
    return body;
}

constexpr int Sort = 0x0090, SortData = 0x0895, FilterMode = 0x009B, DropDown = 0x0874, FilterInfo = 0x009D,
                  ScenMan = 0x00AE, DefColWidth = 0x0055, ColInfo = 0x007D, Scenario = 0x00AF, DCon = 0x0050, DConName = 0x0052;

TEST(SheetRecordOrder, SortFilterScenariosAndConnectionsAreWrittenByTheirRules) {
    TWorkbookGlobals globals;
    auto fill = [](TSheet &sheet) {
        sheet.CompleteAfterLoad();
        sheet.Place(ssSortAndFilter, std::make_unique<TxBaseRecord>(FilterInfo, TBytes{3, 0}));
        sheet.Place(ssSortAndFilter, std::make_unique<TxBaseRecord>(SortData, SortDataBody(2)));
        sheet.Place(ssSortAndFilter, std::make_unique<TxBaseRecord>(DropDown, TBytes(16, 0)));
        sheet.Place(ssSortAndFilter, std::make_unique<TxBaseRecord>(FilterMode, TBytes{}));
        sheet.Place(ssSortAndFilter, std::make_unique<TxBaseRecord>(SortData, SortDataBody(0)));
        sheet.Place(ssSortAndFilter, std::make_unique<TxBaseRecord>(Sort, TBytes(10, 0)));
        sheet.Place(ssScenarios, std::make_unique<TxBaseRecord>(Scenario, TBytes(8, 0)));
        sheet.Place(ssScenarios, std::make_unique<TxBaseRecord>(ScenMan, TBytes(8, 0)));
        sheet.Place(ssDataConnection, std::make_unique<TxBaseRecord>(DConName, TBytes(4, 0)));
        sheet.SetColWidth(3, 3000);
    };
    TWorkSheet worksheet(&globals, NewGuid());
    fill(worksheet);
    const std::vector<int> written = WrittenIds(worksheet, globals);
    EXPECT_EQ(Among(written, {Sort, SortData, FilterMode, DropDown, FilterInfo}),
              (std::vector<int>{Sort, SortData, FilterMode, DropDown, FilterInfo, SortData}));
    EXPECT_EQ(Among(written, {ScenMan, Scenario}), (std::vector<int>{ScenMan, Scenario}));
    EXPECT_EQ(Among(written, {DefColWidth, ColInfo}), (std::vector<int>{DefColWidth, ColInfo}));
    // Names of a connection without its DCON are not written.
    EXPECT_TRUE(Among(written, {DConName}).empty());
    worksheet.Place(ssDataConnection, std::make_unique<TxBaseRecord>(DCon, TBytes(8, 0)));
    EXPECT_EQ(Among(WrittenIds(worksheet, globals), {DCon, DConName}), (std::vector<int>{DCon, DConName}));
    TSaveData saveData;
    saveData.Init(nullptr, nullptr, &globals, 0, 0);
    TBiffBytesStream out;
    worksheet.WriteRecords(out, saveData);
    EXPECT_EQ(worksheet.RecordsSize(saveData), static_cast<std::int64_t>(out.Bytes.size()));

    TMacroSheet macro(&globals, NewGuid());
    fill(macro);
    EXPECT_EQ(Among(WrittenIds(macro, globals), {Sort, SortData, FilterMode, DropDown}),
              (std::vector<int>{Sort, SortData, DropDown, SortData}));
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

TEST_F(SheetSettings, SeriesLinksIntoOtherWorkbooksAreExternalReferences) {
    const int local = Globals.References.LocalSheetRef(1, 0);
    const int outside = Globals.References.ExternalBookRef(u"Other.xls", u"Data", u"Data");
    // BRAI: id, type, options, number format, formula size, then an area or reference on a sheet.
    auto link = [](int ptg, int ixti) {
        const int size = (ptg & 0x1F) == 0x1B ? 11 : 7;
        TBytes body = {1, 2, 0, 0, 0, 0, static_cast<std::uint8_t>(size), 0, static_cast<std::uint8_t>(ptg),
                       static_cast<std::uint8_t>(ixti), 0};
        body.resize(8 + size, 0);
        return std::make_unique<TxBaseRecord>(0x1051, body);
    };
    const struct {
        int ptg, ixti;
        bool outside;
    } cases[] = {{0x3B, local, false}, {0x3B, outside, true}, {0x3A, outside, true}, {0x5A, local, false}};
    for (const auto &c : cases) {
        TZvChart chart(&Globals, NewGuid(), false);
        EXPECT_FALSE(chart.HasExternalReferences());
        chart.Place(ssChartDef, link(c.ptg, c.ixti));
        EXPECT_EQ(chart.HasExternalReferences(), c.outside) << c.ptg << " " << c.ixti;
    }
}

// The default palette and the built-in theme.
struct TTabColorBook : IFormatsWorkbook {
    int PaletteSize() const override { return PaletteColorCount; }
    std::uint32_t PaletteColor(int n) const override { return DefaultPalette().PaletteUIColor(n - 1).Argb; }
    int NearestPaletteIndex(TUIColor color) const override { return DefaultPalette().NearestColorIndex(color) + 1; }
};

TEST_F(SheetSettings, TabColoursKeepTheirKindAndTheAutomaticColourRemovesTheRecord) {
    const TTabColorBook book;
    EXPECT_TRUE(Sheet.GetTabColor().IsAutomatic());
    for (const TExcelColor &color : {ExcelColorFromIndex(12), ExcelColorFromRgb(0x80C040), ExcelColorFromTheme(4, 0.4)}) {
        Sheet.SetTabColor(color, book);
        ASSERT_EQ(Sheet.Slot(ssSheetExt).Count(), 1);
        EXPECT_EQ(Sheet.GetTabColor(), color);
    }
    Sheet.SetTabColor(TExcelColor::Automatic(), book);
    EXPECT_EQ(Sheet.Slot(ssSheetExt).Count(), 0);
    EXPECT_TRUE(Sheet.GetTabColor().IsAutomatic());
}

// Readers that take the tab colour from the palette index alone see the nearest palette colour:
// icvPlain and icvPlain12 of the record. The built-in accent 1, 4F81BD, is nearest to 666699.
TEST_F(SheetSettings, TabColoursGivePaletteReadersTheirNearestPaletteColour) {
    const TTabColorBook book;
    const struct {
        TExcelColor Color;
        std::uint32_t Icv;
    } cases[] = {{ExcelColorFromIndex(12), 19}, {ExcelColorFromRgb(0x3366FF), 48}, {ExcelColorFromTheme(4), 54}};
    for (const auto &c : cases) {
        Sheet.SetTabColor(c.Color, book);
        const TxBaseRecord *record = Kept(ssSheetExt);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->UInt32At(16) & 0x7F, c.Icv) << c.Color.ColorType;
        if (record->DataLength() >= 40) {
            EXPECT_EQ(record->UInt32At(20) & 0x7F, c.Icv) << c.Color.ColorType;
        }
    }
}

} // namespace
} // namespace sheet
