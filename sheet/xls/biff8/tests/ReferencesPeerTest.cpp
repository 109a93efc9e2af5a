// Names, references to other sheets and to another file, shared and array formulas through whole
// workbooks: LibreOffice's .xls, with a link to another workbook added, loads into the reference
// table, saves and reloads with the same table, and python3-xlrd and LibreOffice read our file as
// they read the one we loaded.
#include <gtest/gtest.h>

#include "sheet/xls/biff8/tests/RecordFiles.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"

namespace sheet {
namespace {

// Follows references between sheets and books through a full load, save and reload. The suite has
// LibreOffice write names.xls, and AddLink patches its records into linked.xls, which the tests
// load. The table that comes back is compared as bytes, and the saved files are read by an outside
// reader whose text dumps must agree. LinkEntry, set by AddLink, tells the first test which entry
// of the reference table is the added one.
constexpr int NameId = 0x0018, BoundSheetId = 0x0085;

class ReferencesPeer : public ::testing::Test {
protected:
    // The order is fixed: the script writes the .xlsx, LibreOffice converts it, and AddLink needs
    // the converted file as both its input and its container.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(Script("write", Folder->File("names.xlsx")), 0);
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("names.xlsx")}),
                  0);
        AddLink();
    }
    static void TearDownTestSuite() { delete Folder; }
    static int Script(const std::string &verb, const std::string &path, std::string *out = nullptr) {
        return RunProgram({"/usr/bin/python3", KV_TEST_DATA "/names_workbook.py", verb, path}, out);
    }
    // Runs the script with the given verb and returns what it printed. A failed run is recorded as
    // a test failure, but the text is still returned.
    static std::string Dump(const std::string &verb, const std::string &path) {
        std::string out;
        EXPECT_EQ(Script(verb, path, &out), 0);
        return out;
    }
    // LibreOffice's file with a second book, other.xls with its sheet Sheet1, and the name Linked
    // pointing at its cell A1.
    static void AddLink() {
        auto records = Records(ReadWorkbook(Folder->File("names.xls")));
        // The length in front of the file name is 10 for the 9 characters of other.xls, because it
        // includes the byte 1 before them. Changing either name means changing its length too.
        const TBytes supBook{1, 0, 10, 0, 0, 1, 'o', 't', 'h', 'e', 'r', '.', 'x', 'l', 's', 6, 0, 0,
                             'S', 'h', 'e', 'e', 't', '1'};
        std::size_t lastName = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            TRawRecord &r = records[i];
            if (r.Id == SupBookRecordId && lastName == 0) {
                records.insert(records.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                               {static_cast<std::uint16_t>(SupBookRecordId), supBook, 0});
                // Steps over the record just inserted. The loop would otherwise meet it as the
                // next SUPBOOK and insert again without end. The insertion can also move the
                // vector's storage, so r must not be used after it in this pass.
                ++i;
            } else if (r.Id == ExternSheetRecordId) {
                // The old entry count is the index of the entry about to be appended. Just the low
                // byte of the count is read and raised, which holds for fewer than 255 entries.
                LinkEntry = r.Body[0];
                ++r.Body[0];
                // Six bytes make one entry: book 1, which is the one inserted after the first,
                // with sheet 0 as both first and last.
                r.Body.insert(r.Body.end(), {1, 0, 0, 0, 0, 0});
            } else if (r.Id == NameId) {
                lastName = i;
            }
        }
        ASSERT_GT(lastName, 0u);
        // The 6 is the length of Linked and the 7 the size of the formula behind it, which refers
        // to the new entry by its index; both must follow a change of the name or the formula.
        const TBytes name{0, 0, 0, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'L', 'i', 'n', 'k', 'e', 'd',
                          0x3A, static_cast<std::uint8_t>(LinkEntry), 0, 0, 0, 0, 0};
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(lastName) + 1,
                       {static_cast<std::uint16_t>(NameId), name, 0});
        // The sheets moved back by the inserted bytes.
        const std::uint32_t added = static_cast<std::uint32_t>(4 + supBook.size() + 6 + 4 + name.size());
        // Here added is 28 bytes for the SUPBOOK, 6 for the entry and 32 for the name, 66 in
        // total. One shift fits the sheets alike, because the insertions are made in the globals,
        // ahead of the first sheet.
        for (TRawRecord &r : records)
            if (r.Id == BoundSheetId) {
                const std::uint32_t position = (r.Body[0] | r.Body[1] << 8 | r.Body[2] << 16 | r.Body[3] << 24) + added;
                for (int i = 0; i < 4; ++i)
                    r.Body[i] = static_cast<std::uint8_t>(position >> (8 * i));
            }
        WriteWithRecords(records, Folder->File("names.xls"), Source());
    }
    static std::string Source() { return Folder->File("linked.xls"); }
    // Writes the reference table to memory, so two tables can be compared byte for byte without
    // naming their parts.
    static TBytes ReferenceBytes(const TWorkbook &book) {
        MemOle2 out;
        book.Globals().References.WriteRecords(out);
        return out.GetBytes();
    }
    static TTempFolder *Folder;
    static int LinkEntry;
};

TTempFolder *ReferencesPeer::Folder = nullptr;
int ReferencesPeer::LinkEntry = 0;

TEST_F(ReferencesPeer, TheLinkedBookIsDataThatSurvivesOurSave) {
    auto book = LoadWorkbookFile(Source());
    const TReferences &refs = book->Globals().References;
    ASSERT_EQ(refs.SupBooks().Count(), 2);
    EXPECT_EQ(refs.LocalSupBook(), 0);
    const TSupBookRecord &other = *refs.SupBooks()[1];
    EXPECT_EQ(other.BookFileName(), u"other.xls");
    EXPECT_EQ(other.SheetName(0, {}), u"Sheet1");
    // The appended entry is the last one, so its index LinkEntry is one less than the count.
    ASSERT_EQ(refs.RefCount(), LinkEntry + 1);
    EXPECT_FALSE(refs.IsLocalRef(LinkEntry));
    for (int i = 0; i < LinkEntry; ++i)
        EXPECT_TRUE(refs.IsLocalRef(i)) << i;
    // References to the own book hold sheet numbers, so their names have to be supplied from
    // outside. The callback uses book and must not outlive it.
    TLocalSheets sheets;
    sheets.Count = book->Globals().SheetCount();
    sheets.Name = [&](int n) { return book->Globals().SheetName(n); };
    EXPECT_EQ(refs.RefSheetNames(0, sheets).first, u"Data");
    EXPECT_EQ(refs.RefSheetNames(LinkEntry, sheets).second, u"Sheet1");

    SaveWorkbookFile(*book, Source(), Folder->File("ours.xls"));
    auto again = LoadWorkbookFile(Folder->File("ours.xls"));
    EXPECT_EQ(ReferenceBytes(*again), ReferenceBytes(*book));

    const std::string theirs = Dump("dump", Source());
    EXPECT_NE(theirs.find("name Linked scope -1"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("name LocalTotal scope 1"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("supbooks [1, 2]"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("Data 5 [18.0, 37.0, '']"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("Data 2 [9.0, 19.0, 90.0]"), std::string::npos) << theirs;
    // Both dumps come from the same reader, so any difference lies in the file we saved.
    EXPECT_EQ(Dump("dump", Folder->File("ours.xls")), theirs);

    ASSERT_EQ(RunProgram({"mkdir", "-p", Folder->File("theirs"), Folder->File("back")}), 0);
    // Both files go through the same conversion into separate folders, which lets the formulas and
    // names be compared as text too.
    for (const auto &[from, to] : {std::pair{Source(), Folder->File("theirs")}, {Folder->File("ours.xls"), Folder->File("back")}})
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xlsx", "--outdir", to, from}),
                  0);
    const std::string converted = Dump("dumpx", Folder->File("theirs/linked.xlsx"));
    EXPECT_NE(converted.find("Data B6 =A6*2+1"), std::string::npos) << converted;
    EXPECT_NE(converted.find("name Rate scope None Data!$A$1"), std::string::npos) << converted;
    EXPECT_EQ(Dump("dumpx", Folder->File("back/ours.xlsx")), converted);
}

TEST_F(ReferencesPeer, SheetsAddedAndRemovedAtTheEndKeepTheLocalBooksCount) {
    auto book = LoadWorkbookFile(Source());
    const TReferences &refs = book->Globals().References;
    // A reference into the table, kept across the sheet changes below; the counts are read through
    // it, so the record is updated in place.
    const TSupBookRecord &local = *refs.SupBooks()[refs.LocalSupBook()];
    ASSERT_EQ(local.SheetNameCount(), 2);
    // Two copies go in at the end, taking the count from 2 to 4; removing one sheet then leaves 3.
    book->InsertSheetCopies(-1, 2, 2, 0);
    EXPECT_EQ(local.SheetNameCount(), 4);
    book->RemoveSheets(3, 1);
    EXPECT_EQ(local.SheetNameCount(), 3);
    // Sheets changed at the end leave the numbers of earlier ones alone, so the entry still starts
    // at sheet 1.
    EXPECT_EQ(refs.Ref(1).FirstSheet, 1);
    SaveWorkbookFile(*book, Source(), Folder->File("grown.xls"));
    EXPECT_NE(Dump("dump", Folder->File("grown.xls")).find("name LocalTotal scope 1"), std::string::npos);
}

} // namespace
} // namespace sheet
