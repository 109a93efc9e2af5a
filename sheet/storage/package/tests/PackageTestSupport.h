// Helpers of the package tests: packages assembled entry by entry in memory, whole streams read
// back, messages of raised errors, and the Python and LibreOffice peers.
#pragma once

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/storage/zip/ZippyWriter.h"
#include "testing/TempFolder.h"

using TEntries = std::vector<std::pair<std::string, std::string>>;

// A zip archive with the entries as given (no package rules applied).
inline sheet::TBytes MakeArchive(const TEntries &entries) {
    sheet::TMemoryStream stream;
    sheet::TZippyWriter writer;
    writer.Open(&stream, false);
    for (const auto &[name, data] : entries)
        sheet::WriteFully(writer.NewEntry(Utf8ToUtf16(name), sheet::TZippyWriter::MethodByName), data.data(),
                          static_cast<std::int64_t>(data.size()));
    writer.Close();
    return stream.Data();
}

inline std::string ReadWhole(sheet::TStream &stream) {
    std::string data;
    char buffer[4096];
    for (std::int64_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;)
        data.append(buffer, static_cast<std::size_t>(n));
    return data;
}

template <class F> std::u16string ErrorOf(F action) {
    try {
        action();
    } catch (const sheet::Exception &e) {
        return e.Message();
    }
    return u"";
}

inline std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

inline std::string S(const std::u16string &text) {
    return Utf16ToUtf8(text);
}

inline bool HasOpenpyxl() {
    return RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) == 0;
}

inline bool HasLibreOffice() {
    return access("/usr/bin/soffice", X_OK) == 0;
}

// Runs a Python script with Debian's interpreter; answers its exit code.
inline int RunPython(const std::string &script, const std::vector<std::string> &args, std::string *output = nullptr) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, output);
}

// CSV as LibreOffice writes it: comma, double quote, UTF-8.
inline constexpr char CsvUtf8Filter[] = "csv:Text - txt - csv (StarCalc):44,34,76";

// Converts a file with LibreOffice headless into `folder` with a private profile there.
inline int ConvertWithLibreOffice(const std::string &folder, const std::string &file, const std::string &filter) {
    return RunProgram({"/usr/bin/env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + folder, "/usr/bin/soffice",
                       "-env:UserInstallation=file://" + folder + "/profile", "--headless", "--norestore",
                       "--convert-to", filter, "--outdir", folder + "/out", file});
}
