// Splitting the control connection's bytes into commands.
#include "collect/ftpreceiver/FtpCommandReader.h"

#include <cctype>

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
        command.Argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (command.Verb.empty())
            continue;
        return frCommand;
    }
}
