// The records the writer produces, large entries in batches, names and look-ups, the end-record
// search, DOS time stamps, and zip64 end records for more than 65,534 entries.
#include <gtest/gtest.h>

#include "ZipTestSupport.h"
#include "sheet/storage/zip/ZipMessages.h"
#include "sheet/storage/zip/ZipNames.h"

using namespace sheet;

// Both entry names are five bytes long, so each extra field starts at local header offset 30 + 5.
// The other offsets are those of the zip format: flags at 6, method at 8, CRC at 14, packed size
// at 18, plain size at 22, extra length at 28.
TEST(ZipFormat, WrittenHeaders) {
    const std::string zip = WriteArchive({{"a.xml", std::string(3000, 'a')}, {"b.png", "png bytes"}});
    std::size_t local[2] = {FindRecord(zip, 0x04034B50, 0), FindRecord(zip, 0x04034B50, 1)};
    const int methods[2] = {8, 0};
    for (int i = 0; i < 2; ++i) {
        std::size_t at = local[i];
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(Get16At(zip, at + 4), 20);
        // Bit 11 declares the name to be UTF-8; it is set even for these plain ASCII names.
        EXPECT_EQ(Get16At(zip, at + 6), 0x0800);
        EXPECT_EQ(Get16At(zip, at + 8), methods[i]);
        EXPECT_EQ(Get16At(zip, at + 10), 0);    // 00:00:00
        EXPECT_EQ(Get16At(zip, at + 12), 0x21); // 1980-01-01
        // The CRC and the sizes are known only after the data, so nonzero values here show that
        // the header was patched.
        EXPECT_NE(Get32At(zip, at + 14), 0u);
        EXPECT_EQ(Get32At(zip, at + 22), i == 0 ? 3000u : 9u);
        // 20 bytes of extra field: 4 for the id and length, then the 16 counted by the length,
        // which are the two-byte 0xA028 and 14 zero bytes.
        EXPECT_EQ(Get16At(zip, at + 28), 20);
        // The growth hint in place of the zip64 record.
        EXPECT_EQ(Get16At(zip, at + 30 + 5), 0xA220);
        EXPECT_EQ(Get16At(zip, at + 30 + 5 + 2), 16);
        EXPECT_EQ(Get16At(zip, at + 30 + 5 + 4), 0xA028);
        EXPECT_EQ(zip.substr(at + 30 + 5 + 6, 14), std::string(14, '\0'));
    }
    // Only the first entry is deflated, so only its packed size has to fall below the 3000 plain
    // bytes.
    EXPECT_LT(Get32At(zip, local[0] + 18), 3000u);
    std::size_t central = FindRecord(zip, 0x02014B50);
    // The central record says made by 45 but needs only 20, as no zip64 field is present. Its
    // extra length is 0: the growth hint stays in the local header.
    EXPECT_EQ(Get16At(zip, central + 4), 45);
    EXPECT_EQ(Get16At(zip, central + 6), 20);
    EXPECT_EQ(Get16At(zip, central + 30), 0);

    // The method chosen from the name: stored for folders and files that are compressed already.
    std::vector<TTestEntry> named;
    std::vector<int> expected;
    // The mixed case of "a.JPG" and "a.Zip" shows that the extension is matched without regard to
    // case. "d/" is stored for its trailing slash, although it holds a byte of data.
    for (const char *name : {"d/", "a.png", "a.JPG", "a.jpeg", "a.xlsx", "a.xlsm", "a.xlsb", "a.xltx", "a.xltm",
                             "a.7z", "a.rar", "a.Zip"}) {
        named.push_back({name, "x"});
        expected.push_back(0);
    }
    // Near misses that must be deflated: "a.pngx" only begins like a stored kind, "png" has no
    // dot, "a.xls" is not one of the zipped workbook kinds, and "d/a" contains a slash without
    // ending in one.
    for (const char *name : {"a.xml", "a.pngx", "png", "a.xls", "d/a"}) {
        named.push_back({name, "x"});
        expected.push_back(8);
    }
    const std::string chosen = WriteArchive(named);
    auto *chosenStream = new TMemoryStream(TBytes(chosen.begin(), chosen.end()));
    TZippyReader chosenReader(true);
    chosenReader.Open(chosenStream, true);
    for (std::size_t i = 0; i < named.size(); ++i)
        EXPECT_EQ(chosenReader.Files().Items(static_cast<int>(i)).Method, expected[i]) << named[i].Name;

    // With no entries the archive is the 22-byte end record alone: the signature and 18 zero bytes
    // for counts, sizes, offset and comment length.
    const std::string empty = WriteArchive({});
    EXPECT_EQ(empty, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    EXPECT_TRUE(ReadArchive(empty).empty());
}

// The packed bytes must depend on the data alone, not on how the caller cuts its writes. The
// reference archive gets the entry in one write; the others get it in pieces smaller than, larger
// than and exactly 256 KB.
TEST(ZipFormat, LargeEntriesCompressTheSameHoweverTheyAreWritten) {
    std::string data;
    // Row 1 gives A1 with the value 7919.5. At about 32 bytes a cell the loop ends near row
    // 94,000, so i * 7919 stays under 800 million and fits an int.
    for (int i = 0; data.size() < 3'000'000; ++i)
        data += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7919 % 100003) + ".5</v></c>";
    const std::string whole = WriteArchive({{"xl/worksheets/sheet1.xml", data}}, data.size());
    for (const std::size_t piece : {std::size_t{1000}, std::size_t{300'001}, std::size_t{1} << 18}) {
        SCOPED_TRACE(piece);
        const std::string pieces = WriteArchive({{"xl/worksheets/sheet1.xml", data}}, piece);
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of archive.
        EXPECT_TRUE(pieces == whole);
    }
    const auto back = ReadArchive(whole);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].second == data);
}

TEST(ZipFormat, NamesAndLookups) {
    EXPECT_EQ(ZipPartNameToEntryName(u"/xl/workbook.xml"), u"xl/workbook.xml");
    EXPECT_EQ(ZipPartNameToEntryName(u"xl/a.xml"), u"xl/a.xml");
    EXPECT_EQ(ZipEntryNameToPartName(u"xl/a.xml"), u"/xl/a.xml");
    EXPECT_EQ(ZipEntryNameToPartName(u"/xl/a.xml"), u"/xl/a.xml");
    EXPECT_EQ(GetPartExtension(u"/xl/media/image1.PNG"), u"PNG");
    // A name without a dot comes back whole, so a caller cannot take the answer as proof that
    // there is an extension.
    EXPECT_EQ(GetPartExtension(u"noext"), u"noext");
    EXPECT_EQ(GetRelsPartName(u"/xl/workbook.xml"), u"xl/_rels/workbook.xml.rels");
    // The package root has an empty file name, which leaves just the suffix ".rels" in the "_rels"
    // folder.
    EXPECT_EQ(GetRelsPartName(u"/"), u"_rels/.rels");

    // The entry is stored with a backslash, yet is listed under the forward slash. FileExists
    // takes its argument as it stands, so the backslash form is not found, while OpenEntry
    // converts it first. Both ignore case in this reader.
    std::string zip = WriteArchive({{"xl\\workbook.xml", "<workbook/>"}});
    auto *stream = new TMemoryStream(TBytes(zip.begin(), zip.end()));
    TZippyReader reader(true);
    reader.Open(stream, true);
    EXPECT_TRUE(reader.FileExists(u"xl/workbook.xml"));
    EXPECT_TRUE(reader.FileExists(u"XL/Workbook.xml"));
    EXPECT_FALSE(reader.FileExists(u"xl\\workbook.xml"));
    EXPECT_EQ(ReadWhole(*reader.OpenEntry(u"XL\\Workbook.xml")), "<workbook/>");
    EXPECT_EQ(ErrorOf([&] { reader.OpenEntry(u"missing.xml"); }), u"Key not found in uDictionary");

    TZipFileList exact(false);
    EXPECT_EQ(ErrorOf([&] { exact.Last(); }), ZipMessages::InvalidIndex);
    exact.Add(std::make_unique<TZipFileInfo>(TZipFileInfo{u"A", 0, 1, 0, 0, 0, 0}));
    // A duplicate name is kept in the list, so Count says 2, but the look-up by name leads to the
    // later one, here the entry with offset 2.
    exact.Add(std::make_unique<TZipFileInfo>(TZipFileInfo{u"A", 8, 2, 0, 0, 0, 0}));
    EXPECT_EQ(exact.Count(), 2);
    EXPECT_EQ(exact.Find(u"A").LocalHeaderOffset, 2u);
    EXPECT_FALSE(exact.Contains(u"a"));
}

TEST(ZipFormat, CodePage437NamesWithoutTheUtf8Flag) {
    std::string zip = WriteArchive({{"A.txt", "x"}});
    // The flags and the name are held twice, in the local header at 6 and 30 and in the central
    // record at 8 and 46. Both copies are changed so that they still agree.
    for (std::uint32_t signature : {0x04034B50u, 0x02014B50u}) {
        std::size_t at = FindRecord(zip, signature);
        std::size_t flags = at + (signature == 0x04034B50u ? 6 : 8);
        std::size_t name = at + (signature == 0x04034B50u ? 30 : 46);
        Put16At(zip, flags, 0);
        zip[name] = '\x82'; // e acute in code page 437
    }
    EXPECT_EQ(ReadArchive(zip)[0].first, "\xC3\xA9.txt");
}

// The last two bytes of the 22-byte end record hold the comment length, and the record counts only
// if that length reaches exactly to the end of the archive. A length of 50 before 100 comment
// bytes is therefore refused.
TEST(ZipFormat, EndRecordSearch) {
    std::string zip = WriteArchive({{"a.xml", "data"}});
    std::string commented = zip;
    Put16At(commented, commented.size() - 2, 100);
    commented += std::string(100, 'c');
    EXPECT_EQ(ReadArchive(commented)[0].second, "data");
    std::string lying = zip;
    Put16At(lying, lying.size() - 2, 50);
    lying += std::string(100, 'c');
    EXPECT_EQ(ErrorOf([&] { ReadArchive(lying); }), ZipMessages::InvalidZipFile);
    // Comments longer than one search window, with the end record across a window border, up to
    // the longest a 16-bit length can say.
    for (int length : {5000, 1024 - 22 + 10, 65535}) {
        // With 1012 comment bytes the end record begins 1034 bytes before the end, so a border at
        // 1024 leaves 10 of its bytes on one side and 12 on the other.
        std::string longComment = zip;
        Put16At(longComment, longComment.size() - 2, length);
        longComment += std::string(length, 'c');
        EXPECT_EQ(ReadArchive(longComment)[0].second, "data") << length;
    }
}

// A stream that only claims its size: nothing of it is read before the size check.
class TClaimedSizeStream : public TStream {
public:
    explicit TClaimedSizeStream(std::int64_t size) : FSize(size) {}
    // Answers end of data at once, so a search for the end record finds nothing however large the
    // claimed size.
    std::int64_t Read(void *, std::int64_t) override { return 0; }
    std::int64_t Write(const void *, std::int64_t) override { return 0; }
    // Moves nothing but the position, without a range check; Seek(0, 2) thus answers the claimed
    // size.
    std::int64_t Seek(std::int64_t offset, int origin) override {
        return FPos = origin == 0 ? offset : origin == 1 ? FPos + offset : FSize + offset;
    }

private:
    std::int64_t FSize, FPos = 0;
};

TEST(ZipFormat, ArchivesOf2GBOrMoreAreRefused) {
    struct {
        std::int64_t size;
        const char16_t *error;
    } cases[] = {
        {(std::int64_t(1) << 31) - 1, ZipMessages::InvalidZipFile}, // read, and found to hold no end record
        {std::int64_t(1) << 31, ZipMessages::ArchiveTooLarge},
        {std::int64_t(5) << 30, ZipMessages::ArchiveTooLarge},
    };
    for (const auto &c : cases) {
        // The stream lives on the stack and is opened as not owned. It is declared before the
        // reader so that it outlives it.
        TClaimedSizeStream stream(c.size);
        TZippyReader reader(true);
        EXPECT_EQ(ErrorOf([&] { reader.Open(&stream, false); }), c.error) << c.size;
        EXPECT_EQ(reader.Files().Count(), 0);
    }
}

TEST(ZipFormat, UnknownMethodAndLongNames) {
    std::string zip = WriteArchive({{"a.xml", "data"}});
    // Offset 10 of the central record is the method. The local header keeps its old value, so the
    // central copy alone is enough to have the archive refused.
    Put16At(zip, FindRecord(zip, 0x02014B50) + 10, 12);
    EXPECT_EQ(ErrorOf([&] { ReadArchive(zip); }), ZipMessages::CompressionNotSupported);
    TMemoryStream stream;
    TZippyWriter writer;
    writer.Open(&stream, false);
    // A refused NewEntry must leave the writer usable and add nothing: the two failures here, an
    // unknown method and a name beyond the 16-bit length field, do not show in the final count of
    // 2.
    EXPECT_EQ(ErrorOf([&] { writer.NewEntry(u"a.xml", 12); }), ZipMessages::CompressionNotSupported);
    EXPECT_EQ(ErrorOf([&] { writer.NewEntry(std::u16string(70000, u'a'), 8); }), ZipMessages::FileNameTooLong);
    TStream &stored = writer.NewEntry(u"ok.png", -1);
    WriteFully(stored, "abc", 3);
    char byte;
    EXPECT_EQ(ErrorOf([&] { stored.Read(&byte, 1); }), ZipMessages::CannotReadCompressionStream);
    EXPECT_EQ(ErrorOf([&] { stored.Seek(0, 0); }), ZipMessages::CannotSeekCompressionStream);
    // Asking for the position is the one seek allowed here: no offset from the current place,
    // answering the 3 bytes written.
    EXPECT_EQ(stored.Seek(0, 1), 3);
    // This call finishes the previous entry, so the reference named stored must not be used from
    // here on.
    TStream &deflated = writer.NewEntry(u"ok.xml", -1);
    EXPECT_EQ(ErrorOf([&] { deflated.Read(&byte, 1); }), ZipMessages::CannotReadCompressionStream);
    EXPECT_EQ(ErrorOf([&] { deflated.Seek(1, 0); }), ZipMessages::CannotSeekCompressionStream);
    writer.Close();
    EXPECT_EQ(ReadArchive(std::string(stream.Data().begin(), stream.Data().end())).size(), 2u);
}

TEST(ZipFormat, DosTimeStamps) {
    EXPECT_EQ(DosDate(1980, 1, 1), 0x21);
    // DOS time keeps seconds in steps of two, so 58 is held as 29; hours and minutes are shifted
    // by 11 and 5 bits.
    EXPECT_EQ(DosTime(23, 59, 58), 23 * 2048 + 59 * 32 + 29);
    struct TCase {
        std::uint16_t Date, Time;
        int Year, Month, Day, Hour, Minute, Second;
    };
    // Fields out of range are clamped one by one. 0xBFFF holds hour 23, minute 63 and second 62,
    // giving 23:59:59; 0xC000 holds hour 24 with zeros, giving 23:00:00. A zero month or day
    // becomes 1.
    const TCase cases[] = {
        {0x21, 0, 1980, 1, 1, 0, 0, 0},
        {DosDate(2024, 2, 29), DosTime(13, 14, 16), 2024, 2, 29, 13, 14, 16},
        {DosDate(2023, 2, 30), 0, 2023, 2, 28, 0, 0, 0}, // no 30 February: the last day
        {0, 0, 1980, 1, 1, 0, 0, 0},
        {static_cast<std::uint16_t>(15 * 32 + 31), 0xFFFF, 1980, 12, 31, 23, 59, 59},
        // Each clamp beside the last value it keeps.
        {DosDate(1999, 12, 31), DosTime(0, 59, 58), 1999, 12, 31, 0, 59, 58},
        {DosDate(1999, 13, 31), DosTime(0, 60, 60), 1999, 12, 31, 0, 59, 59},
        {DosDate(2001, 3, 0), DosTime(1, 0, 0), 2001, 3, 1, 1, 0, 0},
        {DosDate(2001, 3, 1), 0xBFFF, 2001, 3, 1, 23, 59, 59},
        {DosDate(2001, 3, 1), 0xC000, 2001, 3, 1, 23, 0, 0},
    };
    for (const TCase &c : cases) {
        TCalendarTime t = DecodeDateTime(DosDateTimeToDateTime(c.Date, c.Time));
        EXPECT_EQ(std::vector<int>({t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second}),
                  std::vector<int>({c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second}));
    }
}

TEST(ZipFormat, MoreThan65534EntriesGetZip64EndRecords) {
    // The end record holds 65534 entries; one more needs the zip64 end record.
    for (int count : {65534, 65535}) {
        std::vector<TTestEntry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back({"e" + std::to_string(i), ""});
        const std::string zip = WriteArchive(entries);
        // The archive has no comment, so the end record is its last 22 bytes, with the total count
        // at offset 10. 0xFFFF there sends a reader to the zip64 record, which is why 65535 itself
        // no longer fits.
        EXPECT_EQ(Get16At(zip, zip.size() - 22 + 10), count == 65534 ? 65534 : 0xFFFF) << count;
        EXPECT_EQ(FindRecord(zip, 0x06064B50) != std::string::npos, count == 65535) << count;
        TZippyReader reader(true);
        reader.Open(new TMemoryStream(TBytes(zip.begin(), zip.end())), true);
        EXPECT_EQ(reader.Files().Count(), count);
    }
    TTempFolder folder;
    {
        // No Close here: the end of the block destroys the writer, which completes the archive and
        // lets go of the stream before the file is read back.
        TZippyWriter writer;
        writer.Open(new TFileStream(folder.File("many.zip"), true), true);
        // 65536 entries and the last one make 65537, which a count cut to 16 bits would turn into
        // 1.
        for (int i = 0; i < 65536; ++i)
            writer.NewEntry(u"e" + IntToString(i), 0);
        writer.NewEntry(u"last.xml", 8).Write("last", 4);
    }
    std::string zip = folder.Read("many.zip");
    EXPECT_EQ(Get16At(zip, zip.size() - 22 + 10), 0xFFFF);
    ASSERT_NE(FindRecord(zip, 0x06064B50), std::string::npos);
    std::string count;
    ASSERT_EQ(RunPython("import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(len(z.infolist()), "
                        "z.read('last.xml').decode())",
                        {folder.File("many.zip")}, &count),
              0);
    EXPECT_EQ(count, "65537 last\n");
    EXPECT_EQ(RunProgram({"unzip", "-tqq", folder.File("many.zip")}), 0);
    auto *stream = new TFileStream(folder.File("many.zip"), false);
    TZippyReader reader(true);
    reader.Open(stream, true);
    EXPECT_EQ(reader.Files().Count(), 65537);
    EXPECT_EQ(ReadWhole(*reader.OpenEntry(u"last.xml")), "last");
}
