// Text readers over decoded text and writers into encoded streams.
#include "sheet/xls/text/TextStreams.h"

#include <exception>

namespace sheet {

// Splits text in memory into lines, decodes bytes into such text, and encodes written text into a
// stream chunk by chunk. The writer gathers characters in a buffer that Write empties whenever it
// is full; Flush or the destructor sends the remainder. The writer refers to its stream and
// encoding without owning them, so both must outlive it.
bool TStringTextReader::ReadLine(std::u16string &line) {
    if (AtEnd())
        return false;
    std::size_t end = FText.find_first_of(u"\r\n", FPosition);
    if (end == std::u16string::npos)
        end = FText.size();
    line.assign(FText, FPosition, end - FPosition);
    FPosition = end;
    // A carriage return with a line feed after it counts as one end. A line end that closes the
    // text leaves the reader at its end, so no empty line follows.
    if (FPosition < FText.size() && FText[FPosition] == u'\r')
        ++FPosition;
    if (FPosition < FText.size() && FText[FPosition] == u'\n')
        ++FPosition;
    return true;
}

std::u16string DecodeText(std::span<const std::uint8_t> bytes, const TEncoding *encoding, bool detectByteOrderMarks) {
    static const TUTF8Encoding utf8;
    static const TUnicodeEncoding utf16;
    // A mark found below replaces even an encoding the caller gave.
    const TEncoding *use = encoding ? encoding : &utf8;
    if (detectByteOrderMarks) {
        if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            use = &utf8;
            bytes = bytes.subspan(3);
        } else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
            use = &utf16;
            bytes = bytes.subspan(2);
        }
    }
    return use->GetString(bytes);
}

TStreamTextWriter::TStreamTextWriter(TStream &stream, const TEncoding &encoding, bool writePreamble)
    : FStream(stream), FEncoding(encoding) {
    FBuffer.reserve(BufferSize);
    if (writePreamble) {
        TBytes preamble = encoding.Preamble();
        WriteFully(FStream, preamble.data(), static_cast<std::int64_t>(preamble.size()));
    }
}

TStreamTextWriter::~TStreamTextWriter() {
    // A failed export leaves the rest unwritten rather than raising twice.
    if (std::uncaught_exceptions() == 0)
        Flush();
}

void TStreamTextWriter::Write(std::u16string_view text) {
    while (!text.empty()) {
        std::size_t room = BufferSize - FBuffer.size();
        std::size_t take = std::min(room, text.size());
        FBuffer.append(text.substr(0, take));
        text.remove_prefix(take);
        if (FBuffer.size() == BufferSize) {
            // A surrogate pair is encoded whole: its first half waits for the next chunk.
            bool split = FBuffer.back() >= 0xD800 && FBuffer.back() <= 0xDBFF;
            // With a first half in last place, 8191 characters are encoded and one stays. The
            // buffer is thus never left full, and the next round has room to go on.
            Encode(std::u16string_view(FBuffer).substr(0, split ? BufferSize - 1 : BufferSize));
            FBuffer.erase(0, split ? BufferSize - 1 : BufferSize);
        }
    }
}

void TStreamTextWriter::Flush() {
    Encode(FBuffer);
    FBuffer.clear();
}

void TStreamTextWriter::Encode(std::u16string_view text) {
    if (text.empty())
        return;
    TBytes bytes = FEncoding.GetBytes(text);
    WriteFully(FStream, bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

} // namespace sheet
