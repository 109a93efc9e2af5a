// Request framing of KvHttpGate.
#include "web/server/gate/RequestFraming.h"

#include "platform/net/ContentLength.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

bool StartsWithNoCase(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && strncasecmp(line.data(), prefix.data(), prefix.size()) == 0;
}

} // namespace

TFrameStatus FrameRequestHead(std::string_view bytes, size_t maxHeaderBytes, long long maxContentLength,
                              TRequestFrame &frame, size_t searchFrom) {
    frame = TRequestFrame();
    // The blank line may straddle two reads, so the search backs up three bytes: with 100 bytes
    // searched and "\r\n\r" at their end, it resumes at 97.
    size_t from = searchFrom >= 3 ? searchFrom - 3 : 0;
    size_t end = bytes.find("\r\n\r\n", std::min(from, bytes.size()));
    if (end == std::string_view::npos)
        return bytes.size() > maxHeaderBytes ? TFrameStatus::HeaderTooLarge : TFrameStatus::NeedMore;
    // A header that arrives whole in one read is held to the same limit as one still incomplete.
    if (end > maxHeaderBytes)
        return TFrameStatus::HeaderTooLarge;
    frame.HeaderEnd = end;
    std::string_view header = bytes.substr(0, end);
    size_t at = header.find("\r\n");
    std::string_view requestLine = header.substr(0, at);
    bool close = false, keep = false;
    while (at != std::string_view::npos) {
        size_t begin = at + 2;
        size_t next = header.find("\r\n", begin);
        std::string_view line = header.substr(begin, std::min<size_t>(32, (next == std::string_view::npos ? end : next) - begin));
        // The prefix is 20 characters, which leaves 12 of the 32 for the version; atoi stops at
        // the first non-digit, so "Korvane/2.1" reads as 2.
        if (StartsWithNoCase(line, "User-Agent: Korvane/")) {
            frame.ChunkedFraming = std::atoi(std::string(line.substr(20)).c_str()) >= 2;
        } else if (StartsWithNoCase(line, "Connection:")) {
            // Taken from the whole header because line is cut at 32 characters, and a longer list
            // could hold "close" beyond that.
            std::string value(header.substr(begin + 11, (next == std::string_view::npos ? end : next) - begin - 11));
            for (char &ch : value)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Repeated Connection lines add up, and one "close" among them outweighs any
            // "keep-alive".
            close = close || value.find("close") != std::string::npos;
            keep = keep || value.find("keep-alive") != std::string::npos;
        }
        at = next;
    }
    long long length = 0;
    switch (ReadContentLength(header, length)) {
    case TContentLength::Absent:
        break;
    case TContentLength::Valid:
        frame.ContentLength = length;
        break;
    case TContentLength::Invalid:
        return TFrameStatus::BadContentLength;
    }
    bool http11 = requestLine.size() >= 8 && requestLine.substr(requestLine.size() - 8) == "HTTP/1.1";
    // Set before the size check, so a BodyTooLarge frame carries it too; a BadContentLength frame
    // leaves with KeepAlive still false.
    frame.KeepAlive = !close && (http11 || keep);
    return frame.ContentLength > maxContentLength ? TFrameStatus::BodyTooLarge : TFrameStatus::Complete;
}
