// The byte stream under a screen archive: the plain file, the compressed document file and, in
// tests, memory. Read delivers what it has; a short count tells the archive that the data ended.
#pragma once

#include <cstddef>
#include <string>

class CScreenStream {
public:
    virtual ~CScreenStream() = default;
    // Bytes placed in the buffer, fewer than count when the data ends.
    virtual size_t Read(void *buffer, size_t count) = 0;
    virtual void Write(const void *buffer, size_t count) = 0;
    // Why the data ended early (a damaged body), empty when it simply ran out.
    virtual std::string ReadFailure() const { return {}; }
};
