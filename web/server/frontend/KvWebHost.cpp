// KvWebHost, the web server's front-end program: registers or removes the ".kvw" document
// type, or opens its window on the document of the command line and applies the start, icon
// and wait options. A refused command line ends with exit code 2, a missing or damaged document,
// or no display to show the window on, with 1.
#include "platform/system/StopSignals.h"
#include "platform/system/UncaughtError.h"
#include "web/server/frontend/WebFileType.h"
#include "web/server/frontend/WebHostCommandLine.h"
#include "web/server/frontend/WebHostForm.h"

#include "platform/ui/Application.h"
#include "shared/services/ui/UiLanguage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string ProgramPath(const char *argv0) {
    std::error_code code;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::filesystem::absolute(argv0).string() : self.string();
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvWebHost");
    TWebHostCommandLine line = ParseWebHostCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.Help) {
        std::fputs(WebHostUsage, stdout);
        return 0;
    }
    if (!line.Error.empty()) {
        std::fprintf(stderr, "KvWebHost: %s\n%s", line.Error.c_str(), WebHostUsage);
        return 2;
    }
    if (!line.DocumentError.empty()) {
        std::fprintf(stderr, "KvWebHost: %s\n", line.DocumentError.c_str());
        return 1;
    }
    if (line.Registration == TWebHostRegistration::Register) {
        RegisterWebFileType(ProgramPath(argv[0]));
        return 0;
    }
    if (line.Registration == TWebHostRegistration::Unregister) {
        UnregisterWebFileType();
        return 0;
    }

    // Without a display and without /start the window would wait unseen for a click.
    if (!line.Start && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "KvWebHost: no display (DISPLAY is not set): give /start to serve without a window\n");
        return 1;
    }
    // A stop signal closes the window as its stop event does.
    CatchStopSignals();
    TApplication application(argc, argv);
    SwitchUiLanguage();
    // Hidden in the notification area the window is not closed; the program ends with it.
    QApplication::setQuitOnLastWindowClosed(false);
    TForm1 form(line.Document);
    if (line.Icon)
        form.StartAsIcon();
    else
        form.show();
    // Without a screen nobody sees the window: a start that fails ends the program.
    bool headless = QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal";
    if (line.Start)
        QTimer::singleShot(line.WaitSeconds * 1000, &form, [&form, headless] {
            form.Start();
            if (headless && !form.Running())
                QCoreApplication::exit(1);
        });
    return application.Run();
}
