// The multi chart in a browser page: SRC relative to the page fetches the chart list from the
// page's server, and each item from the list's folder there, by its file name.
#include "EngineFixture.h"
#include "GateTestSupport.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "spc/multichart/panel/MCChart.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(MultiChartInABrowserPage, ItemsComeFromTheListsFolderOnThePagesServer) {
    TApplication::Ensure();
    TTempFolder site;
    WriteItemDoc(site, "a.xml", [](TPFormat &pf) { pf.SetText("Titol", "Line A"); });
    WriteItemDoc(site, "b.xml", [](TPFormat &pf) { pf.SetText("Titol", "Line B"); });
    // The list names its items as its writer kept them: a bare name and a path of its machine.
    WriteChartList(site, "list.kmc", {{"a.xml", "A"}, {"C:\\plant\\charts\\b.xml", "B"}});
    // The page's folder app/ served as it lies; anything else is not found.
    TLoopbackHttp server([&](const THttpSeen &seen) {
        const std::string prefix = "/app/charts/";
        const std::string name = seen.Path.substr(std::min(seen.Path.size(), prefix.size()));
        if (seen.Path.starts_with(prefix) && std::filesystem::is_regular_file(site.File(name)))
            return TLoopbackHttp::Reply(200, site.Read(name));
        return TLoopbackHttp::Reply(404, "");
    });
    ClearRecordedMessages();
    TMCChart panel;
    panel.SetClientSite(std::make_shared<TFixedClientSite>(server.Base() + "/app/index.html"));
    panel.SetSRC("charts/list.kmc");

    std::vector<std::string> paths;
    for (const THttpSeen &seen : server.Seen(3))
        paths.push_back(seen.Path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/app/charts/list.kmc", "/app/charts/a.xml", "/app/charts/b.xml"}));
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;
    EXPECT_EQ(panel.Chart().FBaseURL, server.Base() + "/app/");
    ASSERT_EQ(panel.Chart().FParams.Count(), 2);
    EXPECT_EQ(panel.Chart().FParams.Items(1)->Titol, "Line B");
    EXPECT_EQ(panel.Chart().FComboItems, (std::vector<std::string>{"A", "B"}));
    // The list keeps its own entries; the fetched copies are gone.
    EXPECT_EQ(panel.Chart().FParamFileList, (std::vector<std::string>{"a.xml", "C:\\plant\\charts\\b.xml"}));

    // An item the server does not have is said with its address, and no item is shown.
    std::filesystem::remove(site.File("b.xml"));
    ClearRecordedMessages();
    panel.SetSRC("charts/list.kmc");
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "定義ファイル一覧の読み込みに失敗しました\r\ncharts/b.xml");
    EXPECT_EQ(panel.Chart().FParams.Count(), 0);
}

// The same page on the suite's own web server: the chart list and its items are fetched from
// the document root, and a list naming an item the root lacks loads no item.
TEST(MultiChartInABrowserPage, OurWebServerServesTheListAndItsItems) {
    TApplication::Ensure();
    TGateFixture gate;
    std::filesystem::create_directories(gate.Root() + "/app/charts");
    WriteItemDoc(gate.Folder, "root/app/charts/a.xml", [](TPFormat &pf) { pf.SetText("Titol", "Line A"); });
    WriteItemDoc(gate.Folder, "root/app/charts/b.xml", [](TPFormat &pf) { pf.SetText("Titol", "Line B"); });
    WriteChartList(gate.Folder, "root/app/charts/list.kmc", {{"a.xml", "A"}, {"C:\\plant\\charts\\b.xml", "B"}});
    gate.WriteFile("app/index.html", "<html></html>");
    ASSERT_TRUE(gate.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(gate.Port());

    ClearRecordedMessages();
    TMCChart panel;
    panel.SetClientSite(std::make_shared<TFixedClientSite>(base + "/app/index.html"));
    panel.SetSRC("charts/list.kmc");
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;
    EXPECT_EQ(panel.Chart().FBaseURL, base + "/app/");
    ASSERT_EQ(panel.Chart().FParams.Count(), 2);
    EXPECT_EQ(panel.Chart().FParams.Items(0)->Titol, "Line A");
    EXPECT_EQ(panel.Chart().FParams.Items(1)->Titol, "Line B");
    EXPECT_EQ(panel.Chart().FComboItems, (std::vector<std::string>{"A", "B"}));

    std::filesystem::remove(gate.Root() + "/app/charts/b.xml");
    ClearRecordedMessages();
    panel.SetSRC("charts/list.kmc");
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "定義ファイル一覧の読み込みに失敗しました\r\ncharts/b.xml");
    EXPECT_EQ(panel.Chart().FParams.Count(), 0);
    gate.Stop();
}

} // namespace
