// Expansion of the save-path pattern and the numbered file of an upload.
#include "collect/ftpreceiver/SavePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

std::string Two(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

void ReplaceAll(std::string &text, const std::string &token, const std::string &value) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

// Numbers are chosen and taken under one lock, for uploads of every connection.
std::mutex gReserveLock;

std::string Numbered(const std::string &expanded, int n) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", n);
    return expanded + number + ".csv";
}

bool Taken(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// The folder a pattern's path parts go into: its text before the first part token, up to the
// last "/".
std::string OwnFolder(const std::string &text) {
    for (size_t i = 0; i < text.size(); ++i) {
        size_t end = i + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (text[i] == '%' && end > i + 1 && end < text.size() && text[end] == 'F') {
            const size_t slash = text.rfind('/', i);
            return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
        }
    }
    return text;
}

} // namespace

std::vector<std::string> UploadPathParts(const std::string &path) {
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false, started = false;
    auto finish = [&] {
        parts.push_back(part);
        part.clear();
        started = false;
    };
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (quoted) {
            if (c == '"' && i + 1 < path.size() && path[i + 1] == '"') {
                part += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                part += static_cast<char>(c);
            }
        } else if (c == '"') {
            quoted = started = true;
        } else if (c == '/') {
            finish();
        } else if (c <= ' ') {
            if (started)
                finish();
        } else {
            part += static_cast<char>(c);
            started = true;
        }
    }
    if (started || !part.empty())
        finish();
    if (!parts.empty())
        parts.erase(parts.begin());
    return parts;
}

std::string ExpandSavePath(const std::string &pattern, const TCalendarTime &at, const std::string &uploadedPath) {
    if (pattern.empty())
        throw ESavePathRefused("no save path is set");
    std::string text = pattern;
    ReplaceAll(text, "%MI", Two(at.Minute));
    ReplaceAll(text, "%4Y", std::to_string(at.Year));
    ReplaceAll(text, "%Y", Two(at.Year));
    ReplaceAll(text, "%M", Two(at.Month));
    ReplaceAll(text, "%D", Two(at.Day));
    ReplaceAll(text, "%H", Two(at.Hour));
    ReplaceAll(text, "%S", Two(at.Second));
    const std::string ownFolder = OwnFolder(text);
    const std::vector<std::string> parts = UploadPathParts(uploadedPath);
    // One pass, so that a part is never read as a token itself.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t end = i + 1;
        while (end < text.size() && end - i <= 3 && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (text[i] == '%' && end > i + 1 && end < text.size() && text[end] == 'F') {
            const size_t n = std::stoul(text.substr(i + 1, end - i - 1));
            if (n >= 1 && n <= parts.size()) {
                const std::string &part = parts[n - 1];
                if (part == "." || part == ".." || part.find_first_of("/\\:%") != std::string::npos)
                    throw ESavePathRefused("path part not allowed: " + part);
                out += part;
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    if (out.find('%') != std::string::npos)
        throw ESavePathRefused("the save path keeps a token: " + out);
    // Parts that are each plain names can still spell ".." with the pattern's own text.
    const std::filesystem::path inside = std::filesystem::path(out).lexically_normal().lexically_relative(
        std::filesystem::path(ownFolder).lexically_normal());
    if (!ownFolder.empty() && (inside.empty() || *inside.begin() == ".."))
        throw ESavePathRefused(out + " leaves " + ownFolder);
    return out;
}

const char *const PartialSuffix = ".part";

TReservedFile ReserveNumberedFile(const std::string &expanded) {
    std::error_code code;
    const std::filesystem::path folder = std::filesystem::path(expanded).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, code);
    if (code)
        throw ESavePathRefused("cannot make " + folder.string() + ": " + code.message());
    std::lock_guard<std::mutex> lock(gReserveLock);
    for (int n = 0; n <= 9999; ++n) {
        TReservedFile reserved{expanded, Numbered(expanded, n), Numbered(expanded, n) + PartialSuffix, -1};
        if (Taken(reserved.Path))
            continue;
        reserved.Descriptor =
            ::open(reserved.Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (reserved.Descriptor >= 0)
            return reserved;
        if (errno != EEXIST && errno != ELOOP)
            throw ESavePathRefused("cannot write " + reserved.Temporary + ": " + std::strerror(errno));
    }
    throw ESavePathRefused("every number of " + expanded + " is taken");
}

std::string CommitNumberedFile(const TReservedFile &reserved) {
    std::lock_guard<std::mutex> lock(gReserveLock);
    int n = 0;
    while (n <= 9999 && Numbered(reserved.Expanded, n) != reserved.Path)
        ++n;
    for (; n <= 9999; ++n) {
        const std::string candidate = Numbered(reserved.Expanded, n);
        if (candidate != reserved.Path && Taken(candidate + PartialSuffix))
            continue;
        // A link never replaces a file that is there.
        if (::link(reserved.Temporary.c_str(), candidate.c_str()) == 0) {
            ::unlink(reserved.Temporary.c_str());
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    const std::string why = std::strerror(errno);
    ::unlink(reserved.Temporary.c_str());
    throw ESavePathRefused("cannot name " + reserved.Path + ": " + why);
}
