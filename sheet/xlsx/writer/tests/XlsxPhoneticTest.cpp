// The phonetic guide of a shared string: every run becomes an "rPh" over its base characters, the
// settings a "phoneticPr" whose defaults are left out, and a damaged block writes nothing.
#include <gtest/gtest.h>

#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/xlsx/writer/XlsxPhonetic.h"

namespace sheet {
namespace {

std::string Written(const TBytes &block) {
    TMemoryStream stream;
    TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(false), true);
    writer.CreateXmlOnStream(stream, false);
    writer.WriteStartRootNs(u"si", u"", u"");
    writer.WriteText(u"|");
    WriteXlsxPhonetic(writer, block);
    writer.WriteEndRoot();
    writer.Flush();
    const std::string all(stream.Data().begin(), stream.Data().end());
    const std::size_t from = all.find('|') + 1;
    return all.substr(from, all.rfind("</si>") - from);
}

void Put(TBytes &b, int word) {
    b.push_back(static_cast<std::uint8_t>(word));
    b.push_back(static_cast<std::uint8_t>(word >> 8));
}

// "東京" read as "トウキョウ": one run per base character.
TBytes TwoRunBlock(int font, int settings) {
    const std::u16string text = u"トウキョウ";
    TBytes b;
    Put(b, 1);
    Put(b, 0); // size, not read
    Put(b, font);
    Put(b, settings);
    Put(b, 2);
    Put(b, static_cast<int>(text.size()));
    Put(b, static_cast<int>(text.size()));
    for (char16_t c : text)
        Put(b, c);
    for (const int run : {0, 0, 1, 2, 1, 1}) // first phonetic character, base start, base length
        Put(b, run);
    return b;
}

TEST(XlsxPhonetic, RunsAndSettings) {
    EXPECT_EQ(Written(TwoRunBlock(1, 1 | (1 << 2))),
              "<rPh sb=\"0\" eb=\"1\"><t>トウ</t></rPh><rPh sb=\"1\" eb=\"2\"><t>キョウ</t></rPh>"
              "<phoneticPr fontId=\"1\" />");
    // Fonts past 4 shift down; Hiragana, centred.
    const std::string shifted = Written(TwoRunBlock(6, 2 | (2 << 2)));
    EXPECT_EQ(shifted.substr(shifted.find("<phoneticPr")),
              "<phoneticPr fontId=\"5\" type=\"Hiragana\" alignment=\"center\" />");
}

TEST(XlsxPhonetic, DamagedBlocksWriteNothing) {
    TBytes shortRuns = TwoRunBlock(1, 5);
    shortRuns.resize(shortRuns.size() - 1);
    EXPECT_EQ(Written(shortRuns), "");
    EXPECT_EQ(Written(TBytes(6, 0)), "");
}

} // namespace
} // namespace sheet
