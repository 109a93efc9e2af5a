/*
 * Starts other programs for the tools and finds and checks the chart settings file a document
 * names. LoadToolChartSettings reports a missing file itself and calls the loader only when the
 * check found nothing.
 */
#include "spc/tools/common/SpcToolProgram.h"

#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"

#include <cerrno>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

extern char **environ;

void RunToolProgram(const std::vector<std::string> &argv) {
    std::string line;
    for (const std::string &a : argv)
        line += (line.empty() ? "" : " ") + a;
    std::vector<char *> args;
    // The pointers borrow the strings of argv, which outlive the spawn call; the null after them
    // ends the list.
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first entry has to be a path. An empty vector gives
    // EINVAL before args[0] could reach the call.
    const int code = argv.empty() ? EINVAL : posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (code != 0)
        throw std::runtime_error("Exec Error " + std::to_string(code) + "\r\n" + line);
    // The tool runs on without waiting; the child is reaped when it ends, so none stays a zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

std::string ChartSettingsPath(const std::string &xmlFile, const std::string &document) {
    const std::filesystem::path file(xmlFile);
    if (xmlFile.empty() || file.is_absolute() || document.empty())
        return xmlFile;
    // With document "/data/a.kplc" and file "set/c.xml" this gives "/data/set/c.xml".
    return (std::filesystem::path(document).parent_path() / file).string();
}

std::string ChartSettingsProblem(const std::string &path) {
    std::error_code code;
    // An empty path counts as no problem, so LoadToolChartSettings still calls load with it.
    if (path.empty() || std::filesystem::is_regular_file(path, code))
        return {};
    return DocumentOpenError(path, "a control chart settings document", "no such file");
}

bool LoadToolChartSettings(const std::string &path, const std::string &title,
                           const std::function<void(const std::string &path)> &load) {
    if (const std::string message = ChartSettingsProblem(path); !message.empty()) {
        KvMessageBox(message, title, MB_OK | MB_ICONERROR);
        ReportProblem(message);
        return false;
    }
    load(path);
    return true;
}
