// The event list's order and cut, as a table of lists before and after, and its blocks.
#include "spc/controlchart/calc/KSPCEventData.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Events named by their lot text, with time and right edge.
TEventManager Events(std::initializer_list<std::tuple<const char *, double, int>> list) {
    // Appends the entries in the order given without sorting them, so a test decides itself when
    // Sort or UpDate runs.
    TEventManager events;
    for (const auto &[name, time, x] : list) {
        PEventRec e = events.AddRec();
        e->eStr = name;
        e->eTime = time;
        e->ex = x;
    }
    return events;
}

std::string Names(const TEventManager &events) {
    std::string s;
    for (int i = 0; i < events.Count(); ++i) {
        const std::string &name = events.Items(i)->eStr;
        // An entry without text is written as "-", so that it still shows in the joined names when
        // UpDate keeps it.
        s += (s.empty() ? "" : " ") + (name.empty() ? std::string("-") : name);
    }
    return s;
}

} // namespace

TEST(KSPCEventData, SortPlacesTheNewLastEntryAfterItsEquals) {
    const struct {
        TEventManager Events;
        bool Lot;
        const char *After;
    } cases[] = {
        {Events({{"a", 5, 0}}), false, "a"},
        {Events({{"a", 1, 0}, {"b", 2, 0}, {"c", 3, 0}}), false, "a b c"}, // the latest stays last
        {Events({{"a", 1, 0}, {"b", 3, 0}, {"c", 2, 0}}), false, "a c b"},
        {Events({{"a", 1, 0}, {"b", 2, 0}, {"c", 2, 0}}), false, "a b c"}, // equal time: after it
        {Events({{"a", 2, 0}, {"b", 3, 0}, {"c", 0, 0}}), false, "c a b"},
        {Events({{"a", 9, 10}, {"b", 1, 30}, {"c", 0, 20}}), true, "a c b"}, // lot axis: by ex
        {Events({{"a", 9, 10}, {"b", 1, 20}, {"c", 0, 20}}), true, "a b c"}, // equal ex: after it
    };
    for (const auto &c : cases) {
        // Sort changes the list in place. It works on a copy so that the failure message can still
        // print the order before.
        TEventManager events = c.Events;
        events.Sort(c.Lot, events.Count() - 1);
        EXPECT_EQ(Names(events), c.After) << Names(c.Events);
    }
}

// Entry 0 has time 4: it passes the times 1 and 2 and stops before 9. The index names the one
// entry to be moved.
TEST(KSPCEventData, SortMovesAnEarlierEntryForwardPastTheSmallerKeys) {
    TEventManager events = Events({{"a", 4, 0}, {"b", 1, 0}, {"c", 2, 0}, {"d", 9, 0}});
    events.Sort(false, 0);
    EXPECT_EQ(Names(events), "b c a d");
}

TEST(KSPCEventData, UpDateKeepsLotEventsWithTextOrTimeEventsInTheSpan) {
    const TEventManager events = Events({{"a", 1, 0}, {"", 2, 0}, {"c", 3, 0}, {"d", 4, 0}, {"", 5, 0}});
    TEventManager lot = events;
    // The span 0 to 0 contains none of the times, yet three entries stay: with the lot flag set,
    // the text decides and the span is not used.
    lot.UpDate(0, 0, true);
    EXPECT_EQ(Names(lot), "a c d");
    TEventManager time = events;
    time.UpDate(2, 4, false);
    // In the span from 2 to 4 the entry without text stays, since here the time alone decides.
    EXPECT_EQ(Names(time), "- c d") << "both ends stay";
    EXPECT_EQ(time.Items(1)->eTime, 3) << "kept records move whole";
}

TEST(KSPCEventData, RecordsKeepTheirAddressAsTheListGrowsAndClearReusesTheBlocks) {
    TEventManager events;
    PEventRec first = events.AddRec();
    first->eStr = "first";
    // Counting starts at 1 because the first entry exists already. The total of two blocks and one
    // entry forces a third block, and eType equals the index, which lets the entry at a block
    // boundary be checked.
    for (int i = 1; i < 2 * TEventManager::BlockSize + 1; ++i)
        events.AddRec()->eType = i;
    EXPECT_EQ(events.Count(), 2 * TEventManager::BlockSize + 1);
    EXPECT_EQ(events.Items(0), first);
    EXPECT_EQ(events.Items(TEventManager::BlockSize)->eType, TEventManager::BlockSize);
    events.Clear();
    EXPECT_EQ(events.Count(), 0);
    PEventRec again = events.AddRec();
    EXPECT_EQ(again, first) << "the first slot of the first block";
    // The slot is the one that held "first", so an empty text shows that AddRec resets a reused
    // entry.
    EXPECT_TRUE(again->eStr.empty()) << "a new entry starts empty";
    EXPECT_EQ(again->id, -1) << "not yet stored";
}
