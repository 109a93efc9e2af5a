// Cuts the byte stream of one client of the remote SQLite server into requests: each ends at
// the first ';' that is not inside a quoted literal or identifier, with no line break after it.
#pragma once

#include <string>
#include <vector>

class TRequestFramer {
public:
    static constexpr size_t MaxRequestBytes = 16u * 1024 * 1024;

    // Appends the bytes and moves every complete request (without its ';') to requests.
    // False when a request grew past MaxRequestBytes; the stream cannot be resynchronised then.
    bool Feed(const char *data, size_t length, std::vector<std::string> &requests);

private:
    std::string FPending;
    char FQuote = 0; // the quote character of the literal the scan is inside, 0 outside
};
