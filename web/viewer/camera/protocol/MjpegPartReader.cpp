/*
 * Cuts a byte stream into pictures, with FLength telling whether a header or a body is due. Next
 * takes at most one picture from FBuffer, so after a Feed it is called until it answers NeedMore.
 */
#include "web/viewer/camera/protocol/MjpegPartReader.h"

#include <algorithm>

namespace {

constexpr std::string_view LengthKey = "Content-Length: ";
constexpr std::string_view BlankLine = "\r\n\r\n";

} // namespace

void TMjpegPartReader::Reset() {
    FBuffer.clear();
    FLength = 0;
}

TMjpegPartReader::TStep TMjpegPartReader::Next(std::string &picture, std::string &error) {
    if (FLength == 0) {
        const std::string_view head(FBuffer.data(), std::min(FBuffer.size(), HeaderLimit));
        const size_t key = head.find(LengthKey);
        // Searching from the key passes over blank lines before it, such as the one ending the
        // reply's own headers.
        const size_t blank = key == std::string_view::npos ? key : head.find(BlankLine, key);
        if (blank == std::string_view::npos) {
            if (FBuffer.size() < HeaderLimit)
                return NeedMore;
            error = "format err 001";
            return Failed;
        }
        size_t length = 0;
        for (size_t i = key + LengthKey.size(); i < blank && head[i] >= '0' && head[i] <= '9'; ++i) {
            // Leaving at the first value above the limit keeps a long number from overflowing.
            length = length * 10 + static_cast<size_t>(head[i] - '0');
            if (length > MaxPicture)
                break;
        }
        if (length < 1 || length > MaxPicture) {
            error = "jpg size err";
            return Failed;
        }
        // Erasing ends the use of head, which points into FBuffer, so the length is parsed first.
        FBuffer.erase(0, blank + BlankLine.size());
        FLength = length;
    }
    if (FBuffer.size() < FLength)
        return NeedMore;
    picture.assign(FBuffer, 0, FLength);
    FBuffer.erase(0, FLength);
    FLength = 0;
    return Picture;
}
