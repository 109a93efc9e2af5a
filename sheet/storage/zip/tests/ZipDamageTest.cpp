// Damaged archives: every truncation, thousands of seeded corruptions, sizes that lie and data
// beyond the end give a clear error of the component, never a crash, a hang or a huge allocation;
// whatever still reads is exactly what was written.
#include <gtest/gtest.h>

#include <random>

#include "ZipTestSupport.h"
#include "sheet/storage/zip/ZipMessages.h"

using namespace sheet;

namespace {

const std::vector<TTestEntry> &SmallEntries() {
    static const std::vector<TTestEntry> entries = {
        {"[Content_Types].xml", "<Types><Default Extension=\"xml\"/></Types>"},
        {"xl/worksheets/sheet1.xml", std::string(2000, 'r') + "<sheetData/>"},
        {"xl/media/image1.png", "\x89PNG not really"},
    };
    return entries;
}

// Reads the whole archive; true when it read, false when it raised the component's exception.
bool Readable(const std::string &bytes, std::vector<std::pair<std::string, std::string>> &read) {
    try {
        read = ReadArchive(bytes);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

} // namespace

TEST(ZipDamage, EveryTruncationFails) {
    const std::string zip = WriteArchive(SmallEntries());
    std::vector<std::pair<std::string, std::string>> read;
    ASSERT_TRUE(Readable(zip, read));
    for (std::size_t length = 0; length < zip.size(); ++length)
        EXPECT_FALSE(Readable(zip.substr(0, length), read)) << length;
}

TEST(ZipDamage, CorruptionsFailOrReadTheOriginal) {
    const std::string zip = WriteArchive(SmallEntries());
    std::vector<std::pair<std::string, std::string>> original;
    ASSERT_TRUE(Readable(zip, original));
    std::mt19937 random(20261219); // fixed seed: the same cases every run
    int failed = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string damaged = zip;
        int flips = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < flips; ++i)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        std::vector<std::pair<std::string, std::string>> read;
        if (!Readable(damaged, read)) {
            ++failed;
            continue;
        }
        // Names and local headers may take a hit unnoticed; the data never.
        ASSERT_EQ(read.size(), original.size()) << round;
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].second, original[i].second) << round;
    }
    EXPECT_GT(failed, 1000);
}

TEST(ZipDamage, SizesThatLieAndDataBeyondTheEnd) {
    const std::string zip = WriteArchive({{"a.xml", std::string(5000, 'a')}, {"b.bin", "stored data", 0}});
    const std::size_t central = FindRecord(zip, 0x02014B50), second = FindRecord(zip, 0x02014B50, 1);
    auto damaged = [&](std::size_t at, std::uint32_t value) {
        std::string copy = zip;
        Put32At(copy, at, value);
        return copy;
    };
    const std::u16string damagedA = u"The zip entry \"a.xml\" is damaged.";
    struct TCase {
        std::string Bytes;
        std::u16string Error;
    };
    const TCase cases[] = {
        // A claimed 4 GB from a few bytes: refused when the data runs out, nothing allocated for it.
        {damaged(central + 24, 0xFFFFFFF0u), damagedA},
        {damaged(central + 24, 4999), damagedA},
        {damaged(central + 24, 5001), damagedA},
        {damaged(central + 20, 0x7FFFFFFF), damagedA},
        {damaged(central + 16, 0x12345678), u"The zip entry \"a.xml\" is damaged (CRC mismatch)."},
        {damaged(second + 20, 12), u"The zip entry \"b.bin\" is damaged (CRC mismatch)."},
        {damaged(second + 20, 100000), u"The zip entry \"b.bin\" is damaged."},
        {damaged(second + 20, 10), u"The zip entry \"b.bin\" is damaged (CRC mismatch)."},
        {damaged(central + 42, 0x7FFFFFFF), ZipMessages::InvalidLocalHeader},
        {damaged(zip.size() - 22 + 16, static_cast<std::uint32_t>(zip.size())), ZipMessages::InvalidZipFile},
        {damaged(zip.size() - 22 + 8, 0x00FF00FF), ZipMessages::InvalidZipFile},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ErrorOf([&] { ReadArchive(c.Bytes); }), c.Error);
}

TEST(ZipDamage, HighRatioEntriesStillRead) {
    // No limit on the ratio: 20 MB of zeros packs into about 20 KB and reads back whole.
    const std::string zeros(20 << 20, '\0');
    const std::string zip = WriteArchive({{"zeros.xml", zeros}});
    EXPECT_LT(zip.size(), 100000u);
    EXPECT_EQ(ReadArchive(zip)[0].second, zeros);
}

TEST(ZipDamage, EntryStreamsSeekWithinTheirData) {
    const std::string data = std::string(100000, 'x') + "tail";
    const std::string zip = WriteArchive({{"a.xml", data}, {"b.bin", data, 0}});
    auto *stream = new TMemoryStream(TBytes(zip.begin(), zip.end()));
    TZippyReader reader(true);
    reader.Open(stream, true);
    for (const char16_t *name : {u"a.xml", u"b.bin"}) {
        std::unique_ptr<TStream> entry = reader.OpenEntry(name);
        EXPECT_EQ(entry->Size(), static_cast<std::int64_t>(data.size()));
        entry->Seek(-4, 2);
        char tail[4];
        ReadFully(*entry, tail, 4);
        EXPECT_EQ(std::string(tail, 4), "tail");
        entry->Seek(0, 0);
        EXPECT_EQ(ReadWhole(*entry), data);
        EXPECT_EQ(ErrorOf([&] { entry->Seek(1, 2); }), ZipMessages::ReadAfterEnd);
    }
}
