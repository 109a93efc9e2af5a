// Damaged and foreign files: every truncation of a valid file, a byte too many, bad headers and
// bad field descriptors are refused with a clear error, read nothing past the file and leave
// the file as it was.
#include "RecordFileFixture.h"

#include <cstring>

namespace {

// Takes a valid three-record table file, damages its bytes and checks that opening it fails with
// an exact message or still yields defined values. Apart from the test of files without records,
// the tests get their bytes from MakeThreeRecords and ReadBytes, edit them in memory, write them
// back and open them through OpenError or a table of their own. The offsets rest on one layout: a
// 36-byte header and 41 bytes per descriptor, so records start at 36 + 3 * 41 = 159, then 40 bytes
// per record.
void Put32(std::string &bytes, size_t at, int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// An empty result means the file opened, so callers can compare success and failure as strings. A
// refused open must also leave the table inactive. Exceptions of other types pass through and fail
// the calling test.
std::string OpenError(const std::string &path) {
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    try {
        table.Open();
    } catch (const EBinaryVozoFeederError &e) {
        EXPECT_FALSE(table.Active());
        return e.what();
    }
    return {};
}

} // namespace

TEST_F(RecordFileTest, EveryTruncationIsRefused) {
    std::string path = MakeThreeRecords();
    std::string whole = ReadBytes(path);
    std::string cut = FFolder.File("cut.bds");
    // The whole file has 159 + 3 * 40 = 279 bytes, so the lengths run from 0, an empty file, to
    // 278, one byte short.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(cut, whole.substr(0, length));
        std::string error = OpenError(cut);
        EXPECT_FALSE(error.empty());
        // The message tells which part was cut: below 36 the header, from 36 to 158 the
        // descriptors, from 159 the records. The last message goes on with sizes that vary, so
        // only its first 35 characters are compared.
        if (length < 36)
            EXPECT_EQ(error, "Not a binary data set file.");
        else if (length < 36 + 3 * 41)
            EXPECT_EQ(error, "Internal open: Invalid field count.");
        else
            EXPECT_EQ(error.substr(0, 35), "Internal open: Invalid record size.");
        EXPECT_EQ(ReadBytes(cut), whole.substr(0, length)) << "the file is left as it was";
    }
}

TEST_F(RecordFileTest, OneByteTooManyGivesTheFiveLineMessage) {
    std::string path = MakeThreeRecords();
    WriteBytes(path, ReadBytes(path) + "x");
    // The 4 bytes ahead of the fields, PTIME, LOT (16 characters take 20 bytes) and VAL make 40,
    // so the reported stream size is 159 + 120 + 1 = 280.
    int recordSize = 4 + 8 + 20 + 8;
    EXPECT_EQ(OpenError(path), "Internal open: Invalid record size.\rStartData   : 159\rfRecordCount: 3\r"
                               "fRecordSize : " +
                                   std::to_string(recordSize) +
                                   "\rfStream.SIze: " + std::to_string(159 + 3 * recordSize + 1));
}

TEST_F(RecordFileTest, FileWithoutRecordsOpensWhateverItsRecordSize) {
    std::string path = FFolder.File("empty.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("V", TFieldType::ftFloat);
    table.CreateTable();
    std::string bytes = ReadBytes(path);
    for (int32_t recordSize : {0, 12, 999}) {
        SCOPED_TRACE(recordSize);
        // The image was taken before any record was added, so rewriting it drops the record that
        // the previous pass appended. The table must be closed at this point.
        Put32(bytes, 8, recordSize);
        WriteBytes(path, bytes);
        table.Open();
        EXPECT_TRUE(table.IsEmpty());
        EXPECT_TRUE(table.Eof());
        EXPECT_EQ(table.FieldByName("V").AsFloat(), 0) << "no record to read";
        table.Append();
        table.FieldByName("V").SetAsFloat(5);
        table.Post();
        table.Close();
        table.Open();
        EXPECT_EQ(table.RecordCount(), 1);
        // The stored size was 0, 12 or 999. After the first record it must be the size the fields
        // give, 4 + 8 = 12.
        EXPECT_EQ(table.Header().RecordSize, 12) << "the header is made consistent";
        table.Close();
    }
    // A wide text field is no reason to refuse a file that holds no record yet.
    TBinaryVozoFeeder wide;
    wide.SetTableName(FFolder.File("wide.bds"));
    wide.AddFieldDef("T", TFieldType::ftString, 4000);
    wide.CreateTable();
    wide.Open();
    // 4 bytes ahead of the field, 4000 characters and 4 more bytes for the text field.
    EXPECT_EQ(wide.RecordSize(), 4008);
    EXPECT_THROW(wide.AddFieldDef("X", TFieldType::ftInteger), EBinaryVozoFeederError)
        << "definitions change only while closed";
}

TEST_F(RecordFileTest, DamagedHeadersAndDescriptorsAreRefused) {
    std::string path = MakeThreeRecords();
    const std::string whole = ReadBytes(path);
    // Offsets below 36 hit the header, 36 + n the first descriptor and 77 + n the second. Field
    // count 6 would need 36 + 6 * 41 = 282 bytes, more than the file's 279. Field count 2 fits,
    // but gives records of 4 + 8 + 20 = 32 bytes against the stored 40. The values near 0x7fffffff
    // overflow 32 bits once a count or size is added to them.
    struct {
        size_t Offset;
        int32_t Value;
        int Width; // 1 or 4 bytes
        std::string Error;
    } cases[] = {
        {0, 0x41, 1, "Not a binary data set file."},
        {4, 12, 4, "Invalid data file version."},
        {8, 41, 4, "Internal open: File record size mismatch."},
        {12, -1, 4, "Internal open: Invalid header."},
        {28, 0x7fffffff, 4, "Internal open: Invalid header."},
        {28, -3, 4, "Internal open: Invalid header."},
        {16, -1, 4, "Internal open: Invalid field count."},
        {16, 0x7fffffff, 4, "Internal open: Invalid field count."},
        {16, 6, 4, "Internal open: Invalid field count."},
        {16, 2, 4, "Internal open: File record size mismatch."},
        {32, 100, 4, "Internal open: Invalid header."}, // records would start inside the descriptors
        {32, 40, 4, "Internal open: Invalid header."},
        {36 + 28, 8, 1, "Internal open: Invalid field descriptor 1."},  // BCD
        {36 + 28, 0, 1, "Internal open: Invalid field descriptor 1."},  // unknown
        {36 + 29, 4, 4, "Internal open: Invalid field descriptor 1."},  // date-time in 4 bytes
        {77 + 33, -9, 4, "Internal open: Invalid field descriptor 2."}, // text of negative size
        {77 + 33, 0x7ffffff0, 4, "Internal open: Invalid field descriptor 2."},
        {77 + 29, 0x7ffffff4, 4, "Internal open: Invalid field descriptor 2."},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.Offset);
        // A fresh copy per case keeps one damage from hiding behind the message of an earlier one.
        std::string bytes = whole;
        if (c.Width == 1)
            bytes[c.Offset] = static_cast<char>(c.Value);
        else
            Put32(bytes, c.Offset, c.Value);
        WriteBytes(path, bytes);
        EXPECT_EQ(OpenError(path), c.Error);
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    // The record size is checked from one live record on; deleted ones alone keep none to check.
    for (int32_t live : {1, 0}) {
        SCOPED_TRACE(live);
        std::string bytes = whole;
        // 41 is one more than the fields give. The live and deleted counts still add up to 3, so
        // the record size is the only thing wrong.
        Put32(bytes, 8, 41);
        Put32(bytes, 12, live);
        Put32(bytes, 28, 3 - live);
        WriteBytes(path, bytes);
        EXPECT_EQ(OpenError(path), live ? "Internal open: File record size mismatch." : "");
    }
    // A name that fills all 28 bytes has no terminator.
    std::string bytes = whole;
    // Replacing 28 bytes by 28 keeps the later offsets, and the type byte at 36 + 28 stays valid,
    // so only the name can cause the refusal.
    bytes.replace(36, 28, std::string(28, 'N'));
    WriteBytes(path, bytes);
    EXPECT_EQ(OpenError(path), "Internal open: Invalid field descriptor 1.");
}

TEST_F(RecordFileTest, DamagedSlotsReadWithoutOverrun) {
    std::string path = MakeThreeRecords();
    std::string bytes = ReadBytes(path);
    // The first field of the first record, behind the 4 bytes that open each record. PTIME fills
    // 163 to 170 and LOT 171 to 190.
    size_t record = 159 + 4;
    std::memset(bytes.data() + record, 0xff, 8);     // PTIME: NaN
    std::memset(bytes.data() + record + 8, 'q', 20); // LOT without any NUL
    WriteBytes(path, bytes);
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.Open();
    EXPECT_EQ(table.FieldByName("PTIME").AsDateTime(), 0);
    // All 20 bytes of the slot hold 'q', yet reading stops at the declared 16 characters.
    EXPECT_EQ(table.FieldByName("LOT").AsString(), std::string(16, 'q'));
    // The NaN reads as 0 but must not sort as 0, which would put record 1 first. Records 2 and 3
    // keep their time order and record 1 follows.
    table.Sort({"PTIME"});
    std::string order;
    for (table.First(); !table.Eof(); table.Next())
        order += table.FieldByName("VAL").AsString();
    EXPECT_EQ(order, "231") << "a damaged key sorts last";
}
