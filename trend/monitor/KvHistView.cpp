// KvHistView, the trend monitor program: registers or removes the trend document type, or
// opens the main window on the document and time range of its command line. With
// "--snapshot FILE" it renders the window once (after a short settling time for live values)
// and ends, for headless runs; a document that does not open, or data it cannot read, then
// ends it with exit code 1.
#include "platform/system/CommandLine.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/net/UrlUtil.h"
#include "shared/services/ui/UiLanguage.h"
#include "trend/control/dialogs/DlgCSV.h"
#include "trend/monitor/KvChart9.h"
#include "trend/monitor/Sdimain.h"
#include "trend/monitor/TrendFileType.h"

#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char *const Usage =
    "usage: KvHistView [DOCUMENT.kdt [START [END [RANGE-ONLY]]]] [--snapshot FILE.png [--settle-ms N]]\n"
    "       KvHistView /REGSERVER | /UNREGSERVER\n"
    "  START, END             the time range to show, as yyyy/mm/dd hh:nn:ss\n"
    "  RANGE-ONLY             any fourth argument: show only that range\n"
    "  --snapshot FILE.png    render the window into FILE.png once it has settled, and end\n"
    "  --settle-ms N          the settling time before the snapshot (default 3000)\n"
    "  -h, --help             print this text\n";

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string ProgramPath(const char *argv0) {
    std::error_code code;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::filesystem::absolute(argv0).string() : self.string();
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvHistView");
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty()) {
        std::string first = Upper(args[0]);
        if (first == "/REGSERVER") {
            RegisterTrendFileType(ProgramPath(argv[0]));
            return 0;
        }
        if (first == "/UNREGSERVER") {
            UnregisterTrendFileType();
            return 0;
        }
    }
    std::string snapshot;
    int settle = 3000;
    std::vector<std::string> operands;
    TCommandLine line("KvHistView", Usage);
    line.Text("--snapshot", snapshot);
    line.Number("--settle-ms", settle, 0, 600000);
    line.Operands(operands);
    if (int code = line.Parse(args); code >= 0)
        return code;
    if (operands.size() > 4)
        return line.Refuse("unexpected argument \"" + operands[4] + "\"");
    for (std::size_t i = 1; i < operands.size() && i < 3; ++i) {
        try {
            StrToDateTimeYMD(operands[i]);
        } catch (const std::exception &) {
            return line.Refuse("malformed " + std::string(i == 1 ? "START" : "END") + " \"" + operands[i] +
                               "\" (yyyy/mm/dd hh:nn:ss)");
        }
    }
    // Without a display the window would run unseen until killed.
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    args = operands;

    TApplication application(argc, argv);
    // English forms when the user interface is not Japanese and the English module is there.
    SwitchUiLanguage();
    TSDIAppForm form(args);
    // The chart's CSV binding command shows this one for the whole run.
    TDlgCSV csvDialog(&form);
    SetApplicationDlgCSV(&csvDialog);
    struct TWithdraw {
        ~TWithdraw() { SetApplicationDlgCSV(nullptr); }
    } withdraw;
    TKvChartD9 penDialog(&form);
    form.KvChartD9 = &penDialog;
    form.show();
    std::atomic<int> failed = 0;
    // Data the chart cannot read: on stderr and in the status line; a snapshot then fails.
    SetProblemHandler([&form, &failed, snapshotting = !snapshot.empty()](const std::string &text) {
        std::fprintf(stderr, "KvHistView: %s\n", text.c_str());
        std::fflush(stderr);
        QMetaObject::invokeMethod(&form, [&form, text] { form.statusBar()->showMessage(QString::fromStdString(text)); });
        if (snapshotting)
            failed = 1;
    });
    struct TWithdrawProblems {
        ~TWithdrawProblems() { SetProblemHandler({}); }
    } withdrawProblems;
    if (!snapshot.empty()) {
        QTimer::singleShot(settle, &form, [&] {
            std::string error;
            if (!form.LastOpenError.empty()) {
                failed = 1; // the reason is on stderr already
            } else if (TryRenderWidgetToPng(&form, snapshot, &error)) {
                // Written even when the data failed: it shows what could be read.
                std::printf("%s\n", snapshot.c_str());
            } else {
                std::fprintf(stderr, "KvHistView: %s\n", error.c_str());
                failed = 1;
            }
            form.close();
        });
    }
    int code = application.Run();
    return failed ? failed.load() : code;
}
