// Protection through the file object: sheet options and passwords, the ranges users may still
// edit, workbook structure and window protection, shared-workbook protection, write reservation
// and the write-access user, each saved and opened again; passwords kept only as the file
// format's verifier, never in the clear.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/system/CodePage.h"
#include "sheet/xls/biff8/tests/RecordFiles.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SavedBookTest.h"
#include "sheet/workbook/document/Workbook.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

const std::string CryptoData = KV_TEST_DATA "/../../../storage/crypto/tests/data";

class XlsFileProtection : public TSavedBookTest {
protected:
    // Two sheets: one to protect, and one to show that protection stays with its own sheet.
    XlsFileProtection() : TSavedBookTest(2) {}
};

// Builds options from pointers to members, so a case lists just the flags it turns on; the others
// keep their default-constructed value.
TSheetProtectionOptions Options(std::initializer_list<bool TSheetProtectionOptions::*> on) {
    TSheetProtectionOptions options;
    for (auto flag : on)
        options.*flag = true;
    return options;
}

TEST_F(XlsFileProtection, SheetOptionsAndPasswordSurviveASave) {
    TSheetProtectionOptions fresh;
    Book.ActiveSheetProtectionOptions(fresh);
    EXPECT_FALSE(fresh.Contents);
    EXPECT_FALSE(Book.ActiveSheetHasPassword());

    using O = TSheetProtectionOptions;
    // Plain locking, locking with the editing permissions granted, and objects locked with
    // Contents left out, which must still keep its password.
    const TSheetProtectionOptions cases[] = {
        Options({&O::Contents, &O::Objects, &O::Scenarios, &O::SelectLockedCells, &O::SelectUnlockedCells}),
        Options({&O::Contents, &O::FormatCells, &O::FormatColumns, &O::FormatRows, &O::InsertColumns, &O::InsertRows,
                 &O::InsertHyperlinks, &O::DeleteColumns, &O::DeleteRows, &O::Sort, &O::AutoFilter, &O::PivotTables}),
        Options({&O::Objects, &O::SelectUnlockedCells}),
    };
    // The same book is protected again on every pass, so a case also shows that new options
    // replace the earlier ones: the second must not inherit Objects from the first.
    for (const TSheetProtectionOptions &options : cases) {
        Book.ProtectActiveSheet(u"pump", options);
        EXPECT_TRUE(Book.ActiveSheetHasPassword());
        auto again = SavedAndOpened();
        TSheetProtectionOptions read;
        again->ActiveSheetProtectionOptions(read);
        EXPECT_EQ(read, options);
        EXPECT_TRUE(again->ActiveSheetHasPassword());
        // The format's verifier of "pump", as other programs compute it.
        EXPECT_EQ(again->Workbook().Sheets().Item(0).Protection().Password->Verifier(), 0xCB13);
        // Sheet numbers on the file object start at 1, while Item(0) on the document's list is the
        // first sheet.
        again->SetActiveSheet(2);
        EXPECT_FALSE(again->ActiveSheetHasPassword()) << "the other sheet is not protected";
    }
    // An empty password together with no options takes the earlier password away.
    Book.ProtectActiveSheet(u"", TSheetProtectionOptions::None());
    EXPECT_FALSE(Book.ActiveSheetHasPassword());
    EXPECT_FALSE(SavedAndOpened()->ActiveSheetHasPassword());
}

TEST_F(XlsFileProtection, WorkbookAndSharedProtection) {
    EXPECT_EQ(Book.WorkbookProtectionOptions(), 0);
    // Sets the flags alone; the password comes with ProtectWorkbook below, which also replaces the
    // flags, so 0x0101 ends as 0x0100.
    Book.SetWorkbookProtectionOptions(0x0101);
    EXPECT_EQ(Book.WorkbookProtectionOptions(), 0x0101);
    EXPECT_FALSE(Book.WorkbookProtectedWithPassword()) << "no password stored";
    Book.ProtectWorkbook(u"valve", 0x0100);
    EXPECT_TRUE(Book.WorkbookProtectedWithPassword());
    Book.ProtectSharedWorkbook(u"fan", {true});
    EXPECT_TRUE(Book.SharedWorkbookProtectedWithPassword());
    {
        // Locked with a password, the file is encrypted with the default password, which another reader takes.
        const std::string locked = Saved();
        EXPECT_EQ(RunProgram({"/usr/bin/python3", CryptoData + "/decrypt.py", locked, Folder.File("plain.xls"),
                              "VelvetSweatshop"}),
                  0);
        // The workbook's own password is not the encryption key: the script exits with 2 for
        // "valve" on the same file it has just decrypted.
        EXPECT_EQ(
            RunProgram({"/usr/bin/python3", CryptoData + "/decrypt.py", locked, Folder.File("no.xls"), "valve"}), 2);
        auto again = SavedAndOpened();
        EXPECT_EQ(again->WorkbookProtectionOptions(), 0x0100);
        EXPECT_TRUE(again->WorkbookProtectedWithPassword());
        EXPECT_TRUE(again->SharedWorkbookProtectionOptions().SharingWithTrackChanges);
        EXPECT_TRUE(again->SharedWorkbookProtectedWithPassword());
    }
    // Turning the option off drops the stored password too, with no call that clears it.
    Book.SetSharedWorkbookProtectionOptions({false});
    EXPECT_FALSE(Book.SharedWorkbookProtectedWithPassword()) << "the password guards nothing then";
    Book.ProtectWorkbook(u"", 0);
    EXPECT_FALSE(Book.WorkbookProtectedWithPassword());
    // Exit code 2 stands for a plain file here and for a wrong password above, so it is the 0 in
    // the first run that shows encryption took place. Both passwords are gone by now.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", CryptoData + "/decrypt.py", Saved(), Folder.File("open.xls"),
                          "VelvetSweatshop"}),
              2)
        << "without a password the file is not encrypted";
    auto again = SavedAndOpened();
    EXPECT_EQ(again->WorkbookProtectionOptions(), 0);
    EXPECT_FALSE(again->SharedWorkbookProtectionOptions().SharingWithTrackChanges);
}

TEST_F(XlsFileProtection, WriteReservationAndItsUser) {
    EXPECT_FALSE(Book.HasOpenPassword());
    EXPECT_FALSE(Book.IsRecommendedReadOnly());
    // Password, read-only recommendation and user name go in together; the Japanese name checks
    // that text outside ASCII survives the save.
    Book.SetOpenPassword(u"reserve", true, u"係長");
    EXPECT_TRUE(Book.HasOpenPassword());
    EXPECT_TRUE(Book.IsRecommendedReadOnly());
    {
        auto again = SavedAndOpened();
        EXPECT_TRUE(again->HasOpenPassword());
        EXPECT_TRUE(again->IsRecommendedReadOnly());
        EXPECT_EQ(again->Workbook().Globals().FileEncryption().FileSharing->UserName(), u"係長");
    }
    // Clears the reservation first, so that the recommendation set next stands alone and can be
    // told apart from it.
    Book.SetOpenPassword(u"", false, u"");
    EXPECT_FALSE(Book.HasOpenPassword());
    Book.SetRecommendedReadOnly(true);
    EXPECT_FALSE(Book.HasOpenPassword()) << "a recommendation is no reservation";
    auto again = SavedAndOpened();
    EXPECT_FALSE(again->HasOpenPassword());
    EXPECT_TRUE(again->IsRecommendedReadOnly());

    // A new file names who wrote it, the first 31 characters of the name.
    EXPECT_EQ(Book.WriteAccessUser(), u"");
    Book.SetWriteAccessUser(u"op");
    EXPECT_EQ(Book.WriteAccessUser(), u"op");
    // The cut happens when the name is set, not at the save: 40 characters already read back as 31
    // before the file is written.
    Book.SetWriteAccessUser(std::u16string(40, u'w'));
    EXPECT_EQ(Book.WriteAccessUser(), std::u16string(31, u'w'));
    EXPECT_EQ(SavedAndOpened()->WriteAccessUser(), std::u16string(31, u'w'));
}

TEST_F(XlsFileProtection, PasswordsAreCheckedAndNeverWrittenInTheClear) {
    // Sixteen characters, one over the limit; the three setters refuse it with the same code, 53,
    // and store nothing.
    EXPECT_EQ(AdapterErrorOf([&] { Book.ProtectActiveSheet(u"sixteen-chars-pw", TSheetProtectionOptions::None()); }),
              53);
    EXPECT_EQ(AdapterErrorOf([&] { Book.ProtectWorkbook(u"sixteen-chars-pw", 0x0100); }), 53);
    EXPECT_EQ(Book.WorkbookProtectionOptions(), 0) << "a refused password changes nothing";
    EXPECT_EQ(AdapterErrorOf([&] { Book.SetOpenPassword(u"sixteen-chars-pw", false, u""); }), 53);
    EXPECT_FALSE(Book.HasOpenPassword());
    Book.ProtectActiveSheet(u"fifteen-char-pw", TSheetProtectionOptions::None()); // the longest there may be
    EXPECT_TRUE(Book.ActiveSheetHasPassword());

    // Four different passwords, one for each place that takes one, so a failure names the place
    // that leaked.
    Book.ProtectActiveSheet(u"Kessel7", Options({&TSheetProtectionOptions::Contents}));
    Book.ProtectWorkbook(u"Kessel8", 0x0101);
    Book.ProtectSharedWorkbook(u"Kessel9", {true});
    Book.SetOpenPassword(u"KesselA", false, u"op");
    // Binary mode, so the bytes searched are exactly those on disk.
    std::ifstream in(Saved(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char *password : {"Kessel7", "Kessel8", "Kessel9", "KesselA"}) {
        std::string wide;
        // The same text as UTF-16 little-endian, a zero byte after each character: "Kessel7"
        // becomes 4B 00 65 00 and so on, 14 bytes. The braces make a two-character string, so the
        // zero is kept.
        for (const char *c = password; *c; ++c)
            wide += std::string{*c, '\0'};
        EXPECT_EQ(bytes.find(password), std::string::npos) << password;
        EXPECT_EQ(bytes.find(wide), std::string::npos) << password;
    }
}

TEST_F(XlsFileProtection, RangesUsersMayEditSurviveASave) {
    EXPECT_EQ(Book.ProtectedRangeCount(), 0);
    // An empty list has its own code, 6; once there are ranges, a number outside them gives 5, as
    // checked below for 3 and 0.
    EXPECT_EQ(CoreErrorOf([&] { Book.ProtectedRange(1); }), 6);
    TProtectedRange inputs;
    inputs.Name = u"Inputs";
    inputs.Ranges = {TXlsCellRange::Create(1, 1, 3, 2), TXlsCellRange::Create(10, 4, 10, 4)};
    Book.AddProtectedRange(inputs);
    TProtectedRange setpoints;
    setpoints.Name = u"Setpoints";
    setpoints.Ranges = {TXlsCellRange::Create(5, 5, 6, 6)};
    // The hash is given ready-made as hex text and must come back unchanged; the first range has
    // none and must read back empty.
    setpoints.SetPasswordHash(u"CB13");
    Book.AddProtectedRange(setpoints);
    // Each corner value drops by one on the way in: (1, 1, 3, 2) is kept as (0, 0, 2, 1). Reading
    // through the file object adds it back.
    EXPECT_EQ(Book.Workbook().Sheets().Item(0).Protection().ProtectedRanges.Item(0).Ranges[0],
              TXlsCellRange::Create(0, 0, 2, 1))
        << "the sheet keeps them 0-based";
    EXPECT_EQ(CoreErrorOf([&] { Book.AddProtectedRange(inputs); }), 172);
    // A new name, so the refusals below come from the ranges and not from a repeat of "Inputs".
    // The count of 2 after the save shows that no refused range was kept.
    TProtectedRange bad = inputs;
    bad.Name = u"Row";
    bad.Ranges = {TXlsCellRange::Create(0, 1, 1, 1)};
    EXPECT_EQ(CoreErrorOf([&] { Book.AddProtectedRange(bad); }), 3);
    // A default-constructed range is refused with a different code from a zero coordinate: 170,
    // not 3.
    bad.Ranges = {TXlsCellRange()};
    EXPECT_EQ(CoreErrorOf([&] { Book.AddProtectedRange(bad); }), 170);
    Book.ProtectActiveSheet(u"", Options({&TSheetProtectionOptions::Contents}));

    auto again = SavedAndOpened();
    ASSERT_EQ(again->ProtectedRangeCount(), 2);
    const TProtectedRange read = again->ProtectedRange(1);
    EXPECT_EQ(read.Name, u"Inputs");
    EXPECT_EQ(read.Ranges, inputs.Ranges);
    EXPECT_TRUE(read.PasswordHash.empty());
    EXPECT_EQ(again->ProtectedRange(2).PasswordHash, u"CB13");
    EXPECT_EQ(CoreErrorOf([&] { again->ProtectedRange(3); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { again->DeleteProtectedRange(0); }), 5);
    // Later ranges move down, so "Setpoints" goes from number 2 to number 1.
    again->DeleteProtectedRange(1);
    EXPECT_EQ(again->ProtectedRange(1).Name, u"Setpoints");
    again->ClearProtectedRanges();
    EXPECT_EQ(again->ProtectedRangeCount(), 0);

    const std::string xlsx = Folder.File("ranges.xlsx");
    // The deletions above were made in the reopened copy; Book still holds both ranges.
    Book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffXlsx);
    TXlsFile package(Utf8ToUtf16(xlsx));
    ASSERT_EQ(package.ProtectedRangeCount(), 2) << "an .xlsx keeps them too";
    EXPECT_EQ(package.ProtectedRange(1).Name, u"Inputs");
    EXPECT_EQ(package.ProtectedRange(1).Ranges, inputs.Ranges);
    EXPECT_TRUE(package.ProtectedRange(1).PasswordHash.empty());
    EXPECT_EQ(package.ProtectedRange(2).Ranges, setpoints.Ranges);
    EXPECT_EQ(package.ProtectedRange(2).PasswordHash, u"CB13");

    // With two sheets in the book, the copy becomes the third.
    Book.InsertSheetCopies(1, 3, 1);
    Book.SetActiveSheet(3);
    EXPECT_EQ(Book.ProtectedRangeCount(), 2) << "a sheet copy keeps its ranges";
}

TEST_F(XlsFileProtection, LoadedFlagRecordsProtectOnlyWithOne) {
    // PROTECT 2 on the first sheet, PROTECT 1 on the second.
    const std::string path = Saved();
    std::vector<TRawRecord> records = Records(ReadWorkbook(path));
    std::vector<std::size_t> bofs;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Id == 0x0809)
            bofs.push_back(i);
    // One BOF (0x0809) opens the workbook globals and one opens each of the two sheets, so bofs[1]
    // and bofs[2] are the sheets.
    ASSERT_EQ(bofs.size(), 3u);
    // The later sheet goes first: inserting after bofs[1] would shift the records behind it and
    // make the index in bofs[2] stale. The data is a 16-bit little-endian value, so {1, 0} is 1.
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(bofs[2]) + 1, {0x0012, {1, 0}, 0});
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(bofs[1]) + 1, {0x0012, {2, 0}, 0});
    // The format's sheet entries hold stream positions, and the inserted records move the second
    // sheet, so this has to follow both inserts and come before the write.
    Relink(records);
    WriteWithRecords(records, path, Folder.File("flags.xls"));
    TXlsFile edited;
    edited.ReadWorkbookFile(Utf8ToUtf16(Folder.File("flags.xls")));
    TSheetProtectionOptions read;
    edited.ActiveSheetProtectionOptions(read);
    // A value of 2 is not zero, yet it must not count as protection; a plain test for non-zero
    // would fail here.
    EXPECT_FALSE(read.Contents);
    edited.SetActiveSheet(2);
    edited.ActiveSheetProtectionOptions(read);
    EXPECT_TRUE(read.Contents);
}

} // namespace
} // namespace sheet
