// The multi-chart sample host's buttons against a recording control with the multi-chart's own
// interface, and the window with the real control.
#include "platform/system/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "samples/hosting/tests/RecordingControl.h"
#include "samples/multicharthost/MultiChartSampleForm.h"
#include "spc/multichart/activex/KSPCMCChartX.h"
#include "testing/TempFolder.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Presses the form's buttons and compares the calls that reach the control with the expected ones.
// Most of the tests run against a recording control served under its own program id, and the last
// one drives the real control inside a temporary working directory. The environment prepares the
// application once before the first test and releases it after the last, because Qt widgets cannot
// be made without one.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// What the recording control answers when the form reads BtnVisible. SetUp puts it back to true,
// so the last value of the toggle test does not reach another test.
bool gButtonsShown = true;

class MultiChartSampleFormTest : public testing::Test {
protected:
    // The order matters: the recording control must be served under its program id before the
    // form's constructor asks for that id. Its member table comes from a real chart object, so the
    // ids checked below are the real interface's. The closing Reset drops whatever the form called
    // while it was being built.
    void SetUp() override {
        TAutoPtr<TKSPCMCChartX> chart = MakeAuto<TKSPCMCChartX>();
        TRecordingControl::Serve("Test.RecordingMultiChart", chart->Members());
        gButtonsShown = true;
        TRecordingControl::Answer() = [](const TRecordedCall &call, std::span<TVariant>, TVariant &result) {
            if (call.Member == "BtnVisible")
                result = TVariant(gButtonsShown);
        };
        Form = std::make_unique<multichartsample::TMultiChartSampleForm>("Test.RecordingMultiChart");
        // Chosen is read at the moment of the click, so a test can change it after SetUp has run.
        Form->ChooseFile = [this] { return Chosen; };
        TRecordingControl::Reset();
    }
    // Resets the recorder first, so the returned list holds only the calls of this click. A
    // missing button is reported with EXPECT, since gtest's ASSERT cannot be used in a function
    // that returns a value, and the result is then an empty list.
    std::vector<TRecordedCall> Press(const std::string &caption) {
        TRecordingControl::Reset();
        QPushButton *b = Form->Button(caption);
        EXPECT_NE(b, nullptr) << caption;
        if (b)
            b->click();
        return TRecordingControl::Calls();
    }
    std::unique_ptr<multichartsample::TMultiChartSampleForm> Form;
    std::string Chosen = "/data/lines.xml";
};

TEST_F(MultiChartSampleFormTest, EachButtonCallsOneMemberWithItsFixedArguments) {
    struct TCase {
        const char *Caption;
        TDispId Id;
        TInvokeFlags Flags;
        std::string Arg; // the first argument as text, "" for none
    };
    // A method call and a property put are told apart by the flags. Only the first argument is
    // compared, as text: the 0 of 定義選択 becomes "0", and a call without arguments counts as "".
    const std::vector<TCase> cases = {
        {"新規作成", 204, DISPATCH_METHOD, ""},
        {"設定ファイル読込", 202, DISPATCH_METHOD, "/data/lines.xml"},
        {"設定ファイル保存", 203, DISPATCH_METHOD, "C:\\test.XML"},
        {"Excelに貼り付け", 226, DISPATCH_METHOD, ""},
        {"印刷", 227, DISPATCH_METHOD, ""},
        {"タイトル名設定", 216, DISPATCH_METHOD, multichartsample::HostTitle},
        {"定義選択", 225, DISPATCH_METHOD, "0"},
        {"定義ファイル設定画面", 201, DISPATCH_METHOD, ""},
        {"現時点", 224, DISPATCH_METHOD, ""},
        {"SQL_X", 220, DISPATCH_PROPERTYPUT, "select ptime, ucl, lcl from SPC_CChart_CONTROL"},
        {"SQL_R", 217, DISPATCH_PROPERTYPUT, "select PTIME,NONAME1,NONAME2 from 検査データ"},
        {"SQL_S", 218, DISPATCH_PROPERTYPUT, "select PTIME,NONAME1,NONAME2 from 検査データ"},
        {"SQL", 219, DISPATCH_PROPERTYPUT,
         "select PTIME, 厚み From 検査データ where PTIME >= :tfrom and PTIME <= :tto"},
    };
    for (const TCase &c : cases) {
        const std::vector<TRecordedCall> calls = Press(c.Caption);
        // Has to be an ASSERT, because the checks after it index calls[0].
        ASSERT_EQ(calls.size(), 1u) << c.Caption;
        EXPECT_EQ(calls[0].Id, c.Id) << c.Caption;
        EXPECT_EQ(calls[0].Flags, c.Flags) << c.Caption;
        EXPECT_EQ(calls[0].Args.empty() ? std::string() : calls[0].Args[0].AsText(), c.Arg) << c.Caption;
    }
}

TEST_F(MultiChartSampleFormTest, TheDateButtonStartsTheWindowNow) {
    const TDateTime before = Now();
    const std::vector<TRecordedCall> calls = Press("日付時刻設定");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Id, 223);
    ASSERT_EQ(calls[0].Args.size(), 2u);
    // The argument must lie between a time taken before the click and one taken after it, so the
    // test needs no fixed clock.
    EXPECT_GE(calls[0].Args[0].AsDouble(), before);
    EXPECT_LE(calls[0].Args[0].AsDouble(), Now());
    EXPECT_FALSE(calls[0].Args[1].AsBoolean());
}

// With the buttons shown the read is answered true and the put must carry false; the second round
// checks the reverse. A fixed value in the put would fail one of the two rounds.
TEST_F(MultiChartSampleFormTest, TheButtonGroupToggleReadsThenWritesTheNegation) {
    for (bool shown : {true, false}) {
        gButtonsShown = shown;
        const std::vector<TRecordedCall> calls = Press("下部ボタン郡の表示・非表示");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].Flags, DISPATCH_PROPERTYGET);
        EXPECT_EQ(calls[1].Id, 228);
        EXPECT_EQ(calls[1].Flags, DISPATCH_PROPERTYPUT);
        EXPECT_EQ(calls[1].Args[0].AsBoolean(), !shown);
    }
}

TEST_F(MultiChartSampleFormTest, ACancelledOpenDialogCallsNothing) {
    Chosen.clear();
    EXPECT_TRUE(Press("設定ファイル読込").empty());
}

TEST_F(MultiChartSampleFormTest, TheRealControlTakesTheWindowWidthAndTheFixedSqlNeedsADefinition) {
    TTempFolder folder;
    // The save button passes "C:\\test.XML", which is an ordinary relative file name on a POSIX
    // system, so the file lands in the working directory. That is why the test moves into the temp
    // folder. It uses EXPECT throughout, so a failed check still reaches the line that restores
    // the directory.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    {
        multichartsample::TMultiChartSampleForm form;
        EXPECT_EQ(form.windowTitle().toStdString(), "Form1");
        EXPECT_EQ(form.Label1->text().toStdString(), "Label1");
        form.show();
        EXPECT_EQ(form.Chart().Widget()->geometry().topLeft(), QPoint(8, 8));
        EXPECT_EQ(form.Chart().Widget()->width(), form.width() - 20);
        EXPECT_EQ(form.Chart().Widget()->height(), 521);
        // Without a chart definition the SQL is ignored.
        form.Button("SQL")->click();
        TInvokeResult sql = form.Chart().Get(219);
        EXPECT_TRUE(sql.Ok());
        EXPECT_EQ(sql.Value.AsText(), "");
        // The toggle twice restores the buttons.
        const bool shown = form.Chart().Get(228).Value.AsBoolean();
        form.Button("下部ボタン郡の表示・非表示")->click();
        EXPECT_EQ(form.Chart().Get(228).Value.AsBoolean(), !shown);
        form.Button("下部ボタン郡の表示・非表示")->click();
        EXPECT_EQ(form.Chart().Get(228).Value.AsBoolean(), shown);

        // Loads the list by calling member 202 directly, the same one the 設定ファイル読込 button calls,
        // so no file dialog is needed.
        TVariant list(std::string(KV_SOURCE_DIR) + "/samples/multichart/PlantLines.kmc");
        EXPECT_TRUE(form.Chart().Call(202, std::span<TVariant>(&list, 1)).Ok());
        form.Button("定義選択")->click();
        form.Button("設定ファイル保存")->click();
        EXPECT_TRUE(std::filesystem::exists(folder.File("C:\\test.XML")));
        // findChildren searches the whole tree and so also returns the control's own buttons; the
        // isAncestorOf test leaves those out. The host's buttons must show their caption with at
        // least 4 pixels to spare.
        for (QPushButton *b : form.findChildren<QPushButton *>())
            if (!form.Chart().Widget()->isAncestorOf(b)) {
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 4) << b->text().toStdString();
            }
        RenderWidgetToPng(&form, folder.File("multichart-sample.png"));
        if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
            std::filesystem::copy_file(folder.File("multichart-sample.png"),
                                       std::string(keep) + "/multichart-sample.png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::current_path(cwd);
}

} // namespace
