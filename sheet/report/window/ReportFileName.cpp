/*
 * Builds the path a report is saved under and makes the folder it needs. A literal file name is
 * used as it stands, while a pattern first has its date placeholders filled in. The result is
 * split at the last slash into folder and name, and the extension, with a number before it if
 * asked for, is put behind. The report file itself is not created here, so a numbered name is free
 * only at the moment of the check.
 */
#include "sheet/report/window/ReportFileName.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <strings.h>
#include <system_error>
#include <vector>

namespace sheet {

namespace {

std::string Digits(const char *format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Letter case is ignored. After a hit the scan continues behind the inserted value, so replaced
// text is not searched again; the placeholder must not be empty.
void ReplaceAll(std::string &text, const std::string &placeholder, const std::string &value) {
    for (size_t at = 0; at + placeholder.size() <= text.size();) {
        if (strncasecmp(text.c_str() + at, placeholder.c_str(), placeholder.size()) == 0) {
            text.replace(at, placeholder.size(), value);
            at += value.size();
        } else {
            ++at;
        }
    }
}

} // namespace

std::string ExpandReportPattern(const std::string &pattern, TDateTime date) {
    const TCalendarTime day = DecodeDateTime(date);
    std::string text = pattern;
    ReplaceAll(text, "{YYYY}", Digits("%.04d", day.Year));
    // The remainder is padded to two digits: 2007 gives 7, written "07".
    ReplaceAll(text, "{YY}", Digits("%.02d", day.Year % 100));
    ReplaceAll(text, "{MM}", Digits("%.02d", day.Month));
    ReplaceAll(text, "{DD}", Digits("%.02d", day.Day));
    return text;
}

std::string MakeReportFileName(const std::string &pattern, bool sequence, const std::string &extension,
                               const std::string &fileName, TDateTime date) {
    std::string base = fileName.empty() ? ExpandReportPattern(pattern, date) : fileName;
    // Templates written on the other platform separate folders with backslashes.
    for (char &c : base)
        if (c == '\\')
            c = '/';
    const size_t slash = base.rfind('/');
    // "out\2024\sales" is now "out/2024/sales", giving folder "out/2024" and name "sales". A bare
    // name goes to the current folder, and "/sales" leaves an empty folder, which stands for the
    // root.
    std::string folder = slash == std::string::npos ? "." : base.substr(0, slash);
    if (folder.empty())
        folder = "/";
    const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        throw std::runtime_error("cannot create the folder \"" + folder +
                                 "\": " + (error ? error.message() : std::string("not a folder")));
    // The root is left out here because the slash that follows already supplies it; otherwise the
    // path would start with two.
    const std::string stem = (folder == "/" ? "" : folder) + "/" + name;
    if (!sequence)
        return stem + extension;
    // The lowest free number wins, so gaps are filled: with 001 and 003 present, the next report
    // gets 002.
    for (int n = 1; n <= 999; ++n) {
        const std::string candidate = stem + Digits("%.03d", n) + extension;
        if (!std::filesystem::exists(candidate, error))
            return candidate;
    }
    // The last number is a saved report too: it is not written over.
    throw std::runtime_error("the names \"" + stem + "001" + extension + "\" to \"" + stem + "999" + extension +
                             "\" are all taken: nothing is saved");
}

} // namespace sheet
