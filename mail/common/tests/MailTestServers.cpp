// The servers are python programs run by /usr/bin/python3; each signals readiness with a file.
#include "mail/common/tests/MailTestServers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Runs the outside programs the mail tests lean on: openssl for certificates, python for the
// servers and the message parser, sha256sum for digests. A server object keeps its process from
// constructor to destructor and learns what it did from files in one folder: the constructor waits
// for "ready", and the const readers look at the numbered messages, their envelopes and the stall
// log. A server that does not start is reported to gtest and the constructor still returns, so the
// test goes on with that object.
const std::string Scripts = KV_MAIL_TEST_SCRIPTS;

// A failed ASSERT leaves this helper and not its caller, so the constructor still runs the
// commands after it.
void Openssl(const std::vector<std::string> &args) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string output;
    ASSERT_EQ(RunProgram(argv, &output), 0) << output;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TTestCertificates::TTestCertificates(const std::string &folder)
    : Ca(folder + "/ca.pem"), OtherCa(folder + "/other-ca.pem"), Cert(folder + "/server.pem"),
      Key(folder + "/server.key") {
    const std::string caKey = folder + "/ca.key", otherKey = folder + "/other-ca.key", csr = folder + "/server.csr",
                      ext = folder + "/server.ext";
    // The temporary stream is closed at the semicolon, so the extensions are on disk before
    // openssl reads them.
    std::ofstream(ext) << "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n";
    Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", Ca, "-days", "2", "-subj",
             "/CN=Korvane Test CA"});
    Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", otherKey, "-out", OtherCa, "-days", "2",
             "-subj", "/CN=Other Test CA"});
    Openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", Key, "-out", csr, "-subj", "/CN=localhost"});
    // Has to come last: it needs the first CA's certificate and key as well as the signing
    // request.
    Openssl({"x509", "-req", "-in", csr, "-CA", Ca, "-CAkey", caKey, "-CAcreateserial", "-out", Cert, "-days", "2",
             "-extfile", ext});
}

TMailServer::TMailServer(const std::string &kind, const std::string &folder, const std::vector<std::string> &options)
    : FFolder(folder) {
    std::filesystem::create_directories(folder);
    FPort = FreeLoopbackPort();
    std::vector<std::string> argv{
        "/usr/bin/python3", Scripts + "/mail_servers.py", kind, "--port", std::to_string(FPort), "--out", folder};
    argv.insert(argv.end(), options.begin(), options.end());
    // Until it takes its own log the server's errors go to its folder, never into the runner's output.
    TProcessOptions process;
    process.ErrorFile = folder + "/server.err";
    if (!FProcess.Start(argv, process)) {
        ADD_FAILURE() << FProcess.LastError();
        return;
    }
    // At most 400 waits of 25 ms, ten seconds in all; a server that ends early cuts the wait
    // short.
    for (int i = 0; i < 400 && !std::filesystem::exists(folder + "/ready"); ++i) {
        if (!FProcess.Running()) {
            ADD_FAILURE() << "mail_servers.py " << kind << " ended with " << FProcess.ExitCode();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!std::filesystem::exists(folder + "/ready"))
        ADD_FAILURE() << "mail_servers.py " << kind << " did not start";
}

TMailServer::~TMailServer() {
    FProcess.Kill(SIGTERM);
    if (!FProcess.Wait(5000)) {
        FProcess.Kill();
        FProcess.Wait();
    }
}

std::vector<std::string> TMailServer::Messages() const {
    std::vector<std::string> found;
    // Stops at the first missing number and orders by number, so msg-10 follows msg-9.
    for (int n = 1; std::filesystem::exists(FFolder + "/msg-" + std::to_string(n) + ".eml"); ++n)
        found.push_back(FFolder + "/msg-" + std::to_string(n) + ".eml");
    return found;
}

std::vector<std::string> TMailServer::Envelope(int n) const {
    // A missing file reads as empty text and gives no lines.
    std::ifstream in(FFolder + "/msg-" + std::to_string(n) + ".env");
    std::ostringstream text;
    text << in.rdbuf();
    return Lines(text.str());
}

std::string TMailServer::StallLogAfterClose() const {
    std::string text;
    // The whole log is read again each round because the server is still adding to it. After ten
    // seconds the caller gets what there is, which shows how far the server came.
    for (int i = 0; i < 400; ++i) {
        std::ifstream in(FFolder + "/stall.log");
        std::ostringstream read;
        read << in.rdbuf();
        text = read.str();
        if (text.size() >= 9 && text.compare(text.size() - 9, 9, "<closed>\n") == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return text;
}

std::vector<std::string> ParseStoredMail(const std::string &emlPath) {
    std::string output;
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", Scripts + "/parse_mail.py", emlPath}, &output), 0) << output;
    return Lines(output);
}

std::string Sha256OfFile(const std::string &path) {
    std::string output;
    RunProgram({"sha256sum", path}, &output);
    // A name with a backslash gets one in front of its line.
    if (!output.empty() && output[0] == '\\')
        output.erase(0, 1);
    return output.substr(0, output.find(' '));
}
