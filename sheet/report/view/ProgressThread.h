// Long work on a workbook on its own thread, with progress and the final outcome handed to the
// user-interface thread (the caller waits until each report has run there). TPrintingThread
// prints pages of the active sheet or of every sheet through the suite's printer.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "sheet/report/view/SheetPrintDocument.h"

namespace sheet {

class TExcelFile;

class TProgressThread {
public:
    using TProgressFeedback = std::function<void(int percent, const std::string &text)>;
    using TFinalFeedback = std::function<void(bool ok, const std::string &message)>;

    // Created suspended; the creator starts it and frees it after the final report.
    TProgressThread(TExcelFile *aXls, TProgressFeedback aProgressFeedback, TFinalFeedback aFinalFeedback,
                    std::string aFileName, bool aAllSheets);
    virtual ~TProgressThread();

    void Start();
    // Only marks the work canceled: it runs to its end, and the final report says so.
    void Terminate() { Canceled = true; }
    void WaitFor();

    TProgressFeedback ProgressFeedback;
    TFinalFeedback FinalFeedback;
    TExcelFile *Xls;
    std::string FileName;
    bool AllSheets;
    std::atomic<bool> Canceled{false};

protected:
    virtual void Execute() = 0;
    // Runs fn on the user-interface thread and waits for it.
    static void Synchronize(const std::function<void()> &fn);

private:
    void Run();
    std::thread FThread;
};

class TPrintingThread : public TProgressThread {
public:
    TPrintingThread(TExcelFile *aXls, TProgressFeedback aProgressFeedback, TFinalFeedback aFinalFeedback,
                    std::string aFileName, bool aAllSheets, int aFirstPage, int aTotalPages);

    int FirstPage;
    int TotalPages; // -1: all pages up to the last

protected:
    void Execute() override;
    void ShowProgress(int page, int total);
    // The print document over the workbook.
    virtual std::unique_ptr<TSheetPrintDocument> CreateDocument();
};

// p x 100 / t rounded half to even; 100 when t is 0.
int ProgressPercent(int page, int total);

} // namespace sheet
