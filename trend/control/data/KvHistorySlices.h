// A slice of a history statement read on a thread of its own over a connection no other thread
// uses meanwhile: the rows come back as times and pen values, which the loader adds to the chart
// in slice order on its own thread.
#pragma once

#include "trend/control/data/KvHistoryRows.h"

#include "shared/remote/sql/AbstractSQL.h"

#include <string>
#include <thread>
#include <vector>

struct TKvSliceRows {
    std::vector<std::int64_t> X;    // the rows kept, in statement order
    std::vector<double> Values;     // one per pen of each kept row (unused for text pens)
    std::vector<std::string> Texts; // one per text pen of each kept row
    int Read = 0;                   // rows the statement delivered
    bool Failed = false;
    std::string Error;
};

class TKvSliceRead {
public:
    // Starts the statement with :T1 and :T2 bound to from and to on db.
    TKvSliceRead(TAbstractSQL &db, const std::string &text, TDateTime from, TDateTime to, int step,
                 const TKvRowPens &pens);
    ~TKvSliceRead();
    TKvSliceRead(const TKvSliceRead &) = delete;
    TKvSliceRead &operator=(const TKvSliceRead &) = delete;

    // The rows, once the statement has ended.
    const TKvSliceRows &Rows();

private:
    void Read(TAbstractSQL &db, const std::string &text, TDateTime from, TDateTime to, int step,
              const TKvRowPens &pens);

    TKvSliceRows FRows;
    std::thread FThread;
};
