#include "sheet/report/client/Registration.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/registry/Registry.h"
#include "sheet/report/client/ClientSocket.h"

namespace {

std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Upper(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void ResolveServerHost(const std::string &serverName, std::string &host) {
    host = serverName;
    const size_t end = serverName.find_last_not_of(" \t");
    const std::string key = Upper(end == std::string::npos ? std::string() : serverName.substr(0, end + 1));
    if (key.empty()) {
        host = "localhost";
        return;
    }
    int linesRead = 0;
    try {
        TRegistry registry(THive::HKLM);
        std::string folder;
        if (registry.OpenKeyReadOnly("SOFTWARE\\Ryx\\Korvane\\Net") && registry.TryReadString("path", folder)) {
            std::ifstream list(folder + "/KorNet.cnf");
            std::string line;
            while (list && std::getline(list, line)) {
                ++linesRead;
                const size_t comma = line.find(',');
                const std::string name = Upper(Trimmed(line.substr(0, comma)));
                const std::string right = comma == std::string::npos ? std::string() : line.substr(comma + 1, 999);
                if (name == key) {
                    host = Trimmed(right);
                    break;
                }
            }
        }
    } catch (...) {
        // A list that cannot be read ends the search; the name stands as given.
    }
    if (key == "LOCAL" && linesRead == 0)
        host = "localhost";
}

bool SendAndWaitAck(TClientSocket &socket, const std::string &request, std::string &reply) {
    reply.clear();
    if (!socket.SendAll(request))
        return false;
    while (reply.size() < 8)
        if (!socket.ReceiveSome(reply, ClientSocketPiece))
            return false;
    return true;
}
