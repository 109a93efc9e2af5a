/*
 * Turns a binary phonetic block into rPh elements, one for each usable run, followed by one
 * phoneticPr element. The size is checked once against the text and runs the header announces,
 * before anything is written; the reads after that rely on this check, as Word does none of its
 * own.
 */
#include "sheet/xlsx/writer/XlsxPhonetic.h"

#include <string>

#include "sheet/storage/package/OpenXmlWriter.h"

namespace sheet {

namespace {

// Low byte first: the bytes 0x34 0x12 give 0x1234.
int Word(const TBytes &b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

const char16_t *const PhoneticTypes[] = {u"halfwidthKatakana", u"fullwidthKatakana", u"Hiragana", u"noConversion"};
const char16_t *const PhoneticAlignments[] = {u"noControl", u"left", u"center", u"distributed"};

} // namespace

void WriteXlsxPhonetic(TOpenXmlWriter &writer, const TBytes &block) {
    // reserved (2), size (2), font (2), settings (2), run count (2), text length (2), text
    // length again (2) with the text, then 6 bytes a run.
    if (block.size() < 14)
        return;
    const int font = Word(block, 4);
    const int settings = Word(block, 6);
    const std::size_t runCount = static_cast<std::size_t>(Word(block, 8));
    const std::size_t length = static_cast<std::size_t>(Word(block, 12));
    // Text takes two bytes a character: 3 characters put the runs at 20, and 2 runs then need a
    // block of 32 bytes.
    const std::size_t textAt = 14, runsAt = textAt + 2 * length;
    if (block.size() < runsAt + 6 * runCount)
        return;
    std::u16string text(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(Word(block, textAt + 2 * i));
    for (std::size_t i = 0; i < runCount; ++i) {
        const std::size_t at = runsAt + 6 * i;
        const std::size_t first = static_cast<std::size_t>(Word(block, at));
        // A run's text ends where the next run's begins, and the last one's at the end of the
        // text. Starts 0 and 3 in a text of 5 give 0 to 3 and 3 to 5.
        const std::size_t next = i + 1 < runCount ? static_cast<std::size_t>(Word(block, at + 6)) : length;
        const int base = Word(block, at + 2), baseLength = Word(block, at + 4);
        // Offsets that run backwards or past the text would make the substr below throw or take
        // too much.
        if (first > next || next > length)
            continue;
        writer.OpenElementEx(u"rPh", false);
        writer.WriteAttrInt(u"sb", base);
        // The end is exclusive: base 2 with length 3 gives sb 2 and eb 5.
        writer.WriteAttrInt(u"eb", base + baseLength);
        writer.WriteTElement(std::u16string_view(text).substr(first, next - first));
        writer.CloseElement();
    }
    writer.OpenElementEx(u"phoneticPr", false);
    // Font numbers of the file skip 4; the package's fonts do not.
    writer.WriteAttrInt(u"fontId", font > 3 ? font - 1 : font);
    // Bits 0-1 hold the type and bits 2-3 the alignment; value 1 is the default in both and is
    // left out. Settings 6 give type Hiragana and no alignment attribute.
    if ((settings & 3) != 1)
        writer.WriteAttrText(u"type", PhoneticTypes[settings & 3]);
    if (((settings >> 2) & 3) != 1)
        writer.WriteAttrText(u"alignment", PhoneticAlignments[(settings >> 2) & 3]);
    writer.CloseElement();
}

} // namespace sheet
