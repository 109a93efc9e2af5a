#include "outside/securityservice/LoginBackOff.h"

#include <algorithm>
#include <cmath>

TLoginBackOff::TVerdict TLoginBackOff::Begin(const std::string &key, double now) {
    std::lock_guard<std::mutex> lock(FLock);
    auto found = FEntries.find(key);
    if (found == FEntries.end()) {
        if (FEntries.size() >= MaxKeys)
            Forget(now);
        ++FEntries[key].UnderWay;
        return TVerdict::Check;
    }
    TEntry &entry = found->second;
    // Attempts under way may all fail: within the free failures they count as failed already.
    bool free = entry.Failures + entry.UnderWay < FFreeFailures;
    if (!free && (entry.UnderWay > 0 || now < entry.WaitUntil)) {
        bool again = entry.Refused;
        entry.Refused = true;
        return again ? TVerdict::RefuseAgain : TVerdict::Refuse;
    }
    ++entry.UnderWay;
    return TVerdict::Check;
}

void TLoginBackOff::Finish(const std::string &key, bool accepted, double now) {
    std::lock_guard<std::mutex> lock(FLock);
    auto found = FEntries.find(key);
    if (found == FEntries.end())
        return;
    TEntry &entry = found->second;
    --entry.UnderWay;
    if (accepted) {
        entry.Failures = 0;
        entry.WaitUntil = 0;
        if (entry.UnderWay == 0)
            FEntries.erase(found);
        return;
    }
    ++entry.Failures;
    entry.LastFailure = now;
    entry.Refused = false;
    int beyond = entry.Failures - FFreeFailures;
    if (beyond >= 0)
        entry.WaitUntil = now + std::min(MaxDelaySeconds, FirstDelaySeconds * std::ldexp(1.0, std::min(beyond, 30)));
}

void TLoginBackOff::Abandon(const std::string &key) {
    std::lock_guard<std::mutex> lock(FLock);
    auto found = FEntries.find(key);
    if (found == FEntries.end())
        return;
    if (--found->second.UnderWay == 0 && found->second.Failures == 0)
        FEntries.erase(found);
}

int TLoginBackOff::Failures(const std::string &key) {
    std::lock_guard<std::mutex> lock(FLock);
    auto found = FEntries.find(key);
    return found == FEntries.end() ? 0 : found->second.Failures;
}

void TLoginBackOff::Forget(double now) {
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        const TEntry &e = it->second;
        if (e.UnderWay == 0 && now - std::max(e.LastFailure, e.WaitUntil) > ForgetSeconds)
            it = FEntries.erase(it);
        else
            ++it;
    }
    // Still full (a flood of names): the oldest failures go first.
    while (FEntries.size() >= MaxKeys) {
        auto oldest = std::min_element(FEntries.begin(), FEntries.end(), [](const auto &a, const auto &b) {
            return a.second.LastFailure < b.second.LastFailure;
        });
        FEntries.erase(oldest);
    }
}
