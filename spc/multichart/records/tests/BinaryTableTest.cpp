// The binary record table end to end: every field type written and read back (and read by an
// independent Python reader), create, append, edit, delete, navigation, sort, temporary tables,
// the overwrite confirmation, and the header kept current so that a crash loses no record.
#include "RecordFileFixture.h"

#include "platform/system/MessageBox.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

// One row per field type. Width is the number of bytes the slot takes in the record, which for
// text is more than Size: 8 characters take 12 bytes. The widths are added up to predict each
// field's offset.
struct TTypeCase {
    TFieldType Type;
    int Size;
    int Width;
    std::string Written; // set through SetAsString
    std::string Read;    // AsString afterwards
    std::string Python;  // the slot as the Python reader shows it
};

// The integer rows sit on a limit of their type. The date slot counts days with 0001/01/01 as day
// 1, so 1899/12/30 is 693594. The time slot holds milliseconds since midnight and drops the date:
// 12:34:56.789 is 45296 * 1000 + 789, and AsString leaves the milliseconds out. The date-time slot
// joins both: 739969 days * 86400000 + 36000000 for ten o'clock gives 63933357600000.
const TTypeCase TypeCases[] = {
    {TFieldType::ftString, 8, 12, "abc", "abc", "abc"},
    {TFieldType::ftSmallint, 0, 2, "-32768", "-32768", "-32768"},
    {TFieldType::ftInteger, 0, 4, "-2147483648", "-2147483648", "-2147483648"},
    {TFieldType::ftWord, 0, 2, "65535", "65535", "65535"},
    {TFieldType::ftBoolean, 0, 2, "True", "True", "1"},
    {TFieldType::ftFloat, 0, 8, "-1.5e-300", "-1.5e-300", "-1.5e-300"},
    {TFieldType::ftCurrency, 0, 8, "12.25", "12.25", "12.25"},
    {TFieldType::ftDate, 0, 4, "1899/12/30", "1899/12/30", "693594"},
    {TFieldType::ftTime, 0, 4, "2026/12/19 12:34:56.789", "12:34:56", "45296789"},
    {TFieldType::ftDateTime, 0, 8, "2026/12/19 10:00:00", "2026/12/19 10:00:00", "63933357600000.0"},
};

std::string FieldName(size_t i) {
    return "F" + std::to_string(i);
}

} // namespace

TEST_F(RecordFileTest, EveryFieldTypeIsWrittenAndReadBack) {
    std::string path = FFolder.File("types.bds");
    {
        // The writing table lives in its own scope, so it is gone before a second table opens the
        // file and the values must come from disk.
        TBinaryVozoFeeder table;
        table.SetTableName(path);
        for (size_t i = 0; i < std::size(TypeCases); ++i)
            table.AddFieldDef(FieldName(i), TypeCases[i].Type, TypeCases[i].Size);
        table.CreateTable();
        EXPECT_FALSE(table.Active()) << "a created table stays closed";
        table.Open();
        table.Append();
        for (size_t i = 0; i < std::size(TypeCases); ++i)
            table.FieldByName(FieldName(i)).SetAsString(TypeCases[i].Written);
        table.Post();
    }
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.SetReadOnly(true);
    table.Open();
    ASSERT_EQ(table.RecordCount(), 1);
    // Each record starts with a four-byte link, so the first field lies at 4. The text slot then
    // puts F1 at 16, F2 follows at 18, and after the last field the sum is the record size, 58.
    int offset = 4;
    for (size_t i = 0; i < std::size(TypeCases); ++i) {
        SCOPED_TRACE(FieldName(i));
        TBinaryField &field = table.Fields(static_cast<int>(i));
        EXPECT_EQ(field.DataType(), TypeCases[i].Type);
        EXPECT_EQ(field.Offset(), offset);
        EXPECT_EQ(field.AsString(), TypeCases[i].Read);
        offset += TypeCases[i].Width;
    }
    EXPECT_EQ(table.RecordSize(), offset);
    // F7 is the date field; its 1899/12/30 is day zero of TDateTime.
    EXPECT_EQ(table.FieldByName("f7").AsDateTime(), 0.0) << "names match in any case";

    std::string dump = PythonDump(path);
    // A link of 0 marks a live record; deleted ones carry another value, as the deletion test
    // shows.
    std::string record = "record 0 link=0";
    for (const TTypeCase &c : TypeCases)
        record += " " + c.Python;
    EXPECT_NE(dump.find(record), std::string::npos) << dump;
    // The data starts behind the header and ten descriptors: 36 + 10 * 41 = 446.
    EXPECT_NE(dump.find("header version=13 recordsize=" + std::to_string(offset) +
                        " recordcount=1 fieldcount=10 reserved=-1 firstdeleted=-1 deletedcount=0 startdata=446"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("field F0 code=1 width=12 size=8 precision=0"), std::string::npos) << dump;
}

TEST_F(RecordFileTest, NumbersConvertBetweenFieldTypes) {
    std::string path = FFolder.File("numbers.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("I", TFieldType::ftInteger);
    table.AddFieldDef("S", TFieldType::ftSmallint);
    table.AddFieldDef("D", TFieldType::ftDateTime);
    table.AddFieldDef("B", TFieldType::ftBoolean);
    table.CreateTable();
    table.Open();
    table.Append();
    // A half is the telling case: rounding to even would give 2, but 3 is expected below.
    table.FieldByName("I").SetAsFloat(2.5);
    // 40000 is above the 32767 a Smallint can hold, and the value is refused rather than wrapped.
    EXPECT_THROW(table.FieldByName("S").SetAsFloat(40000), EBinaryVozoFeederError);
    // In a negative TDateTime the whole part counts days back from 1899/12/30, while the fraction
    // still runs forward from midnight. So -1.25 is one day back at 06:00, not 30 hours back.
    table.FieldByName("D").SetAsDateTime(-1.25); // 1899-12-29 06:00
    table.FieldByName("B").SetAsInteger(7);
    table.Post();
    EXPECT_EQ(table.FieldByName("I").AsInteger(), 3) << "a float written into an integer field is rounded";
    EXPECT_DOUBLE_EQ(table.FieldByName("D").AsDateTime(), -1.25);
    EXPECT_EQ(table.FieldByName("D").AsString(), "1899/12/29 06:00:00");
    EXPECT_TRUE(table.FieldByName("B").AsBoolean());
    // IsNull answers false for both fields, but on the integer field it also shows a message box.
    // The list is emptied first so that the count below covers these calls alone.
    ClearRecordedMessages();
    EXPECT_FALSE(table.FieldByName("B").IsNull());
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_FALSE(table.FieldByName("I").IsNull());
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "very bad error in get field data");
    // Post has ended the edit, and a field can be set only while a record is being edited or
    // appended.
    EXPECT_THROW(table.FieldByName("I").SetAsInteger(1), EBinaryVozoFeederError) << "not in edit mode";
    EXPECT_THROW(table.FieldByName("NOPE"), EBinaryVozoFeederError);
}

TEST_F(RecordFileTest, TextSlotsHoldSizeCharactersAndKeepTheirSpareBytes) {
    std::string path = FFolder.File("text.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("T", TFieldType::ftString, 32);
    table.AddFieldDef("J", TFieldType::ftString, 5);
    table.CreateTable();
    table.Open();
    // The link takes 4 bytes, and each text slot is four bytes wider than its Size: 32 + 4 and 5 +
    // 4.
    EXPECT_EQ(table.RecordSize(), 4 + 36 + 9);
    table.Append();
    table.FieldByName("T").SetAsString(std::string(33, 'x'));
    // Two characters fill four of the five bytes; the fifth cannot hold half of the third
    // character and stays unused.
    table.FieldByName("J").SetAsString("ロット"); // three double-byte characters: six ANSI bytes
    table.Post();
    EXPECT_EQ(table.FieldByName("T").AsString(), std::string(32, 'x'));
    EXPECT_EQ(table.FieldByName("J").AsString(), "ロッ") << "a double-byte character is never split";
    // A character Shift_JIS lacks is refused by name; the slot keeps its text.
    table.Edit();
    try {
        // The leading L could be encoded, so a write that stopped at the bad character would show
        // up as a changed slot.
        table.FieldByName("J").SetAsString("L한");
        ADD_FAILURE();
    } catch (const EBinaryVozoFeederError &e) {
        EXPECT_NE(std::string(e.what()).find("Field 'J': the character U+D55C cannot be written in Shift_JIS"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(table.FieldByName("J").AsString(), "ロッ");
    table.Cancel();
    table.Close();

    // Spare bytes set by another writer survive an update of the field.
    std::string bytes = ReadBytes(path);
    // Position of the first byte of T in the first record: header, two descriptors and the link
    // make 36 + 82 + 4 = 122. The slot is 36 bytes wide: 32 for characters, one for the
    // terminator, and three spare bytes from slot + 33 on.
    size_t slot = 36 + 2 * 41 + 4;
    bytes.replace(slot + 33, 3, "\x01\x02\x03");
    WriteBytes(path, bytes);
    table.Open();
    table.Edit();
    table.FieldByName("T").SetAsString("short");
    table.Post();
    table.Close();
    bytes = ReadBytes(path);
    // The length is given explicitly because a string built from the bare literal would end before
    // the zero byte, and the terminator is part of what is checked.
    EXPECT_EQ(bytes.substr(slot, 6), std::string("short\0", 6));
    EXPECT_EQ(bytes.substr(slot + 33, 3), "\x01\x02\x03");
}

TEST_F(RecordFileTest, DeletingTheSecondOfThreeKeepsItsPlace) {
    std::string path = MakeThreeRecords();
    // Deleting only marks a record and links it into a chain, so the file must have this same
    // length at the end.
    auto length = std::filesystem::file_size(path);
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.Open();
    table.Next();
    ASSERT_EQ(table.FieldByName("LOT").AsString(), "B");
    table.Delete();
    EXPECT_EQ(table.FieldByName("LOT").AsString(), "C") << "the cursor moves on to the next record";
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.Header().RecordCount, 2);
    EXPECT_EQ(table.Header().DeletedCount, 1);
    // FirstDeleted counts from one, with B at position 1 stored as 2. Bookmarks count from zero.
    EXPECT_EQ(table.Header().FirstDeleted, 2);
    EXPECT_EQ(table.RecNo(), 3) << "deleted records count in record numbers";
    // Prior steps from C over the deleted B to A. Reaching the first live record does not set Bof;
    // only the attempt to go before it does, and the cursor then stays on A, so Next leads to C.
    table.Prior();
    EXPECT_EQ(table.FieldByName("LOT").AsString(), "A");
    EXPECT_FALSE(table.Bof());
    table.Prior();
    EXPECT_TRUE(table.Bof());
    table.Next();
    EXPECT_EQ(table.FieldByName("LOT").AsString(), "C");
    table.Next();
    EXPECT_TRUE(table.Eof());
    // Bookmark 1 is the place of the deleted B, and 3 lies past the last physical position, 2.
    // Neither can be a current record.
    EXPECT_THROW(table.GotoBookmark(1), EBinaryVozoFeederError);
    try {
        table.GotoBookmark(3);
        FAIL();
    } catch (const EBinaryVozoFeederError &e) {
        EXPECT_STREQ(e.what(), "Bookmark 3 not found");
    }
    table.GotoBookmark(0);
    EXPECT_EQ(table.FieldByName("LOT").AsString(), "A");

    // A second deletion links to the first.
    table.Delete();
    table.Close();
    EXPECT_EQ(std::filesystem::file_size(path), length);
    std::string dump = PythonDump(path);
    // The chain runs from the newest deletion to the oldest. The header's 1 leads to record 0,
    // whose link 2 leads to record 1, whose link -1 ends the chain. Record 2 is live and keeps
    // link 0.
    EXPECT_NE(dump.find("recordcount=1 fieldcount=3 reserved=-1 firstdeleted=1 deletedcount=2"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("record 1 link=-1 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("record 0 link=2 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("record 2 link=0 "), std::string::npos) << dump;
}

TEST_F(RecordFileTest, RecordNumbersAndEditing) {
    std::string path = MakeThreeRecords();
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.Open();
    table.SetRecNo(3);
    EXPECT_EQ(table.FieldByName("LOT").AsString(), "C");
    // Three records exist, so 4 is out of range; the cursor stays where it is and nothing is
    // thrown.
    table.SetRecNo(4); // ignored
    EXPECT_EQ(table.RecNo(), 3);
    table.Edit();
    table.FieldByName("VAL").SetAsFloat(30);
    // Cancel throws away the edit buffer, so the field shows the stored 3 again.
    table.Cancel();
    EXPECT_EQ(table.FieldByName("VAL").AsFloat(), 3);
    table.Edit();
    table.FieldByName("VAL").SetAsFloat(30);
    table.First(); // leaving the record posts it
    EXPECT_EQ(table.FieldByName("LOT").AsString(), "A");
    table.Last();
    EXPECT_EQ(table.FieldByName("VAL").AsFloat(), 30);
    EXPECT_TRUE(table.Eof());
    // Opening the file again proves that the posted value reached the disk and not just the
    // table's buffers.
    table.Close();
    table.Open();
    table.Last();
    EXPECT_EQ(table.FieldByName("VAL").AsFloat(), 30);
}

TEST_F(RecordFileTest, SortByDateTimeThenTextAndDropDeleted) {
    std::string path = FFolder.File("sort.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("PTIME", TFieldType::ftDateTime);
    table.AddFieldDef("LOT", TFieldType::ftString, 8);
    table.AddFieldDef("N", TFieldType::ftSmallint);
    table.CreateTable();
    table.Open();
    // The rows tie on the hour, so the text key has to decide: z and y share 11, while b, a and ab
    // share 12. The row "gone" has the earliest hour and would lead the result if deleted records
    // were not dropped.
    struct {
        int Hour;
        const char *Lot;
        int N;
    } rows[] = {{12, "b", 1}, {11, "z", 2}, {12, "a", 3}, {9, "gone", 4}, {12, "ab", 5}, {11, "y", -6}};
    for (auto &row : rows) {
        table.Append();
        table.FieldByName("PTIME").SetAsDateTime(At(row.Hour));
        table.FieldByName("LOT").SetAsString(row.Lot);
        table.FieldByName("N").SetAsInteger(row.N);
        table.Post();
    }
    table.SetRecNo(4);
    table.Delete();
    table.Sort({"PTIME", "LOT"});
    EXPECT_EQ(table.RecNo(), 1) << "the cursor is on the first record after a sort";
    std::string order;
    for (table.First(); !table.Eof(); table.Next())
        order += table.FieldByName("LOT").AsString() + ",";
    // Hour 11 gives y, z and hour 12 gives a, ab, b; the shorter "a" precedes "ab".
    EXPECT_EQ(order, "y,z,a,ab,b,");
    EXPECT_EQ(table.Header().DeletedCount, 0);
    EXPECT_EQ(table.Header().FirstDeleted, -1);
    table.Sort({"N"});
    order.clear();
    for (table.First(); !table.Eof(); table.Next())
        order += table.FieldByName("N").AsString() + ",";
    // The -6 comes first only if the slot is compared as a signed number; read as unsigned it
    // would come last.
    EXPECT_EQ(order, "-6,1,2,3,5,");
    // The failed sort must not harm the file: the dump below still finds all five records.
    EXPECT_THROW(table.Sort({"MISSING"}), EBinaryVozoFeederError);
    table.Close();
    EXPECT_NE(PythonDump(path).find("recordcount=5 fieldcount=3 reserved=-1 firstdeleted=-1 deletedcount=0"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".XXXXXX"));
    // The folder holds the table and nothing else, so both successful sorts and the refused one
    // cleaned up after themselves.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder.Path()), {}), 1) << "no sibling left";

    table.SetReadOnly(true);
    table.Open();
    try {
        table.Sort({"N"});
        FAIL();
    } catch (const EBinaryVozoFeederError &e) {
        EXPECT_STREQ(e.what(), "VozoFeeder must be opened for read/write to perform sort.");
    }
    EXPECT_THROW(table.Append(), EBinaryVozoFeederError);
}

TEST_F(RecordFileTest, TemporaryTableLeavesNoFile) {
    // Without a table name CreateTable picks a path in the temporary folder. The variable is
    // needed for that call alone and is removed right after it, so that it does not leak into
    // other tests.
    setenv("TMPDIR", FFolder.Path().c_str(), 1);
    TBinaryVozoFeeder table;
    table.AddFieldDef("V", TFieldType::ftFloat);
    table.CreateTable();
    unsetenv("TMPDIR");
    // The path is kept here because Close deletes the file and clears the table's name.
    std::string path = table.TableName();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), FFolder.Path());
    EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 3), "KvT");
    table.Open();
    table.Append();
    table.FieldByName("V").SetAsFloat(1);
    table.Post();
    table.Close();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(table.TableName(), "");
}

TEST_F(RecordFileTest, ExistingFileIsReplacedOnlyWhenConfirmed) {
    std::string path = MakeThreeRecords();
    std::string before = ReadBytes(path);
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("X", TFieldType::ftInteger);
    // The answer must be queued before CreateTable asks its question. A "no" is not an error: the
    // call returns normally and the file keeps its bytes.
    PushMessageBoxAnswer(IDNO);
    table.CreateTable();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "File " + path + " already exists. OK to override?");
    EXPECT_EQ(ReadBytes(path), before);

    // The definitions now hold X and BCD. The unsupported type makes the whole creation fail, even
    // though X alone would be accepted.
    table.AddFieldDef("BCD", TFieldType::ftBCD);
    try {
        table.CreateTable();
        FAIL();
    } catch (const EBinaryVozoFeederError &e) {
        EXPECT_STREQ(e.what(), "InitFieldsDefs: Unsupported field type");
    }
    EXPECT_EQ(ReadBytes(path), before) << "a refused definition leaves the old file";
    table.ClearFieldDefs();
    // 28 characters are one more than BinaryFieldNameMax allows.
    table.AddFieldDef(std::string(28, 'n'), TFieldType::ftInteger);
    EXPECT_THROW(table.CreateTable(), EBinaryVozoFeederError);

    // Refused definitions stay in the list, so they have to be cleared before the next attempt.
    table.ClearFieldDefs();
    table.AddFieldDef("X", TFieldType::ftInteger);
    PushMessageBoxAnswer(IDYES);
    table.CreateTable();
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(table.FieldCount(), 1);
}

TEST_F(RecordFileTest, HeaderFollowsEveryAppendSoACrashKeepsTheRecords) {
    std::string path = MakeThreeRecords();
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.Open();
    table.Append();
    table.FieldByName("LOT").SetAsString("D");
    table.Post();
    // The process dies here: the file as it stands is what a later run finds.
    std::string crashed = FFolder.File("crashed.bds");
    // The bytes are copied while the table is still open, so nothing that Close might write can
    // help. The copy has its own name because the open table holds the original exclusively.
    WriteBytes(crashed, ReadBytes(path));
    TBinaryVozoFeeder after;
    after.SetTableName(crashed);
    after.SetReadOnly(true);
    after.Open();
    // The three records of the fixture plus D, which shows that the header was already updated by
    // Post.
    EXPECT_EQ(after.RecordCount(), 4);
    after.Last();
    EXPECT_EQ(after.FieldByName("LOT").AsString(), "D");
}

TEST_F(RecordFileTest, FailedAppendLeavesTheOldRecordsReadable) {
    std::string path = MakeThreeRecords();
    auto length = std::filesystem::file_size(path);
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.Open();
    // A file size limit makes the block write fail part way, as a full disk would.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. With the signal ignored, the write fails with an error
    // that the table can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. The 100 bytes
    // of room let a write begin but cannot hold 1000 records, each of which takes at least its
    // four-byte link.
    small.rlim_cur = length + 100;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(table.AppendRecords(1000, [&](int i) { table.FieldByName("VAL").SetAsFloat(i); }),
                 EBinaryVozoFeederError);
    // The limit applies to the whole process, so it is lifted before the checks go on to use
    // files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // The count in memory must not include any of the failed block. After Close the file has its
    // old length again, so no partial records are left behind the last good one.
    EXPECT_EQ(table.RecordCount(), 3);
    table.Close();
    EXPECT_EQ(std::filesystem::file_size(path), length);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 3);
    table.Last();
    EXPECT_EQ(table.FieldByName("LOT").AsString(), "C");
}

TEST_F(RecordFileTest, TableNameAndDefinitionsChangeOnlyWhileClosed) {
    std::string path = MakeThreeRecords();
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.Open();
    EXPECT_THROW(table.SetTableName("x"), EBinaryVozoFeederError);
    EXPECT_THROW(table.CreateTable(), EBinaryVozoFeederError);
    // No definition was added here; Open filled the list from the three descriptors in the file.
    EXPECT_EQ(table.FieldDefs().size(), 3u) << "the definitions are the file's";
    table.Close();
    // A closed table has no count to give, and it throws instead of returning 0.
    EXPECT_THROW(table.RecordCount(), EBinaryVozoFeederError);
    table.SetTableName(FFolder.File("absent.bds"));
    try {
        table.Open();
        FAIL();
    } catch (const EBinaryVozoFeederError &e) {
        EXPECT_STREQ(e.what(), "Open: Table file not found");
    }
}

TEST_F(RecordFileTest, WritableTablesAreExclusive) {
    std::string path = MakeThreeRecords();
    TBinaryVozoFeeder first, second;
    first.SetTableName(path);
    second.SetTableName(path);
    first.Open();
    // Both tables belong to the same process, so a lock held per process would not make this open
    // fail.
    EXPECT_THROW(second.Open(), EBinaryVozoFeederError);
    first.Close();
    // Readers can share a file, but only if both ask for read-only access; the mode is changed
    // while the tables are closed.
    first.SetReadOnly(true);
    second.SetReadOnly(true);
    first.Open();
    second.Open();
    EXPECT_EQ(second.RecordCount(), 3);
}

TEST_F(RecordFileTest, PersistentFieldsMakeTheFileAndStayAcrossClose) {
    std::string path = FFolder.File("persistent.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    // The reference stays usable through Close and the next Open, because the table keeps the
    // field object and merely binds it anew. The reads through it after reopening rely on this.
    TBinaryField &value = table.AddPersistentField({"Value", TFieldType::ftFloat, 0, true, 0});
    table.AddPersistentField({"Name", TFieldType::ftString, 6, false, 0});
    table.CreateTable();
    ASSERT_EQ(table.FieldDefs().size(), 2u) << "definitions made from the persistent fields";
    table.Open();
    table.Append();
    value.SetAsFloat(4.5);
    table.FieldByName("name").SetAsString("pump");
    table.Post();
    table.Close();
    EXPECT_EQ(table.FieldCount(), 2) << "persistent fields outlive the cursor";
    table.Open();
    EXPECT_EQ(value.AsFloat(), 4.5);
    EXPECT_EQ(table.FieldByName("Name").AsString(), "pump");
    table.Close();

    // A field the file lacks or holds with another type refuses the open and binds nothing.
    for (TFieldDef bad : {TFieldDef{"Missing", TFieldType::ftInteger, 0, false, 0},
                          TFieldDef{"NAME", TFieldType::ftInteger, 0, false, 0}}) {
        // The first field matches the file and the second does not. Its offset must stay 0, since
        // a bound field would lie at 4 or beyond, behind the link. This shows that no field is
        // bound until all of them have been checked.
        TBinaryVozoFeeder other;
        other.SetTableName(path);
        other.AddPersistentField({"Value", TFieldType::ftFloat, 0, false, 0});
        other.AddPersistentField(bad);
        try {
            other.Open();
            ADD_FAILURE() << bad.Name;
        } catch (const EBinaryVozoFeederError &e) {
            // "NAME" finds the file's "Name" because case is ignored, so it fails on its type and
            // not as missing. The message spells the name as the persistent field does.
            std::string expected = bad.Name == "Missing" ? "Field 'Missing' not found" : "Type mismatch for field 'NAME'";
            EXPECT_EQ(e.what(), expected);
        }
        EXPECT_FALSE(other.Active());
        EXPECT_EQ(other.FieldCount(), 2);
        EXPECT_EQ(other.Fields(0).Offset(), 0) << "not bound";
    }
}

TEST_F(RecordFileTest, NumberFieldsTakeTheirWholeRangeAndRefuseWhatLiesBeyond) {
    struct TRangeCase {
        TFieldType Type;
        double Value;
        bool Stored;
    };
    // Each limit is paired with the nearest whole number beyond it. 32767.5 is refused too: it is
    // below 32768, but rounding would take it there.
    const TRangeCase cases[] = {
        {TFieldType::ftSmallint, -32768, true},       {TFieldType::ftSmallint, -32769, false},
        {TFieldType::ftSmallint, 32767, true},        {TFieldType::ftSmallint, 32767.5, false},
        {TFieldType::ftSmallint, 32768, false},       {TFieldType::ftWord, 0, true},
        {TFieldType::ftWord, -1, false},              {TFieldType::ftWord, 65535, true},
        {TFieldType::ftWord, 65536, false},           {TFieldType::ftInteger, -2147483648.0, true},
        {TFieldType::ftInteger, -2147483649.0, false}, {TFieldType::ftInteger, 2147483647, true},
        {TFieldType::ftInteger, 2147483648.0, false},
    };
    std::string path = FFolder.File("ranges.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("S", TFieldType::ftSmallint);
    table.AddFieldDef("W", TFieldType::ftWord);
    table.AddFieldDef("I", TFieldType::ftInteger);
    table.CreateTable();
    table.Open();
    table.Append();
    for (const TRangeCase &c : cases) {
        const char *name = c.Type == TFieldType::ftSmallint ? "S" : c.Type == TFieldType::ftWord ? "W" : "I";
        SCOPED_TRACE(std::string(name) + " " + std::to_string(c.Value));
        TBinaryField &field = table.FieldByName(name);
        // Every case starts from 1, so a refused value that still changed the slot would be
        // noticed. All cases reuse the one appended record, which is never posted.
        field.SetAsInteger(1);
        if (c.Stored) {
            field.SetAsFloat(c.Value);
            EXPECT_EQ(field.AsFloat(), c.Value);
        } else {
            EXPECT_THROW(field.SetAsFloat(c.Value), EBinaryVozoFeederError);
            EXPECT_EQ(field.AsInteger(), 1) << "a refused value leaves the slot alone";
        }
    }
}

TEST_F(RecordFileTest, TextSlotsCutBeforeADoubleByteCharacterOfEveryLeadByte) {
    struct TCutCase {
        const char *Character; // one character and its first ANSI byte
        int LeadByte;
        bool DoubleByte;
    };
    // The double-byte rows sit at the ends of the two Shift_JIS lead byte ranges, 0x81 to 0x9F and
    // 0xE0 to 0xFC. The half-width katakana at 0xA1 and 0xDF lie between the ranges and take one
    // byte, as ASCII does. Taking one kind for the other would cut at the wrong place.
    const TCutCase cases[] = {
        {"　", 0x81, true}, {"檗", 0x9F, true}, {"漾", 0xE0, true}, {"黑", 0xFC, true},
        {"｡", 0xA1, false}, {"ﾟ", 0xDF, false}, {"~", 0x7E, false},
    };
    std::string path = FFolder.File("cut.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("T", TFieldType::ftString, 4);
    table.CreateTable();
    table.Open();
    table.Append();
    for (const TCutCase &c : cases) {
        SCOPED_TRACE(c.LeadByte);
        const std::string ch = c.Character;
        // The leading "a" shifts the pairs to odd positions. With double-byte characters the text
        // needs 9 bytes, and the second pair would take bytes 4 and 5 of a four-byte slot.
        table.FieldByName("T").SetAsString("a" + ch + ch + ch + ch);
        // Four bytes: "a" and one double-byte character (the next would end past the slot),
        // or "a" and three single-byte ones.
        EXPECT_EQ(table.FieldByName("T").AsString(), c.DoubleByte ? "a" + ch : "a" + ch + ch + ch);
    }
}

TEST_F(RecordFileTest, DatesRunFromTheFirstDayOfYearOneToTheLastOfYear9999) {
    struct TDateCase {
        TDateTime Value;
        const char *Text; // nullptr: refused
    };
    // The fraction runs forward even on negative days, so -693593.5 is noon of the first day and
    // valid, although it is the smaller number. One whole day further back, -693594, falls before
    // year one. At the other end 2958465 is the last day, and its noon still fits.
    const TDateCase cases[] = {
        {-693593, "0001/01/01 00:00:00"},  {-693593.5, "0001/01/01 12:00:00"}, {-693594, nullptr},
        {2958465.5, "9999/12/31 12:00:00"}, {2958466, nullptr},                 {3e6, nullptr},
    };
    std::string path = FFolder.File("dates.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("D", TFieldType::ftDateTime);
    table.CreateTable();
    table.Open();
    table.Append();
    for (const TDateCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.Value));
        TBinaryField &field = table.FieldByName("D");
        // Day zero is a known starting value, so the check after a refusal can tell that the slot
        // was not touched.
        field.SetAsDateTime(0);
        if (c.Text) {
            field.SetAsDateTime(c.Value);
            EXPECT_EQ(field.AsString(), c.Text);
        } else {
            EXPECT_THROW(field.SetAsDateTime(c.Value), EBinaryVozoFeederError);
            EXPECT_EQ(field.AsDateTime(), 0.0);
        }
    }
}
