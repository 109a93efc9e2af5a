// THEME records: built-in versions, kept bytes, continuation splitting both ways, rebuilding after
// a change, unreadable packages; table-style records kept in order.
#include <gtest/gtest.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/styles/TableStyleRecords.h"
#include "sheet/workbook/styles/ThemeRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Fills the buffer with a running pattern, so that a lost or swapped piece shows up in a
// comparison, then lays the fields the tests read over it. The size must be at least 2, because
// the first two bytes are set without a check.
TBytes ThemeData(std::size_t size, std::uint32_t version) {
    TBytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // The record id 2198 (0x0896), low byte first.
    data[0] = 0x96;
    data[1] = 0x08;
    // The version takes bytes 12 to 15, low byte first: 124226 (0x0001E542) becomes 42 E5 01 00. A
    // shorter buffer has no room for it and keeps the pattern.
    if (size >= 16)
        for (int i = 0; i < 4; ++i)
            data[12 + i] = static_cast<std::uint8_t>(version >> (8 * i));
    return data;
}

// Stands in for the package parser: it notes the bytes it was handed, then either fails or leaves
// a visible mark on the theme.
class TFakeReader : public IThemePackageReader {
public:
    explicit TFakeReader(bool fail) : FFail(fail) {}
    void ReadThemePackage(std::span<const std::uint8_t> package, TThemeRecord &theme) override {
        // Stored before the possible throw, so a failing reader has also recorded its input.
        Seen = TBytes(package.begin(), package.end());
        if (FFail)
            throw EZoduVerException(u"not a package");
        theme.Theme->SetName(u"Read");
    }
    TBytes Seen;

private:
    bool FFail;
};

// Gives four fixed bytes whatever the theme holds, so a rebuilt record can be compared byte for
// byte.
class TFakeWriter : public IThemePackageWriter {
public:
    TBytes WriteThemePackage(const TThemeRecord &) override { return {'P', 'K', 1, 2}; }
};

TEST(ThemeRecord, BuiltInVersionsGiveTheBuiltInTheme) {
    for (int version : {124226, 153222, 164011, 166925}) {
        auto record = ReadThemeRecord(ThemeData(16, version), nullptr, nullptr);
        // A bare version that names a built-in theme is enough to find it again, so no bytes are
        // kept.
        EXPECT_TRUE(record->StoredBytes.empty()) << version;
        EXPECT_EQ(record->Theme->Version(), version);
        EXPECT_EQ(record->Theme->GetName(), u"Office Theme");
    }
    EXPECT_FALSE(FindBuiltInTheme(-1));
    EXPECT_EQ(BuiltInThemePartName(TExcelFileFormat::v2016), u"theme2016.xml");
    EXPECT_EQ(BuiltInThemePartName(TExcelFileFormat::v2007), u"");
    // A value the lookup does not cover must throw; v2007 above is covered, and its name is empty.
    EXPECT_THROW(BuiltInThemePartName(static_cast<TExcelFileFormat>(9)), EZoduVerCoreException);
    // Every lookup is a copy of its own.
    auto a = FindBuiltInTheme(153222), b = FindBuiltInTheme(153222);
    // The pointers are compared, not the contents: with a shared theme, renaming one workbook's
    // theme would rename the other's.
    EXPECT_NE(a->Theme.get(), b->Theme.get());
    EXPECT_EQ(NewWorkbookThemeRecord()->Theme->Version(), 124226);
}

TEST(ThemeRecord, ShortRecordsKeepTheirBytes) {
    // Twelve bytes end just before the version field, so the version reads as 0 and the bytes
    // themselves must survive.
    const TBytes data = ThemeData(12, 0);
    auto record = ReadThemeRecord(data, nullptr, nullptr);
    EXPECT_EQ(record->Theme->Version(), 0);
    EXPECT_EQ(record->StoredBytes, data);
    TBiffBytesStream stream;
    record->WriteBiff(stream, nullptr, 0);
    // The four-byte record header is the id and then the body length 12, both low byte first; with
    // the body that makes the 16 bytes of FullSize.
    TBytes expected = {0x96, 0x08, 12, 0};
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(stream.Bytes, expected);
    EXPECT_EQ(record->FullSize(), 16);
}

TEST(ThemeRecord, ContinuationsSplitAndJoin) {
    // A body holds at most 8223 bytes, and each continuation spends 12 of them on its own header,
    // leaving 8211 for data. For 20000 bytes the first record takes 8223, the second 8211, and the
    // remaining 3566 plus 12 give 3578. The lengths 8223 and 8223 + 8211 fill the last record
    // exactly and must not add an empty one; one byte more gives a continuation of 13.
    struct Case {
        std::size_t Length;
        std::vector<std::pair<int, int>> Headers;
    } cases[] = {
        {8223, {{2198, 8223}}},
        {8224, {{2198, 8223}, {2175, 13}}},
        {20000, {{2198, 8223}, {2175, 8223}, {2175, 3578}}},
        {8223 + 8211, {{2198, 8223}, {2175, 8223}}},
        {8223 + 8211 + 1, {{2198, 8223}, {2175, 8223}, {2175, 13}}},
    };
    for (const auto &c : cases) {
        TThemeRecord record;
        record.StoredBytes = ThemeData(c.Length, 5);
        THeaderRecordingStream headers;
        record.WriteBiff(headers, nullptr, 0);
        EXPECT_EQ(headers.Headers, c.Headers) << c.Length;
        TBiffBytesStream stream;
        record.WriteBiff(stream, nullptr, 0);
        // FullSize has to count the added headers too: 20000 data bytes, two continuation headers
        // of 12 and three record headers of 4 make 20036.
        EXPECT_EQ(static_cast<std::int64_t>(stream.Bytes.size()), record.FullSize()) << c.Length;

    }
    EXPECT_EQ(TThemeRecord::ContinuationCount(20000), 2);
    // The version needs its four bytes.
    const TBytes version = ThemeData(16, 124226);
    EXPECT_EQ(ThemeRecordVersion(version), 124226u);
    // One byte short of the version field gives 0, not a number built from the three bytes
    // present.
    EXPECT_EQ(ThemeRecordVersion(std::span<const std::uint8_t>(version).first(15)), 0u);
}

TEST(ThemeRecord, JoinsEveryContinuationInOrder) {
    TThemeRecord record;
    record.StoredBytes = ThemeData(20000, 7);
    TBiffBytesStream stream;
    record.WriteBiff(stream, nullptr, 0);
    std::vector<TBytes> bodies;
    // Cuts the written stream back into bodies: two bytes of id, two of length, then the body. The
    // step of 4 + size lands on the next header, and on the end after the last record.
    for (std::size_t at = 0; at < stream.Bytes.size();) {
        // The shift binds tighter than the or, so the bytes FA 0D give 250 + 13 * 256 = 3578.
        int size = stream.Bytes[at + 2] | stream.Bytes[at + 3] << 8;
        bodies.emplace_back(stream.Bytes.begin() + at + 4, stream.Bytes.begin() + at + 4 + size);
        at += 4 + size;
    }
    ASSERT_EQ(bodies.size(), 3u);
    // The first body is passed to ReadThemeRecord by itself, so the chain starts with the second.
    // The empty pointer is declared ahead of chain because chain's initializer already uses it.
    std::unique_ptr<TContinueRecord> none, chain = std::make_unique<TContinueRecord>(2175, bodies[1], none);
    chain->AddContinue(std::make_unique<TContinueRecord>(2175, bodies[2], none));
    TFakeReader reader(false);
    auto read = ReadThemeRecord(bodies[0], std::move(chain), &reader);
    // Equal only if the 12-byte header of each continuation was dropped and the pieces were joined
    // in chain order.
    EXPECT_EQ(read->StoredBytes, record.StoredBytes);
    // The package starts after the id header and the version, at byte 16, and reaches the reader
    // already joined.
    EXPECT_EQ(reader.Seen, TBytes(record.StoredBytes.begin() + 16, record.StoredBytes.end()));
    EXPECT_EQ(read->Theme->GetName(), u"Read");
    // The version comes from the record's bytes, even when a reader fills in the theme.
    EXPECT_EQ(read->Theme->Version(), 7);

    TFakeReader again(false);
    std::unique_ptr<TContinueRecord> headerOnly = std::make_unique<TContinueRecord>(2175, TBytes(12), none);
    EXPECT_EQ(ReadThemeRecord(bodies[0], std::move(headerOnly), &again)->StoredBytes, bodies[0])
        << "a continuation of its header alone adds nothing";

    // Eleven bytes cannot hold the 12-byte header, which must raise adapter error 4 instead of
    // being skipped.
    std::unique_ptr<TContinueRecord> shortOne = std::make_unique<TContinueRecord>(2175, TBytes(11), none);
    try {
        ReadThemeRecord(bodies[0], std::move(shortOne), nullptr);
        // Reached only when nothing was thrown; an exception of another type passes the catch and
        // fails the test by itself.
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
}

TEST(ThemeRecord, GarbledPackageGivesTheDefaultThemeAndKeepsItsBytes) {
    TFakeReader reader(true);
    const TBytes data = ThemeData(40, 99);
    // The reader's exception must not leave ReadThemeRecord: a workbook with an unreadable theme
    // still opens, with the default theme under the record's own version 99.
    auto record = ReadThemeRecord(data, nullptr, &reader);
    EXPECT_EQ(record->StoredBytes, data) << "written back as it came";
    EXPECT_EQ(record->Theme->Version(), 99);
    EXPECT_EQ(record->Theme->GetName(), u"Office Theme");
    EXPECT_EQ(record->FullSize(), 44);
    // No writer is needed while stored bytes exist, so saving cannot replace the unreadable
    // package with the default theme.
    record->PrepareForSave(nullptr);
    EXPECT_EQ(record->StoredBytes, data);
}

TEST(ThemeRecord, SavingRebuildsChangedThemes) {
    auto record = NewWorkbookThemeRecord();
    // An unchanged built-in theme is saved without a writer, as its 16 bytes hold only the id and
    // the version.
    record->PrepareForSave(nullptr);
    TBytes standard(16, 0);
    standard[0] = 0x96;
    standard[1] = 0x08;
    // Bytes 42 E5 01 are 124226, low byte first; the fourth byte is already zero.
    standard[12] = 0x42;
    standard[13] = 0xE5;
    standard[14] = 0x01;
    EXPECT_EQ(record->StoredBytes, standard);

    // Dropping the stored bytes is what makes the next save rebuild the record; a change to the
    // theme without it would leave old bytes to be written.
    record->MarkCustom();
    EXPECT_TRUE(record->StoredBytes.empty());
    record->Theme->SetName(u"Plant Theme");
    // A custom theme can only be rebuilt through a writer. The failed call leaves the record
    // usable, as the next one shows.
    EXPECT_THROW(record->PrepareForSave(nullptr), EZoduVerCoreException);
    TFakeWriter writer;
    record->PrepareForSave(&writer);
    // A rebuilt custom record carries version 0, so bytes 12 to 15 stay zero and the package
    // follows at 16.
    TBytes custom(16, 0);
    custom[0] = 0x96;
    custom[1] = 0x08;
    custom.insert(custom.end(), {'P', 'K', 1, 2});
    EXPECT_EQ(record->StoredBytes, custom);
    record->PrepareForSave(nullptr); // bytes present: kept
    EXPECT_EQ(record->StoredBytes, custom);
}

TEST(ThemeRecord, CopiesAndKeptElements) {
    TThemeRecord record;
    record.KeepColorSchemeElement(std::make_unique<TFutureStorageRecord>(u"<a:extLst/>"));
    // The font passed in selects the list that receives the element, so it must be one of the
    // record's own theme fonts; the unrelated font below throws.
    record.KeepThemeFontElement(record.Theme->Elements()->FontScheme()->MinorFont(),
                                std::make_unique<TFutureStorageRecord>(u"<a:font script=\"Jpan\"/>"));
    ASSERT_TRUE(record.MinorFontElements);
    EXPECT_EQ(record.MinorFontElements->Count(), 1);
    TThemeFont other;
    EXPECT_THROW(record.KeepThemeFontElement(other, std::make_unique<TFutureStorageRecord>(u"<a:x/>")),
                 EZoduVerCoreException);
    // The released pointer goes straight into a new owner of the derived type, so the copy is
    // owned exactly once.
    auto shallow = std::unique_ptr<TThemeRecord>(static_cast<TThemeRecord *>(record.ShallowCopy().release()));
    // A shallow copy shares the theme and the kept elements, so a change through one record shows
    // in the other; the deep copy below has its own.
    EXPECT_EQ(shallow->Theme, record.Theme);
    EXPECT_EQ(shallow->ColorSchemeElements, record.ColorSchemeElements);
    auto deep = record.Copy();
    EXPECT_NE(deep->Theme, record.Theme);
    EXPECT_NE(deep->ColorSchemeElements, record.ColorSchemeElements);
    EXPECT_EQ(deep->ColorSchemeElements->Count(), 1);
}

TEST(TableStyles, WrittenBackByteForByteInOrder) {
    TTableStyleRecordList list;
    list.AddRecord(std::make_unique<TTableStylesRecord>(2190, TBytes{1, 2, 3}));
    list.AddRecord(std::make_unique<TTableStyleRecord>(2191, TBytes{4}));
    list.AddRecord(std::make_unique<TTableStyleElementRecord>(2192, TBytes{5, 6}));
    TBiffBytesStream stream;
    list.WriteBiff(stream, nullptr, 0);
    // Each record is its id, its length and its data: 2190 is 0x088E, written 8E 08. Three headers
    // of 4 and six data bytes make 18.
    EXPECT_EQ(stream.Bytes, (TBytes{0x8E, 0x08, 3, 0, 1, 2, 3, 0x8F, 0x08, 1, 0, 4, 0x90, 0x08, 2, 0, 5, 6}));
    EXPECT_EQ(list.FullSize(), static_cast<std::int64_t>(stream.Bytes.size()));
    // The copy must keep its derived type, although it is made through the list's item type.
    EXPECT_EQ(list.ItemAt(1)->CopyForSheet(nullptr)->ClassName(), u"TTableStyleRecord");
}

} // namespace
} // namespace sheet
