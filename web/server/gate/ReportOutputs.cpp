// The ledger of report-run outputs: one file name a line, in the report folder itself, so that
// the bound holds across restarts and for whichever server serves the folder.
#include "web/server/gate/ReportOutputs.h"

#include "platform/system/FileIdentity.h"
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
const char *const ReportFolderVariable = "KORVANE_REPORT_FOLDER";
const char *const ReplaceableOutputsVariable = "KORVANE_REPORT_REPLACEABLE";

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

// A line of the ledger: a name and the identity of the file a run wrote under it. A line of an
// older ledger holds the name alone.
struct TLedgerEntry {
    std::string Name;
    bool Identified = false;
    TFileIdentity Identity;
};

std::vector<TLedgerEntry> ReadLedger(const std::string &folder) {
    std::vector<TLedgerEntry> entries;
    std::ifstream in(folder + ReportOutputLedger);
    for (std::string line; std::getline(in, line);) {
        TLedgerEntry entry;
        const size_t tab = line.find('\t');
        entry.Name = line.substr(0, tab);
        if (tab != std::string::npos && !TryParseFileIdentity(line.substr(tab + 1), entry.Identity))
            continue;
        entry.Identified = tab != std::string::npos;
        // Only names a run could have made: a ledger edited by hand names no other file.
        if (IsOutputName(entry.Name) && entry.Name.find('/') == std::string::npos)
            entries.push_back(entry);
    }
    return entries;
}

// True while the file under the entry's name is the one the run wrote.
bool StillWritten(const std::string &folder, const TLedgerEntry &entry) {
    TFileIdentity now;
    if (!TryFileIdentity(folder + entry.Name, now))
        return false;
    return !entry.Identified || now == entry.Identity;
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
    for (const TLedgerEntry &entry : ReadLedger(folder))
        if (entry.Name == name && StillWritten(folder, entry))
            return true;
    return false;
}

std::string ReplaceableReportOutputs(const std::string &folder) {
    std::lock_guard<std::mutex> lock(LedgerLock);
    std::string identities;
    for (const TLedgerEntry &entry : ReadLedger(folder))
        if (TFileIdentity now; StillWritten(folder, entry) && TryFileIdentity(folder + entry.Name, now))
            identities += (identities.empty() ? "" : " ") + FileIdentityText(now);
    return identities;
}

std::vector<std::string> KeepReportOutputs(const std::string &folder, const std::vector<std::string> &made,
                                           size_t limit) {
    std::lock_guard<std::mutex> lock(LedgerLock);
    std::vector<TLedgerEntry> ledger;
    for (TLedgerEntry &entry : ReadLedger(folder))
        if (std::find(made.begin(), made.end(), entry.Name) == made.end())
            ledger.push_back(std::move(entry));
    for (const std::string &name : made) {
        TLedgerEntry entry{name, false, {}};
        entry.Identified = TryFileIdentity(folder + name, entry.Identity);
        if (entry.Identified)
            ledger.push_back(entry);
    }

    std::vector<std::string> removed;
    size_t drop = ledger.size() > limit ? ledger.size() - limit : 0;
    for (size_t i = 0; i < drop; ++i)
        // A file made again by hand under a recorded name is not the run's to remove.
        if (StillWritten(folder, ledger[i]) && ::unlink((folder + ledger[i].Name).c_str()) == 0)
            removed.push_back(ledger[i].Name);
    ledger.erase(ledger.begin(), ledger.begin() + static_cast<std::ptrdiff_t>(drop));

    std::string text;
    for (const TLedgerEntry &entry : ledger)
        text += entry.Name + (entry.Identified ? "\t" + FileIdentityText(entry.Identity) : std::string()) + "\n";
    std::string error;
    if (drop > 0 || !made.empty())
        TryReplaceFile(folder + ReportOutputLedger, text, 0644, error);
    return removed;
}
