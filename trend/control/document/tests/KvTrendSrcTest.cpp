// The SRC property: a file beside the hosting document, an address fetched from the web server
// relative to the browser page, older Shift_JIS documents on the web road, and what a missing
// definition gives.
#include "trend/control/document/KvTrendSrc.h"

#include "platform/system/CodePage.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Loads small definitions through LoadFromSrc, as files and over a loopback web server, and checks
// what the chart then holds. The site callable gives the place of the hosting document, and the
// flag after it picks the file road or the web road. Each test starts with a fresh chart, but the
// loads within a test run on that same chart, so the order of the steps counts.
std::string Definition(const std::string &title) {
    return "<?xml1 version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef><GrapTitle>" + title +
           "</GrapTitle></KorvaneTrendDef>";
}

class SrcTest : public ::testing::Test {
protected:
    TTempFolder Temp;
    TKvChart chart;
    TKvDefLinks links;
};

} // namespace

TEST_F(SrcTest, AFileIsTakenFromTheFolderOfTheHostingDocument) {
    std::filesystem::create_directories(Temp.File("screens"));
    Temp.Write("screens/line1.kdt", Definition("ライン1"));
    TSiteLocation site = [&] { return Temp.File("screens/main.kda"); };
    TKvDefLoadResult r = LoadFromSrc(chart, links, site, false, "line1.kdt");
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(chart.FSrc, "line1.kdt");
    EXPECT_FALSE(chart.FbInWeb);
    EXPECT_EQ(chart.FstrCaption, "ライン1");
    EXPECT_EQ(chart.fFilename, Temp.File("screens/line1.kdt"));

    // An absolute path stays as it is; a missing file says so.
    Temp.Write("other.kdt", Definition("other"));
    ASSERT_TRUE(LoadFromSrc(chart, links, site, false, Temp.File("other.kdt")).Ok);
    EXPECT_EQ(chart.FstrCaption, "other");
    r = LoadFromSrc(chart, links, site, false, "none.kdt");
    EXPECT_FALSE(r.Ok);
    // The error must name the resolved path, not just the relative value that was passed in.
    EXPECT_NE(r.Error.find(Temp.File("screens/none.kdt")), std::string::npos) << r.Error;

    // An empty value only clears SRC.
    chart.FstrCaption = "kept";
    EXPECT_TRUE(LoadFromSrc(chart, links, site, false, "").Ok);
    EXPECT_EQ(chart.FSrc, "");
    EXPECT_EQ(chart.FstrCaption, "kept");
}

TEST_F(SrcTest, InABrowserPageTheAddressIsFetchedBesideThePage) {
    std::string body = Definition("web");
    // The handler captures body by reference, so each later assignment to body changes what the
    // next request receives.
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, body); });
    TSiteLocation site = [&] { return server.Base() + "/screens/main.html"; };
    TKvDefLoadResult r = LoadFromSrc(chart, links, site, true, "line1.kdt");
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(chart.FbInWeb);
    // The page's own file name is dropped: /screens/main.html with line1.kdt gives
    // /screens/line1.kdt.
    EXPECT_EQ(server.Seen(1)[0].Path, "/screens/line1.kdt");
    EXPECT_EQ(chart.fWebFilePath, server.Base() + "/screens/line1.kdt");
    EXPECT_EQ(chart.FstrCaption, "web");
    EXPECT_TRUE(chart.fFilename.empty());

    // An older document in Shift_JIS, and one in UTF-16 with its mark.
    body = Utf8ToAnsi("<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<KorvaneTrendDef><GrapTitle>温度"
                      "</GrapTitle></KorvaneTrendDef>");
    ASSERT_TRUE(LoadFromSrc(chart, links, site, true, "old.kdt").Ok);
    EXPECT_EQ(chart.FstrCaption, "温度");
    // Definition still declares UTF-8 in its header, so this passes only if the byte order mark
    // wins over the declared encoding.
    std::u16string units = Utf8ToUtf16(Definition("流量"));
    body = "\xFF\xFE";
    // Low byte first, to match the FF FE mark.
    for (char16_t u : units)
        body += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    ASSERT_TRUE(LoadFromSrc(chart, links, site, true, "wide.kdt").Ok);
    EXPECT_EQ(chart.FstrCaption, "流量");

    // A failed fetch loads an empty definition.
    body.clear();
    TLoopbackHttp missing([](const THttpSeen &) { return TLoopbackHttp::Reply(404, ""); });
    site = [&] { return missing.Base() + "/main.html"; };
    // A title set beforehand shows that the failed load really resets the chart instead of leaving
    // it alone.
    chart.FstrCaption = "before";
    LoadFromSrc(chart, links, site, true, "gone.kdt");
    EXPECT_EQ(chart.FstrCaption, "");
}

TEST_F(SrcTest, TheWebRoadKeeps255CharactersOfTheAddress) {
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, Definition("web")); });
    TSiteLocation site = [&] { return server.Base() + "/screens/main.html"; };
    std::string name;
    // 251 three-byte characters plus the 4 of ".kdt" make 255, so a limit counted in bytes would
    // fail here.
    for (int i = 0; i < 251; ++i)
        name += "温";
    ASSERT_TRUE(LoadFromSrc(chart, links, site, true, name + ".kdt").Ok); // 255 characters, 757 bytes
    EXPECT_EQ(chart.fWebFilePath, server.Base() + "/screens/" + name + ".kdt");
    // One character more: the address loses the final "2" while FSrc keeps the whole value. The
    // server's base and folder don't count towards the limit.
    ASSERT_TRUE(LoadFromSrc(chart, links, site, true, name + ".kdt2").Ok);
    EXPECT_EQ(chart.fWebFilePath, server.Base() + "/screens/" + name + ".kdt") << "the 256th character is cut";
    EXPECT_EQ(chart.FSrc, name + ".kdt2");
}
