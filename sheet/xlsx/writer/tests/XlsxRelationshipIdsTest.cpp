// The fixed relationship arithmetic of the workbook part: golden numbers over sheets, external
// references and kept parts, and the overflow error at the edge of int.
#include <gtest/gtest.h>

#include <climits>

#include "sheet/model/core/Exceptions.h"
#include "sheet/xlsx/writer/XlsxRelationshipIds.h"

namespace sheet {
namespace {

TEST(XlsxRelationshipIds, ThreeSheetsTwoLinksNoParts) {
    TWorkbookRelationshipCounts counts;
    counts.Sheets = 3;
    counts.ExternalRefs = 2;
    const TWorkbookRelationshipIds ids(counts);
    EXPECT_EQ(ids.Sheet(0), 1);
    EXPECT_EQ(ids.Sheet(2), 3);
    // Shared strings keep their number whether or not the part is written, so styles stay at N + 2.
    EXPECT_EQ(ids.SharedStrings(), 4);
    EXPECT_EQ(ids.Styles(), 5);
    EXPECT_EQ(ids.Theme(), 6);
    EXPECT_EQ(ids.ExternalLink(0), 7);
    EXPECT_EQ(ids.ExternalLink(1), 8);
    EXPECT_EQ(ids.VbaProject(), 10);
    EXPECT_EQ(ids.Connections(), 12);
    EXPECT_EQ(ids.XmlMaps(), 13);
}

TEST(XlsxRelationshipIds, EveryKindOfPart) {
    TWorkbookRelationshipCounts counts;
    counts.Sheets = 2;
    counts.ExternalRefs = 1;
    counts.CustomXmlItems = 2;
    counts.CustomDataParts = 1;
    counts.PivotCaches = 3;
    counts.SlicerCachesX14 = 2;
    counts.SlicerCachesX15 = 1;
    const TWorkbookRelationshipIds ids(counts);
    struct TCase {
        int Actual, Expected;
    };
    const TCase cases[] = {
        {ids.VbaProject(), 8},       {ids.CustomXmlItem(0), 9},   {ids.CustomXmlItem(1), 10},
        {ids.CustomDataPart(0), 11}, {ids.PivotCache(0), 12},     {ids.PivotCache(2), 14},
        {ids.Connections(), 16},     {ids.XmlMaps(), 17},         {ids.SlicerCacheX14(1), 19},
        {ids.SlicerCacheX14(2), 20}, {ids.SlicerCacheX15(1), 21}, {ids.TimelineCache(1), 23},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.Actual, c.Expected);
}

TEST(XlsxRelationshipIds, OverflowRaises) {
    TWorkbookRelationshipCounts counts;
    counts.Sheets = INT_MAX - 2;
    const TWorkbookRelationshipIds ids(counts);
    EXPECT_EQ(ids.Styles(), INT_MAX);
    EXPECT_THROW(ids.Theme(), EIntOverflow);
    EXPECT_THROW(ids.ExternalLink(0), EIntOverflow);
}

} // namespace
} // namespace sheet
