// KvFtpReceiver, the FTP receiving server: one instance per user, in the tray, storing uploads
// under the save-path pattern and announcing them. "--account USER" stores the login account
// (the password read from the first line of standard input) and ends.
#include "collect/ftpreceiver/ReceiverForm.h"
#include "collect/ftpreceiver/ReceiverSettings.h"
#include "platform/system/CommandLine.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/StopSignals.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/ui/UiLanguage.h"

#include <QApplication>
#include <QTimer>

#include <arpa/inet.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

const char *const Usage =
    "usage: KvFtpReceiver [--port N] [--address IPV4] [--idle SECONDS] [--login SECONDS]\n"
    "                     [--max-connections N] [--per-address N] [--snapshot FILE.png]\n"
    "       KvFtpReceiver --account USER     store the login account; the password is the first\n"
    "                                        line of standard input\n"
    "  --port N              the FTP port (21; 0 picks a free one)\n"
    "  --address IPV4        the local address listened on (0.0.0.0, every address)\n"
    "  --idle SECONDS        close a connection silent for this long (60)\n"
    "  --login SECONDS       time from connecting to a completed login (30)\n"
    "  --max-connections N   connections served at once (32)\n"
    "  --per-address N       connections one client address may hold (8)\n"
    "  --snapshot FILE.png   render the window into FILE.png and end\n"
    "  -h, --help            print this text\n"
    "Settings: registry HKCU\\Software\\ryx\\KorSeries\\KorFTPS (PublicFolder, SavePath, User, Password).\n"
    "exit codes: 0 ended, 1 failure (also when another instance runs), 2 bad arguments\n";

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvFtpReceiver");
    // A write past the file size limit fails as a full disk does, instead of ending the server.
    std::signal(SIGXFSZ, SIG_IGN);
    TCommandLine line("KvFtpReceiver", Usage);
    TFtpReceiverSettings settings;
    std::string account, snapshot;
    line.Number("--port", settings.Port, 0, 65535);
    line.Text("--address", settings.Address);
    line.Number("--idle", settings.IdleSeconds, 1, 86400);
    line.Number("--login", settings.LoginSeconds, 1, 86400);
    line.Number("--max-connections", settings.MaxConnections, 1, 4096);
    line.Number("--per-address", settings.ConnectionsPerAddress, 1, 4096);
    line.Text("--account", account);
    line.Text("--snapshot", snapshot);
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (in_addr parsed{}; ::inet_pton(AF_INET, settings.Address.c_str(), &parsed) != 1)
        return line.Refuse("--address takes an IPv4 address: " + settings.Address);
    if (!account.empty()) {
        std::string password;
        if (!std::getline(std::cin, password))
            return line.Fail("no password on standard input");
        try {
            WriteReceiverAccount(account, password);
        } catch (const std::exception &e) {
            return line.Fail(e.what());
        }
        return 0;
    }
    // One server per user: a second start ends at once, without a window.
    TNamedMutex single;
    if (!single.Create("RyxKvFTPS"))
        return line.Fail("cannot make the mutex RyxKvFTPS that keeps one receiver per user");
    if (single.AlreadyExisted())
        return line.Fail("another KvFtpReceiver of this user is running: this one does not start");
    // A stop signal closes the window as the stop event does.
    CatchStopSignals();
    TApplication application(argc, argv);
    SwitchUiLanguage();
    TForm1 window(settings);
    if (!snapshot.empty()) {
        window.show();
        int failed = 0;
        QTimer::singleShot(300, &window, [&] {
            std::string error;
            if (!TryRenderWidgetToPng(&window, snapshot, &error)) {
                std::fprintf(stderr, "KvFtpReceiver: %s\n", error.c_str());
                failed = 1;
            }
            // exit, not quit: the window refuses a close that is not the tray's.
            QCoreApplication::exit(failed);
        });
        return QApplication::exec();
    }
    if (window.FirstRun())
        window.show();
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
