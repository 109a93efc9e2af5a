// The control connection's command lines: bytes in, one command at a time out (the verb upper-
// cased, the argument as sent). A line longer than the limit is refused whole, so a client
// cannot make the server hold an endless line.
#pragma once

#include <string>
#include <string_view>

struct TFtpCommand {
    std::string Verb;
    std::string Argument;
};

class TFtpCommandReader {
public:
    static constexpr size_t MaxLine = 1024;
    enum TResult { frNone, frCommand, frTooLong };

    void Feed(std::string_view bytes) { FBuffer.append(bytes); }
    // The next whole line; frTooLong once for a line past MaxLine (its rest is skipped).
    TResult Next(TFtpCommand &command);

private:
    std::string FBuffer;
    bool FSkipping = false;
};
