// KspcChartSample, the control-chart sample host: the control chart with a button for each of
// its operations. With "--snapshot FILE" the window is rendered and the program ends.
#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "samples/charthost/ChartSampleForm.h"
#include "samples/hosting/ProblemLine.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char *const Usage =
    "usage: KspcChartSample [--snapshot FILE.png [--settings FILE.xml]]\n"
    "  --snapshot FILE.png  render the window into FILE.png, and end\n"
    "  --settings FILE.xml  with --snapshot: the chart settings the control loads first, as the\n"
    "                       button \"設定ﾌｧｲﾙ(*.XML)読込\" does\n"
    "  -h, --help           print this text\n"
    "exit codes: 0 ended; 1 the settings or the data they name did not load (the picture shows why),\n"
    "            or the snapshot failed; 2 a bad command line\n";

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KspcChartSample");
    std::string snapshot, settings;
    TCommandLine line("KspcChartSample", Usage);
    line.Text("--snapshot", snapshot);
    line.Text("--settings", settings);
    // A code of zero or more ends the program at once, such as 0 after --help or 2 after an
    // unknown option; a negative one means carry on.
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (!settings.empty() && snapshot.empty())
        return line.Refuse("--settings goes with --snapshot");
    // Tested before the application object exists, since Qt aborts the process when it finds no
    // display to connect to.
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    // Qt reads this variable while the application is constructed, so it must be set before that.
    // A platform the caller has chosen is kept.
    if (!snapshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TApplication application(argc, argv);
    chartsample::TChartSampleForm form;
    TProblemLine problems("KspcChartSample", form.ProblemLine);
    form.show();
    if (!snapshot.empty()) {
        if (!settings.empty()) {
            TVariant path(settings);
            // A call that itself fails ends the run without a picture. Trouble that only reaches
            // the problem line lets the run go on: the picture is still written and the exit code
            // becomes 1 at the end.
            TInvokeResult loaded = form.Chart().Call(203, std::span<TVariant>(&path, 1));
            if (!loaded.Ok())
                return line.Fail(loaded.Description);
        }
        QCoreApplication::processEvents(); // the problem line
        std::string error;
        if (!TryRenderWidgetToPng(&form, snapshot, &error))
            return line.Fail(error);
        // The path goes to stdout only after the picture was written, so a caller can take a
        // printed path as a finished file.
        std::printf("%s\n", snapshot.c_str());
        return problems.Any() ? 1 : 0;
    }
    return application.Run();
}
