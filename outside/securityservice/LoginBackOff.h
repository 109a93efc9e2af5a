// Back-off of password guessing for one kind of key (a user name, a client address): the first
// FreeFailures failures cost nothing; after them each attempt must wait a delay that doubles
// with every further failure, up to MaxDelaySeconds, and only one attempt at a time is let
// through. A success clears the key. Times are seconds on a steady clock, given by the caller.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

class TLoginBackOff {
public:
    static constexpr double FirstDelaySeconds = 1;
    static constexpr double MaxDelaySeconds = 60;
    // A key without failures for this long is forgotten.
    static constexpr double ForgetSeconds = 15 * 60;
    static constexpr size_t MaxKeys = 100000;

    explicit TLoginBackOff(int freeFailures) : FFreeFailures(freeFailures) {}

    enum class TVerdict {
        Check,        // the attempt is under way until Finish or Abandon
        Refuse,       // the key must wait: the first refusal of this wait
        RefuseAgain,  // a further refusal of the same wait
    };
    TVerdict Begin(const std::string &key, double now);
    void Finish(const std::string &key, bool accepted, double now);
    // Ends an attempt that was not checked after all, counting nothing.
    void Abandon(const std::string &key);
    // Failures since the key's last success.
    int Failures(const std::string &key);

private:
    struct TEntry {
        int Failures = 0;
        int UnderWay = 0;
        double WaitUntil = 0;
        double LastFailure = 0;
        bool Refused = false; // a refusal was answered during the current wait
    };
    void Forget(double now);

    int FFreeFailures;
    std::mutex FLock;
    std::map<std::string, TEntry> FEntries;
};
