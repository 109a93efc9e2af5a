// The blip store: identical pictures, reference counts, pictures taken out as files, and the zlib
// framing of metafiles checked against zlib's own reader and Python's.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/Compressor.h"
#include "sheet/workbook/escher/EscherReader.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Writes value little-endian in the given number of bytes. Beyond 8 bytes it pushes zeros instead
// of shifting, since shifting a 64-bit value by 64 or more is undefined. That lets Put(data, 0,
// 12) fill a longer gap.
void Put(TBytes &out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(i < 8 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
}

TBytes Append(TBytes a, const TBytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// BSE body: fixed part, name, blip record (header + body).
TBytes BseBody(int winType, const TBytes &identifier, const std::string &name, int blipInstance, int blipType,
               const TBytes &blip, std::uint32_t refs = 1) {
    // The fixed part is 36 bytes: two type bytes, 16 of identifier, then 2 + 4 + 4 + 4 + 1 + 1 +
    // 2. The name length sits at offset 33, and the blip header starts at 36 plus that length.
    TBytes b;
    b.push_back(static_cast<std::uint8_t>(winType));
    b.push_back(static_cast<std::uint8_t>(winType));
    // A shorter identifier repeats until 16 bytes are filled. It must not be empty, because its
    // size is the divisor.
    for (int i = 0; i < 16; ++i)
        b.push_back(identifier[i % identifier.size()]);
    Put(b, 0xFF, 2);
    // The size field counts the 8-byte blip header as well as the blip's bytes, whereas the length
    // inside the blip header below counts the bytes alone.
    Put(b, static_cast<std::uint32_t>(blip.size() + 8), 4);
    Put(b, refs, 4);
    Put(b, 0, 4);
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(name.size()));
    Put(b, 0, 2);
    b.insert(b.end(), name.begin(), name.end());
    // The low four bits of this word are the version, here 0, and the instance fills the upper
    // twelve: 0x6E0 is stored as 0x6E00.
    Put(b, static_cast<std::uint32_t>(blipInstance << 4), 2);
    Put(b, static_cast<std::uint32_t>(blipType), 2);
    Put(b, static_cast<std::uint32_t>(blip.size()), 4);
    return Append(b, blip);
}

// Parses a body as if it came from a file. The record's instance repeats the type byte at the
// start of the body, so type 6 gives 0x62 with version 2. Without a group the record stands alone,
// which is enough for comparing and extracting.
std::unique_ptr<TEscherBSERecord> Bse(const TBytes &body, TEscherDwgGroupCache *group = nullptr) {
    auto r = std::make_unique<TEscherBSERecord>(
        TEscherRecordHeader{static_cast<std::uint16_t>(body[0] << 4 | 2), EscherBSEId,
                            static_cast<std::uint32_t>(body.size())},
        group, nullptr, nullptr);
    r->ReadBody(body.data(), static_cast<int>(body.size()));
    return r;
}

TBytes Extracted(const TEscherBSERecord &bse) {
    TMemoryStream out;
    int type = -1;
    bse.SavePicture(&out, type);
    return out.Data();
}

// expected must be at least the real inflated size, or uncompress reports a full buffer instead of
// Z_OK. The result is cut to the size zlib reports, so a stream that comes out short shows up as a
// difference in the caller's comparison.
TBytes Inflate(const TBytes &zlibData, std::size_t expected) {
    TBytes out(expected);
    uLongf size = static_cast<uLongf>(expected);
    EXPECT_EQ(uncompress(out.data(), &size, zlibData.data(), static_cast<uLong>(zlibData.size())), Z_OK);
    out.resize(size);
    return out;
}

const TBytes Id16 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(BlipStore, IdenticalPicturesAreOneBlipWhateverTheirNames) {
    const TBytes png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const TBytes blip = Append(Append(Id16, {0xFF}), png);
    auto a = Bse(BseBody(6, Id16, "one", 0x6E0, 0xF01E, blip));
    auto b = Bse(BseBody(6, Id16, "two", 0x6E0, 0xF01E, blip));
    EXPECT_EQ(a->CompareWith(*b), 0);
    // One bit of the last picture byte differs while identifier and name stay the same, so the
    // comparison has to look past the identifier.
    TBytes other = blip;
    other.back() ^= 1;
    auto c = Bse(BseBody(6, Id16, "one", 0x6E0, 0xF01E, other));
    EXPECT_NE(a->CompareWith(*c), 0);

    TEscherDwgGroupCache group;
    TEscherBStoreRecord store({0x1F, EscherBStoreId, 0}, &group, nullptr, nullptr);
    store.Children.Add(Bse(BseBody(6, Id16, "one", 0x6E0, 0xF01E, other), &group));
    store.Children.Add(Bse(BseBody(6, Id16, "one", 0x6E0, 0xF01E, blip), &group));
    EXPECT_GE(store.Children.FindBlip(*b), 0); // the second shape finds the first picture
    store.NumberBlips();
    // Looked up again after NumberBlips, by content rather than by position. BseBody gave the
    // record one reference, so AddRef brings it to two and the second ReleaseRef below to zero.
    auto *found = static_cast<TEscherBSERecord *>(store.Children.ItemAt(store.Children.FindBlip(*b)));
    found->AddRef();
    EXPECT_EQ(found->BlipReferenceCount(), 2u);
    found->ReleaseRef();
    EXPECT_EQ(store.BlipCount(), 2);
    found->ReleaseRef(); // the last reference takes the picture out of the store
    EXPECT_EQ(store.BlipCount(), 1);
    // The remaining picture is fetched from the store afresh, as found is not to be used after its
    // last release. Blip numbers count from 1, so the one picture left has number 1.
    EXPECT_EQ(static_cast<TEscherBSERecord *>(store.Children.ItemAt(0))->BlipIndex, 1);
}

TEST(BlipStore, PicturesComeOutAsFiles) {
    const TBytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 9, 9};
    // Two identifiers (instance 0x46B) and the tag byte before the file data.
    auto twoIds = Bse(BseBody(5, Id16, "", 0x46B, 0xF01D, Append(Append(Append(Id16, Id16), {0xFF}), jpeg)));
    EXPECT_EQ(Extracted(*twoIds), jpeg);
    // Instance 0x46A has a single identifier, so the file data starts after 17 bytes; with 0x46B
    // it starts after 33. The instance is what tells the two layouts apart.
    auto oneId = Bse(BseBody(5, Id16, "pic", 0x46A, 0xF01D, Append(Append(Id16, {0xFF}), jpeg)));
    EXPECT_EQ(Extracted(*oneId), jpeg);
    int type = -1;
    // With a null stream nothing is written and the call just reports the image type.
    oneId->SavePicture(nullptr, type);
    EXPECT_EQ(type, xitJpeg);

    struct DibCase {
        const char *name;
        int headerSize, bits, compression, used;
        std::uint32_t bitsOffset;
    };
    // bitsOffset is 14 for the file header, plus the DIB header, plus the colour table. Info
    // headers use 4 bytes a colour (256 * 4 = 1024, or 3 * 4 = 12 when three are used), core
    // headers 3 (2 * 3 = 6). Bit fields add three 4-byte masks, and 24-bit images have no table.
    const DibCase dibs[] = {
        {"8-bit info header", 40, 8, 0, 0, 14 + 40 + 1024},
        {"24-bit info header", 40, 24, 0, 0, 14 + 40},
        {"4-bit with 3 colours used", 40, 4, 0, 3, 14 + 40 + 12},
        {"16-bit bit fields", 40, 16, 3, 0, 14 + 40 + 12},
        {"1-bit core header", 12, 1, 0, 0, 14 + 12 + 6},
        {"24-bit core header", 12, 24, 0, 0, 14 + 12},
    };
    for (const DibCase &c : dibs) {
        TBytes dib;
        Put(dib, c.headerSize, 4);
        if (c.headerSize == 12) {
            Put(dib, 2, 2), Put(dib, 2, 2), Put(dib, 1, 2), Put(dib, c.bits, 2);
        } else {
            Put(dib, 2, 4), Put(dib, 2, 4), Put(dib, 1, 2), Put(dib, c.bits, 2), Put(dib, c.compression, 4);
            // Bytes so far are 4 + 4 + 4 + 2 + 2 + 4 = 20. These 12 zeros bring the colour count
            // to offset 32, and the last 4 bytes complete the 40-byte header.
            Put(dib, 0, 12);
            Put(dib, c.used, 4);
            Put(dib, 0, c.headerSize - 36);
        }
        // Filler standing for the table and pixels. It is shorter than the 1024-byte table of the
        // 8-bit case, so the expected offset there can come from the header fields but not from
        // the data's length.
        dib.resize(dib.size() + 64, 0x55);
        auto bmp = Bse(BseBody(7, Id16, "", 0x7A8, 0xF01F, Append(Append(Id16, {0xFF}), dib)));
        const TBytes file = Extracted(*bmp);
        ASSERT_EQ(file.size(), dib.size() + 14) << c.name;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(ReadUInt32LE(file, 2), file.size()) << c.name;
        EXPECT_EQ(ReadUInt32LE(file, 10), c.bitsOffset) << c.name;
        EXPECT_EQ(TBytes(file.begin() + 14, file.end()), dib) << c.name;
    }
}

// Builds identifier (16), uncompressed size at 16, bounds at 20, eight zero bytes at 36, stored
// size at 44, compression byte at 48 (0 deflated, 0xFE as is) and filter byte at 49. The metafile
// data starts at offset 50.
TBytes MetafileBlip(const TBytes &metafile, bool compress, std::int32_t right) {
    TBytes data = Id16;
    Put(data, static_cast<std::uint32_t>(metafile.size()), 4);
    for (std::int32_t v : {0, 0, right, 300})
        Put(data, static_cast<std::uint32_t>(v), 4);
    Put(data, 0, 8);
    TMemoryStream packed;
    if (compress)
        TCompressor::CompressAll(metafile, 0, packed);
    const TBytes stored = compress ? packed.Data() : metafile;
    Put(data, static_cast<std::uint32_t>(stored.size()), 4);
    data.push_back(compress ? 0 : 0xFE);
    data.push_back(0xFE);
    return Append(data, stored);
}

TEST(BlipStore, MetafilesGetAPlaceableHeaderAndAreInflated) {
    TBytes wmf;
    for (int i = 0; i < 5000; ++i)
        wmf.push_back(static_cast<std::uint8_t>(i % 13));
    for (bool compress : {true, false}) {
        auto bse = Bse(BseBody(3, Id16, "", 0x216, 0xF01B, MetafileBlip(wmf, compress, 70000)));
        const TBytes file = Extracted(*bse);
        ASSERT_EQ(file.size(), 22 + wmf.size()) << compress;
        EXPECT_EQ(ReadUInt32LE(file, 0), PlaceableKey);
        // 70000 is 0x11170, too wide for the header's 16-bit bounds.
        EXPECT_EQ(ReadUInt16LE(file, 10), 0x1170) << "70000 keeps its low 16 bits";
        EXPECT_EQ(ReadUInt16LE(file, 12), 300);
        EXPECT_EQ(ReadUInt16LE(file, 14), 96);
        // The placeable header's checksum is the XOR of its first ten words, bytes 0 to 19, and is
        // stored at offset 20.
        std::uint16_t sum = 0;
        for (int at = 0; at < 20; at += 2)
            sum ^= ReadUInt16LE(file, at);
        EXPECT_EQ(ReadUInt16LE(file, 20), sum);
        EXPECT_EQ(TBytes(file.begin() + 22, file.end()), wmf);
    }
    // An EMF comes out without the 22 extra bytes. The content is not parsed, so the same
    // arbitrary bytes serve for both kinds.
    auto emf = Bse(BseBody(2, Id16, "", 0x3D4, 0xF01A, MetafileBlip(wmf, true, 10)));
    EXPECT_EQ(Extracted(*emf), wmf);

    // A metafile that inflates past its declared size, or is no zlib data, is refused.
    TBytes lying = MetafileBlip(wmf, true, 10);
    // The field is little-endian and this replaces its low byte alone: 5000 is 0x1388 and becomes
    // 0x130A, or 4874, still less than the data inflates to.
    lying[16] = 10; // declared uncompressed size 10
    auto bad = Bse(BseBody(3, Id16, "", 0x216, 0xF01B, lying));
    EXPECT_THROW(Extracted(*bad), EZDecompressionError);
    TBytes garbage = MetafileBlip(wmf, true, 10);
    // Data starts at 16 + 34 = 50, and the two zlib header bytes are kept so that the failure
    // comes from the deflate data. A first byte of 0xFF selects block type 3, which deflate
    // reserves.
    for (std::size_t i = 16 + 34 + 2; i < garbage.size(); ++i)
        garbage[i] = 0xFF;
    auto broken = Bse(BseBody(3, Id16, "", 0x216, 0xF01B, garbage));
    EXPECT_THROW(Extracted(*broken), EZDecompressionError);
    // The blip ends after its identifier, before any size field, so this fails as a damaged record
    // and not as a decompression error.
    auto cut = Bse(BseBody(3, Id16, "", 0x216, 0xF01B, TBytes(Id16.begin(), Id16.end())));
    EXPECT_THROW(Extracted(*cut), EZoduVerXlsAdapterException);
}

TEST(BlipStore, NewPictureFillsItsRecord) {
    const TBytes png = {0x89, 'P', 'N', 'G', 4, 5};
    TBytes head(36, 0);
    head[0] = head[1] = 6;
    head[33] = 3;
    for (char c : {'a', 'b', 'c'})
        head.push_back(static_cast<std::uint8_t>(c));
    // The record size has to match what is filled in: 39 bytes of head with name, 8 of blip header
    // and 6 of picture, 53 in total.
    TEscherBSERecord bse({0x62, EscherBSEId, static_cast<std::uint32_t>(head.size() + 8 + png.size())}, nullptr,
                         nullptr, nullptr);
    TMemoryStream picture(png);
    std::uint8_t *blipHeader = bse.SetBlipData(head, picture);
    EXPECT_TRUE(bse.IsComplete());
    // The returned pointer leads into Body, at the blip header right behind the 36 fixed bytes and
    // the 3-byte name.
    EXPECT_EQ(blipHeader, bse.Body.data() + 39);
    EXPECT_EQ(TBytes(bse.Body.end() - 6, bse.Body.end()), png);
    // Ten bytes cannot hold the 53 that head, blip header and picture need, so the call throws.
    TEscherBSERecord wrong({0x62, EscherBSEId, 10}, nullptr, nullptr, nullptr);
    TMemoryStream again(png);
    EXPECT_THROW(wrong.SetBlipData(head, again), EZoduVerXlsAdapterException);
}

TEST(Compressor, ZlibFramingIsReadByZlibAndPython) {
    TBytes data;
    for (int i = 0; i < 30000; ++i)
        data.push_back(static_cast<std::uint8_t>((i * i) >> 3));
    TMemoryStream whole;
    TCompressor::CompressAll(data, 0, whole);
    EXPECT_EQ(whole.Data()[0], 0x78);
    EXPECT_EQ(whole.Data()[1], 0x9C);
    EXPECT_EQ(Inflate(whole.Data(), data.size()), data);
    const std::uint32_t adler = Adler32(1, data.data(), data.size());
    EXPECT_EQ(adler, adler32(1, data.data(), static_cast<uInt>(data.size())));
    const TBytes &z = whole.Data();
    // zlib ends its stream with the Adler-32 of the uncompressed data, most significant byte
    // first, unlike the little-endian fields of the records above.
    EXPECT_EQ(static_cast<std::uint32_t>(z[z.size() - 4] << 24 | z[z.size() - 3] << 16 | z[z.size() - 2] << 8 |
                                         z[z.size() - 1]),
              adler);

    TMemoryStream pieces;
    TCompressor c;
    // The first call takes 1000 bytes from offset 0; the second, without a count, takes the rest.
    // FinishStream must come last, as the stream is incomplete until it is ended. The pieces must
    // inflate as one stream, though they need not equal the bytes of the whole.
    c.WriteChunk(data, 0, pieces, 1000);
    c.WriteChunk(data, 1000, pieces);
    c.FinishStream(pieces);
    EXPECT_EQ(Inflate(pieces.Data(), data.size()), data);
    TMemoryStream back;
    TCompressor::InflateFrom(pieces.Data(), 0, back, static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(back.Data(), data);
    TMemoryStream shortBack;
    // The last argument is an upper limit: the exact size passes above, and one byte less throws.
    EXPECT_THROW(TCompressor::InflateFrom(pieces.Data(), 0, shortBack, static_cast<std::int64_t>(data.size()) - 1),
                 EZDecompressionError);

    TTempFolder folder;
    {
        // The inner block closes the file, and so flushes it, before the other process opens it.
        std::ofstream f(folder.File("z.bin"), std::ios::binary);
        f.write(reinterpret_cast<const char *>(z.data()), static_cast<std::streamsize>(z.size()));
    }
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zlib; d = zlib.decompress(open(sys.argv[1], 'rb').read()); "
                          "print(len(d), zlib.adler32(d))",
                          folder.File("z.bin")},
                         &out),
              0);
    EXPECT_EQ(out, std::to_string(data.size()) + " " + std::to_string(adler) + "\n");

    // A placeable WMF drops its 22-byte header before compression.
    TBytes placeable(22, 0);
    // These bytes are the key 0x9AC6CDD7 in little-endian order. The other header fields, checksum
    // included, stay zero, so the key is enough for the header to be recognised and dropped.
    placeable[0] = 0xD7, placeable[1] = 0xCD, placeable[2] = 0xC6, placeable[3] = 0x9A;
    TMemoryStream meta;
    CompressMetafile(Append(placeable, data), meta, false);
    EXPECT_EQ(Inflate(meta.Data(), data.size()), data);
}

TEST(BlipKinds, TypesAndInstances) {
    EXPECT_EQ(WinBlipTypeOf(xitPng), 6);
    EXPECT_EQ(BlipRecordTypeOf(xitEmf), 0xF01A);
    EXPECT_EQ(BlipInstanceOf(xitBmp), 0x7A8);
    // TIFF has no blip type of its own and falls back to 1, the unknown type. Record types run
    // parallel to these numbers from 0xF018: EMF is 2 and gives 0xF01A, unknown is 1 and gives
    // 0xF019.
    EXPECT_EQ(WinBlipTypeOf(xitTiff), 1);
    EXPECT_EQ(BlipRecordTypeOf(xitUnknown), 0xF019);
    EXPECT_EQ(ImageTypeOf(5), xitJpeg);
    EXPECT_EQ(ImageTypeOf(4), xitUnknown);
}

} // namespace
} // namespace sheet
