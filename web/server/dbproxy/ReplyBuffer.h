// The reply of one proxy request, built whole before it is sent: a byte buffer that grows in
// 256 KiB steps, the header and cell forms of the line protocol, and a ceiling on its size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TReplyBuffer {
public:
    static constexpr size_t GrowStep = 262144;
    // A reply beyond this is not sent: the client gets the error reply instead.
    static constexpr size_t MaxBytes = 256u * 1024 * 1024;
    static constexpr std::string_view ErrorReply = "-1\t0\n";

    TReplyBuffer() { FText.reserve(GrowStep); }

    void Clear() { FText.clear(); }
    void SetError() { FText.assign(ErrorReply); }
    // False (and nothing appended) when the reply would grow beyond MaxBytes.
    bool Append(std::string_view bytes);
    const std::string &Text() const { return FText; }
    size_t Length() const { return FText.size(); }

private:
    std::string FText;
};

// A cell with trailing white space removed and TAB, CR and LF inside replaced by blanks, so
// that no cell can break the line and field structure of the reply.
std::string CleanCell(std::string_view text);
// Numbers of plain statements: "%.0f" for whole values, "%f" otherwise.
std::string PlainNumberCell(double value);
// Date-times of plain statements: the OLE automation date with "%.10f".
std::string PlainDateCell(double value);
