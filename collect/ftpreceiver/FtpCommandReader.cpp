// Splitting the control connection's bytes into commands.
#include "collect/ftpreceiver/FtpCommandReader.h"

#include <arpa/inet.h>

#include <cctype>
#include <charconv>

namespace {

// A decimal number of the whole text, at most max.
bool ReadNumber(std::string_view text, unsigned max, unsigned &value) {
    // from_chars accepts neither a sign nor leading spaces for an unsigned value, and the end
    // check refuses trailing characters. A number above max, such as 256 for 255, has already been
    // stored in value when false is returned.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value <= max;
}

} // namespace

// Takes at most one command out of FBuffer per call, so a caller repeats it until frNone, which
// means that no complete line is left. FSkipping carries over between calls while the rest of an
// overlong line is still arriving.
TFtpCommandReader::TResult TFtpCommandReader::Next(TFtpCommand &command) {
    for (;;) {
        const size_t end = FBuffer.find('\n');
        if (FSkipping) {
            if (end == std::string::npos) {
                FBuffer.clear();
                return frNone;
            }
            FBuffer.erase(0, end + 1);
            FSkipping = false;
            continue;
        }
        if (end == std::string::npos) {
            if (FBuffer.size() <= MaxLine)
                return frNone;
            // The line is reported once, as soon as it is too long, and its remainder is dropped
            // up to the next line feed. This keeps the buffer from growing with a line that never
            // ends.
            FBuffer.clear();
            FSkipping = true;
            return frTooLong;
        }
        if (end > MaxLine) {
            FBuffer.erase(0, end + 1);
            return frTooLong;
        }
        std::string line = FBuffer.substr(0, end);
        FBuffer.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Telnet commands (IAC sequences) before an ABOR carry nothing for us.
        size_t start = 0;
        while (start < line.size() && (static_cast<unsigned char>(line[start]) >= 0xF0 || line[start] == ' '))
            ++start;
        const size_t blank = line.find(' ', start);
        command.Verb = line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        for (char &c : command.Verb)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only the first blank separates; further spaces belong to the argument, as a file name
        // may begin with one.
        command.Argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (command.Verb.empty())
            continue;
        return frCommand;
    }
}

bool ReadPortArgument(const std::string &argument, TDataAddress &address) {
    unsigned parts[6];
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        // The sixth part takes the whole rest, so a seventh number leaves a comma in it and
        // ReadNumber refuses it.
        const size_t end = i < 5 ? argument.find(',', at) : argument.size();
        if (end == std::string::npos || !ReadNumber(std::string_view(argument).substr(at, end - at), 255, parts[i]))
            return false;
        at = end + 1;
    }
    address.Address = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
    // The high byte comes first: parts 4 and 1 give 4 * 256 + 1 = 1025.
    address.Port = static_cast<uint16_t>(parts[4] << 8 | parts[5]);
    return true;
}

// The first character serves as the delimiter and must occur exactly four times, the last at the
// very end. family is filled as soon as this form is right, even if false follows, so a caller can
// see which family was asked for; address is written only on success.
bool ReadEprtArgument(const std::string &argument, std::string &family, TDataAddress &address) {
    family.clear();
    if (argument.size() < 4 || argument.back() != argument.front())
        return false;
    const char d = argument.front();
    const size_t a = argument.find(d, 1);
    const size_t b = a == std::string::npos ? a : argument.find(d, a + 1);
    if (b == std::string::npos || b + 1 >= argument.size() || argument.find(d, b + 1) != argument.size() - 1)
        return false;
    family = argument.substr(1, a - 1);
    const std::string host = argument.substr(a + 1, b - a - 1);
    in_addr ip{};
    unsigned port = 0;
    if (family != "1" || ::inet_pton(AF_INET, host.c_str(), &ip) != 1 ||
        !ReadNumber(std::string_view(argument).substr(b + 1, argument.size() - 2 - b), 65535, port))
        return false;
    // Converted to host byte order, the same form that ReadPortArgument produces.
    address.Address = ntohl(ip.s_addr);
    address.Port = static_cast<uint16_t>(port);
    return true;
}
