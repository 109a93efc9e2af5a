// Japanese width and kana conversion on Shift_JIS bytes: half-width and full-width forms,
// katakana and hiragana, upper and lower full-width Latin letters. Both mail programs carry it;
// the batch mailer widens half-width kana with it before sending.
#pragma once

#include <string>
#include <string_view>

// Width modes of kinds 1 and 2: letters, digits and signs only; kana only; anything else both.
enum { wmAscii = 1, wmKana = 2 };

enum TJapaneseConversion {
    jcHalfToFullWidth = 1,
    jcFullToHalfWidth = 2,
    jcKatakanaToHiragana = 3,
    jcHiraganaToKatakana = 4,
    jcFullWidthUpperToLower = 5,
    jcFullWidthLowerToUpper = 6,
};

bool IsSjisLeadByte(unsigned char b);
bool IsSjisTrailByte(unsigned char b);

// size is the largest number of result bytes; 0, or a kind outside 1-6, gives an empty result.
std::string ConvertJapaneseText(std::string_view text, size_t size, int widthMode, int kind);
// Kind 1 with room for every byte to become two.
std::string ToFullWidthText(std::string_view text, int widthMode);
// A UTF-8 text with its half-width katakana and kana signs widened (width mode 2, sound marks
// joined where the tables allow); every other character as it stands.
std::string ToFullKana(const std::string &utf8);

std::string HalfToFullWidth(std::string_view text, size_t budget, int widthMode);
std::string FullToHalfWidth(std::string_view text, size_t budget, int widthMode);
std::string KatakanaToHiragana(std::string_view text, size_t budget);
std::string HiraganaToKatakana(std::string_view text, size_t budget);
std::string FullWidthUpperToLower(std::string_view text, size_t budget);
std::string FullWidthLowerToUpper(std::string_view text, size_t budget);

// The two-byte code for a byte (0 when the mode or the tables leave it), with the input bytes
// consumed (2 when a following sound mark joined it).
unsigned HalfToFullChar(unsigned char byte, unsigned char next, int widthMode, int &consumed);
// One or two bytes for a two-byte code; the code's own two bytes when the tables leave it.
std::string FullToHalfChar(unsigned code, int widthMode);
