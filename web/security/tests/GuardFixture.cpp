// Test support of the user-security library: registry, stand-in service and scripted peers.
#include "GuardFixture.h"

#include "platform/net/Socket.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/ui/Application.h"
#include "web/security/KvSecOperations.h"

#include <cstdlib>

namespace {

class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gUiEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

} // namespace

void TGuardFixture::SetUp() {
    setenv("KORVANE_REGISTRY_DIR", FTemp.File("registry").c_str(), 1);
    FStore.Open(FTemp.File("security.db"));
    FStore.SetUser("oper", "Secr3t!x", {1, 5});
    FStore.SetUser("admin", "adm1n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200});
    FStore.SetUser(Utf8ToAnsi("山田"), "9876", {});
    FStore.AddComment(1, "first");
    FStore.AddComment(1, Utf8ToAnsi("点検のため"));
    FStore.AddComment(2, "other kind");
    FService = std::make_unique<TSecurityService>(FStore);
    ASSERT_TRUE(FService->Start("127.0.0.1", 0));
    SetSetting("DefaultHost", "127.0.0.1");
    SetSetting("SecurityPort", FService->Port());
}

void TGuardFixture::TearDown() {
    FService.reset();
    unsetenv("KORVANE_REGISTRY_DIR");
}

void TGuardFixture::SetSetting(const std::string &name, const std::string &value) {
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\ServerSideServer", true));
    registry.WriteString(name, value);
}

void TGuardFixture::SetSetting(const std::string &name, int value) {
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\ServerSideServer", true));
    registry.WriteInteger(name, value);
}

intptr_t TGuardFixture::InitDirect() {
    return GuardInitServer(nullptr, 0);
}

bool TScriptedPeer::Start() {
    FServer.OnAccept = [this](TTcpServer::TClientId id) {
        Received.clear();
        if (!Silent)
            FServer.Send(id, Greeting);
    };
    FServer.OnRead = [this](TTcpServer::TClientId id, const char *data, size_t length) {
        Received.append(data, length);
        if (Silent || !Reply)
            return;
        std::string answer = Reply(Received);
        if (!answer.empty()) {
            FServer.Send(id, answer);
            FServer.CloseAfterSend(id);
        }
    };
    if (!FServer.Listen("127.0.0.1", 0))
        return false;
    FServer.Start();
    return true;
}

bool THttpRelay::Start() {
    FServer.OnAccept = [this](TTcpServer::TClientId) { FIn.clear(); };
    FServer.OnRead = [this](TTcpServer::TClientId id, const char *data, size_t length) {
        FIn.append(data, length);
        size_t head = FIn.find("\r\n\r\n");
        if (head == std::string::npos)
            return;
        size_t at = FIn.find("Content-Length: ");
        if (at == std::string::npos || at > head)
            return;
        size_t body = std::stoul(FIn.substr(at + 16));
        if (FIn.size() < head + 4 + body)
            return;
        Handle(id, FIn);
        FIn.clear();
    };
    if (!FServer.Listen("127.0.0.1", 0))
        return false;
    FServer.Start();
    return true;
}

void THttpRelay::Handle(TTcpServer::TClientId id, const std::string &request) {
    ++Requests;
    size_t space = request.find(' ');
    LastPath = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    std::string body = request.substr(request.find("\r\n\r\n") + 4);
    std::string reply;
    TSocket service = ConnectTcp("127.0.0.1", FServicePort);
    char greeting[8];
    if (service.Valid() && service.Receive(greeting, 8, 2000) == 8 && service.SendAll("LaIj8297", 8) &&
        service.SendAll(body.data(), body.size())) {
        char chunk[4096];
        long n;
        while ((n = service.Receive(chunk, sizeof chunk, 2000)) > 0)
            reply.append(chunk, static_cast<size_t>(n));
    }
    if (CutBody >= 0 && static_cast<size_t>(CutBody) < reply.size())
        reply.resize(static_cast<size_t>(CutBody));
    std::string head = "HTTP/1.0 " + std::to_string(Status) + (Status == 200 ? " OK" : " Error") +
                       "\r\nContent-Type: application/octet-stream\r\n\r\n";
    FServer.Send(id, head + reply);
    FServer.CloseAfterSend(id);
}
