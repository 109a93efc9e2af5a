/*
 * Builds the command line of the report assistant, runs it and waits for its end. RunAssistant
 * takes a finished date text, in the form AssistantDateText gives for the same job, and has
 * AssistantCommand add the switch and the cleaned setting path. ReportArgument is a separate text
 * helper that the run does not use.
 */
#include "reporthelpers/recordeditor/ReportAssistant.h"

#include "platform/system/DynamicLibrary.h"
#include "platform/system/Process.h"

#include <cstdio>
#include <filesystem>

namespace recordeditor {

const char *AssistantSwitch(TAssistantJob job) {
    switch (job) {
    case TAssistantJob::Aggregate:
        return "/AED";
    case TAssistantJob::AggregateAll:
        return "/APED";
    default:
        return "/ED";
    }
}

std::string AssistantDateText(TAssistantJob job, TRepKind kind, TDateTime date) {
    const TCalendarTime t = DecodeDateTime(date);
    char text[16];
    // Counts the leading date parts to print; a report keeps 3 for every kind. For 5 March 2024,
    // 14:00, a daily Aggregate gives "2024030514" and a daily AggregateAll "20240305".
    int fields = 3;
    if (job == TAssistantJob::Aggregate)
        fields = kind == rpDay ? 4 : kind == rpMonth ? 3 : 2;
    else if (job == TAssistantJob::AggregateAll)
        fields = kind == rpDay ? 3 : kind == rpMonth ? 2 : 1;
    switch (fields) {
    case 4:
        std::snprintf(text, sizeof text, "%04d%02d%02d%02d", t.Year, t.Month, t.Day, t.Hour);
        break;
    case 3:
        std::snprintf(text, sizeof text, "%04d%02d%02d", t.Year, t.Month, t.Day);
        break;
    case 2:
        std::snprintf(text, sizeof text, "%04d%02d", t.Year, t.Month);
        break;
    default:
        std::snprintf(text, sizeof text, "%04d", t.Year);
    }
    return text;
}

std::string ReportArgument(const std::string &hostArgument) {
    const size_t blank = hostArgument.find(' ');
    if (hostArgument.find('/') != std::string::npos && blank != std::string::npos)
        return hostArgument.substr(blank + 1);
    return hostArgument;
}

std::string SettingPath(const std::string &path) {
    std::string p = path;
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (p.size() >= 2 && p.front() == '"' && p.back() == '"')
        p = p.substr(1, p.size() - 2);
    if (p.empty())
        return p;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
    // If the path cannot be made absolute, the unquoted text is passed on as it is.
    return ec ? p : absolute.string();
}

std::vector<std::string> AssistantCommand(const std::string &folder, TAssistantJob job, const std::string &dateText,
                                          const std::string &settingPath) {
    return {folder + "/KvRepAst", AssistantSwitch(job), dateText, SettingPath(settingPath)};
}

// True means only that the program started and ended; its own failure shows in exitCode, which is
// left unset when the start fails.
bool RunAssistant(TAssistantJob job, const std::string &dateText, const std::string &settingPath, std::string &error,
                  int &exitCode) {
    TProcess process;
    if (!process.Start(AssistantCommand(ProgramFolder(), job, dateText, settingPath))) {
        error = process.LastError();
        return false;
    }
    process.Wait();
    exitCode = process.ExitCode();
    return true;
}

} // namespace recordeditor
