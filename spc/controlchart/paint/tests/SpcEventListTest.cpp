// The event list's order and cut, as a table of lists before and after.
#include "spc/controlchart/paint/SpcEventList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Events named by their lot text, with time and right edge.
std::vector<TEventRec> Events(std::initializer_list<std::tuple<const char *, double, int>> list) {
    std::vector<TEventRec> events;
    for (const auto &[name, time, x] : list) {
        TEventRec e;
        e.eStr = name;
        e.eTime = time;
        e.ex = x;
        events.push_back(e);
    }
    return events;
}

std::string Names(const std::vector<TEventRec> &events) {
    std::string s;
    for (const TEventRec &e : events)
        s += (s.empty() ? "" : " ") + (e.eStr.empty() ? std::string("-") : e.eStr);
    return s;
}

} // namespace

TEST(SpcEventList, SortPlacesTheNewLastEntryAfterItsEquals) {
    const struct {
        std::vector<TEventRec> Events;
        bool Lot;
        const char *After;
    } cases[] = {
        {Events({{"a", 5, 0}}), false, "a"},
        {Events({{"a", 1, 0}, {"b", 2, 0}, {"c", 3, 0}}), false, "a b c"}, // the latest stays last
        {Events({{"a", 1, 0}, {"b", 3, 0}, {"c", 2, 0}}), false, "a c b"},
        {Events({{"a", 1, 0}, {"b", 2, 0}, {"c", 2, 0}}), false, "a b c"}, // equal time: after it
        {Events({{"a", 2, 0}, {"b", 3, 0}, {"c", 0, 0}}), false, "c a b"},
        {Events({{"a", 9, 10}, {"b", 1, 30}, {"c", 0, 20}}), true, "a c b"}, // lot axis: by ex
    };
    for (const auto &c : cases) {
        std::vector<TEventRec> events = c.Events;
        SortEvent(events, c.Lot, events.size() - 1);
        EXPECT_EQ(Names(events), c.After) << Names(c.Events);
    }
}

TEST(SpcEventList, UpDateKeepsLotEventsWithTextOrTimeEventsInTheSpan) {
    const std::vector<TEventRec> events = Events({{"a", 1, 0}, {"", 2, 0}, {"c", 3, 0}, {"d", 4, 0}, {"", 5, 0}});
    std::vector<TEventRec> lot = events;
    UpDateEvents(lot, 0, 0, true);
    EXPECT_EQ(Names(lot), "a c d");
    std::vector<TEventRec> time = events;
    UpDateEvents(time, 2, 4, false);
    EXPECT_EQ(Names(time), "- c d") << "both ends stay";
}
