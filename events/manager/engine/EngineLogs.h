// The event engine's three diagnostic logs, plain text appended one line per call, under the
// suite's common data folder: the program-start log "RyxLOG/QELA_LOG.txt", the tag-write log
// "KvSLog/EvManWrite.log" and the event-log statement log "RyxLOG/RqUpdateLog.Log". A log that
// cannot be written only stops logging.
#pragma once

#include <cstdint>
#include <string>

namespace EngineLogs {

// Tried again at every line; written whenever the file can be opened for appending.
void ExecLog(const std::string &message);

// Written only when the file existed at its first use in this process.
bool TagWriteLogEnabled();
void TagWriteLine(int position, int count, int32_t id, double value);
void TagWriteText(const std::string &text);

// Written until an append fails; then off for the process.
void UpdateLog(int number, const std::string &text);

// Where the three files are.
std::string ExecLogPath();
std::string TagWriteLogPath();
std::string UpdateLogPath();

} // namespace EngineLogs
