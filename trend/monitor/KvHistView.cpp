// KvHistView, the trend monitor program: registers or removes the trend document type, or
// opens the main window on the document and time range of its command line. With
// "--snapshot FILE" it renders the window once (after a short settling time for live values)
// and ends, for headless runs.
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "trend/monitor/KvChart9.h"
#include "trend/monitor/Sdimain.h"
#include "trend/monitor/TrendFileType.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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
    for (size_t i = 0; i + 1 < args.size();) {
        if (args[i] == "--snapshot") {
            snapshot = args[i + 1];
            args.erase(args.begin() + i, args.begin() + i + 2);
        } else if (args[i] == "--settle-ms") {
            settle = std::atoi(args[i + 1].c_str());
            args.erase(args.begin() + i, args.begin() + i + 2);
        } else {
            ++i;
        }
    }

    TApplication application(argc, argv);
    TSDIAppForm form(args);
    TKvChartD9 penDialog(&form);
    form.KvChartD9 = &penDialog;
    form.show();
    int failed = 0;
    if (!snapshot.empty()) {
        QTimer::singleShot(std::max(settle, 0), &form, [&] {
            std::string error;
            if (TryRenderWidgetToPng(&form, snapshot, &error)) {
                std::printf("%s\n", snapshot.c_str());
            } else {
                std::fprintf(stderr, "KvHistView: %s\n", error.c_str());
                failed = 1;
            }
            form.close();
        });
    }
    int code = application.Run();
    return failed ? failed : code;
}
