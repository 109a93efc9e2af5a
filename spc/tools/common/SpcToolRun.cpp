/*
 * Takes a tool from its arguments to its exit code. The registration switches are handled first
 * and return without a window; otherwise the options are parsed, the display is chosen and the
 * form is made. The tool's own start runs from a zero timer inside the message loop, and a
 * snapshot is taken some time after it. Problems reported meanwhile pass through one handler,
 * which shares the failed flag with the start and the snapshot, and that flag decides the exit
 * code.
 */
#include "spc/tools/common/SpcToolRun.h"

#include "platform/system/CommandLine.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/ui/UiLanguage.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Prefers the link the system keeps to the running executable, since argv[0] may be a bare name;
// that is used only when the link cannot be read.
std::string ProgramPath(const char *argv0) {
    std::error_code code;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::filesystem::absolute(argv0).string() : self.string();
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

int RunSpcTool(int argc, char **argv, const TSpcToolStart &start) {
    EndOnUncaughtError(start.Program.c_str());
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && Upper(args[0]) == "/REGSERVER") {
        RegisterFileType(start.FileType, ProgramPath(argv[0]));
        return 0;
    }
    if (!args.empty() && Upper(args[0]) == "/UNREGSERVER") {
        UnregisterFileType(start.FileType);
        return 0;
    }
    std::string snapshot;
    int settle = 500;
    std::vector<std::string> operands;
    TCommandLine line(start.Program, start.Usage);
    line.Text("--snapshot", snapshot);
    line.Number("--settle-ms", settle, 0, 600000);
    line.Operands(operands);
    // A negative code means go on; zero or more is already the exit code, as after a help request
    // or a bad option.
    if (int code = line.Parse(args); code >= 0)
        return code;
    std::string problem;
    if (!start.TakeOperands(operands, problem))
        return line.Refuse(problem);
    // Checked before TApplication is made, because Qt ends the process itself when it finds no
    // display.
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    // A snapshot needs no screen. The variable has to be set before TApplication reads it, and a
    // platform chosen by the user is kept.
    if (!snapshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromStdString(start.ApplicationName));
    SwitchUiLanguage();
    std::atomic<int> failed = 0;
    std::unique_ptr<QWidget> form;
    // What the tool could not use: on stderr and in its window's status line; a snapshot then fails.
    SetProblemHandler([&](const std::string &text) {
        std::fprintf(stderr, "%s: %s\n", start.Program.c_str(), text.c_str());
        std::fflush(stderr);
        if (!snapshot.empty() || (start.ProblemsFail && start.ProblemsFail()))
            failed = 1;
        QString line = QString::fromStdString(text).simplified();
        // Runs on the thread of the application object, since widgets may not be touched from
        // another. While MakeForm is still running form is null, so a problem reported then on
        // this thread reaches stderr only.
        QMetaObject::invokeMethod(qApp, [&form, line] {
            if (auto *window = qobject_cast<QMainWindow *>(form.get()))
                window->statusBar()->showMessage(line);
        });
    });
    form = start.MakeForm(std::filesystem::path(ProgramPath(argv[0])).parent_path().string());
    form->show();
    QTimer::singleShot(0, form.get(), [&] {
        const TSpcToolStart::TStarted started = start.Start(*form);
        // A failed start in a window that stays open does not change the exit code, as the user
        // can go on working there.
        if (started.Failed && (started.Close || !snapshot.empty()))
            failed = 1;
        if (started.Close) {
            form->close();
            return;
        }
        if (snapshot.empty())
            return;
        // Leaves the window the settle time to load and paint before it is rendered; the message
        // loop keeps running meanwhile.
        QTimer::singleShot(settle, form.get(), [&] {
            std::string error;
            if (TryRenderWidgetToPng(form.get(), snapshot, &error))
                std::printf("%s\n", snapshot.c_str());
            else {
                std::fprintf(stderr, "%s: %s\n", start.Program.c_str(), error.c_str());
                failed = 1;
            }
            form->close();
        });
    });
    int code = application.Run();
    // The handler refers to form and other locals, so it is removed before the form is destroyed.
    SetProblemHandler({});
    form.reset();
    return failed ? failed.load() : code;
}

// Rebuilds the list without the path. With A, B, C and B dropped, C is added first and A last, so
// A is the most recent entry again.
void ForgetRecentFile(TOpenFileHistories &histories, const std::string &path, const std::string &key) {
    std::vector<std::string> kept;
    for (const std::string &p : histories.List())
        if (p != path)
            kept.push_back(p);
    histories.ClearHistory();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        histories.AddHistory(*it);
    histories.SaveHistories(key);
    histories.UpDate();
}
