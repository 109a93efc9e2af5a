// Timelines and query tables of a sheet kept as XML: copies are independent and keep the order.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/tables/KeptSheetParts.h"

namespace sheet {
namespace {

// Clone has to make new query tables: different addresses, equal XML, and clearing the copy leaves
// the original's two items in place.
TEST(KeptSheetParts, QueryTableListClonesAreIndependentWithEqualXml) {
    TXlsxQueryTableList list;
    list.Add(std::make_unique<TXlsxQueryTable>(u"<queryTable name=\"a\"/>"));
    list.Add(std::make_unique<TXlsxQueryTable>(u"<queryTable name=\"b\"/>"));
    std::unique_ptr<TXlsxQueryTableList> copy = list.Clone();
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->Items(1).Xml, u"<queryTable name=\"b\"/>");
    EXPECT_NE(&copy->Items(0), &list.Items(0));
    copy->Clear();
    EXPECT_EQ(list.Count(), 2);
    // With two items the last index is 1, so 2 is the first one past the end.
    EXPECT_THROW(list.Items(2), Exception);
}

// CopyTo fills a list the caller already has, where Clone returns a new one.
TEST(KeptSheetParts, TimelinesCopyInLoadOrder) {
    TTimelineList list, target;
    list.Add(std::make_unique<TTimeline>(u"<timeline name=\"t1\"/>"));
    list.Add(std::make_unique<TTimeline>(u"<timeline name=\"t2\"/>"));
    list.CopyTo(target);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Items(0).Xml, u"<timeline name=\"t1\"/>");
    // A negative index has to raise as well, not only one past the end.
    EXPECT_THROW(target.Items(-1), Exception);
}

} // namespace
} // namespace sheet
