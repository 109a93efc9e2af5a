// The item list: records in call order, a clear that frees them, and positions checked.
#include "spc/multichart/engine/ParamManager.h"

#include <gtest/gtest.h>

// Exercises the record list of TParamManager through Add, Count, Items and Clear, each test on a
// manager of its own. An index outside the list has to throw std::out_of_range, on an empty list
// as well.
TEST(ParamManager, ClearOnEmptyManagerDoesNothing) {
    TParamManager manager;
    manager.Clear();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_THROW(manager.Items(0), std::out_of_range);
}

TEST(ParamManager, RecordsStayInCallOrderUntilCleared) {
    TParamManager manager;
    PParamRec *added[3];
    for (auto &record : added)
        record = manager.Add();
    ASSERT_EQ(manager.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager.Items(i), added[i]);
    EXPECT_TRUE(added[1]->ColumnList.empty() && added[1]->FilterList.empty() && added[1]->AccColumnList.empty() &&
                added[1]->TableNameList.empty());
    // EXPECT_THROW checks the exception's type alone, so the message with the index in it is
    // compared in a handler, and FAIL covers a call that returns.
    try {
        manager.Items(3);
        FAIL();
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
    EXPECT_THROW(manager.Items(-1), std::out_of_range);
    manager.Clear();
    EXPECT_EQ(manager.Count(), 0);
    PParamRec *again = manager.Add();
    EXPECT_EQ(manager.Items(0), again);
}
