// The block decoder under the XML reader and the text reader: bytes from a stream are decoded in
// blocks of 33,536 into a flat UTF-16 buffer that the readers scan in runs. Slot 0 of the buffer
// holds the one character that may be pushed back across a block boundary.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TXmlStreamReader {
public:
    static constexpr int ByteBufferSize = 0x8300;
    enum TKind { ekCodePage = 0, ekUtf8 = 1, ekUtf16LE = 2, ekUtf16BE = 3 };

    // XML detection from the first bytes (byte-order mark or a UTF-16 "<"), then the declaration.
    explicit TXmlStreamReader(TStream &stream);
    // A given encoding; with `detectBom` a byte-order mark may override it.
    TXmlStreamReader(TStream &stream, const TEncoding *encoding, bool detectBom);

    // The next character, or -1 at the end of the input.
    int Next() {
        if (FPos >= FEnd && !Refill())
            return -1;
        return FChars[FPos++];
    }
    int Peek() {
        if (FPos >= FEnd && !Refill())
            return -1;
        return FChars[FPos];
    }
    void PushBack(char16_t c);
    bool Eof() { return FPos >= FEnd && !Refill(); }

    // Direct access to the decoded run [Pos, End) for scanning; Refill() when it is used up.
    const char16_t *Chars() const { return FChars.data(); }
    int Pos() const { return FPos; }
    int End() const { return FEnd; }
    void SetPos(int pos) { FPos = pos; }
    bool Refill();
    // Refill() that keeps the unread characters from `from` (at most MaxKept of them) before the
    // new ones, Pos then on the first; false, with them still there, when nothing more comes.
    static constexpr int MaxKept = 4096;
    bool RefillKeeping(int from);

    TKind Kind() const { return FKind; }
    const TEncoding *Encoding() const { return FEncoding; }

private:
    void Allocate();
    void ReadMore();
    void UseDeclaredEncoding();
    int DecodeBlock(bool streamDone);

    TStream &FStream;
    std::vector<std::uint8_t> FBytes;
    int FByteCount = 0;
    bool FStreamEnded = false;
    std::unique_ptr<TEncoding> FOwnedEncoding;
    const TEncoding *FEncoding = nullptr;
    TKind FKind = ekUtf8;
    std::vector<char16_t> FChars;
    int FPos = 1;
    int FEnd = 1;
    int FKept = 0; // characters ahead of the block being decoded
};

} // namespace sheet
