// The motion-JPEG stream of a network camera as parts: each part's headers carry
// "Content-Length: " and end with a blank line, and that many JPEG bytes follow. The reply's
// own status line and headers are passed over by the first part's header search.
#pragma once

#include <cstddef>
#include <string>

class TMjpegPartReader {
public:
    // A header must show its length and blank line within this many bytes.
    static constexpr size_t HeaderLimit = 1024;
    static constexpr size_t MaxPicture = 134217728;

    enum TStep { NeedMore, Picture, Failed };

    void Feed(const char *bytes, size_t length) { FBuffer.append(bytes, length); }
    // The next whole picture into picture; Failed ends the connection with the debug text
    // in error ("format err 001", "jpg size err").
    TStep Next(std::string &picture, std::string &error);
    // True while the next bytes belong to a part header.
    bool InHeader() const { return FLength == 0; }
    void Reset();

private:
    std::string FBuffer;
    size_t FLength = 0; // of the picture being read, 0 while in a header
};
