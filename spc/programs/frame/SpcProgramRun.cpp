// The SPC chart programs' entry: command line, headless snapshot and exit code around the main
// window a program makes.
#include "spc/programs/frame/SpcProgramRun.h"

#include "platform/system/CommandLine.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/ui/UiLanguage.h"
#include "spc/programs/frame/SpcProgramForm.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Usage(const TSpcProgramStart &start) {
    std::string usage =
        "usage: " + start.Program + " [" + start.DocumentName + "] [--snapshot FILE.png [--settle-ms N]]\n";
    // The pad lines the description up with the option texts at column 23: "DOCUMENT.xml" has 12
    // characters and gets 9 spaces. A name of 20 characters or more gets a single space.
    std::string pad(start.DocumentName.size() < 20 ? 21 - start.DocumentName.size() : 1, ' ');
    usage +=
        "  " + start.DocumentName + pad + "the settings document to open (a leading \"/\" option prefix is dropped)\n";
    usage += "  --snapshot FILE.png  render the window into FILE.png once it has settled, and end\n"
             "  --settle-ms N        the settling time before the snapshot (default 1000)\n"
             "  -h, --help           print this text\n"
             "exit codes: 0 done; 1 the document did not open, its data could not be read (with --snapshot)\n"
             "            or the snapshot could not be written; 2 a bad command line\n";
    return usage;
}

} // namespace

int RunSpcProgram(int argc, char **argv, const TSpcProgramStart &start) {
    EndOnUncaughtError(start.Program.c_str());
    std::string snapshot;
    int settle = 1000;
    std::vector<std::string> operands;
    TCommandLine line(start.Program, Usage(start));
    line.Text("--snapshot", snapshot);
    line.Number("--settle-ms", settle, 0, 600000);
    line.Operands(operands);
    // A negative result means the run goes on; anything else is the exit code to end with.
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (operands.size() > 1)
        return line.Refuse("unexpected argument \"" + operands[1] + "\"");
    // This is checked before the application object exists, because Qt ends the whole process when
    // it cannot reach a display.
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    // A snapshot run has nobody to answer a message box.
    if (!snapshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromStdString(start.ApplicationTitle));
    SwitchUiLanguage();
    std::atomic<int> failed = 0;
    std::unique_ptr<TSpcProgramForm> form;
    // What the chart cannot read: on stderr and in the status line; a snapshot then fails.
    SetProblemHandler([&form, &failed, snapshotting = !snapshot.empty(), &start](const std::string &text) {
        std::fprintf(stderr, "%s: %s\n", start.Program.c_str(), text.c_str());
        std::fflush(stderr);
        if (snapshotting)
            failed = 1;
        // The status line is touched only on the application's thread: a call from another thread
        // is queued, one from the same thread runs at once. While MakeForm is still running, form
        // is null and the text reaches stderr alone.
        QMetaObject::invokeMethod(qApp, [&form, text] {
            if (form)
                form->statusBar()->showMessage(QString::fromStdString(text));
        });
    });
    // The handler holds references to form and failed. This guard is declared after them, so it is
    // destroyed first and removes the handler on every way out, exceptions included.
    struct TWithdraw {
        ~TWithdraw() { SetProblemHandler({}); }
    } withdraw;
    form = start.MakeForm(operands.empty() ? std::string() : DocumentArgument(operands[0]));
    form->show();
    if (!snapshot.empty()) {
        // The picture is taken once the start has opened (or failed to open) the document.
        form->OnStarted = [&] {
            QTimer::singleShot(settle, form.get(), [&] {
                std::string error;
                if (!form->LastOpenError.empty())
                    failed = 1; // the reason is on stderr already
                else if (TryRenderWidgetToPng(form.get(), snapshot, &error))
                    std::printf("%s\n", snapshot.c_str());
                else {
                    std::fprintf(stderr, "%s: %s\n", start.Program.c_str(), error.c_str());
                    failed = 1;
                }
                form->close();
            });
        };
    }
    int code = application.Run();
    // The window goes while the handler is still set and before failed is read, so a problem
    // reported during its destruction still counts in the exit code.
    form.reset();
    return failed ? failed.load() : code;
}
