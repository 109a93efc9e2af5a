// The control connection's command lines: bytes in, one command at a time out (the verb upper-
// cased, the argument as sent). A line longer than the limit is refused whole, so a client
// cannot make the server hold an endless line. The data addresses of PORT and EPRT.
#pragma once

#include <cstdint>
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

// An IPv4 address and a port, in host order.
struct TDataAddress {
    uint32_t Address = 0;
    uint16_t Port = 0;
};
// "h1,h2,h3,h4,p1,p2" of PORT; false for any other text.
bool ReadPortArgument(const std::string &argument, TDataAddress &address);
// "<d>family<d>address<d>port<d>" of EPRT, d being any one character; family receives what the
// client named, and only family "1" (IPv4) gives an address.
bool ReadEprtArgument(const std::string &argument, std::string &family, TDataAddress &address);
