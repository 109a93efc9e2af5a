// Helpers of the zip tests: archives written by our writer into memory, every entry read back,
// and Python's zipfile as the peer.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/storage/zip/ZippyReader.h"
#include "sheet/storage/zip/ZippyWriter.h"
#include "testing/TempFolder.h"

struct TTestEntry {
    std::string Name; // UTF-8
    std::string Data;
    int Method = sheet::TZippyWriter::MethodByName;
};

// Entries are written in pieces of the given size, as the package writer writes parts.
inline std::string WriteArchive(const std::vector<TTestEntry> &entries, std::size_t piece = 1000) {
    sheet::TMemoryStream stream;
    sheet::TZippyWriter writer;
    writer.Open(&stream, false);
    for (const TTestEntry &e : entries) {
        sheet::TStream &out = writer.NewEntry(Utf8ToUtf16(e.Name), e.Method);
        for (std::size_t at = 0; at < e.Data.size(); at += piece)
            sheet::WriteFully(out, e.Data.data() + at,
                              static_cast<std::int64_t>(std::min<std::size_t>(piece, e.Data.size() - at)));
    }
    writer.Close();
    return std::string(stream.Data().begin(), stream.Data().end());
}

inline std::string ReadWhole(sheet::TStream &stream) {
    std::string data;
    char buffer[7000];
    for (;;) {
        std::int64_t n = stream.Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

// Name (UTF-8) and data of every entry in archive order.
inline std::vector<std::pair<std::string, std::string>> ReadArchive(const std::string &bytes) {
    auto *stream = new sheet::TMemoryStream(sheet::TBytes(bytes.begin(), bytes.end()));
    sheet::TZippyReader reader(true);
    reader.Open(stream, true);
    std::vector<std::pair<std::string, std::string>> result;
    for (int i = 0; i < reader.Files().Count(); ++i) {
        const std::u16string name = reader.Files().Items(i).Name;
        std::unique_ptr<sheet::TStream> entry = reader.OpenEntry(name);
        result.emplace_back(Utf16ToUtf8(name), ReadWhole(*entry));
    }
    return result;
}

inline std::uint16_t Get16At(const std::string &b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

inline std::uint32_t Get32At(const std::string &b, std::size_t at) {
    return Get16At(b, at) | static_cast<std::uint32_t>(Get16At(b, at + 2)) << 16;
}

inline void Put16At(std::string &b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

inline void Put32At(std::string &b, std::size_t at, std::uint32_t v) {
    Put16At(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16At(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Offset of the n-th occurrence of a record signature.
inline std::size_t FindRecord(const std::string &b, std::uint32_t signature, int n = 0) {
    for (std::size_t at = 0; at + 4 <= b.size(); ++at)
        if (Get32At(b, at) == signature && n-- == 0)
            return at;
    return std::string::npos;
}

// Runs a Python script with /usr/bin/python3 (Debian's zipfile); answers its exit code.
inline int RunPython(const std::string &script, const std::vector<std::string> &args, std::string *output = nullptr) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, output);
}

template <class F> std::u16string ErrorOf(F action) {
    try {
        action();
    } catch (const sheet::Exception &e) {
        return e.Message();
    }
    return u"";
}
