// A small HTTP server on a free loopback port for the client tests: it gathers each request
// (head and Content-Length body), records it, and answers what the test's handler says. The
// handler may also stream more bytes later through Push, or drop the connection.
#pragma once

#include "platform/net/TcpServer.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct THttpSeen {
    std::string Method, Path, Head, Body;
};

class TLoopbackHttp {
public:
    struct TAnswer {
        std::string Bytes; // sent as they are
        bool Close = true; // close after sending
        bool Drop = false; // close without sending anything
    };
    using THandler = std::function<TAnswer(const THttpSeen &)>;

    explicit TLoopbackHttp(THandler handler) : FHandler(std::move(handler)) {
        FServer.OnRead = [this](TTcpServer::TClientId id, const char *p, size_t n) { Take(id, p, n); };
        FServer.Listen("127.0.0.1", 0);
        FServer.Start();
    }
    ~TLoopbackHttp() { FServer.Stop(); }
    int Port() const { return FServer.Port(); }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port()); }

    static TAnswer Reply(int status, const std::string &body, bool withLength = true) {
        std::string head = "HTTP/1.0 " + std::to_string(status) + " X\r\n";
        if (withLength)
            head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return {head + "\r\n" + body};
    }

    // Bytes for the last client that asked, for streamed replies.
    bool Push(const std::string &bytes) { return FServer.Send(FLastClient, bytes); }
    void CloseLast() { FServer.CloseAfterSend(FLastClient); }

    std::vector<THttpSeen> Seen(size_t atLeast = 0) {
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard<std::mutex> lock(FLock);
                if (FSeen.size() >= atLeast)
                    return FSeen;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard<std::mutex> lock(FLock);
        return FSeen;
    }

private:
    void Take(TTcpServer::TClientId id, const char *p, size_t n) {
        std::string &in = FIn[id];
        in.append(p, n);
        size_t end = in.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        THttpSeen seen;
        seen.Head = in.substr(0, end + 2);
        size_t length = 0, at = seen.Head.find("Content-Length: ");
        if (at != std::string::npos)
            length = std::stoul(seen.Head.substr(at + 16));
        if (in.size() < end + 4 + length)
            return;
        seen.Body = in.substr(end + 4, length);
        seen.Method = seen.Head.substr(0, seen.Head.find(' '));
        size_t pathStart = seen.Method.size() + 1;
        seen.Path = seen.Head.substr(pathStart, seen.Head.find(' ', pathStart) - pathStart);
        in.clear();
        {
            std::lock_guard<std::mutex> lock(FLock);
            FSeen.push_back(seen);
            FLastClient = id;
        }
        TAnswer answer = FHandler(seen);
        if (answer.Drop) {
            FServer.CloseAfterSend(id);
            return;
        }
        FServer.Send(id, answer.Bytes);
        if (answer.Close)
            FServer.CloseAfterSend(id);
    }

    THandler FHandler;
    std::map<TTcpServer::TClientId, std::string> FIn;
    std::mutex FLock;
    std::vector<THttpSeen> FSeen;
    TTcpServer::TClientId FLastClient = 0;
    TTcpServer FServer;
};
