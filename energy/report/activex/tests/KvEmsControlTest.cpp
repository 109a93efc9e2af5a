// The energy control: SRC loads from the posted load, as a file or relative to a browser page,
// each non-empty put once; httpserver and SetClientSite2 reach the report form, in a browser
// page through our web server.
#include "energy/report/activex/KvEmsControl.h"
#include "platform/com/ClientSite.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "web/server/gate/WebServer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>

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

std::string Document(const std::string &caption) {
    return "<KvEMS VERSION=\"1.0\"><DB DSN=\"\" UID=\"\" PWD=\"\" TabDef=\"D\" TabHour=\"H\" TabConv=\"C\" ID=\"2\"/>"
           "<STACKED CAOTION=\"" + caption + "\" UNIT=\"\" MAX_D=\"0\" MAX_M=\"0\" MAX_Y=\"0\"/></KvEMS>";
}

} // namespace

TEST(KvEmsControl, SrcLoadsAfterTheHostsCallsAndEmptyKeepsTheReport) {
    TTempFolder temp;
    temp.Write("a.kems", Document("first"));
    auto control = MakeAuto<TKvEmsControl>();
    control->Widget();
    control->Put("SRC", TVariant(temp.File("a.kems")));
    control->Put("httpserver", TVariant(std::string("http://web:8080")));
    Settle();
    Energy::TFormEMS *form = control->FormEMS();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->fSettings.fstrCaption0, "first");
    EXPECT_EQ(form->fSettings.fDBID, 2);
    EXPECT_EQ(form->fHttpServer, "http://web:8080");
    EXPECT_EQ(control->Get("httpserver").AsText(), "http://web:8080");
    EXPECT_EQ(control->Get("SRC").AsText(), temp.File("a.kems"));

    // The same text again loads again.
    temp.Write("a.kems", Document("second"));
    control->Put("SRC", TVariant(temp.File("a.kems")));
    Settle();
    EXPECT_EQ(form->fSettings.fstrCaption0, "second");
    // An empty text changes nothing; a damaged document keeps the report and says why.
    control->Put("SRC", TVariant(std::string()));
    Settle();
    EXPECT_EQ(control->Get("SRC").AsText(), temp.File("a.kems"));
    temp.Write("bad.kems", "<KvEMS><DB DSN=\"x\"/></KvEMS>");
    control->Put("SRC", TVariant(temp.File("bad.kems")));
    Settle();
    EXPECT_EQ(form->fSettings.fstrCaption0, "second");
    EXPECT_NE(control->LoadError().find("UID"), std::string::npos) << control->LoadError();
    control->Put("SRC", TVariant(temp.File("missing.kems")));
    Settle();
    EXPECT_NE(control->LoadError().find("missing.kems"), std::string::npos) << control->LoadError();
}

// The page's own web server (ours, on a port of its own choosing) serves the document.
TEST(KvEmsControl, InABrowserPageTheDocumentComesFromThePagesFolder) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("root/screens"));
    temp.Write("root/screens/ems1.kems", Document("from the web"));
    TGateConfig config;
    config.ListenAddress = "127.0.0.1";
    config.Port = 0;
    config.DocumentRoot = temp.File("root") + "/";
    std::shared_ptr<TWebServer> server = TWebServer::Create(config);
    ASSERT_TRUE(server->Start());
    const std::string page = "http://127.0.0.1:" + std::to_string(server->Port()) + "/screens/view.htm";
    auto control = MakeAuto<TKvEmsControl>();
    control->Widget();
    control->Call("SetClientSite2", TVariant(MakeAuto<TClientSiteObject>(std::make_shared<TFixedClientSite>(page))));
    control->Put("SRC", TVariant(std::string("ems1.kems")));
    Settle();
    EXPECT_EQ(control->LoadError(), "");
    EXPECT_EQ(control->FormEMS()->fSettings.fstrCaption0, "from the web");
    EXPECT_TRUE(control->FormEMS()->fbInWeb);
    EXPECT_EQ(control->FormEMS()->fWebFile, "ems1.kems");
    // A document the server does not have keeps the report and says so.
    control->Put("SRC", TVariant(std::string("none.kems")));
    Settle();
    EXPECT_EQ(control->FormEMS()->fSettings.fstrCaption0, "from the web");
    EXPECT_NE(control->LoadError(), "");
    server->Stop();
}
