// The files that report-run POSTs leave in the report folder, kept to a bound: every run's new
// output files are recorded, oldest first, in the folder's ledger ReportOutputLedger, and past
// the bound the oldest recorded ones are removed. Files a run did not make (definitions,
// templates, anything put there by hand) are never recorded, so never removed.
#pragma once

#include <set>
#include <string>
#include <vector>

extern const char *const ReportOutputLedger;

// The names of the folder's files that a report run can write (report and PDF extensions).
std::set<std::string> ReportOutputNames(const std::string &folder);

// After a run: records the output files it made (in the folder now and not before, and those its
// arguments named that are there), newest last, then removes the oldest recorded files past
// limit. Answers the names removed. Runs that end at once take turns.
std::vector<std::string> KeepReportOutputs(const std::string &folder, const std::set<std::string> &before,
                                           const std::vector<std::string> &named, size_t limit);
