// Log file writing never stops a run, so every failure here is dropped.
#include "mail/common/MailLog.h"

#include "platform/system/CodePage.h"

#include <fstream>

std::string MailLogLine(TDateTime when, const std::string &separator, const std::string &text) {
    return DateTimeToText(when) + separator + text;
}

void AppendMailLogFile(const std::string &path, const std::string &line) {
    if (path.empty())
        return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        return;
    out << Utf8ToAnsi(line) << "\r\n";
}
