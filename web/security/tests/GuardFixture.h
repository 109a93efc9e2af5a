// Test support of the user-security library: a registry in a temporary folder, the stand-in
// service with a few users and comments on a free loopback port, and small scripted peers.
#pragma once

#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/net/TcpServer.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class TGuardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // HKCU\Software\Ryx\Korvane\ServerSideServer values.
    void SetSetting(const std::string &name, const std::string &value);
    void SetSetting(const std::string &name, int value);
    // Direct TCP to the stand-in service, as a component outside a browser page starts.
    intptr_t InitDirect();

    TTempFolder FTemp;
    TSecurityStore FStore;
    std::unique_ptr<TSecurityService> FService;
};

// A TCP peer that sends greeting on connect and answers every read with Reply(bytes so far),
// an empty answer meaning "wait for more"; Silent sends nothing at all.
class TScriptedPeer {
public:
    std::string Greeting = "12345678";
    bool Silent = false;
    std::function<std::string(const std::string &)> Reply;
    std::string Received;

    bool Start();
    int Port() const { return FServer.Port(); }

private:
    TTcpServer FServer;
};

// A loopback HTTP relay in the manner of the web server's named service: the POST body goes to
// the service after its greeting and the key, the service's reply comes back as the body.
class THttpRelay {
public:
    explicit THttpRelay(int servicePort) : FServicePort(servicePort) {}
    bool Start();
    int Port() const { return FServer.Port(); }

    int Status = 200;
    long CutBody = -1; // send only this many body bytes
    std::string LastPath;
    std::atomic<int> Requests{0};

private:
    void Handle(TTcpServer::TClientId id, const std::string &request);
    int FServicePort;
    TTcpServer FServer;
    std::string FIn;
};
