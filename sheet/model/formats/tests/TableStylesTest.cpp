// Custom table styles: section slots and their range check, copies that own their sections,
// and format equality that only looks at the fields whose usage flags are set.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/TableStyles.h"

using namespace sheet;

// Exercises custom table styles and the formats held in their sections through their public
// interface. A style starts with empty slots, gains and loses sections by slot number, and is
// copied so that ownership can be seen from pointers and later edits. Equals and GetHashCode are
// checked side by side wherever two objects should match. The format cases work on plain
// TTableFormat values and change a field separately from the usage flag that makes it count. Every
// test builds its own objects, so the order of the tests does not matter.
TEST(TableStyles, SectionsAndTheirRange) {
    ICustomTableStyle s = NewCustomTableStyle();
    EXPECT_EQ(s->SectionCount(), 28);
    for (int i = 0; i < s->SectionCount(); ++i)
        EXPECT_EQ(s->GetSection(i), nullptr);
    TCustomTableStyleSection *created = s->CreateSection(5);
    EXPECT_EQ(s->GetSection(5), created);
    EXPECT_EQ(created->Size, 0);
    EXPECT_FALSE(created->Format->HasFont());
    EXPECT_FALSE(created->Format->HasBorders());
    EXPECT_TRUE(created->Format->FillUsage.IsEmpty());
    s->RemoveSection(5);
    EXPECT_EQ(s->GetSection(5), nullptr);
    // 28 is the first index past the last slot and -1 the nearest one below the first, so both
    // edges of the range are tried.
    for (int bad : {28, -1}) {
        try {
            s->GetSection(bad);
            // Reached only when the call above did not throw. ADD_FAILURE records this without
            // leaving the test, so the second index is still tried.
            ADD_FAILURE() << bad;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 5);
            EXPECT_EQ(std::string(e.what()), "Invalid value for parameter \"section\": " + std::to_string(bad) +
                                                  " is not on the range 0 - 27");
        }
    }
    EXPECT_THROW(s->CreateSection(28), EZoduVerCoreException);
    EXPECT_THROW(s->RemoveSection(-3), EZoduVerCoreException);
}

TEST(TableStyles, CopiesOwnTheirSections) {
    ICustomTableStyle s = NewCustomTableStyle();
    s->SetName(u"Corporate");
    s->SetPivot(true);
    // 2 differs from the size a new section starts with, so a copy that merely created an empty
    // section in the slot would not pass as equal.
    s->CreateSection(1)->Size = 2;
    ICustomTableStyle copy = s->Copy();
    EXPECT_TRUE(copy->Equals(s.get()));
    EXPECT_EQ(copy->GetHashCode(), s->GetHashCode());
    // The contents are equal by now. Different pointers show that the copy has a section object of
    // its own, which the removal below relies on.
    EXPECT_NE(copy->GetSection(1), s->GetSection(1));
    copy->RemoveSection(1);
    // An assertion that ends the test is needed here because the next line dereferences the
    // pointer.
    ASSERT_NE(s->GetSection(1), nullptr);
    EXPECT_EQ(s->GetSection(1)->Size, 2);
    EXPECT_FALSE(copy->Equals(s.get()));

    ICustomTableStyle upper = s->Copy();
    upper->SetName(u"CORPORATE");
    EXPECT_TRUE(upper->Equals(s.get()));
    EXPECT_EQ(upper->GetHashCode(), s->GetHashCode()); // the hash folds case like the equality
    // Pivot came over with the copy and the names match apart from case, so this flag is the one
    // thing that breaks the equality.
    upper->SetTable(true);
    EXPECT_FALSE(upper->Equals(s.get()));
}

TEST(TableStyles, FormatEqualityFollowsTheUsageFlags) {
    struct Case {
        const char *name;
        void (*change)(TTableFormat &);
        // True for a field that counts only under its usage flag. False for the fill and its
        // flags, which are compared at once and so need no flag step.
        bool equalWithoutFlags;
        void (*flag)(TTableFormat &);
    };
    // Values 1 and 4 go into the same FontStyle field but answer to different flags, Style and
    // Strikeout.
    const Case cases[] = {
        {"font colour", [](TTableFormat &f) { f.FontColor = TExcelColor::FromArgb(0xFFFF0000); }, true,
         [](TTableFormat &f) { f.FontUsage.Color = true; }},
        {"font style", [](TTableFormat &f) { f.FontStyle = 1; }, true,
         [](TTableFormat &f) { f.FontUsage.Style = true; }},
        {"strikeout", [](TTableFormat &f) { f.FontStyle = 4; }, true,
         [](TTableFormat &f) { f.FontUsage.Strikeout = true; }},
        {"underline", [](TTableFormat &f) { f.Underline = 1; }, true,
         [](TTableFormat &f) { f.FontUsage.Underline = true; }},
        {"left border", [](TTableFormat &f) { f.Borders[tbLeft] = TZvOneBorder::Create(1, TExcelColor()); }, true,
         [](TTableFormat &f) { f.BorderUsage.Used[tbLeft] = true; }},
        {"inner horizontal", [](TTableFormat &f) { f.Borders[tbHorizontal] = TZvOneBorder::Create(2, TExcelColor()); },
         true, [](TTableFormat &f) { f.BorderUsage.Used[tbHorizontal] = true; }},
        {"fill", [](TTableFormat &f) { f.Fill.Pattern = 1; }, false, [](TTableFormat &) {}},
        {"fill flags", [](TTableFormat &f) { f.FillUsage.B = true; }, false, [](TTableFormat &) {}},
    };
    for (const Case &c : cases) {
        TTableFormat a, b;
        c.change(b);
        EXPECT_EQ(a.Equals(&b), c.equalWithoutFlags) << c.name;
        if (c.equalWithoutFlags) {
            EXPECT_EQ(a.GetHashCode(), b.GetHashCode()) << c.name;
            // The flag goes on both sides, so the flags themselves stay equal and only the changed
            // value in b can make the formats differ.
            c.flag(a);
            c.flag(b);
            EXPECT_FALSE(a.Equals(&b)) << c.name;
            // With the same value on both sides the formats must match again, now with the field
            // taking part in equality and hash.
            c.change(a);
            EXPECT_TRUE(a.Equals(&b)) << c.name;
            EXPECT_EQ(a.GetHashCode(), b.GetHashCode()) << c.name;
        }
    }
    TTableFormat f;
    // A single flag of each group is enough for HasFont and HasBorders to answer true.
    f.FontUsage.Underline = true;
    f.BorderUsage.Used[tbTop] = true;
    EXPECT_TRUE(f.HasFont());
    EXPECT_TRUE(f.HasBorders());
    auto copy = f.Copy();
    EXPECT_TRUE(copy->Equals(&f));
    EXPECT_TRUE(TTableFillUsage::Differs(TTableFillUsage::Create(true, false, false), TTableFillUsage{}));
}
