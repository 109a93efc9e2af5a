// The character readers and text writers that the text import and export work on: text in
// memory, and bytes in any code page (a byte-order mark, when asked for, chooses UTF-8 or UTF-16).
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TTextReader {
public:
    virtual ~TTextReader() = default;
    // The next UTF-16 unit; -1 at the end.
    virtual int Read() = 0;
    // The next line without its end (carriage return, line feed or both); false at the end.
    virtual bool ReadLine(std::u16string &line) = 0;
    virtual bool AtEnd() const = 0;
};

class TStringTextReader : public TTextReader {
public:
    explicit TStringTextReader(std::u16string text) : FText(std::move(text)) {}
    int Read() override { return FPosition < FText.size() ? FText[FPosition++] : -1; }
    bool ReadLine(std::u16string &line) override;
    bool AtEnd() const override { return FPosition >= FText.size(); }

private:
    std::u16string FText;
    std::size_t FPosition = 0;
};

// The bytes decoded with the encoding (UTF-8 when none); with detectByteOrderMarks a leading
// UTF-8 or UTF-16 mark overrides it and is dropped.
std::u16string DecodeText(std::span<const std::uint8_t> bytes, const TEncoding *encoding, bool detectByteOrderMarks);

class TTextWriter {
public:
    virtual ~TTextWriter() = default;
    virtual void Write(std::u16string_view text) = 0;
    void Write(char16_t c) { Write(std::u16string_view(&c, 1)); }
    virtual void Flush() {}
};

class TStringTextWriter : public TTextWriter {
public:
    void Write(std::u16string_view text) override { FText.append(text); }
    using TTextWriter::Write;
    const std::u16string &Text() const { return FText; }

private:
    std::u16string FText;
};

// Encodes through an 8192-character buffer; the encoding's preamble goes first when asked for.
// Flush (also on destruction) writes what the buffer holds.
class TStreamTextWriter : public TTextWriter {
public:
    static constexpr std::size_t BufferSize = 8192;
    TStreamTextWriter(TStream &stream, const TEncoding &encoding, bool writePreamble);
    ~TStreamTextWriter() override;
    TStreamTextWriter(const TStreamTextWriter &) = delete;
    TStreamTextWriter &operator=(const TStreamTextWriter &) = delete;
    void Write(std::u16string_view text) override;
    using TTextWriter::Write;
    void Flush() override;

private:
    void Encode(std::u16string_view text);
    TStream &FStream;
    const TEncoding &FEncoding;
    std::u16string FBuffer;
};

} // namespace sheet
