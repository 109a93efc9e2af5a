// HTML text: the character entity references of HTML 4.01 and the five of XML, the decoding of an
// entity reference, and the encoding of plain text for HTML or XML in four modes. The records in
// which the HTML reader delivers the tags it found sit here too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Dictionary.h"

namespace sheet {

struct THtmlEntity {
    const char16_t *Name;
    int Code;
};
constexpr int HtmlEntityCount = 252;
extern const THtmlEntity HtmlEntityTable[HtmlEntityCount];

// Name to code point (case-sensitive), code point to name, and the XML entities by code point.
const TFDictionary<std::u16string, int> &StringIntHashtable();
const TFDictionary<int, std::u16string> &IntStringHashtable();
const TFDictionary<int, std::u16string> &XmlEntityHashtable();

// The reader looks for the ";" that ends a reference at most this far after the "&".
constexpr int MaxEntityNameLength() {
    return 10;
}

// The text between "&" and ";": a name, "#" and decimal digits, or "#x" and hexadecimal digits.
bool EntityToChar(std::u16string_view entity, int &code);

// 0 HTML 4 tags, 1 XHTML tags.
enum THtmlVersion : int { hvHtml4 = 0, hvXhtml = 1 };
std::u16string HtmlTagEnd(int htmlVersion);

// Modes: 0 HTML (line feeds as line breaks, kept spaces as no-break space entities); 1 an attribute
// value (line feeds as character references); 2 one line (line feeds as spaces); 3 XML for
// spreadsheet HTML (kept spaces in a space-run span). The encoding does not change the result:
// the caller writes the text in the encoding of its page.
std::u16string EncodeHtmlText(std::u16string_view text, int htmlVersion, int textEncoding, int mode);

// A tag without its angle brackets and the position in the plain text where it stood.
struct THtmlTag {
    int Position = 0;
    std::u16string Text;
    static THtmlTag Create(int position, std::u16string text) { return {position, std::move(text)}; }
    void Clear() { *this = THtmlTag(); }
    bool operator==(const THtmlTag &) const = default;
};
using TPositionTags = std::vector<THtmlTag>;

struct THtmlBulletInfo {
    int First = 0;
    int Second = 0;
    int Third = 0;
    static THtmlBulletInfo Create(int first, int second, int third) { return {first, second, third}; }
    void Clear() { *this = THtmlBulletInfo(); }
};
using THtmlBulletInfoList = std::vector<THtmlBulletInfo>;

} // namespace sheet
