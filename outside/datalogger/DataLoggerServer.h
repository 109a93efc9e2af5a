// The stand-in for the plant's high-speed data logger: its command port answers the open,
// table list, column list and real-time start requests, and its data port streams records of
// the linked columns with keep-alives in between. Tables, columns (name:type[:length]) and the
// values it cycles through come from a CSV file:
//   #TABLE,Line1
//   Temp:5,Count:3,Label:9:8
//   20.5,1,abc
#pragma once

#include "platform/net/TcpServer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

struct TLoggerColumn {
    std::string Name;
    int Type = 5;   // the logger's type code 0..9
    int Length = 4; // bytes of a value
};

struct TLoggerTable {
    std::string Name;
    std::vector<TLoggerColumn> Columns;
    std::vector<std::vector<std::string>> Rows;
};

// "Line 3: ..." for a malformed file.
std::vector<TLoggerTable> ParseLoggerCsv(const std::string &text);

class TDataLoggerServer {
public:
    explicit TDataLoggerServer(std::vector<TLoggerTable> tables) : FTables(std::move(tables)) {}
    ~TDataLoggerServer() { Stop(); }
    TDataLoggerServer(const TDataLoggerServer &) = delete;
    TDataLoggerServer &operator=(const TDataLoggerServer &) = delete;

    int RecordsPerPacket = 2;
    int PacketIntervalMs = 100;
    int KeepAliveMs = 1000;
    // A refusal of every real-time start, as a logger busy with another link answers.
    bool RefuseRealTime = false;
    // Replies a client may leave unread before its requests stop being read, and the time a
    // connection may stay silent both ways before it is closed.
    size_t MaxQueuedPerClient = 1u << 20;
    int IdleTimeoutMs = 60000;
    // The most recent requests kept for Requests().
    static constexpr size_t KeptRequests = 64;
    // Opened links still waiting for their data connection, and data connections waiting for
    // a link, kept at most: past them the oldest is given up (its data connection closed).
    static constexpr size_t MaxUnpaired = 64;

    // Command port (0: any free one) on 127.0.0.1 or the given address; the data port is free.
    bool Start(int commandPort = 0, const std::string &address = "127.0.0.1");
    void Stop();
    int CommandPort() const { return FCommand.Port(); }
    int DataPort() const { return FData.Port(); }
    // The last KeptRequests requests seen on the command port (their bytes), for tests.
    std::vector<std::string> Requests();
    int LinkedStreams();
    // Links and data connections waiting for each other.
    size_t Unpaired();
    int KeepAlivesSeen();

private:
    struct TSession {
        std::string In;
        int ColumnTable = 0; // the table of the last column list request
        long long Data = 0;  // the paired data connection
        int Table = 0;
        std::vector<int> Columns; // 0-based indexes of the linked columns
        size_t NextRow = 0;
    };
    void OnCommand(long long client, const char *data, size_t length);
    std::string Answer(TSession &session, long long client, const std::string &request);
    std::string ColumnReply(int table, int part);
    std::string RealTimeReply(TSession &session);
    std::string DataPacket(TSession &session);
    void Pump();

    std::vector<TLoggerTable> FTables;
    TTcpServer FCommand;
    TTcpServer FData;
    std::mutex FLock;
    std::map<long long, TSession> FSessions;
    std::deque<long long> FUnpaired;     // sessions waiting for their data connection
    std::vector<long long> FDataClients; // connected, unpaired
    std::deque<std::string> FRequests;
    int FKeepAlives = 0;
    std::thread FPump;
    std::atomic<bool> FRunning{false};
    std::condition_variable FWake;
};
