// Recording stand-ins of the feeder's components: every call as one line, in call order.
#pragma once

#include "samples/feeder/DtForm.h"
#include "samples/feeder/KvComApi.h"

#include <map>
#include <string>
#include <vector>

// Plays the tag access in memory. It takes the log by reference, so the log must outlive it.
class TRecordingComApi : public TKvComApi {
public:
    explicit TRecordingComApi(std::vector<std::string> &log) : FLog(log) {}
    void SetNodeName(const std::string &name) override;
    void SetTagName(std::int32_t slot, const std::string &tagName) override;
    void Connect() override;
    TVariant Value(std::int16_t slot) override;
    void SetValue(std::int16_t slot, const TVariant &value) override;
    void SetBlockWrite(bool on) override;
    void Flush() override;
    void Disconnect() override;

    // Public for tests that want the name bound to a slot; a slot named twice keeps the later
    // name.
    std::map<int, std::string> TagNames;

private:
    // Shared with the other recorders, which is what puts calls to different components into one
    // order.
    std::vector<std::string> &FLog;
    // Filled by SetValue alone, so a test that wants Value to return something must set it first.
    std::map<int, TVariant> FValues;
};

// Logs the paths as given and opens neither, so the files need not exist.
class TRecordingSrvCtl : public TKvSrvCtl {
public:
    explicit TRecordingSrvCtl(std::vector<std::string> &log) : FLog(log) {}
    void SetDataSource(const std::string &name, const std::string &databaseFile) override;
    void StartServer(const std::string &tagFile, const std::string &serverName) override;
    void StopServer() override;

private:
    std::vector<std::string> &FLog;
};

// Starts no program, so a test of the window leaves no browser behind.
class TRecordingBrowser : public TFeederBrowser {
public:
    explicit TRecordingBrowser(std::vector<std::string> &log) : FLog(log) {}
    void Open(const std::string &address) override { FLog.push_back("Open " + address); }
    void Quit() override { FLog.push_back("Quit"); }

private:
    std::vector<std::string> &FLog;
};

// Logs "Start NAME" and "Step NAME".
class TRecordingGenerator : public TVozoGenerator {
public:
    // The name tells apart the generators that write to one log.
    TRecordingGenerator(std::vector<std::string> &log, std::string name) : FLog(log), FName(std::move(name)) {}
    // The component and the bases are ignored, so these generators add no Value or SetValue lines
    // and the log shows only their order.
    void Start(TKvComApi &, const TVozoBases &) override { FLog.push_back("Start " + FName); }
    void Step(TKvComApi &, const TVozoBases &) override { FLog.push_back("Step " + FName); }

private:
    std::vector<std::string> &FLog;
    std::string FName;
};
