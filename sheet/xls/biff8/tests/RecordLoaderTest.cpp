// Record reading of the workbook stream: LibreOffice's stream record by record, continuation
// chains, the synthesised EOF, body limits, raw copies with nesting, decryption and seeking.
#include <gtest/gtest.h>

#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/workbook/formats/XFChecksum.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Drives TXlsRecordLoader over workbook streams and compares ids, bodies, chains and error codes
// with what the stream was built from. The suite makes one .xls with LibreOffice; tests either
// read it as it is or use it as the container for a hand-made stream, put together with Add and
// stored by WithStream. TOpened then opens the file and a loader is built over it. A loader needs
// one ReadRecordHeader call before anything else; after that, each read leaves the header of the
// following record in hand, which is what NextRecordId reports.
class RecordLoader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/strings_workbook.py", Folder->File("book.xlsx")}), 0);
        // The profile inside the temporary folder keeps this LibreOffice run apart from the user's
        // own profile and from an instance already running on it.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("book.xlsx")}),
                  0);
    }
    static void TearDownTestSuite() { delete Folder; }

    // A copy of LibreOffice's file whose workbook stream is stream.
    static std::string WithStream(const TBytes &stream, const std::string &name) {
        const std::string path = Folder->File(name);
        TFileStream input(Folder->File("book.xls"), false);
        TFileStream output(path, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        file.WritePlainBytes(stream, static_cast<int>(stream.size()));
        return path;
    }
    static TTempFolder *Folder;
};

TTempFolder *RecordLoader::Folder = nullptr;

// Appends one record, header and body, to stream. The size is cast to 16 bits but not checked
// against the loader's body limit, so tests can build records that are too long on purpose.
void Add(TBytes &stream, int id, const TBytes &body) {
    TBiffBytesStream r;
    r.WriteRecordHeader(static_cast<std::uint16_t>(id), static_cast<std::uint16_t>(body.size()));
    r.WriteBytes(body, static_cast<int>(body.size()));
    stream.insert(stream.end(), r.Bytes.begin(), r.Bytes.end());
}

// Number of bytes at the start of a continuing 0x0866 record that are stepped over when data is
// read across from the record before it.
constexpr std::size_t RepeatedHeader() {
    return 14;
}

// Counts the continuation records behind r; r itself is not counted, so a record without any gives
// 0.
int ChainLength(const TxBaseRecord &r) {
    int n = 0;
    for (const TContinueRecord *c = r.Continue(); c; c = c->Continue())
        ++n;
    return n;
}

// An open workbook stream with its encryption data. Input must stay declared before File: members
// are initialised in declaration order, and File is constructed from Input.
struct TOpened {
    explicit TOpened(const std::string &path) : Input(path, false), File(Input) { File.FindStream(u"Workbook"); }
    TFileStream Input;
    TOle2File File;
    TEncryptionData Encryption;
};

TEST_F(RecordLoader, LibreOfficeStreamReadsRecordByRecordWithItsChains) {
    const auto records = Records(ReadWorkbook(Folder->File("book.xls")));
    TOpened book(Folder->File("book.xls"));
    TXlsRecordLoader loader(book.File, book.Encryption);
    // Puts the first header in hand; without it NextRecordId below has no record to report.
    loader.ReadRecordHeader();
    std::size_t at = 0;
    TXFChecksum checksum;
    int xfs = 0;
    while (at < records.size()) {
        ASSERT_EQ(loader.NextRecordId(), records[at].Id) << at;
        TRCX holder;
        // The second argument is true just for LABELSST, the one record here whose row, column and
        // XF are expected in holder, taken from bytes 0, 2 and 4 of the body.
        auto r = loader.ReadRawRecord(&holder, records[at].Id == 0x00FD);
        EXPECT_EQ(r->Data, records[at].Body);
        if (records[at].Id == 0x00E0) {
            // The test sums the XF bodies itself, in stream order, so that the loader's own count
            // and checksum have something independent to be compared with at the end.
            checksum.Add(records[at].Body);
            ++xfs;
        }
        if (records[at].Id == 0x00FD) { // LABELSST
            EXPECT_EQ(holder.Row, ReadUInt16LE(records[at].Body, 0));
            EXPECT_EQ(holder.Col, ReadUInt16LE(records[at].Body, 2));
            EXPECT_EQ(holder.XF, ReadUInt16LE(records[at].Body, 4));
        }
        // One ReadRawRecord call consumes a record together with its continuations, while the
        // plain list has them as separate entries. Counting them gives both the expected chain
        // length and the step to the next record.
        std::size_t continues = 0;
        while (at + 1 + continues < records.size() && IsContinueRecordId(records[at + 1 + continues].Id))
            ++continues;
        EXPECT_EQ(ChainLength(*r), static_cast<int>(continues)) << records[at].Id;
        at += 1 + continues;
    }
    EXPECT_TRUE(loader.AtStreamEnd());
    EXPECT_EQ(loader.NextRecordId(), EofRecordId);
    EXPECT_EQ(loader.XFCount(), xfs);
    EXPECT_EQ(loader.XFChecksum(), checksum.Value());
    // Makes sure the checksum comparison ran over a real set of XF records and not over nothing.
    EXPECT_GT(xfs, 15);
}

// One stream, read twice: first through ReadBofRecord, which drops what is not a BOF, then by
// skipping to the big record to read across its chain. Two damaged streams follow for the error
// codes.
TEST_F(RecordLoader, ChainsLimitsAndTheSynthesisedEof) {
    TBytes stream;
    Add(stream, BofRecordId, TBytes(16, 1));
    Add(stream, 0x003C, {1});
    Add(stream, 0x9999, TBytes(MaxReadRecordBody, 2));
    for (int i = 0; i < 3; ++i)
        Add(stream, 0x003C, TBytes(5, static_cast<std::uint8_t>(i)));
    Add(stream, 0x0203, TBytes(14, 3));
    stream.push_back(0); // fewer than 4 bytes after the last record
    stream.push_back(0);
    TOpened book(WithStream(stream, "chains.xls"));
    TXlsRecordLoader loader(book.File, book.Encryption);
    loader.ReadRecordHeader();
    auto bof = loader.ReadBofRecord();
    ASSERT_NE(bof, nullptr);
    EXPECT_EQ(ChainLength(*bof), 1); // a CONTINUE after a BOF belongs to it
    EXPECT_EQ(loader.ReadBofRecord(), nullptr); // not a BOF: dropped
    // The dropped record took its three continuations along, which is why the next read gives
    // 0x0203 and not a CONTINUE.
    EXPECT_EQ(loader.LastRecordId(), 0x9999);
    auto number = loader.ReadRawRecord();
    EXPECT_EQ(number->Id, 0x0203);
    // Two stray bytes cannot hold a 4-byte header, so the loader reports an EOF record with size 0
    // and an empty body, and that record can be read like a real one.
    EXPECT_EQ(loader.NextRecordId(), EofRecordId);
    EXPECT_EQ(loader.NextRecordSize(), 0);
    auto eof = loader.ReadRawRecord();
    EXPECT_EQ(eof->Id, EofRecordId);
    EXPECT_TRUE(eof->Data.empty());

    // A chain of three continuation records comes with its record.
    TOpened again(WithStream(stream, "chains.xls"));
    TXlsRecordLoader second(again.File, again.Encryption);
    second.ReadRecordHeader();
    // SkipRecordBody steps over a single record and gathers no chain: the first call passes the
    // BOF, the second the CONTINUE behind it.
    second.SkipRecordBody();
    second.SkipRecordBody();
    auto big = second.ReadRawRecord();
    EXPECT_EQ(big->Data.size(), static_cast<std::size_t>(MaxReadRecordBody));
    EXPECT_EQ(ChainLength(*big), 3);
    const TxBaseRecord *at = big.get();
    // Two bytes of the big record are left to read. Nine bytes written from index 1 are then two
    // 2s at indexes 1 and 2, five 0s from the first CONTINUE at 3 to 7, and two 1s from the second
    // at 8 and 9; index 0 keeps its 0xEE.
    std::size_t position = MaxReadRecordBody - 2;
    TBytes into(10, 0xEE);
    ReadAcrossContinue(*big, at, position, into, nullptr, 9, 1);
    EXPECT_EQ(into[0], 0xEE);
    EXPECT_EQ(into[2], 2);
    EXPECT_EQ(into[3], 0);
    EXPECT_EQ(into[9], 1);
    // Index 99 lies outside the 10 bytes of into, yet a count of 0 returns before that matters.
    ReadAcrossContinue(*big, at, position, into, nullptr, 0, 99); // nothing for count 0
    TBytes none;
    EXPECT_THROW(ReadAcrossContinue(*big, at, position, none, nullptr, 1, 0), ERangeError);
    // The read above moved at and position along, so 3 + 5 = 8 bytes of the chain remain, and
    // asking for 100 runs off its end.
    EXPECT_THROW(ReadAcrossContinueUnchecked(*big, at, position, nullptr, nullptr, 100), EZoduVerXlsAdapterException);

    struct Case {
        const char *name;
        TBytes stream;
        int code;
    };
    TBytes tooLong, cut;
    Add(tooLong, 0x9999, TBytes(MaxReadRecordBody + 1, 0));
    // Streams below 4096 bytes are padded in the container: this one is longer.
    Add(cut, 0x9999, TBytes(8000, 0));
    // Leaves the 4 header bytes and 4996 of the 8000 body bytes. The announced size is within the
    // body limit, so the failure comes from the stream ending and has its own code.
    cut.resize(5000);
    const Case cases[] = {{"body above 8233 bytes", tooLong, 4}, {"stream ends inside a body", cut, 13}};
    for (const Case &c : cases) {
        TOpened damaged(WithStream(c.stream, "damaged.xls"));
        TXlsRecordLoader l(damaged.File, damaged.Encryption);
        l.ReadRecordHeader();
        try {
            l.ReadRawRecord();
            ADD_FAILURE() << c.name;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.name;
        }
    }
}

// Records of id 0x0866 are continued by further records of the same id instead of CONTINUE.
// ReadRawRecord does not gather them; ReadAcrossContinue, given the loader, pulls the next one in
// when the data runs out, so the chain grows while reading.
TEST_F(RecordLoader, PicturesContinuedInRecordsOfTheirOwnIdJoinTheChain) {
    TBytes stream;
    TBytes first(20, 1), second(RepeatedHeader(), 9);
    // Three data bytes behind the repeated header. The header is filled with 9s so that a read
    // which fails to step over it shows up in the result.
    second.insert(second.end(), {5, 6, 7});
    Add(stream, 0x0866, first);
    Add(stream, 0x0866, second);
    // Exactly as long as the repeated header, so this piece continues the picture but adds no
    // data.
    Add(stream, 0x0866, TBytes(14, 0));
    Add(stream, 0x0203, TBytes(20, 3)); // long enough to be read from, were it chained
    TOpened book(WithStream(stream, "pictures.xls"));
    TXlsRecordLoader loader(book.File, book.Encryption);
    loader.ReadRecordHeader();
    auto picture = loader.ReadRawRecord();
    const TxBaseRecord *at = picture.get();
    // Two of the 20 bytes are left: the five bytes asked for are 1, 1 from the first record and 5,
    // 6, 7 from behind the header of the second.
    std::size_t position = 18;
    TBytes into(5);
    ReadAcrossContinue(*picture, at, position, into, &loader, 5, 0);
    EXPECT_EQ(into, (TBytes{1, 1, 5, 6, 7}));
    EXPECT_EQ(ChainLength(*picture), 1);
    // The next picture piece holds nothing past its header; then a record of another id.
    try {
        ReadAcrossContinue(*picture, at, position, into, &loader, 1, 0);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 14);
    }
    // The piece without data was joined before the read failed on the 0x0203 record, so the chain
    // has grown from 1 to 2.
    EXPECT_EQ(ChainLength(*picture), 2);
    // A record of another id that holds bytes past the picture header is no continuation either.
    TBytes other;
    Add(other, 0x0866, first);
    // With 30 bytes it is longer than the 14 of the repeated header, so its id alone must keep it
    // out of the chain.
    Add(other, 0x0203, TBytes(30, 3));
    TOpened book2(WithStream(other, "pictures2.xls"));
    TXlsRecordLoader loader2(book2.File, book2.Encryption);
    loader2.ReadRecordHeader();
    auto alone = loader2.ReadRawRecord();
    at = alone.get();
    position = 18;
    TBytes two(2), three(3);
    // Takes exactly what is left in the record, which succeeds; the next byte would have to come
    // from a continuation.
    ReadAcrossContinue(*alone, at, position, two, &loader2, 2, 0);
    EXPECT_EQ(two, (TBytes{1, 1}));
    try {
        ReadAcrossContinue(*alone, at, position, three, &loader2, 1, 0);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 14);
    }
}

// CopyRawRecord appends records one by one and keeps nesting up to date, so a caller can copy up
// to the EOF that closes its own substream and pass over those of inner ones.
TEST_F(RecordLoader, RawCopiesKeepNestedSubstreamsWhole) {
    TBytes stream;
    Add(stream, BofRecordId, TBytes(16, 0));
    Add(stream, 0x003C, {7});
    Add(stream, EofRecordId, {});
    Add(stream, EofRecordId, {});
    Add(stream, 0x0203, TBytes(14, 0));
    TOpened book(WithStream(stream, "raw.xls"));
    TXlsRecordLoader loader(book.File, book.Encryption);
    loader.ReadRecordHeader();
    std::vector<std::unique_ptr<TxBaseRecord>> list;
    // Starts at 1 as if the outer BOF had been read already. The BOF in the stream raises it to 2,
    // the first EOF lowers it to 1 and the second to 0, where the loop ends.
    int nesting = 1;
    while (nesting > 0)
        loader.CopyRawRecord(list, nesting);
    EXPECT_EQ(nesting, 0);
    ASSERT_EQ(list.size(), 4u);
    // In a raw copy the CONTINUE is an entry of its own and not part of the chain of the BOF.
    EXPECT_EQ(list[1]->Id, 0x003C);
    EXPECT_EQ(loader.NextRecordId(), 0x0203);
}

// Decrypts by flipping every bit.
class TFlipEngine : public TEncryptionEngine {
public:
    bool VerifyPassword(std::u16string_view) override { return true; }
    // Ignores the position arguments, so the result depends on the bytes alone and the expected
    // values can be written down by hand.
    TBytes DecryptBytes(const TBytes &data, int offset, int, int count, std::int64_t) override {
        TBytes out(data.begin() + offset, data.begin() + offset + count);
        for (auto &b : out)
            b = static_cast<std::uint8_t>(~b);
        return out;
    }
    TBytes EncryptBytes(const TBytes &data, int offset, int r, int count, std::int64_t p) override {
        // Flipping the bits twice restores them, so encryption and decryption are the same
        // operation.
        return DecryptBytes(data, offset, r, count, p);
    }
    std::uint8_t EncryptByte(std::uint8_t v, int, std::int64_t) override { return static_cast<std::uint8_t>(~v); }
    std::uint16_t EncryptUInt16(std::uint16_t v, int, std::int64_t) override { return static_cast<std::uint16_t>(~v); }
    std::uint32_t EncryptUInt32(std::uint32_t v, int, std::int64_t) override { return ~v; }
    void EncryptBuffer(std::uint8_t *b, int n, int, std::int64_t) override {
        for (int i = 0; i < n; ++i)
            b[i] = static_cast<std::uint8_t>(~b[i]);
    }
    TBytes MakeFilePassRecord() override { return {}; }
    int FilePassRecordSize() override { return 0; }
};

TEST_F(RecordLoader, EncryptedBodiesAreDecryptedButNotBofInterfaceOrSheetPositions) {
    TBytes stream;
    Add(stream, BofRecordId, {1, 2});
    Add(stream, InterfaceHdrRecordId, {3, 4});
    // The first four bytes are the sheet position and come back as stored; the rest is decrypted,
    // 0x0F to 0xF0 and 0xF0 to 0x0F.
    Add(stream, BoundSheetRecordId, {0x10, 0x20, 0x30, 0x40, 0x0F, 0xF0});
    Add(stream, 0x0203, {0x00, 0xFF});
    TOpened book(WithStream(stream, "encrypted.xls"));
    // The engine is set before the loader exists, so even the first record is read with encryption
    // on.
    book.Encryption.Engine = std::make_unique<TFlipEngine>();
    TXlsRecordLoader loader(book.File, book.Encryption);
    loader.ReadRecordHeader();
    EXPECT_EQ(loader.ReadRawRecord()->Data, (TBytes{1, 2}));
    EXPECT_EQ(loader.ReadRawRecord()->Data, (TBytes{3, 4}));
    EXPECT_EQ(loader.ReadRawRecord()->Data, (TBytes{0x10, 0x20, 0x30, 0x40, 0xF0, 0x0F}));
    EXPECT_EQ(loader.ReadRawRecord()->Data, (TBytes{0xFF, 0x00}));
}

TEST_F(RecordLoader, SeekingToSheetsGoesForwardOnly) {
    const auto records = Records(ReadWorkbook(Folder->File("book.xls")));
    std::vector<std::uint32_t> sheets;
    for (const TRawRecord &r : records)
        if (r.Id == BoundSheetRecordId)
            sheets.push_back(ReadUInt32LE(r.Body, 0));
    ASSERT_FALSE(sheets.empty());
    TOpened book(Folder->File("book.xls"));
    TXlsRecordLoader loader(book.File, book.Encryption);
    loader.ReadRecordHeader();
    ASSERT_NE(loader.ReadBofRecord(), nullptr);
    loader.SeekToSheet(sheets[0]);
    EXPECT_EQ(loader.NextRecordId(), BofRecordId);
    loader.SeekToSheet(sheets[0]); // already there
    ASSERT_NE(loader.ReadBofRecord(), nullptr);
    // Position 0 lies behind the records already read, and the loader does not go back.
    EXPECT_THROW(loader.SeekToSheet(0), EZoduVerXlsAdapterException);
}

// Both helpers add an offset to a stored number and throw the error code passed in when the sum
// leaves 0 to the given maximum.
TEST(RecordOffsets, WordsAndIntegersStayInRange) {
    TBytes body = {0xFE, 0x00};
    OffsetWordInRange(body, 0, 1, 49, 0xFFFF);
    EXPECT_EQ(ReadUInt16LE(body, 0), 0xFF);
    try {
        // The word holds 255 by now, and 255 - 300 = -45 is below 0. The message is expected to
        // give the number one higher, -44.
        OffsetWordInRange(body, 0, -300, 49, 0xFFFF);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 49);
        EXPECT_NE(e.Message().find(u"-44"), std::u16string::npos);
    }
    std::int32_t v = 250;
    // 250 + 5 = 255 is the maximum and is accepted. One more throws, and the value stays at 255
    // because a failed call does not store its sum.
    OffsetIntInRange(v, 5, 255, 50);
    EXPECT_EQ(v, 255);
    EXPECT_THROW(OffsetIntInRange(v, 1, 255, 50), EZoduVerXlsAdapterException);
    EXPECT_EQ(v, 255);
    // The maximum itself and 0 are still in range.
    TBytes top = {0xFE, 0xFF};
    OffsetWordInRange(top, 0, 1, 49, 0xFFFF);
    EXPECT_EQ(ReadUInt16LE(top, 0), 0xFFFF);
    OffsetWordInRange(top, 0, -0xFFFF, 49, 0xFFFF);
    EXPECT_EQ(ReadUInt16LE(top, 0), 0);
    std::int32_t zero = 3;
    OffsetIntInRange(zero, -3, 255, 50);
    EXPECT_EQ(zero, 0);
}

} // namespace
} // namespace sheet
