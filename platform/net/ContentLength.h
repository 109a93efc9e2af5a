// The Content-Length of a request header as a server must read it (RFC 9112 6.3): a value that
// is not a whole number, or fields that disagree, leave the body's end unknown, and the request
// is answered 400 and the connection closed.
#pragma once

#include <string_view>

enum class TContentLength {
    Absent,  // no Content-Length field
    Valid,   // length holds the value (saturated at the largest long long)
    Invalid, // not a whole number, two different values, or blanks before the colon
};

// header: the request line and the fields, up to (not including) the "\r\n\r\n" that ends them.
// Repeated fields, and a list in one field ("5, 5"), are one value when they all agree.
TContentLength ReadContentLength(std::string_view header, long long &length);
