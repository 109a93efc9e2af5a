// Strip bitmaps: the strip rule, files and clipboard blocks round trip, drawing strip by
// strip and in bands, and drawing across strip borders in picture coordinates.
#include "shared/services/imaging/BigBitmap.h"

#include "BmpFiles.h"
#include "platform/ui/tests/UiTestMain.h"
#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Tests strip bitmaps by filling them with a pattern that encodes each pixel's coordinates,
// passing them through files, clipboard blocks, assignment or drawing, and comparing the result
// with the same formula. FillPattern writes the raw rows and PatternAt gives the colour expected
// there, so the two must change together. ErrorOf turns a thrown exception into its message, or
// "no error" when nothing was thrown, and the texts are compared letter for letter. The last test
// checks the shifted stream on two small arrays.
std::string ErrorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no error";
}

// A 24-bit picture whose every pixel tells its place.
void FillPattern(TBigBitmap &b, int width, int height) {
    // The format is set before the size, and the loop below relies on three bytes per pixel.
    b.SetPixelFormat(bbpf24bit);
    b.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        // Fetched anew for each y, because consecutive rows may lie in different strips and
        // pointer steps would not cross the border.
        std::uint8_t *row = b.GetScanline(y);
        for (int x = 0; x < width; ++x)
            row[3 * x] = std::uint8_t(x), row[3 * x + 1] = std::uint8_t(y), row[3 * x + 2] = std::uint8_t(x ^ y);
    }
}

// FillPattern stores blue, green, red, while RGB takes red first, hence the reversed order. The
// masks repeat its cast to a byte, so x = 300 gives blue 44 in both.
TColor PatternAt(int x, int y) {
    return RGB((x ^ y) & 255, y & 255, x & 255);
}

TEST(BigBitmap, StripRuleForA10000PixelWideTrueColourPicture) {
    TBigBitmap b;
    b.SetPixelFormat(bbpf24bit);
    b.SetSize(10000, 600);
    // A row takes 10000 x 3 = 30000 bytes, and 279 of them make 8,370,000 bytes, just under 8 MiB.
    // The 600 rows thus split into 279, 279 and 42.
    EXPECT_EQ(b.StripHeight(), 279);
    ASSERT_EQ(b.Bitmaps().size(), 3u);
    EXPECT_EQ(b.Bitmaps()[2]->Height(), 600 - 2 * 279);
    EXPECT_EQ(b.Bitmaps()[0]->Stride(), 30000);
    // Row 279 is the first one past strip 0, so it must be row 0 of strip 1.
    EXPECT_EQ(b.GetScanline(279), b.Bitmaps()[1]->ScanLine(0));
    // The last pixel of a picture never drawn on: new strips start out white.
    EXPECT_EQ(b.Canvas().Pixel(9999, 599), clWhite);
}

TEST(BigBitmap, SizeErrorsAndEmptyPicture) {
    TBigBitmap b;
    b.SetSize(10, 10);
    EXPECT_EQ(ErrorOf([&] { b.GetScanline(10); }), "TBigBitmap.GetScanline: Index is out of Range");
    EXPECT_EQ(ErrorOf([&] { b.GetScanline(-1); }), "TBigBitmap.GetScanline: Index is out of Range");
    // A width of 0 leaves no strips, so index 0 now fails with the message about missing bitmaps
    // and no longer with the range message.
    b.SetWidth(0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(ErrorOf([&] { b.GetScanline(0); }), "TBigBitmap.GetScanline: No Bitomaps");
    EXPECT_EQ(ErrorOf([&] { b.SetWidth(-1); }), "TBigBitmap.SetBitmaps: Negative Width");
    EXPECT_EQ(ErrorOf([&] { b.SetHeight(-1); }), "TBigBitmap.SetBitmaps: Negative Height");
    b.SetPixelFormat(bbpf24bit);
    // One row would need 21760 x 3 = 65280 bytes. OriginalDrawStretchesEveryStrip uses 21758
    // pixels, which is still accepted.
    EXPECT_EQ(ErrorOf([&] { b.SetSize(21760, 1); }), "TBigBitmap.SetBitmaps: Too Big Width or Too Many Pixel Bits");
    EXPECT_EQ(ErrorOf([&] { b.Canvas().TextWidth("x"); }), "TBigBitmapCanvas.TExtExtent: No Bitmap");
    EXPECT_EQ(ErrorOf([] { PixelFormatToBBPixelFormat(pf16bit); }), "PixelFormatToBBPixelFormat: Invalid Pixel Format");
    // The picture is still empty after the refused sizes; saving it is no error and writes not
    // even a header.
    TMemoryStream out;
    b.SaveToStream(out);
    EXPECT_TRUE(out.Data().empty());
}

TEST(BigBitmap, TopDownFileOfThreeStripsLoadsInOrder) {
    // 8 bits, 65000 wide: strips of 129 rows.
    TBmpLayout s;
    // The negative height marks a top-down file, whose first stored row is the top one.
    s.Width = 65000, s.Height = -260, s.Bits = 8;
    for (int i = 0; i < 256; ++i)
        s.Colors.insert(s.Colors.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
    // 65000 is a multiple of 4, so the rows need no padding and row r starts at r x 65000.
    s.Pixels.resize(size_t(65000) * 260);
    // One marked pixel per row is enough to catch swapped rows or strips. The remainder keeps the
    // mark within a byte; rows 0 and 251 share a value but lie in different strips.
    for (int r = 0; r < 260; ++r)
        s.Pixels[size_t(r) * 65000] = std::uint8_t(r % 251);
    TMemoryStream stream(MakeBmp(s));
    TBigBitmap b;
    b.LoadFromStream(stream);
    // 260 rows make strips of 129, 129 and 2.
    ASSERT_EQ(b.Bitmaps().size(), 3u);
    EXPECT_EQ(b.StripHeight(), 129);
    EXPECT_EQ(b.Height(), 260);
    for (int r = 0; r < 260; ++r)
        ASSERT_EQ(b.GetScanline(r)[0], r % 251) << r;
    // The last strip begins at row 258, so its row 1 is picture row 259, marked 8.
    EXPECT_EQ(b.Bitmaps()[2]->ScanLine(1)[0], 259 % 251);
}

TEST(BigBitmap, SavedFileReadsBackAndMatchesQImage) {
    TTempFolder temp;
    TBigBitmap b;
    FillPattern(b, 33, 17);
    b.SaveToFile(temp.File("p.bmp"));
    // Qt reads the file independently, so a mistake made alike in saving and loading would still
    // show.
    QImage q(QString::fromStdString(temp.File("p.bmp")));
    ASSERT_EQ(q.size(), QSize(33, 17));
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_EQ(FromQColor(q.pixelColor(x, y)), PatternAt(x, y));
    std::string file = temp.Read("p.bmp");
    // 54 is the 14-byte file header plus the 40-byte info header. A row of 33 pixels takes 99
    // bytes and is padded to 100.
    EXPECT_EQ(file.size(), 54u + 17 * 100);
    TBigBitmap back;
    back.LoadFromFile(temp.File("p.bmp"));
    EXPECT_EQ(back.Canvas().Pixel(32, 16), PatternAt(32, 16));

    TBigBitmap gray;
    gray.SetPixelFormat(bbpf4bit);
    gray.SetSize(5, 3);
    gray.Canvas().SetPixel(4, 2, clRed);
    gray.SaveToFile(temp.File("g.bmp"));
    // Four bits per pixel bring 16 colours of 4 bytes, which is the 64. Five pixels fill 3 bytes,
    // padded to 4, in each of the 3 rows.
    EXPECT_EQ(temp.Read("g.bmp").size(), 54u + 64 + 3 * 4);
    QImage g(QString::fromStdString(temp.File("g.bmp")));
    EXPECT_EQ(FromQColor(g.pixelColor(4, 2)), clRed);
    EXPECT_EQ(FromQColor(g.pixelColor(0, 0)), clWhite);
}

// A picture that cannot be written whole (a full disk) is an error and leaves the file as it was.
TEST(BigBitmap, AFailedSaveLeavesTheFile) {
    TTempFolder temp;
    temp.Write("pic.bmp", "earlier picture");
    TBigBitmap b;
    FillPattern(b, 64, 64);
    {
        // The picture needs 54 + 64 x 192 = 12342 bytes, far over the limit of 100. The inner
        // block ends the life of the limit object before the second save, which has to succeed.
        TFileSizeLimit full(100);
        EXPECT_THROW(b.SaveToFile(temp.File("pic.bmp")), EStreamError);
    }
    EXPECT_EQ(temp.Read("pic.bmp"), "earlier picture");
    b.SaveToFile(temp.File("pic.bmp"));
    TBigBitmap back;
    back.LoadFromFile(temp.File("pic.bmp"));
    EXPECT_EQ(back.Width(), 64);
}

TEST(BigBitmap, ClipboardBlocksRoundTrip) {
    TBigBitmap b;
    FillPattern(b, 20, 9);
    unsigned format = 0;
    std::vector<std::uint8_t> block;
    b.SaveToClipboardFormat(format, block);
    EXPECT_EQ(format, 8u);
    // The block lacks the 14-byte file header: 40 bytes of info header, then 9 rows of 20 x 3 = 60
    // bytes, which need no padding.
    EXPECT_EQ(block.size(), 40u + 9 * 60);
    TBigBitmap back;
    back.LoadFromClipboardFormat(8, block);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(back.Canvas().Pixel(x, y), PatternAt(x, y));

    TBigBitmap empty;
    // The block still holds the bytes of the earlier save, so this also shows that an empty
    // picture clears it.
    empty.SaveToClipboardFormat(format, block);
    EXPECT_TRUE(block.empty());
    // Eleven bytes cannot hold an info header. This message ends in a small "data" and the next
    // two in "Data", which tells the refusals apart.
    EXPECT_EQ(ErrorOf([&] { back.LoadFromClipboardFormat(8, std::vector<std::uint8_t>(11)); }),
              "Invalid Clipbboard data");
    EXPECT_EQ(ErrorOf([&] { back.LoadFromClipboardFormat(2, std::vector<std::uint8_t>(100)); }),
              "Invalid Clipbboard Data");
    std::vector<std::uint8_t> odd(60);
    // Offsets 0, 12 and 14 are the low bytes of the header size, the planes and the bit count; the
    // rest stays zero.
    odd[0] = 40, odd[12] = 1, odd[14] = 7; // 7 bits per pixel
    EXPECT_EQ(ErrorOf([&] { back.LoadFromClipboardFormat(8, odd); }), "Invalid Clipbboard Data");
    // A failed load keeps the picture.
    EXPECT_EQ(back.Canvas().Pixel(3, 4), PatternAt(3, 4));

    // Through the system clipboard of this session.
    b.CopyToClipboard();
    TBigBitmap pasted;
    pasted.AssignFromClipboard();
    EXPECT_EQ(pasted.Width(), 20);
    EXPECT_EQ(pasted.Canvas().Pixel(19, 8), PatternAt(19, 8));
}

TEST(BigBitmap, AssignKeepsPixelsAndDrawModeButNotPreview) {
    TBigBitmap a;
    FillPattern(a, 12, 5);
    a.SetDrawMode(dmUseBanding);
    a.SetPreview(true);
    TBigBitmap b;
    b.Assign(a);
    EXPECT_EQ(b.DrawMode(), dmUseBanding);
    EXPECT_FALSE(b.Preview());
    EXPECT_EQ(b.Canvas().Pixel(11, 4), PatternAt(11, 4));
    // Goes through an ordinary bitmap and back into a strip bitmap, so both directions of the
    // conversion are checked.
    TBitmap ordinary;
    a.AssignTo(ordinary);
    EXPECT_EQ(ordinary.Width(), 12);
    EXPECT_EQ(ordinary.Canvas().Pixel(7, 3), PatternAt(7, 3));
    TBigBitmap c;
    c.Assign(ordinary);
    EXPECT_EQ(c.Canvas().Pixel(7, 3), PatternAt(7, 3));
}

TEST(BigBitmap, BandFactors) {
    // The arguments begin with the drawn length and the picture length. From four times the
    // picture length the factor is 4, from twice it is 2, else 1; 2000 and 1999 against 500 stand
    // on either side of the first limit.
    EXPECT_EQ(BandFactor(2400, 500, false, false), 4);
    EXPECT_EQ(BandFactor(1200, 500, false, false), 2);
    EXPECT_EQ(BandFactor(900, 500, false, false), 1);
    EXPECT_EQ(BandFactor(2000, 500, false, false), 4);
    EXPECT_EQ(BandFactor(1999, 500, false, false), 2);
    EXPECT_EQ(BandFactor(1000, 500, false, false), 2);
    EXPECT_EQ(BandFactor(999, 500, false, false), 1);
    EXPECT_EQ(BandFactor(400, 500, false, false), 1);
    // Short targets stay at 1 whatever the ratio: 255 is 25 times 10, yet the factor 4 begins at
    // 256.
    EXPECT_EQ(BandFactor(255, 10, false, false), 1);
    EXPECT_EQ(BandFactor(256, 10, false, false), 4);
    EXPECT_EQ(BandFactor(256, 10, false, true), 1);
    // With the last flag set, 256 is still too short and 300 is enough.
    EXPECT_EQ(BandFactor(300, 10, false, true), 4);
    // With the third flag also set the factor is 4 although the target is shorter than the
    // picture.
    EXPECT_EQ(BandFactor(300, 1000, true, true), 4);
}

TEST(BigBitmap, BandedDrawingSamplesNearestPixels) {
    TBigBitmap b;
    FillPattern(b, 500, 100);
    b.SetDrawMode(dmUseBanding);
    TBitmap target(2400, 300);
    // The expected pixel is found in two whole-number steps. For x = 1023, 1023 / 4 = 255 and 255
    // x 500 / 600 = 212; x = 1024 gives 256, then 213. For y = 299 the steps give 149, then 99.
    b.Draw(target.Canvas(), Rect(0, 0, 2400, 300));
    // Factor 4 across (2400 >= 4 x 500), 2 down (300 >= 2 x 100): 600 x 150 band pixels.
    for (int x : {0, 3, 4, 1023, 1024, 2395, 2399})
        for (int y : {0, 1, 2, 299})
            ASSERT_EQ(target.Canvas().Pixel(x, y), PatternAt(x / 4 * 500 / 600, y / 2 * 100 / 150)) << x << "," << y;
}

TEST(BigBitmap, BandsOutsideTheClipAreSkippedAndMirroringWorks) {
    TBigBitmap b;
    FillPattern(b, 64, 64);
    b.SetDrawMode(dmUseBanding);
    TBitmap target(1200, 600);
    target.Canvas().SetClipRect(Rect(0, 0, 100, 100));
    b.Draw(target.Canvas(), Rect(0, 0, 1200, 600));
    target.Canvas().RemoveClip();
    // This point lies outside the 100 x 100 clip, so it must keep the white of a new bitmap.
    EXPECT_EQ(target.Canvas().Pixel(1100, 500), clWhite);
    EXPECT_NE(target.Canvas().Pixel(10, 10), clWhite);

    TBitmap mirrored(64, 64);
    b.SetDrawMode(dmUseOriginalDraw);
    // The left edge is greater than the right one, which asks for a mirrored picture: source
    // column 0 lands in column 63.
    b.Draw(mirrored.Canvas(), Rect(64, 0, 0, 64));
    EXPECT_EQ(mirrored.Canvas().Pixel(63, 5), PatternAt(0, 5));
    EXPECT_EQ(mirrored.Canvas().Pixel(0, 5), PatternAt(63, 5));
}

TEST(BigBitmap, OriginalDrawStretchesEveryStrip) {
    TBigBitmap b;
    b.SetPixelFormat(bbpf24bit);
    // A row of 65274 bytes is padded to 65276, and the 300 rows split into 128, 128 and 44.
    b.SetSize(21758, 300); // strips of 128 rows
    ASSERT_EQ(b.Bitmaps().size(), 3u);
    b.Canvas().Brush.Color = clBlue;
    // The lower edge is excluded, so rows 100 to 199 turn blue and the fill crosses the border
    // between rows 127 and 128.
    b.Canvas().FillRect(Rect(0, 100, 21758, 200)); // across the first strip border
    EXPECT_EQ(b.Canvas().Pixel(5, 99), clWhite);
    EXPECT_EQ(b.Canvas().Pixel(5, 127), clBlue);
    EXPECT_EQ(b.Canvas().Pixel(21757, 128), clBlue);
    EXPECT_EQ(b.Canvas().Pixel(5, 200), clWhite);
    // Reading outside the picture answers -1 and does not throw.
    EXPECT_EQ(b.Canvas().Pixel(-1, 0), -1);
    EXPECT_EQ(b.Canvas().Pixel(0, 300), -1);
    // The target has the picture's height, so rows map one to one while the width shrinks: row 50
    // comes from the first strip, rows 150 and 250 from the second.
    TBitmap small(100, 300);
    b.Draw(small.Canvas(), Rect(0, 0, 100, 300));
    EXPECT_EQ(small.Canvas().Pixel(50, 150), clBlue);
    EXPECT_EQ(small.Canvas().Pixel(50, 50), clWhite);
    EXPECT_EQ(small.Canvas().Pixel(50, 250), clWhite);
}

TEST(BigBitmap, CanvasDrawsInPictureCoordinatesWithClipAndCopies) {
    TBigBitmap b;
    b.SetPixelFormat(bbpf8bit);
    b.SetSize(40, 40);
    b.Canvas().Pen.Color = clRed;
    b.Canvas().MoveTo(0, 10);
    b.Canvas().LineTo(40, 10);
    EXPECT_EQ(b.Canvas().Pixel(20, 10), clRed);
    // The pen stops at the end point given, even though column 40 is outside a picture 40 wide.
    EXPECT_EQ(b.Canvas().PenPos, Point(40, 10));
    // QRect takes a width and a height, unlike Rect, which takes right and bottom edges: the clip
    // covers columns 0 to 9 over the full height.
    QRegion clip(QRect(0, 0, 10, 40));
    b.Canvas().SetClipRgn(&clip);
    b.Canvas().Brush.Color = clLime;
    b.Canvas().FillRect(Rect(0, 20, 40, 30));
    EXPECT_EQ(b.Canvas().Pixel(5, 25), clLime);
    EXPECT_EQ(b.Canvas().Pixel(15, 25), clWhite);
    b.Canvas().SetClipRgn(nullptr);
    b.Canvas().Brush.Color = clBlue;
    // The fill spreads over connected white pixels from (30, 35). It flows around the lime block
    // and stops at the red line, which spans the full width and so shields the rows above.
    b.Canvas().FloodFill(30, 35, clWhite, TBigBitmapCanvas::fsSurface);
    EXPECT_EQ(b.Canvas().Pixel(39, 39), clBlue);
    EXPECT_EQ(b.Canvas().Pixel(5, 25), clLime);
    EXPECT_EQ(b.Canvas().Pixel(20, 10), clRed);
    EXPECT_EQ(b.Canvas().Pixel(0, 0), clWhite); // above the red line

    TBigBitmap src;
    FillPattern(src, 10, 10);
    TBigBitmap dest;
    dest.SetPixelFormat(bbpf24bit);
    dest.SetSize(60, 60);
    // Twice the size each way, so a source pixel becomes a 2 x 2 square: (21, 21) shows (0, 0) and
    // (39, 39) shows (9, 9). Row and column 40 are excluded.
    dest.Canvas().CopyRect(Rect(20, 20, 40, 40), src, Rect(0, 0, 10, 10));
    EXPECT_EQ(dest.Canvas().Pixel(21, 21), PatternAt(0, 0));
    EXPECT_EQ(dest.Canvas().Pixel(39, 39), PatternAt(9, 9));
    EXPECT_EQ(dest.Canvas().Pixel(19, 19), clWhite);
    EXPECT_EQ(dest.Canvas().Pixel(40, 40), clWhite);
    EXPECT_FALSE(dest.WorkAsCopyRect);
    // The exact width depends on the installed font, so a lower bound is tested.
    EXPECT_GT(dest.Canvas().TextWidth("Korvane"), 20);
}

TEST(ShiftedStream, ReadsAndWritesAcrossBothParts) {
    std::uint8_t head[3] = {1, 2, 3};
    std::uint8_t body[4] = {4, 5, 6, 7};
    TShiftedMemoryStream s(head, 3, body, 4);
    EXPECT_EQ(s.Size(), 7);
    s.Seek(1, soBeginning);
    std::uint8_t out[10] = {};
    // Ten bytes are asked for, but from position 1 six of the 7 remain: two from head, four from
    // body.
    EXPECT_EQ(s.Read(out, 10), 6);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[5], 7);
    EXPECT_EQ(s.Read(out, 1), 0);
    // 7 - 5 = 2, the last byte of head, so the three bytes written go to head[2], body[0] and
    // body[1].
    s.Seek(-5, soEnd);
    std::uint8_t in[3] = {9, 9, 9};
    EXPECT_EQ(s.Write(in, 3), 3);
    EXPECT_EQ(head[2], 9);
    EXPECT_EQ(body[1], 9);
    // Seeking before the start is accepted; the following Read moves nothing.
    s.Seek(-1, soBeginning);
    EXPECT_EQ(s.Read(out, 2), 0);
}

} // namespace
