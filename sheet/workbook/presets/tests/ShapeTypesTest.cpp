// The shape-type tables and the adjust-value conversions between DrawingML and the binary format.
#include <gtest/gtest.h>

#include <QString>
#include <set>

#include "sheet/workbook/presets/ShapeTypes.h"

using namespace sheet;

// Pins the shape-type list, the lookups between names and types, and the scaling of adjust values
// to literal expectations. The lookups are checked from both sides: fixed cases first, then a walk
// over ShapeTypeValues that sends the names it finds back through ShapeTypeByName. The conversion
// tests rest on one scale, 100000 on the DrawingML side to 21600 on the binary side, with a cap
// and a few exceptions by type. The tests share no state and can run in any order.
TEST(ShapeTypes, EnumerationRunsInItsOrderWithoutTheGaps) {
    const auto &v = ShapeTypeValues();
    EXPECT_EQ(v.front(), 0);
    EXPECT_EQ(v[202], 202);
    // Index and type part here: 0 to 202 fill the first 203 places, then the list jumps to 1000,
    // so a type cannot serve as an index.
    EXPECT_EQ(v[203], 1000);
    EXPECT_EQ(v[207], 1004);
    // 1005 is skipped, so the distance between type and index grows from 797 to 798.
    EXPECT_EQ(v[208], 1006);
    EXPECT_EQ(v[249], 1047);
    EXPECT_EQ(v.back(), 4095);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_EQ(std::count(v.begin(), v.end(), 1005), 0);
}

TEST(ShapeTypes, NamesAndTypes) {
    struct {
        const char16_t *Name;
        TShapeType Type;
    } cases[] = {
        {u"rect", 1},
        {u"rightArrow", 1021},
        {u"star5", 12},
        {u"actionButtonMovie", 200},
        {u"lineInv", 1000},
        {u"trapezoid", 1047},
        {u"flowChartDelay", 135},
        {u"upDownArrow", 70},
        {u"noSuchShape", 0},
        {u"Rect", 0},
        {u"", 0},
    };
    // Type 0 is the answer for a name that is not found, the empty one included. The match is
    // case-sensitive: rect gives 1, Rect gives 0.
    for (const auto &c : cases)
        EXPECT_EQ(ShapeTypeByName(c.Name), c.Type) << QString::fromStdU16String(c.Name).toStdString();
}

TEST(ShapeTypes, TypeToNameKeepsBothRightArrowsAndLeavesGapsNameless) {
    std::u16string name;
    ASSERT_TRUE(NameByShapeType(13, name));
    EXPECT_EQ(name, u"rightArrow");
    ASSERT_TRUE(NameByShapeType(1021, name));
    EXPECT_EQ(name, u"rightArrow");
    // When the loop starts, name still holds rightArrow from the check above, so the test for an
    // empty string shows that a failed lookup clears its output.
    for (TShapeType t : {0, 8, 14, 17, 18, 24, 31, 75, 100, 136, 175, 178, 181, 201, 202, 1005, 1008, 4095, -1}) {
        EXPECT_FALSE(NameByShapeType(t, name)) << t;
        EXPECT_TRUE(name.empty());
    }
}

TEST(ShapeTypes, EveryNameMapsBackToItsType) {
    int named = 0;
    std::set<std::u16string> names;
    for (TShapeType t : ShapeTypeValues()) {
        std::u16string name;
        if (!NameByShapeType(t, name))
            continue;
        ++named;
        names.insert(name);
        // 13 and 1021 share the name rightArrow, which leads back to 1021, so 13 cannot make the
        // round trip.
        if (t != 13) {
            EXPECT_EQ(ShapeTypeByName(name), t);
        }
    }
    EXPECT_EQ(named, 188);
    // One fewer than the named types, because rightArrow is inserted twice.
    EXPECT_EQ(names.size(), 187u);
}

TEST(ShapeTypes, AdjustNamesToProperties) {
    struct {
        const char16_t *Name;
        bool Known;
        int Property;
    } cases[] = {
        {u"adj", true, 327},
        {u"adj1", true, 327},
        {u"adj2", true, 328},
        {u"adj10", true, 336},
        {u"ADJ3", true, 329},
        {u"Adj", true, 327},
        {u"adj0", false, 0},
        {u"adj11", false, 0},
        {u"adj01", true, 327},
        {u"adj0010", true, 336},
        {u"adj99999999999", false, 0},
        {u"adj-1", false, 0},
        {u"adj1a", false, 0},
        {u"ad", false, 0},
        {u"x", false, 0},
        {u"adj 1", false, 0},
    };
    // The number after adj runs from 1 to 10 and gives property 326 plus that number; a bare adj
    // counts as adj1. Letter case and leading zeros do not matter, but a sign, a space or a
    // trailing letter makes the name unknown.
    for (const auto &c : cases) {
        int property = 0;
        EXPECT_EQ(AdjustNameToProperty(c.Name, property), c.Known) << QString::fromStdU16String(c.Name).toStdString();
        if (c.Known) {
            EXPECT_EQ(property, c.Property);
        }
    }
}

TEST(ShapeTypes, AdjustValuesToBinary) {
    struct {
        int Property;
        TShapeType Type;
        std::int64_t Value, Binary, Default;
    } cases[] = {
        {327, 2, 50000, 10800, 3424},    // rounded rectangle
        {328, 13, 150000, 32400, 10800}, // an arrow's second value may pass 21600
        {328, 1021, 150000, 32400, 10800},
        {328, 70, 150000, 32400, 10800},
        {328, 13, 100003, 21601, 10800}, // 21600.6, one past the cap
        {327, 13, 150000, 21600, 10800}, // its first value may not
        {329, 13, 150000, 21600, 10800}, // nor its third
        {328, 13, 100000, 21600, 10800},
        {328, 13, 100005, 21601, 10800},
        {328, 1, 100005, 21600, 10800},
        {328, 14, 150000, 32400, 10800},
        {328, 94, 150000, 32400, 10800},
        {328, 71, 150000, 21600, 10800},
        {328, 95, 150000, 21600, 10800},
        {327, 13, 100003, 21600, 10800},
        {327, 13, 100002, 21600, 10800}, // 21600.4 rounds to the cap itself
        {328, 1, 150000, 21600, 10800},
        {328, 66, 150000, 32400, 10800}, // every arrow type
        {328, 67, 150000, 32400, 10800},
        {328, 68, 150000, 32400, 10800},
        {328, 69, 150000, 32400, 10800},
        {328, 93, 150000, 32400, 10800},
        {327, 7, 25000, 5400, 5400},
        {327, 8, 25000, 5400, 5400},
        {327, 9, 25000, 5400, 5400},
        {327, 11, 25000, 5400, 5400},
        {327, 22, 25000, 5400, 5400},
        {327, 132, 25000, 5400, 5400},
        {327, 117, 20000, 4320, 4320},
        {327, 119, 20000, 4320, 4320},
        {327, 1047, 25000, 5400, 5400},
        {327, 10, 29289, 6326, 6171},
        {327, 111, 20000, 4320, 4320},
        {327, 96, 4653, 17520, 17400}, // smiley: shifted into the binary range
        {327, 5, 12500, 2700, 10800},  // 2700 exactly
        {327, 5, 2500, 540, 10800},
        {327, 5, -50000, -10800, 10800},
        {327, 5, 2315, 500, 10800}, // 500.04
        {327, 5, 25, 5, 10800},     // 5.4
    };
    // A value is multiplied by 21600 / 100000 and rounded to nearest, so 12500 gives 2700. The
    // smiley's 4653 scales to 1005 and is expected as 17520, a shift of 16515. Negative values are
    // not raised to 0.
    for (const auto &c : cases) {
        std::int64_t def = 0;
        EXPECT_EQ(AdjustToBinary(c.Property, c.Type, def, c.Value), c.Binary) << c.Type << " " << c.Value;
        // The default comes back through def and does not follow the value: the type 5 cases keep
        // 10800 throughout.
        EXPECT_EQ(def, c.Default) << c.Type;
    }
}

TEST(ShapeTypes, BinaryAdjustValuesBack) {
    EXPECT_EQ(AdjustFromBinary(5400), 25000);
    EXPECT_EQ(AdjustFromBinary(21600), 100000);
    EXPECT_EQ(AdjustFromBinary(-10800), -50000);
    EXPECT_EQ(AdjustFromBinary(1), 5); // 4.63
    EXPECT_EQ(AdjustFromBinary(0), 0);
}
