// Encoding guesses and byte conversions of the settings-file layer.
#include "shared/services/xml/Encoding.h"

#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "testing/FileSizeLimit.h"

#include <filesystem>

#include <sys/stat.h>

namespace {

// Yields two bytes per UTF-16 unit, low byte first and without a mark: '<' (U+003C) becomes 3C 00.
// The zero bytes stay in the result because push_back stores them, while a std::string built from
// a plain literal would end at the first one.
std::string Utf16Le(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

} // namespace

// The cases run from strong evidence to weak: a byte order mark, then the encoding named in the
// header, then the bytes themselves. Where nothing decides, as with plain ASCII or an empty file,
// Shift_JIS is expected. The bytes 93 FA 96 7B cannot be UTF-8, since 93 is a continuation byte
// with no lead byte before it.
TEST(Encoding, DetectsByMarkDeclarationAndBytes) {
    struct {
        std::string bytes;
        TEncoding expected;
    } cases[] = {
        {"\xEF\xBB\xBF<a/>", enUTF8},
        {"\xFF\xFE<\0a\0/\0>\0", enUTF16},
        {"\xFE\xFF\0<\0a", enUTF16BE},
        // UTF-16 LE without mark, told by the writer's own header.
        {Utf16Le(u"<?xml0 version=\"1.0\" encoding=\"UTF-16\"?>"), enUTF16},
        {Utf16Le(u"<?xml0 version=\"1.0\"?>"), enUTF8},
        {Utf16Le(u"<?xml0 version=\"1.0\" encoding=\"latin\"?>"), enShiftJIS},
        // Eight-bit files: the declaration decides, then the bytes.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", enUTF8},
        {"<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<a>\x93\xfa\x96\x7b</a>", enShiftJIS},
        {"<a>\xE6\x97\xA5\xE6\x9C\xAC</a>", enUTF8},
        {"<a>\x93\xfa\x96\x7b</a>", enShiftJIS},
        {"<a>plain</a>", enShiftJIS},
        {"", enShiftJIS},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetectEncoding(c.bytes), c.expected) << c.bytes;
}

// DecodeFileText finds the encoding itself, drops the mark and returns UTF-8. The Shift_JIS case
// has no mark to drop and still comes out as UTF-8: 93 FA becomes E6 97 A5.
TEST(Encoding, AFilesMarkNamesItsEncodingAndIsNotPartOfTheText) {
    // The UTF-16 rows pass an explicit length of 10, two mark bytes plus four characters of two
    // bytes, because the literal would otherwise be cut at its first zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBF<a>\xE6\x97\xA5</a>", "<a>\xE6\x97\xA5</a>"},
        {std::string("\xFF\xFE<\0a\0/\0>\0", 10), "<a/>"},
        {std::string("\xFE\xFF\0<\0a\0/\0>", 10), "<a/>"},
        {"<a>\x93\xfa</a>", "<a>\xE6\x97\xA5</a>"},
        {"", ""},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(DecodeFileText(bytes), text) << bytes;
}

TEST(Encoding, DetectFileEncodingReadsTheFileAndFailsOnMissingOnes) {
    TTempFolder folder;
    // The header names no encoding, and C3 A9 would also be two half-width katakana in Shift_JIS,
    // so a wrong guess here would go through without a decoding error.
    folder.Write("u8.xml", "<?xml version=\"1.0\"?>\r\n<r a=\"\xC3\xA9\"/>");
    EXPECT_EQ(DetectFileEncoding(folder.File("u8.xml")), enUTF8);
    EXPECT_THROW(DetectFileEncoding(folder.File("missing.xml")), std::system_error);
}

// Covers both sides of replacing a file: a write that fails must change nothing in the folder, and
// one that succeeds must carry over the mode, the owner and the link of what it replaces.
TEST(Encoding, AFailedWriteKeepsTheOldFileWholeAndLeavesNothingBehind) {
    TTempFolder folder;
    const std::string old = "<old settings/>";
    folder.Write("doc.xml", old);
    const std::string big(4096, 'x');
    {
        // The limit of 64 lies far below the 4096 bytes to be written, so both writes run into it.
        // The inner block ends the limit's life before the later writes of this test, which have
        // to succeed.
        TFileSizeLimit full(64);
        EXPECT_THROW(WriteFileBytes(folder.File("doc.xml"), big), std::system_error);
        // With no earlier file under this name, a failed write must not leave a partial new.xml
        // either; the count below would then be 2.
        EXPECT_THROW(WriteFileBytes(folder.File("new.xml"), big), std::system_error);
    }
    EXPECT_EQ(ReadFileBytes(folder.File("doc.xml")), old);
    size_t files = 0;
    // The iterator also lists files with names the test does not know, so a leftover temporary
    // file is counted whatever it is called.
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary or half-written file";

    // A replaced file keeps its mode, and a link keeps pointing at it.
    ::chmod(folder.File("doc.xml").c_str(), 0640);
    std::filesystem::create_symlink(folder.File("doc.xml"), folder.File("link.xml"));
    // Writing through the link must reach doc.xml. Replacing the link's own name would turn
    // link.xml into a plain file and leave the old text in doc.xml.
    WriteFileBytes(folder.File("link.xml"), "<new/>");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.xml")));
    EXPECT_EQ(ReadFileBytes(folder.File("doc.xml")), "<new/>");
    struct stat st {};
    ASSERT_EQ(::stat(folder.File("doc.xml").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds and leaves the permission bits for
    // the comparison.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (::getuid() == 0) { // only an administrator may give a file away
        ASSERT_EQ(::chown(folder.File("doc.xml").c_str(), 4321, 4321), 0);
        // The process runs as user 0 here, so a newly made replacement would belong to 0. Finding
        // 4321 afterwards shows that owner and group were handed on.
        WriteFileBytes(folder.File("doc.xml"), "<again/>");
        ASSERT_EQ(::stat(folder.File("doc.xml").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4321u);
    }
}

// U+1F600 lies above FFFF and needs a surrogate pair: less 10000 it is F600, whose upper ten bits
// give D83D and lower ten bits DE00. Little endian stores that as 3D D8 00 DE, big endian as D8 3D
// DE 00.
TEST(Encoding, FourByteSequencesAndSurrogatePairsRoundTrip) {
    const std::string text = "a\xF0\x9F\x98\x80z\xE6\x97\xA5"; // a, U+1F600, z, U+65E5
    std::string le = EncodeText(text, enUTF16);
    EXPECT_EQ(le, std::string("a\0\x3D\xD8\x00\xDEz\0\xE5\x65", 10));
    EXPECT_EQ(DecodeText(le, enUTF16), text);
    std::string be = EncodeText(text, enUTF16BE);
    // Skips the two bytes of "a" to look at the pair alone.
    EXPECT_EQ(be.substr(2, 4), std::string("\xD8\x3D\xDE\x00", 4));
    EXPECT_EQ(DecodeText(be, enUTF16BE), text);
    EXPECT_EQ(EncodeText(text, enUTF8), text);
    EXPECT_EQ(DecodeText(text, enUTF8), text);
}

TEST(Encoding, MalformedBytesDecodeWithoutFailing) {
    // C3 announces a second byte that does not come, so U+FFFD (EF BF BD in UTF-8) stands in for
    // it.
    EXPECT_EQ(DecodeText("a\xC3", enUTF8), "a\xEF\xBF\xBD");
    // The literals are split because b is a hex digit: written in one piece, \xFFb would be read
    // as a single escape.
    EXPECT_EQ(DecodeText("a\xFF"
                         "b",
                         enUTF8),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(DecodeText(std::string("a\0b", 3), enUTF16), "a");                // odd last byte dropped
    EXPECT_EQ(DecodeText(std::string("\x00\xD8", 2), enUTF16), "\xEF\xBF\xBD"); // lone surrogate
}

TEST(Encoding, ShiftJisConvertsBothWays) {
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
    EXPECT_EQ(EncodeText(nihon, enShiftJIS), "\x93\xfa\x96\x7b");
    EXPECT_EQ(DecodeText("\x93\xfa\x96\x7b", enShiftJIS), nihon);
    // A character that Shift_JIS lacks gives one question mark for the whole character, not one
    // for each of its four UTF-8 bytes.
    EXPECT_EQ(EncodeText("\xF0\x9F\x98\x80", enShiftJIS), "?");
}

// Goes through the same promises with a file that WriteFileBytes made itself and whose mode was
// set before the failed write, so the 0640 at the end has outlived a failure and a replacement.
TEST(Encoding, AWriteThatFailsLeavesTheOldFileWholeAndAReplacementKeepsItsModeAndLink) {
    TTempFolder temp;
    const std::string path = temp.File("settings.kev2");
    WriteFileBytes(path, "old content");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    {
        TFileSizeLimit full(16); // the new bytes cannot all be written
        EXPECT_THROW(WriteFileBytes(path, std::string(1000, 'x')), std::system_error);
    }
    EXPECT_EQ(ReadFileBytes(path), "old content");
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(temp.Path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no half-written file is left beside it";

    const std::string link = temp.File("link.kev2");
    std::filesystem::create_symlink(path, link);
    // The mode is read from the target afterwards, so this one write proves three things: the link
    // stays, the target has the new text, and its mode is unchanged.
    WriteFileBytes(link, "new content");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(path), "new content");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
