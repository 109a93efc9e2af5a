// The log lines of the mail programs: a time stamp, a separator and the text, appended to the
// job's log file in the ANSI code page when the job asks for it.
#pragma once

#include "platform/system/DateTime.h"

#include <functional>
#include <string>

using TMailClock = std::function<TDateTime()>;

// "yyyy/mm/dd hh:nn:ss" + separator + text.
std::string MailLogLine(TDateTime when, const std::string &separator, const std::string &text);
// Opens, appends the line with CR LF and closes; a file that cannot be written is left alone.
void AppendMailLogFile(const std::string &path, const std::string &line);
