// The ledger of report-run outputs: one file name a line, in the report folder itself, so that
// the bound holds across restarts and for whichever server serves the folder.
#include "web/server/gate/ReportOutputs.h"

#include "platform/system/ReplaceFile.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

const char *const ReportOutputLedger = ".KvReportOutputs";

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

std::set<std::string> ReportOutputNames(const std::string &folder) {
    std::set<std::string> names;
    DIR *d = ::opendir(folder.c_str());
    if (!d)
        return names;
    while (dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (IsOutputName(name) && IsFile(folder + name))
            names.insert(name);
    }
    ::closedir(d);
    return names;
}

std::vector<std::string> KeepReportOutputs(const std::string &folder, const std::set<std::string> &before,
                                           const std::vector<std::string> &named, size_t limit) {
    std::lock_guard<std::mutex> lock(LedgerLock);
    std::vector<std::string> made;
    for (const std::string &name : ReportOutputNames(folder))
        if (!before.count(name))
            made.push_back(name);
    for (const std::string &name : named)
        if (IsOutputName(name) && IsFile(folder + name) && std::find(made.begin(), made.end(), name) == made.end())
            made.push_back(name);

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
