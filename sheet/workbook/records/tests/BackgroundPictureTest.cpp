// Background pictures: the BITMAP blob split into CONTINUE records, measured as written, pictures
// converted to the core-header bitmap the format holds and read back as PNG; the deleted-name map.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/BackgroundPicture.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

TBytes Encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return TBytes(bytes.begin(), bytes.end());
}

// Red follows x and green follows y, so a flipped or shifted picture shows up in a single pixel.
// The largest values, 6 * 30 = 180 and 4 * 50 = 200, stay within a byte. Seven pixels of 24 bits
// take 21 bytes, so bitmap rows also need padding to 24.
QImage Picture(QImage::Format format) {
    QImage image(7, 5, format);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixelColor(x, y, QColor(x * 30, y * 50, 200));
    return image;
}

// Builds an 8-byte prefix, whose last four bytes give the length of what follows, and then the
// start of a bitmap header. For a size of 100 the length is 92. The size must be at least 20,
// because bytes up to index 19 are set; the rest keep the filler 0x5A.
TBytes Blob(std::size_t size) {
    TBytes blob(size, 0x5A);
    const std::uint32_t lcb = static_cast<std::uint32_t>(size - 8);
    blob[0] = 9;
    blob[1] = 0;
    blob[2] = 1;
    blob[3] = 0;
    for (int i = 0; i < 4; ++i)
        blob[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(lcb >> (8 * i));
    blob[8] = 12; // a core header of 24 bits per pixel
    blob[9] = blob[10] = blob[11] = 0;
    blob[18] = 24;
    blob[19] = 0;
    return blob;
}

// A bitmap file of 32 bits per pixel, which the format does not hold.
TBytes Bmp32(const QImage &image) {
    TBytes b = {'B', 'M'};
    // Appends the low n bytes of v, lowest first, as bitmap files store their numbers.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Rows of 4-byte pixels already end on a 4-byte boundary, so no padding enters the size: 7 * 5
    // * 4 = 140.
    const std::uint32_t pixels = static_cast<std::uint32_t>(image.width() * image.height() * 4);
    put(14 + 40 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(image.width()), 4);
    put(static_cast<std::uint32_t>(image.height()), 4);
    put(1, 2);
    put(32, 2);
    put(0, 4);
    put(pixels, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    // A positive height means the rows are stored bottom up. Each pixel value is 0xAARRGGBB, so
    // writing its low byte first gives the blue, green, red order of the file.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            put(image.pixel(x, y), 4);
    return b;
}

} // namespace

// The first record takes up to 8220 bytes and each CONTINUE up to 8212, so 20000 splits into 8220
// + 8212 + 3568. The other cases sit on the limits: a full record must not be followed by an empty
// one, and one byte more must start a new one.
TEST(BgPicRecord, SplitsItsBlobIntoContinueRecords) {
    struct Case {
        std::size_t size;
        std::vector<std::pair<int, int>> records;
    };
    const Case cases[] = {
        {20000, {{0xE9, 8220}, {0x3C, 8212}, {0x3C, 3568}}}, {8220, {{0xE9, 8220}}}, {8221, {{0xE9, 8220}, {0x3C, 1}}},
        {8220 + 8212, {{0xE9, 8220}, {0x3C, 8212}}}, {8220 + 8213, {{0xE9, 8220}, {0x3C, 8212}, {0x3C, 1}}}};
    for (const Case &c : cases) {
        const TBytes blob = Blob(c.size);
        const TBytes first(blob.begin(),
                           blob.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(c.size, 8220)));
        std::unique_ptr<TContinueRecord> chain;
        // Cuts the rest of the blob the same way a file would hold it, so that reading and writing
        // back can be compared byte for byte.
        for (std::size_t at = 8220, n = 0; at < c.size; at += n) {
            n = std::min<std::size_t>(c.size - at, 8212);
            auto part =
                std::make_unique<TContinueRecord>(0x3C, TBytes(blob.begin() + static_cast<std::ptrdiff_t>(at),
                                                               blob.begin() + static_cast<std::ptrdiff_t>(at + n)));
            if (!chain) {
                chain = std::move(part);
            } else {
                // A further part goes on the tail of the chain, found by walking the links, so the
                // parts stay in blob order.
                TxBaseRecord *last = chain.get();
                while (last->Continue())
                    last = last->Continue();
                last->AddContinue(std::move(part));
            }
        }
        // Only a raw pointer to the chain is passed; the test keeps owning it until the end of the
        // iteration.
        auto record = TBgPicRecord::CreateFromFile(first, chain.get());
        THeaderRecordingStream out;
        record->WriteBiff(out, nullptr, 0);
        EXPECT_EQ(out.Headers, c.records) << c.size;
        // The recorded bytes are the bodies alone, joined across records, so they must equal the
        // whole blob.
        EXPECT_EQ(out.Bytes, blob);
        // Every record adds a 4-byte header: 20000 bytes in three records measure 20012.
        EXPECT_EQ(record->FullSize(), static_cast<std::int64_t>(c.size + 4 * c.records.size()));
    }
}

TEST(BgPicRecord, RefusesDataThatDoesNotFillItsSize) {
    // The prefix declares 92 bytes after the first 8. With the blob cut to 60, creating the record
    // still succeeds and the error comes only when it is measured.
    TBytes blob = Blob(100);
    TBytes cut(blob.begin(), blob.begin() + 60);
    auto short_ = TBgPicRecord::CreateFromFile(cut, nullptr);
    std::u16string message;
    EXPECT_EQ(AdapterCode([&] { short_->FullSize(); }, &message), 4);
    EXPECT_NE(message.find(u"BITMAP"), std::u16string::npos);
    TBytes longer = blob;
    longer.resize(120, 1);
    auto long_ = TBgPicRecord::CreateFromFile(longer, nullptr);
    EXPECT_EQ(long_->Data.size(), 100u) << "nothing past the declared size is kept";
    // Trimming the surplus does not make the record acceptable: measuring it still raises the
    // error.
    EXPECT_EQ(AdapterCode([&] { long_->FullSize(); }), 4);
    // Declares 0x7FFFFFFF bytes with none following. The capacity check makes sure that memory is
    // reserved for the data present, not for the number in the prefix.
    TBytes huge = {9, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    auto lying = TBgPicRecord::CreateFromFile(huge, nullptr);
    EXPECT_LT(lying->Data.capacity(), 1000u) << "a declared size is not an allocation";
    // Seven bytes cannot hold the 8-byte prefix, so here creation itself raises the error.
    EXPECT_EQ(AdapterCode([] { TBgPicRecord::CreateFromFile(TBytes(7, 0), nullptr); }), 4);
}

TEST(BgPicRecord, ConvertsPicturesToTheFormatsBitmapAndReadsThemBackAsPng) {
    const QImage source = Picture(QImage::Format_RGB32);
    // Dropping to RGB888 first makes the encoder write 24 bits per pixel, the depth that needs no
    // conversion.
    const TBytes bmp24 = Encoded(source.convertToFormat(QImage::Format_RGB888), "BMP");
    auto plain = TBgPicRecord::Create(BitmapPictureType, bmp24);
    MemOle2 out;
    plain->WriteBiff(out, nullptr, 0);
    const TBytes written = out.GetBytes();
    // Unlike the header-recording stream, this one keeps record headers, so 12 bytes are skipped:
    // 4 of the record header and 8 of the blob prefix. On the other side the 14-byte file header
    // is skipped.
    EXPECT_EQ(TBytes(written.begin() + 12, written.end()), TBytes(bmp24.begin() + 14, bmp24.end()))
        << "a 24-bit bitmap goes in without its file header";

    // Both pictures need converting, one for its depth and one for its format. The first byte
    // tells them apart below, as a PNG does not start with 'B'.
    for (const TBytes &picture : {Bmp32(source), Encoded(source, "PNG")}) {
        auto record = TBgPicRecord::Create(picture[0] == 'B' ? BitmapPictureType : PngPictureType, picture);
        MemOle2 converted;
        record->WriteBiff(converted, nullptr, 0);
        const TBytes blob = converted.GetBytes();
        ASSERT_GT(blob.size(), 12u + 12u);
        // The bitmap header starts after the record header and the prefix, at 4 + 8 = 12. Its
        // first field is its own length, and the bit count lies 10 bytes in.
        EXPECT_EQ(ReadUInt32LE(blob, 4 + 8), 12u) << "a core header";
        EXPECT_EQ(ReadUInt16LE(blob, 4 + 8 + 10), 24);
        EXPECT_EQ(record->FullSize(), static_cast<std::int64_t>(blob.size()));

        // Dropping just the first 4 bytes is enough because the picture fits one record: 8 + 12 +
        // 5 rows of 24 bytes = 140, so there are no CONTINUE headers within the data.
        auto read = TBgPicRecord::CreateFromFile(TBytes(blob.begin() + 4, blob.end()), nullptr);
        int type = 0;
        const TBytes png = read->GetPicture(type);
        EXPECT_EQ(type, PngPictureType);
        QImage back;
        ASSERT_TRUE(back.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
        EXPECT_EQ(back.size(), source.size());
        // The far corner should be (180, 200, 200). Rows read in the wrong order would give green
        // 0 there, and wrong row padding would shift it.
        EXPECT_EQ(back.pixelColor(6, 4).rgb(), source.pixelColor(6, 4).rgb());
    }
    // A picture of 32766 pixels across or down still converts; one of 32767 does not.
    const struct {
        int Width, Height;
        bool Converts;
    } sizes[] = {{32766, 1, true}, {32767, 1, false}, {1, 32766, true}, {1, 32767, false}};
    // One side is a single pixel, so each limit is tested alone and the images stay small. A
    // failed conversion shows as a size of 0, not as an exception.
    for (const auto &size : sizes) {
        QImage large(size.Width, size.Height, QImage::Format_RGB32);
        large.fill(Qt::red);
        EXPECT_EQ(TBgPicRecord::Create(PngPictureType, Encoded(large, "PNG"))->FullSize() > 0, size.Converts)
            << size.Width << "x" << size.Height;
    }
    auto broken = TBgPicRecord::Create(PngPictureType, TBytes{1, 2, 3});
    EXPECT_EQ(broken->FullSize(), 0) << "what cannot be converted writes nothing";
    auto copy = plain->CopyForSheet(nullptr);
    EXPECT_EQ(copy->FullSize(), plain->FullSize());
}

TEST(BgPicRecord, IndexedBitmapsReadBackWithTheirPalette) {
    // Twenty colours in a picture of 8 bits per pixel, large enough that a wrong pixel offset
    // still lies inside it.
    QImage indexed(64, 40, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 20; ++i)
        colours.push_back(qRgb(i * 12, 255 - i * 12, (i * 40) % 256));
    // The table has to be in place before the pixels are set, since setPixel takes an index into
    // it for this format.
    indexed.setColorTable(colours);
    // Each row starts 7 colours further on than the one above, so neighbours differ in both
    // directions and a misplaced start of the pixels changes their colours.
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, static_cast<uint>((x + 7 * y) % 20));
    const TBytes file = Encoded(indexed, "BMP");
    // The test depends on the encoder keeping 8 bits per pixel; the bit count is 14 bytes into the
    // info header, which follows the 14-byte file header.
    ASSERT_EQ(ReadUInt16LE(file, 14 + 14), 8);
    const std::uint32_t used = ReadUInt32LE(file, 14 + 32);
    TBytes dib(file.begin() + 14, file.end());
    // The same pixels behind a full palette of 256 entries.
    TBytes full(dib.begin(), dib.begin() + 40);
    // Clears the count of colours used; 0 stands for the full 256 at this depth.
    full[32] = full[33] = full[34] = full[35] = 0;
    // The same rule applies when reading the encoder's own header. With 20 colours used the
    // palette ends at 40 + 80 = 120.
    const std::size_t paletteEnd = 40 + 4 * (used ? used : 256);
    full.insert(full.end(), dib.begin() + 40, dib.begin() + static_cast<std::ptrdiff_t>(paletteEnd));
    // Fills the palette up to 256 entries with zeros. No pixel refers to the added entries, as the
    // indexes stay below 20, so both cases must give the same picture.
    full.resize(40 + 4 * 256, 0);
    full.insert(full.end(), dib.begin() + static_cast<std::ptrdiff_t>(paletteEnd), dib.end());
    const struct {
        const char *name;
        TBytes dib;
    } cases[] = {{"palette of the colours used", dib}, {"palette of 256 entries", full}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the 8-byte prefix in front of the bitmap. Even with the full palette the blob is 8
        // + 40 + 1024 + 2560 = 3632 bytes, so it fits a first record and needs no chain.
        TBytes blob(8 + c.dib.size());
        blob[0] = 9;
        blob[2] = 1;
        for (int i = 0; i < 4; ++i)
            blob[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.dib.size() >> (8 * i));
        std::copy(c.dib.begin(), c.dib.end(), blob.begin() + 8);
        auto read = TBgPicRecord::CreateFromFile(blob, nullptr);
        int type = 0;
        const TBytes png = read->GetPicture(type);
        EXPECT_EQ(type, PngPictureType);
        QImage back;
        ASSERT_TRUE(back.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
        ASSERT_EQ(back.size(), indexed.size());
        // Counting the differences gives one number on failure instead of up to 2560 messages. The
        // size is asserted first so that the loop stays inside both images.
        int wrong = 0;
        for (int y = 0; y < indexed.height(); ++y)
            for (int x = 0; x < indexed.width(); ++x)
                wrong += back.pixel(x, y) != indexed.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}
