// Encodings of the XML layer beyond the core's UTF-8 and UTF-16LE: UTF-16 big-endian and any code
// page the platform converts (CP437 zip names, windows-1252 or Shift_JIS documents), and the lookup
// of an encoding by the name an XML declaration gives.
#pragma once

#include <memory>
#include <string_view>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TBigEndianUnicodeEncoding : public TEncoding {
public:
    int CodePage() const override { return 1201; }
    TBytes Preamble() const override { return {0xFE, 0xFF}; }
    TBytes GetBytes(std::u16string_view text) const override;
    std::u16string GetString(std::span<const std::uint8_t> bytes) const override;
};

// A code page converted by the platform; characters it cannot hold are written as '?'.
class TCodePageEncoding : public TEncoding {
public:
    explicit TCodePageEncoding(int codePage) : FCodePage(codePage) {}
    int CodePage() const override { return FCodePage; }
    TBytes Preamble() const override { return {}; }
    TBytes GetBytes(std::u16string_view text) const override;
    std::u16string GetString(std::span<const std::uint8_t> bytes) const override;

private:
    int FCodePage;
};

// The encoding object of a code page; none when the platform cannot convert it.
std::unique_ptr<TEncoding> EncodingForCodePage(int codePage);
// Code page of an encoding name ("windows-1252", "Shift_JIS", "ISO-8859-1", ...); 0 when unknown.
int CodePageFromEncodingName(std::u16string_view name);
const TEncoding &Utf8Encoding();

} // namespace sheet
