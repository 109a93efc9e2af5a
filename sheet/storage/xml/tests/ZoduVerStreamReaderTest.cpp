// The line reader over the decoder: line ends, byte-order marks against the given encoding.
#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/CodePageEncoding.h"
#include "sheet/storage/xml/ZoduVerStreamReader.h"

using namespace sheet;

namespace {

// Decodes a byte string through the line reader and hands back its lines as UTF-8, so the tests
// can compare plain lists. Encoding and mark detection are passed straight to the reader; the last
// test uses a reader directly to look at single characters and the state after Close.
std::vector<std::string> Lines(const std::string &bytes, const TEncoding *encoding, bool detect) {
    TMemoryStream stream = StreamOf(bytes);
    TZoduVerStreamReader reader(stream, encoding, detect);
    std::vector<std::string> lines;
    // Peek is negative at the end of input, so a final line end adds no empty last line: "b\r"
    // gives just "b".
    while (reader.Peek() >= 0)
        lines.push_back(U8(reader.ReadLine()));
    return lines;
}

} // namespace

TEST(ZoduVerStreamReader, LineEnds) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Lines("a\rb", nullptr, true), (V{"a", "b"}));
    EXPECT_EQ(Lines("a\r\nb", nullptr, true), (V{"a", "b"}));
    EXPECT_EQ(Lines("a\n\nb\r", nullptr, true), (V{"a", "", "b"}));
    EXPECT_EQ(Lines("ab", nullptr, true), (V{"ab"}));
}

TEST(ZoduVerStreamReader, EncodingsAndMarks) {
    using V = std::vector<std::string>;
    TCodePageEncoding cp1252(1252);
    TCodePageEncoding cp932(932);
    TUnicodeEncoding utf16;
    EXPECT_EQ(Lines("caf\xE9\r\nx", &cp1252, true), (V{"caf\xC3\xA9", "x"}));
    EXPECT_EQ(Lines("\x93\xFA\x96\x7B\nx", &cp932, false), (V{"\xE6\x97\xA5\xE6\x9C\xAC", "x"}));
    // A mark wins when detection is asked for, and only then.
    EXPECT_EQ(Lines("\xFF\xFE" + Utf16Bytes("\xC3\xA9\nz", false), &cp1252, true), (V{"\xC3\xA9", "z"}));
    EXPECT_EQ(Lines("\xEF\xBB\xBFx\ny", &cp1252, true), (V{"x", "y"}));
    // Without detection the three mark bytes are ordinary cp1252 characters, each taking two bytes
    // in UTF-8.
    EXPECT_EQ(Lines("\xEF\xBB\xBFx", &cp1252, false), (V{"\xC3\xAF\xC2\xBB\xC2\xBFx"}));
    // The mark of the given encoding itself is skipped even with detection off.
    EXPECT_EQ(Lines("\xFF\xFE" + Utf16Bytes("q", false), &utf16, false), (V{"q"}));
    EXPECT_EQ(Lines("\xFE\xFF" + Utf16Bytes("q\rr", true), nullptr, true), (V{"q", "r"}));
}

TEST(ZoduVerStreamReader, CloseAndUnsupportedOperations) {
    TMemoryStream stream = StreamOf("abc");
    TZoduVerStreamReader reader(stream, nullptr, true);
    EXPECT_EQ(reader.Read(), 'a');
    EXPECT_EQ(reader.Peek(), 'b');
    EXPECT_THROW(reader.ReadToEnd(), Exception);
    EXPECT_THROW(reader.Rewind(), Exception);
    reader.Close();
    // "b" and "c" were still unread, but a closed reader reports the end instead of raising.
    EXPECT_EQ(reader.Read(), -1);
    EXPECT_EQ(reader.ReadLine(), u"");
}
