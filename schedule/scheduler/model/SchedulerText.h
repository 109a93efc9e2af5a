// Text and stream helpers of the scheduler: splitting, searching and reading the "|" and TAB
// separated lines of its documents and requests, and turning the tag references of group
// expressions into calls of the expression parser's TAG function. Texts are UTF-8 here (the
// documents' Shift_JIS bytes are converted where they are read and written), so a character
// is one UTF-8 sequence and is never cut or taken for a separator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scheduler {

// Byte length of the character starting at text[pos] (1 for a broken sequence), 0 at the end.
std::size_t CharLengthAt(std::string_view text, std::size_t pos);
// Moves pos over one character and answers its length; 0 at the end.
std::size_t NextChar(std::string_view text, std::size_t &pos);
// Compares the character at pos1 of text1 with the one at pos2 of text2: -1, 0 or 1. Letters
// a..z and A..Z are the same when ignoreCase; the cased letters of multi-byte characters (full-width
// Latin, Greek, Cyrillic, Roman numerals) only when ignoreWideCase is set as well. On 0 both
// positions move over their character; a text that has ended is less than one that has not, and
// two ended texts are equal.
int CompareChar(std::string_view text1, std::size_t &pos1, std::string_view text2, std::size_t &pos2, bool ignoreCase,
                bool ignoreWideCase);
// True when text starts with the whole pattern.
bool MatchAt(std::string_view text, std::string_view pattern);
// 1-based byte position of the first match starting at a character boundary; 0 when either is
// empty or nothing matches.
std::size_t DbcsPos(std::string_view pattern, std::string_view text);
// a..z made A..Z; other characters untouched.
std::string UpperAscii(std::string_view text);
// Equal when the letters a..z and A..Z are taken as the same.
bool SameText(std::string_view a, std::string_view b);
// Trailing LF, CR and blanks removed.
std::string TrimLineEnd(std::string_view text);
// The pieces between separators, each through TrimLineEnd; always at least one piece.
std::vector<std::string> SplitAtChar(std::string_view text, char separator);
// What TakeField leaves in index once the text has no separator left (beyond the end of longer
// texts as well, so that a further call gives an empty field).
inline constexpr std::size_t TakeFieldDone = 9999;
// The field from the 1-based index up to the next separator; index moves past it. Without a
// separator the rest of the text, whole, and index := TakeFieldDone.
std::string TakeField(std::string_view text, std::size_t &index, char separator);
// Fields separated only by the delimiter; a field starting with the quote is a quoted string
// in which a doubled quote stands for one. An empty text or a final delimiter adds no field.
std::vector<std::string> SetDelimitedStrict(std::string_view text, char delimiter, char quote = '"');
// The first token of a text taken apart in the manner of the class library's delimited text:
// it ends at the delimiter and at blanks and control characters; double quotes enclose it.
std::string FirstDelimitedToken(std::string_view text, char delimiter);
// True for "TRUE" in any letter case and for "1".
bool TextToBool(std::string_view text);
// The field before the first "|" (rest := what follows), or the whole rest; false when rest is
// already empty.
bool NextField(std::string &rest, std::string &field);
// One leading apostrophe removed.
std::string StripQuote(std::string_view text);
// Trimmed of blanks and control characters at both ends.
std::string TrimText(std::string_view text);
// Leading blanks, sign, decimal digits (or hexadecimal after "$" or "0x"); the leading number
// of a text that is not wholly one, 0 when it has none.
long long LeadingInteger(std::string_view text);
// Reads a whole decimal integer; false for anything else.
bool TryWholeInteger(std::string_view text, long long &value);

// Reads a byte buffer line by line: a line ends after LF; it is given without its trailing
// blanks and control characters. False only at the end with nothing read.
class TLineReader {
public:
    explicit TLineReader(std::string_view bytes) : FBytes(bytes) {}
    bool ReadLine(std::string &line);

private:
    std::string_view FBytes;
    std::size_t FPos = 0;
};

// Every tag name in square brackets looked up in tags without regard to case (appended when
// absent) and written " TAG(n)"; tagIndex gets the last n, -1 when there was none. An empty
// expression gives an empty text and leaves tagIndex alone; "[" without "]" drops the rest.
std::string ConvertTagRefs(std::vector<std::string> &tags, std::string_view expression, int *tagIndex = nullptr);

} // namespace scheduler
