// A line-oriented text reader over the XML layer's block decoder, used by the workbook's text-file
// import: characters one at a time or whole lines, in a given encoding or the one a byte-order
// mark shows.
#pragma once

#include <memory>
#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/xml/XmlStreamReader.h"

namespace sheet {

class TZoduVerStreamReader {
public:
    // No encoding: UTF-8. The stream stays the caller's and must outlive the reader.
    TZoduVerStreamReader(TStream &stream, const TEncoding *encoding, bool detectByteOrderMark);

    // The next character code, -1 at the end (and after Close).
    int Peek();
    int Read();
    // The next line without its terminator (LF, CR LF or a lone CR); "" at the end.
    std::u16string ReadLine();
    void Close() { FDecoder.reset(); }

    // Text-reader operations the import never uses.
    [[noreturn]] void ReadBlock(char16_t *buffer, int index, int count);
    [[noreturn]] std::u16string ReadToEnd();
    [[noreturn]] void Rewind();

private:
    std::unique_ptr<TXmlStreamReader> FDecoder;
};

} // namespace sheet
