// Protection records: flags, verifiers, write reservation, the SHEETPROTECTION header, the options
// they stand for and what the containers write.
#include <gtest/gtest.h>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/ProtectRecords.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// A template, because it serves both the sheet's and the workbook's containers; all it needs is a
// WriteRecords that takes a stream and a null second argument.
template <class Container> std::vector<std::pair<int, int>> Headers(Container &c) {
    THeaderRecordingStream out;
    c.WriteRecords(out, nullptr);
    return out.Headers;
}

} // namespace

TEST(ProtectRecords, FlagsAreSetOnlyByOne) {
    // Only the word 1 means protected. Other values, and a record made without a body, count as
    // off, while a body of one byte is refused.
    EXPECT_TRUE(TProtectRecord(ProtectRecordId, TBytes{1, 0}).IsSet());
    EXPECT_FALSE(TProtectRecord(ProtectRecordId, TBytes{2, 0}).IsSet());
    EXPECT_FALSE(TProtectRecord(ProtectRecordId).IsSet());
    EXPECT_EQ(AdapterCode([] { TProtectRecord(ProtectRecordId, TBytes{1}); }), 4);
}

TEST(ProtectRecords, PasswordsKeepOnlyTheirVerifiers) {
    TPasswordRecord password;
    password.HashValue = u"hash";
    password.AlgorithmName = u"SHA-512";
    password.SpinCount = 100000;
    EXPECT_TRUE(password.HasPassword()) << "a package hash is a password";
    EXPECT_FALSE(password.HasVerifier());
    // A new password replaces the package hash altogether. If the hash, algorithm or spin count
    // stayed behind, the record would describe two different passwords.
    password.SetPassword(u"password");
    EXPECT_EQ(password.Verifier(), 0x83AF);
    EXPECT_TRUE(password.HashValue.empty());
    EXPECT_TRUE(password.AlgorithmName.empty());
    EXPECT_EQ(password.SpinCount, 0);
    password.SetPassword(u"");
    EXPECT_FALSE(password.HasPassword());
    // Sixteen characters are one too many; the fifteen below still pass.
    EXPECT_EQ(AdapterCode([&] { password.SetPassword(u"1234567890123456"); }), 53);
    password.SetPassword(u"123456789012345");
    EXPECT_TRUE(password.HasVerifier()) << "15 characters are allowed";
    TProt4RevPassRecord shared;
    shared.SetPassword(u"abc");
    EXPECT_EQ(shared.Verifier(), 0xCC1A);
    // An empty password resets the verifier to 0 rather than hashing the empty text.
    shared.SetPassword(u"");
    EXPECT_EQ(shared.Verifier(), 0) << "no password, no verifier";
}

TEST(ProtectRecords, FileSharingTakesAPasswordOrAHexVerifier) {
    struct Case {
        // Chooses how the text is understood: as a verifier in hexadecimal digits, or as a
        // password to be hashed.
        bool verifierGiven;
        std::u16string text;
        std::uint16_t verifier;
    };
    // Five digits do not fit a 16-bit verifier and count as none, giving 0. Text that is not
    // hexadecimal, such as XYZ below, raises an exception instead.
    const Case cases[] = {{true, u"1A2B", 0x1A2B}, {true, u"", 0}, {true, u"12345", 0}, {false, u"password", 0x83AF},
                          {false, u"", 0}};
    for (const Case &c : cases) {
        auto record = TFileSharingRecord::Create(true, c.verifierGiven, u"\u5C71\u7530", c.text);
        EXPECT_EQ(record->Verifier(), c.verifier);
        EXPECT_TRUE(record->ReadOnlyRecommended());
        EXPECT_EQ(record->UserName(), u"\u5C71\u7530");
    }
    EXPECT_THROW(TFileSharingRecord::Create(false, true, u"", u"XYZ"), Exception);
    // Three bytes cannot hold the flag and the verifier, two words that come before the user name.
    EXPECT_EQ(AdapterCode([] { TFileSharingRecord(FileSharingRecordId, TBytes{0, 0, 1}); }), 4);
}

TEST(ProtectRecords, SheetProtectionHeadersAreCompleted) {
    TSheetProtectRecord fresh;
    // The parts the later checks rely on: the record id in bytes 0 and 1, the feature type 2 at
    // byte 12, four bytes of FF from 15, and the options word at 19, 0x0044 by default.
    EXPECT_EQ(fresh.Data, (TBytes{0x67, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0, 0, 0}));
    // Ends just before the options word. The record is extended to 23 bytes with the default
    // 0x0044, and its zeros at 15 to 18 are replaced with FF.
    TBytes short19(19, 0);
    short19[2] = 7;
    short19[12] = 2;
    auto read = MakeFeatHdrRecord(FeatHdrRecordId, short19);
    ASSERT_NE(dynamic_cast<TSheetProtectRecord *>(read.get()), nullptr);
    EXPECT_EQ(read->Data.size(), 23u);
    EXPECT_EQ(read->UInt16At(19), 0x0044);
    EXPECT_EQ(read->Data[2], 7) << "bytes 2 to 10 stay as read";
    EXPECT_EQ(read->UInt32At(15), 0xFFFFFFFFu);
    TBytes foreign(20, 0);
    // Another feature type, so the record must not be treated as sheet protection.
    foreign[12] = 3;
    EXPECT_EQ(dynamic_cast<TSheetProtectRecord *>(MakeFeatHdrRecord(FeatHdrRecordId, foreign).get()), nullptr);
    // The type at byte 12 says sheet protection, but at 13 bytes the header is too short to
    // complete and stays an ordinary record.
    TBytes tiny(13, 0);
    tiny[12] = 2;
    EXPECT_EQ(MakeFeatHdrRecord(FeatHdrRecordId, tiny)->Data, tiny) << "short headers survive unchanged";
    tiny.push_back(0);
    EXPECT_NE(dynamic_cast<TSheetProtectRecord *>(MakeFeatHdrRecord(FeatHdrRecordId, tiny).get()), nullptr)
        << "14 bytes are enough";
}

TEST(SheetProtection, OptionsMapToTheRecords) {
    TSheetProtection sheet;
    // None of the records exists yet, so these are the options that their absence stands for.
    TSheetProtectionOptions none = sheet.Options();
    EXPECT_FALSE(none.Contents);
    EXPECT_TRUE(none.Objects) << "no OBJPROTECT: objects count as protected";
    EXPECT_TRUE(none.Scenarios);
    EXPECT_TRUE(none.SelectLockedCells);
    EXPECT_TRUE(none.SelectUnlockedCells);
    EXPECT_FALSE(none.FormatCells);
    EXPECT_FALSE(none.Sort);

    TSheetProtectionOptions options;
    options.Contents = true;
    options.Objects = false;
    options.Scenarios = true;
    options.FormatColumns = true;
    options.Sort = true;
    options.SelectUnlockedCells = true;
    sheet.SetOptions(options);
    EXPECT_EQ(sheet.Options(), options);
    // Bit 0 is up because objects are not protected, so the objects flag is inverted here. Bits 3,
    // 11 and 14 are the column formatting, sorting and selection of unlocked cells allowed above.
    // Scenarios, being protected, leave bit 1 clear.
    EXPECT_EQ(sheet.SheetProtect->UInt16At(19), 0x0001 | (1 << 3) | (1 << 11) | (1 << 14));
    sheet.SetPassword(u"password");
    EXPECT_EQ(Headers(sheet), (std::vector<std::pair<int, int>>{{0x12, 2}, {0xDD, 2}, {0x13, 2}}))
        << "OBJPROTECT of 0 is not written, SCENPROTECT always";
    MemOle2 out;
    sheet.WriteRecords(out, nullptr);
    EXPECT_EQ(sheet.StoredSize(), out.Size());
    THeaderRecordingStream dialog;
    // Dialog sheets leave out record 0xDD. The 12 bytes measured below are two records of 4 + 2.
    sheet.WriteDialogRecords(dialog, nullptr);
    EXPECT_EQ(dialog.Headers, (std::vector<std::pair<int, int>>{{0x12, 2}, {0x13, 2}}));
    EXPECT_EQ(sheet.DialogStoredSize(), 12);
    TProtectedRange inputs;
    inputs.Name = u"Inputs";
    inputs.Ranges = {TXlsCellRange::Create(0, 0, 2, 1)};
    sheet.ProtectedRanges.Add(inputs);
    THeaderRecordingStream features;
    // The feature records are written by a call of their own and do not appear in WriteRecords.
    sheet.WriteFeatureRecords(features, nullptr);
    // 35 bytes, the range and the 9-byte title.
    EXPECT_EQ(features.Headers, (std::vector<std::pair<int, int>>{{0x867, 23}, {0x868, 52}}));
    // Both record headers are included: 4 + 23 for the sheet protection and 4 + 52 for the range.
    EXPECT_EQ(sheet.FeaturesStoredSize(), 27 + 56);

    auto copy = sheet.Duplicate(nullptr);
    EXPECT_EQ(copy->Options(), options);
    EXPECT_EQ(copy->Password->Verifier(), 0x83AF);

    TSheetProtection unlocked;
    // Applying options creates the records even when nothing is protected, which is why
    // SCENPROTECT exists with a value of 0.
    unlocked.SetOptions(TSheetProtectionOptions{});
    ASSERT_FALSE(unlocked.ScenProtect->IsSet());
    EXPECT_EQ(Headers(unlocked), (std::vector<std::pair<int, int>>{{0xDD, 2}}))
        << "PROTECT and OBJPROTECT of 0 are not written, SCENPROTECT of 0 is";

    TSheetProtection hashed;
    hashed.Password = std::make_unique<TPasswordRecord>();
    hashed.Password->HashValue = u"abc";
    EXPECT_TRUE(hashed.Password->HasPassword());
    EXPECT_TRUE(Headers(hashed).empty()) << "a package hash has no verifier to write";
}

TEST(SheetProtection, ProtectedRangesAsFeatRecords) {
    TProtectedRange inputs;
    inputs.Name = u"Zählerstände";
    // The second range runs to the last row and column of the large grid, which the old format can
    // only express by its own limits.
    inputs.Ranges = {TXlsCellRange::Create(0, 1, 2, 3), TXlsCellRange::Create(5, 0, MaxRowIndex, MaxColIndex)};
    inputs.SetPasswordHash(u"83AF");
    inputs.SecurityDescriptor = {1, 2, 3};
    MemOle2 out;
    WriteProtectedRangeFeat(out, inputs);
    EXPECT_EQ(ProtectedRangeFeatSize(inputs), out.Size());
    const TBytes bytes = out.GetBytes();
    // Skips the 4-byte record header. The span does not own its bytes, so the array it views has
    // to outlive it.
    const std::span<const std::uint8_t> body(bytes.data() + 4, bytes.size() - 4);
    // The fixed part takes 27 bytes and each range 8, so this is the second range. Within it the
    // last row is at 2 and the last column at 6.
    EXPECT_EQ(ReadUInt16LE(body, 27 + 8 + 2), 65535) << "the last row of the sheet";
    EXPECT_EQ(ReadUInt16LE(body, 27 + 8 + 6), 255);
    // Reading turns 65535 and 255 back into the limits of the large grid, so the ranges compare
    // equal.
    EXPECT_TRUE(TProtectedRange::Equal(ProtectedRangeFromFeat(body), inputs));

    inputs.PasswordHash.clear();
    inputs.SecurityDescriptor.clear();
    MemOle2 plain;
    WriteProtectedRangeFeat(plain, inputs);
    const TBytes plainBytes = plain.GetBytes();
    const std::span<const std::uint8_t> plainBody(plainBytes.data() + 4, plainBytes.size() - 4);
    EXPECT_TRUE(ProtectedRangeFromFeat(plainBody).PasswordHash.empty()) << "a zero hash is none";
    // The two ranges end at byte 43, so a cut at 40 falls inside the second one.
    EXPECT_EQ(AdapterCode([&] { ProtectedRangeFromFeat(plainBody.first(40)); }), 4);

    TSheetProtection sheet;
    sheet.Place(std::make_unique<TxBaseRecord>(0x0868, TBytes(plainBody.begin(), plainBody.end())));
    TBytes otherFeature(plainBody.begin(), plainBody.end());
    // Byte 12 is the feature type. The record is otherwise a valid range, so nothing but the type
    // keeps it out of the list.
    otherFeature[12] = 4;
    sheet.Place(std::make_unique<TxBaseRecord>(0x0868, otherFeature));
    ASSERT_EQ(sheet.ProtectedRanges.Count(), 1) << "only feature type 2 is a protected range";
    EXPECT_EQ(sheet.ProtectedRanges.Item(0).Name, u"Zählerstände");
    // Only the last row and column of the old format stand for the whole sheet.
    inputs.Ranges = {TXlsCellRange::Create(0, 0, 65534, 254)};
    MemOle2 inner;
    WriteProtectedRangeFeat(inner, inputs);
    const TBytes innerBytes = inner.GetBytes();
    EXPECT_EQ(ProtectedRangeFromFeat(std::span<const std::uint8_t>(innerBytes.data() + 4, innerBytes.size() - 4)).Ranges,
              inputs.Ranges);
    inputs.Ranges = {TXlsCellRange::Create(70000, 0, 70000, 0)};
    // Row 70000 is beyond 65535 and is not the end of the grid, so it cannot be stored and is
    // refused rather than cut.
    EXPECT_EQ(AdapterCode([&] { WriteProtectedRangeFeat(plain, inputs); }), 49);
}

TEST(WorkbookProtection, WritesEveryPresentRecordInOrder) {
    TWorkbookProtection book;
    EXPECT_EQ(book.Options().ToNumber(), 0);
    TWorkbookProtectionOptions options;
    options.StructureLocked = true;
    book.SetOptions(options);
    // In the number, 256 stands for the locked structure and 1 for the other option.
    EXPECT_EQ(book.Options().ToNumber(), 256);
    EXPECT_FALSE(book.ProtectedWithPassword());
    book.SetPassword(u"abc");
    EXPECT_TRUE(book.ProtectedWithPassword());
    // The shared protection adds its own two records, 0x1AF and 0x1BC, to the three of the plain
    // protection.
    book.SetSharedPassword(u"password", true);
    EXPECT_EQ(Headers(book),
              (std::vector<std::pair<int, int>>{{0x19, 2}, {0x12, 2}, {0x13, 2}, {0x1AF, 2}, {0x1BC, 2}}));
    // Five records of 4 + 2 bytes.
    EXPECT_EQ(book.StoredSize(), 30);
    options = {true, false};
    book.SetOptions(options);
    EXPECT_EQ(book.Options().ToNumber(), 1);
    EXPECT_FALSE(book.Protect->IsSet());
    EXPECT_EQ(Headers(book).size(), 5u) << "a PROTECT of 0 is still written";
}

TEST(FileEncryption, KeepsWriteReservationAndTheOpeningRecords) {
    TFileEncryption file;
    // Creates two records at once: the empty WRITEPROT and the FILESHARING with the verifier, the
    // recommendation and the user name.
    file.SetWriteReservation(u"password", true, u"kv");
    ASSERT_NE(file.WriteProt, nullptr);
    EXPECT_EQ(file.FileSharing->Verifier(), 0x83AF);
    file.Records.AddRecord(std::make_unique<TxBaseRecord>(0x00E1, TBytes{0xB0, 0x04}));
    file.WriteAccess = std::make_unique<TxBaseRecord>(0x005C, TBytes(112, 0x20));
    THeaderRecordingStream prot;
    // WRITEPROT has a call of its own and is missing from what WriteRecords puts out below, so a
    // caller needs both calls to write everything.
    file.WriteWriteProt(prot, nullptr);
    EXPECT_EQ(prot.Headers, (std::vector<std::pair<int, int>>{{0x86, 0}}));
    THeaderRecordingStream rest;
    file.WriteRecords(rest, nullptr);
    EXPECT_EQ(rest.Headers, (std::vector<std::pair<int, int>>{{0xE1, 2}, {0x5C, 112}, {0x5B, 9}}));
    // The size covers both calls: the empty WRITEPROT, then 2, 112 and 9 bytes of body, each with
    // a 4-byte header.
    EXPECT_EQ(file.StoredSize(), 4 + 6 + 116 + 13);
    // With neither a password nor a recommendation both records are removed, not just emptied.
    file.SetWriteReservation(u"", false, u"");
    EXPECT_EQ(file.WriteProt, nullptr);
    EXPECT_EQ(file.FileSharing, nullptr);
    // The recommendation needs no password: it brings FILESHARING back with a verifier of 0 and an
    // empty user name.
    file.SetReadOnlyRecommended(true);
    EXPECT_EQ(file.FileSharing->Verifier(), 0);
    EXPECT_TRUE(file.FileSharing->ReadOnlyRecommended());
    EXPECT_EQ(file.FileSharing->UserName(), u"");
}
