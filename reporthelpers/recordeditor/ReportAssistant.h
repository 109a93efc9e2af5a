// The report assistant KvRepAst as the record editor starts it: aggregation of one period
// ("/AED"), of a whole report period ("/APED") and report output ("/ED"), each with a date
// text and the setting file's path. The program comes from the host program's folder and gets
// an argument vector, so a path with blanks or quotes stays one argument.
#pragma once

#include "platform/system/DateTime.h"
#include "reporthelpers/recordeditor/RepSetting.h"

#include <string>
#include <vector>

namespace recordeditor {

enum class TAssistantJob { Aggregate, AggregateAll, Report };

// "/AED", "/APED" or "/ED".
const char *AssistantSwitch(TAssistantJob job);
// Aggregation: daily "yyyymmddhh", monthly "yyyymmdd", yearly "yyyymm"; batch aggregation:
// daily "yyyymmdd", monthly "yyyymm", yearly "yyyy"; report output always "yyyymmdd".
std::string AssistantDateText(TAssistantJob job, TRepKind kind, TDateTime date);
// The report argument of the host in remote mode: with a "/" and a blank in it, the part after
// the first blank.
std::string ReportArgument(const std::string &hostArgument);
// The setting path without the double quotes it may arrive in, made absolute.
std::string SettingPath(const std::string &path);
// The program and its arguments.
std::vector<std::string> AssistantCommand(const std::string &folder, TAssistantJob job, const std::string &dateText,
                                          const std::string &settingPath);
// Runs the assistant from the program's folder and waits until it ends, with its exit code;
// false, with error set, when it cannot be started.
bool RunAssistant(TAssistantJob job, const std::string &dateText, const std::string &settingPath, std::string &error,
                  int &exitCode);

} // namespace recordeditor
