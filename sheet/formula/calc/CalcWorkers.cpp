// Helper threads of a recalculation and their own caches.
#include "sheet/formula/calc/CalcWorkers.h"

#include <algorithm>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/LookupCache.h"

namespace sheet {

// Spreads batches of calls over the calling thread and helpers that live as long as the
// TCalcWorkers object. ForEach publishes a batch under FLock and raises FGeneration; helpers wake,
// and all threads draw chunks of indexes from FNext until it reaches FCount. The last helper to
// finish signals FDone, and only then does ForEach return or rethrow. One batch runs at a time, so
// ForEach must not be called from within a run or from two threads at once.
thread_local TThreadCalcCaches *CurrentThreadCalcCaches = nullptr;

TThreadCalcCaches::TThreadCalcCaches(const TExcelFile *file)
    : File(file), Aggregates(std::make_unique<TAggregateCache>()), Lookups(std::make_unique<TLookupCache>()) {
    Aggregates->EnableAggregateCache();
}

TThreadCalcCaches::~TThreadCalcCaches() = default;

TCalcWorkers::TCalcWorkers(const TExcelFile &file, int threads) {
    for (int i = 1; i < threads; ++i)
        FCaches.push_back(std::make_unique<TThreadCalcCaches>(&file));
    FHelpers.reserve(FCaches.size());
    // The helpers start after FCaches is complete, since each one takes its cache set from there
    // by index at once.
    for (std::size_t i = 0; i < FCaches.size(); ++i)
        FHelpers.emplace_back([this, i] { HelperLoop(i); });
}

TCalcWorkers::~TCalcWorkers() {
    {
        std::lock_guard<std::mutex> hold(FLock);
        FQuit = true;
    }
    FWake.notify_all();
    for (std::thread &t : FHelpers)
        t.join();
}

// Takes no lock, so call it between batches: the counters are plain numbers their helpers write
// while running.
long long TCalcWorkers::HelperCellReads() const {
    long long reads = 0;
    for (const auto &caches : FCaches)
        reads += caches->CellReads;
    return reads;
}

void TCalcWorkers::RunShare() {
    for (;;) {
        // Relaxed order is enough here, as the counter only hands out distinct ranges; the batch
        // fields were published through FLock.
        std::size_t begin = FNext.fetch_add(FChunk, std::memory_order_relaxed);
        if (begin >= FCount)
            return;
        std::size_t end = std::min(FCount, begin + FChunk);
        try {
            for (std::size_t i = begin; i < end; ++i)
                (*FRun)(i);
        } catch (...) {
            std::lock_guard<std::mutex> hold(FLock);
            if (!FError)
                FError = std::current_exception();
            FNext.store(FCount, std::memory_order_relaxed); // the others stop after their chunk
        }
    }
}

void TCalcWorkers::HelperLoop(std::size_t helper) {
    CurrentThreadCalcCaches = FCaches[helper].get();
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(FLock);
            // Comparing with the last generation seen ignores spurious wakes and also catches a
            // batch published before this helper first waited.
            FWake.wait(hold, [&] { return FQuit || FGeneration != seen; });
            if (FQuit)
                return;
            seen = FGeneration;
        }
        RunShare();
        std::lock_guard<std::mutex> hold(FLock);
        if (--FBusy == 0)
            FDone.notify_one();
    }
}

void TCalcWorkers::ForEach(std::size_t count, const std::function<void(std::size_t)> &run) {
    if (count == 0)
        return;
    std::size_t threads = FHelpers.size() + 1;
    {
        std::lock_guard<std::mutex> hold(FLock);
        FRun = &run;
        FCount = count;
        // Small enough chunks that the threads end together, large enough to keep the counter cold.
        FChunk = std::max<std::size_t>(1, count / (threads * 16));
        FNext.store(0, std::memory_order_relaxed);
        FError = nullptr;
        // Every helper is counted, even one that wakes too late to get a chunk, so none can still
        // be using FRun once the wait below ends.
        FBusy = FHelpers.size();
        ++FGeneration;
    }
    FWake.notify_all();
    RunShare();
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> hold(FLock);
        FDone.wait(hold, [&] { return FBusy == 0; });
        FRun = nullptr;
        error = FError;
    }
    if (error)
        std::rethrow_exception(error);
}

} // namespace sheet
