// The zip container: stored and deflated entries round trip, archives of Python's zipfile are
// read, and damaged archives (truncated, flipped bytes, lying sizes) give EZipError, never a crash.
#include "platform/office/ZipArchive.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Four kinds of entry: short deflated, stored (the false argument), empty, and long under a
// non-ASCII name. The damage cases rely on "a.txt" being first and on the archive ending without a
// comment.
std::string Sample() {
    TZipWriter zip;
    zip.Add("a.txt", "hello hello hello hello hello hello");
    // The explicit length is needed because the data starts with a NUL, at which a plain literal
    // would end.
    zip.Add("dir/stored.bin", std::string("\0\1\2\3", 4), false);
    zip.Add("empty", "");
    zip.Add("名前.xml", std::string(5000, 'x'));
    return zip.Finish();
}

// Overwrites four bytes in place, lowest first as zip stores them: 0xFFFFFF00 becomes 00 FF FF FF.
// The string must reach at least to at + 4.
void Put32(std::string &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// Finds the central directory header with the given zero-based index by its signature. Each search
// after the first starts one byte further on, or it would find the same header again.
std::size_t CentralOf(const std::string &b, int index) {
    std::size_t at = 0;
    for (int i = 0; i <= index; ++i)
        at = b.find("PK\1\2", at + (i ? 1 : 0));
    return at;
}

// Reading everything the archive lists: true when it all came out, false on EZipError.
bool ReadAll(std::string bytes) {
    // Only EZipError counts as a proper refusal. Another exception leaves the function and fails
    // the test that called it.
    try {
        TZipReader zip;
        zip.Open(std::move(bytes));
        for (const TZipEntry &e : zip.Entries())
            zip.Read(e);
        return true;
    } catch (const EZipError &) {
        return false;
    }
}

} // namespace

TEST(ZipArchive, RoundTripsStoredAndDeflatedEntries) {
    TZipReader zip;
    zip.Open(Sample());
    ASSERT_EQ(zip.Entries().size(), 4u);
    // Method 8 is deflate and 0 is stored, as numbered in the zip format.
    EXPECT_EQ(zip.Entries()[0].Method, 8);
    EXPECT_EQ(zip.Entries()[1].Method, 0);
    EXPECT_EQ(zip.Read("a.txt"), "hello hello hello hello hello hello");
    EXPECT_EQ(zip.Read("dir/stored.bin"), std::string("\0\1\2\3", 4));
    EXPECT_EQ(zip.Read("empty"), "");
    EXPECT_EQ(zip.Read("名前.xml"), std::string(5000, 'x'));
    EXPECT_THROW(zip.Read("missing"), EZipError);
}

TEST(ZipArchive, ReadsWhatPythonZipfileWrites) {
    TTempFolder temp;
    std::string file = temp.File("py.zip");
    // The archive comment follows the end record, so the reader cannot expect that record in the
    // last 22 bytes and has to search for it.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import zipfile,sys\n"
                          "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                          "  z.writestr('d.txt','abc'*1000,compress_type=zipfile.ZIP_DEFLATED)\n"
                          "  z.writestr('s.txt','plain',compress_type=zipfile.ZIP_STORED)\n"
                          "  z.comment=b'a comment'\n",
                          file}),
              0);
    TZipReader zip;
    zip.Open(temp.Read("py.zip"));
    EXPECT_EQ(zip.Read("d.txt").size(), 3000u);
    EXPECT_EQ(zip.Read("s.txt"), "plain");
    // And Python reads ours.
    temp.Write("ours.zip", Sample());
    std::string out;
    // testzip returns None when the CRC of each entry fits. The printed names also show that the
    // non-ASCII name is marked as UTF-8, since Python would otherwise decode it differently.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import zipfile,sys\n"
                          "z=zipfile.ZipFile(sys.argv[1])\n"
                          "assert z.testzip() is None\n"
                          "print(','.join(z.namelist()), len(z.read('名前.xml')))\n",
                          temp.File("ours.zip")},
                         &out),
              0);
    EXPECT_EQ(out, "a.txt,dir/stored.bin,empty,名前.xml 5000\n");
}

TEST(ZipArchive, DamagedArchivesGiveAClearError) {
    const std::string good = Sample();
    // Every truncation.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(ReadAll(good.substr(0, n))) << n;

    // An empty Message is found in any text, so those cases accept whatever EZipError says.
    struct TCase {
        const char *What;
        std::function<void(std::string &)> Damage;
        const char *Message;
    };
    std::size_t central0 = CentralOf(good, 0);
    // Offsets count from the first central header: flags 8, method 10, CRC 16, compressed size 20,
    // size 24, local header offset 42. Without a comment the end record is the last 22 bytes, so
    // the entry counts are 14 and 12 bytes from the end and the directory offset 6. The first
    // entry really holds 35 bytes, which makes 3 too small and 300 too large.
    const TCase cases[] = {
        {"flipped data byte", [](std::string &b) { b[40] ^= 0x55; }, ""},
        {"wrong CRC", [&](std::string &b) { b[central0 + 16] ^= 1; }, "CRC"},
        {"size beyond the limit", [&](std::string &b) { Put32(b, central0 + 24, 0xFFFFFF00); }, "too large"},
        {"size deflate cannot give", [&](std::string &b) { Put32(b, central0 + 24, 10000000); }, "claims"},
        {"compressed size past the end", [&](std::string &b) { Put32(b, central0 + 20, 0x7FFFFFFF); }, "truncated"},
        {"local offset past the end", [&](std::string &b) { Put32(b, central0 + 42, 0x7FFFFFF0); }, "local header"},
        {"size too small", [&](std::string &b) { Put32(b, central0 + 24, 3); }, "more than its size"},
        {"size too large", [&](std::string &b) { Put32(b, central0 + 24, 300); }, ""},
        {"unknown method", [&](std::string &b) { b[central0 + 10] = 14; }, "method"},
        {"encrypted", [&](std::string &b) { b[central0 + 8] |= 1; }, "encrypted"},
        {"entry count too high", [](std::string &b) { b[b.size() - 12] = 9, b[b.size() - 14] = 9; }, "too small"},
        {"zip64 marker", [](std::string &b) { Put32(b, b.size() - 6, 0xFFFFFFFF); }, "zip64"},
        {"no end record", [](std::string &b) { b[b.size() - 22] = 'X'; }, "no end"},
    };
    for (const TCase &c : cases) {
        // A fresh copy for each case, so that damage does not add up.
        std::string bytes = good;
        c.Damage(bytes);
        try {
            TZipReader zip;
            zip.Open(bytes);
            for (const TZipEntry &e : zip.Entries())
                zip.Read(e);
            ADD_FAILURE() << c.What << ": no error";
        } catch (const EZipError &e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.What << ": " << e.what();
        }
    }
    // Random damage anywhere: an error or the bytes, nothing else.
    std::mt19937 random(7);
    // The fixed seed gives the same 2000 archives in each run, so a failure can be repeated. The
    // result of ReadAll is ignored because damage may hit a byte that does not matter.
    for (int i = 0; i < 2000; ++i) {
        std::string bytes = good;
        for (int k = 0; k < 3; ++k)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        ReadAll(bytes);
    }
}
