// The sheet's conditional formats: priorities made strictly increasing, the rules that reach a cell
// through the range index in priority order with stop-if-true, a cache that follows every change,
// statistics gathered per format, and the extension rules of XLSX files joined to their rules.
#include <gtest/gtest.h>

#include <map>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/condfmt/ConditionalFormatList.h"
#include "sheet/workbook/condfmt/tests/SheetCells.h"

namespace sheet {
namespace {

std::unique_ptr<TRangeValuesList> Ranges(std::initializer_list<TXlsCellRange> ranges) {
    const std::vector<TXlsCellRange> list(ranges);
    return TRangeValuesList::CreateFromCellRanges(TRangeListSettings::ConditionalFormat(), &list, false);
}

// A cell-is "greater than x" rule with the given priority and differential format.
std::unique_ptr<TConditionalFormatRuleDXF> Greater(double x, int priority, int dxf, bool stop = false) {
    auto rule = std::make_unique<TConditionalFormatRuleDXF>(cfkCellIs, stop, priority, dxf, u"");
    rule->Operator = cfoGreaterThan;
    rule->Formula1 = std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TNumDataToken(x)});
    return rule;
}

TConditionalFormatRules Rules(std::unique_ptr<TConditionalFormatRuleDXF> a,
                              std::unique_ptr<TConditionalFormatRuleDXF> b = nullptr) {
    TConditionalFormatRules out;
    out.push_back(std::move(a));
    if (b)
        out.push_back(std::move(b));
    return out;
}

// Font colours: 0 red, 1 blue, 2 green.
void FontColours(TDXFRecordList &dxfs) {
    for (auto [r, g, b] : {std::tuple{255, 0, 0}, {0, 0, 255}, {0, 255, 0}}) {
        auto dxf = std::make_unique<TDXFRecord>();
        dxf->EnsureFont();
        dxf->Font.Color = ExcelColorFromRgbBytes(r, g, b);
        dxf->ApplyFont.Color = true;
        dxfs.AddRecord(std::move(dxf));
    }
}

TZvFormat Base() {
    TZvFormat f;
    f.InitBase();
    return f;
}

TEST(ConditionalFormatList, PrioritiesBecomeStrictlyIncreasing) {
    TConditionalFormatDXFList list;
    list.AddRules(false, Rules(Greater(0, 5, 0), Greater(0, 5, 0)), Ranges({TXlsCellRange::Create(0, 0, 0, 0)}));
    list.AddRules(false, Rules(Greater(0, 0, 0)), Ranges({TXlsCellRange::Create(0, 0, 0, 0)}));
    list.NormalizePriorities();
    EXPECT_EQ(list.Items(0).Rules[0]->Priority, 5);
    EXPECT_EQ(list.Items(0).Rules[1]->Priority, 6);
    EXPECT_EQ(list.Items(1).Rules[0]->Priority, 1);

    // A negative first priority is raised to 1 too, and the rest follow it.
    TConditionalFormatDXFList negative;
    negative.AddRules(false, Rules(Greater(0, 1, 0), Greater(0, -3, 0)), Ranges({TXlsCellRange::Create(0, 0, 0, 0)}));
    negative.NormalizePriorities();
    EXPECT_EQ(negative.Items(0).Rules[1]->Priority, 1);
    EXPECT_EQ(negative.Items(0).Rules[0]->Priority, 2);
}

TEST(ConditionalFormatList, TheSmallestPriorityWinsAndStopIfTrueEndsTheWalk) {
    TDXFRecordList dxfs;
    FontColours(dxfs);
    TSheetCells grid;
    grid.Values[{1, 1}] = TFormulaValue::FromNumber(10);
    grid.Values[{5, 5}] = TFormulaValue::FromNumber(10);
    TConditionalFormatDXFList list;
    list.AddRules(false, Rules(Greater(5, 2, 1)), Ranges({TXlsCellRange::Create(0, 0, 9, 9)}));
    list.AddRules(false, Rules(Greater(5, 1, 0)), Ranges({TXlsCellRange::Create(0, 0, 3, 3)}));
    EXPECT_EQ(list.ApplyToCell(grid, dxfs, 1, 1, Base()).Format.Font.Color, ExcelColorFromRgbBytes(255, 0, 0));
    EXPECT_EQ(list.ApplyToCell(grid, dxfs, 5, 5, Base()).Format.Font.Color, ExcelColorFromRgbBytes(0, 0, 255));
    EXPECT_FALSE(list.ApplyToCell(grid, dxfs, 2, 2, Base()).HasFormat); // no value above 5
    EXPECT_FALSE(list.ApplyToCell(grid, dxfs, 50, 50, Base()).HasFormat);

    // Green, first and stopping, over both: neither red nor blue is laid over it.
    TConditionalFormatDXFList stopping;
    stopping.AddRules(false, Rules(Greater(5, 1, 2, true)), Ranges({TXlsCellRange::Create(0, 0, 9, 9)}));
    auto bold = std::make_unique<TConditionalFormatRuleDXF>(cfkNotContainsBlanks, false, 2, 1, u"");
    stopping.AddRules(false, Rules(std::move(bold)), Ranges({TXlsCellRange::Create(0, 0, 3, 3)}));
    const TCellConditionalFormat cell = stopping.ApplyToCell(grid, dxfs, 1, 1, Base());
    ASSERT_TRUE(cell.HasFormat);
    EXPECT_EQ(cell.Format.Font.Color, ExcelColorFromRgbBytes(0, 255, 0));
}

TEST(ConditionalFormatList, ChangesReachCellsOfTheCachedRegion) {
    TDXFRecordList dxfs;
    FontColours(dxfs);
    TSheetCells grid;
    for (int row = 0; row < 4; ++row)
        grid.Values[{row, 0}] = TFormulaValue::FromNumber(row * 10);
    TConditionalFormatDXFList list;
    list.AddRules(false, Rules(Greater(5, 1, 0)), Ranges({TXlsCellRange::Create(0, 0, 3, 0)}));
    list.AddRules(false, Rules(Greater(15, 2, 1)), Ranges({TXlsCellRange::Create(0, 0, 3, 0)}));
    EXPECT_EQ(list.ApplyToCell(grid, dxfs, 2, 0, Base()).Format.Font.Color, ExcelColorFromRgbBytes(255, 0, 0));
    list.Delete(0);
    EXPECT_EQ(list.ApplyToCell(grid, dxfs, 3, 0, Base()).Format.Font.Color, ExcelColorFromRgbBytes(0, 0, 255));
    list.Clear();
    EXPECT_FALSE(list.ApplyToCell(grid, dxfs, 3, 0, Base()).HasFormat);
}

TEST(ConditionalFormatList, StatisticsAreGatheredOncePerFormatUntilValuesChange) {
    TDXFRecordList dxfs;
    FontColours(dxfs);
    TSheetCells grid;
    const char16_t *texts[] = {u"Pump", u"pump", u"Valve", u"Tank"};
    for (int row = 0; row < 4; ++row)
        grid.Values[{row, 0}] = TFormulaValue::FromString(texts[row]);
    TConditionalFormatDXFList list;
    list.AddRules(false, Rules(std::make_unique<TConditionalFormatRuleDXF>(cfkDuplicateValues, false, 1, 0, u"")),
                  Ranges({TXlsCellRange::Create(0, 0, 3, 0)}));
    std::vector<bool> duplicate;
    for (int row = 0; row < 4; ++row)
        duplicate.push_back(list.ApplyToCell(grid, dxfs, row, 0, Base()).HasFormat);
    EXPECT_EQ(duplicate, (std::vector<bool>{true, true, false, false})); // without regard to case
    EXPECT_EQ(grid.Collected, 1);
    grid.Values[{3, 0}] = TFormulaValue::FromString(u"VALVE");
    list.MarkValuesChanged();
    EXPECT_TRUE(list.ApplyToCell(grid, dxfs, 3, 0, Base()).HasFormat);
    EXPECT_EQ(grid.Collected, 2);

    // A data bar lands in the drawing, not the format.
    TSheetCells numbers;
    for (int row = 0; row < 3; ++row)
        numbers.Values[{row, 0}] = TFormulaValue::FromNumber(row * 50);
    auto bar = std::make_unique<TConditionalFormatRuleDXF>(cfkDataBar, false, 1, -1, u"");
    bar->DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
    for (int type : {cfvoMin, cfvoMax}) {
        auto t = std::make_unique<TConditionalFormatValueObjectDXF>();
        t->ValueType = type;
        bar->DataBar->Values.Add(std::move(t));
    }
    TConditionalFormatDXFList bars;
    bars.AddRules(false, Rules(std::move(bar)), Ranges({TXlsCellRange::Create(0, 0, 2, 0)}));
    const TCellConditionalFormat half = bars.ApplyToCell(numbers, dxfs, 1, 0, Base());
    EXPECT_FALSE(half.HasFormat);
    ASSERT_TRUE(half.HasDrawing);
    EXPECT_NEAR(half.DataBar.BarExtent.Right, 0.5, 1e-12);
}

TEST(ConditionalFormatList, ExtensionRulesJoinTheirRulesOrBecomeNewFormats) {
    TConditionalFormatDXFList list;
    auto main = std::make_unique<TConditionalFormatRuleDXF>(cfkDataBar, false, 1, -1, u"{A}");
    main->DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
    TConditionalFormatRules rules;
    rules.push_back(std::move(main));
    list.RegisterIds(rules);
    list.AddRules(false, std::move(rules), Ranges({TXlsCellRange::Create(0, 0, 9, 0)}));

    auto extension = std::make_unique<TConditionalFormatRuleDXF>(cfkDataBar, false, 1, -1, u"{A}");
    extension->DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
    extension->DataBar->AxisPosition = dbaNone;
    extension->DataBar->MinLength = 7;
    auto unknown = std::make_unique<TConditionalFormatRuleDXF>(cfkExpression, false, 2, 0, u"{B}");
    TConditionalFormatRules ext;
    ext.push_back(std::move(extension));
    ext.push_back(std::move(unknown));
    list.MergeExtensionRules(false, std::move(ext), Ranges({TXlsCellRange::Create(0, 3, 4, 3)}));
    list.FreeIds();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Rules[0]->DataBar->AxisPosition, dbaNone);
    EXPECT_EQ(list.Items(0).Rules[0]->DataBar->MinLength, 7);
    ASSERT_EQ(list.Items(1).Rules.size(), 1u);
    EXPECT_EQ(list.Items(1).Rules[0]->Id, u"{B}");
    EXPECT_EQ(list.Items(1).Bounds.C1, 3);
    EXPECT_TRUE(list.NeedsExtension(0));
    EXPECT_FALSE(list.NeedsExtension(1));
    EXPECT_TRUE(list.AnyNeedsExtension());
    EXPECT_TRUE(list.HasRulesForPart(0, false));
    EXPECT_FALSE(list.HasRulesForPart(1, true));
}

} // namespace
} // namespace sheet
