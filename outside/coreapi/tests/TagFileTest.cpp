// The tag-definition CSV: what it accepts, and the line and reason of what it refuses.
#include "outside/coreapi/TagFile.h"
#include "outside/coreapi/Simulation.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace {

// Feeds small CSV texts to the tag file parser and checks the definitions, or the refusal, that
// come back; the tag table and the simulation curves that use such definitions are tested here
// too. Parsing has one form that returns false with an error and a line, and one that throws; bad
// input goes through both. Definitions keep the order of their lines, and the table numbers its
// tags from 1 in that order, which the write test relies on. Curves are computed from a given
// time, previous value and random generator, so their tests need no clock.
TEST(TagFile, ReadsTypesValuesSimulationsQuotesAndComments) {
    std::string text = "\xEF\xBB\xBF# plant\n"
                       "name,type,value,simulation,period_ms,low,high,cycle_s\n"
                       "\n"
                       "Tank.Level, double ,42.5,sine,500,20,80,60\r\n"
                       "Pump.Run,byte,1\n"
                       "Pump.Fault,ALARM,\n"
                       "\"Line, North\",text,\"say \"\"hi\"\"\"\n"
                       "状態,text,運転中\n";
    std::vector<TTagDef> defs = ParseTagFile(text, "plant.csv");
    ASSERT_EQ(defs.size(), 5u);
    EXPECT_EQ(defs[0].Entry.Name, "Tank.Level");
    EXPECT_EQ(defs[0].Entry.Type, TTagType::Double);
    EXPECT_EQ(defs[0].Initial.Number, 42.5);
    EXPECT_EQ(defs[0].Simulation.Kind, TSimulationKind::Sine);
    EXPECT_EQ(defs[0].Simulation.PeriodMs, 500);
    EXPECT_EQ(defs[0].Line, 4);
    EXPECT_EQ(defs[1].Entry.Type, TTagType::Byte);
    EXPECT_EQ(defs[1].Initial.Number, 1);
    EXPECT_TRUE(defs[2].Entry.Alarm);
    // The value field of this alarm is empty, which reads as 0 and is no error.
    EXPECT_EQ(defs[2].Initial.Number, 0);
    EXPECT_EQ(defs[3].Entry.Name, "Line, North");
    // Inside a quoted field a doubled quote stands for one quote, and a comma, as in the name
    // above, does not end the field.
    EXPECT_EQ(defs[3].Initial.Text, "say \"hi\"");
    // The file is UTF-8, but names and texts are kept in the ANSI code page, where each of these
    // characters takes two bytes.
    EXPECT_EQ(defs[4].Entry.Name, "\x8F\xF3\x91\xD4"); // Shift_JIS
    EXPECT_EQ(defs[4].Initial.Text, "\x89\x5E\x93\x5D\x92\x86");
}

// One refused input, with the line the error must name and a fragment of the message it must
// contain.
struct TBadCase {
    const char *Text;
    int Line;
    const char *Reason;
};

// GoogleTest finds this function by the namespace of its argument and prints the reason for a
// failing case instead of the raw bytes of the struct.
void PrintTo(const TBadCase &c, std::ostream *os) {
    *os << c.Reason;
}

class TagFileErrors : public testing::TestWithParam<TBadCase> {};

TEST_P(TagFileErrors, NameTheLineAndTheReason) {
    const TBadCase &c = GetParam();
    std::vector<TTagDef> defs;
    std::string error;
    int line = 0;
    EXPECT_FALSE(TryParseTagFile(c.Text, "t.csv", defs, error, &line));
    EXPECT_EQ(line, c.Line) << error;
    EXPECT_NE(error.find("t.csv line " + std::to_string(c.Line) + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    // Several cases begin with a valid line, such as "A,double", so an empty result shows that
    // nothing parsed before the error is handed out.
    EXPECT_TRUE(defs.empty());
    EXPECT_THROW(ParseTagFile(c.Text, "t.csv"), ETagFileError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagFileErrors,
    testing::Values(
        TBadCase{"A,double\nB,flaot\n", 2, "unknown type \"flaot\""},
        TBadCase{"A,double\n,double\n", 2, "empty tag name"}, TBadCase{"A\n", 1, "missing type"},
        TBadCase{"A,double\nB,byte,300\n", 2, "0 to 255"}, TBadCase{"A,byte,256\n", 1, "0 to 255"},
        TBadCase{"A,byte,-1\n", 1, "0 to 255"}, TBadCase{"A,double,1,sine,9,0,1,1\n", 1, "period_ms"},
        TBadCase{"A,double,1,sine,86400001,0,1,1\n", 1, "period_ms"},
        TBadCase{"A,double,abc\n", 1, "\"abc\" is not a number"},
        TBadCase{"A,double\n# x\na,byte\n", 3, "duplicate tag name \"a\" (first on line 1)"},
        TBadCase{"A,double,1,wobble,100,0,1,1\n", 1, "unknown simulation \"wobble\""},
        TBadCase{"A,text,x,sine,100,0,1,1\n", 1, "text tag cannot be simulated"},
        TBadCase{"A,double,1,sine,100\n", 1, "needs period_ms"}, TBadCase{"A,double,1,sine,5,0,1,1\n", 1, "period_ms"},
        TBadCase{"A,double,1,sine,100,5,1,1\n", 1, "low is above high"},
        TBadCase{"A,double,1,ramp,100,0,1,0\n", 1, "cycle_s"}, TBadCase{"A,double,1,,100\n", 1, "without a simulation"},
        TBadCase{"A,text,\"open\n", 1, "unterminated quote"}, TBadCase{"A,text,\"x\"y\n", 1, "after a closing quote"},
        TBadCase{"A,double,1,ramp,100,0,1,1,9\n", 1, "more than 8 fields"},
        TBadCase{"A,double\nB\xFF,double\n", 2, "not UTF-8"}, TBadCase{"A\x01,double\n", 1, "control character"},
        TBadCase{"€uro,double\n", 1, "outside the ANSI code page"}, TBadCase{"# nothing\n\n", 2, "no tags defined"}),
    [](const testing::TestParamInfo<TBadCase> &info) { return "Case" + std::to_string(info.index); });

TEST(TagFile, LoadNamesAMissingFile) {
    TTempFolder folder;
    std::vector<TTagDef> defs;
    std::string error;
    EXPECT_FALSE(TryLoadTagFile(folder.File("none.csv"), defs, error));
    EXPECT_NE(error.find("none.csv: cannot open"), std::string::npos);
    folder.Write("bad.csv", "A,double\nB,nope\n");
    try {
        LoadTagFile(folder.File("bad.csv"));
        // Reached only when nothing was thrown; it records the failure and leaves the test.
        FAIL();
    } catch (const ETagFileError &e) {
        EXPECT_EQ(e.Line(), 2);
    }
}

TEST(TagFile, TheDemoPlantLoads) {
    std::vector<TTagDef> defs = LoadTagFile(KV_DEMO_TAGS);
    EXPECT_GE(defs.size(), 30u);
}

TEST(TagTable, WritesAreAllOrNothingAndConvert) {
    // The ids follow the lines: D is 1, B is 2, T is 3 and Al is 4.
    TTagTable table(ParseTagFile("D,double,1\nB,byte,2\nT,text,x\nAl,alarm,0\n", "t.csv"));
    std::vector<std::pair<int32_t, TStoredTagValue>> changes;
    std::vector<int32_t> alarms;
    table.SetListener({[&](int32_t id, const TStoredTagValue &v) { changes.emplace_back(id, v); },
                       [&](int32_t id, double) { alarms.push_back(id); }});
    // The first entry alone would be valid. The second does not fit a byte, so tag 1 must keep its
    // value 1 and no change may be announced.
    std::vector<std::pair<int32_t, TStoredTagValue>> bad = {{1, TStoredTagValue::FromNumber(5)},
                                                            {2, TStoredTagValue::FromNumber(256)}};
    EXPECT_FALSE(table.TryWrite(bad));
    std::vector<std::pair<int32_t, TStoredTagValue>> unknown = {{1, TStoredTagValue::FromNumber(5)},
                                                                {9, TStoredTagValue::FromNumber(1)}};
    EXPECT_FALSE(table.TryWrite(unknown));
    EXPECT_TRUE(changes.empty());
    TStoredTagValue v;
    ASSERT_TRUE(table.TryRead(1, v));
    EXPECT_EQ(v.Number, 1);

    // Each entry is converted to the type of its tag: the text " 7.5 " becomes the number 7.5 with
    // its blanks dropped, 3.0 becomes a byte, and 2.5 becomes the text "2.5".
    std::vector<std::pair<int32_t, TStoredTagValue>> good = {{1, TStoredTagValue::FromText(" 7.5 ")},
                                                             {2, TStoredTagValue::FromNumber(3.0)},
                                                             {3, TStoredTagValue::FromNumber(2.5)},
                                                             {4, TStoredTagValue::FromNumber(1)}};
    EXPECT_TRUE(table.TryWrite(good));
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].second.Number, 7.5);
    EXPECT_EQ(changes[1].second.Type, TTagType::Byte);
    EXPECT_EQ(changes[2].second.Text, "2.5");
    // All four tags changed, but only the alarm tag, which went from 0 to 1, reaches the second
    // listener.
    EXPECT_EQ(alarms, std::vector<int32_t>{4});
    // The same values again change nothing and raise nothing.
    EXPECT_TRUE(table.TryWrite(good));
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_EQ(alarms.size(), 1u);
    std::vector<std::pair<int32_t, TStoredTagValue>> notNumber = {{1, TStoredTagValue::FromText("abc")}};
    EXPECT_FALSE(table.TryWrite(notNumber));
}

TEST(Simulation, CurvesStayBetweenLowAndHigh) {
    // A fixed seed gives the same sequence on every run, so a failure of the walk can be repeated.
    std::mt19937 random(1);
    TSimulationDrive ramp{TSimulationKind::Ramp, 100, 10, 20, 10};
    EXPECT_DOUBLE_EQ(TSimulation::ValueAt(ramp, 0, 0, random), 10);
    EXPECT_DOUBLE_EQ(TSimulation::ValueAt(ramp, 5, 0, random), 15);
    // 12.5 s is 2.5 s into the second cycle of 10 s, a quarter of the way from 10 to 20, hence
    // 12.5.
    EXPECT_DOUBLE_EQ(TSimulation::ValueAt(ramp, 12.5, 0, random), 12.5);
    TSimulationDrive sine{TSimulationKind::Sine, 100, 0, 10, 4};
    // The sine swings by 5 around 5: a quarter of the 4 s cycle gives the peak 10, three quarters
    // the trough 0.
    EXPECT_NEAR(TSimulation::ValueAt(sine, 1, 0, random), 10, 1e-9);
    EXPECT_NEAR(TSimulation::ValueAt(sine, 3, 0, random), 0, 1e-9);
    TSimulationDrive square{TSimulationKind::Square, 100, 0, 1, 2};
    // The square is high in the first half of its 2 s cycle and low in the second.
    EXPECT_EQ(TSimulation::ValueAt(square, 0.5, 0, random), 1);
    EXPECT_EQ(TSimulation::ValueAt(square, 1.5, 0, random), 0);
    // For a walk the last field is the largest step of one call, not a cycle in seconds, and each
    // call starts from the value before.
    TSimulationDrive walk{TSimulationKind::RandomWalk, 100, 0, 1, 0.5};
    double value = 0.5;
    for (int i = 0; i < 1000; ++i) {
        double next = TSimulation::ValueAt(walk, i, value, random);
        EXPECT_LE(std::abs(next - value), 0.5);
        EXPECT_GE(next, 0);
        EXPECT_LE(next, 1);
        value = next;
    }
}

// Ranges and cycles a tag file may give at the ends of the double range: no curve overflows
// into inf or NaN, and none leaves its low and high.
TEST(Simulation, CurvesAtTheEndsOfTheDoubleRangeStayFiniteBetweenLowAndHigh) {
    std::mt19937 random(1);
    // From -top to top the span is twice the largest double, so a plain High - Low would be
    // infinite; with both at top the span is 0, but their sum would overflow.
    const double top = std::numeric_limits<double>::max();
    struct {
        TSimulationDrive Drive;
        double Seconds;
    } cases[] = {
        {{TSimulationKind::Ramp, 10, -1e308, 1e308, 10}, 2.5},  {{TSimulationKind::Ramp, 10, -top, top, 10}, 9.99},
        {{TSimulationKind::Sine, 10, -top, top, 4}, 1},         {{TSimulationKind::Sine, 10, -1.7e308, 1.7e308, 4}, 3},
        {{TSimulationKind::Ramp, 10, 0, 10, 1e-300}, 1e300}, // more cycles than a double holds
        {{TSimulationKind::Sine, 10, 0, 10, 1e-300}, 1e300},    {{TSimulationKind::Square, 10, 0, 10, 1e-300}, 1e300},
        {{TSimulationKind::RandomWalk, 10, -top, top, top}, 0}, {{TSimulationKind::Ramp, 10, top, top, 1}, 0.5},
    };
    // Both ends are tried as the previous value, so the walk, whose step may be as large as top,
    // also starts right at a bound.
    for (const auto &c : cases)
        for (double previous : {c.Drive.Low, c.Drive.High}) {
            const double value = TSimulation::ValueAt(c.Drive, c.Seconds, previous, random);
            EXPECT_TRUE(std::isfinite(value) && value >= c.Drive.Low && value <= c.Drive.High)
                << int(c.Drive.Kind) << " " << c.Drive.Low << ".." << c.Drive.High << ": " << value;
        }
}

} // namespace

// The accepted counterparts of the refused cases: bytes 0 and 255 beside -1 and 256, periods 10
// and 86400000 ms beside 9 and 86400001.
TEST(TagFile, ValuesAndSimulationsAtTheEdgesOfTheirRanges) {
    std::vector<TTagDef> defs =
        ParseTagFile("B,byte,255\nZ,byte,0\nF,double,1,sine,10,2,2,1\nS,double,1,ramp,86400000,0,1,1\n", "t.csv");
    ASSERT_EQ(defs.size(), 4u);
    EXPECT_EQ(defs[0].Initial.Number, 255);
    EXPECT_EQ(defs[1].Initial.Number, 0);
    EXPECT_EQ(defs[2].Simulation.PeriodMs, 10);
    EXPECT_EQ(defs[2].Simulation.Low, defs[2].Simulation.High) << "low may equal high";
    EXPECT_EQ(defs[3].Simulation.PeriodMs, 86400000);
}
