// VozoFeeder, the demonstration data feeder: one window that prepares the demonstration tag
// server, feeds its tags every 2 seconds and stops everything when it closes (also on SIGINT or
// SIGTERM, which close the window). A second copy ends at once. With "--snapshot FILE" the window is rendered, before anything is started, and
// the program ends.
#include "platform/system/CommandLine.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/StopSignals.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "samples/feeder/ComponentLink.h"
#include "samples/feeder/DtForm.h"
#include "samples/feeder/FeederBrowser.h"
#include "samples/simulations/VozoSimulations.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *const Usage =
    "usage: VozoFeeder [--components HOST:PORT] [--snapshot FILE.png]\n"
    "  --components HOST:PORT  the host of the tag-access and server-control components\n"
    "                          (default 127.0.0.1:7310)\n"
    "  --snapshot FILE.png     render the window into FILE.png without starting anything, and end\n"
    "  -h, --help              print this text\n"
    "The demonstration files are in ../DirOzoz beside the program's folder; the web server front\n"
    "end is ../bin/KvWebHost, opened in the browser at http://localhost:81/.\n"
    "exit codes: 0 ended (also a second copy that ends at once), 1 the snapshot failed, 2 bad arguments\n";

// A stop signal closes the window on its own thread, so that unloading runs as by the button.
void CloseOnStopSignals(QWidget &form) {
    CatchStopSignals();
    auto *notifier = new QSocketNotifier(StopSignalDescriptor(), QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, notifier] {
        notifier->setEnabled(false);
        form.close();
    });
}

bool ParseHostPort(const std::string &text, std::string &host, int &port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = text.substr(0, colon);
    return TryParseWhole(text.substr(colon + 1), 1, 65535, port);
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("VozoFeeder");
    std::string components = "127.0.0.1:7310";
    std::string snapshot;
    TCommandLine line("VozoFeeder", Usage);
    line.Text("--components", components);
    line.Text("--snapshot", snapshot);
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    std::string host;
    int port = 0;
    if (!ParseHostPort(components, host, port))
        return line.Refuse("malformed --components \"" + components + "\" (HOST:PORT)");
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");

    TApplication application(argc, argv);
    TKvSrvCtlLink srvCtl(host, port);
    TKvComApiLink comApi(host, port);
    TDesktopBrowser browser;
    TClockRandom random;
    TSystemClock clock;
    TDtForm form(srvCtl, comApi, browser, TFeederPaths(ProgramFolder()), MakeVozoGenerators(random, clock));
    if (!snapshot.empty()) {
        form.show();
        std::string error;
        if (!TryRenderWidgetToPng(&form, snapshot, &error))
            return line.Fail(error);
        std::printf("%s\n", snapshot.c_str());
        return 0;
    }
    TNamedMutex running;
    if (!running.Create("VozoFeeder") || running.AlreadyExisted())
        return 0; // another copy feeds already; touch nothing
    CloseOnStopSignals(form);
    form.show();
    QTimer::singleShot(0, &form, [&form] { form.Load(); });
    return application.Run();
}
