// Lines and characters of a text file through the block decoder.
#include "sheet/storage/xml/ZoduVerStreamReader.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/XmlMessages.h"

namespace sheet {

// Characters come straight from the block decoder, and ReadLine builds a line from them one by
// one; once Close has dropped the decoder, these reads answer as at the end of the text.
TZoduVerStreamReader::TZoduVerStreamReader(TStream &stream, const TEncoding *encoding, bool detectByteOrderMark)
    : FDecoder(std::make_unique<TXmlStreamReader>(stream, encoding, detectByteOrderMark)) {}

int TZoduVerStreamReader::Peek() {
    return FDecoder ? FDecoder->Peek() : -1;
}

int TZoduVerStreamReader::Read() {
    return FDecoder ? FDecoder->Next() : -1;
}

std::u16string TZoduVerStreamReader::ReadLine() {
    std::u16string line;
    if (!FDecoder)
        return line;
    for (;;) {
        int c = FDecoder->Next();
        // The end of the text also ends a line, so a last line without a terminator is still
        // returned.
        if (c < 0 || c == '\n')
            break;
        if (c == '\r') {
            // CR LF counts as one terminator: without the look ahead, "a\r\nb" would give an extra
            // empty line.
            if (FDecoder->Peek() == '\n')
                FDecoder->Next();
            break;
        }
        line += static_cast<char16_t>(c);
    }
    return line;
}

void TZoduVerStreamReader::ReadBlock(char16_t *, int, int) {
    throw Exception(XmlMessages::MethodNotImplemented);
}

std::u16string TZoduVerStreamReader::ReadToEnd() {
    throw Exception(XmlMessages::MethodNotImplemented);
}

void TZoduVerStreamReader::Rewind() {
    throw Exception(XmlMessages::MethodNotImplemented);
}

} // namespace sheet
