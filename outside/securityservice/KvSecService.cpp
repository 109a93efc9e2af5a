// KvSecService: the stand-in user-security service program. It keeps its users, rights,
// comments and operation log in one SQLite file, manages them from the command line and serves
// the user-security protocol over TCP until it is sent SIGTERM or SIGINT.
#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/system/CodePage.h"
#include "platform/system/UncaughtError.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char *const kUsage =
    "usage: KvSecService --db FILE [--bind ADDRESS] [--port PORT] [--key KEY]\n"
    "       KvSecService --db FILE --add-user NAME RIGHTS [--allow-empty-password]\n"
    "                    (the password on the first line of standard input)\n"
    "       KvSecService --db FILE --set-rights NAME RIGHTS\n"
    "       KvSecService --db FILE --remove-user NAME\n"
    "       KvSecService --db FILE --add-comment KIND TEXT\n"
    "Serves on 127.0.0.1 port 3780 unless --bind (or --address) and --port say otherwise.\n"
    "RIGHTS is a list such as 1,2,10-12 (empty: none); names and texts are UTF-8.\n";

int Usage(const std::string &problem) {
    std::fprintf(stderr, "KvSecService: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

int ReadInteger(const std::string &option, const std::string &text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(option + " takes a number, not \"" + text + "\"");
    return value;
}

int Serve(TSecurityStore &store, const std::string &address, int port, const std::string &key) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Blocked before the server threads start, so that only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    TSecurityService service(store, key);
    if (!service.Start(address, port)) {
        std::fprintf(stderr, "KvSecService: cannot listen on %s:%d\n", address.c_str(), port);
        return 1;
    }
    std::printf("KvSecService listening on %s:%d\n", address.c_str(), service.Port());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    service.Stop();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvSecService");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string db, address = "127.0.0.1", key = "LaIj8297", command;
    std::vector<std::string> operands;
    int port = 3780;
    bool allowEmptyPassword = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        try {
            if (a == "--help" || a == "-h") {
                std::fputs(kUsage, stdout);
                return 0;
            } else if (a == "--db") {
                db = value();
            } else if (a == "--bind" || a == "--address") {
                address = value();
            } else if (a == "--port") {
                port = ReadInteger(a, value());
            } else if (a == "--key") {
                key = value();
            } else if (a == "--allow-empty-password") {
                allowEmptyPassword = true;
            } else if (a == "--add-user" || a == "--set-rights" || a == "--remove-user" || a == "--add-comment") {
                if (!command.empty())
                    return Usage(command + " and " + a + " cannot be combined");
                command = a;
            } else if (a.size() > 1 && a[0] == '-') {
                return Usage("unknown option " + a);
            } else {
                operands.push_back(a);
            }
        } catch (const std::exception &e) {
            return Usage(e.what());
        }
    }
    if (db.empty())
        return Usage("--db is required");
    if (port < 0 || port > 65535)
        return Usage("port out of range");
    if (key.size() != 8)
        return Usage("the key must be 8 bytes");
    if (allowEmptyPassword && command != "--add-user")
        return Usage("--allow-empty-password goes with --add-user");
    if (command.empty() && !operands.empty())
        return Usage("unexpected " + operands[0]);
    size_t wanted = command == "--remove-user" ? 1 : 2;
    if (!command.empty() && operands.size() != wanted)
        return Usage(command + " takes " + std::to_string(wanted) + " operand(s)");
    int kind = 0;
    std::vector<int> rights;
    try {
        if (command == "--add-comment")
            kind = ReadInteger("the comment kind", operands[0]);
        else if (command == "--add-user" || command == "--set-rights")
            rights = ParseRightsList(operands[1]);
    } catch (const std::exception &e) {
        return Usage(e.what());
    }
    try {
        std::string password;
        if (command == "--add-user") {
            std::getline(std::cin, password);
            if (!password.empty() && password.back() == '\r')
                password.pop_back();
            if (password.empty() && !allowEmptyPassword) {
                std::fprintf(stderr, "KvSecService: an empty password for \"%s\" is refused (give "
                                     "--allow-empty-password to mean it)\n",
                             operands[0].c_str());
                return 1;
            }
        }
        TSecurityStore store;
        store.Open(db);
        if (command.empty())
            return Serve(store, address, port, key);
        if (command == "--add-user") {
            store.SetUser(Utf8ToAnsi(operands[0]), Utf8ToAnsi(password), rights);
        } else if (command == "--set-rights") {
            store.SetRights(Utf8ToAnsi(operands[0]), rights);
        } else if (command == "--remove-user") {
            if (!store.RemoveUser(Utf8ToAnsi(operands[0]))) {
                std::fprintf(stderr, "KvSecService: no user \"%s\"\n", operands[0].c_str());
                return 1;
            }
        } else {
            store.AddComment(kind, Utf8ToAnsi(operands[1]));
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KvSecService: %s\n", e.what());
        return 1;
    }
}
