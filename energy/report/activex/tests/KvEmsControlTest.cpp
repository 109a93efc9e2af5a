// The energy control: SRC loads from the posted load, as a file or relative to a browser page,
// each non-empty put once; httpserver and SetClientSite2 reach the report form.
#include "energy/report/activex/KvEmsControl.h"
#include "platform/com/ClientSite.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

TEST(KvEmsControl, InABrowserPageTheDocumentComesFromThePagesFolder) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("screens"));
    temp.Write("screens/ems1.kems", Document("from the web"));
    const int port = FreeLoopbackPort();
    pid_t server = fork();
    if (server == 0) {
        execl("/usr/bin/python3", "python3", "-m", "http.server", std::to_string(port).c_str(), "--bind", "127.0.0.1",
              "--directory", temp.Path().c_str(), nullptr);
        _exit(127);
    }
    const std::string page = "http://127.0.0.1:" + std::to_string(port) + "/screens/view.htm";
    auto control = MakeAuto<TKvEmsControl>();
    control->Widget();
    control->Call("SetClientSite2", TVariant(MakeAuto<TClientSiteObject>(std::make_shared<TFixedClientSite>(page))));
    for (int i = 0; i < 100; ++i) {
        control->Put("SRC", TVariant(std::string("ems1.kems")));
        Settle();
        if (control->LoadError().empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(control->LoadError(), "");
    EXPECT_EQ(control->FormEMS()->fSettings.fstrCaption0, "from the web");
    EXPECT_TRUE(control->FormEMS()->fbInWeb);
    EXPECT_EQ(control->FormEMS()->fWebFile, "ems1.kems");
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}
