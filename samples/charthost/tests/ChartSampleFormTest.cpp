// The control-chart sample host's buttons against a recording control with the chart's own
// interface: which member each button calls and with what, the field conversions, the file
// dialogs, and the window with the real control chart.
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "samples/charthost/ChartSampleForm.h"
#include "samples/hosting/tests/RecordingControl.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "testing/TempFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Holds the one application object for the whole run. It is made before the first test because Qt
// allows no widget without it, and released after the last.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// Each test gets a fresh form whose chart is replaced by a recording control. A button click
// therefore ends as an entry in TRecordingControl::Calls(), a file question as an entry in Dialogs
// and a refusal as a recorded message, and the tests compare those three.
class ChartSampleFormTest : public testing::Test {
protected:
    void SetUp() override {
        // The real chart is made only for its member table, so the recorder answers to the same
        // ids and names as the chart does.
        TAutoPtr<TKSPCCChartX> chart = MakeAuto<TKSPCCChartX>();
        TRecordingControl::Serve("Test.RecordingChart", chart->Members());
        // StatisticVal hands its results back through its arguments, so the answer writes into
        // args. Other members get no answer. The function stays in place across Reset, which Press
        // calls before each click.
        TRecordingControl::Answer() = [](const TRecordedCall &call, std::span<TVariant> args, TVariant &) {
            if (call.Member == "StatisticVal") {
                args[0] = TVariant(10.5);
                args[1] = TVariant(12.0);
                args[2] = TVariant(-3.0);
                args[3] = TVariant(1.0 / 3);
            }
        };
        Form = std::make_unique<chartsample::TChartSampleForm>("Test.RecordingChart");
        // Takes the place of the file dialog, so no test waits for a user. It notes what was asked
        // and returns Chosen; an empty Chosen acts as a cancelled dialog.
        Form->ChooseFile = [this](bool saving, const std::string &filter, const std::string &proposed) {
            Dialogs.push_back({saving, filter, proposed});
            return Chosen;
        };
        // Calls and messages left over from building the form are dropped here, so a test sees
        // only what it causes itself.
        TRecordingControl::Reset();
        ClearRecordedMessages();
    }
    // The one call a button made.
    TRecordedCall Press(const std::string &button) {
        // EXPECT is used because gtest's ASSERT macros cannot return from a function that has a
        // value. The missing button is therefore guarded by hand, and an empty record is returned
        // when nothing was called.
        QPushButton *b = Form->Button(button);
        EXPECT_NE(b, nullptr) << button;
        TRecordingControl::Reset();
        if (b)
            b->click();
        EXPECT_EQ(TRecordingControl::Calls().size(), 1u) << button;
        return TRecordingControl::Calls().empty() ? TRecordedCall{} : TRecordingControl::Calls()[0];
    }
    // Joins the arguments' texts with "|", so 1, true, true reads "1|True|True". No arguments and
    // a single empty text both give "", and the kinds are lost, which is why they have a test of
    // their own.
    static std::string Texts(const std::vector<TVariant> &args) {
        std::string text;
        for (const TVariant &a : args)
            text += (text.empty() ? "" : "|") + a.AsText();
        return text;
    }

    struct TDialog {
        bool Saving;
        std::string Filter, Proposed;
    };
    std::unique_ptr<chartsample::TChartSampleForm> Form;
    std::vector<TDialog> Dialogs;
    std::string Chosen = "/data/chosen.file";
};

// Runs down one table on one form with no field changed, so the expected arguments are also a
// check of the form's initial field texts and options.
TEST_F(ChartSampleFormTest, EachButtonCallsItsMemberWithTheDefaults) {
    struct TCase {
        const char *Button;
        TDispId Id;
        std::string Args;
    };
    // A button is named by its group and its caption with "/" between them, since captions such as
    // "管理図" and "Xbar" occur in more than one group.
    const std::vector<TCase> cases = {
        {"データ読込・保存/CSVﾃﾞｰﾀ読込 設定", 209, ""},
        {"データ読込・保存/Key設定", 213, "1"},
        {"データ読込・保存/Korvaneｻｰﾊﾞ 接続", 262, "True"},
        {"データ読込・保存/Korvane ﾀｸﾞ選択", 261, ""},
        {"データ読込・保存/ﾃﾞｰﾀﾍﾞｰｽ接続設定", 202, ""},
        {"データ読込・保存/統計計算設定", 260, ""},
        {"アラーム編集/警報一覧", 205, ""},
        {"アラーム編集/警報設定", 206, ""},
        {"表示ﾃﾞｰﾀ編集/Excel書込", 210, ""},
        {"表示ﾃﾞｰﾀ編集/ｸﾘｯﾌﾟﾎﾞｰﾄﾞ 貼付", 247, "1000|1000|10526880"},
        {"表示ﾃﾞｰﾀ編集/印刷", 212, ""},
        {"表示ﾃﾞｰﾀ編集/品質ﾃﾞｰﾀ ｸﾘｱ", 236, ""},
        {"画面設定/ﾃﾞｰﾀ一覧画面 ｻｲｽﾞ変更/無効", 217, "False"},
        {"画面設定/下部ﾎﾞﾀﾝ群 表示切替/有効", 216, "True"},
        {"画面設定/画面切替", 243, "1"},
        {"名称設定/ﾀｲﾄﾙ変更", 248, "工程管理図タイトル"},
        {"名称設定/単位変更", 245, "単位：*****"},
        {"時刻設定/時刻指定", 220, ""},
        {"時刻設定/現時点", 218, ""},
        {"時刻設定/ﾀｲﾑｽｹｰﾙ変更", 246, "1, 5, 10, 30, 60, 360, 3600, 6000"},
        {"時刻設定/表示ｽｹｰﾙ設定", 207, ""},
        {"手動設定/ﾙｰﾙ判定", 208, ""},
        {"小数点設定/管理図", 258, "2"},
        {"小数点設定/ﾋｽﾄｸﾞﾗﾑ", 265, "2"},
        {"右軸表示設定/管理図", 254, "1|1|True"},
        {"右軸表示設定/Xbar", 255, "1|True|True"},
        {"右軸表示設定/R", 256, "1|True|True"},
        {"右軸表示設定/S", 257, "1|True|True"},
        {"線属性設定/Xbar", 239, "1|True|-1|-1|-1|-1|-1"},
        {"線属性設定/R", 240, "1|True|-1|-1|-1|-1|-1"},
        {"線属性設定/S", 241, "1|True|-1|-1|-1|-1|-1"},
        {"線属性設定/Histogram", 242, "1|True|-1|-1|-1|-1|-1"},
        {"品質ﾃﾞｰﾀ列設定/CSV列 設定", 244, "1|2"},
        {"Histogram外れ値設定/設定", 264, "True|0|0"},
        {"縦軸ｽｹｰﾙ変更/変更", 251, "0|100"},
    };
    for (const TCase &c : cases) {
        TRecordedCall call = Press(c.Button);
        EXPECT_EQ(call.Id, c.Id) << c.Button;
        EXPECT_EQ(call.Flags, DISPATCH_METHOD) << c.Button;
        EXPECT_EQ(Texts(call.Args), c.Args) << c.Button;
    }
    // None of these buttons may ask for a file or refuse a field, so both records must still be
    // empty after the whole table.
    EXPECT_TRUE(Dialogs.empty());
    EXPECT_TRUE(RecordedMessages().empty());
}

// Checks what the joined texts cannot show: -1 reads the same as a text, an integer or a double,
// yet the line colour must arrive as a text and the argument after it as a double.
TEST_F(ChartSampleFormTest, TheArgumentsHaveTheKindsOfTheMembers) {
    TRecordedCall line = Press("線属性設定/Xbar");
    ASSERT_EQ(line.Args.size(), 7u);
    EXPECT_EQ(line.Args[0].Type(), TVarType::Int32);
    EXPECT_EQ(line.Args[1].Type(), TVarType::Boolean);
    EXPECT_EQ(line.Args[2].Type(), TVarType::Text);
    EXPECT_EQ(line.Args[3].Type(), TVarType::Double);
    TRecordedCall time = Press("時刻設定/設定");
    ASSERT_EQ(time.Args.size(), 2u);
    // The date field starts as 2005/11/4 at midnight, so the argument equals the bare date with no
    // fraction of a day.
    EXPECT_DOUBLE_EQ(time.Args[0].AsDouble(), EncodeDate(2005, 11, 4));
    EXPECT_TRUE(time.Args[1].AsBoolean());
    // The second argument follows the option buttons: true at first, false once optEnd is checked.
    Form->Option("optEnd")->setChecked(true);
    EXPECT_FALSE(Press("時刻設定/設定").Args[1].AsBoolean());
    // A 16-bit argument takes its whole range, each end rounded to even first.
    for (auto [text, value] : {std::pair{"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767}, {"-32768.5", -32768}}) {
        Form->Field("edtDPoint")->setText(text);
        TRecordedCall decimals = Press("小数点設定/管理図");
        ASSERT_EQ(decimals.Args.size(), 1u) << text;
        EXPECT_EQ(decimals.Args[0].AsInt32(), value) << text;
    }
    Form->Field("edtDPoint")->setText("2");
}

TEST_F(ChartSampleFormTest, OutlierValuesAreRoundedToEvenAndPassedAsDoubles) {
    // The ties tell rounding to even from rounding away from zero: 2.5 gives 2 and -2.5 gives -2,
    // where the other rule would give 3 and -3. 12.7 is no tie and gives 13.
    const std::vector<std::tuple<const char *, const char *, double, double>> cases = {
        {"0.5", "0.0", 0.0, 0.0}, {"12.7", "-2.5", 13.0, -2.0}, {"1.5", "2.5", 2.0, 2.0}};
    for (const auto &[upper, lower, up, low] : cases) {
        Form->Field("edtUcl")->setText(upper);
        Form->Field("edtLcl")->setText(lower);
        TRecordedCall call = Press("Histogram外れ値設定/設定");
        ASSERT_EQ(call.Args.size(), 3u);
        // The value is whole after rounding but must still travel as a double, so the kind is
        // checked apart from the number.
        EXPECT_EQ(call.Args[1].Type(), TVarType::Double);
        EXPECT_EQ(call.Args[1].AsDouble(), up) << upper;
        EXPECT_EQ(call.Args[2].AsDouble(), low) << lower;
    }
}

// Covers the three messages: text that is no finite number, a number outside 16 bits after
// rounding, and an impossible date. A refusal must give exactly one message and no call.
TEST_F(ChartSampleFormTest, AFieldThatDoesNotConvertIsSaidAndNothingIsCalled) {
    const std::vector<std::tuple<const char *, const char *, const char *, std::string>> cases = {
        {"edtMin", "abc", "縦軸ｽｹｰﾙ変更/変更", "'abc' は有効な浮動小数点数ではありません"},
        {"edtMax", "1e999", "縦軸ｽｹｰﾙ変更/変更", "'1e999' は有効な浮動小数点数ではありません"},
        {"edtGraphNo", "x", "画面切替", "'x' は有効な浮動小数点数ではありません"},
        {"edtDPoint", "40000", "小数点設定/管理図", "'40000' は整数の範囲を超えています"},
        {"edtDPoint", "32768", "小数点設定/管理図", "'32768' は整数の範囲を超えています"},
        {"edtDPoint", "32767.5", "小数点設定/管理図", "'32767.5' は整数の範囲を超えています"},
        {"edtDPoint", "-32769", "小数点設定/管理図", "'-32769' は整数の範囲を超えています"},
        {"edtDateTime", "2005/13/45", "時刻設定/設定", "'2005/13/45' は正しい日付と時刻ではありません"},
        {"edtLineColor", "red", "線属性設定/R", "'red' は有効な浮動小数点数ではありません"},
    };
    for (const auto &[field, text, button, message] : cases) {
        // One form serves all the cases, so each puts the field's text back. Without that, "abc"
        // left in edtMin would be what the scale button refuses in the next case, which is about
        // edtMax.
        const QString before = Form->Field(field)->text();
        Form->Field(field)->setText(text);
        ClearRecordedMessages();
        TRecordingControl::Reset();
        // A name without "/" is taken as a button of the group "画面設定": "画面切替" becomes "画面設定/画面切替".
        // The click is made directly because Press expects exactly one call and here there must be
        // none.
        const std::string name = std::string(button).find('/') == std::string::npos ? std::string("画面設定/") + button : button;
        Form->Button(name)->click();
        EXPECT_TRUE(TRecordingControl::Calls().empty()) << button;
        ASSERT_EQ(RecordedMessages().size(), 1u) << button;
        EXPECT_EQ(RecordedMessages()[0].Text, message);
        Form->Field(field)->setText(before);
    }
}

// Runs each file button twice, once with a path and once cancelled. The chosen path must arrive as
// the only argument, and the dialog must have been asked with the right direction, filter and
// proposed name.
TEST_F(ChartSampleFormTest, FileButtonsCallOnlyWithAChosenPath) {
    struct TCase {
        const char *Button;
        TDispId Id;
        bool Saving;
        std::string Filter, Proposed;
    };
    const std::vector<TCase> cases = {
        {"データ読込・保存/設定ﾌｧｲﾙ(*.XML)読込", 203, false, "XMLファイル(*.xml)|*.XML", ""},
        {"データ読込・保存/設定ﾌｧｲﾙ(*.XML)保存", 204, true, "XMLファイル(*.xml)|*.XML", ""},
        {"データ読込・保存/ﾃﾞｰﾀﾌｧｲﾙ(*.csv)読込", 201, false, "CSVファイル(*.csv)|*.csv", "TEST.csv"},
        {"アラーム編集/警報一覧 保存", 215, true, "CSVファイル(*.csv)|*.csv", ""},
        {"表示ﾃﾞｰﾀ編集/管理図(*.bmp)保存", 249, true, "BMPファイル(*.bmp)|*.bmp", ""},
    };
    for (const TCase &c : cases) {
        // Emptied for each case so that the count of one below speaks of this button alone; Chosen
        // is set again because the case before left it empty.
        Dialogs.clear();
        Chosen = "/data/chosen.file";
        TRecordedCall call = Press(c.Button);
        EXPECT_EQ(call.Id, c.Id);
        EXPECT_EQ(Texts(call.Args), Chosen);
        ASSERT_EQ(Dialogs.size(), 1u);
        EXPECT_EQ(Dialogs[0].Saving, c.Saving) << c.Button;
        EXPECT_EQ(Dialogs[0].Filter, c.Filter) << c.Button;
        EXPECT_EQ(Dialogs[0].Proposed, c.Proposed) << c.Button;
        // Cancelled: nothing is called.
        Chosen.clear();
        // Clicked without Press, whose check for one call would fail on a cancelled dialog.
        TRecordingControl::Reset();
        Form->Button(c.Button)->click();
        EXPECT_TRUE(TRecordingControl::Calls().empty()) << c.Button;
    }
}

// Follows the results back from the control: the recording answer fills four arguments in the
// order average, maximum, minimum, sigma, and the form writes them as number texts, so 12.0 shows
// as "12".
TEST_F(ChartSampleFormTest, ExtractWritesTheFourStatisticsAndPrintsThem) {
    TRecordedCall call = Press("ﾃﾞｰﾀ抽出/抽出");
    EXPECT_EQ(call.Id, 250);
    EXPECT_EQ(Form->Field("edtAve")->text().toStdString(), "10.5");
    EXPECT_EQ(Form->Field("edtStMax")->text().toStdString(), "12");
    EXPECT_EQ(Form->Field("edtStMin")->text().toStdString(), "-3");
    EXPECT_EQ(Form->Field("edtSig")->text().toStdString(), "0.333333333333333");
    // The printed list holds the same four texts in the same order as the arguments.
    EXPECT_EQ(Form->PrintedTexts(), (std::vector<std::string>{"10.5", "12", "-3", "0.333333333333333"}));
}

// Builds its own form without naming a control, which gives the real chart instead of the
// fixture's recorder.
TEST_F(ChartSampleFormTest, TheWindowHostsTheRealChartAndEveryTextFits) {
    TTempFolder folder;
    chartsample::TChartSampleForm form;
    EXPECT_EQ(form.windowTitle().toStdString().rfind("工程管理図", 0), 0u);
    form.show();
    EXPECT_EQ(form.Chart().Widget()->geometry(), QRect(8, 8, 777, 537));
    // The search also finds buttons inside the chart, which are left out because only the form's
    // own captions are measured. A button must be at least 4 pixels wider than its caption in its
    // own font.
    for (QPushButton *b : form.findChildren<QPushButton *>())
        if (b->isVisibleTo(&form) && !form.Chart().Widget()->isAncestorOf(b)) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 4) << b->text().toStdString();
        }
    // The path is built from the source folder, so finding the settings file does not depend on
    // where the test is started.
    TVariant path(std::string(KV_SOURCE_DIR) + "/samples/controlchart/BoilerPressure.xml");
    EXPECT_TRUE(form.Chart().Call(203, std::span<TVariant>(&path, 1)).Ok());
    RenderWidgetToPng(&form, folder.File("chart-sample.png"));
    // The temporary folder goes away with the test, so the picture is copied out when this
    // variable names a folder. A copy that fails throws and so fails the test.
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        std::filesystem::copy_file(folder.File("chart-sample.png"), std::string(keep) + "/chart-sample.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace
