// Reading an .xls in virtual mode for the tests: every cell event recorded with the next-sheet
// name it offered, the handler's answer given by a function.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/xls/biff8/VirtualLoad.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

// One report as the handler received it, copied before its answer could change anything.
struct TCellEvent {
    TVirtualCellValue Cell;
    std::u16string OfferedNext;
};

struct TVirtualRun {
    // Held by pointer, so the workbook keeps its address when the run is moved to the caller.
    std::unique_ptr<TWorkbook> Book = std::make_unique<TWorkbook>();
    std::vector<TCellEvent> Events;
};

using TCellAnswer = std::function<void(TVirtualCellReadEventArgs &, const TVirtualReader &)>;
using TStartAnswer = std::function<void(const std::vector<std::u16string> &names, std::u16string &first)>;

class TRecordedEvents : public IVirtualReadEvents {
public:
    // Keeps references, not copies: the run and both functions must outlive this object. In
    // ReadVirtually they do, even the defaulted ones, which live until the call returns.
    TRecordedEvents(TVirtualRun &run, const TCellAnswer &answer, const TStartAnswer &start)
        : FRun(run), FAnswer(answer), FStart(start) {}
    void RaiseStartReading(const std::vector<std::u16string> &names, std::u16string &first) override {
        if (FStart)
            FStart(names, first);
    }
    void RaiseCellRead(TVirtualCellReadEventArgs &args) override {
        // Recorded before the answer runs, so OfferedNext is the reader's preset and not the
        // handler's own choice.
        FRun.Events.push_back({args.Cell, args.NextSheet});
        if (FAnswer)
            FAnswer(args, *Reader);
    }
    // Set after construction because the reader itself needs the events object first. It must be
    // set before the load starts, since a cell answer dereferences it.
    const TVirtualReader *Reader = nullptr;

private:
    TVirtualRun &FRun;
    const TCellAnswer &FAnswer;
    const TStartAnswer &FStart;
};

// answer may change the event's next sheet and stop flag; start may change the first sheet.
inline TVirtualRun ReadVirtually(TStream &input, const TCellAnswer &answer = {}, const TStartAnswer &start = {}) {
    // The events object fills this run through a reference while the load goes on, and the reader
    // works on the run's own workbook, so both are complete once LoadBiffVirtually returns.
    TVirtualRun run;
    TOle2File ole(input);
    ole.FindStream(u"Workbook");
    TEncryptionData encryption;
    TXlsRecordLoader loader(ole, encryption, run.Book->Globals());
    TRecordedEvents events(run, answer, start);
    TVirtualReader reader(events, *run.Book);
    events.Reader = &reader;
    LoadBiffVirtually(*run.Book, loader, reader);
    return run;
}

inline TVirtualRun ReadVirtually(const std::string &path, const TCellAnswer &answer = {},
                                 const TStartAnswer &start = {}) {
    TFileStream input(path, false);
    return ReadVirtually(input, answer, start);
}

} // namespace sheet
