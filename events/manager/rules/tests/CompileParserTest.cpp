// Compiling rules and points in parser mode: the two passes, the tag rewrite, value and text
// references, description lists, run-program placeholders and compile errors.
#include "events/manager/rules/ExpCompiler.h"
#include "events/manager/rules/PointList.h"
#include "events/manager/rules/RuleFunctions.h"
#include "events/manager/rules/RuleList.h"

#include "shared/services/expr/ExpressionParser.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A window's parser as the engine sets it up: tag(i, c) over a value table, SRC1..SRC12 and the
// shared functions.
class ParserModeTest : public testing::Test {
protected:
    // Defines what the expressions may call before any test compiles one. The functions and
    // variables refer to members of the fixture, so a test changes a result by writing to Values
    // or Src, without compiling again.
    ParserModeTest() {
        Par.DefineFunctionOfObject(
            "tag",
            [this](PExpressionRec r) {
                // The second argument, the scan to read, is ignored: [A], [-A] and [--A] all give
                // the same value here. An index outside Values, such as -1 for an unknown name,
                // gives NoValue.
                int i = static_cast<int>(*r->Args[0]);
                r->Res = i >= 0 && i < static_cast<int>(Values.size()) ? Values[static_cast<size_t>(i)] : NoValue;
            },
            2, true);
        // A fixed clock, 2 March 2024 at 13:04:05, keeps the time functions independent of the day
        // the test runs.
        DefineRuleFunctions(Par, [] { return EncodeDate(2024, 3, 2) + EncodeTime(13, 4, 5); });
        // The parser gets the address of each element. Src has 13 places so that SRC1 to SRC12 use
        // their own number as index; place 0 is not bound.
        for (int n = 1; n <= 12; ++n)
            Par.DefineVariable("SRC" + std::to_string(n), &Src[static_cast<size_t>(n)]);
    }

    // Both passes over the rules and points of the records, as the engine's start runs them.
    std::string CompileAll(int &line) {
        Rules.RecToList(false, RuleRecs);
        Rules.SortList();
        Points.RecToList(PointRecs);
        // Without a parser the pass collects tag names. Rules and points must both be through it
        // before the first compilation, because a name inserted later would shift the indexes
        // already written into TAG calls.
        std::string message = Rules.SetExps(Tags, nullptr, line, nullptr);
        if (message.empty())
            message = Points.SetExps(Tags, nullptr, line, nullptr);
        if (message.empty())
            message = Rules.SetExps(Tags, &Par, line, nullptr);
        if (message.empty()) {
            // The points get the finished rule list between the two compile passes, so the order
            // here matters.
            Points.SetStatusCount(Rules);
            message = Points.SetExps(Tags, &Par, line, nullptr);
        }
        return message;
    }
    std::string CompileAll() {
        // Starting at 0 makes the -1 expected below proof that a successful pass resets it. Tests
        // that expect an error use the other overload.
        int line = 0;
        std::string message = CompileAll(line);
        EXPECT_EQ(line, -1);
        return message;
    }

    // The parser gives back the text without the leading space that the tag rewrite puts before
    // TAG, so expectations on handles start with "TAG" and those on rewritten text with " TAG".
    std::string Text(int handle) { return Par.GetExpression(handle); }

    TExpressionParser Par{'.'};
    std::vector<double> Values;
    std::array<double, 13> Src{};
    TTagList Tags;
    TRuleRecords RuleRecs;
    TPointRecords PointRecs;
    TRuleList Rules;
    TPointList Points;
};

void SetRuleFields(TRuleRecord &r, int group, int number) {
    r[RuleField::Enabled] = "1";
    r[RuleField::RuleID] = std::to_string(group);
    r[RuleField::RuleID2] = std::to_string(number);
}

} // namespace

TEST_F(ParserModeTest, TagReferencesBecomeTagCalls) {
    Tags.Insert("A");
    Tags.Insert("B");
    Tags.Insert("C");
    Tags.Insert("AA");
    Tags.Insert("[---C]"); // the tag "-C": at most two dashes go
    TExpCompiler c(Tags, &Par, nullptr);
    // Sorted: -C, A, AA, B, C.
    EXPECT_EQ(c.RewriteTags("[B] > 5"), " TAG(3,0) > 5");
    // The second argument is the number of dashes: 2 for [--C] and 1 for [-C], both on tag C at
    // index 4.
    EXPECT_EQ(c.RewriteTags("[--C] - [-C]"), " TAG(4,2) -  TAG(4,1)");
    // Two dashes are counted and the third is part of the name, so this is tag "-C" at index 0,
    // read two scans back.
    EXPECT_EQ(c.RewriteTags("[---C]"), " TAG(0,2)");
    EXPECT_EQ(c.RewriteTags("[aa]+1"), " TAG(2,0)+1");
    EXPECT_EQ(c.RewriteTags("no refs"), "no refs");
    // A bracket that is not closed is no reference and stays in the text.
    EXPECT_EQ(c.RewriteTags("[A] + [unclosed"), " TAG(1,0) + [unclosed");
    // Rewriting does not insert names: an unknown one gets index -1.
    EXPECT_EQ(c.RewriteTags("[Nope]"), " TAG(-1,0)");
}

TEST_F(ParserModeTest, TagListIsSortedCaseBlindWithoutBracketsAndDashes) {
    EXPECT_EQ(Tags.Insert("[b]"), 0);
    // "a" takes place 0 and pushes "b" to 1, as the next insertion shows by finding it there.
    EXPECT_EQ(Tags.Insert("--a"), 0);
    EXPECT_EQ(Tags.Insert("B"), 1);
    EXPECT_EQ(Tags.Insert("[-A]"), 0);
    EXPECT_EQ(Tags.Insert(""), -1);
    // The later spellings "B" and "A" did not replace the first ones.
    EXPECT_EQ(Tags.Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Tags.IndexOf("[B]"), 1);
    EXPECT_EQ(Tags.IndexOf("c"), -1);
}

TEST_F(ParserModeTest, RuleConditionsCompileAndEvaluateOverTags) {
    SetRuleFields(RuleRecs[1], 1, 1);
    RuleRecs[1][RuleField::Rule] = "[A] > 5";
    RuleRecs[1][RuleField::RepRule] = "[--A] - [-A]";
    RuleRecs[1][RuleField::DbExp1] = "BitAnd([B], 6)";
    SetRuleFields(RuleRecs[2], 1, 2);
    RuleRecs[2][RuleField::Rule] = "";
    RuleRecs[2][RuleField::UserInt] = "[A] > 5"; // same text as rule 1's condition
    ASSERT_EQ(CompileAll(), "");
    EXPECT_EQ(Tags.Names(), (std::vector<std::string>{"A", "B"}));

    const TRule1 &r1 = Rules[0];
    EXPECT_EQ(Text(r1.fiExps[RuleSlot::Rule]), "TAG(0,0) > 5");
    EXPECT_EQ(Text(r1.fiExps[RuleSlot::RepRule]), "TAG(0,2) -  TAG(0,1)");
    // Values follow the tag order, A = 7 and B = 14. So 7 > 5 gives 1, and 14 & 6 is 1110 & 0110 =
    // 6.
    Values = {7, 14};
    EXPECT_EQ(Par.GetResults(r1.fiExps[RuleSlot::Rule]), 1);
    EXPECT_EQ(Par.GetResults(r1.fiExps[RuleSlot::DBExp1]), 6);
    EXPECT_GE(r1.fiExps[RuleSlot::Enable], 0);

    // An empty condition is always true; identical texts share one handle.
    const TRule1 &r2 = Rules[1];
    EXPECT_EQ(Text(r2.fiExps[RuleSlot::Rule]), "1");
    EXPECT_EQ(r2.fiExps[RuleSlot::UserInt], r1.fiExps[RuleSlot::Rule]);
    // Unused slots and the inert rules stay without handles.
    for (int k : {6, 10})
        EXPECT_EQ(r1.fiExps[k], -1);
    // Slot 3 was left empty, and even its condition is not compiled, unlike the empty condition of
    // the enabled rule 2.
    EXPECT_EQ(Rules[2].fiExps[RuleSlot::Rule], -1);
}

TEST_F(ParserModeTest, CaptionAndUserTextAreValuesOnlyInReferenceForms) {
    // The text must be a reference as a whole to count: "[P1] high" is literal, and so are SRC0
    // and SRC13, which lie outside 1 to 12. A text reference to a source is stored as 1000000 plus
    // its number, so $SRC3 gives 1000003 and cannot be confused with a small tag index.
    struct Case {
        const char *text;
        bool compiled; // a parser handle
        int textRef;   // fisExps, -1 none
    } cases[] = {
        {"Pump stopped", false, -1}, {"[P1]", true, -1},        {"$[P1]", false, 0},
        {"SRC12", true, -1},         {"$SRC3", false, 1000003}, {"SRC13", false, -1},
        {"[P1] high", false, -1},    {"SRC0", false, -1},       {"SRC1", true, -1},
    };
    // The slot doubles as the number in the group, so sorting keeps the order of the cases and
    // Rules[i] belongs to cases[i].
    int slot = 1;
    for (const Case &c : cases) {
        SetRuleFields(RuleRecs[slot], 1, slot);
        RuleRecs[slot][RuleField::LogCaption] = c.text;
        RuleRecs[slot][RuleField::UserStr] = c.text;
        ++slot;
    }
    ASSERT_EQ(CompileAll(), "");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TRule1 &r = Rules[static_cast<int>(i)];
        for (int k : {RuleSlot::LogCaption, RuleSlot::UserStr}) {
            EXPECT_EQ(r.fiExps[k] >= 0, cases[i].compiled) << cases[i].text;
            EXPECT_EQ(r.fisExps[k], cases[i].textRef) << cases[i].text;
        }
    }
}

TEST_F(ParserModeTest, DescriptionListsKeepItemPlacesAroundTextReferences) {
    SetRuleFields(RuleRecs[1], 1, 1);
    // The middle item is a text reference, placed there to show that it does not move the item
    // after it.
    RuleRecs[1][RuleField::DESEXP1S] = "[A]*2;$[B];[C]";
    // The ";" at the end opens no third item, so this list has two.
    RuleRecs[1][RuleField::DESEXP2S] = "1;2;";
    RuleRecs[1][RuleField::DESEXP3S] = "[A]";
    RuleRecs[1][RuleField::EnableRep] = "0"; // lists 3 and 4 belong to the recovery phase
    ASSERT_EQ(CompileAll(), "");
    const TRule1 &r = Rules[0];
    ASSERT_EQ(r.fDesExpLc0.size(), 3u);
    EXPECT_EQ(Text(r.fDesExpLc0[0].fIndex), "TAG(0,0)*2");
    // fText keeps the rewritten text as it went to the parser, leading space included.
    EXPECT_EQ(r.fDesExpLc0[0].fText, " TAG(0,0)*2");
    EXPECT_EQ(r.fDesExpLc0[1].fIndex, -1);
    EXPECT_EQ(Text(r.fDesExpLc0[2].fIndex), "TAG(2,0)");
    EXPECT_EQ(r.fisExps[RuleSlot::DesExp1], 1); // B
    EXPECT_EQ(r.fDesExpLe0.size(), 2u);
    // Without a recovery phase list 3 is not built, although its text is set.
    EXPECT_TRUE(r.fDesExpLcR.empty());
    // The names of the recovery lists are still collected.
    EXPECT_EQ(Tags.Names(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ParserModeTest, RunProgramPlaceholders) {
    SetRuleFields(RuleRecs[1], 1, 1);
    // Repeated, dashed and overlapping placeholders are mixed on purpose: [T] occurs twice, and
    // "$SRC1" is also the start of "$SRC12".
    RuleRecs[1][RuleField::RunProgram] = "notify.exe $SRC1 [T] $[U] [T] SRC12 $SRC12 [-T]";
    RuleRecs[1][RuleField::RepRunProgram] = "plain.exe";
    ASSERT_EQ(CompileAll(), "");
    const TRule1 &r = Rules[0];

    // The longer "$SRC12" has to come before "$SRC1"; replaced the other way round, "$SRC1" would
    // take the start of "$SRC12" and leave a stray 2.
    std::vector<std::pair<std::string, int>> texts(r.fisRunExps.begin(), r.fisRunExps.end());
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, int>>{
                         {"$SRC12", 1000012}, {"$SRC1", 1000001}, {"$[U]", Tags.IndexOf("U")}}));
    std::vector<std::string> keys;
    for (const auto &[key, handle] : r.fiRunExps) {
        keys.push_back(key);
        EXPECT_GE(handle, 0) << key;
    }
    // The repeated [T] has one entry, while [-T] has its own because it reads another scan.
    EXPECT_EQ(keys, (std::vector<std::string>{"SRC12", "[T]", "[-T]"}));
    EXPECT_EQ(Text(r.fiRunExps.Find("[-T]")), "TAG(0,1)");
    EXPECT_EQ(Text(r.fiRunExps.Find("SRC12")), "SRC12");
    // A program text without placeholders leaves both lists empty.
    EXPECT_EQ(r.fiRepRunExps.Count() + r.fisRepRunExps.Count(), 0);
    EXPECT_EQ(r.fRunProgram, r.fRunProgram0);
}

TEST_F(ParserModeTest, PointSourcesCurrentValuesAndComment) {
    SetRuleFields(RuleRecs[1], 7, 1);
    TPointRecord &p = PointRecs[9];
    p[PointField::Enabled] = "1";
    p[PointField::RuleID] = "7";
    // Only the reference before the "^" is compiled, as the expected "TAG(3,0)" shows.
    p[PointField::COMMENT] = "[Name]^cam";
    // Output names work with and without brackets, and each is entered in the tag list.
    p[PointField::DES1S] = "[Out1];Out2;Missing";
    p[PointField::ACK_TAG] = "Ack";
    p[PointField::SRC1] = "[In] * 2";
    p[PointField::SRC1 + 1] = "$[Txt]";
    p[PointField::SRC1 + 2] = "SRC1 + 1";
    p[PointField::CV] = "[In]";
    p[PointField::STR_CV] = "Txt";
    // Records 10 and 11 repeat this point with other comments: a text reference and a literal.
    PointRecs[10] = p;
    PointRecs[10][PointField::COMMENT] = "$[Name]";
    PointRecs[11] = p;
    PointRecs[11][PointField::COMMENT] = "Literal [x]";
    ASSERT_EQ(CompileAll(), "");
    // There is no "x": brackets inside a literal comment do not make a tag.
    EXPECT_EQ(Tags.Names(), (std::vector<std::string>{"Ack", "In", "Missing", "Name", "Out1", "Out2", "Txt"}));

    const TPointItem1 &item = Points[0];
    EXPECT_EQ(item.fDesLc0[0].fIndex, Tags.IndexOf("Out1"));
    EXPECT_EQ(item.fDesLc0[1].fIndex, Tags.IndexOf("Out2"));
    EXPECT_EQ(item.fDesLe0[0].fIndex, -1); // the empty item
    EXPECT_EQ(item.fiAck, Tags.IndexOf("Ack"));
    // One value for each of the seven names, since tag indexes are used directly as places in
    // Values.
    Values.assign(7, 0);
    Values[static_cast<size_t>(Tags.IndexOf("In"))] = 21;
    EXPECT_EQ(Par.GetResults(item.fiSrc[1]), 42);
    EXPECT_EQ(item.fiSrc[2], -1);
    EXPECT_EQ(item.fisSrc[2], Tags.IndexOf("Txt"));
    // SRC1 is the variable here, not the result of source 1: with 4 stored, SRC1 + 1 gives 5 and
    // not 43.
    Src[1] = 4;
    EXPECT_EQ(Par.GetResults(item.fiSrc[3]), 5);
    EXPECT_EQ(item.fiSrc[4], -1);
    EXPECT_EQ(Par.GetResults(item.fiCV), 21);
    EXPECT_EQ(item.fiStrCV, Tags.IndexOf("Txt"));
    // Name is at index 3, after Ack, In and Missing.
    EXPECT_EQ(Text(item.fiComment), "TAG(3,0)");
    EXPECT_EQ(item.fisComment, -1);
    EXPECT_EQ(Points[1].fisComment, Tags.IndexOf("Name"));
    EXPECT_EQ(Points[1].fiComment, -1);
    EXPECT_EQ(Points[2].fiComment, -1);
    EXPECT_EQ(Points[2].fisComment, -1);
}

TEST_F(ParserModeTest, SyntaxErrorStopsAtTheFailingItem) {
    SetRuleFields(RuleRecs[1], 1, 1);
    RuleRecs[1][RuleField::Rule] = "[A] > 1";
    SetRuleFields(RuleRecs[2], 1, 2);
    // The missing closing bracket is found in the compile pass, after the names of all three rules
    // were collected.
    RuleRecs[2][RuleField::Rule] = "([A] > 1";
    SetRuleFields(RuleRecs[3], 1, 3);
    RuleRecs[3][RuleField::Rule] = "[A] > 3";
    int line = 0;
    std::string message = CompileAll(line);
    EXPECT_EQ(message, "Unequal brackets");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(Rules[2].fiExps[RuleSlot::Rule], -1); // not reached

    // Points report the same way.
    RuleRecs[2][RuleField::Rule] = "[A] > 2";
    PointRecs[1][PointField::Enabled] = "1";
    // Records 1 and 4 are the enabled ones, so record 4 is at position 1 in the point list, which
    // is what line must report.
    PointRecs[4][PointField::Enabled] = "1";
    PointRecs[4][PointField::SRC1] = "1 +";
    // Compiling again is possible because CompileAll rebuilds the lists from the records; the
    // corrected rule 2 now lets the run get as far as the points.
    message = CompileAll(line);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(line, 1);
}
