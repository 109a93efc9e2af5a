// Requests of the scheduler control: their packets byte for byte, and their trip to the
// scheduler service stand-in over TCP and through the web server's "KvSScheduler" relay.
#include "schedule/scheduler/link/ClientSocket.h"

#include "outside/schedulerservice/SchedulerService.h"
#include "platform/net/TcpServer.h"
#include "platform/registry/Registry.h"
#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "testing/TempFolder.h"
#include "web/server/gate/WebServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace scheduler;

namespace {

// Checks request packets byte for byte, then follows them to a service on a loopback port. Le32
// builds the little-endian words of the expected packets. The fixture redirects the registry to a
// temporary folder, starts the service and stores its port as the default host, which
// SchedulerRequest then uses. The service keeps each accepted packet as a file, and Kept reads
// these back so a test can see what really travelled. Silent services, cut replies and the web
// relay get servers of their own inside the tests.
std::string Le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}

class ServiceLink : public testing::Test {
protected:
    void SetUp() override {
        // The registry folder has to be redirected first, because SetDefaultHost writes through
        // TRegistry at the end of this method.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        std::filesystem::create_directories(Temp.File("docs"));
        // The tests ask for this file as PLANT.KVSC2 too, so they also rely on the service finding
        // names without regard to case.
        Temp.Write("docs/Plant.KVSC2", "PK\x03\x04 the document");
        ASSERT_TRUE(Service.Start("127.0.0.1", 0));
        // Port 0 lets the system pick a free port, so the address is known only after Start.
        SetDefaultHost("127.0.0.1:" + std::to_string(Service.Port()));
    }
    void TearDown() override {
        Service.Stop();
        unsetenv("KORVANE_REGISTRY_DIR");
    }
    void SetDefaultHost(const std::string &host) {
        TRegistry registry(THive::HKCU);
        ASSERT_TRUE(registry.OpenKey(SchedulerClientKey, true));
        registry.WriteString("DefaultHost", host);
    }
    // The packets the service kept, in order.
    std::vector<std::string> Kept() {
        std::vector<std::string> names;
        // The iterator throws when the folder does not exist, so a test in which nothing may have
        // been kept has to check for it first.
        for (const auto &item : std::filesystem::directory_iterator(Temp.File("docs/requests")))
            names.push_back(item.path().filename().string());
        // Directory iteration has no defined order; the sorted file names give the order of
        // arrival.
        std::sort(names.begin(), names.end());
        std::vector<std::string> packets;
        for (const std::string &name : names)
            packets.push_back(Temp.Read("docs/requests/" + name));
        return packets;
    }
    TTempFolder Temp;
    schedulerservice::TSchedulerService Service{Temp.File("docs")};
};

} // namespace

TEST(SchedulerPacket, ItemsEncodedByKind) {
    std::string load = PackRequest({std::string("LOAD_FILE"), std::string(), std::string("A.KVSC2")});
    // The first word counts the whole packet including itself: 4 + (4 + 9) + (4 + 0) + (4 + 7) =
    // 32. An empty text still takes its length word.
    EXPECT_EQ(load, Le32(32) + Le32(9) + "LOAD_FILE" + Le32(0) + Le32(7) + "A.KVSC2");
    // An integer goes as its bare four bytes without a length word, so only the order of the items
    // tells the two apart.
    EXPECT_EQ(PackRequest({std::int32_t(4)}), Le32(8) + Le32(4));
    // An empty stream looks like an empty text: a zero length word and nothing after it.
    EXPECT_EQ(PackRequest({TStreamItem{}}), Le32(8) + Le32(0));
    double half = 0.5;
    std::string bytes(reinterpret_cast<const char *>(&half), 8);
    // A double goes as its eight raw bytes, again without a length, which makes 4 + 8 = 12.
    EXPECT_EQ(PackRequest({half}), Le32(12) + bytes);
    // Texts travel as Shift_JIS.
    EXPECT_EQ(PackRequest({std::string("表")}), Le32(10) + Le32(2) + "\x95\x5C");
    // A character Shift_JIS lacks is refused, never sent as "?"; a best-fit one still goes, and a
    // byte that did not decode when read stays "?".
    EXPECT_EQ(PackRequest({std::string("〜①\xFF")}), Le32(13) + Le32(5) + "\x81\x60\x87\x40?");
    // A failure is recorded without leaving the loop, so the second text is tried even if the
    // first one was sent.
    for (const char *text : {"Hallé", "棟\xF0\x9F\x8F\xA2"}) {
        try {
            PackRequest({std::string("GROUPNAME"), std::string(text)});
            ADD_FAILURE() << text << " was sent";
        } catch (const EAnsiTextError &e) {
            EXPECT_NE(std::string(e.what()).find("cannot be written in Shift_JIS"), std::string::npos) << e.what();
        }
    }
}

TEST(SchedulerPacket, ServiceHostWithAndWithoutPort) {
    struct {
        const char *Text, *Host;
        // A port is split off only when it is a number from 1 to 65535; otherwise the whole text
        // stays the host and the port is 3779. "::1" ends like a port but has more than one colon,
        // so it stays whole.
        int Port;
    } cases[] = {{"srv", "srv", 3779}, {"srv:4000", "srv", 4000}, {"srv:x", "srv:x", 3779}, {"::1", "::1", 3779},
                 {"srv:0", "srv:0", 3779},    {"srv:1", "srv", 1},         {"srv:65535", "srv", 65535},
                 {"srv:65536", "srv:65536", 3779}, {"srv:123456", "srv:123456", 3779}};
    for (const auto &c : cases) {
        std::string host;
        // Zero is none of the expected ports, so a port left unset would show.
        int port = 0;
        SplitServiceHost(c.Text, host, port);
        EXPECT_EQ(host, c.Host) << c.Text;
        EXPECT_EQ(port, c.Port) << c.Text;
    }
}

TEST_F(ServiceLink, LoadFileAnswersTheDocumentAndOtherRequestsAreKept) {
    std::optional<std::string> reply =
        SchedulerRequest({std::string("LOAD_FILE"), std::string(), std::string("PLANT.KVSC2")});
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, std::string("PK\x03\x04 the document"));

    TRequestItems manual = {std::string("MANUAL"), std::string("端末1"), std::string("PLANT.KVSC2"), std::string("G1"),
                            std::int32_t(4)};
    std::optional<std::string> none = SchedulerRequest(manual);
    ASSERT_TRUE(none);
    // An empty reply is still a reply: the optional holds a value, unlike the case where no
    // service could be reached.
    EXPECT_EQ(*none, "");
    std::string host;
    int port = 0;
    SplitServiceHost(DefaultServiceHost(), host, port);
    // False means only that no reply was handed back; a request that cannot be sent throws
    // instead.
    EXPECT_FALSE(SendRequest(
        host, port,
        {std::string("MANAUTO"), std::string("T"), std::string("PLANT.KVSC2"), std::string("G1"), std::int32_t(1)},
        false));
    // A reply the caller did not ask for is dropped even when the service answers.
    EXPECT_FALSE(SendRequest(host, port, {std::string("LOAD_FILE"), std::string(), std::string("PLANT.KVSC2")}, false));
    std::vector<std::string> kept = Kept();
    // LOAD_FILE requests are kept as well, so the four calls above leave four packets, the
    // answered first one among them.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0], Le32(36) + Le32(9) + "LOAD_FILE" + Le32(0) + Le32(11) + "PLANT.KVSC2");
    std::string terminal = Utf8ToAnsi("端末1");
    // The terms are the total word, then MANUAL with its length (10), the terminal (4 + 5, two
    // double-byte characters and a digit), the document (15), the group (6) and the bare integer
    // (4), 48 in all.
    EXPECT_EQ(kept[1], Le32(4 + 10 + 4 + 5 + 15 + 6 + 4) + Le32(6) + "MANUAL" + Le32(5) + terminal + Le32(11) +
                           "PLANT.KVSC2" + Le32(2) + "G1" + Le32(4));
    // Position 8 skips the total word and the first length word, so the text starts at the
    // request's name.
    EXPECT_EQ(kept[2].substr(8, 7), "MANAUTO");
}

TEST_F(ServiceLink, MissingDocumentsAndSilentServicesGiveAnEmptyReply) {
    std::optional<std::string> reply =
        SchedulerRequest({std::string("LOAD_FILE"), std::string(), std::string("NONE.KVSC2")});
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "");
    // The service now closes the connection without sending anything. The caller sees the same
    // empty reply as for a missing document and cannot tell the two apart.
    Service.CloseWithoutReply = true;
    reply = SchedulerRequest({std::string("LOAD_FILE"), std::string(), std::string("PLANT.KVSC2")});
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "");
}

TEST_F(ServiceLink, NoServiceGivesNoReplyAndTheErrorNamesTheHost) {
    int port = FreeLoopbackPort();
    SetDefaultHost("127.0.0.1:" + std::to_string(port));
    std::string error;
    // SchedulerRequest turns the failure into an empty optional and hands the text out through the
    // pointer, while SendRequest below throws the same text. The message names the host without
    // its port.
    EXPECT_FALSE(SchedulerRequest({std::string("LOAD_FILE"), std::string(), std::string("PLANT.KVSC2")}, &error));
    EXPECT_EQ(error, "Can not connect to 127.0.0.1");
    try {
        SendRequest("127.0.0.1", port, {std::string("MANUAL")}, false);
        FAIL() << "no error";
    } catch (const ESchedulerLinkError &e) {
        EXPECT_STREQ(e.what(), "Can not connect to 127.0.0.1");
    }
}

TEST_F(ServiceLink, ARequestTheServiceCutsOffIsAnErrorNotASave) {
    // The service refuses the packet by its length word and closes while the rest is on its way.
    Service.MaxRequestBytes = 64;
    // At 32 MiB the body is far larger than socket buffers usually hold, so the client is still
    // sending when the service closes. A short body could vanish into the buffers before the
    // client noticed.
    std::string master(32u << 20, 'T');
    // Without a wanted reply no later read would reveal the loss, so the sending itself has to
    // report it in both modes.
    for (bool replyWanted : {false, true}) {
        try {
            SendRequest("127.0.0.1", Service.Port(),
                        {std::string("MASTER"), std::string("T"), std::string("PLANT.KVSC2"), TStreamItem{master}},
                        replyWanted);
            ADD_FAILURE() << "no error";
        } catch (const ESchedulerLinkError &e) {
            EXPECT_STREQ(e.what(), "The connection to 127.0.0.1 was lost while sending");
        }
    }
    // The folder may not exist when no packet was kept, and Kept would then throw, so its
    // existence is tested first.
    EXPECT_FALSE(std::filesystem::exists(Temp.File("docs/requests")) && !Kept().empty());
}

TEST(ServiceWait, AServiceThatAcceptsAndNeverAnswersIsAnErrorNamingTheHost) {
    // Accepts, takes the request, answers part of a reply (or nothing) and stays silent.
    for (const std::string &part : {std::string(), Le32(40) + "LOAD"}) {
        TTcpServer silent;
        silent.OnRead = [&](TTcpServer::TClientId id, const char *, size_t) {
            if (!part.empty())
                silent.Send(id, part);
        };
        ASSERT_TRUE(silent.Listen("127.0.0.1", 0));
        silent.Start();
        try {
            // The last argument is the limit in seconds, and each of the two cases waits it out.
            TcpRequest("127.0.0.1", silent.Port(), PackRequest({std::string("LOAD_FILE")}), 1);
            FAIL() << "no error";
        } catch (const ESchedulerLinkError &e) {
            EXPECT_STREQ(e.what(), "No reply from 127.0.0.1 within 1 s");
        }
    }
}

TEST(WebRelay, ACutReplyIsNoReplyAndSaysWhy) {
    TTcpServer relay;
    relay.OnRead = [&](TTcpServer::TClientId id, const char *, size_t) {
        // The header promises 50 bytes but the body has 8: six letters and two control bytes.
        // Closing after the send makes the shortage final.
        relay.Send(id, "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nDROPPK\x03\x04");
        relay.CloseAfterSend(id);
    };
    ASSERT_TRUE(relay.Listen("127.0.0.1", 0));
    relay.Start();
    // The reply starts with a text of its own, which shows that a failed request leaves the
    // caller's string untouched.
    std::string reply = "kept", why;
    EXPECT_FALSE(WebPostRequest({}, "http://127.0.0.1:" + std::to_string(relay.Port()) + "/",
                                {std::string("LOAD_FILE"), std::string(), std::string("Plant.KVSC2")}, &reply, &why));
    EXPECT_EQ(reply, "kept");
    EXPECT_EQ(why, "the reply from 127.0.0.1:" + std::to_string(relay.Port()) + " was cut after 8 of 50 bytes");
}

TEST_F(ServiceLink, RequestsThroughTheWebServerRelay) {
    TGateConfig config;
    std::filesystem::create_directories(Temp.File("root"));
    config.ListenAddress = "127.0.0.1";
    config.Port = 0;
    config.DocumentRoot = Temp.File("root") + "/";
    // The relay takes the service's address from its configuration, not from the registry's
    // default host, so it is set here.
    config.SchedulerHost = "127.0.0.1:" + std::to_string(Service.Port());
    std::shared_ptr<TWebServer> server = TWebServer::Create(config);
    ASSERT_TRUE(server->Start());
    // The port was chosen by the system, so the page address can be built only after Start.
    std::string page = "http://127.0.0.1:" + std::to_string(server->Port()) + "/plant/schedule.htm";
    TSiteLocation site = [page] { return page; };
    std::string reply;
    ASSERT_TRUE(
        WebPostRequest(site, "", {std::string("LOAD_FILE"), std::string(), std::string("Plant.KVSC2")}, &reply));
    EXPECT_EQ(reply, std::string("PK\x03\x04 the document"));
    // The address of the service road, when given, wins over the page.
    reply.clear();
    // The site function is empty here, so the given address alone has to lead to the server, and
    // its "user@" part must not be taken for the host.
    EXPECT_TRUE(WebPostRequest({}, "http://user@127.0.0.1:" + std::to_string(server->Port()) + "/x",
                               {std::string("LOAD_FILE"), std::string(), std::string("Plant.KVSC2")}, &reply));
    EXPECT_EQ(reply, std::string("PK\x03\x04 the document"));
    // Through the relay a missing document is a failure, while the direct request answers it with
    // an empty reply.
    EXPECT_FALSE(WebPostRequest(site, "", {std::string("LOAD_FILE"), std::string(), std::string("none")}, &reply));
    // A command gets no answer through the relay: it is posted once and counts as delivered.
    std::size_t before = Kept().size();
    WebPostCommand(site, "", {std::string("MANUAL"), std::string("T"), std::string("PLANT.KVSC2"), std::string("G1"),
                              std::int32_t(1)});
    // The requests before may have been kept more than once, so the count is compared with the one
    // taken just before; exactly one more shows the command was not repeated.
    EXPECT_EQ(Kept().size(), before + 1);
    EXPECT_EQ(Kept().back().substr(8, 6), "MANUAL");
    // The service gone behind the web server: the command is said lost, with the reason.
    Service.Stop();
    // The web server still runs, so the connection succeeds and the failure arrives as its 502
    // answer.
    try {
        WebPostCommand(site, "", {std::string("MANUAL")});
        ADD_FAILURE() << "no error";
    } catch (const ESchedulerLinkError &e) {
        EXPECT_NE(std::string(e.what()).find("did not deliver the command (status 502: the service at 127.0.0.1:"),
                  std::string::npos)
            << e.what();
    }
    // The kept files outlast the stopped service, so they can still be counted: the lost command
    // added none.
    EXPECT_EQ(Kept().size(), before + 1);
    server->Stop();
    // Without the web server the command is an error naming it.
    try {
        WebPostCommand(site, "", {std::string("MANUAL")});
        ADD_FAILURE() << "no error";
    } catch (const ESchedulerLinkError &e) {
        EXPECT_NE(std::string(e.what()).find("Can not send the request to 127.0.0.1:"), std::string::npos) << e.what();
    }
    // The relay hands the packet on unchanged (a request that gets no answer is sent again).
    std::vector<std::string> kept = Kept();
    // A lower bound is used because a repeated request leaves an extra packet.
    ASSERT_GE(kept.size(), 3u);
    EXPECT_EQ(kept[0], Le32(36) + Le32(9) + "LOAD_FILE" + Le32(0) + Le32(11) + "Plant.KVSC2");
}
