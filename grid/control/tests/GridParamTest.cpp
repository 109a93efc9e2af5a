// Value sources of the settings document and the hexadecimal attribute names.
#include "grid/control/GridParam.h"

#include <gtest/gtest.h>

using namespace kvgrid;

// The first character picks the kind: = a formula, ' a text, [ a tag. Anything else is a number if
// the whole source reads as one, otherwise a text, so "12 " with its blank stays text.
TEST(GridParam, SourcesReadByTheirFirstCharacter) {
    TTagDictionary tags;
    TDynaDat d;
    d.DoSet("=[A]+[B]*[A]", tags);
    EXPECT_EQ(d.fType0, ty0Exp);
    EXPECT_EQ(d.fExp, u"_TAG(0)+_TAG(1)*_TAG(0)");
    // Tags are numbered by first appearance, and the second [A] reuses 0.
    EXPECT_EQ(tags, (TTagDictionary{{"[A]", 0}, {"[B]", 1}}));
    const struct {
        const char *source;
        TDynaSource kind;
        const char *text;
        double number;
    } cases[] = {
        {"", ty0NULL, "", 0},
        {"=[A", ty0Exp, "[A", 0},
        {"=]x[", ty0Exp, "]x[", 0},
        {"'abc'", ty0Str, "abc'", 0},
        {"12.5", ty0Num, "", 12.5},
        {"12a", ty0Str, "12a", 0},
        {"-3", ty0Num, "", -3},
        {"12 ", ty0Str, "12 ", 0},
        {" 12", ty0Str, " 12", 0},
        {"[C]", ty0Tag, "", 0},
    };
    // The dictionary is shared with the formula above. The unclosed "=[A" and the reversed "=]x["
    // add no tag, so [C] gets 2, as checked below.
    for (const auto &c : cases) {
        TDynaDat s;
        s.DoSet(c.source, tags);
        EXPECT_EQ(s.fType0, c.kind) << c.source;
        if (c.kind == ty0Exp) {
            // Narrowing each UTF-16 unit to a char works because the table's formulas are ASCII.
            EXPECT_EQ(std::string(s.fExp.begin(), s.fExp.end()), c.text) << c.source;
        } else if (c.kind == ty0Str) {
            EXPECT_EQ(s.fStr, c.text) << c.source;
        } else if (c.kind == ty0Num) {
            EXPECT_EQ(s.fDbl, c.number) << c.source;
        }
    }
    TDynaDat tag;
    tag.DoSet("[C]", tags);
    EXPECT_EQ(tag.fID, 2);
    TDynaDat longText;
    longText.DoSet("'" + std::string(1200, 'x'), tags);
    EXPECT_EQ(longText.fStr.size(), 999u);
    // The limit counts characters, not bytes: 999 stay of a Japanese text, and 999 of 999.
    std::string japanese;
    // Each character takes three bytes in UTF-8, so 2997 bytes stay; a limit in bytes would leave
    // 333 characters.
    for (int i = 0; i < 1000; ++i)
        japanese += "温";
    longText.DoSet("'" + japanese, tags);
    EXPECT_EQ(longText.fStr, japanese.substr(0, 999 * 3));
    // The leading quote does not count towards the limit.
    longText.DoSet("'" + std::string(999, 'x'), tags);
    EXPECT_EQ(longText.fStr.size(), 999u);
}

TEST(GridParam, HexNamesAndFilterClear) {
    // Each UTF-16 unit is written low byte first after an underscore: A is 0041, giving 4100.
    EXPECT_EQ(HexAttributeName("A_D"), "_41005F004400");
    EXPECT_EQ(HexAttributeName("温度"), "_296EA65E");
    TColumnDef1 c;
    // Every field checked below is first moved off its cleared value.
    c.ftypFilter = tySearch;
    c.fslFilterList = {"a"};
    c.ftypNull = tyNullCheck;
    c.ftypOpe1 = tyContain;
    c.ftypOpe2 = tyLast;
    c.fbAnd = false;
    c.fsPattern1 = "a*";
    c.fsPattern2 = "?b";
    c.FilterClear();
    EXPECT_EQ(c.fsPattern1, "");
    EXPECT_EQ(c.fsPattern2, "");
    EXPECT_EQ(c.ftypFilter, tyFilterNon);
    EXPECT_EQ(c.ftypOpe1, tyEqual);
    EXPECT_EQ(c.ftypOpe2, tyOpeNon);
    EXPECT_TRUE(c.fbAnd);
    EXPECT_TRUE(c.fslFilterList.empty());
    EXPECT_EQ(c.ftypNull, tyNullNon);
}
