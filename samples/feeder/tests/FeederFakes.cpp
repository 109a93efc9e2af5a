/*
 * Each call adds one text line to the log that the recorders share. Values set are also kept by
 * slot, so that a later read gives back what was written; nothing is sent anywhere.
 */
#include "FeederFakes.h"

// The quotes make an empty name visible in the log.
void TRecordingComApi::SetNodeName(const std::string &name) { FLog.push_back("NodeName \"" + name + "\""); }

// The name goes to the map and not into the line, which leaves the "TagName " prefix for tests to
// count or drop.
void TRecordingComApi::SetTagName(std::int32_t slot, const std::string &tagName) {
    FLog.push_back("TagName " + std::to_string(slot));
    TagNames[slot] = tagName;
}

void TRecordingComApi::Connect() { FLog.push_back("Connect"); }

TVariant TRecordingComApi::Value(std::int16_t slot) {
    FLog.push_back("Value " + std::to_string(slot));
    auto found = FValues.find(slot);
    // A slot never set gives an empty variant, as the interface lays down for a missing value.
    return found == FValues.end() ? TVariant() : found->second;
}

void TRecordingComApi::SetValue(std::int16_t slot, const TVariant &value) {
    FLog.push_back("SetValue " + std::to_string(slot) + " " + value.Literal());
    FValues[slot] = value;
}

void TRecordingComApi::SetBlockWrite(bool on) { FLog.push_back(on ? "BlockWrite true" : "BlockWrite false"); }

void TRecordingComApi::Flush() { FLog.push_back("Flush"); }

void TRecordingComApi::Disconnect() { FLog.push_back("Disconnect"); }

void TRecordingSrvCtl::SetDataSource(const std::string &name, const std::string &databaseFile) {
    FLog.push_back("SetDataSource " + name + " " + databaseFile);
}

void TRecordingSrvCtl::StartServer(const std::string &tagFile, const std::string &serverName) {
    FLog.push_back("StartServer " + tagFile + " " + serverName);
}

void TRecordingSrvCtl::StopServer() { FLog.push_back("StopServer"); }
