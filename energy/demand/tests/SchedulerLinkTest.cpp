// The demand monitor's scheduler service link against services that do not answer as they should.
#include "energy/demand/SchedulerLink.h"

#include "platform/net/TcpServer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Demand;

// The service takes three turns: silent, a cut reply with the connection left open, and the same
// cut reply followed by a close. The first two must throw after the one-second limit; the last
// must come back as an empty reply.
TEST(DemandSchedulerLink, AServiceThatStopsAnsweringIsAnErrorAndACutReplyIsNone) {
    struct {
        std::string Part;
        bool Close;
        const char *Error; // nullptr: an empty reply
    } cases[] = {
        {"", false, "No reply from 127.0.0.1 within 1 s"},
        {std::string("\x28\0\0\0LOAD", 8), false, "No reply from 127.0.0.1 within 1 s"},
        {std::string("\x28\0\0\0LOAD", 8), true, nullptr},
    };
    for (const auto &c : cases) {
        TTcpServer service;
        service.OnRead = [&](TTcpServer::TClientId id, const char *, size_t) {
            if (!c.Part.empty())
                service.Send(id, c.Part);
            if (c.Close)
                service.CloseAfterSend(id);
        };
        // Port 0 lets the system pick a free port, which service.Port() then passes to the
        // request.
        ASSERT_TRUE(service.Listen("127.0.0.1", 0));
        service.Start();
        try {
            std::optional<std::string> reply =
                SendRequest("127.0.0.1", service.Port(), {std::string("LOAD_FILE"), std::string()}, true, 1);
            // Reached when SendRequest returned without throwing, so a case that expects an error
            // fails here instead of passing unnoticed.
            EXPECT_EQ(c.Error, nullptr) << "no error";
            EXPECT_EQ(reply, std::string());
        } catch (const ESchedulerError &e) {
            ASSERT_NE(c.Error, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.Error);
        }
    }
}
