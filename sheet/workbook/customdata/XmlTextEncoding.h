// The character encoding of XML kept as bytes: from its byte-order mark or the shape of its first
// characters, then from its XML declaration. Encodings are code pages (65001 UTF-8, 1200 and 1201
// UTF-16, 12000 and 12001 UTF-32).
#pragma once

#include <string>

#include "sheet/model/core/Streams.h"

namespace sheet {

// The encoding that a declaration at the start of the text names; defaultCodePage without one.
// A name no encoding has is replaced in the text by the default's name.
int EncodingFromXmlDeclaration(std::u16string &text, int defaultCodePage);
// Four bytes or fewer give the default.
int DetectXmlEncoding(std::span<const std::uint8_t> bytes, int defaultCodePage);
// The text in the encoding its declaration names (UTF-8 by default), without a byte-order mark.
TBytes EncodeXmlText(const std::u16string &text);
// The whole byte array decoded; a byte-order mark stays as U+FEFF at the start.
std::u16string DecodeXmlBytes(std::span<const std::uint8_t> bytes, int codePage);

} // namespace sheet
