// The shapes' condition lists in the screen document: round trips at the current version, the
// old forms (16 entries without a count below 102, numeric ranges below 106, renumbered line
// types), the defaults written for absent lists, and the level and range records.
#include "ScreenFixtures.h"

#include "web/viewer/model/ConditionLists.h"

#include <gtest/gtest.h>

namespace {

// Checks the records' stored forms in memory, without files. Store and Load run the same Serialize
// in its two directions, and Build writes a form by hand, field by field, for versions whose
// layout the tests spell out. All three set the object schema before anything is serialized,
// because the version selects the layout. Round trips are mostly judged by storing the loaded
// record again and comparing bytes, while old and default forms are judged by the fields they load
// into.
template <class T> std::string Store(T &record, int version) {
    TMemoryStream stream;
    CScreenArchive ar(stream, CScreenArchive::store);
    ar.SetObjectSchema(version);
    record.Serialize(ar);
    ar.Flush();
    return stream.Bytes();
}

// Starts from a default-constructed record, so a field that the given version does not carry shows
// whatever the constructor or Serialize gives it.
template <class T> T Load(const std::string &bytes, int version) {
    TMemoryStream stream(bytes);
    CScreenArchive ar(stream, CScreenArchive::load);
    ar.SetObjectSchema(version);
    T record;
    record.Serialize(ar);
    return record;
}

// The order of the calls in write is the byte layout itself, so it must follow the order in which
// Serialize reads at that version. The flush has to come before the bytes are taken from the
// stream.
std::string Build(int version, const std::function<void(CScreenArchive &)> &write) {
    TMemoryStream stream;
    CScreenArchive ar(stream, CScreenArchive::store);
    ar.SetObjectSchema(version);
    write(ar);
    ar.Flush();
    return stream.Bytes();
}

} // namespace

TEST(ConditionLists, NewEntriesTakeThePalette) {
    LineColourList lines;
    FillColourList fills;
    // Seventeen entries reach index 16, one past the light grey at index 15, where the line colour
    // is 0.
    for (int i = 0; i < 17; ++i) {
        lines.AddEntry();
        fills.AddEntry();
    }
    EXPECT_EQ(lines.FEntries[1].FColour, 0xFF0000); // (0, 0, 255) as 0x00BBGGRR
    EXPECT_EQ(lines.FEntries[2].FColour, 0x0000FF);
    EXPECT_EQ(lines.FEntries[15].FColour, 0xC0C0C0);
    EXPECT_EQ(lines.FEntries[16].FColour, 0);
    EXPECT_EQ(lines.FEntries[3].FValue1, 1);
    EXPECT_EQ(lines.FEntries[3].FValue2, 0);
    EXPECT_EQ(fills.FEntries[9].FColour1, 0x800000);
    EXPECT_EQ(fills.FEntries[9].FColour2, 0xFFFFFF);
    EXPECT_EQ(fills.FEntries[9].FMode, 1);
    EXPECT_EQ(fills.FEntries[9].FValue3, 1);
}

TEST(ConditionLists, CurrentFormsRoundTrip) {
    LineColourList lines;
    lines.AddEntry().FCondition = "";
    LineColourEntry &l = lines.AddEntry();
    l.FAttribute1 = 3;
    l.FAttribute2 = 4;
    l.FCondition = "[A]>1";
    lines.FSelected = 1;
    lines.FEnabled = 1;
    const std::string lineBytes = Store(lines, 500);
    LineColourList linesBack = Load<LineColourList>(lineBytes, 500);
    // Comparing bytes covers every stored field at once: a value lost in loading would be written
    // back differently. Both lists are stored at 500, since the version changes the bytes.
    EXPECT_EQ(Store(linesBack, 500), lineBytes);

    FillColourList fills;
    FillColourEntry &f = fills.AddEntry();
    f.FAttribute1 = 2;
    f.FAttribute2 = 7;
    f.FCondition = "x";
    const std::string fillBytes = Store(fills, 500);
    // Attributes 2 and 7 share one byte as 27.
    EXPECT_NE(fillBytes.find(std::string("\x1b\x01", 2)), std::string::npos);
    FillColourList back = Load<FillColourList>(fillBytes, 500);
    EXPECT_EQ(back.FEntries[0].FAttribute1, 2);
    EXPECT_EQ(back.FEntries[0].FAttribute2, 7);

    TextList texts;
    texts.FEntries.resize(2);
    texts.FEntries[1] = {"高", "[L]>90", {}};
    texts.FFixedText = 1;
    texts.FTagName = "[L]";
    texts.FFixed = "fixed";
    texts.FEnabled = 1;
    texts.FAttributes = {4, 2, 1, 0, 1};
    texts.FAttribute7 = 2;
    texts.FText2 = "●";
    texts.FText3 = "○";
    texts.FAttribute8 = 1;
    const std::string textBytes = Store(texts, 500);
    TextList t = Load<TextList>(textBytes, 500);
    // This differs from version 101, where the list of a numeric display loads empty, as the last
    // check of the version 105 test shows.
    EXPECT_EQ(t.FEntries.size(), 2u) << "current documents keep the entries of a numeric display";
    EXPECT_EQ(t.FText3, "○");
    // Store takes its record by non-const reference, because Serialize also serves loading; here
    // it works on a copy.
    TextList again = t;
    EXPECT_EQ(Store(again, 500), textBytes);
}

TEST(ConditionLists, AbsentListsAreWrittenInTheirDefaultForm) {
    const std::string lines = Build(500, [](CScreenArchive &ar) { LineColourList::WriteAbsent(ar); });
    const LineColourList l = Load<LineColourList>(lines, 500);
    // Stops the test if the list is empty, since the lines below index entry 0.
    ASSERT_EQ(l.FEntries.size(), 1u);
    EXPECT_EQ(l.FEntries[0].FColour, 0);
    // The two values are the reverse of what AddEntry gives, 1 and 0, so an absent list is not the
    // same as a list with one new entry.
    EXPECT_EQ(l.FEntries[0].FValue1, 0);
    EXPECT_EQ(l.FEntries[0].FValue2, 1);
    EXPECT_EQ(l.FEnabled, 0);
    const FillColourList f =
        Load<FillColourList>(Build(500, [](CScreenArchive &ar) { FillColourList::WriteAbsent(ar); }), 500);
    ASSERT_EQ(f.FEntries.size(), 1u);
    // White for both colours, with FValue3 and FMode at 0, whereas AddEntry sets both of those to
    // 1.
    EXPECT_EQ(f.FEntries[0].FColour1, 0xFFFFFF);
    EXPECT_EQ(f.FEntries[0].FColour2, 0xFFFFFF);
    EXPECT_EQ(f.FEntries[0].FValue3, 0);
    EXPECT_EQ(f.FEntries[0].FMode, 0);
}

TEST(ConditionLists, Version101LineListsHaveSixteenEntriesAndOldLineTypes) {
    const std::string bytes = Build(101, [](CScreenArchive &ar) {
        // No count comes first: the form has exactly sixteen entries. Entry i covers the range
        // from 10 * i to 10 * i + 10, so entry 2 runs from 20 to 30.
        for (int i = 0; i < 16; ++i) {
            ar.WriteInt32(i);
            ar.WriteUInt16(static_cast<uint16_t>(i % 8)); // old line types 0..7
            ar.WriteUInt16(2);
            ar.WriteDouble(i * 10);
            ar.WriteDouble(i * 10 + 10);
        }
        // The tag name follows the entries, so their ranges can become conditions only once it has
        // been read. The byte 4 after it comes back as FSelected.
        ar.WriteString("[P]");
        ar.WriteByte(4);
        ar.WriteByte(1);
    });
    const LineColourList l = Load<LineColourList>(bytes, 101);
    ASSERT_EQ(l.FEntries.size(), 16u);
    // Indexed by the old line type. Types 0 to 4 move up by one, 6 becomes 0 and 7 stays. Old type
    // 5 becomes 1, like old type 0, and only FAttribute1 = 1 keeps the two apart.
    const uint16_t renumbered[8] = {1, 2, 3, 4, 5, 1, 0, 7};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(l.FEntries[i].FValue1, renumbered[i]) << i;
        EXPECT_EQ(l.FEntries[i].FAttribute1, i == 5 ? 1 : 0) << i;
    }
    EXPECT_EQ(l.FEntries[0].FCondition, "");
    // The lower bound is included and the upper one is not, so neighbouring ranges do not overlap.
    // The comparison is exact, down to six decimals, uneven spacing and the trailing space.
    EXPECT_EQ(l.FEntries[2].FCondition, "(([P])>=20.000000) AND (([P]) <30.000000) ");
    EXPECT_EQ(l.FSelected, 4);
}

TEST(ConditionLists, Version105ValueAndTextListsMakeTheirConditions) {
    const std::string values = Build(105, [](CScreenArchive &ar) {
        ar.WriteInt32(2);
        for (int i = 0; i < 2; ++i) {
            ar.WriteInt32(0xFF * i);
            ar.WriteDouble(-1.5);
            ar.WriteDouble(2.25);
        }
        ar.WriteString("[V]");
        ar.WriteByte(1);
        ar.WriteByte(1);
    });
    const ValueList v = Load<ValueList>(values, 105);
    EXPECT_EQ(v.FEntries[1].FCondition, "(([V])>=-1.500000) AND (([V]) <2.250000) ");
    // Both entries have the same range, so it is the position that matters: the first entry gets
    // no condition.
    EXPECT_EQ(v.FEntries[0].FCondition, "");

    // The text list takes its conditions from its own tag name, stored after the entries.
    const auto textList = [](int version, uint8_t fixed) {
        return Build(version, [=](CScreenArchive &ar) {
            if (version >= 102)
                ar.WriteInt32(2);
            for (int i = 0; i < (version >= 102 ? 2 : 16); ++i) {
                ar.WriteString("t" + std::to_string(i));
                ar.WriteDouble(i);
                ar.WriteDouble(i + 1);
            }
            ar.WriteByte(0);
            ar.WriteByte(fixed);
            ar.WriteString("[TX]");
            ar.WriteString("fixed");
            ar.WriteByte(1);
            // Each of the five bytes equals its index, so FAttributes[4] == 4 further down shows
            // that they are read in order.
            for (int i = 0; i < 5; ++i)
                ar.WriteByte(static_cast<uint8_t>(i));
            if (version >= 102) {
                ar.WriteByte(3);
                ar.WriteString("");
                ar.WriteString("");
                ar.WriteByte(0);
            }
        });
    };
    const TextList t = Load<TextList>(textList(105, 0), 105);
    ASSERT_EQ(t.FEntries.size(), 2u);
    EXPECT_EQ(t.FEntries[1].FCondition, "(([TX])>=1.000000) AND (([TX]) <2.000000) ");
    EXPECT_EQ(t.FAttribute7, 3);
    // Below 102: sixteen entries, no attribute 7; a numeric display keeps none of them.
    const TextList old = Load<TextList>(textList(101, 0), 101);
    EXPECT_EQ(old.FEntries.size(), 16u);
    EXPECT_EQ(old.FAttributes[4], 4);
    EXPECT_TRUE(Load<TextList>(textList(101, 1), 101).FEntries.empty());
}

TEST(ConditionLists, LevelAndRangeRecords) {
    LevelRecord level;
    level.FEnabled = 1;
    level.FExpression = "[LV]*2";
    level.FIsExpression = true;
    const std::string levelBytes = Store(level, 500);
    const LevelRecord l = Load<LevelRecord>(levelBytes, 500);
    EXPECT_EQ(l.FExpression, "[LV]*2");
    EXPECT_TRUE(l.FIsExpression);
    // The test never sets this field or the two after it, so the expected values are the record's
    // own.
    EXPECT_EQ(l.FMode, 2);
    EXPECT_EQ(l.FMaximumText, "100");
    EXPECT_EQ(l.FValue, 999.0);
    LevelRecord copy = l;
    EXPECT_EQ(Store(copy, 500), levelBytes);

    RangeRecord range;
    range.FExpression = "IIF([A];1;2)";
    range.FMinimumText = "[LO]";
    range.FMaximumText = "50";
    range.FEnabled = 1;
    // From 108 the texts travel with the expression; before, only the expression does.
    const RangeRecord r108 = Load<RangeRecord>(Store(range, 108), 108);
    EXPECT_EQ(r108.FExpression, "IIF([A];1;2)");
    EXPECT_EQ(r108.FMinimumText, "[LO]");
    EXPECT_EQ(r108.FMaximumText, "50");
    const RangeRecord r107 = Load<RangeRecord>(Store(range, 107), 107);
    EXPECT_EQ(r107.FExpression, "IIF([A];1;2)");
    // The text "[LO]" is not carried at 107; the loaded record holds zero written with six
    // decimals instead.
    EXPECT_EQ(r107.FMinimumText, "0.000000");
}
