// Expansion of the save-path pattern and the numbered file of an upload.
#include "collect/ftpreceiver/SavePath.h"

#include <fcntl.h>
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
    return out;
}

std::string ReserveNumberedFile(const std::string &expanded, int &descriptor) {
    std::error_code code;
    const std::filesystem::path folder = std::filesystem::path(expanded).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, code);
    if (code)
        throw ESavePathRefused("cannot make " + folder.string() + ": " + code.message());
    std::lock_guard<std::mutex> lock(gReserveLock);
    for (int n = 0; n <= 9999; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", n);
        const std::string candidate = expanded + number + ".csv";
        descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor >= 0)
            return candidate;
        if (errno != EEXIST && errno != ELOOP)
            throw ESavePathRefused("cannot write " + candidate + ": " + std::strerror(errno));
    }
    throw ESavePathRefused("every number of " + expanded + " is taken");
}
