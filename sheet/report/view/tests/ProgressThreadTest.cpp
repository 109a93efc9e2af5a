// The printing thread's reports on the user-interface thread, over print documents that report
// chosen pages or fail.
#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "sheet/file/XlsFile.h"
#include "sheet/report/view/ProgressThread.h"

using namespace sheet;

// Raised by a print document that throws what is not an exception.
struct TPaperJam {};

namespace {

// How the fake print ends. NotAnException stands for a throw of a type that does not derive from
// std::exception, so a handler for std::exception alone would miss it.
enum TFailure { NoFailure, AnException, NotAnException };

// What the last print asked for: all sheets, the first page and the page count.
struct TAsked {
    bool All = false;
    int First = 0, Count = 0;
};
// Written by the fake document as it prints and read after RunToEnd has waited for the thread. It
// outlives each run, so a test that reads it must reset it first.
TAsked Asked;

class TFakeDocument : public TSheetPrintDocument {
public:
    // Keeps a reference to ended and the raw pointer startCancel, so both must outlive the
    // document. A null startCancel means that the print cancels nothing.
    TFakeDocument(TExcelFile &file, int pages, TFailure fail, bool &ended, std::atomic<bool> *startCancel = nullptr)
        : TSheetPrintDocument(file), FPages(pages), FFail(fail), FEnded(ended), FCancel(startCancel) {}
    void BeginPrint(const std::string &) override {}
    void PrintSheet(int first, int count) override {
        // PrintAllSheets records its request and then calls this method. Without the test, All
        // would fall back to false here.
        if (!Asked.All)
            Asked = {false, first, count};
        // The cancel flag is raised before the throw, so the failure arrives when the job is
        // already canceled. The case "canceled, then a failure" expects the cancel message to win
        // over "the printer is gone".
        if (FFail != NoFailure && FCancel)
            *FCancel = true;
        if (FFail == AnException)
            throw std::runtime_error("the printer is gone");
        if (FFail == NotAnException)
            throw TPaperJam();
        // With no pages the loop below does not run, so the single report is made here. The "no
        // pages" case expects it as 100 percent and "Page 0 of 0".
        if (FPages == 0)
            OnPageProgress(0, 0);
        for (int p = 1; p <= FPages; ++p) {
            // The flag goes up before page 2 is reported and the loop still runs to its end. That
            // is why "canceled midway" expects all three progress reports but a final result that
            // is not ok.
            if (FCancel && p == 2)
                *FCancel = true;
            OnPageProgress(p, FPages);
        }
    }
    void PrintAllSheets(int first, int count) override {
        Asked = {true, first, count};
        PrintSheet(first, count);
    }
    void EndPrint() override { FEnded = true; }

private:
    int FPages;
    TFailure FFail;
    bool &FEnded;
    std::atomic<bool> *FCancel;
};

class TTestPrinting : public TPrintingThread {
public:
    using TPrintingThread::TPrintingThread;
    // The test sets these before RunToEnd starts the thread, and CreateDocument reads them when it
    // builds the document.
    int Pages = 3;
    TFailure Fail = NoFailure;
    bool Ended = false, CancelMidway = false;

protected:
    std::unique_ptr<TSheetPrintDocument> CreateDocument() override {
        // The document writes to Ended and Canceled of this thread object, so it must not outlive
        // it.
        return std::make_unique<TFakeDocument>(*Xls, Pages, Fail, Ended, CancelMidway ? &Canceled : nullptr);
    }
};

struct TReports {
    std::vector<std::pair<int, std::string>> Progress;
    bool Done = false, Ok = false;
    std::string Message;
    std::thread::id ProgressThread, FinalThread;
};

// The outcome is delivered on the calling thread, so events are pumped until it has come; waiting
// for the thread first would not let the report in. The callback must set Done, or the loop runs
// for its full ten seconds. Done can be a plain bool because the callbacks run on the thread that
// polls it.
void RunToEnd(TTestPrinting &thread, const TReports &reports) {
    thread.Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reports.Done && std::chrono::steady_clock::now() < deadline)
        QApplication::processEvents();
    thread.WaitFor();
}

} // namespace

TEST(PrintingThread, ReportsPagesAndTheOutcomeOnTheUserInterfaceThread) {
    struct TCase {
        const char *Name;
        int Pages;
        TFailure Fail;
        bool Cancel;
        std::vector<std::pair<int, std::string>> Progress;
        bool Ok;
        std::string Message;
    };
    const TCase cases[] = {
        {"three pages",
         3,
         NoFailure,
         false,
         {{33, "Page 1 of 3"}, {67, "Page 2 of 3"}, {100, "Page 3 of 3"}},
         true,
         ""},
        {"no pages", 0, NoFailure, false, {{100, "Page 0 of 0"}}, true, ""},
        {"a failure", 3, AnException, false, {}, false, "the printer is gone"},
        {"a thrown object that is no exception", 3, NotAnException, false, {}, false, "Unexpected error: TPaperJam"},
        {"canceled midway",
         3,
         NoFailure,
         true,
         {{33, "Page 1 of 3"}, {67, "Page 2 of 3"}, {100, "Page 3 of 3"}},
         false,
         "Operation canceled by the user."},
        {"canceled, then a failure", 3, AnException, true, {}, false, "Operation canceled by the user."},
    };
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared before the thread, and so destroyed after it, because the callbacks hold a
        // reference to it.
        TReports reports;
        TTestPrinting thread(
            &file,
            [&](int percent, const std::string &text) {
                reports.Progress.push_back({percent, text});
                reports.ProgressThread = std::this_thread::get_id();
            },
            [&](bool ok, const std::string &message) {
                reports.Done = true;
                reports.Ok = ok;
                reports.Message = message;
                reports.FinalThread = std::this_thread::get_id();
            },
            "", false, 1, -1);
        thread.Pages = c.Pages;
        thread.Fail = c.Fail;
        thread.CancelMidway = c.Cancel;
        RunToEnd(thread, reports);
        EXPECT_EQ(reports.Progress, c.Progress);
        EXPECT_EQ(reports.Ok, c.Ok);
        EXPECT_EQ(reports.Message, c.Message);
        EXPECT_TRUE(thread.Ended); // the job ends also after a failure
        EXPECT_EQ(reports.FinalThread, std::this_thread::get_id());
        // Without a progress report ProgressThread keeps its default id, which belongs to no
        // thread, so there is nothing to compare.
        if (!c.Progress.empty()) {
            EXPECT_EQ(reports.ProgressThread, std::this_thread::get_id());
        }
    }
}

TEST(PrintingThread, TheActiveSheetOrAllSheetsFromTheFirstPage) {
    TXlsFile file;
    file.CreateEmptyWorkbook(2);
    for (const bool all : {false, true}) {
        // All stays true once it is set, so a value left by an earlier print would spoil the
        // active-sheet pass.
        Asked = {};
        TReports reports;
        TTestPrinting thread(
            &file, nullptr, [&](bool, const std::string &) { reports.Done = true; }, "", all, 2, 3);
        RunToEnd(thread, reports);
        EXPECT_EQ(Asked.All, all);
        EXPECT_EQ(Asked.First, 2);
        EXPECT_EQ(Asked.Count, 3);
    }
}

TEST(PrintingThread, HalvesRoundToEven) {
    // A half goes to the even neighbour: 12.5 falls to 12 while 37.5 rises to 38. Rounding halves
    // up would give 13 for the first.
    EXPECT_EQ(ProgressPercent(1, 8), 12); // 12.5
    EXPECT_EQ(ProgressPercent(3, 8), 38); // 37.5
    EXPECT_EQ(ProgressPercent(0, 0), 100);
}
