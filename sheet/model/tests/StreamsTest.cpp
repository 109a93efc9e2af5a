// Streams, Base64 (against Python's base64), the 64 KiB write buffer, code page names and URIs.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestText.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Counts the writes that reach it.
class TCountingStream : public TMemoryStream {
public:
    // Notes the size before passing the bytes on, so the list shows how the buffer grouped its
    // writes.
    std::int64_t Write(const void *buffer, std::int64_t count) override {
        Writes.push_back(count);
        return TMemoryStream::Write(buffer, count);
    }
    // Still a memory stream, but it must not look like one: the buffered stream puts no buffer in
    // front of memory, as the last case of its test shows.
    bool KeepsDataInMemory() const override { return false; }
    std::vector<std::int64_t> Writes;
};

class TShortStream : public TMemoryStream {
public:
    // Takes nothing and reports 0 without throwing, so WriteFully has to notice the shortfall
    // itself.
    std::int64_t Write(const void *, std::int64_t) override { return 0; }
};

} // namespace

TEST(Base64, EdgeCasesAndPython) {
    // Three bytes fill four characters; with two bytes left one "=" is added, with one byte left
    // two.
    EXPECT_EQ(BytesToBase64Text(TBytes{'a', 'b', 'c'}), u"YWJj");
    EXPECT_EQ(BytesToBase64Text(TBytes{'a', 'b'}), u"YWI=");
    EXPECT_EQ(BytesToBase64Text(TBytes{'a'}), u"YQ==");
    std::u16string text57 = BytesToBase64Text(TBytes(57, 'x'));
    // 57 bytes make 57 / 3 * 4 = 76 characters, a full line, and the CR LF after it brings the
    // size to 78.
    EXPECT_EQ(text57.size(), 78u);
    EXPECT_EQ(text57.substr(76), u"\r\n");
    TBytes blob(1000);
    // The Python script builds its bytes with the same formula, so a change here has to be made
    // there too.
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import base64,sys; b=bytes((i*37+11)&255 for i in range(1000));"
                          "sys.stdout.write(base64.encodebytes(b).decode().replace('\\n','\\r\\n'))"},
                         &out),
              0);
    std::u16string ours = BytesToBase64Text(blob);
    // Python ends the last, partial line with a break too.
    EXPECT_EQ(Utf16ToUtf8(ours) + "\r\n", out);
}

TEST(Streams, FullTransfersAndBytes) {
    TMemoryStream m;
    WriteFully(m, "hello", 5);
    // Rewinds; the position is at the end after writing, and a read from there would find nothing.
    m.Seek(0, 0);
    char buf[5];
    ReadFully(m, buf, 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    try {
        // All five bytes have been read, so one more cannot be delivered in full.
        ReadFully(m, buf, 1);
        FAIL();
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Message(), u"Stream read error");
    }
    TShortStream shortStream;
    try {
        WriteFully(shortStream, "x", 1);
        FAIL();
    } catch (const EWriteError &e) {
        EXPECT_EQ(e.Message(), u"Stream write Error");
    }
    // At the end of the stream a single byte reads as 0, unlike ReadFully, which throws.
    EXPECT_EQ(StreamReadByte(m), 0);
    TBytes b = Int32ToBytes(-2);
    // Low byte first: -2 is 0xFFFFFFFE.
    EXPECT_EQ(b, (TBytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ReadInt32LE(b, 0), -2);
    EXPECT_EQ(ReadUInt16LE(b, 2), 0xFFFF);
    // Four bytes from index 1 would need index 4, one past the end.
    EXPECT_THROW(ReadInt32LE(b, 1), ERangeError);
    TBytes d = Int64ToBytes(0);
    WriteInt64At(d, 0, 0x0102030405060708);
    EXPECT_EQ(d[0], 8);
    EXPECT_EQ(ReadDoubleAt(TBytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 0), 1.0);
    TBytes target(4);
    CopyBytes(b, 1, target, 2, 2);
    EXPECT_EQ(target, (TBytes{0, 0, 0xFF, 0xFF}));
    // The count comes before the target index: one byte from index 4 lies past the four bytes of
    // b.
    EXPECT_THROW(CopyBytes(b, 4, target, 1, 0), ERangeError);
    // A count of 0 returns before the index 99 is checked.
    CopyBytes(b, 99, target, 0, 99); // nothing to copy
    auto part = BytesToStreamPart(TBytes{1, 2, 3, 4}, 1, 2);
    EXPECT_EQ(StreamToBytes(*part), (TBytes{2, 3}));
    EXPECT_THROW(BytesToStreamPart(TBytes{1}, 1, 2), ERangeError);
    TTempFolder folder;
    folder.Write("f.bin", "abc");
    EXPECT_EQ(ReadAllBytes(folder.File("f.bin")), (TBytes{'a', 'b', 'c'}));
    EXPECT_TRUE(DeleteFileIfPossible(folder.File("f.bin")));
    // A file that is gone gives false and no exception.
    EXPECT_FALSE(DeleteFileIfPossible(folder.File("f.bin")));
    EXPECT_THROW(ReadAllBytes(folder.File("f.bin")), EReadError);
}

TEST(BufferedStream, BlocksAndFlushes) {
    TCountingStream target;
    {
        TZoduVerBufferedStream s(&target, true);
        TBytes big(70000, 1), block(10000, 2);
        s.Write(big.data(), big.size());
        // Larger than the buffer, so it goes to the target in one piece.
        EXPECT_EQ(target.Writes, (std::vector<std::int64_t>{70000}));
        for (int i = 0; i < 10; ++i)
            s.Write(block.data(), block.size());
        // Six blocks fit, 60000 bytes. The seventh would make 70000, so the six are written out
        // first and the last four stay behind.
        EXPECT_EQ(target.Writes, (std::vector<std::int64_t>{70000, 60000}));
        // The position counts buffered bytes too: 70000 + 100000.
        EXPECT_EQ(s.Seek(0, 0), 170000);
    }
    // The inner block has ended the life of the buffered stream, and with it the remaining 40000
    // bytes must have arrived.
    EXPECT_EQ(target.Writes.back(), 40000);
    EXPECT_EQ(target.Data().size(), 170000u);
    // The buffer holds at most 65535 bytes; a block of 65536 goes straight to the target.
    TCountingStream edges;
    {
        TZoduVerBufferedStream s(&edges, true);
        TBytes most(65535, 3), one(1, 4), full(65536, 5);
        s.Write(most.data(), most.size());
        EXPECT_TRUE(edges.Writes.empty());
        s.Write(one.data(), one.size());
        EXPECT_EQ(edges.Writes, (std::vector<std::int64_t>{65535}));
        s.Write(full.data(), full.size());
        // The waiting single byte goes out before the large block; the other way round the bytes
        // would change places.
        EXPECT_EQ(edges.Writes, (std::vector<std::int64_t>{65535, 1, 65536}));
    }
    // A save that fails leaves no buffered tail behind.
    TCountingStream failed;
    try {
        TZoduVerBufferedStream s(&failed, true);
        s.Write("abc", 3);
        // The exception destroys the stream while "abc" is still buffered, so its end has to tell
        // this case from a normal one and write nothing.
        throw std::runtime_error("save failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(failed.Writes.empty());
    TMemoryStream memory;
    TZoduVerBufferedStream direct(&memory, false);
    direct.Write("ab", 2);
    EXPECT_EQ(memory.Data().size(), 2u); // no buffer in front of memory
}

TEST(Encodings, NamesAndPreambles) {
    EXPECT_EQ(EncodingWebName(932), u"shift_jis");
    // The web name and the mail name of a code page can differ.
    EXPECT_EQ(EncodingMimeName(932), u"iso-2022-jp");
    EXPECT_EQ(EncodingMimeName(50225), u"euc-kr");
    EXPECT_EQ(EncodingWebName(1252), u"Windows-1252");
    EXPECT_EQ(EncodingWebName(65001), u"utf-8");
    // An unknown code page gives an empty name.
    EXPECT_EQ(EncodingWebName(12345), u"");
    EXPECT_TRUE(TUTF8EncodingNoBom().Preamble().empty());
    EXPECT_EQ(TUTF8Encoding().Preamble().size(), 3u);
    EXPECT_TRUE(TUnicodeEncodingNoBom().Preamble().empty());
    EXPECT_EQ(TUTF8Encoding().GetByteCount(u"\u00E9"), 2u);
    EXPECT_EQ(TUnicodeEncoding().GetString(TUnicodeEncoding().GetBytes(u"a\u3042")), u"a\u3042");
}

TEST(Uri, EscapeAndRelativePaths) {
    // A space is escaped, while a backslash becomes a slash.
    EXPECT_EQ(UriEscape(u"a b\\c"), u"a%20b/c");
    // Escaped byte by byte from the UTF-8 form.
    EXPECT_EQ(UriEscape(u"\u00E9"), u"%C3%A9");
    // A percent sign is left as it is, so text that is already escaped is not escaped twice.
    EXPECT_EQ(UriEscape(u"50%"), u"50%");
    EXPECT_EQ(UriUnescape(u"%41%2f"), u"A/");
    // A percent sign needs two hex digits after it, in either case.
    EXPECT_THROW(UriUnescape(u"%4"), sheet::EConvertError);
    EXPECT_THROW(UriUnescape(u"%zz"), sheet::EConvertError);
    // Relative to the folder of the first path: one step up from worksheets, then down into media.
    EXPECT_EQ(MakeRelativePath(u"xl/worksheets/sheet1.xml", u"xl/media/image1.png"), u"../media/image1.png");
    EXPECT_EQ(MakeRelativePath(u"xl/workbook.xml", u"xl/styles.xml"), u"styles.xml");
    // The leading slash of the target does not count as a folder.
    EXPECT_EQ(MakeRelativePath(u"a.xml", u"/docProps/app.xml"), u"docProps/app.xml");
    TUri uri = UriFromText(u"x");
    EXPECT_FALSE(uri.IsEmpty());
    uri.Clear();
    EXPECT_TRUE(uri.IsEmpty());
}
