// HTTP over TLS against the openssl s_server tool on a free loopback port: a certificate the
// client trusts for the address works; an untrusted one or one for another name does not.
#include "platform/net/HttpClient.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Runs two openssl servers, each with a self-signed certificate made on the spot, and sends
// requests to both through Get. The TTlsServer constructor makes the certificate, starts the child
// and waits until its port accepts, so a request can follow at once; the destructor stops it. The
// test steers trust through the SSL_CERT_FILE environment variable, which has to be set before the
// request it is meant for.
extern char **environ;

namespace {

class TTlsServer {
public:
    TTlsServer(const TTempFolder &temp, const std::string &name, const std::string &san) {
        Cert = temp.File(name + ".pem");
        std::string key = temp.File(name + ".key");
        std::string output;
        // -nodes leaves the key unencrypted, so the server can start without a passphrase prompt.
        Made = RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                           "ec_paramgen_curve:prime256v1", "-nodes", "-subj", "/CN=" + name, "-addext",
                           "subjectAltName=" + san, "-days", "1", "-keyout", key, "-out", Cert},
                          &output) == 0;
        Port = FreeLoopbackPort();
        std::vector<std::string> args = {"/usr/bin/openssl",
                                         "s_server",
                                         "-quiet",
                                         "-www",
                                         "-accept",
                                         "127.0.0.1:" + std::to_string(Port),
                                         "-cert",
                                         Cert,
                                         "-key",
                                         key};
        // These pointers lead into the strings of args, so args must stay unchanged until the
        // spawn has returned.
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // A failed certificate skips the spawn. Pid 0 means no child, for the wait below as for
        // the destructor.
        if (!Made || posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            Pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // Up to 500 tries with 10 ms pauses; running out of tries raises no error here.
        for (int i = 0; Pid && i < 500 && !ConnectTcp("127.0.0.1", Port).Valid(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~TTlsServer() {
        if (Pid) {
            kill(Pid, SIGTERM);
            // Reaps the child, which would otherwise stay as a zombie.
            waitpid(Pid, nullptr, 0);
        }
    }
    bool Made = false;
    pid_t Pid = 0;
    int Port = 0;
    std::string Cert;
};

bool Get(int port) {
    THttpRequest request;
    return request.Send("127.0.0.1", port, "GET", "/", "", nullptr, 0, 5000, true) && request.Status() == 200;
}

} // namespace

TEST(Tls, TrustsOnlyCertificatesForTheAddress) {
    // Declared first, so the folder outlives both servers that use its files.
    TTempFolder temp;
    TTlsServer good(temp, "good", "IP:127.0.0.1");
    TTlsServer other(temp, "other", "DNS:other.example");
    ASSERT_TRUE(good.Made && good.Pid && other.Pid);
    // With both certificates in the bundle, a refusal of the second server comes from its name and
    // not from missing trust.
    temp.Write("trusted.pem", temp.Read("good.pem") + temp.Read("other.pem"));
    setenv("SSL_CERT_FILE", temp.File("trusted.pem").c_str(), 1);
    EXPECT_TRUE(Get(good.Port));
    EXPECT_FALSE(Get(other.Port)); // trusted, but issued for another name
    setenv("SSL_CERT_FILE", temp.File("none.pem").c_str(), 1);
    EXPECT_FALSE(Get(good.Port)); // not trusted
    unsetenv("SSL_CERT_FILE");
}
