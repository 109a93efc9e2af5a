// The interactive entry points of libRecordEditor.so as the operator panel calls them:
// DoEdit on a setting file, ShowDialogEdit on setting bytes, and ShowDialogPrint's report and
// aggregation arguments with the date dialog driven as a user would.
#include "platform/system/CodePage.h"
#include "platform/system/DateTimeLabel.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "reporthelpers/recordeditor/DialogPrint.h"
#include "testing/TempFolder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

namespace {

using TDoEdit = void (*)(void *, const char16_t *);
using TShowDialogEdit = int (*)(void *, const void *, std::int32_t, void *, void *, void *, const char16_t *);
using TShowDialogPrint = int (*)(void *, const void *, std::int32_t, double *, char16_t *, char16_t *);

// The root element is part of the contract: a document with another root is refused, as
// SettingsThatCannotBeReadAreReported shows.
std::string Document(const std::string &body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><KorvaneReportAssistant>" + body + "</KorvaneReportAssistant>";
}

class Exports : public ::testing::Test {
protected:
    // The functions are bound by name at run time, so the compiler cannot compare the aliases
    // above with the library's real signatures; both must be changed together. A fatal failure
    // here keeps the test body from running on null pointers. Recorded messages and the dialog
    // driver outlive a single test, so they are emptied before each one.
    void SetUp() override {
        ASSERT_TRUE(Library.Load(std::string(KV_BIN_DIR) + "/libRecordEditor.so"));
        DoEdit = Library.Bind<TDoEdit>("DoEdit");
        ShowDialogEdit = Library.Bind<TShowDialogEdit>("ShowDialogEdit");
        ShowDialogPrint = Library.Bind<TShowDialogPrint>("ShowDialogPrint");
        ASSERT_TRUE(DoEdit && ShowDialogEdit && ShowDialogPrint);
        ClearRecordedMessages();
        TDialogDriver::Clear();
    }
    // args and ext as the call left them, "false" when it answered false.
    std::string Print(const std::string &body, const std::string &args, std::string &ext, double &date) {
        const std::string setting = Document(body);
        // argsBuffer is both input and output, and args must fit in its 1024 units with the
        // terminator. ext starts as "x" so that a test can tell an extension left alone from one
        // set to empty.
        char16_t argsBuffer[1024] = {}, extBuffer[16] = {u'x', 0};
        const std::u16string a = Utf8ToUtf16(args);
        // One unit more than the text is copied, to bring the terminating zero along, at 2 bytes
        // for each unit.
        std::memcpy(argsBuffer, a.c_str(), (a.size() + 1) * 2);
        const int result =
            ShowDialogPrint(nullptr, setting.data(), std::int32_t(setting.size()), &date, argsBuffer, extBuffer);
        // ext is read back before the result is looked at, so a refused call can be checked for
        // leaving it alone.
        ext = Utf16ToUtf8(extBuffer);
        if (result == 0)
            return "false";
        EXPECT_EQ(result, 0xFFFF);
        return Utf16ToUtf8(argsBuffer);
    }
    TDynamicLibrary Library;
    TDoEdit DoEdit = nullptr;
    TShowDialogEdit ShowDialogEdit = nullptr;
    TShowDialogPrint ShowDialogPrint = nullptr;
    TTempFolder Temp;
};

TEST_F(Exports, AggregationArgumentsWithoutADialog) {
    struct TCase {
        const char *args, *expected;
    } cases[] = {{"A", "/E"}, {"AP", "/EP"}, {"AE", "AE"}};
    // "A" becomes "/E" and "AP" becomes "/EP", while "AE" comes back as it was. In these cases the
    // extension is emptied and the date keeps its 7, a value chosen only to show a write.
    for (const TCase &c : cases) {
        std::string ext;
        double date = 7;
        EXPECT_EQ(Print("", c.args, ext, date), c.expected) << c.args;
        EXPECT_EQ(ext, "") << c.args;
        EXPECT_EQ(date, 7);
    }
    EXPECT_TRUE(TDialogDriver::Log().empty());
    std::string ext;
    double date = 7;
    // The empty setting has no CollectType, and "AI" is then refused without opening a dialog. The
    // "x" left in ext shows that a refusal writes nothing there.
    EXPECT_EQ(Print("", "AI", ext, date), "false");
    EXPECT_EQ(ext, "x");
    EXPECT_TRUE(TDialogDriver::Log().empty());
}

TEST_F(Exports, TheDateDialogGivesTheAssistantsArguments) {
    // pick only queues the handler, so it must come before the Print call that opens the dialog:
    // that call does not return until the dialog is closed. The handler runs after pick has
    // returned, which is why it captures its values by copy. A negative item leaves ComboBox1
    // alone.
    auto pick = [](int year, int month, int day, int item) {
        TDialogDriver::OnNextModal([=](QDialog &dialog) {
            dialog.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(year, month, day));
            if (item >= 0)
                dialog.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(item);
            TDialogDriver::Click(dialog, "OKBtn");
        });
    };
    std::string ext;
    double date = 0;
    pick(2015, 3, 10, 0);
    // The argument ends in yyyymmddhh: 2015/03/10 with item 0 gives 2015031000, and item 13 below
    // gives 2015031013. The P of "AIP" comes back in "/APED", where "AI" gives "/AED".
    EXPECT_EQ(Print("<CollectType>1</CollectType>", "AIP", ext, date), "/APED 2015031000");
    EXPECT_EQ(ext, "");
    pick(2015, 3, 10, 13);
    EXPECT_EQ(Print("<CollectType>1</CollectType>", "AI", ext, date), "/AED 2015031013");
    // Without an aggregation argument the combo box offers the SelCondition list, so item 1
    // returns its second entry as the argument. SaveExt 2 gives xlsm, and SaveExt 1 in the next
    // case gives xlsx.
    pick(2015, 3, 10, 1);
    EXPECT_EQ(
        Print("<SaveExt>2</SaveExt><SelCondition>A棟,B棟</SelCondition><PRINTBUTTON>作成</PRINTBUTTON>", "", ext, date),
        "B棟");
    EXPECT_EQ(ext, "xlsm");
    EXPECT_EQ(date, 42073.0); // 2015/03/10 00:00
    // This setting has no SelCondition, so nothing is picked and the argument comes back empty.
    pick(2015, 3, 10, -1);
    EXPECT_EQ(Print("<SaveExt>1</SaveExt>", "", ext, date), "");
    EXPECT_EQ(ext, "xlsx");
    // Cancel leaves the outputs as they were.
    TDialogDriver::OnNextModal([](QDialog &dialog) { TDialogDriver::Click(dialog, "CancelBtn"); });
    date = 5;
    EXPECT_EQ(Print("", "keep", ext, date), "false");
    EXPECT_EQ(date, 5);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

// The date the dialog proposes, confirmed as it stands, opened at 00:30 on 2015/01/15: an hour
// earlier is the day before, and the month and the year before lie in 2014.
TEST(DialogPrintDates, TheProposedDateCountsFromTheMomentTheDialogOpens) {
    // DialogPrint is called directly because it takes the opening moment as a parameter, which the
    // exported ShowDialogPrint does not. The expected dates therefore do not depend on the day the
    // test runs.
    const TDateTime opened = EncodeDate(2015, 1, 15) + EncodeTime(0, 30, 0);
    struct TCase {
        const char *body, *args, *expected;
    } cases[] = {
        {"<CollectType>1</CollectType>", "AI", "2015/01/14 23:00"},
        {"<CollectType>1</CollectType>", "AIP", "2015/01/14 00:00"},
        {"<CollectType>1</CollectType><ReportType>1</ReportType>", "AI", "2015/01/14 00:00"},
        {"<CollectType>1</CollectType><ReportType>1</ReportType>", "AIP", "2014/12/01 00:00"},
        {"<CollectType>1</CollectType><ReportType>2</ReportType>", "AI", "2014/12/01 00:00"},
        {"<CollectType>1</CollectType><ReportType>2</ReportType>", "AIP", "2014/01/01 00:00"},
        {"<DefaultOffs>-20</DefaultOffs>", "", "2014/12/26 00:00"},
        {"<ReportType>1</ReportType><DefaultOffs>20</DefaultOffs>", "", "2015/02/01 00:00"},
        // A yearly report starts back in the month it names; a month outside 1 to 12 names January.
        {"<ReportType>2</ReportType><YearReport><Month>4</Month></YearReport>", "", "2014/04/01 00:00"},
        {"<ReportType>2</ReportType><YearReport><Month>12</Month></YearReport>", "", "2014/12/01 00:00"},
        {"<ReportType>2</ReportType><YearReport><Month>13</Month></YearReport>", "", "2015/01/01 00:00"},
        {"<ReportType>2</ReportType><YearReport><Month>0</Month></YearReport>", "", "2015/01/01 00:00"},
        {"<ReportType>2</ReportType><YearReport><Month>1</Month><DayOff>-15</DayOff></YearReport>", "",
         "2014/01/01 00:00"},
        {"<ReportType>2</ReportType><YearReport><Month>1</Month><DayOff>-15</DayOff><MonthOff>1</MonthOff>"
         "</YearReport>",
         "", "2015/01/01 00:00"},
        {"<ReportType>2</ReportType><CollectType>1</CollectType><YearReportMonth>4</YearReportMonth>"
         "<YearReportMonthOffs>3</YearReportMonthOffs>",
         "", "2015/04/01 00:00"},
    };
    // Offsets apply before the date is cut to its period. DefaultOffs 20 moves January 15 to
    // February 4, so a monthly report proposes February 1. DayOff -15 moves it to 2014/12/31, so
    // the year is 2014; MonthOff 1 on top brings it back into 2015. With YearReportMonth 4, an
    // offset of 3 months reaches April, so the year starting 2015/04/01 is proposed.
    for (const TCase &c : cases) {
        recordeditor::TRepSetting rep;
        ASSERT_TRUE(recordeditor::ParseRepSetting(Document(c.body), rep)) << c.body;
        // A handler serves one modal dialog, so each case queues its own.
        TDialogDriver::OnNextModal([](QDialog &dialog) { TDialogDriver::Click(dialog, "OKBtn"); });
        std::string args = c.args, ext;
        TDateTime date = 0;
        ASSERT_TRUE(recordeditor::DialogPrint(rep, args, ext, date, opened)) << c.body << ' ' << c.args;
        EXPECT_EQ(FormatDateTimeLabel("yyyy/mm/dd hh:nn", date), c.expected) << c.body << ' ' << c.args;
    }
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

TEST_F(Exports, SettingsThatCannotBeReadAreReported) {
    const std::string bad = "<?xml version=\"1.0\"?><Other/>";
    EXPECT_EQ(ShowDialogEdit(nullptr, bad.data(), std::int32_t(bad.size()), nullptr, nullptr, nullptr, u""), 0);
    // A negative length is treated as an empty document, and the buffer's content plays no part in
    // the message.
    EXPECT_EQ(ShowDialogEdit(nullptr, bad.data(), -5, nullptr, nullptr, nullptr, u""), 0);
    double date = 0;
    char16_t args[8] = {}, ext[8] = {};
    EXPECT_EQ(ShowDialogPrint(nullptr, bad.data(), std::int32_t(bad.size()), &date, args, ext), 0);
    const std::string missing = Temp.File("none.xml");
    // The path is passed in quotes, but the message names it without them.
    DoEdit(nullptr, Utf8ToUtf16("\"" + missing + "\"").c_str());
    Temp.Write("broken.xml", "<?xml version=\"1.0\"?><KorvaneReportAssistant>");
    DoEdit(nullptr, Utf8ToUtf16(Temp.File("broken.xml")).c_str());
    const auto messages = RecordedMessages();
    // The indexes below follow the order of the calls above, one message for each. DoEdit returns
    // nothing, so its message is the only sign of failure.
    ASSERT_EQ(messages.size(), 5u);
    // One message with the file, when there is one, and the cause.
    const std::string other = "設定ファイルが正しく読み込めませんでした\r\nthe document element is \"Other\", not "
                              "\"KorvaneReportAssistant\"";
    EXPECT_EQ(messages[0].Text, other);
    EXPECT_EQ(messages[1].Text, "設定ファイルが正しく読み込めませんでした\r\nthe document is empty");
    EXPECT_EQ(messages[2].Text, other);
    EXPECT_EQ(messages[3].Text, missing + "\r\n設定ファイルが見つかりません");
    // rfind with position 0 tests for a prefix; the parser's own explanation after it is left
    // open.
    EXPECT_EQ(messages[4].Text.rfind(Temp.File("broken.xml") + "\r\n設定ファイルが正しく読み込めませんでした\r\n"
                                                               "not an XML document: ",
                                     0),
              0u)
        << messages[4].Text;
    EXPECT_TRUE(TDialogDriver::Log().empty());
}

TEST_F(Exports, DoEditOpensTheEditorOnAQuotedOrRelativePath) {
    Temp.Write("rep.xml", Document("<TableName>T</TableName><DialogCaption>日報修正</DialogCaption>"));
    DoEdit(nullptr, Utf8ToUtf16("\"" + Temp.File("rep.xml") + "\"").c_str());
    char cwd[4096];
    // The working directory belongs to the whole process, so it is saved here and restored before
    // the log is checked, or later tests would run inside a temporary folder.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(Temp.Path().c_str()), 0);
    DoEdit(nullptr, u"rep.xml");
    ASSERT_EQ(chdir(cwd), 0);
    const auto log = TDialogDriver::Log();
    ASSERT_EQ(log.size(), 2u);
    // A log entry begins with the dialog's caption, up to the colon. Equal entries show that the
    // quoted absolute path and the bare relative one opened the same editor.
    EXPECT_EQ(log[0].substr(0, log[0].find(':')), "日報修正");
    EXPECT_EQ(log[1], log[0]);
    EXPECT_TRUE(RecordedMessages().empty());
    // The log is emptied so that the last check counts only what the yearly setting opens.
    TDialogDriver::Clear();
    // A copy-type yearly setting opens no editor.
    const std::string yearly = Document("<ReportType>2</ReportType><TableName>T</TableName>");
    EXPECT_EQ(ShowDialogEdit(nullptr, yearly.data(), std::int32_t(yearly.size()), nullptr, nullptr, nullptr, u""), 0);
    EXPECT_TRUE(TDialogDriver::Log().empty());
}

} // namespace
