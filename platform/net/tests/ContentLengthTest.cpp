// The Content-Length of request headers: whole numbers only, repeated fields that agree, and
// everything else a refusal rather than a guess at where the body ends.
#include "platform/net/ContentLength.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Runs ReadContentLength over a table of header endings and checks the status, and for valid rows
// the length. Each row's fields are appended to one request line, so a row holds just the part
// that differs. A last check outside the table covers a header that has no line break at all.
TEST(ContentLength, OnlyAWholeNumberOrAgreeingRepeatsFrameABody) {
    const struct {
        const char *fields;
        TContentLength status;
        // Compared in Valid rows alone. The 23-digit number is expected to stop at LLONG_MAX and
        // still count as valid, not to wrap round to a small length.
        long long length;
    } cases[] = {
        {"", TContentLength::Absent, 0},
        {"\r\nContent-Type: text/plain", TContentLength::Absent, 0},
        {"\r\nContent-Lengthy: 5", TContentLength::Absent, 0},
        {"\r\nContent-Length: 5", TContentLength::Valid, 5},
        {"\r\ncontent-length:5", TContentLength::Valid, 5},
        {"\r\nCONTENT-LENGTH: \t 0 \t", TContentLength::Valid, 0},
        {"\r\nContent-Length: 007", TContentLength::Valid, 7},
        {"\r\nContent-Length: 5\r\nContent-Length: 5", TContentLength::Valid, 5},
        {"\r\nContent-Length: 5, 5,5", TContentLength::Valid, 5},
        {"\r\nContent-Length: 99999999999999999999999", TContentLength::Valid, LLONG_MAX},
        {"\r\nContent-Length: -5", TContentLength::Invalid, 0},
        {"\r\nContent-Length: +5", TContentLength::Invalid, 0},
        {"\r\nContent-Length: abc", TContentLength::Invalid, 0},
        {"\r\nContent-Length: 5abc", TContentLength::Invalid, 0},
        {"\r\nContent-Length: 5 6", TContentLength::Invalid, 0},
        {"\r\nContent-Length: 0x10", TContentLength::Invalid, 0},
        {"\r\nContent-Length: 1.5", TContentLength::Invalid, 0},
        {"\r\nContent-Length:", TContentLength::Invalid, 0},
        {"\r\nContent-Length: 5,", TContentLength::Invalid, 0},
        {"\r\nContent-Length: ,5", TContentLength::Invalid, 0},
        {"\r\nContent-Length: 5, 6", TContentLength::Invalid, 0},
        {"\r\nContent-Length: 5\r\nContent-Length: 500000", TContentLength::Invalid, 0},
        {"\r\nContent-Length: 5\r\nX: y\r\ncontent-length: 6", TContentLength::Invalid, 0},
        {"\r\nContent-Length : 5", TContentLength::Invalid, 0},
    };
    for (const auto &c : cases) {
        // The rows begin with the line break that ends the request line, and the empty row leaves
        // that line on its own.
        const std::string header = std::string("POST /x HTTP/1.1") + c.fields;
        // Starts at -1, a value no Valid row expects, so a length that was not written shows up.
        long long length = -1;
        EXPECT_EQ(ReadContentLength(header, length), c.status) << c.fields;
        if (c.status == TContentLength::Valid) {
            EXPECT_EQ(length, c.length) << c.fields;
        }
    }
    // The text would be a valid field on any later line; standing first, it must be passed over.
    long long length = -1;
    EXPECT_EQ(ReadContentLength("Content-Length: 5", length), TContentLength::Absent) << "the request line is no field";
}

} // namespace
