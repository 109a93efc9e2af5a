// KspcVozoMaker, the demo-data generator: makes the data source KorSPC_Vozo for the database file
// beside it, fills KP_Data with demonstration rows and starts the SPC chart programs on them.
// With "--snapshot FILE.png" it renders its window as it opens, without making the data source or
// the rows (a picture changes nothing), and ends.
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBox.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/ui/UiLanguage.h"
#include "spc/tools/vozomaker/FrmKspcVozoMaker.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The exit codes named here are the ones main returns: 2 comes from the command line checks, 1
// from a snapshot that could not be written.
const char *const Usage =
    "usage: KspcVozoMaker [--snapshot FILE.png [--settle-ms N]]\n"
    "  makes the user data source KorSPC_Vozo (SQLite3 driver) for KspcVozoMaker.db beside the program,\n"
    "  fills its table KP_Data with 10,000 demonstration rows and starts the chart programs beside it\n"
    "  --snapshot FILE.png    render the window as it opens into FILE.png, without making the data, and end\n"
    "  --settle-ms N          the settling time before the snapshot (default 500)\n"
    "  -h, --help             print this text\n"
    "exit codes: 0 done; 1 the snapshot not written; 2 a bad command line\n";

// The link /proc/self/exe names the running binary whatever argv[0] holds, for instance a bare
// name found through PATH. Only when the link cannot be read is argv[0] taken, made absolute
// against the current folder.
std::string ProgramFolder(const char *argv0) {
    std::error_code code;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return (code ? std::filesystem::absolute(argv0) : self).parent_path().string();
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KspcVozoMaker");
    std::string snapshot;
    int settle = 500;
    TCommandLine line("KspcVozoMaker", Usage);
    line.Text("--snapshot", snapshot);
    line.Number("--settle-ms", settle, 0, 600000);
    // A negative answer means go on; zero or more is the exit code to end with, 0 after --help and
    // 2 after a bad command line.
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    // This has to come before TApplication is made, because Qt ends the process itself when it
    // finds no display to connect to.
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    // Qt reads the platform while the application is constructed, so it is set before that. A
    // platform the user has chosen is kept.
    if (!snapshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TApplication application(argc, argv);
    SwitchUiLanguage();
    TFrmKspcVozoMaker form(ProgramFolder(argv[0]));
    form.show();
    int failed = 0;
    // The zero timer fires once Run is turning the event loop, so the window is already shown when
    // the filling starts. The lambdas hold main's locals by reference, which is sound because
    // those outlive Run.
    QTimer::singleShot(0, &form, [&] {
        if (snapshot.empty()) {
            // An exception must not travel through Qt's event loop, so it ends here. The window
            // stays open and failed stays 0.
            try {
                form.FormCreate();
            } catch (const std::exception &error) {
                std::fprintf(stderr, "KspcVozoMaker: %s\n", error.what());
                KvMessageBox(error.what(), "KspcVozoMaker", MB_OK | MB_ICONERROR);
            }
            return;
        }
        QTimer::singleShot(settle, &form, [&] {
            std::string error;
            if (TryRenderWidgetToPng(&form, snapshot, &error))
                std::printf("%s\n", snapshot.c_str());
            else {
                std::fprintf(stderr, "KspcVozoMaker: %s\n", error.c_str());
                failed = 1;
            }
            // The window is closed after success and failure alike, so a snapshot run never waits
            // for a user.
            form.close();
        });
    });
    int code = application.Run();
    return failed ? failed : code;
}
