// Growth and little-endian appends of TByteBuffer.
#include "web/viewer/control/ByteBuffer.h"

// Appends raw bytes and little-endian integers to one string and patches lengths in afterwards;
// AppendInt goes through Append, which does the stepwise growth.
void TByteBuffer::Append(const void *data, size_t length) {
    if (FData.size() + length > FCapacity) {
        // Rounds up past the total: 4097 bytes give 8192, exactly 8192 give 12288.
        FCapacity = (FData.size() + length + Step) / Step * Step;
        FData.reserve(FCapacity);
    }
    FData.append(static_cast<const char *>(data), length);
}

void TByteBuffer::AppendInt(uint32_t value, int width) {
    char bytes[4];
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    Append(bytes, static_cast<size_t>(width));
}

void TByteBuffer::PatchInt32(size_t position, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        FData[position + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}
