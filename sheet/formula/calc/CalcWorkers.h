// The threads of one recalculation: the calling thread and helpers that take batches of cells no
// other cell of the batch depends on. Each helper evaluates with calculation caches of its own, so
// that the cached range functions never share a mutable entry between threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/system/Processors.h"

namespace sheet {

class TAggregateCache;
class TExcelFile;
class TLookupCache;

// What a helper thread evaluates the cells of one workbook with in place of the workbook's own.
struct TThreadCalcCaches {
    explicit TThreadCalcCaches(const TExcelFile *file);
    ~TThreadCalcCaches();
    const TExcelFile *File;
    std::unique_ptr<TAggregateCache> Aggregates; // enabled
    std::unique_ptr<TLookupCache> Lookups;
    long long CellReads = 0; // counted here, added to the workbook's at the end
};

// The running thread's caches; null outside the helpers.
extern thread_local TThreadCalcCaches *CurrentThreadCalcCaches;

class TCalcWorkers {
public:
    // threads - 1 helpers for the cells of file; threads below 2 gives none.
    TCalcWorkers(const TExcelFile &file, int threads);
    ~TCalcWorkers();
    TCalcWorkers(const TCalcWorkers &) = delete;
    TCalcWorkers &operator=(const TCalcWorkers &) = delete;

    int ThreadCount() const { return static_cast<int>(FHelpers.size()) + 1; }
    // Calls run(i) for every i below count, spread over the threads, and returns once all calls
    // are over; the first exception a call threw is thrown again then.
    void ForEach(std::size_t count, const std::function<void(std::size_t)> &run);
    // The cell reads the helpers counted.
    long long HelperCellReads() const;

private:
    void HelperLoop(std::size_t helper);
    void RunShare();

    std::vector<std::unique_ptr<TThreadCalcCaches>> FCaches; // one per helper
    std::vector<std::thread> FHelpers;
    std::mutex FLock;
    std::condition_variable FWake, FDone;
    // The batch under way: generation counts batches, Busy the helpers still in it.
    unsigned FGeneration = 0;
    std::size_t FBusy = 0;
    bool FQuit = false;
    const std::function<void(std::size_t)> *FRun = nullptr;
    std::size_t FCount = 0, FChunk = 1;
    std::atomic<std::size_t> FNext{0};
    std::exception_ptr FError;
};

} // namespace sheet
