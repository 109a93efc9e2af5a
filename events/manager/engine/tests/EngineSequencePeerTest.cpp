// Random tag sequences through the scan, against a reference model of the raise and recovery rules
// written in Python: every event-log row (status, times, value texts) must be the one the model
// gives. The sequences step across the limits, the dead bands, values that are not numbers, a
// disabled rule, many events within one second and midnight.
#include "events/manager/engine/tests/EngineFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

namespace {

// Rule id of the document, its group (a point's RuleID) and its settings; enabled unless said.
TAttributes Rule(const char *id, const char *group, TAttributes settings) {
    // Rule("3", "1", ...) gives ID 3, RuleID 1 and RuleID2 3: the group is shared between rules,
    // while RuleID2 repeats the rule's own id.
    TAttributes rule{{"ID", id}, {"RuleID", group}, {"RuleID2", id}};
    // The default goes in only when the settings bring no Enabled of their own, so rule 3 carries
    // its "[EN] > 0" as the single entry of that name.
    if (std::none_of(settings.begin(), settings.end(), [](const auto &a) { return a.first == "Enabled"; }))
        rule.emplace_back("Enabled", "1");
    rule.insert(rule.end(), settings.begin(), settings.end());
    return rule;
}

// The rules the reference knows: keep the two in step.
TKevDocument SequenceDocument() {
    TKevDocument doc;
    doc.DB = {
        {"DSN", "KvEvents"}, {"LogTable", "EVLOG"}, {"SumTable", "EVSUM"}, {"ServerID", "5"}, {"DeletePriod", "0"}};
    // Rules 1 to 3 share group 1 and so meet on point P1; rule 4 is alone in group 2 on P2. At T2
    // = 10 the conditions of rules 3 and 4 both hold. T1 from 45 to 50 neither raises rule 1 nor
    // meets its RepRule.
    doc.Rules = {
        Rule("1", "1",
             {{"LogCaption", "High"},
              {"Rule", "[T1] > 50"},
              {"DeadBand", "3"},
              {"EnableRep", "1"},
              {"RepRule", "[T1] < 45"},
              {"RepDeadBand", "2"},
              {"DbLevel", "2"},
              {"DbExp1", "[T1]"}}),
        Rule("2", "1",
             {{"LogCaption", "Very high"},
              {"Rule", "[T1] >= 80"},
              {"EnableRep", "0"},
              {"DbLevel", "3"},
              {"DbExp1", "[T1]"}}),
        Rule("3", "1",
             {{"Enabled", "[EN] > 0"},
              {"LogCaption", "Second"},
              {"Rule", "[T2] >= 10"},
              {"EnableRep", "1"},
              {"DbLevel", "1"},
              {"DbExp1", "[T2]"}}),
        Rule("4", "2",
             {{"LogCaption", "Low"},
              {"Rule", "[T2] <= 10"},
              {"DeadBand", "1"},
              {"EnableRep", "1"},
              {"RepDeadBand", "1"},
              {"DbLevel", "4"},
              {"DbExp1", "[T2]"}}),
    };
    auto point = [](const char *id, const char *group, const char *comment) {
        return TAttributes{{"ID", id},           {"Enabled", "1"},  {"EnableLog", "1"}, {"EnableSum", "1"},
                           {"COMMENT", comment}, {"RuleID", group}, {"DES1S", ""},      {"PRECISION", "2"}};
    };
    doc.Points = {point("1", "1", "P1"), point("2", "2", "P2")};
    return doc;
}

// Each limit of the rules (45, 50, 80) appears exactly and 0.01 to either side, so a confusion of
// > with >= changes the rows.
const double Values1[] = {0, 44.99, 45, 45.01, 49.99, 50, 50.01, 60, 79.99, 80, 80.01, NoTagValue};
const double Values2[] = {9.99, 10, 10.01, NoTagValue};
// Milliseconds. They fall one short of, on and one past 1000, 2000 and 3000, matching the dead
// bands 1, 2 and 3; 100 and 1000 are listed twice and so drawn twice as often.
const uint32_t Steps[] = {100, 100, 400, 999, 1000, 1000, 1001, 1999, 2000, 2001, 2999, 3000, 3001, 5000};

bool Same(double a, double b) {
    // NaN never equals itself, so a plain == would keep Set waiting until its deadline.
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::string Number(double v) {
    if (std::isnan(v))
        return "nan";
    // 17 significant digits bring a double back unchanged, so the model compares the very values
    // the engine was given.
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

} // namespace

class EngineSequenceTest : public EngineTest {
protected:
    // Returns once the engine holds the value, so the next scan cannot work on the previous one. A
    // failed ASSERT leaves only this function; the test body goes on.
    void Set(const std::string &name, double value) {
        Write(name, value);
        const int i = Engine->fTagList->IndexOf(name);
        ASSERT_GE(i, 0) << name;
        // The deadline runs on real time, apart from the simulated Tick.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Same(Engine->fpTagValues[static_cast<size_t>(i)].val0, value)) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << name;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(EngineSequenceTest, LogRowsAgreeWithTheReferenceModel) {
    if (RunProgram({"/usr/bin/python3", "-c", "pass"}) != 0)
        GTEST_SKIP() << "python3 is not installed";
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The framework has already called SetUp once and will call TearDown at the end, so this
        // order keeps the pairs balanced and gives each seed a fresh fixture.
        TearDown();
        SetUp();
        std::filesystem::remove(DbFile);
        Tags("T1,double,0\nT2,double,0\nEN,double,1\n");
        OdbcDatabase(std::string(EvLogSchema) + SummarySchema);
        Engine->fbDoLog = true;
        // 2027-01-01 23:59:00 plus the tick: the sequences cross midnight.
        const TDateTime base = 46388 + (23 * 60 + 59) / 1440.0;
        // Tick is read at every call, so advancing it moves the engine's clock. Midnight comes at
        // Tick 60000; 150 steps averaging about 1757 ms cover some 263 seconds.
        Engine->fNow = [this, base] { return base + Tick / 86400000.0; };
        // The generator's output is fixed by the standard, and plain % draws keep a seed's
        // sequence the same with every library.
        std::mt19937 random(seed);
        std::ostringstream trace;
        trace << "base " << Number(base) << "\n";
        ASSERT_TRUE(Start(SequenceDocument()));
        trace << "scan " << Tick << " 0 0 1\n";
        double t1 = 0, t2 = 0, en = 1;
        for (int step = 0; step < 150; ++step) {
            if (random() % 3)
                Set("T1", t1 = Values1[random() % std::size(Values1)]);
            if (random() % 3 == 0)
                Set("T2", t2 = Values2[random() % std::size(Values2)]);
            if (random() % 8 == 0)
                Set("EN", en = 1 - en);
            // Tags are set first, then time moves, then the scan runs; the trace line records that
            // same tick and those values.
            Tick += Steps[random() % std::size(Steps)];
            Engine->Timer1Timer();
            trace << "scan " << Tick << " " << Number(t1) << " " << Number(t2) << " " << Number(en) << "\n";
        }
        Temp.Write("trace.txt", trace.str());
        std::string expected;
        ASSERT_EQ(
            RunProgram({"/usr/bin/python3", KV_TEST_DATA "/event_reference.py", Temp.File("trace.txt")}, &expected), 0)
            << expected;
        std::string actual;
        // %f keeps milliseconds, so an event or recovery time that is off by a fraction of a
        // second shows up.
        for (const std::string &row :
             Rows("select EV_ID, EV_POINT, EV_STATUS, EV_CAPTION, strftime('%Y-%m-%d %H:%M:%f', EV_EDATE), "
                  "strftime('%Y-%m-%d %H:%M:%f', EV_RDATE), EV_EVALUE, EV_RVALUE from EVLOG order by EV_ID"))
            if (!row.empty())
                actual += row + "\n";
        EXPECT_EQ(actual, expected) << trace.str();
    }
}
