// The buffered text writer under the XML writer and the workbook's text exports: UTF-16 text is
// gathered in a character buffer and encoded a buffer at a time into a byte buffer in front of
// the output stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TZoduVerObject;

class TXmlStreamWriter {
public:
    static constexpr int CharBufferSize = 4096;

    // No encoding: UTF-8. The preamble goes first when asked and the stream is at its start.
    TXmlStreamWriter(TStream &stream, bool writePreamble, int bufferSize, const TEncoding *encoding);
    // Flushes unless an exception is on its way; call Flush or Close to see a write failure.
    ~TXmlStreamWriter();
    TXmlStreamWriter(const TXmlStreamWriter &) = delete;
    TXmlStreamWriter &operator=(const TXmlStreamWriter &) = delete;

    void Write(std::u16string_view text);
    // Without it a literal would pick the bool overload.
    void Write(const char16_t *text) { Write(std::u16string_view(text)); }
    void Write(char16_t c) { Write(std::u16string_view(&c, 1)); }
    void Write(bool value) { Write(value ? std::u16string_view(u"-1") : std::u16string_view(u"0")); }
    void Write(std::int32_t value) { Write(static_cast<std::int64_t>(value)); }
    void Write(std::uint32_t value) { Write(static_cast<std::uint64_t>(value)); }
    void Write(std::int64_t value);
    void Write(std::uint64_t value);
    // Kinds the text exports never write.
    [[noreturn]] void Write(double value);
    [[noreturn]] void Write(const TZoduVerObject *value);

    template <class T> void WriteLine(T value) {
        Write(value);
        WriteLine();
    }
    void WriteLine() { Write(std::u16string_view(u"\r\n")); }

    void Flush();
    void Close() { Flush(); }

    const TEncoding &Encoding() const { return *FEncoding; }
    int CodePage() const { return FCodePage; }
    TStream &Stream() const { return FStream; }

private:
    void EncodeChars();
    void EncodeUtf8(std::u16string_view chars);
    void WriteBytes();
    void Append(const std::uint8_t *bytes, std::size_t count);

    TStream &FStream;
    std::vector<std::uint8_t> FBytes;
    std::size_t FByteCount = 0;
    std::u16string FChars;
    std::size_t FCharCapacity = CharBufferSize;
    int FCodePage;
    const TEncoding *FEncoding;
};

// The output handle of the HTML and SVG exports: an encoding and the text writer it writes with.
struct TXmlTextOutput {
    const TEncoding *Encoding = nullptr;
    std::unique_ptr<TXmlStreamWriter> Writer;

    void Clear() {
        Encoding = nullptr;
        Writer.reset();
    }
    void Assign(std::unique_ptr<TXmlStreamWriter> writer) {
        Encoding = &writer->Encoding();
        Writer = std::move(writer);
    }
    void Write(std::u16string_view text) { Writer->Write(text); }
    void Flush() { Writer->Flush(); }
    void Free() {
        if (Writer)
            Writer->Flush();
        Clear();
    }
    std::int64_t Position() const { return Writer->Stream().Position(); }
};

} // namespace sheet
