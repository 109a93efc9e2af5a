// Throughput of KvHttpGate against nginx (Debian's nginx-light) under wrk, in one run: static
// files of 1 KiB, 64 KiB and 1 MiB from the same folder with 64 clients and the small one with
// 1,000, closing each connection as HTTP/1.0 does and keeping it, and /POLLING answered from the
// shared polling subscription. Prints requests per second and the median ratios with their spread.
#include "web/server/gate/WebServer.h"

#include "platform/net/Socket.h"
#include "platform/system/Process.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "testing/TempFolder.h"

#include <pwd.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

namespace {

struct TWrkResult {
    double Rate = 0;
    long Errors = 0; // socket errors of every kind and non-2xx/3xx replies
};

// The cores the servers and wrk run on: the servers on one, wrk on up to four others, so that
// the two sides of a comparison meet the same machine. Set once in main.
std::string ServerCore, ClientCores;
int ClientThreads = 4;

void PickCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    std::vector<int> cores;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed))
            cores.push_back(i);
    if (cores.size() < 2)
        return;
    ServerCore = std::to_string(cores.back());
    ClientThreads = static_cast<int>(std::min<size_t>(4, cores.size() - 1));
    for (int i = 0; i < ClientThreads; ++i)
        ClientCores += (i ? "," : "") + std::to_string(cores[cores.size() - 2 - static_cast<size_t>(i)]);
    cpu_set_t server;
    CPU_ZERO(&server);
    CPU_SET(cores.back(), &server);
    // The gate's loop thread is started after this and inherits the core.
    sched_setaffinity(0, sizeof server, &server);
}

std::vector<std::string> Pinned(const std::string &cores, std::vector<std::string> argv) {
    if (!cores.empty())
        argv.insert(argv.begin(), {"taskset", "-c", cores});
    return argv;
}

TWrkResult Wrk(const std::vector<std::string> &extra, const std::string &url, int connections = 64,
               bool keepAlive = false) {
    std::vector<std::string> argv{"wrk", "-t" + std::to_string(ClientThreads), "-c" + std::to_string(connections),
                                  "-d5s"};
    if (!keepAlive)
        argv.insert(argv.end(), {"-H", "Connection: close"});
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(url);
    std::string out;
    RunProgram(Pinned(ClientCores, argv), &out);
    TWrkResult result;
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("Requests/sec:\\s*([0-9.]+)"))) {
        std::fprintf(stderr, "wrk gave no rate:\n%s\n", out.c_str());
        return result;
    }
    result.Rate = std::stod(m[1]);
    if (std::regex_search(out, m, std::regex("connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)")))
        result.Errors = std::stol(m[1]) + std::stol(m[2]) + std::stol(m[3]) + std::stol(m[4]);
    if (std::regex_search(out, m, std::regex("Non-2xx or 3xx responses: (\\d+)")))
        result.Errors += std::stol(m[1]);
    return result;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Rounds in which the servers take turns, the first of each round alternating, so that a busy
// machine treats both alike: the median rate of each, the median of the rounds' ratios with
// their lowest and highest, and the errors of all rounds.
void CompareRounds(const char *what, const std::string &ours, const std::string &theirs, int connections,
                   bool keepAlive = false, int rounds = 3) {
    std::vector<double> a, b, ratios;
    long errorsA = 0, errorsB = 0;
    for (int round = 0; round < rounds; ++round) {
        TWrkResult x, y;
        if (round % 2 == 0) {
            x = Wrk({}, ours, connections, keepAlive);
            y = Wrk({}, theirs, connections, keepAlive);
        } else {
            y = Wrk({}, theirs, connections, keepAlive);
            x = Wrk({}, ours, connections, keepAlive);
        }
        a.push_back(x.Rate);
        b.push_back(y.Rate);
        errorsA += x.Errors;
        errorsB += y.Errors;
        ratios.push_back(y.Rate > 0 ? x.Rate / y.Rate : 0);
    }
    std::printf("%-26s KvHttpGate %9.0f req/s %6ld errors   nginx %9.0f req/s %6ld errors   ratio %.2f (%.2f-%.2f)\n",
                what, Median(a), errorsA, Median(b), errorsB, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
}

// Milliseconds a small request takes while eight clients download a large file at full speed:
// the median of 20 requests one after the other.
double SmallRequestUnderDownloads(int port, const std::string &bigPath, const std::string &smallPath) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> downloads;
    for (int i = 0; i < 8; ++i)
        downloads.emplace_back([&] {
            char buffer[65536];
            while (!stop) {
                TSocket socket = ConnectTcp("127.0.0.1", port);
                std::string request = "GET " + bigPath + " HTTP/1.0\r\n\r\n";
                if (!socket.SendAll(request.data(), request.size()))
                    return;
                while (!stop && socket.Receive(buffer, sizeof buffer, 5000) > 0) {
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        auto start = std::chrono::steady_clock::now();
        TSocket socket = ConnectTcp("127.0.0.1", port);
        std::string request = "GET " + smallPath + " HTTP/1.0\r\n\r\n";
        char buffer[4096];
        if (socket.SendAll(request.data(), request.size()))
            while (socket.Receive(buffer, sizeof buffer, 5000) > 0) {
            }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    stop = true;
    for (std::thread &t : downloads)
        t.join();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string LuaBytes(const std::string &bytes) {
    std::string out;
    for (unsigned char b : bytes)
        out += "\\" + std::to_string(b);
    return out;
}

} // namespace

int main() {
    TTempFolder folder;
    std::string root = folder.File("root");
    RunProgram({"mkdir", "-p", root, folder.File("nginx/logs")});
    folder.Write("root/index.htm", std::string(1024, 'x'));
    folder.Write("root/big.htm", std::string(65536, 'y'));
    folder.Write("root/huge.htm", std::string(1 << 20, 'z'));
    folder.Write("root/download.bin", "");
    if (::truncate(folder.File("root/download.bin").c_str(), 100ll << 20) != 0)
        return 1;
    std::string tags = "name,type,value\n";
    for (int i = 0; i < 20; ++i)
        tags += "T" + std::to_string(i) + ",double," + std::to_string(i) + "\n";
    folder.Write("tags.csv", tags);
    setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 0);
    setenv("KORVANE_TAGFILE", folder.File("tags.csv").c_str(), 1);
    unsetenv("KORVANE_TAGSERVER");

    PickCores();
    TGateConfig config;
    config.ListenAddress = "127.0.0.1";
    // One client address holds all of wrk's connections.
    config.Limits.SlotsPerAddress = 1024;
    config.DocumentRoot = root + "/";
    config.DefaultDocument = "index.htm";
    config.ProgramFolder = folder.Path();
    config.TemplateFolder = folder.Path();
    auto gate = TWebServer::Create(config);
    if (!gate->Start()) {
        std::fprintf(stderr, "KvHttpGate did not start\n");
        return 1;
    }

    int nginxPort = FreeLoopbackPort();
    folder.Write("nginx/nginx.conf",
                 "user " + std::string(getpwuid(geteuid())->pw_name) + ";\nworker_processes 1;\nworker_rlimit_nofile 8192;\npid " + folder.File("nginx/nginx.pid") + ";\nerror_log " +
                     folder.File("nginx/logs/error.log") +
                     ";\nevents { worker_connections 4096; }\nhttp {\n access_log off;\n sendfile on;\n tcp_nopush on;\n client_body_temp_path " +
                     folder.File("nginx") + "/cb;\n proxy_temp_path " + folder.File("nginx") +
                     "/px;\n server {\n  listen 127.0.0.1:" + std::to_string(nginxPort) + ";\n  root " + root +
                     ";\n }\n}\n");
    TProcess nginx;
    if (!nginx.Start(Pinned(ServerCore, {"/usr/sbin/nginx", "-p", folder.File("nginx"), "-c",
                                         folder.File("nginx/nginx.conf"), "-g", "daemon off;"}))) {
        std::fprintf(stderr, "nginx did not start: %s\n", nginx.LastError().c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::string gateUrl = "http://127.0.0.1:" + std::to_string(gate->Port());
    std::string nginxUrl = "http://127.0.0.1:" + std::to_string(nginxPort);
    std::printf("wrk -t%d -d5s on cores %s, servers on core %s (one server thread / one nginx worker)\n", ClientThreads,
                ClientCores.c_str(), ServerCore.c_str());
    std::printf("Connection: close, median of 3 rounds, ratio KvHttpGate / nginx (lowest-highest round)\n");
    for (const char *file : {"/index.htm", "/big.htm", "/huge.htm"})
        CompareRounds((std::string("-c64 ") + file).c_str(), gateUrl + file, nginxUrl + file, 64);
    CompareRounds("-c1000 /index.htm", gateUrl + "/index.htm", nginxUrl + "/index.htm", 1000);
    std::printf("keep-alive, median of 7 rounds\n");
    for (const char *file : {"/index.htm", "/big.htm"})
        CompareRounds((std::string("keep-alive -c64 ") + file).c_str(), gateUrl + file, nginxUrl + file, 64, true, 7);
    CompareRounds("keep-alive -c1000 /index.htm", gateUrl + "/index.htm", nginxUrl + "/index.htm", 1000, true, 7);
    double ours = SmallRequestUnderDownloads(gate->Port(), "/download.bin", "/index.htm");
    double theirs = SmallRequestUnderDownloads(nginxPort, "/download.bin", "/index.htm");
    std::printf("1 KiB request while 8 clients download 100 MB: KvHttpGate %.1f ms   nginx %.1f ms (median of 20)\n",
                ours, theirs);

    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("T" + std::to_string(i));
    std::string packet = BuildSubscriptionPacket(0x0100007f, "bench", names);
    folder.Write("poll.lua", "wrk.method = \"POST\"\nwrk.body = \"" + LuaBytes(packet) + "\"\n");
    double polling = Wrk({"-s", folder.File("poll.lua")}, gateUrl + "/POLLING").Rate;
    double nginxSmall = Wrk({}, nginxUrl + "/index.htm").Rate;
    std::printf("/POLLING (20 tags) KvHttpGate %9.0f req/s   (nginx static index.htm %9.0f req/s, ratio %.2f)\n",
                polling, nginxSmall, nginxSmall > 0 ? polling / nginxSmall : 0);
    nginx.Kill(SIGTERM);
    nginx.Wait(3000);
    gate->Stop();
    return 0;
}
