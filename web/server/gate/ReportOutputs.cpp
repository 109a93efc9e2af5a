// The ledger of report-run outputs: one file name a line, in the report folder itself, so that
// the bound holds across restarts and for whichever server serves the folder.
#include "web/server/gate/ReportOutputs.h"

#include "platform/system/ReplaceFile.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

const char *const ReportOutputLedger = ".KvReportOutputs";
const char *const ReportOutputsVariable = "KORVANE_REPORT_OUTPUTS";

namespace {

std::mutex LedgerLock;

bool IsOutputName(const std::string &name) {
    for (const char *extension : {".MHT", ".XLS", ".CSV", ".XLSX", ".XLSM", ".XLSB", ".PDF"}) {
        const size_t n = std::strlen(extension);
        if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, extension) == 0)
            return true;
    }
    return false;
}

bool IsFile(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::vector<std::string> ListedReportOutputs(const std::string &folder, const std::string &listFile) {
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path home = std::filesystem::canonical(folder, error);
    if (error)
        return names;
    std::ifstream in(listFile, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::filesystem::path path = std::filesystem::absolute(line, error);
        if (error)
            continue;
        const std::filesystem::path parent = std::filesystem::canonical(path.parent_path(), error);
        const std::string name = path.filename().string();
        if (error || parent != home || !IsOutputName(name) || !IsFile(folder + name) ||
            std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
    }
    return names;
}

bool IsRecordedReportOutput(const std::string &folder, const std::string &name) {
    std::lock_guard<std::mutex> lock(LedgerLock);
    std::ifstream in(folder + ReportOutputLedger);
    for (std::string line; std::getline(in, line);)
        if (line == name)
            return true;
    return false;
}

std::vector<std::string> KeepReportOutputs(const std::string &folder, const std::vector<std::string> &made,
                                           size_t limit) {
    std::lock_guard<std::mutex> lock(LedgerLock);
    std::vector<std::string> ledger;
    std::ifstream in(folder + ReportOutputLedger);
    for (std::string line; std::getline(in, line);)
        // Only names a run could have made: a ledger edited by hand names no other file.
        if (IsOutputName(line) && line.find('/') == std::string::npos &&
            std::find(made.begin(), made.end(), line) == made.end())
            ledger.push_back(line);
    ledger.insert(ledger.end(), made.begin(), made.end());

    std::vector<std::string> removed;
    size_t drop = ledger.size() > limit ? ledger.size() - limit : 0;
    for (size_t i = 0; i < drop; ++i)
        if (::unlink((folder + ledger[i]).c_str()) == 0)
            removed.push_back(ledger[i]);
    ledger.erase(ledger.begin(), ledger.begin() + static_cast<std::ptrdiff_t>(drop));

    std::string text;
    for (const std::string &name : ledger)
        text += name + "\n";
    std::string error;
    if (drop > 0 || !made.empty())
        TryReplaceFile(folder + ReportOutputLedger, text, 0644, error);
    return removed;
}
