// The grid control: SRC loads from the posted load and an empty SRC removes the grid; tags come
// live from the core API stand-in (values written by another client reach the cells on the
// form's thread); event cells raise OnDoEvent; the grid is rendered to a picture.
#include "GateTestSupport.h"
#include "grid/control/activex/KvGrid.h"
#include "grid/control/FilterDlg.h"
#include "grid/control/SearchDlg.h"
#include "platform/com/ClientSite.h"
#include "platform/system/CodePage.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "testing/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenu>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

class TControlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TControlEnvironment);

void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

bool WaitFor(const std::function<bool()> &done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

void Write(const char *name, double v) {
    char slot[256] = {};
    std::strncpy(slot, name, 255);
    int32_t id = -1;
    KorCoreApiD::KvGetTagIDS2(1, slot, 256, 0, &id, 4, 0, -1, -1);
    ASSERT_EQ(KorCoreApiD::KvWrite(0, "", 1, 1, 8, &id, &v), 0) << name;
}

const char *const Document = R"x(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Basic FontSize="10" RowHeight="22"/>
  <Color>
    <Item No="1" FontColor="clWhite" Color="clRed"/>
    <Item No="2" FontColor="clBlack" Color="clLime"/>
  </Color>
  <Columns>
    <Item Caption="設備" Width="120"/>
    <Item Caption="値" Width="90" Align="1" NumFormat="%.1f"/>
    <Item Caption="状態" Width="90" Align="2"/>
    <Item Caption="操作" Width="80" Button="1" Align="2"/>
  </Columns>
  <Data>
    <Item Group="ポンプ" 設備_D="'ポンプ1" 値_D="[P1]" 状態_D="=IIF([P1]>50,'高','正常')" 状態_A="CL:=IIF([P1]>50,1,2)" 操作_D="'起動" 操作_A="EV:'start&#10;P1"/>
    <Item Group="ポンプ" 設備_D="'ポンプ2" 値_D="[P2]" 状態_D="=IIF([P2]>50,'高','正常')" 状態_A="CL:=IIF([P2]>50,1,2)" 操作_D="'起動"/>
    <Item Group="弁" 設備_D="'弁1" 値_D="=[P1]+[P2]" 状態_D="[Nope]" 操作_D="=YEAR([Nope])+1"/>
  </Data>
</Root>)x";

class KvGridControl : public ::testing::Test {
protected:
    void SetUp() override {
        Temp.Write("tags.csv", "name,type,value\nP1,double,12.5\nP2,double,70\n");
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        unsetenv("KORVANE_TAGSERVER");
        Temp.Write("grid.xml", Document);
    }
    void TearDown() override { unsetenv("KORVANE_TAGFILE"); }
    TTempFolder Temp;
};

} // namespace

TEST_F(KvGridControl, LoadsLiveAndRaisesEvents) {
    std::vector<std::string> fired;
    auto control = MakeAuto<TKvGrid>();
    control->Widget()->resize(420, 200);
    control->Put("SRC", TVariant(Temp.File("grid.xml")));
    EXPECT_EQ(control->Grid(), nullptr) << "the load waits for the posted message";
    WaitFor([&] { return control->Grid() != nullptr || !control->LoadError().empty(); });
    kvgrid::TFormGrid *grid = control->Grid();
    ASSERT_NE(grid, nullptr) << control->LoadError();
    ASSERT_TRUE(KorCoreApiD::KvWrite) << "the core API stand-in was not loaded";
    EXPECT_TRUE(grid->CoreSubscribed());
    kvgrid::TGridSheet &sheet = grid->Sheet();
    EXPECT_EQ(sheet.CellText[0], (std::vector<std::string>{"ポンプ1", "12.5", "正常", "起動"}));
    EXPECT_EQ(sheet.CellText[1][2], "高");
    EXPECT_EQ(sheet.CellText[2][1], "82.5");
    EXPECT_EQ(sheet.CellText[2][2], "") << "an unknown tag shows nothing";
    EXPECT_EQ(sheet.CellText[2][3], "") << "nor a formula over it";
    EXPECT_EQ(grid->TabControl1->count(), 3);

    Write("P1", 60);
    EXPECT_TRUE(WaitFor([&] { return sheet.CellText[0][1] == "60.0"; })) << sheet.CellText[0][1];
    EXPECT_EQ(sheet.CellText[0][2], "高");
    EXPECT_EQ(sheet.CellText[2][1], "130.0");
    EXPECT_EQ(grid->EasyListview1->topLevelItem(0)->text(1).toStdString(), "60.0");

    control->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
        fired.push_back(name);
        for (const TVariant &a : args)
            fired.push_back(a.AsText());
    });
    grid->CellClicked(0, 3);
    grid->CellClicked(1, 3);
    EXPECT_EQ(fired, (std::vector<std::string>{"OnDoEvent", "start", "P1"}));
    fired.clear();

    // A group tab shows its rows only.
    grid->SelectTab(2);
    EXPECT_TRUE(grid->EasyListview1->topLevelItem(0)->isHidden());
    EXPECT_FALSE(grid->EasyListview1->topLevelItem(2)->isHidden());
    grid->SelectTab(0);
    // The condition dialog refuses OK without a first operator; with one, the filter hides rows.
    TDialogDriver::Expect<kvgrid::TDlgFilter>([](kvgrid::TDlgFilter &d) {
        TDialogDriver::SetItemIndex(d, "cmbOpe1", 0);
        TDialogDriver::Click(d, "OKBtn");
        EXPECT_TRUE(d.isVisible());
        TDialogDriver::SetText(d, "edtPattern1", "ポンプ*");
        TDialogDriver::SetItemIndex(d, "cmbOpe1", int(kvgrid::tyEqual));
        TDialogDriver::Click(d, "OKBtn");
    });
    grid->N_FilterClick(0);
    for (const auto &f : TDialogDriver::Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ(sheet.Columns[0].Def.ftypFilter, kvgrid::tyFilter);
    EXPECT_FALSE(grid->EasyListview1->topLevelItem(0)->isHidden());
    EXPECT_TRUE(grid->EasyListview1->topLevelItem(2)->isHidden());
    grid->ClearFilter(0);
    EXPECT_FALSE(grid->EasyListview1->topLevelItem(2)->isHidden());
    // Value list: searching "2" keeps ポンプ2 only, and no blank cells.
    TDialogDriver::Expect<kvgrid::TDlgSearch>([](kvgrid::TDlgSearch &d) {
        EXPECT_EQ(d.EasyListview1->count(), 4);
        TDialogDriver::SetText(d, "ButtonedEdit1", "2");
        EXPECT_TRUE(d.EasyListview1->item(1)->isHidden());
        d.accept();
    });
    grid->N_SearchClick(0);
    EXPECT_EQ(sheet.Columns[0].Def.ftypFilter, kvgrid::tySearch);
    EXPECT_EQ(sheet.Columns[0].Def.fslFilterList, (std::vector<std::string>{"ポンプ2"}));
    EXPECT_EQ(sheet.Columns[0].Def.ftypNull, kvgrid::tyNullUnCheck);
    EXPECT_TRUE(grid->EasyListview1->topLevelItem(0)->isHidden());
    EXPECT_FALSE(grid->EasyListview1->topLevelItem(1)->isHidden());
    // Unchecking every value leaves the column without a filter.
    TDialogDriver::Expect<kvgrid::TDlgSearch>([](kvgrid::TDlgSearch &d) {
        d.EasyListview1->item(0)->setCheckState(Qt::Unchecked);
        d.accept();
    });
    grid->ClearFilter(0);
    grid->N_SearchClick(0);
    EXPECT_EQ(sheet.Columns[0].Def.ftypFilter, kvgrid::tyFilterNon);
    EXPECT_FALSE(grid->EasyListview1->topLevelItem(0)->isHidden());
    // Blank cells left out with no value kept is no filter either; blank cells kept alone are one.
    grid->SetValueFilter(0, {}, kvgrid::tyNullUnCheck);
    EXPECT_EQ(sheet.Columns[0].Def.ftypFilter, kvgrid::tyFilterNon);
    grid->SetValueFilter(0, {}, kvgrid::tyNullCheck);
    EXPECT_EQ(sheet.Columns[0].Def.ftypFilter, kvgrid::tySearch);
    EXPECT_TRUE(grid->EasyListview1->topLevelItem(0)->isHidden());
    grid->ClearFilter(0);
    grid->SortColumn(1, 2);
    EXPECT_EQ(grid->RowOrder(), (std::vector<int>{2, 1, 0}));

    const std::string picture = Temp.File("grid.png");
    RenderWidgetToPng(control->Widget(), picture);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(picture)));
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        QFile::copy(QString::fromStdString(picture), QString::fromStdString(std::string(keep) + "/kvgrid.png"));

    // A document that does not read leaves the grid form showing what it showed; the next one
    // loads into the same form.
    Temp.Write("bad.xml", "<Root>");
    control->Put("SRC", TVariant(Temp.File("bad.xml")));
    Settle();
    EXPECT_NE(control->LoadError().find("bad.xml"), std::string::npos) << control->LoadError();
    EXPECT_EQ(control->Grid(), grid);
    EXPECT_EQ(sheet.CellText[0][0], "ポンプ1");
    EXPECT_EQ(grid->EasyListview1->topLevelItemCount(), 3);
    Temp.Write("two.xml", R"x(<Root><Columns><Item Caption="N"/></Columns><Data><Item N_D="'x"/></Data></Root>)x");
    control->Put("SRC", TVariant(Temp.File("two.xml")));
    Settle();
    EXPECT_EQ(control->LoadError(), "");
    EXPECT_EQ(control->Grid(), grid);
    EXPECT_EQ(grid->EasyListview1->topLevelItemCount(), 1);
    EXPECT_EQ(sheet.CellText[0], (std::vector<std::string>{"x"}));

    control->Put("SRC", TVariant(std::string()));
    Settle();
    EXPECT_EQ(control->Grid(), nullptr);
    control->Put("SRC", TVariant(Temp.File("missing.xml")));
    Settle();
    EXPECT_NE(control->LoadError().find("missing.xml"), std::string::npos);
    Temp.Write("bad.xml", "<Root>");
    control->Put("SRC", TVariant(Temp.File("bad.xml")));
    Settle();
    EXPECT_NE(control->LoadError().find("well-formed"), std::string::npos) << control->LoadError();
}

// The group tab read from the document is taken while it names a tab (ALL, A, B here), else ALL;
// an event text without a line feed is the first parameter whole; 9, 10 and .5 sort as numbers,
// 0 as text (before 10, after .5; two zeros keep their order).
// The column menu of a header, the way a user reaches the filters: its commands open the same
// dialogs as the form's own, show which filter is on, and clear it.
TEST_F(KvGridControl, TheColumnMenuReachesTheFilters) {
    auto control = MakeAuto<TKvGrid>();
    control->Widget()->resize(420, 200);
    control->Put("SRC", TVariant(Temp.File("grid.xml")));
    WaitFor([&] { return control->Grid() != nullptr || !control->LoadError().empty(); });
    kvgrid::TFormGrid *grid = control->Grid();
    ASSERT_NE(grid, nullptr) << control->LoadError();
    kvgrid::TGridSheet &sheet = grid->Sheet();
    QHeaderView *header = grid->EasyListview1->header();
    auto menu = [&](const char *caption) -> QAction * {
        emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(0) + 5, 5));
        if (!grid->PopupMenuFilter)
            return nullptr;
        grid->PopupMenuFilter->hide();
        for (QAction *action : grid->PopupMenuFilter->actions())
            if (action->text() == QString::fromUtf8(caption))
                return action;
        return nullptr;
    };
    QAction *clear = menu("フィルタクリア(&C)");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled());
    TDialogDriver::Expect<kvgrid::TDlgFilter>([](kvgrid::TDlgFilter &d) {
        TDialogDriver::SetText(d, "edtPattern1", "ポンプ*");
        TDialogDriver::SetItemIndex(d, "cmbOpe1", int(kvgrid::tyEqual));
        TDialogDriver::Click(d, "OKBtn");
    });
    menu("フィルタ(&F)")->trigger();
    EXPECT_EQ(sheet.Columns[0].Def.ftypFilter, kvgrid::tyFilter);
    EXPECT_TRUE(grid->EasyListview1->topLevelItem(2)->isHidden());
    EXPECT_TRUE(menu("フィルタ(&F)")->isChecked());
    EXPECT_FALSE(menu("検索(&L)")->isChecked());
    clear = menu("フィルタクリア(&C)");
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();
    EXPECT_EQ(sheet.Columns[0].Def.ftypFilter, kvgrid::tyFilterNon);
    EXPECT_FALSE(grid->EasyListview1->topLevelItem(2)->isHidden());
    TDialogDriver::Expect<kvgrid::TDlgSearch>([](kvgrid::TDlgSearch &d) {
        TDialogDriver::SetText(d, "ButtonedEdit1", "2");
        d.accept();
    });
    menu("検索(&L)")->trigger();
    EXPECT_EQ(sheet.Columns[0].Def.ftypFilter, kvgrid::tySearch);
    EXPECT_TRUE(menu("検索(&L)")->isChecked());
    for (const auto &f : TDialogDriver::Failures())
        ADD_FAILURE() << f;
}

TEST_F(KvGridControl, TheStartTabEventsAndSortingOfTheForm) {
    const auto document = [](const char *tabIndex) {
        return std::string(R"x(<Root><Columns><Item Caption="N"/><Item Caption="E"/></Columns><Data>
<Item Group="B" N_D="10" E_A="EV:'alone"/><Item Group="A" N_D="9"/><Item Group="B" N_D="0"/><Item N_D="'.5"/><Item N_D="'0"/></Data>
<Group TabIndex=")x") +
               tabIndex + "\"/></Root>";
    };
    const std::pair<const char *, int> tabs[] = {{"2", 2}, {"3", 0}, {"-1", 0}, {"1", 1}};
    for (const auto &[given, selected] : tabs) {
        kvgrid::TFormGrid form;
        form.Load(document(given));
        EXPECT_EQ(form.SelectedTab(), selected) << given;
    }
    kvgrid::TFormGrid form;
    form.Load(document("0"));
    std::vector<std::string> fired;
    form.fDoEvent = [&](const std::string &a, const std::string &b) { fired = {a, b}; };
    form.CellClicked(0, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"alone", ""}));
    form.SortColumn(0, 1);
    EXPECT_EQ(form.RowOrder(), (std::vector<int>{3, 2, 4, 1, 0}));
    form.SortColumn(0, 2);
    EXPECT_EQ(form.RowOrder(), (std::vector<int>{0, 1, 2, 4, 3}));
}

// The CSV file is replaced whole or left as it was, and a failure says why: a folder that is not
// there, or a text the ANSI code page cannot hold (never written as "?").
TEST_F(KvGridControl, CsvFileIsReplacedWholeOrLeftAsItWas) {
    auto control = MakeAuto<TKvGrid>();
    control->Put("SRC", TVariant(Temp.File("grid.xml")));
    WaitFor([&] { return control->Grid() != nullptr || !control->LoadError().empty(); });
    kvgrid::TFormGrid *grid = control->Grid();
    ASSERT_NE(grid, nullptr) << control->LoadError();
    std::string error;
    ASSERT_TRUE(grid->WriteCsv(Temp.File("out.csv"), error)) << error;
    const std::string written = Temp.Read("out.csv");
    EXPECT_EQ(written.substr(0, 4), Utf8ToAnsi("設備"));

    EXPECT_FALSE(grid->WriteCsv(Temp.File("missing/out.csv"), error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    grid->Sheet().Columns[0].Caption = "Hallé";
    EXPECT_FALSE(grid->WriteCsv(Temp.File("out.csv"), error));
    EXPECT_NE(error.find("U+00E9"), std::string::npos) << error;
    EXPECT_EQ(Temp.Read("out.csv"), written);
}

// A runtime that does not answer is said, with the document, and its tags show no values.
TEST_F(KvGridControl, ARuntimeThatDoesNotAnswerIsSaid) {
    setenv("KORVANE_TAGSERVER", Temp.File("no-server.sock").c_str(), 1);
    std::vector<std::string> problems;
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    auto control = MakeAuto<TKvGrid>();
    control->Put("SRC", TVariant(Temp.File("grid.xml")));
    WaitFor([&] { return control->Grid() != nullptr || !control->LoadError().empty(); });
    SetProblemHandler({});
    unsetenv("KORVANE_TAGSERVER");
    kvgrid::TFormGrid *grid = control->Grid();
    ASSERT_NE(grid, nullptr) << control->LoadError();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "File \"" + Temp.File("grid.xml") + "\": the runtime does not answer: no live values");
    const kvgrid::TGridSheet &sheet = grid->Sheet();
    EXPECT_EQ(sheet.CellText[0], (std::vector<std::string>{"ポンプ1", "", "", "起動"}));
    EXPECT_EQ(sheet.CellText[2][1], "");
}

// In a web page, a web server that does not answer the subscription is said.
TEST_F(KvGridControl, InAWebPageAServerThatDoesNotAnswerIsSaid) {
    kvgrid::TFormGrid grid(nullptr);
    grid.fbInWeb = true;
    grid.fHttpServer = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    grid.fWebFile = "grid.xml";
    grid.Load(Document);
    EXPECT_FALSE(grid.WebRunning());
    EXPECT_EQ(grid.LiveProblem().rfind("the live session did not start: ", 0), 0u) << grid.LiveProblem();
    EXPECT_EQ(grid.Sheet().CellText[0][0], "") << "no value is shown before the first values arrive";
}

// In a browser page, through the real web server over a tag server: a relative SRC is fetched
// from the page's folder, the tags' values come through that server's live session, a value
// written by another client reaches the cells, and a document the server lacks keeps the grid.
TEST(KvGridWeb, TheLiveSessionOfThePagesServerFillsTheCells) {
    unsetenv("KORVANE_TAGFILE");
    TGateFixture gate;
    TTagServerProcess tagger(gate.Folder, "name,type,value\nP1,double,12.5\nP2,double,70\n");
    ASSERT_TRUE(tagger.Running());
    ASSERT_TRUE(gate.Start());
    gate.WriteFile("screens/grid.xml", Document);
    const std::string page = "http://127.0.0.1:" + std::to_string(gate.Port()) + "/screens/page.htm";
    auto control = MakeAuto<TKvGrid>();
    control->Call("SetClientSite", MakeAuto<TClientSiteObject>(std::make_shared<TFixedClientSite>(page)));
    control->Put("SRC", TVariant(std::string("grid.xml")));
    ASSERT_TRUE(WaitFor([&] { return control->Grid() != nullptr || !control->LoadError().empty(); }));
    kvgrid::TFormGrid *grid = control->Grid();
    ASSERT_NE(grid, nullptr) << control->LoadError();
    EXPECT_EQ(grid->LiveProblem(), "");
    kvgrid::TGridSheet &sheet = grid->Sheet();
    EXPECT_TRUE(WaitFor([&] { return sheet.CellText[0][1] == "12.5"; })) << sheet.CellText[0][1];
    EXPECT_EQ(sheet.CellText[0], (std::vector<std::string>{"ポンプ1", "12.5", "正常", "起動"}));
    EXPECT_EQ(sheet.CellText[1][2], "高");
    EXPECT_EQ(sheet.CellText[2][1], "82.5");
    ASSERT_TRUE(tagger.Write("P1", "60"));
    EXPECT_TRUE(WaitFor([&] { return sheet.CellText[0][1] == "60.0"; })) << sheet.CellText[0][1];
    EXPECT_EQ(sheet.CellText[2][1], "130.0");
    EXPECT_TRUE(grid->fbInWeb);
    EXPECT_EQ(grid->fWebFile, "grid.xml");
    EXPECT_FALSE(grid->CoreSubscribed());

    control->Put("SRC", TVariant(std::string("missing.xml")));
    Settle();
    EXPECT_NE(control->LoadError().find(page.substr(0, page.rfind('/')) + "/missing.xml"), std::string::npos)
        << control->LoadError();
    EXPECT_EQ(control->Grid(), grid);
    EXPECT_EQ(grid->EasyListview1->topLevelItemCount(), 3);
    EXPECT_EQ(sheet.CellText[0][1], "60.0");
    control.Reset();
    gate.Stop();
}
