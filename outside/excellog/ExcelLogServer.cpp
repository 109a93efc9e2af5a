#include "outside/excellog/ExcelLogServer.h"

#include "platform/system/ReplaceFile.h"

#include <algorithm>
#include <cstring>

bool ReadExcelLogHeader(const std::string &bytes, TExcelLogHeader &header, std::string &error) {
    if (bytes.size() < 16) {
        error = "request shorter than its header";
        return false;
    }
    if (bytes.compare(0, 4, "0000") != 0) {
        error = "not a registration request (no \"0000\" mark)";
        return false;
    }
    std::memcpy(&header.Length, bytes.data() + 4, 4);
    std::memcpy(&header.Command, bytes.data() + 8, 4);
    std::memcpy(&header.Count, bytes.data() + 12, 4);
    // The header, the table name's length and the request time come first.
    if (header.Length < 26 || header.Length > TExcelLogServer::MaxRequest) {
        error = "bad request length " + std::to_string(header.Length);
        return false;
    }
    if (header.Command != 2000) {
        error = "unknown command " + std::to_string(header.Command);
        return false;
    }
    if (header.Count < 0) {
        error = "bad record count " + std::to_string(header.Count);
        return false;
    }
    return true;
}

TExcelLogServer::TExcelLogServer(std::string spoolFolder, int replyBytes)
    : FSpool(std::move(spoolFolder)), FReplyBytes(std::clamp(replyBytes, 0, 8)) {
    FServer.OnRead = [this](TTcpServer::TClientId client, const char *data, size_t length) { Take(client, data, length); };
    FServer.OnClose = [this](TTcpServer::TClientId client) {
        std::lock_guard<std::mutex> lock(FLock);
        std::erase_if(FPending, [&](const auto &p) { return p.first == client; });
    };
}

TExcelLogServer::~TExcelLogServer() {
    FServer.Stop();
}

bool TExcelLogServer::Listen(const std::string &address, int port) {
    return FServer.Listen(address, port);
}

std::vector<std::string> TExcelLogServer::Requests() {
    std::lock_guard<std::mutex> lock(FLock);
    return FRequests;
}

std::vector<std::string> TExcelLogServer::Refusals() {
    std::lock_guard<std::mutex> lock(FLock);
    return FRefusals;
}

void TExcelLogServer::Take(TTcpServer::TClientId client, const char *data, size_t length) {
    std::string request;
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = std::find_if(FPending.begin(), FPending.end(), [&](const auto &p) { return p.first == client; });
        if (it == FPending.end())
            it = FPending.insert(FPending.end(), {client, std::string()});
        it->second.append(data, length);
        if (it->second.size() < 16)
            return;
        TExcelLogHeader header;
        std::string error;
        if (!ReadExcelLogHeader(it->second, header, error)) {
            FRefusals.push_back(error);
            FPending.erase(it);
            FServer.Close(client);
            return;
        }
        if (it->second.size() < static_cast<size_t>(header.Length))
            return;
        request = it->second.substr(0, static_cast<size_t>(header.Length));
        FPending.erase(it);
        // A request the spool cannot keep is not acknowledged: the sheet would say it was registered.
        const std::string name = "request-" + std::to_string(FRequests.size() + 1) + ".bin";
        if (!FSpool.empty() && !TryReplaceFile(FSpool + "/" + name, request, 0644, error)) {
            FRefusals.push_back(name + " not kept: " + error);
            FServer.Close(client);
            return;
        }
        FRequests.push_back(request);
    }
    // The acknowledgement: its length and the number of records taken.
    int32_t ack[2] = {8, 0};
    std::memcpy(&ack[1], request.data() + 12, 4);
    std::string reply(reinterpret_cast<const char *>(ack), 8);
    FServer.Send(client, reply.substr(0, static_cast<size_t>(FReplyBytes)));
    FServer.CloseAfterSend(client);
}
