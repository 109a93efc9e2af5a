// The files that report-run POSTs leave in the report folder, kept to a bound: the output files
// a run wrote are recorded, oldest first, in the folder's ledger ReportOutputLedger, and past
// the bound the oldest recorded ones are removed. A ledger line is the name, a tab and the
// written file's identity. The assistant lists what it wrote in the file
// that ReportOutputsVariable names; files it did not list (definitions, templates, anything put
// there by hand, also while it ran) are never recorded, so never removed.
#pragma once

#include <string>
#include <vector>

extern const char *const ReportOutputLedger;
// The environment variable of a run: the file where the assistant adds each path it wrote, a line each.
extern const char *const ReportOutputsVariable;
// The environment variables of a run that guard the report folder: the folder, and the identities
// of the files in it that the run may write over (any other file there it leaves alone).
extern const char *const ReportFolderVariable;
extern const char *const ReplaceableOutputsVariable;

// The report and PDF files of the folder itself among the paths of a run's list (a relative path
// is the caller's working folder's), in the order listed, each once.
std::vector<std::string> ListedReportOutputs(const std::string &folder, const std::string &listFile);

// True when the ledger of the folder records name and the file under it is still the one an
// earlier run wrote (the same device and inode: not one deleted and made again by hand).
bool IsRecordedReportOutput(const std::string &folder, const std::string &name);
// The identities (as FileIdentityText writes them, blank-separated) of the recorded files still
// as a run wrote them: the files a run may write over, which the assistant checks at each write.
std::string ReplaceableReportOutputs(const std::string &folder);

// After a run: records the output files it wrote (names in the folder, with their identities),
// newest last, then removes the oldest recorded files past limit, each only while it is still
// the file a run wrote. Answers the names removed. Runs that end at once
// take turns.
std::vector<std::string> KeepReportOutputs(const std::string &folder, const std::vector<std::string> &made,
                                           size_t limit);
