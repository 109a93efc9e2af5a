// FieldLogGatherer, the collector: the main window; a settings file named on the command line
// is opened and collection starts after the settings check. With "--snapshot FILE" the window
// is rendered once and the program ends, for headless runs, writing nothing else.
#include "collect/gatherer/CollectMainWindow.h"
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBox.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/ui/UiLanguage.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

const char *const Usage = "usage: FieldLogGatherer [SETTINGS[.xml]] [--snapshot FILE.png]\n"
                          "  SETTINGS              open this settings document and start collecting\n"
                          "  --snapshot FILE.png   render the window into FILE.png and end\n"
                          "  -h, --help            print this text\n"
                          "exit codes: 0 ended, 1 failure (no display, the document did not open with --snapshot,\n"
                          "            snapshot not written), 2 bad arguments\n";

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("FieldLogGatherer");
    TCommandLine line("FieldLogGatherer", Usage);
    std::string snapshot;
    std::vector<std::string> files;
    line.Text("--snapshot", snapshot);
    line.Operands(files);
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (files.size() > 1)
        return line.Refuse("one settings document at most");
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    TApplication application(argc, argv);
    SwitchUiLanguage();
    // Nobody answers a message box in a picture run: its text goes to stderr instead.
    if (!snapshot.empty())
        SetMessageBoxHandler({});
    TfrmCollectMain window;
    // A picture changes nothing: not the document, its progress or the recent files.
    window.SetRenderOnly(!snapshot.empty());
    window.show();
    if (!files.empty())
        QTimer::singleShot(0, &window, [&] { window.OnWMInit(files[0]); });
    if (!snapshot.empty()) {
        int failed = 0;
        QTimer::singleShot(300, &window, [&] {
            std::string error;
            // The document named did not open: its message is on stderr already.
            if (!files.empty() && window.Path().empty())
                failed = 1;
            else if (!TryRenderWidgetToPng(&window, snapshot, &error)) {
                std::fprintf(stderr, "FieldLogGatherer: %s\n", error.c_str());
                failed = 1;
            }
            QCoreApplication::exit(failed);
        });
        return QApplication::exec() ? 1 : failed;
    }
    return QApplication::exec();
}
