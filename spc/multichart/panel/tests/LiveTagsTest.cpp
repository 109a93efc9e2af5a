// Live control lines of a chart list fed by the core API stand-in: values written by another
// client arrive on the library's thread, are stored on the form's, and the refresh cycle makes
// them the shown item's fixed lines; the trigger of the handshake mode is consumed. And the
// chart list dialog of the panel.
#include "EngineFixture.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "spc/multichart/panel/MCChart.h"
#include "spc/multichart/panel/ParamListDlg.h"

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace {

int32_t TagId(const char *name) {
    char slot[256] = {};
    std::strncpy(slot, name, 255);
    int32_t id = -1;
    KorCoreApiD::KvGetTagIDS2(1, slot, 256, 0, &id, 4, 0, -1, -1);
    return id;
}

void Write(const char *name, double v) {
    int32_t id = TagId(name);
    ASSERT_EQ(KorCoreApiD::KvWrite(0, "", 1, 1, 8, &id, &v), 0) << name;
}

double Read(const char *name) {
    KorCoreApiD::TCoreTagValue record{};
    record.Id = TagId(name);
    EXPECT_EQ(KorCoreApiD::KvRead(0, "", 1, &record), 1) << name;
    double v = 0;
    std::memcpy(&v, record.Value, 8);
    return v;
}

bool WaitFor(const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class MultiChartPanel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TApplication::Ensure(); }
    static void TearDownTestSuite() { TApplication::Release(); }
    void SetUp() override {
        ClearRecordedMessages();
        Temp.Write("tags.csv", "name,type,value\nP,double,0\nCL,double,50\nUCL,double,60\nLCL,double,40\n"
                               "A1,double,1\nA2,double,2\nB1,double,3\nC1,double,0\nC2,double,0\nC3,double,0\n");
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        unsetenv("KORVANE_TAGSERVER");
        Temp.Write("a.csv", "2031/01/05 10:00:00,1,2\n2031/01/05 10:01:00,2,3\n");
    }
    void TearDown() override {
        Panel.reset();
        KorCoreApiD::CoreApiDisconnect();
        unsetenv("KORVANE_TAGFILE");
    }
    // Items a, b, c.. with these listed tags each; the first has the X statistics tags.
    void Load(int mode, const std::vector<std::vector<std::string>> &lists = {{"A1", "A2"}, {"B1"}}) {
        auto item = [&](const std::string &name, bool stati, std::vector<std::string> tags) {
            return WriteItemDoc(Temp, name, [&](TPFormat &pf) {
                CsvItem(pf, Temp.File("a.csv"), 2);
                pf.SetBool("bXStati", stati);
                pf.SetInt("XPTagType", mode);
                pf.SetText("XPTagName", "P");
                pf.SetText("XCLTagName", "CL");
                pf.SetText("XUCLTagName", "UCL");
                pf.SetText("XLCLTagName", "LCL");
                pf.SetInt("StatiTagUID", 0);
                for (size_t i = 0; i < tags.size(); ++i)
                    pf.KvTags[static_cast<int>(i) + 1].Name = tags[i];
            });
        };
        std::vector<std::pair<std::string, std::string>> items;
        for (size_t i = 0; i < lists.size(); ++i) {
            const std::string name(1, static_cast<char>('a' + i));
            items.push_back({item(name + ".xml", i == 0, lists[i]), std::string(1, static_cast<char>('A' + i))});
        }
        Panel = std::make_unique<TMCChart>();
        Panel->LoadPFile(WriteChartList(Temp, "list.kmc", items));
    }
    TTempFolder Temp;
    std::unique_ptr<TMCChart> Panel;
};

TEST_F(MultiChartPanel, LiveTagValuesBecomeTheShownItemsLines) {
    Load(0);
    TMChartEngine &c = Panel->Chart();
    ASSERT_EQ(c.FParams.Count(), 2);
    EXPECT_GE(c.FSyncID, 0);
    // The items' listed tags share the first slots (A1, A2, then B1 in slot 2); each item has
    // its own block after them.
    EXPECT_EQ(c.FParams.Items(0)->KvTagIDs[1], TagId("A1"));
    EXPECT_EQ(c.FParams.Items(1)->KvTagIDs[1], TagId("B1"));
    EXPECT_EQ(c.FParams.Items(0)->XKvStati.TagID[2], TagId("CL"));
    Write("UCL", 62);
    Write("LCL", 38);
    Write("CL", 51.5);
    Write("B1", 7.5);
    // Stored on the form's thread as they arrive; the refresh cycle takes them into the items.
    ASSERT_TRUE(WaitFor([&] { return c.FRData[101] == 51.5 && c.FRData[2] == 7.5; }));
    c.FOnTimer();
    const PParamRec &p = *c.FParams.Items(0);
    EXPECT_FALSE(p.XVStyle.At);
    EXPECT_EQ(p.XVStyle.vUCL, 62);
    EXPECT_EQ(p.XVStyle.vLCL, 38);
    EXPECT_EQ(p.CalcXCL, 51.5);
    EXPECT_EQ(c.FParams.Items(1)->TagValues[1], 7.5);
    EXPECT_TRUE(RecordedMessages().empty());
}

// Items with 2, 0 and 3 listed tags: slots 0, 1 are the first item's, slot 2 the second item's
// empty first name, slots 3..5 the third item's, and its values reach the third item.
TEST_F(MultiChartPanel, AnItemWithoutListedTagsTakesOneSharedSlot) {
    Load(0, {{"A1", "A2"}, {}, {"C1", "C2", "C3"}});
    TMChartEngine &c = Panel->Chart();
    ASSERT_EQ(c.FParams.Count(), 3);
    EXPECT_EQ(c.FParams.Items(0)->KvTagIDs[2], TagId("A2"));
    EXPECT_EQ(c.FParams.Items(1)->KvTagIDs[1], -1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(c.FParams.Items(2)->KvTagIDs[i], TagId(("C" + std::to_string(i)).c_str())) << i;
    Write("C3", 4.25);
    ASSERT_TRUE(WaitFor([&] { return c.FRData[5] == 4.25; }));
    c.FOnTimer();
    EXPECT_EQ(c.FParams.Items(2)->TagValues[3], 4.25);
}

TEST_F(MultiChartPanel, TheLiveHandshakeModeConsumesItsTrigger) {
    Load(3);
    TMChartEngine &c = Panel->Chart();
    ASSERT_GE(c.FSyncID, 0);
    Write("UCL", 60);
    Write("LCL", 40);
    Write("CL", 45);
    Write("P", 1);
    ASSERT_TRUE(WaitFor([&] { return c.FRData[101] == 45 && c.FRData[100] == 1; }));
    c.FOnTimer();
    EXPECT_EQ(c.FParams.Items(0)->XVStyle.vCL, 45);
    // The trigger went back to 0 here and on the server, so a later change of CL alone changes nothing.
    EXPECT_EQ(c.FRData[100], 0);
    EXPECT_EQ(Read("P"), 0);
    Write("CL", 47);
    ASSERT_TRUE(WaitFor([&] { return c.FRData[101] == 47; }));
    c.FOnTimer();
    EXPECT_EQ(c.FParams.Items(0)->TagValues[102], 47);
    EXPECT_EQ(c.FParams.Items(0)->XVStyle.vCL, 45);
}

TEST_F(MultiChartPanel, ParamListRowsNeedBothTextsAndConfirmedRowsReloadTheItems) {
    const std::string doc = WriteItemDoc(Temp, "one.xml", nullptr);
    TMCChart panel;
    // A row with only a name keeps the dialog open with the warning; filling its file lets OK close it.
    TDialogDriver::Expect<TParamListDlg>([&](TParamListDlg &d) {
        d.Grid()->SetCells(1, 1, "Line 1");
        d.Button1()->click();
        EXPECT_EQ(RecordedMessages().back().Text, "XMLファイルが指定されていません。");
        d.Grid()->SetCells(2, 1, doc);
        d.Grid()->SetCells(2, 3, "orphan.xml");
        d.Button1()->click();
        EXPECT_EQ(RecordedMessages().back().Text, "ライン名が入力されていません。");
        d.Grid()->SetCells(2, 3, "");
        d.LatestCheck()->SetChecked(true);
        d.Button1()->click();
    });
    panel.ParamList();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    TMChartEngine &c = panel.Chart();
    EXPECT_EQ(c.FParamNameList, (std::vector<std::string>{"Line 1"}));
    EXPECT_TRUE(c.FLatestVisible);
    EXPECT_EQ(c.FParams.Count(), 1);
    EXPECT_EQ(c.ComboText(), "Line 1");
    // Confirming an empty list warns and reads nothing.
    ClearRecordedMessages();
    TDialogDriver::Expect<TParamListDlg>([](TParamListDlg &d) {
        d.Grid()->SetCells(1, 1, "");
        d.Grid()->SetCells(2, 1, "");
        d.Button1()->click();
    });
    panel.ParamList();
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(RecordedMessages().back().Text, "XMLファイルが指定されていません");
}

TEST_F(MultiChartPanel, TheFileCellsEllipsisPutsTheChosenXmlFileIntoItsRow) {
    const std::string doc = WriteItemDoc(Temp, "two.xml", nullptr);
    TParamListDlg dialog;
    TMOStringGrid &grid = *dialog.Grid();
    EXPECT_EQ(grid.GridColumns()->GetItems(1)->ButtonStyle(), cbsSimple);
    ASSERT_EQ(grid.GridColumns()->GetItems(2)->ButtonStyle(), cbsEllipsis);
    EXPECT_EQ(grid.GridColumns()->GetItems(0)->ImeMode(), imDisable);
    grid.FocusCell(2, 4);
    TDialogDriver::OnNextModal([&](QDialog &d) {
        auto *files = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle().toStdString(), "XMLファイル選択");
        EXPECT_TRUE(files->nameFilters().join(";").contains("*.XML"));
        EXPECT_EQ(files->defaultSuffix().toStdString(), "xml");
        files->setDirectory(QString::fromStdString(Temp.Path()));
        files->selectFile("two.xml");
        QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
    });
    grid.DoEditBtnClick();
    EXPECT_EQ(grid.Cells(2, 4), doc);
    EXPECT_EQ(grid.Cells(2, 3), "");
    // Closed without a choice: the cell keeps its file.
    TDialogDriver::OnNextModal([](QDialog &) {});
    grid.DoEditBtnClick();
    EXPECT_EQ(grid.Cells(2, 4), doc);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

} // namespace

TEST_F(MultiChartPanel, APointTagNoNumberOfARuleSetsNoLines) {
    // Mode 2 takes the tag lines while the point tag reads 0; NaN, infinities, a text slot and
    // values far past an int are no 0.
    Load(2);
    TMChartEngine &c = Panel->Chart();
    ASSERT_GE(c.FSyncID, 0);
    ASSERT_TRUE(WaitFor([&] { return c.FRData[101] < KMissingValue; })); // CL delivered
    const double odd[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, TMChartEngine::KTextSlot, 4.3e9, -4.3e9};
    for (double point : odd) {
        const double shown = c.FParams.Items(0)->XVStyle.vCL;
        c.FRData[100] = point;
        c.FRData[101] = shown + 1;
        c.FOnTimer();
        EXPECT_EQ(c.FParams.Items(0)->XVStyle.vCL, shown) << point;
    }
    c.FRData[100] = 0.5;
    c.FRData[101] = 44;
    c.FOnTimer();
    EXPECT_EQ(c.FParams.Items(0)->XVStyle.vCL, 44);
}
