// The bitmap reader against Qt's own reader on files ImageMagick makes, and against crafted
// files: every bad size, offset and run is an error, never a read outside the data.
#include "shared/services/imaging/BigBitmap.h"
#include "shared/services/imaging/DIBUtils.h"

#include "BmpFiles.h"
#include "testing/TempFolder.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Checks the bitmap reader in two ways: against Qt's decoding of files that ImageMagick converts
// from one picture, and against files built byte by byte with a known fault or a known result.
// This fixture draws the source picture once for its suite and keeps it in a shared static folder,
// where Make adds one converted file per case. The crafted cases go through LoadError, which
// reduces a load to its error message or "loaded". Later tests inspect headers, palettes and
// pixels of single small files, then call the converters directly.
class ConvertedFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FTemp = new TTempFolder;
        // Shapes and a gradient, so that palettes, rows and padding all matter.
        ASSERT_EQ(
            RunProgram({"convert", "-size", "37x23", "gradient:yellow-navy", "-fill", "red", "-draw",
                        "rectangle 3,3 20,12", "-fill", "#30a050", "-draw", "line 0,22 36,0", FTemp->File("in.png")}),
            0);
    }
    static void TearDownTestSuite() {
        delete FTemp;
        FTemp = nullptr;
    }
    // The name carries ImageMagick's format prefix: "BMP3:b1.bmp" gives the file b1.bmp in the
    // folder and the argument "BMP3:" plus its path. Without a colon, find answers npos, and npos
    // + 1 is 0, so the prefix is empty and the whole name is the file.
    static std::string Make(const std::string &name, const std::vector<std::string> &options) {
        std::vector<std::string> argv{"convert", FTemp->File("in.png")};
        // The options stand between input and output, because ImageMagick applies them to the
        // picture already read.
        argv.insert(argv.end(), options.begin(), options.end());
        std::string file = FTemp->File(name.substr(name.find(':') + 1));
        argv.push_back(name.substr(0, name.find(':') + 1) + file);
        // A failed conversion is recorded but does not stop the case; the path is returned all the
        // same.
        EXPECT_EQ(RunProgram(argv), 0) << name;
        return file;
    }
    static TTempFolder *FTemp;
};
TTempFolder *ConvertedFiles::FTemp = nullptr;

struct TConverted {
    const char *Name;
    std::vector<std::string> Options;
    int Bits;        // bit count of the file, as checked below
    int Compression; // of the file
    int Tolerance;   // 5-bit channels widen with a different rounding in Qt
};

class ConvertedCase : public ConvertedFiles, public ::testing::WithParamInterface<TConverted> {};

TEST_P(ConvertedCase, DecodesLikeQImage) {
    const TConverted &c = GetParam();
    std::string path = Make(c.Name, c.Options);
    TMemoryStream stream(ReadFileBytes(path.c_str()));
    // Loaded twice: here into the bare record to check the header fields, then below into a bitmap
    // to check the pixels.
    TSepDIB dib;
    LoadDIBFromStream(dib, stream);
    EXPECT_EQ(dib.BitCount(), c.Bits);
    // In the file format 0 is plain rows, 1 is 8-bit run lengths and 3 is bit fields. The value is
    // still the file's own at this stage.
    EXPECT_EQ(int(dib.W3Head.biCompression), c.Compression);
    // The record holds a 40-byte header even for the OS/2 cases, whose files have a shorter one.
    EXPECT_EQ(dib.W3Head.biSize, 40u);

    TBigBitmap bitmap;
    bitmap.LoadFromFile(path);
    QImage expected(QString::fromStdString(path));
    ASSERT_FALSE(expected.isNull());
    // These stop the case on a mismatch, since the loop below takes its limits from Qt's picture.
    ASSERT_EQ(bitmap.Width(), expected.width());
    ASSERT_EQ(bitmap.Height(), expected.height());
    // Wrong pixels are counted and reported once, as a bad decode could otherwise print up to 37 x
    // 23 = 851 failures.
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            QRgb q = expected.pixel(x, y);
            TColor ours = bitmap.Canvas().Pixel(x, y);
            // Channels are compared one by one against the tolerance, which is 0 except for the
            // 16-bit cases. Alpha is left out.
            if (std::abs(GetRValue(ours) - qRed(q)) > c.Tolerance ||
                std::abs(GetGValue(ours) - qGreen(q)) > c.Tolerance ||
                std::abs(GetBValue(ours) - qBlue(q)) > c.Tolerance)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagick, ConvertedCase,
    ::testing::Values(TConverted{"BMP3:b1.bmp", {"-monochrome"}, 1, 0, 0},
                      TConverted{"BMP3:b4.bmp", {"-colors", "16", "-type", "palette", "-compress", "none"}, 4, 0, 0},
                      TConverted{"BMP3:b8.bmp", {"-type", "palette", "-compress", "none"}, 8, 0, 0},
                      TConverted{"BMP3:r8.bmp", {"-type", "palette", "-compress", "RLE"}, 8, 1, 0},
                      TConverted{"BMP:b16.bmp", {"-define", "bmp:subtype=RGB555"}, 16, 3, 8},
                      TConverted{"BMP:b16v5.bmp", {"-define", "bmp:subtype=RGB565"}, 16, 3, 8},
                      TConverted{"BMP3:b24.bmp", {"-type", "truecolor"}, 24, 0, 0},
                      TConverted{"BMP:b32.bmp", {"-alpha", "on", "-define", "bmp:subtype=ARGB8888"}, 32, 3, 0},
                      TConverted{"BMP2:os2.bmp", {"-type", "palette"}, 8, 0, 0},
                      TConverted{"BMP2:os2_24.bmp", {"-type", "truecolor"}, 24, 0, 0}),
    [](const auto &info) {
        // Test names may hold letters, digits and underscores, so "BMP2:os2_24.bmp" is cut down to
        // "os2_24".
        std::string name = info.param.Name;
        name = name.substr(name.find(':') + 1);
        return name.substr(0, name.find('.'));
    });

TSepDIB Load(const std::vector<std::uint8_t> &file) {
    TMemoryStream stream(file);
    TSepDIB dib;
    LoadDIBFromStream(dib, stream);
    return dib;
}

// Loads through TBigBitmap and not just the reader, so refusals by either layer show up, told
// apart by the start of the message.
std::string LoadError(const std::vector<std::uint8_t> &file) {
    try {
        TMemoryStream stream(file);
        TBigBitmap bitmap;
        bitmap.LoadFromStream(stream);
    } catch (const std::exception &e) {
        return e.what();
    }
    return "loaded";
}

// Entries take four bytes: blue, green, red and a zero. Entry i is the gray of level i, and n must
// not pass 256 or the levels start over.
std::vector<std::uint8_t> Gray8Colors(int n) {
    std::vector<std::uint8_t> colors;
    for (int i = 0; i < n; ++i)
        colors.insert(colors.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
    return colors;
}

struct TCrafted {
    const char *Name;
    std::vector<std::uint8_t> File;
    const char *Error;
};

// Cases start from copies of one small file and change what the case needs, so the expected
// message belongs to that change. The base has 4 x 2 pixels of 24 bits, which gives rows of 12
// bytes.
std::vector<TCrafted> CraftedFiles() {
    std::vector<TCrafted> cases;
    TBmpLayout plain;
    plain.Pixels.assign(2 * 12, 0);
    std::vector<std::uint8_t> notBm = MakeBmp(plain);
    notBm[0] = 'P';
    cases.push_back({"NotBM", notBm, "LoadDIBFromStream: File type is invalid"});
    TBmpLayout s = plain;
    // Neither the 12 bytes of the OS/2 header nor as long as the 40-byte one.
    s.HeaderSize = 20;
    cases.push_back({"HeaderSize20", MakeBmp(s), "LoadDIBFromStream: Invalid Bitmap Header Size"});
    s = plain, s.HeaderSize = 5000;
    cases.push_back({"HugeHeader", MakeBmp(s), "LoadDIBFromStream: Invalid Bitmap Header Size"});
    s = plain, s.HeaderSize = 1025;
    cases.push_back({"HeaderJustPastTheLimit", MakeBmp(s), "LoadDIBFromStream: Invalid Bitmap Header Size"});
    s = plain, s.Height = 0;
    cases.push_back({"HeightZero", MakeBmp(s), "LoadDIBFromStream: Invalid Bitmap Size"});
    s = plain, s.Bits = 3;
    cases.push_back({"BitCount3", MakeBmp(s), "LoadDIBFromStream: Invalid BitCout"});
    // The reader lets this depth pass under an OS/2 header; the refusal comes from the bitmap, as
    // the start of the message shows.
    s = plain, s.HeaderSize = 12, s.Bits = 16;
    cases.push_back({"Os2Bits16", MakeBmp(s), "TBigBitmap.LoadFromStream: Invalid BitCount"});
    s = plain, s.Compression = 1;
    cases.push_back({"Rle8On24Bits", MakeBmp(s), "LoadDIBFromStream: Invalid Compression"});
    // One bit per pixel still means 125,000,000 bytes a row, times 1,000,000,000 rows, against 24
    // bytes of data.
    s = plain, s.Width = 1000000000, s.Height = 1000000000, s.Bits = 1;
    cases.push_back({"HugeSizeShortData", MakeBmp(s), "LoadDIBFromStream: Bitmap data is too short"});
    s = plain, s.Width = 0;
    cases.push_back({"WidthZero", MakeBmp(s), "LoadDIBFromStream: Invalid Bitmap Size"});
    s = plain, s.Width = -4;
    cases.push_back({"NegativeWidth", MakeBmp(s), "LoadDIBFromStream: Invalid Bitmap Size"});
    // The stated size reaches far past the real end, so the load fails with the message of
    // ReadBuffer.
    s = plain, s.FileSize = 0xFFFFFFF0u;
    cases.push_back({"FileSizeBeyondData", MakeBmp(s), "Stream read error"});
    // The headers take up the first 54 bytes, so pixels cannot begin at 20.
    s = plain, s.BitsOffset = 20;
    cases.push_back({"BitsInsideHeader", MakeBmp(s), "LoadDIBFromStream: Invalid Bits Offset"});
    // The file would end at 40, before its pixels begin at 54.
    s = plain, s.FileSize = 40;
    cases.push_back({"FileSizeBeforeBits", MakeBmp(s), "LoadDIBFromStream: Invalid Bits Offset"});
    std::vector<std::uint8_t> cut = MakeBmp(plain);
    // Leaves the 14-byte file header and 16 of the 40 bytes of the info header.
    cut.resize(30);
    cases.push_back({"CutInHeader", cut, "Stream read error"});
    s = plain, s.Bits = 8, s.Colors = Gray8Colors(256);
    s.Pixels.assign(20, 0);
    s.Compression = 3;
    cases.push_back({"BitFieldsOn8Bits", MakeBmp(s), "LoadDIBFromStream: Invalid Compression"});
    // The colour bytes serve as three 4-byte masks, low byte first: red 0, green 0x03E0 and blue
    // 0x001F. The empty red mask is what gets refused.
    s = plain, s.Bits = 16, s.Compression = 3, s.Colors = {0, 0, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0};
    s.Pixels.assign(2 * 8, 0);
    cases.push_back({"ZeroMask", MakeBmp(s), "TBigBitmap.LoadFromStream: Invalid Masks"});
    // Run-length data: width 4, height 2.
    auto rle8 = [&](std::vector<std::uint8_t> data) {
        TBmpLayout r = plain;
        r.Bits = 8, r.Compression = 1, r.Colors = Gray8Colors(256), r.Pixels = std::move(data);
        return MakeBmp(r);
    };
    // In run-length data a pair is a count and a value, and a count of 0 starts a command: 0 ends
    // the line, 1 ends the bitmap, 2 moves right and up, and 3 or more copies that many values.
    // Here a run of 5 meets a width of 4.
    cases.push_back({"Rle8RunPastEdge", rle8({5, 1, 0, 1}), "Convert8BitRLETo8BitRGB: Bad RLE Data 4"});
    cases.push_back({"Rle8DeltaPastEdge", rle8({0, 2, 5, 0, 0, 1}), "Convert8BitRLETo8BitRGB: Bad RLE Data 2"});
    // Five values are followed by a zero, because a copied stretch is padded to an even number of
    // bytes.
    cases.push_back(
        {"Rle8AbsolutePastEdge", rle8({0, 5, 1, 2, 3, 4, 5, 0, 0, 1}), "Convert8BitRLETo8BitRGB: Bad RLE Data 3"});
    // Two line ends use up the two rows; the third goes past the end.
    cases.push_back(
        {"Rle8EndOfLinePastEnd", rle8({0, 0, 0, 0, 0, 0, 0, 1}), "Convert8BitRLETo8BitRGB: Bad RLE Data 1"});
    // Two line ends put the position just past the last row, where a run of 2 has no room.
    cases.push_back({"Rle8RunBelowEnd", rle8({0, 0, 0, 0, 2, 7}), "Convert8BitRLETo8BitRGB: Bad RLE Data 4"});
    // Each limit above, reached but not passed.
    cases.push_back({"Rle8RunToEdge", rle8({4, 1, 0, 1}), "loaded"});
    cases.push_back({"Rle8DeltaToEdge", rle8({0, 2, 4, 0, 0, 1}), "loaded"});
    // The move ends at row 2, one past the last. That is accepted as long as nothing is drawn
    // there.
    cases.push_back({"Rle8DeltaToEnd", rle8({0, 2, 0, 2, 0, 1}), "loaded"});
    cases.push_back({"Rle8AbsoluteToEdge", rle8({0, 4, 1, 2, 3, 4, 0, 1}), "loaded"});
    cases.push_back({"Rle8EndOfLineToEnd", rle8({0, 0, 0, 0, 0, 1}), "loaded"});
    auto rle4 = [&](std::vector<std::uint8_t> data) {
        TBmpLayout r = plain;
        r.Width = 5, r.Bits = 4, r.Compression = 2, r.Colors = Gray8Colors(16), r.Pixels = std::move(data);
        return MakeBmp(r);
    };
    // Width 5 has rows of 4 bytes: runs may reach pixel 8 (the padding), not beyond.
    cases.push_back({"Rle4RunPastEdge", rle4({9, 0x12, 0, 1}), "Convert4BitRLETo4BitRGB: Bad RLE Data 8"});
    // A move of 9 goes past pixel 8, the end of the padded row.
    cases.push_back({"Rle4DeltaPastEdge", rle4({0, 2, 9, 0, 0, 1}), "Convert4BitRLETo4BitRGB: Bad RLE Data 6"});
    // Nine pixels take 5 bytes, two to a byte, and a zero makes the count even.
    cases.push_back({"Rle4AbsolutePastEdge", rle4({0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 1}),
                     "Convert4BitRLETo4BitRGB: Bad RLE Data 7"});
    cases.push_back(
        {"Rle4EndOfLinePastEnd", rle4({0, 0, 0, 0, 0, 0, 0, 1}), "Convert4BitRLETo4BitRGB: Bad RLE Data 5"});
    // Sizes whose room would be taken before the data is looked at, or whose arithmetic overflows.
    TBmpLayout huge = plain;
    // Expanded, this would take 40000 x 40000 = 1,600,000,000 bytes, while the data is a lone
    // end-of-bitmap command.
    huge.Bits = 8, huge.Compression = 1, huge.Colors = Gray8Colors(256), huge.Width = 40000, huge.Height = 40000;
    huge.Pixels = {0, 1};
    cases.push_back({"Rle8FarLargerThanItsData", MakeBmp(huge), "Convert8BitRLETo8BitRGB: Bitmap data is too short"});
    // A row of 40000 pixels at 4 bits takes 20000 bytes, so this height asks for about 34 million
    // million bytes.
    huge.Bits = 4, huge.Compression = 2, huge.Colors = Gray8Colors(16), huge.Height = 1694498564;
    cases.push_back({"Rle4FarLargerThanItsData", MakeBmp(huge), "Convert4BitRLETo4BitRGB: Bitmap data is too short"});
    // A row has nearly 2^33 bytes and there are nearly 2^31 rows, so the product comes close to
    // 2^64 and does not fit a signed 64-bit number.
    s = plain, s.Bits = 32, s.Width = 0x7FFFFFFF, s.Height = 0x7FFFFFFF, s.Pixels.assign(16, 0);
    cases.push_back({"StrideTimesHeightOverflows", MakeBmp(s), "LoadDIBFromStream: Bitmap data is too short"});
    return cases;
}

class CraftedCase : public ::testing::TestWithParam<TCrafted> {};

TEST_P(CraftedCase, IsRefusedWithItsMessage) {
    EXPECT_EQ(LoadError(GetParam().File), GetParam().Error);
}

// The list is built while the tests are being registered, and the Name of a case becomes part of
// its test name, so it must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Files, CraftedCase, ::testing::ValuesIn(CraftedFiles()),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(DIBReader, Os2EightBitsBecomesWindowsHeaderWith256Colours) {
    TBmpLayout s;
    s.HeaderSize = 12, s.Bits = 8, s.Width = 3, s.Height = 1;
    // OS/2 colours take three bytes, with no fourth: blue i, green 0, red 255 - i.
    for (int i = 0; i < 256; ++i)
        s.Colors.insert(s.Colors.end(), {std::uint8_t(i), 0, std::uint8_t(255 - i)});
    // Three pixels and one byte of padding.
    s.Pixels = {0, 7, 255, 0};
    TSepDIB dib = Load(MakeBmp(s));
    EXPECT_EQ(dib.W3Head.biSize, 40u);
    EXPECT_EQ(dib.W3Head.biClrUsed, 256u);
    // The OS/2 header has no field for resolution, so this value is supplied by the reader and not
    // by the file.
    EXPECT_EQ(dib.W3Head.biXPelsPerMeter, 3780);
    std::vector<std::uint32_t> palette = CreateDIBPalette(dib);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[7], 0xFFF80007u); // red 248, blue 7
}

TEST(DIBReader, SixteenBitsWithoutMasksWidenToTwentyFour) {
    TBmpLayout s;
    s.Bits = 16, s.Width = 3, s.Height = 1;
    // The pixels are 0x7C00, 0x03E0 and 0x0010, low byte first, with five bits each for red, green
    // and blue. The last two zeros pad 6 bytes to 8.
    s.Pixels = {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x00, 0, 0}; // red, green, blue 16/31
    TBigBitmap bitmap;
    TMemoryStream stream(MakeBmp(s));
    bitmap.LoadFromStream(stream);
    EXPECT_EQ(bitmap.PixelFormat(), bbpf24bit);
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), RGB(0, 255, 0));
    // 16 x 255 / 31 = 131.6, cut down to 131.
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 0), RGB(0, 0, 131));
}

TEST(DIBReader, ThousandColoursUsedKeeps256) {
    TBmpLayout s;
    // The header claims 1000 colours but the table has 256, the most that 8 bits can address; the
    // pixel offset follows the real table.
    s.Bits = 8, s.ColorsUsed = 1000, s.Colors = Gray8Colors(256);
    s.Pixels.assign(8, 9);
    TSepDIB dib = Load(MakeBmp(s));
    EXPECT_EQ(dib.W3Head.biClrUsed, 256u);
    EXPECT_EQ(CreateDIBPalette(dib).size(), 256u);
}

TEST(DIBReader, PixelsBeyondAShortColourTableAreBlack) {
    TBmpLayout s;
    s.Bits = 8, s.ColorsUsed = 2, s.Width = 2, s.Height = 1;
    // Stored blue, green, red, zero: entry 0 is white and entry 1 is red.
    s.Colors = {255, 255, 255, 0, 0, 0, 255, 0};
    // Index 200 lies within 8 bits but has no entry in a table of two.
    s.Pixels = {1, 200, 0, 0};
    TBigBitmap bitmap;
    TMemoryStream stream(MakeBmp(s));
    bitmap.LoadFromStream(stream);
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), RGB(0, 0, 0));
}

TEST(DIBReader, Rle4Expands) {
    // 5 x 3: an encoded run, a delta, an absolute run, end of line and end of bitmap.
    // (ImageMagick writes no 4-bit runs, so the expected pixels are written out here.)
    TBmpLayout s;
    s.Width = 5, s.Height = 3, s.Bits = 4, s.Compression = 2;
    for (int i = 0; i < 16; ++i)
        s.Colors.insert(s.Colors.end(), {std::uint8_t(i * 16), std::uint8_t(255 - i * 16), std::uint8_t(i * 5), 0});
    // The rows are stored from the bottom up. The run of 5 alternates 3 and 10 in the last row;
    // the move skips one pixel of the middle row before 1, 2, 3 are copied; four sevens fill the
    // top row. Skipped pixels and those after a row's last run keep index 0.
    s.Pixels = {5, 0x3A, 0, 0, 0, 2, 1, 0, 0, 3, 0x12, 0x30, 0, 0, 4, 0x77, 0, 1};
    TBigBitmap bitmap;
    TMemoryStream stream(MakeBmp(s));
    bitmap.LoadFromStream(stream);
    // Gives the colour of table entry i with red first, the reverse of the stored order.
    auto color = [](int i) { return RGB(i * 5, 255 - i * 16, i * 16); };
    const int expected[3][5] = {{7, 7, 7, 7, 0}, {0, 1, 2, 3, 0}, {3, 10, 3, 10, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap.Canvas().Pixel(x, y), color(expected[y][x])) << x << "," << y;
}

TEST(DIBReader, ConvertersRefuseOtherDepths) {
    TSepDIB dib;
    // This pair suits neither converter: the first accepts 8 bits but not this compression, the
    // second needs 4 bits.
    dib.W3Head.biBitCount = 8;
    dib.W3Head.biCompression = BI_RLE4;
    // The inner catch compares the text and throws on, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                Convert8BitRLETo8BitRGB(dib, dib);
            } catch (const EDIBUtilsError &e) {
                EXPECT_STREQ(e.what(), "Convert8BitRLETo8BitRGB: Invalid Bitcount & Compression Combination");
                throw;
            }
        },
        EDIBUtilsError);
    EXPECT_THROW(Convert4BitRLETo4BitRGB(dib, dib), EDIBUtilsError);
    // A record whose rows are shorter than its header says.
    dib.W3Head.biBitCount = 32, dib.W3Head.biCompression = 0, dib.W3Head.biWidth = 100, dib.W3Head.biHeight = 100;
    // The header describes 100 rows of 400 bytes, 40000 in total, against 16 present.
    dib.Bits.assign(16, 0);
    EXPECT_THROW(Convert16Or32BitTo24Bit(dib, dib), EDIBUtilsError);
}

} // namespace

TEST(DIBReader, PaletteSizesOfEachDepth) {
    const struct {
        // Depths of 1, 4 and 8 bits have 2 to the power of the depth as their colour count. The
        // deeper ones hold colours directly and give 0, and so does 2, which is not a depth the
        // table knows.
        int Bits, Colours;
    } cases[] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0}, {2, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(NumColorsOf(c.Bits), c.Colours) << c.Bits;
    }
}
