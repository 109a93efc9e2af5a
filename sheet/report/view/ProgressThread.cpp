/*
 * Runs a long job on a worker thread and reports progress and the outcome through callbacks on the
 * application's thread. Start launches Run, which calls the virtual Execute, turns any exception
 * into a message and then makes the final callback. The printing thread's Execute drives a print
 * document whose page events become progress reports.
 */
#include "sheet/report/view/ProgressThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <cmath>
#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace sheet {

TProgressThread::TProgressThread(TExcelFile *aXls, TProgressFeedback aProgressFeedback, TFinalFeedback aFinalFeedback,
                                 std::string aFileName, bool aAllSheets)
    : ProgressFeedback(std::move(aProgressFeedback)), FinalFeedback(std::move(aFinalFeedback)), Xls(aXls),
      FileName(std::move(aFileName)), AllSheets(aAllSheets) {}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined first.
TProgressThread::~TProgressThread() {
    WaitFor();
}

void TProgressThread::Start() {
    FThread = std::thread([this] { Run(); });
}

void TProgressThread::WaitFor() {
    if (FThread.joinable())
        FThread.join();
}

// The caller blocks until fn has run, so fn may capture locals by reference. On the application's
// own thread fn is called directly, since a blocking queued call to the same thread would
// deadlock. From a worker, the application's thread must be processing events or the call doesn't
// return.
void TProgressThread::Synchronize(const std::function<void()> &fn) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

// Nothing may escape from Execute, because an uncaught exception in a std::thread ends the
// program.
void TProgressThread::Run() {
    bool ok = true;
    std::string message;
    try {
        Execute();
    } catch (const std::exception &e) {
        ok = false;
        message = e.what();
    } catch (...) {
        ok = false;
        const std::type_info *type = abi::__cxa_current_exception_type();
        int status = 0;
        // The demangled name is allocated with malloc, hence the free below, which also accepts
        // null.
        char *name = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        message = std::string("Unexpected error: ") + (name ? name : type ? type->name() : "unknown");
        std::free(name);
    }
    // Cancelling overrides the outcome, even when Execute finished or failed with its own message.
    if (Canceled) {
        ok = false;
        message = "Operation canceled by the user.";
    }
    if (FinalFeedback)
        Synchronize([&] { FinalFeedback(ok, message); });
}

// An empty job counts as complete, which also avoids dividing by zero. Halves round to even in the
// default mode: page 1 of 8 is 12.5 and gives 12.
int ProgressPercent(int page, int total) {
    if (total == 0)
        return 100;
    return static_cast<int>(std::nearbyint(page * 100.0 / total));
}

TPrintingThread::TPrintingThread(TExcelFile *aXls, TProgressFeedback aProgressFeedback, TFinalFeedback aFinalFeedback,
                                 std::string aFileName, bool aAllSheets, int aFirstPage, int aTotalPages)
    : TProgressThread(aXls, std::move(aProgressFeedback), std::move(aFinalFeedback), std::move(aFileName), aAllSheets),
      FirstPage(aFirstPage), TotalPages(aTotalPages) {}

std::unique_ptr<TSheetPrintDocument> TPrintingThread::CreateDocument() {
    return std::make_unique<TSheetPrintDocument>(*Xls);
}

void TPrintingThread::ShowProgress(int page, int total) {
    const int percent = ProgressPercent(page, total);
    const std::string text = "Page " + std::to_string(page) + " of " + std::to_string(total);
    if (ProgressFeedback)
        Synchronize([&] { ProgressFeedback(percent, text); });
}

// The progress handler is attached before printing begins. EndPrint runs on both paths, and a
// failure is rethrown so that Run can report it.
void TPrintingThread::Execute() {
    std::unique_ptr<TSheetPrintDocument> document = CreateDocument();
    document->OnPageProgress = [this](int page, int total) { ShowProgress(page, total); };
    document->BeginPrint("KvSheetReport");
    try {
        if (AllSheets)
            document->PrintAllSheets(FirstPage, TotalPages);
        else
            document->PrintSheet(FirstPage, TotalPages);
    } catch (...) {
        document->EndPrint();
        throw;
    }
    document->EndPrint();
}

} // namespace sheet
