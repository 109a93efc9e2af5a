// The stand-in for the local record service: answers the record query (command 9200) over
// fixture records on a loopback TCP port, one connection per query. Records of the asked table
// whose date-time lies in [start, end) come back in fixture order. Tests may answer requests
// their own way (damaged or no replies) through fAnswer.
#pragma once

#include "platform/system/DateTime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TServiceField {
    std::string Name;
    char Type = 'A';
    std::string Text;  // A, M, S
    double Number = 0; // C, D, H, N, T
    std::string Bytes; // I, S
};

struct TServiceRecord {
    int32_t Number = 0;
    TDateTime DateTime = 0;
    std::string Writer, Table, WfCode, WfName, Author, Creator;
    std::vector<TServiceField> Fields;
};

struct TServiceQuery {
    int32_t Command = 0;
    std::string Text1, User, Password, Table;
    int32_t BlobFlag = 0;
    TDateTime Start = 0, End = 0;
};

// Reads a request; false when the bytes are not one.
bool ParseRecordQuery(const std::string &request, TServiceQuery &query);
// The reply bytes with result 0 and the records.
std::string BuildRecordReply(const std::vector<TServiceRecord> &records, bool blobs);

class TRecordService {
public:
    explicit TRecordService(std::vector<TServiceRecord> records) : FRecords(std::move(records)) {}
    ~TRecordService() { Stop(); }
    TRecordService(const TRecordService &) = delete;
    TRecordService &operator=(const TRecordService &) = delete;

    // The reply to a request; empty: close without answering.
    std::function<std::string(const std::string &request)> fAnswer;

    bool Start(); // 127.0.0.1, a free port
    int Port() const { return FPort; }
    void Stop();
    // The queries received so far.
    std::vector<TServiceQuery> Queries();

private:
    std::vector<TServiceRecord> FRecords;
    std::vector<TServiceQuery> FQueries;
    std::mutex FLock;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    int FListen = -1;
    int FPort = 0;

    void Serve();
    std::string Answer(const std::string &request);
};
