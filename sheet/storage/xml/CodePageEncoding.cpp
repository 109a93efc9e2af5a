// Big-endian UTF-16, platform code pages and encoding names of XML declarations.
#include "sheet/storage/xml/CodePageEncoding.h"

#include <string>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/xml/XmlMessages.h"

namespace sheet {

// Writes each UTF-16 unit high byte first, so U+20AC becomes 20 AC. A surrogate pair goes out as
// its two units in order, and no byte order mark is added.
TBytes TBigEndianUnicodeEncoding::GetBytes(std::u16string_view text) const {
    TBytes bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    }
    return bytes;
}

// The length is halved rounding down, so a single byte left at the end is dropped. A byte order
// mark is not stripped: FE FF at the start comes out as U+FEFF.
std::u16string TBigEndianUnicodeEncoding::GetString(std::span<const std::uint8_t> bytes) const {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return text;
}

// The platform call fills a char string, which is then copied into bytes. A conversion it reports
// as failed is raised as an exception, so no partial result gets out.
TBytes TCodePageEncoding::GetBytes(std::u16string_view text) const {
    std::string out;
    if (!Utf16ToCodePage(FCodePage, text, out))
        throw Exception(XmlMessages::CannotEncode);
    return TBytes(out.begin(), out.end());
}

std::u16string TCodePageEncoding::GetString(std::span<const std::uint8_t> bytes) const {
    std::u16string out;
    // A negative result means failure; zero is a valid result, as for empty input.
    if (CodePageToUtf16(FCodePage, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), out) <
        0)
        throw Exception(XmlMessages::InvalidCharsForEncoding);
    return out;
}

// The three Unicode pages have classes of their own and do not depend on what the platform offers.
// For other pages the caller must be ready for a null result.
std::unique_ptr<TEncoding> EncodingForCodePage(int codePage) {
    switch (codePage) {
    case 65001:
        return std::make_unique<TUTF8Encoding>();
    case 1200:
        return std::make_unique<TUnicodeEncoding>();
    case 1201:
        return std::make_unique<TBigEndianUnicodeEncoding>();
    default:
        if (!CodePageAvailable(codePage))
            return nullptr;
        return std::make_unique<TCodePageEncoding>(codePage);
    }
}

namespace {

struct TNamedCodePage {
    const char16_t *Name;
    int CodePage;
};

// Names must be in lower case here, because the lookup lowers the name it is asked for and then
// compares exactly.
const TNamedCodePage NamedCodePages[] = {
    {u"utf-8", 65001},    {u"utf8", 65001},      {u"utf-16", 1200},   {u"utf-16le", 1200},     {u"utf-16be", 1201},
    {u"us-ascii", 20127}, {u"ascii", 20127},     {u"shift_jis", 932}, {u"shift-jis", 932},     {u"sjis", 932},
    {u"x-sjis", 932},     {u"windows-31j", 932}, {u"euc-jp", 51932},  {u"iso-2022-jp", 50220}, {u"gb2312", 936},
    {u"gbk", 936},        {u"gb18030", 54936},   {u"big5", 950},      {u"euc-kr", 949},        {u"ks_c_5601-1987", 949},
    {u"koi8-r", 20866},   {u"koi8-u", 21866},    {u"latin1", 28591},  {u"macintosh", 10000},
};

// The number after a prefix ("windows-1252" -> 1252), or 0.
int NumberAfter(std::u16string_view name, std::u16string_view prefix) {
    // The name must be longer than the prefix, so a bare "cp" gives 0, as do a rest that is no
    // number and a number that is not positive.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return 0;
    int value = 0;
    if (!TryTextToInt(name.substr(prefix.size()), value) || value <= 0)
        return 0;
    return value;
}

} // namespace

// Exact names are tried first, then the numbered families. The result is a number read from the
// name, with no check that the platform can convert it; EncodingForCodePage answers that.
int CodePageFromEncodingName(std::u16string_view name) {
    std::u16string lower = StrToLowerInvariant(StrTrim(name));
    for (const TNamedCodePage &entry : NamedCodePages)
        if (lower == entry.Name)
            return entry.CodePage;
    // "iso-8859-2" gives 28590 + 2 = 28592. A part number of 16 or more falls through, matches no
    // prefix below and ends as 0.
    if (int n = NumberAfter(lower, u"iso-8859-"); n > 0 && n < 16)
        return n == 13 ? 28603 : (n == 15 ? 28605 : 28590 + n);
    // "cp437" gives 437 and "windows-1252" gives 1252.
    for (std::u16string_view prefix : {u"windows-", u"cp", u"ibm", u"x-cp"})
        if (int n = NumberAfter(lower, prefix))
            return n;
    return 0;
}

const TEncoding &Utf8Encoding() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TUTF8Encoding encoding;
    return encoding;
}

} // namespace sheet
