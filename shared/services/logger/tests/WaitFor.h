// Runs the UI event loop until a condition holds or the time is up.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

inline bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
