// LiveRuleSample, the live rule monitor: polls a table through ODBC, charts the newest sample
// and runs a command line for each rule the chart finds broken. The command line is the path
// of the parameter file; with "--snapshot FILE" the window is rendered once it has started and
// the program ends.
#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "samples/rulemonitor/MainForm.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *const Usage =
    "usage: LiveRuleSample [--snapshot FILE.png] [PARAMETER-FILE]\n"
    "  PARAMETER-FILE       the monitor's parameter file (the rest of the command line, blanks\n"
    "                       included; double quotes around it are dropped); none: no file is read\n"
    "  --snapshot FILE.png  render the window into FILE.png once it has started, and end\n"
    "  -h, --help           print this text\n"
    "exit codes: 0 ended; 1 the parameter file did not read, or the chart settings file it names\n"
    "            is not there (the picture shows why), or the snapshot failed (with --snapshot);\n"
    "            2 a bad command line\n";

std::string ParameterPath(const std::vector<std::string> &operands) {
    std::string path;
    for (size_t i = 0; i < operands.size(); ++i)
        path += (i ? " " : "") + operands[i];
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    return path;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("LiveRuleSample");
    std::string snapshot;
    std::vector<std::string> operands;
    TCommandLine line("LiveRuleSample", Usage);
    line.Text("--snapshot", snapshot);
    line.Operands(operands);
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    if (!snapshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TApplication application(argc, argv);
    liverule::TMainForm form(ParameterPath(operands));
    form.show();
    if (!snapshot.empty()) {
        // The picture shows the reason in the log list; the run fails.
        if (!form.LastReadError().empty())
            std::fprintf(stderr, "LiveRuleSample: %s\n", form.LastReadError().c_str());
        std::string error;
        if (!TryRenderWidgetToPng(&form, snapshot, &error))
            return line.Fail(error);
        std::printf("%s\n", snapshot.c_str());
        return form.LastReadError().empty() ? 0 : 1;
    }
    return application.Run();
}
