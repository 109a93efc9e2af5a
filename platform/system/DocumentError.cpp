/*
 * Builds the message for a document that did not open by looking at the path again after the
 * failure. DocumentOpenError tests the causes from the outside in: an address, a missing file, an
 * unreadable one, and last a file of the wrong kind. The path and the reader's detail pass through
 * PrintableText on their way into the message. The file system is asked through error codes, so a
 * failed query does not throw.
 */
#include "platform/system/DocumentError.h"

#include "platform/system/CodePage.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// "scheme://..." is fetched, not opened: there is no file to look at.
bool IsAddress(const std::string &path) {
    std::size_t colon = path.find("://");
    return colon != std::string::npos && colon > 0 && path.find('/') > colon;
}

std::string Quoted(const std::string &path) {
    return "\"" + PrintableText(path, 512) + "\"";
}

// Why a file that exists cannot be opened for reading, or empty when it can.
std::string UnreadableReason(const std::string &path) {
    std::error_code code;
    // Asked first because opening a folder as a stream can succeed on Linux and would hide the
    // reason.
    if (std::filesystem::is_directory(path, code))
        return "it is a folder";
    std::ifstream in(path, std::ios::binary);
    // The stream need not set errno, so EACCES stands in when it is 0.
    if (!in)
        return std::strerror(errno ? errno : EACCES);
    return {};
}

} // namespace

std::string PrintableText(const std::string &text, std::size_t limit) {
    std::string shown;
    std::size_t i = 0;
    // The limit counts bytes and is tested before a character is added. A multi-byte character is
    // never split, and the text may pass the limit by up to 3 bytes before "..." is added.
    while (i < text.size() && shown.size() < limit) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation byte
        // gives 0 and ends up as '?'.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length > 1 && i + length <= text.size() && IsValidUtf8(std::string_view(text).substr(i, length))) {
            shown.append(text, i, length);
            i += length;
            continue;
        }
        shown += c == '\r' || c == '\n' || c == '\t' ? ' ' : (c < 0x20 || c >= 0x7F) ? '?' : static_cast<char>(c);
        ++i;
    }
    if (i < text.size())
        shown += "...";
    return shown;
}

std::string DocumentOpenError(const std::string &path, const std::string &kind, const std::string &detail) {
    std::string reason = PrintableText(detail);
    if (IsAddress(path))
        return Quoted(path) + " cannot be read" + (reason.empty() ? std::string(".") : ": " + reason);
    std::error_code code;
    if (path.empty() || !std::filesystem::exists(path, code))
        return "File " + Quoted(path) + " not found.";
    // Comes before the complaint about the kind, since a file that could not be read says nothing
    // about its contents.
    if (std::string unreadable = UnreadableReason(path); !unreadable.empty())
        return "File " + Quoted(path) + " cannot be read: " + unreadable;
    return "File " + Quoted(path) + " is not " + kind + (reason.empty() ? std::string(".") : ": " + reason);
}
