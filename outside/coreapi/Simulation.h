// Drives the simulated tags of a tag table (ramp, sine, random walk, square) from a thread of its
// own, each tag at its own period. The values are written like any client write, so subscribers
// see them as changes.
#pragma once

#include "outside/coreapi/TagTable.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

class TSimulation {
public:
    // Starts the thread only when some definition has a simulation.
    TSimulation(TTagTable &table, const std::vector<TTagDef> &defs);
    ~TSimulation();
    TSimulation(const TSimulation &) = delete;
    TSimulation &operator=(const TSimulation &) = delete;

    // The value of a simulation at t seconds since the Unix epoch (random walk: from the value before).
    static double ValueAt(const TSimulationDrive &drive, double seconds, double previous, std::mt19937 &random);

private:
    struct TDriven {
        int32_t Id;
        TSimulationDrive Drive;
        double Value;
        std::chrono::steady_clock::time_point Due;
    };

    // Writes the values that are due; answers when the next one is. Unlocks around the writes.
    std::chrono::steady_clock::time_point Step(std::unique_lock<std::mutex> &lock);
    void Run();

    TTagTable &FTable;
    std::vector<TDriven> FDriven;
    std::mt19937 FRandom;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    std::thread FThread;
};
