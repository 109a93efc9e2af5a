// The pieces of the alarm pages on their own: template expansion, the form and its id text, the
// read password, the built-in templates and the download pacing turn.
#include "web/server/gate/AlarmBuiltinTemplates.h"
#include "web/server/gate/AlarmForm.h"
#include "web/server/gate/AlarmTemplate.h"
#include "web/server/gate/DownloadPacer.h"
#include "web/server/gate/GateConfig.h"
#include "web/server/gate/PagePassword.h"

#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

namespace {

TAlarmRowProducer Numbers(int count) {
    return [count](int row, TAlarmFields &fields) {
        EXPECT_TRUE(fields.empty()); // every row starts from an emptied map
        if (row >= count)
            return false;
        fields["N"] = std::to_string(row);
        return true;
    };
}

} // namespace

TEST(AlarmTemplate, ExpandsTagsAndRowBlocks) {
    const TAlarmFields page{{"A", "x"}, {"B", "<b>"}};
    struct TCase {
        const char *Template;
        int Rows;
        const char *Expected;
    } cases[] = {
        {"<#A>-<#B>", 0, "x-<b>"},
        {"[<#UNKNOWN>]", 0, "[]"},                   // a name in no map disappears
        {"a <#A and no end", 0, "a <#A and no end"}, // "<#" without ">" stays
        {"<#A><#TABLE_ROWS \"\">(<#N>)<#TABLE_ROWS>.", 3, "x(0)(1)(2)."},
        {"<#A><#TABLE_ROWS \"\">(<#N>)<#TABLE_ROWS>.", 0, "x."},
        {"<#A><#TABLE_ROWS \"\">(<#N>) never closed", 2, "<#A><#TABLE_ROWS \"\">(<#N>) never closed"},
        {"<#TABLE_ROWS><#A>", 1, "x"}, // the closing tag alone names nothing
        {"<#TABLE_ROWS x>[<#A><#N>]<#TABLE_ROWS><#TABLE_ROWS y>{<#N>}<#TABLE_ROWS>", 2, "[0][1]{0}{1}"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ExpandTemplate(c.Template, page, Numbers(c.Rows)), c.Expected) << c.Template;
    // Without a producer a row block gives nothing.
    EXPECT_EQ(ExpandTemplate("a<#TABLE_ROWS \"\">r<#TABLE_ROWS>b", page, nullptr), "ab");
    // Tag names are cut at 255 bytes.
    std::string longName(300, 'L');
    EXPECT_EQ(ExpandTemplate("<#" + longName + ">", {{std::string(255, 'L'), "cut"}}, nullptr), "cut");
    EXPECT_EQ(EscapeHtml("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
    std::string sjis = Utf8ToAnsi("表示"); // second bytes of Shift_JIS are never below 0x40
    EXPECT_EQ(EscapeHtml(sjis), sjis);
}

TEST(AlarmForm, ReadsFieldsAndMakesTheIdText) {
    const std::string all = Utf8ToAnsi("全確認");
    struct TCase {
        std::string Form;
        std::string Ids;
        TAlarmAction Action;
    } cases[] = {
        {"T1=123&ACKID=3&ACKID=7&B2=x", "3,7", TAlarmAction::AcknowledgeTicked},
        {"ACKID=3&B2=x&B1=y", "", TAlarmAction::Refresh}, // a later action wins
        {"B2=x", "", TAlarmAction::AcknowledgeTicked},    // nothing ticked
        {"ACKID=3&ACKID=4x&ACKID=+5&ACKID=%36&B2=1", "3,6", TAlarmAction::AcknowledgeTicked},
        {"3%2C7%2C12=%91S%8Am%94F", "3,7,12", TAlarmAction::AcknowledgeAll}, // the Shift_JIS value
        {"3,x=%91S%8Am%94F", "", TAlarmAction::AcknowledgeAll},
        {"3%2C%2C7=%91S%8Am%94F", "", TAlarmAction::AcknowledgeAll},
        {"-3=%91S%8Am%94F", "", TAlarmAction::AcknowledgeAll},
        {"99999999999=%91S%8Am%94F", "", TAlarmAction::AcknowledgeAll},
        {"no equals sign at all", "", TAlarmAction::None},
        {"ACKID=3&broken&B2=x", "", TAlarmAction::None}, // reading ends at "broken"
    };
    for (const TCase &c : cases) {
        TAlarmForm form = ReadAlarmForm(c.Form);
        EXPECT_EQ(AlarmIdText(form), c.Ids) << c.Form;
        EXPECT_EQ(form.Action, c.Action) << c.Form;
    }
    EXPECT_EQ(ReadAlarmForm("T1=a%2Bb+c%zz%4").Password, "a+b c%zz%4");
    EXPECT_EQ(DecodeFormText("%41%e3%81%82"), "A\xe3\x81\x82");
    EXPECT_EQ(AlarmIdText(ReadAlarmForm("B2=1&ACKID=8&T1=x&7=" + all)), "7"); // the value unescaped too
}

TEST(AlarmForm, TickedIdsAreBounded) {
    std::string form = "B2=1";
    for (size_t i = 0; i < MaxAckIds + 5; ++i)
        form += "&ACKID=" + std::to_string(i);
    EXPECT_EQ(ReadAlarmForm(form).Ticked.size(), MaxAckIds);
}

TEST(PagePassword, MatchesOnlyTheSameTextNotTheSameDigest) {
    TPagePassword none;
    EXPECT_FALSE(none.IsSet());
    EXPECT_TRUE(none.Matches("anything"));
    EXPECT_FALSE(TPagePassword("").IsSet());
    TPagePassword password("ab");
    ASSERT_TRUE(password.IsSet());
    EXPECT_TRUE(password.Matches("ab"));
    EXPECT_FALSE(password.Matches(""));
    EXPECT_FALSE(password.Matches("ab "));
    // The clients' 32-bit digest collides easily; the page password does not accept that.
    ASSERT_EQ(PasswordDigest("`f"), PasswordDigest("ab"));
    EXPECT_FALSE(password.Matches("`f"));
}

TEST(AlarmBuiltinTemplates, CarryTheirActionsTitlesAndTags) {
    struct TCase {
        int Kind;
        const char *File, *Action, *Title;
        bool Table;
    } cases[] = {
        {atCurrentList, "tempa.htm", "ALARM00", "未復旧アラーム", false},
        {atHistoryList, "tempal.htm", "ALARMLOG00", "アラーム履歴", false},
        {atCurrentTable, "tempat.htm", "ALARMT00", "未復旧アラーム", true},
        {atHistoryTable, "tempalt.htm", "ALARMLOGT00", "アラーム履歴", true},
    };
    for (const TCase &c : cases) {
        std::string text = BuiltinAlarmTemplate(c.Kind);
        EXPECT_STREQ(AlarmTemplateFileName(c.Kind), c.File);
        EXPECT_STREQ(AlarmFormAction(c.Kind), c.Action);
        EXPECT_NE(text.find(std::string("<title>") + c.Title + "</title>"), std::string::npos) << c.File;
        EXPECT_NE(text.find(std::string("action=\"") + c.Action + "\""), std::string::npos) << c.File;
        EXPECT_NE(text.find("charset=Shift_JIS"), std::string::npos);
        EXPECT_NE(text.find("<#TABLE_ROWS \"\">"), std::string::npos);
        EXPECT_NE(text.find("<#TABLE_ROWS>"), std::string::npos);
        EXPECT_NE(text.find("value=\"最新の情報に更新\" name=\"B1\""), std::string::npos);
        EXPECT_EQ(text.find("<#DOACK>") != std::string::npos, c.Table) << c.File;
        EXPECT_EQ(text.find("name=<#ALLIDS>") != std::string::npos, c.Table) << c.File;
        EXPECT_EQ(text.find("name=\"T1\" value=\"\"") != std::string::npos, c.Table) << c.File;
        // Every text survives the Shift_JIS file form.
        EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(text)), text) << c.File;
    }
}

TEST(DownloadPacing, AlarmPagesTakeTheirTurnAfterTheInterval) {
    TDownloadPacer pacer;
    pacer.Configure(true, 1000, {".csv"});
    EXPECT_TRUE(pacer.TryTakeTurn(100)); // nothing queued: at once
    auto alive = std::make_shared<TWebConnection>(-1, 0, 1);
    pacer.Note("a.csv", alive, 5000); // recorded
    pacer.Note("b.csv", alive, 5100); // queued
    auto gone = std::make_shared<TWebConnection>(-1, 0, 2);
    pacer.Note("c.csv", gone, 5200);
    pacer.Note("d.csv", alive, 5300);
    gone.reset(); // reaped while queued
    EXPECT_TRUE(pacer.HasPending());
    EXPECT_FALSE(pacer.TryTakeTurn(5900)); // within the interval
    EXPECT_TRUE(pacer.TryTakeTurn(6001));  // head alive: the turn, recorded at 6001
    EXPECT_FALSE(pacer.TryTakeTurn(6500));
    EXPECT_FALSE(pacer.TryTakeTurn(7002)); // head gone: dropped, try again
    EXPECT_TRUE(pacer.TryTakeTurn(7003));
    EXPECT_FALSE(pacer.HasPending());
}

// A turn needs more than the interval: a download exactly one interval later still waits.
TEST(DownloadPacing, ExactlyTheIntervalStillWaits) {
    TDownloadPacer pacer;
    pacer.Configure(true, 1000, {".csv"});
    auto c = std::make_shared<TWebConnection>(-1, 0, 1);
    pacer.Note("a.csv", c, 5000);
    pacer.Note("b.csv", c, 6000);
    EXPECT_EQ(pacer.TakePending().size(), 1u);
    pacer.Note("c.csv", c, 6001);
    EXPECT_TRUE(pacer.TakePending().empty());
    pacer.Note("d.csv", c, 6500);
    EXPECT_FALSE(pacer.TryTakeTurn(7001));
    EXPECT_TRUE(pacer.TryTakeTurn(7002));
}
