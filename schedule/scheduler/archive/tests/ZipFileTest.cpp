// The schedule archive reader over archives Python writes, and damaged ones.
#include "platform/system/CodePage.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/archive/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

using namespace scheduler;

// Checks reading by TZipFile and the helpers ReadArchiveEntries and WriteArchive. Damage shows up
// at two points: a broken directory fails in LoadFromStream, while a broken content fails only
// when GetData reads that entry. Bytes without any archive give TZipFile no entries, but
// ReadArchiveEntries refuses them unless they are empty.
TEST(ZipFile, EntriesInStoredOrderWithTheirCase) {
    TTempFolder temp;
    std::string zip = PythonZip(temp, {{"Basic.txt", "BName|工場\r\n"}, {"empty.txt", ""}, {"SP20240105.TXT", "G|A"}});
    TZipFile file;
    file.LoadFromStream(zip);
    ASSERT_EQ(file.Count(), 3);
    EXPECT_EQ(file.GetName(0), "Basic.txt");
    // GetData gives the bytes as archived, still in Shift_JIS; the conversion to UTF-8 is left to
    // the caller.
    EXPECT_EQ(file.GetData(0), Utf8ToAnsi("BName|工場\r\n"));
    EXPECT_EQ(file.GetData(1), "");
    EXPECT_EQ(file.GetName(2), "SP20240105.TXT");
    EXPECT_THROW(file.GetData(3), EZipFileError);
    EXPECT_THROW(file.GetData(-1), EZipFileError);
    EXPECT_EQ(ZipCrc32(""), 0u);
    // This is the well-known check value of CRC-32 for the nine digits.
    EXPECT_EQ(ZipCrc32("123456789"), 0xCBF43926u);
}

TEST(ZipFile, StoredEntriesReadAsWell) {
    TTempFolder temp;
    TZipFile file;
    file.LoadFromStream(PythonZip(temp, {{"a.txt", "plain"}}, true));
    ASSERT_EQ(file.Count(), 1);
    EXPECT_EQ(file.GetData(0), "plain");
}

TEST(ZipFile, NoArchiveGivesNoEntries) {
    TZipFile file;
    file.LoadFromStream("");
    EXPECT_EQ(file.Count(), 0);
    file.LoadFromStream("just some text without any header");
    EXPECT_EQ(file.Count(), 0);
}

TEST(ZipFile, DamageIsReportedByEntry) {
    TTempFolder temp;
    std::string zip = PythonZip(temp, {{"one.txt", std::string(200, 'a')}, {"two.txt", "second"}}, true);
    std::size_t at = zip.find(std::string(200, 'a'));
    ASSERT_NE(at, std::string::npos);
    // The entry is stored uncompressed, so this changes one content byte and leaves the lengths as
    // they were.
    zip[at + 10] = 'b';
    TZipFile file;
    file.LoadFromStream(zip);
    try {
        file.GetData(0);
        FAIL() << "no CRC error";
    } catch (const EZipFileCRCError &e) {
        EXPECT_STREQ(e.what(), "CRC Error in \"one.txt\".");
    }
    // The damage stays with its entry: after the error the other one can still be read.
    EXPECT_EQ(file.GetData(1), "second");

    // Cutting 30 bytes takes the 22-byte end record and the tail of the directory, while the entry
    // headers at the front remain. That makes it a damaged archive, not a text without one.
    std::string truncated = zip.substr(0, zip.size() - 30);
    try {
        file.LoadFromStream(truncated);
        FAIL() << "a truncated archive was read";
    } catch (const EZipFileError &e) {
        EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
    }
}

TEST(ZipFile, WrittenArchivesArePythonsToo) {
    TTempFolder temp;
    std::string zip = WriteArchive({{"Basic.txt", Utf8ToAnsi("BName|工場\r\n")}, {"CAL.TXT", ""}});
    std::map<std::string, std::string> entries = PythonUnzip(temp, zip);
    EXPECT_EQ(entries["Basic.txt"], "BName|工場\r\n");
    // count is used because indexing the map would itself create a missing entry, and an empty
    // text alone would not show that the entry was written.
    EXPECT_EQ(entries.count("CAL.TXT"), 1u);
    std::vector<TArchiveEntry> back = ReadArchiveEntries(zip);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Name, "Basic.txt");
}

TEST(ZipFile, BytesThatHoldNoArchiveAreRefused) {
    EXPECT_THROW(ReadArchiveEntries("<html>not found</html>"), EZipFileError);
    EXPECT_TRUE(ReadArchiveEntries("").empty());
    // An archive without entries is valid, unlike the text above that holds no archive.
    EXPECT_TRUE(ReadArchiveEntries(WriteArchive({})).empty());
}
