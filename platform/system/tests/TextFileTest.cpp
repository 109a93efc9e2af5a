/*
 * Checks how text is decoded from several encodings, broken into lines, and split into CSV records
 * and fields. Tests are mostly tables of input and expected output run through one loop, with the
 * failing input printed in the message. The record reader is the part with state: it is pulled
 * record by record and asked for the line number after each one. Feeding it one byte per call
 * shows that its results do not depend on where the input is cut.
 */
#include "platform/system/CsvText.h"
#include "platform/system/TextFile.h"

#include "platform/system/CodePage.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// The results are compared with this string byte for byte, so decoding has to keep the CR LF line
// ends as well as the Japanese characters.
const std::string Text = "日時,不良項目,件数\r\n2026/11/02 08:15:00,ポンプ漏れ,2\r\n";

// Writes the byte order mark, then each UTF-16 unit as two bytes. For 日, U+65E5, that is 65 E5 in
// big-endian order and E5 65 in little-endian.
std::string Utf16Bytes(const std::string &utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : Utf8ToUtf16(utf8)) {
        char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        // The braces make a string of these two characters; parentheses would select the
        // constructor that takes a count and a character.
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST(TextFile, EveryEncodingOfATextReadsTheSame) {
    struct {
        const char *Form;
        std::string Bytes;
    } cases[] = {
        {"UTF-8", Text},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Text},
        {"Shift_JIS", Utf8ToAnsi(Text)},
        {"UTF-16 LE", Utf16Bytes(Text, false)},
        {"UTF-16 BE", Utf16Bytes(Text, true)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeTextFile(c.Bytes), Text) << c.Form;
    // Without a mark or any non-ASCII byte nothing tells the encodings apart, and the text must
    // come through unchanged.
    EXPECT_EQ(DecodeTextFile("plain,ascii\n"), "plain,ascii\n");
    EXPECT_EQ(DecodeTextFile(""), "");
}

TEST(TextFile, OnlyValidUtf8WithoutMarkIsUtf8) {
    EXPECT_TRUE(IsUtf8Text("温度"));
    // Plain ASCII answers false although it is valid UTF-8: a true answer needs at least one
    // non-ASCII character.
    EXPECT_FALSE(IsUtf8Text("ascii only"));
    // Half-width katakana in Shift_JIS is no UTF-8: read as the ANSI code page.
    EXPECT_FALSE(IsUtf8Text("\xC3\xBD\xC4"));
    // C3 BD alone would be a valid UTF-8 pair, but C4 is a lead byte with nothing after it, which
    // spoils the whole string. In Shift_JIS each of the three bytes is one katakana.
    EXPECT_EQ(DecodeTextFile("\xC3\xBD\xC4"), "ﾃｽﾄ");
    // A broken sequence after a UTF-8 mark becomes U+FFFD rather than bytes of another encoding.
    const std::string repaired = DecodeTextFile("\xEF\xBB\xBF" "a\xE6\xB8");
    EXPECT_TRUE(IsValidUtf8(repaired));
    // E6 B8 begins a three-byte character that is cut short. Only the start is compared, so the
    // number of replacement characters is left open.
    EXPECT_TRUE(repaired.starts_with("a\xEF\xBF\xBD")) << repaired;
}

TEST(TextFile, ReadsAFileOrSaysItCannot) {
    TTempFolder temp;
    temp.Write("a.csv", Utf8ToAnsi(Text));
    std::string text;
    ASSERT_TRUE(TryReadTextFile(temp.File("a.csv"), text));
    EXPECT_EQ(text, Text);
    EXPECT_FALSE(TryReadTextFile(temp.File("missing.csv"), text));
    // A failed read leaves the output alone: it still holds what a.csv gave.
    EXPECT_EQ(text, Text);
}

TEST(TextFile, LinesBreakAtCrLfLfAndALoneCr) {
    using Lines = std::vector<std::string>;
    // A line end closes a line and does not open another, so "a\nb\n" gives two lines, "\n" gives
    // one empty line and "" gives none. In "b\r\r" the first CR closes b and the second closes an
    // empty line.
    const struct {
        const char *Text;
        Lines Expected;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\r\nb\r\r", {"a", "", "b", ""}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitTextLines(c.Text), c.Expected) << c.Text;
}

TEST(CsvLine, FieldsSplitAtCommasOutsideQuotes) {
    // A doubled quote inside quotes stands for one, a trailing comma adds an empty last field, an
    // empty line is one empty field, and blanks around a field are kept.
    struct {
        const char *Line;
        std::vector<std::string> Fields;
    } cases[] = {
        {"2026/12/19 10:53:34,1.5", {"2026/12/19 10:53:34", "1.5"}},
        {"\"a,b\",\"say \"\"hi\"\"\",", {"a,b", "say \"hi\"", ""}},
        {"", {""}},
        {" x , y ", {" x ", " y "}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCsvLine(c.Line), c.Fields) << c.Line;
}

TEST(CsvRecords, ALineEndInsideQuotesStaysInItsRecord) {
    struct TRecord {
        std::string Text;
        int Line;
        bool Ended;
        bool operator==(const TRecord &) const = default;
    };
    struct {
        std::string Text;
        std::vector<TRecord> Records;
    } cases[] = {
        {"a,b\r\nc\n", {{"a,b", 1, true}, {"c", 2, true}}},
        {"1,\"x\r\ny\"\r\n2,\"a\rb\nc\"\n3", {{"1,\"x\r\ny\"", 1, true}, {"2,\"a\rb\nc\"", 3, true}, {"3", 6, false}}},
        {"\"say \"\"hi\"\"\",\"\"\"\n\"\n\nz\n", {{"\"say \"\"hi\"\"\",\"\"\"\n\"", 1, true}, {"", 3, true}, {"z", 4, true}}},
        // A quote that never closes: each line alone, the later ones too.
        {"1,\"open\n2,x\n", {{"1,\"open", 1, true}, {"2,x", 2, true}}},
        {"1,\"a\"\n2,\"x\n3,\"b\nc\"\n", {{"1,\"a\"", 1, true}, {"2,\"x\n3,\"b", 2, true}, {"c\"", 4, true}}},
        {"\r\r\n", {{"", 1, true}, {"", 2, true}}},
        {"", {}},
    };
    for (const auto &c : cases) {
        // Whole, and through a source of one byte at a time, so that pieces end everywhere.
        TCsvRecordReader whole(c.Text);
        // The source answers the number of bytes it stored, 0 at the end. Single bytes also
        // separate the CR from its LF and the two halves of a doubled quote.
        TCsvRecordReader pieces([&, at = size_t(0)](char *buffer, size_t) mutable {
            if (at == c.Text.size())
                return size_t(0);
            *buffer = c.Text[at++];
            return size_t(1);
        });
        for (TCsvRecordReader *reader : {&whole, &pieces}) {
            std::vector<TRecord> records;
            // Line and Ended describe the record that Next has just given, so they are read before
            // the next call.
            for (std::string record; reader->Next(record);)
                records.push_back({record, reader->Line(), reader->Ended()});
            EXPECT_EQ(records.size(), c.Records.size()) << c.Text;
            EXPECT_TRUE(records == c.Records) << c.Text;
        }
    }
    EXPECT_EQ(SplitCsvLine("1,\"x\r\ny\",2"), (std::vector<std::string>{"1", "x\r\ny", "2"}));
}

TEST(CsvRecords, AQuoteOpenWhenARecordStartsEndsAtItsOwnLine) {
    struct {
        std::string Text;
        std::vector<std::string> Records;
        std::vector<int> Lines;
    } cases[] = {
        {"1,\"5\" v\"\n2,\"5\" v\"\n3\n", {"1,\"5\" v\"", "2,\"5\" v\"", "3"}, {1, 2, 3}},
        {"1,\"a\nb\nc\"\n2\n", {"1,\"a\nb\nc\"", "2"}, {1, 4}},
        {"1,\"a\r\nb\"\r\n2,\"x\r\n\r\n3\r\n", {"1,\"a\r\nb\"", "2,\"x\r\n", "3"}, {1, 3, 5}},
        // Open to the end: each line alone.
        {"1,\"a\nb\n", {"1,\"a", "b"}, {1, 2}},
    };
    for (const auto &c : cases) {
        TCsvRecordReader pieces([&, at = size_t(0)](char *buffer, size_t) mutable {
            if (at == c.Text.size())
                return size_t(0);
            *buffer = c.Text[at++];
            return size_t(1);
        });
        // Set before the first Next. The test for an empty line comes first because line[0] is
        // then read.
        pieces.SetRecordStart([](const std::string &line) { return !line.empty() && std::isdigit(line[0]); });
        std::vector<std::string> records;
        std::vector<int> lines;
        for (std::string record; pieces.Next(record);) {
            records.push_back(record);
            lines.push_back(pieces.Line());
        }
        EXPECT_EQ(records, c.Records) << c.Text;
        EXPECT_EQ(lines, c.Lines) << c.Text;
    }
}

TEST(CsvText, DelimitedTextSplitsAtBlanksOutsideQuotes) {
    // Commas and blanks both separate, but differently: a run of blanks counts once and gives no
    // field at either end, while two commas enclose an empty field. Empty text gives no field,
    // unlike SplitCsvLine, which gives one.
    struct {
        const char *Line;
        std::vector<std::string> Fields;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  x  y ", {"x", "y"}},
        {"2031/01/05 10:00,1.5", {"2031/01/05", "10:00", "1.5"}},
        {"\"a b\",\"say \"\"hi\"\"\"", {"a b", "say \"hi\""}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitDelimitedText(c.Line), c.Fields) << c.Line;
}

} // namespace
