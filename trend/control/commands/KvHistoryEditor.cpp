// Finding and starting the trend monitor program for the plot menu's "&Edit".
#include "trend/control/commands/KvHistoryEditor.h"

#include "platform/registry/Registry.h"
#include "platform/system/Process.h"
#include "trend/control/chart/KvChart.h"

#include <filesystem>

// Locates the trend monitor program through the registry, checks that it and the chart's
// definition file exist, and launches it on that file; StartHistoryEditor runs CanEditDefinition
// first, because that check refreshes the fEditorPath it then starts.
std::string HistoryEditorPath() {
    TRegistry registry(THive::HKLM);
    std::string exe;
    if (!registry.OpenKeyReadOnly("\\SOFTWARE\\Ryx\\Korvane\\Server") || !registry.TryReadString("ExeFile", exe) ||
        exe.empty())
        return std::string();
    std::filesystem::path folder = std::filesystem::path(exe).parent_path();
    return (folder / "KvHistView").string();
}

bool CanEditDefinition(TKvChart &chart) {
    if (!chart.fbEdit || chart.fFilename.empty())
        return false;
    // Looked up anew on each check that gets this far; the early return above leaves the previous
    // path in place.
    chart.fEditorPath = HistoryEditorPath();
    std::error_code code;
    // With the error_code argument a path that cannot be examined answers false instead of
    // throwing.
    return !chart.fEditorPath.empty() && std::filesystem::is_regular_file(chart.fEditorPath, code) &&
           std::filesystem::is_regular_file(chart.fFilename, code);
}

bool StartHistoryEditor(TKvChart &chart, TProcess &process, std::string &error) {
    if (!CanEditDefinition(chart)) {
        error = "the trend monitor program or the definition file is missing";
        return false;
    }
    if (!process.Start({chart.fEditorPath, chart.fFilename})) {
        error = process.LastError();
        return false;
    }
    return true;
}
