// Python's zipfile writing and reading the test archives.
#include "schedule/scheduler/archive/tests/ArchiveTestSupport.h"

#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Makes and reads zip archives by running Python scripts, so the project's own archive code is
// tested against an independent implementation. PythonZip turns each text into Shift_JIS and then
// into hex, which keeps the generated script free of raw bytes. PythonUnzip goes the other way,
// from printed hex to bytes to UTF-8. Both use fixed file names inside the caller's temp folder.
std::string Hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: with a signed char, a byte such as 0x8D would shift to a negative
    // table index. Here it gives "8d".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const std::string &hex) {
    std::string out;
    // Testing i + 1 instead of i makes an empty string give no bytes and leaves a lone last digit
    // unread.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

std::string PythonZip(const TTempFolder &temp, const std::vector<std::pair<std::string, std::string>> &entries,
                      bool stored) {
    std::string script = "import zipfile, sys\n"
                         "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_" +
                         std::string(stored ? "STORED" : "DEFLATED") + ")\n";
    // Names go into the Python literal unescaped, so an entry name must hold no quote or
    // backslash.
    for (const auto &[name, text] : entries)
        script += "z.writestr('" + name + "', bytes.fromhex('" + Hex(Utf8ToAnsi(text)) + "'))\n";
    script += "z.close()\n";
    temp.Write("zip.py", script);
    std::string output;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", temp.File("zip.py"), temp.File("made.zip")}, &output), 0) << output;
    return temp.Read("made.zip");
}

std::map<std::string, std::string> PythonUnzip(const TTempFolder &temp, const std::string &archive) {
    temp.Write("read.zip", archive);
    temp.Write("unzip.py", "import zipfile, sys\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "assert z.testzip() is None\n"
                           "for i in z.infolist():\n"
                           "    print(i.filename, z.read(i).hex())\n");
    std::string output;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", temp.File("unzip.py"), temp.File("read.zip")}, &output), 0) << output;
    std::map<std::string, std::string> entries;
    std::size_t pos = 0;
    while (pos < output.size()) {
        std::size_t end = output.find('\n', pos);
        std::string line = output.substr(pos, end - pos);
        pos = end == std::string::npos ? output.size() : end + 1;
        // An empty entry prints as its name and a trailing blank, so it still reaches the map,
        // with an empty text.
        std::size_t blank = line.find(' ');
        if (blank != std::string::npos)
            entries[line.substr(0, blank)] = AnsiToUtf8(Unhex(line.substr(blank + 1)));
    }
    return entries;
}
