// Schedule objects read from their lines, and their numbered fields.
#include "schedule/scheduler/model/ScheObj.h"

#include <gtest/gtest.h>

using namespace scheduler;

TEST(ScheObj, GroupLineFillsTheGroupFields) {
    std::string rest = "x";
    // The letter before the first bar selects the class. The bars after "y" leave the last four
    // fields empty, and rest is overwritten with an empty text because nothing follows the fields.
    auto object = TKScheObject::CreateFromLine("G|Group001|A|x|y||||", rest);
    auto *group = dynamic_cast<TKGroup1 *>(object.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name, "Group001");
    EXPECT_EQ(group->Content, "A");
    EXPECT_EQ(group->ManualJudgement, "x");
    EXPECT_EQ(group->OnJudgement, "y");
    EXPECT_EQ(group->ManualWriteTarget, "");
    EXPECT_EQ(group->AutoWriteExpression, "");
    EXPECT_EQ(rest, "");
    EXPECT_EQ(group->KindLetter(), "G");
    EXPECT_EQ(group->FieldCount(), 8);
}

TEST(ScheObj, ActionEventWordsAndThePathBehindTheFields) {
    // From index 4 on, each field's text is its own index, so a field read from the wrong place
    // shows up as a wrong number. With "a1" as field 0, the line has 30 fields, 0 to 29.
    std::string line = "P|a1|long|pump|P2";
    for (int i = 4; i < 30; ++i)
        line += "|" + std::to_string(i);
    line += "|\\Folder\\Sub";
    std::string rest;
    auto object = TKScheObject::CreateFromLine(line, rest);
    auto *action = dynamic_cast<TKAction1 *>(object.get());
    ASSERT_NE(action, nullptr);
    // The word "P2" is stored as code 3, since OFF is 0, ON is 1 and P1 is 2. GetField turns the
    // code back into the word.
    EXPECT_EQ(action->EventCode, 3);
    std::string text;
    action->GetField(3, text);
    EXPECT_EQ(text, "P2");
    EXPECT_EQ(action->WaitBeforeRun, 4);
    EXPECT_EQ(action->PreCheck.Timeout, 9);
    EXPECT_EQ(action->ZeroReset, 18);
    EXPECT_EQ(action->GroupName, "29");
    // What stands behind the thirtieth field is handed back in rest unsplit, with its leading
    // backslash.
    EXPECT_EQ(rest, "\\Folder\\Sub");

    // An unknown word does not keep the earlier code 3 but resets the event to OFF.
    action->SetField(3, "XX");
    EXPECT_EQ(action->EventCode, 0);
    action->GetField(3, text);
    EXPECT_EQ(text, "OFF");
    action->SetField(3, "T8");
    EXPECT_EQ(action->EventCode, 15);
}

TEST(ScheObj, FolderLinesAndRefusedLines) {
    std::string rest = "old";
    auto folder = TKScheObject::CreateFromLine("F|F1|folder", rest);
    ASSERT_NE(dynamic_cast<TKFolder1 *>(folder.get()), nullptr);
    EXPECT_EQ(folder->Name, "F1");
    // The old content of rest must not survive a line that has nothing behind its fields.
    EXPECT_EQ(rest, "");
    // An unknown letter and an empty line both give a null object, so a caller has to test the
    // result before using it.
    EXPECT_EQ(TKScheObject::CreateFromLine("X|a|b", rest), nullptr);
    EXPECT_EQ(TKScheObject::CreateFromLine("", rest), nullptr);
}

TEST(ScheObj, BooleanAndIntegerFieldTexts) {
    TKAction1 action;
    // Just "true" in either letter case and "1" count as true; "yes" is false. The text read back
    // is normalised, so "1" returns as "True".
    struct {
        const char *Text;
        bool Value;
    } flags[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"yes", false}, {"0", false}};
    for (const auto &f : flags) {
        action.SetField(15, f.Text);
        EXPECT_EQ(action.DoWrite, f.Value) << f.Text;
        std::string text;
        action.GetField(15, text);
        EXPECT_EQ(text, f.Value ? "True" : "False");
    }
    // Integer fields take the leading digits and drop the rest. An empty text sets 0 and does not
    // keep the 12 set before.
    action.SetField(18, "12x");
    EXPECT_EQ(action.ZeroReset, 12);
    action.SetField(18, "");
    EXPECT_EQ(action.ZeroReset, 0);
    // The valid indexes are 0 to 29. Index 30 is one past the end, and GetField then leaves the
    // caller's text alone, so callers can't count on it being cleared.
    std::string text = "unchanged";
    action.GetField(30, text);
    action.SetField(-1, "x");
    EXPECT_EQ(text, "unchanged");
}

TEST(ScheObj, EventWordsBothWays) {
    // Codes run OFF 0, ON 1, P1 to P4 as 2 to 5, FR 6, PF 7, T1 to T8 as 8 to 15. FR and PF are
    // recognised by their first two letters, so "PFAIL" is 7, while numbers outside the ranges,
    // such as P5 and T9, give OFF.
    const struct {
        const char *Text;
        int Code;
        const char *Word;
    } cases[] = {
        {"OFF", 0, "OFF"}, {"OF", 0, "OFF"}, {"ON", 1, "ON"},   {"P1", 2, "P1"},   {"P4", 5, "P4"},
        {"FR", 6, "FR"},   {"FRx", 6, "FR"}, {"PF", 7, "PF"},  {"PFAIL", 7, "PF"}, {"T1", 8, "T1"},
        {"T8", 15, "T8"},  {"T9", 0, "OFF"},  {"P5", 0, "OFF"}, {"F", 0, "OFF"},   {"", 0, "OFF"},
    };
    for (const auto &c : cases) {
        TKAction1 action;
        action.SetField(3, c.Text);
        EXPECT_EQ(action.EventCode, c.Code) << c.Text;
        std::string text;
        action.GetField(3, text);
        EXPECT_EQ(text, c.Word) << c.Text;
    }
    // Codes on either side of 0 to 15 give "OFF" as well, so EventWord can take an unchecked code.
    EXPECT_EQ(EventWord(-1), "OFF");
    EXPECT_EQ(EventWord(16), "OFF");
}

TEST(ScheObj, ActionFieldsAtTheEdgesOfTheCheckBlocks) {
    using TRead = std::string (*)(const TKAction1 &);
    // Read looks at the member directly. Were SetField checked through GetField alone, the same
    // wrong index in both would cancel out and pass. Stored and Given differ for booleans:
    // std::to_string gives "1" where the field's text is "True".
    const struct {
        int Index;
        const char *Text;
        TRead Read;
        const char *Stored;
        const char *Given; // the field's text form
    } cases[] = {
        {6, "4", [](const TKAction1 &a) { return std::to_string(a.LogMode); }, "4", "4"},
        {7, "true", [](const TKAction1 &a) { return std::to_string(a.PreCheck.Enabled); }, "1", "True"},
        {14, "pre", [](const TKAction1 &a) { return a.PreCheck.Command; }, "pre", "pre"},
        {15, "1", [](const TKAction1 &a) { return std::to_string(a.DoWrite); }, "1", "True"},
        {20, "cmd", [](const TKAction1 &a) { return a.Command; }, "cmd", "cmd"},
        {21, "TRUE", [](const TKAction1 &a) { return std::to_string(a.PostCheck.Enabled); }, "1", "True"},
        {22, "[x]>1", [](const TKAction1 &a) { return a.PostCheck.Expression; }, "[x]>1", "[x]>1"},
        {23, "7", [](const TKAction1 &a) { return std::to_string(a.PostCheck.Timeout); }, "7", "7"},
        {27, "1", [](const TKAction1 &a) { return std::to_string(a.PostCheck.CommandOnFailure); }, "1", "True"},
        {28, "post", [](const TKAction1 &a) { return a.PostCheck.Command; }, "post", "post"},
        {29, "grp", [](const TKAction1 &a) { return a.GroupName; }, "grp", "grp"},
    };
    for (const auto &c : cases) {
        // A fresh action for each case, so the value read can only come from this one SetField
        // call.
        TKAction1 action;
        action.SetField(c.Index, c.Text);
        EXPECT_EQ(c.Read(action), c.Stored) << c.Index;
        std::string text;
        action.GetField(c.Index, text);
        EXPECT_EQ(text, c.Given) << c.Index;
    }
}

// Every field read from a line comes back from GetField in its own text form, so that a line
// made of those texts is the line read.
TEST(ScheObj, EveryFieldOfALineComesBackFromItsIndex) {
    const char kinds[] = "TTTEIIIBTIBTTBTBTTIBTBTIBTTBTT"; // the action's fields 0..29
    std::vector<std::string> action;
    for (int i = 0; i < 30; ++i) {
        const char kind = kinds[i];
        // Values vary with the index so that mixed-up fields are noticed: field 8 gets "t8", field
        // 9 gets "109", odd booleans are "True" and even ones "False". They are already in the
        // form GetField writes; "1" for a boolean would come back as "True" and break the
        // comparison.
        action.push_back(kind == 'T'   ? "t" + std::to_string(i)
                         : kind == 'I' ? std::to_string(100 + i)
                         : kind == 'B' ? (i % 2 ? "True" : "False")
                                       : "P3");
    }
    // The "1" and "0" here are expected back unchanged, unlike the action's booleans, which return
    // as "True" and "False".
    const std::vector<std::string> group = {"G7", "long", "[m]=1", "[r]>0", "mt", "1", "at", "0"};
    const struct {
        char Letter;
        std::vector<std::string> Fields;
    } lines[] = {{'P', action}, {'G', group}, {'F', {"F1", "folder"}}};
    for (const auto &l : lines) {
        std::string line(1, l.Letter);
        for (const std::string &f : l.Fields)
            line += "|" + f;
        line += "|";
        std::string rest = "x";
        auto object = TKScheObject::CreateFromLine(line, rest);
        ASSERT_NE(object, nullptr) << line;
        // This has to stop the test on failure, because the loop below uses FieldCount as the
        // bound for indexing l.Fields.
        ASSERT_EQ(object->FieldCount(), int(l.Fields.size()));
        EXPECT_EQ(rest, "");
        std::string again(1, l.Letter);
        for (int i = 0; i < object->FieldCount(); ++i) {
            // The preset text exposes an index that GetField does not handle, since it would stay
            // "unset".
            std::string text = "unset";
            object->GetField(i, text);
            EXPECT_EQ(text, l.Fields[size_t(i)]) << l.Letter << " field " << i;
            again += "|" + text;
        }
        EXPECT_EQ(again + "|", line);
    }
}
