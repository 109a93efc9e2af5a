// KspcMultiChartSample, the multi-chart sample host: the multi control chart with fifteen buttons
// calling its members. With "--snapshot FILE" the window is rendered and the program ends.
#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "samples/hosting/ProblemLine.h"
#include "samples/multicharthost/MultiChartSampleForm.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char *const Usage =
    "usage: KspcMultiChartSample [--snapshot FILE.png [--chart-list FILE.xml]]\n"
    "  --snapshot FILE.png    render the window into FILE.png, and end\n"
    "  --chart-list FILE.xml  with --snapshot: the chart-list file the control loads first, as the\n"
    "                         button \"設定ファイル読込\" does, and the first definition shown\n"
    "  -h, --help             print this text\n"
    "exit codes: 0 ended; 1 the chart-list file or a definition it names did not load (the picture\n"
    "            shows why), or the snapshot failed; 2 a bad command line\n";

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KspcMultiChartSample");
    std::string snapshot, settings;
    TCommandLine line("KspcMultiChartSample", Usage);
    line.Text("--snapshot", snapshot);
    line.Text("--chart-list", settings);
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (!settings.empty() && snapshot.empty())
        return line.Refuse("--chart-list goes with --snapshot");
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    if (!snapshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TApplication application(argc, argv);
    multichartsample::TMultiChartSampleForm form;
    TProblemLine problems("KspcMultiChartSample", form.ProblemLine);
    form.show();
    if (!snapshot.empty()) {
        if (!settings.empty()) {
            TVariant path(settings);
            TInvokeResult loaded = form.Chart().Call(202, std::span<TVariant>(&path, 1));
            TVariant first(std::int32_t(0));
            if (loaded.Ok())
                loaded = form.Chart().Call(225, std::span<TVariant>(&first, 1));
            if (!loaded.Ok())
                return line.Fail(loaded.Description);
        }
        QCoreApplication::processEvents(); // the problem line
        std::string error;
        if (!TryRenderWidgetToPng(&form, snapshot, &error))
            return line.Fail(error);
        std::printf("%s\n", snapshot.c_str());
        return problems.Any() ? 1 : 0;
    }
    return application.Run();
}
