// The FTP service of KvFtpReceiver: one account, listings and downloads confined to the public
// folder, uploads stored under the save-path pattern and announced. Every connection runs on a
// thread of its own; connections (in all and from one address), idle time, the time to log in
// and failed logins are bounded.
#pragma once

#include "platform/system/DateTime.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct TFtpReceiverSettings {
    std::string PublicFolder;
    std::string SavePath; // the save-path pattern
    std::string User, Password;
    std::string Address = "0.0.0.0";
    int Port = 21;
    int MaxConnections = 32;
    // One address holds at most this many of the connections, and only the first of them in
    // the last quarter, so others still get in.
    int ConnectionsPerAddress = 8;
    int IdleSeconds = 60;
    // From connecting (or a new USER) to a completed login; bytes dripping in do not extend it.
    int LoginSeconds = 30;
    int MaxLoginFailures = 3;
};

class TFtpReceiverServer {
public:
    TFtpReceiverServer();
    ~TFtpReceiverServer();

    // Log lines without time; called on connection threads. Passwords never reach it.
    std::function<void(const std::string &)> OnLog;
    // A stored upload's path; called on the connection's thread.
    std::function<void(const std::string &)> OnStored;
    // The local time of an upload's name.
    std::function<TDateTime()> Clock;

    // Listens with these settings; false with Error set when the port cannot be opened.
    bool Start(const TFtpReceiverSettings &settings);
    // Ends the open connections and stops listening.
    void Stop();
    bool Active() const { return FListen >= 0; }
    // The port listened on (the one chosen when the settings asked for 0).
    int Port() const { return FPort; }
    const std::string &Error() const { return FError; }

    // The settings may change while the server runs (the window's boxes).
    void SetPaths(const std::string &publicFolder, const std::string &savePath);
    TFtpReceiverSettings Settings() const;

private:
    class TSession;
    void AcceptLoop();
    // Joins the sessions that ended, so that the list holds live ones only.
    void JoinEndedSessions();
    void WakeAcceptor(char reason);
    void Log(const std::string &text);

    mutable std::mutex FLock;
    TFtpReceiverSettings FSettings;
    int FListen = -1;
    int FWake[2] = {-1, -1};
    int FPort = 0;
    std::string FError;
    std::thread FAcceptor;
    std::list<std::shared_ptr<TSession>> FSessions;
    std::mutex FLogLock;
};
