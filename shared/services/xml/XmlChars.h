// Lexical rules of the XML reader and the document tree: the XML 1.0 (Second Edition) character
// classes of Appendix B and the checks of names, references, character data, comments and CDATA.
// Texts are UTF-8; results are 1-based character positions of the first fault, 0 when valid.
#pragma once

#include <string_view>

namespace XmlChars {

// Characters outside the Basic Multilingual Plane belong to no class.
bool IsBaseChar(char32_t c);
bool IsIdeographic(char32_t c);
bool IsCombiningChar(char32_t c);
bool IsDigit(char32_t c);
bool IsExtender(char32_t c);
inline bool IsLetter(char32_t c) {
    return IsBaseChar(c) || IsIdeographic(c);
}
bool IsNameChar(char32_t c);

// -1 for an empty text; 1 when the first character cannot start a name.
int CheckName(std::string_view text);
// Position of the first "<", "&" or of the "]" that begins "]]>".
int CheckCharData(std::string_view text);
// Position of the first "--".
int CheckComment(std::string_view text);
// Position of the first "]]>".
int CheckCDATA(std::string_view text);
// A name, and not "xml" in any case.
int CheckPITarget(std::string_view text);
// The text between "&" and ";" of a character reference ("#65", "#x41"); -1 for "#x" alone.
int CheckCharRef(std::string_view text);
// A name, or else a character reference.
int CheckEntityName(std::string_view text);

// 1-based character position of the byte at byteIndex in UTF-8 text.
int CharPosition(std::string_view text, size_t byteIndex);

} // namespace XmlChars
